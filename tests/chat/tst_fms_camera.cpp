// Camera and microphone acquisition on scripted devices: settings, muted tracking, the switch,
// and the room connection publishing the switched camera again.
#include "chat/FMS.h"
#include "chat/FMS_CAMERA.h"
#include "model/AppModel.h"
#include "platform/capture/camera.h"
#include "platform/capture/microphone.h"
#include "platform/capture/scripted.h"
#include "platform/media/publisher.h"
#include "roomprobe.h"

#include <QTest>
#include <memory>

using namespace roomtest;

namespace {

// The cast gives null both for an empty slot and for an object of another type, so tests check the
// result with QVERIFY before using it.
capture::Camera *heldCamera()
{
    return qobject_cast<capture::Camera *>(Model::APP->SERVER_CAM.data());
}
capture::Microphone *heldMicrophone()
{
    return qobject_cast<capture::Microphone *>(Model::APP->SERVER_MIC.data());
}
// Device i is named "cam" plus i; index 0 faces front and every later one faces back. With n = 0
// the list is empty, which is how a test sets up a machine without a camera. The muted flag
// applies to all the cameras in the list.
QList<capture::ScriptedCamera> cameras(int n, bool muted = false)
{
    QList<capture::ScriptedCamera> out;
    for (int i = 0; i < n; ++i)
        out << capture::ScriptedCamera{
            QStringLiteral("cam%1").arg(i), i ? capture::Position::Back : capture::Position::Front, {}, 30, muted};
    return out;
}
// Names follow the index, so microphones(2) yields mic0 and mic1; the row that selects a
// microphone by name depends on this.
QList<capture::ScriptedMicrophone> microphones(int n)
{
    QList<capture::ScriptedMicrophone> out;
    for (int i = 0; i < n; ++i)
        out << capture::ScriptedMicrophone{QStringLiteral("mic%1").arg(i), {}, 440, 0.5, false};
    return out;
}

} // namespace

// Each test installs its own scripted devices and then calls AV_CONNECT(), because acquisition
// works on whatever devices are installed at that moment. Results are read back from the global
// model, which init() and cleanup() reset around every test and data row.
class TstFmsCamera : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The model must exist before Model::APP can be written. SERVER_CAMERA receives a plain
    // pointer, while m_camera keeps ownership.
    void init()
    {
        Model::resetForTest();
        Model::getModel();
        m_camera = std::make_unique<FMS_CAMERA>();
        Model::APP->SERVER_CAMERA = m_camera.get();
        m_log = std::make_unique<KeyLog>();
    }
    // QtTest runs this after a failed check too, so devices and model state do not leak into the
    // next test. The camera object goes first, while the devices and the model it worked with are
    // still in place.
    void cleanup()
    {
        m_log.reset();
        m_camera.reset();
        capture::ScriptedDevices::uninstall();
        Model::resetForTest();
    }

    void takesBothWithTheSettings();
    void acquisitionPicksTheDevices_data();
    void acquisitionPicksTheDevices();
    void secondAcquisitionChangesNothing();
    void noCameraStillTakesTheMicrophone();
    void noMicrophoneKeepsItsState();
    void mutedStateIsTracked();
    void activitySetsCamTime();
    void switchAlternatesAndKeepsSettings_data();
    void switchAlternatesAndKeepsSettings();
    void switchInOneToOnePublishesTheNewCamera();

private:
    std::unique_ptr<FMS_CAMERA> m_camera;
    std::unique_ptr<KeyLog> m_log;
};

void TstFmsCamera::takesBothWithTheSettings()
{
    capture::ScriptedDevices::install(cameras(2), microphones(2));
    m_camera->AV_CONNECT();
    capture::Camera *cam = heldCamera();
    QVERIFY(cam);
    QCOMPARE(cam->index(), 0);
    QCOMPARE(cam->width(), 320);
    QCOMPARE(cam->height(), 240);
    QCOMPARE(cam->fps(), 10.0);
    QCOMPARE(cam->bandwidth(), 327680);
    QCOMPARE(cam->quality(), 90);
    QCOMPARE(cam->motionLevel(), 100);
    capture::Microphone *mic = heldMicrophone();
    QVERIFY(mic);
    QCOMPARE(mic->index(), 0);
    QVERIFY(mic->useEchoSuppression());
    QCOMPARE(Model::USER->CAM, QStringLiteral("1"));
    QCOMPARE(Model::USER->MIC, QStringLiteral("1"));
    QCOMPARE(Model::FMS->UPDATE_SET_LIVE, 1.0);
    // Acquiring devices logs no key, unlike the switch, which logs ACT_227.
    QVERIFY(m_log->keys.isEmpty());
}

// The first four columns after the camera count are inputs and the last four are expected results.
// Requested rates of 5 and 30 both end at 10 while 15 is kept, so a rate outside the range is
// replaced by the default and not clamped to the nearest limit.
void TstFmsCamera::acquisitionPicksTheDevices_data()
{
    QTest::addColumn<int>("cameraCount");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<quint32>("cameraNu");
    QTest::addColumn<quint32>("fps");
    QTest::addColumn<QString>("micName");
    QTest::addColumn<int>("cameraIndex");
    QTest::addColumn<double>("fpsTaken");
    QTest::addColumn<int>("micIndex");
    QTest::addColumn<QString>("cam");
    QTest::newRow("the configured second camera") << 2 << false << 1u << 5u << "" << 1 << 10.0 << 0 << "1";
    // Only index 0 exists here, so asking for camera 1 falls back to 0.
    QTest::newRow("configured camera missing") << 1 << false << 1u << 5u << "" << 0 << 10.0 << 0 << "1";
    QTest::newRow("a rate inside the range") << 1 << false << 0u << 15u << "" << 0 << 15.0 << 0 << "1";
    QTest::newRow("a rate of 30 falls back") << 1 << false << 0u << 30u << "" << 0 << 10.0 << 0 << "1";
    QTest::newRow("the named microphone") << 1 << false << 0u << 5u << "mic1" << 0 << 10.0 << 1 << "1";
    QTest::newRow("an unknown microphone name") << 1 << false << 0u << 5u << "none" << 0 << 10.0 << 0 << "1";
    // A refused camera is still held, at index 0; only USER->CAM tells the difference, with "0" in
    // place of "1".
    QTest::newRow("a refused camera") << 1 << true << 0u << 5u << "" << 0 << 10.0 << 0 << "0";
}

void TstFmsCamera::acquisitionPicksTheDevices()
{
    QFETCH(int, cameraCount);
    QFETCH(bool, muted);
    QFETCH(quint32, cameraNu);
    QFETCH(quint32, fps);
    QFETCH(QString, micName);
    capture::ScriptedDevices::install(cameras(cameraCount, muted), microphones(2));
    // The settings have to be in the model before AV_CONNECT(), which reads them while it picks
    // the devices.
    Model::APP->SERVER_CAM_NU = cameraNu;
    Model::APP->SETUP_VIDEO_FPS = fps;
    Model::APP->SETUP_VIDEO_MIC = micName;
    m_camera->AV_CONNECT();
    QVERIFY(heldCamera() && heldMicrophone());
    QTEST(heldCamera()->index(), "cameraIndex");
    QTEST(heldCamera()->fps(), "fpsTaken");
    QTEST(heldMicrophone()->index(), "micIndex");
    QTEST(Model::USER->CAM, "cam");
    QCOMPARE(Model::USER->AV_CONNECT_STAT, 1u);
}

// The markers "x" and "y" are values that acquisition does not write itself. If the second call
// set the states again, they would be replaced by "1".
void TstFmsCamera::secondAcquisitionChangesNothing()
{
    capture::ScriptedDevices::install(cameras(1), microphones(1));
    m_camera->AV_CONNECT();
    QObject *cam = Model::APP->SERVER_CAM, *mic = Model::APP->SERVER_MIC;
    Model::USER->CAM = QStringLiteral("x");
    Model::USER->MIC = QStringLiteral("y");
    m_camera->AV_CONNECT();
    QCOMPARE(Model::APP->SERVER_CAM.data(), cam);
    QCOMPARE(Model::APP->SERVER_MIC.data(), mic);
    QCOMPARE(Model::USER->CAM, QStringLiteral("x"));
    QCOMPARE(Model::USER->MIC, QStringLiteral("y"));
}

void TstFmsCamera::noCameraStillTakesTheMicrophone()
{
    capture::ScriptedDevices::install({}, microphones(1));
    m_camera->AV_CONNECT();
    QVERIFY(!heldCamera());
    QCOMPARE(Model::USER->CAM, QStringLiteral("0"));
    QVERIFY(heldMicrophone());
    QCOMPARE(Model::USER->MIC, QStringLiteral("1"));
}

// A missing microphone leaves USER->MIC empty, whereas a missing camera sets USER->CAM to "0".
void TstFmsCamera::noMicrophoneKeepsItsState()
{
    capture::ScriptedDevices::install(cameras(1), {});
    m_camera->AV_CONNECT();
    QVERIFY(heldCamera());
    QVERIFY(!heldMicrophone());
    QCOMPARE(Model::USER->MIC, QString());
}

void TstFmsCamera::mutedStateIsTracked()
{
    auto mics = microphones(1);
    mics[0].startMuted = true;
    capture::ScriptedDevices::install(cameras(1, true), mics);
    m_camera->AV_CONNECT();
    QCOMPARE(Model::USER->CAM, QStringLiteral("0"));
    QCOMPARE(Model::USER->MIC, QStringLiteral("0"));
    // Cleared so that the later 1.0 can only come from the unmute and not from the acquisition
    // before it.
    Model::FMS->UPDATE_SET_LIVE = 0;
    // The static_cast is unchecked and holds only because the scripted devices were installed
    // before the camera was taken.
    static_cast<capture::ScriptedCameraBackend *>(heldCamera()->backend())->setMuted(false);
    // The state may follow after setMuted() has returned, so the check polls while events are
    // processed.
    QTRY_COMPARE(Model::USER->CAM, QStringLiteral("1"));
    QCOMPARE(Model::FMS->UPDATE_SET_LIVE, 1.0);
    static_cast<capture::ScriptedMicrophoneBackend *>(heldMicrophone()->backend())->setMuted(false);
    QTRY_COMPARE(Model::USER->MIC, QStringLiteral("1"));
    static_cast<capture::ScriptedCameraBackend *>(heldCamera()->backend())->setMuted(true);
    QTRY_COMPARE(Model::USER->CAM, QStringLiteral("0"));
    QCOMPARE(Model::USER->AV_CONNECT_STAT, 0u);
}

void TstFmsCamera::activitySetsCamTime()
{
    capture::ScriptedDevices::install(cameras(1), {});
    m_camera->AV_CONNECT();
    QCOMPARE(Model::USER->CAM_TIME, -1.0);
    // The signal is emitted by hand, so the test needs no real motion; CAM_TIME goes from -1 to 0.
    Q_EMIT heldCamera()->activity(true);
    QCOMPARE(Model::USER->CAM_TIME, 0.0);
}

// Each list holds the index expected after each successive switch, starting from camera 0. With
// three cameras the sequence is still 1, 0, 1, so index 2 is never reached; with one camera it
// stays at 0.
void TstFmsCamera::switchAlternatesAndKeepsSettings_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<int>>("indexes");
    QTest::newRow("two cameras") << 2 << QList<int>{1, 0, 1};
    QTest::newRow("three cameras") << 3 << QList<int>{1, 0, 1};
    QTest::newRow("one camera") << 1 << QList<int>{0, 0};
    QTest::newRow("no camera") << 0 << QList<int>{0};
}

void TstFmsCamera::switchAlternatesAndKeepsSettings()
{
    QFETCH(int, count);
    QFETCH(QList<int>, indexes);
    capture::ScriptedDevices::install(cameras(count), microphones(1));
    m_camera->AV_CONNECT();
    for (int want : indexes) {
        // Emptied on each pass, so the comparison below proves that a single switch logs exactly
        // one key, even when there is no camera.
        m_log->keys.clear();
        m_camera->SET_SERVER_CAM_NU();
        QCOMPARE(int(Model::APP->SERVER_CAM_NU), want);
        QCOMPARE(m_log->keys, QStringList{QStringLiteral("ACT_227")});
        capture::Camera *cam = heldCamera();
        if (!count) {
            QVERIFY(!cam);
            QCOMPARE(Model::USER->CAM, QStringLiteral("0"));
            continue;
        }
        QVERIFY(cam);
        QCOMPARE(cam->index(), want);
        QCOMPARE(cam->width(), 320);
        QCOMPARE(cam->fps(), 10.0);
        QCOMPARE(cam->bandwidth(), 327680);
        QCOMPARE(cam->motionLevel(), 100);
        // Muting and unmuting the camera now held shows that state tracking works on it after the
        // switch, not just on the one acquired first.
        static_cast<capture::ScriptedCameraBackend *>(cam->backend())->setMuted(true);
        QTRY_COMPARE(Model::USER->CAM, QStringLiteral("0"));
        static_cast<capture::ScriptedCameraBackend *>(cam->backend())->setMuted(false);
        QTRY_COMPARE(Model::USER->CAM, QStringLiteral("1"));
    }
}

void TstFmsCamera::switchInOneToOnePublishesTheNewCamera()
{
    capture::ScriptedDevices::install(cameras(2), microphones(1));
    // As a local, fms is destroyed when the test returns, before cleanup() resets the model it was
    // built on.
    FMS fms(Model::USER, Model::ROOM);
    m_camera->AV_CONNECT();
    apply(QStringLiteral("USER.CAM_PUBLISH=1;USER.MIC_PUBLISH=1;AVSHOW1=me;VIEW=3;USER.VIEW=3"));
    fms.AV_PUBLISH();
    QVERIFY(Model::FMS->SERVER_NS && Model::FMS->SERVER_NS_MIC);
    // A QPointer turns null when the stream is deleted, which lets the last check detect that the
    // old stream is gone.
    QPointer<rtmp::NetStream> before = Model::FMS->SERVER_NS.data();
    m_camera->SET_SERVER_CAM_NU();
    QVERIFY(Model::FMS->SERVER_NS);
    QVERIFY(Model::FMS->SERVER_NS.data() != before.data());
    QCOMPARE(Model::FMS->SERVER_STAT_CAM, 1.0);
    QCOMPARE(Model::FMS->SERVER_STAT_MIC, 1.0);
    auto *publisher = Model::FMS->SERVER_NS->findChild<media::Publisher *>();
    QVERIFY(publisher);
    QCOMPARE(publisher->camera(), heldCamera());
    QCOMPARE(heldCamera()->index(), 1);
    auto *micPublisher = Model::FMS->SERVER_NS_MIC->findChild<media::Publisher *>();
    QVERIFY(micPublisher);
    // The switch replaces the camera's stream, and the microphone must still be published
    // afterwards.
    QCOMPARE(micPublisher->microphone(), heldMicrophone());
    // The old stream may be deleted only after the switch returns, so this waits for it.
    QTRY_VERIFY(!before);
}

// One test object serves all the tests, which is why per-test state is built in init() and not in
// a constructor. The moc include below is needed because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(TstFmsCamera)
#include "tst_fms_camera.moc"
