// Camera and microphone over the scripted backend: listing, settings, pacing, muted state, activity.
#include "platform/capture/camera.h"
#include "platform/capture/microphone.h"
#include "platform/capture/scripted.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QVideoSink>

using namespace capture;

// Drives the camera and microphone classes against devices made up in code, so that frames, sound,
// muting and motion come on cue. A test installs its scripted devices, gets a Camera or Microphone
// by index or name, and follows its signals through QSignalSpy. Where it must steer the device, it
// reaches the scripted backend by casting what backend() returns, which is valid only while
// scripted devices are installed. Capture runs on timers, so the waits keep the event loop
// turning, and time limits are set so that a slow machine cannot break them.
class TestCapture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this after each test function and each data row, failed ones too, so no test
    // inherits another's devices. The last test relies on it to see the machine's own list.
    void cleanup() { ScriptedDevices::uninstall(); }

    void listsInstalledDevicesOnly()
    {
        // The order given here is the index order: "front" is 0 and "back" is 1.
        ScriptedDevices::install({{"front", Position::Front}, {"back", Position::Back}}, {{"mic"}});
        QCOMPARE(Camera::names(), QStringList({"front", "back"}));
        QCOMPARE(Microphone::names(), QStringList({"mic"}));
        std::unique_ptr<Camera> back(Camera::getCamera(1));
        QVERIFY(back);
        QCOMPARE(back->name(), QString("back"));
        QCOMPARE(back->position(), Position::Back);
        // With two cameras and one microphone, these indexes are one past the end and must give
        // null rather than the nearest device.
        QVERIFY(!Camera::getCamera(2));
        QVERIFY(!Microphone::getMicrophone(1));
        // An unknown name, unlike an unknown index, falls back to the microphone at index 0.
        std::unique_ptr<Microphone> byName(Microphone::getMicrophone(QString("nope")));
        QVERIFY(byName);
        QCOMPARE(byName->index(), 0);
        // Installing empty lists is not the same as uninstalling: the scripted backend stays in
        // charge and has nothing to offer, so even index 0 gives null.
        ScriptedDevices::install({}, {});
        QVERIFY(!Camera::getCamera(0));
        QVERIFY(!Microphone::getMicrophone(0));
    }

    void modeSizeWinsOverRate_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::addColumn<double>("maxFps");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("fps");
        // An empty size list lets the device take the size asked for, and the 10 frames a second
        // asked for lie below its 30.
        QTest::newRow("any size") << QList<QSize>{} << 30.0 << QSize(320, 240) << 10.0;
        QTest::newRow("slow device") << QList<QSize>{} << 7.0 << QSize(320, 240) << 7.0;
        // Asked for 320x240, the device is 32 by 48 away with 352x288 and 320 by 240 away with
        // 640x480, so it takes the former and keeps the rate of 10.
        QTest::newRow("nearest size") << QList<QSize>{{640, 480}, {352, 288}} << 30.0 << QSize(352, 288) << 10.0;
    }
    void modeSizeWinsOverRate()
    {
        QFETCH(QList<QSize>, sizes);
        QFETCH(double, maxFps);
        QFETCH(QSize, size);
        QFETCH(double, fps);
        ScriptedCamera c{"cam"};
        c.sizes = sizes;
        c.maxFps = maxFps;
        ScriptedDevices::install({c}, {});
        std::unique_ptr<Camera> cam(Camera::getCamera(0));
        cam->setMode(320, 240, 10);
        QCOMPARE(QSize(cam->width(), cam->height()), size);
        QCOMPARE(cam->fps(), fps);
    }

    void framesComeAtTheModeRateWhileUsed()
    {
        // A second device at the same rate, in use throughout, as a clock: a frame it gives is one
        // this camera would have given too, had it been capturing.
        ScriptedDevices::install({{"cam"}, {"witness"}}, {});
        std::unique_ptr<Camera> cam(Camera::getCamera(0));
        std::unique_ptr<Camera> witness(Camera::getCamera(1));
        auto *device = static_cast<ScriptedCameraBackend *>(cam->backend());
        cam->setMode(320, 240, 10);
        witness->setMode(320, 240, 10);
        QSignalSpy frames(cam.get(), &Camera::frameReady);
        QSignalSpy ticks(witness.get(), &Camera::frameReady);
        witness->acquire();
        QVERIFY(QTest::qWaitFor([&] { return ticks.count() >= 3; }, 5000));
        // Nobody uses it: no capture.
        QCOMPARE(frames.count(), 0);
        QVERIFY(!device->running());

        QVideoSink sink;
        QElapsedTimer clock;
        clock.start();
        // A sink alone starts capture, with no acquire() here. The clock is already running, so
        // the time measured cannot come out shorter than the capture itself.
        cam->addVideoSink(&sink);
        constexpr int kFrames = 8;
        QVERIFY(QTest::qWaitFor([&] { return frames.count() >= kFrames; }, 5000));
        // A loaded machine may run the capture timer late, never early: at ten a second, eight
        // frames take seven tenths of a second at least.
        QVERIFY2(clock.elapsed() >= (kFrames - 1) * 100, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(sink.videoFrame().size(), QSize(320, 240));

        // Taking away the last user stops the device and also clears the sink, so no stale picture
        // stays on show.
        cam->removeVideoSink(&sink);
        QVERIFY(!sink.videoFrame().isValid());
        const int seen = frames.count();
        const int ticked = ticks.count();
        // Three more frames of the witness prove that enough time has passed for this camera to
        // have given some, had it still been running.
        QVERIFY(QTest::qWaitFor([&] { return ticks.count() >= ticked + 3; }, 5000));
        QCOMPARE(frames.count(), seen);
        QVERIFY(!device->running());
        witness->release();
    }

    void cameraMutedStatus()
    {
        ScriptedCamera c{"cam"};
        c.startMuted = true;
        ScriptedDevices::install({c}, {});
        std::unique_ptr<Camera> cam(Camera::getCamera(0));
        QVERIFY(cam->muted());
        QSignalSpy status(cam.get(), &Camera::status);
        auto *backend = static_cast<ScriptedCameraBackend *>(cam->backend());
        backend->setMuted(false);
        // Repeats the state already set, which must give no second status: three calls, two
        // signals. The count is read without waiting, so the signals have to arrive within
        // setMuted().
        backend->setMuted(false);
        backend->setMuted(true);
        QCOMPARE(status.count(), 2);
        QCOMPARE(status.at(0).at(0).toString(), QString("Camera.Unmuted"));
        QCOMPARE(status.at(1).at(0).toString(), QString("Camera.Muted"));
        QVERIFY(cam->muted());
    }

    void cameraActivityFollowsMotion()
    {
        ScriptedDevices::install({{"cam"}}, {});
        std::unique_ptr<Camera> cam(Camera::getCamera(0));
        cam->setMode(160, 120, 20);
        cam->setMotionLevel(20, 200);
        // The spy is in place before capture starts, so the first change to active cannot be
        // missed.
        QSignalSpy activity(cam.get(), &Camera::activity);
        cam->acquire();
        QTRY_COMPARE_WITH_TIMEOUT(activity.count(), 1, 2000);
        QCOMPARE(activity.at(0).at(0).toBool(), true);
        static_cast<ScriptedCameraBackend *>(cam->backend())->setMoving(false);
        QTRY_COMPARE_WITH_TIMEOUT(activity.count(), 2, 2000);
        QCOMPARE(activity.at(1).at(0).toBool(), false);
        QCOMPARE(cam->activityLevel(), 0.0);
        cam->release();
    }

    void microphoneSamplesAtItsRate_data()
    {
        QTest::addColumn<QList<int>>("rates");
        QTest::addColumn<int>("ask");
        QTest::addColumn<int>("kHz");
        QTest::addColumn<int>("hz");
        // An ask of 0 means that setRate() is not called, which leaves the starting rate to be
        // checked.
        QTest::newRow("8 kHz start") << QList<int>{} << 0 << 8 << 8000;
        QTest::newRow("11 kHz") << QList<int>{} << 11 << 11 << 11025;
        // A device that offers only 48000 overrules the 16 asked for, and rate() must report what
        // it really runs at.
        QTest::newRow("device keeps 48") << QList<int>{48000} << 16 << 48 << 48000;
    }
    void microphoneSamplesAtItsRate()
    {
        QFETCH(QList<int>, rates);
        QFETCH(int, ask);
        QFETCH(int, kHz);
        QFETCH(int, hz);
        ScriptedMicrophone m{"mic"};
        m.rates = rates;
        ScriptedDevices::install({}, {m});
        std::unique_ptr<Microphone> mic(Microphone::getMicrophone(0));
        if (ask)
            mic->setRate(ask);
        QCOMPARE(mic->rate(), kHz);
        QCOMPARE(mic->sampleRate(), hz);
        QSignalSpy samples(mic.get(), &Microphone::samplesReady);
        // Counts samples, not bytes: the signal's first argument holds 16-bit samples, two bytes
        // each.
        const auto total = [&] {
            qint64 n = 0;
            for (const auto &s : std::as_const(samples))
                n += s.at(0).toByteArray().size() / 2;
            return n;
        };
        QElapsedTimer window;
        window.start();
        mic->acquire();
        // A second of sound, which a loaded machine may give late, never early.
        QVERIFY(QTest::qWaitFor([&] { return total() >= hz; }, 5000));
        mic->release();
        const double seconds = window.elapsed() / 1000.0;
        for (const auto &s : std::as_const(samples))
            QCOMPARE(s.at(1).toInt(), hz);
        // The window opens before acquire() and is read after release(), so it covers the whole
        // capture. At 8000 Hz and 1.1 seconds, at most 8976 samples may have come, which includes
        // 2% of leeway.
        QVERIFY2(total() <= hz * seconds * 1.02, qPrintable(QString::number(total())));
    }

    void microphoneGainAndActivity()
    {
        ScriptedMicrophone m{"mic"};
        m.amplitude = 0.25;
        ScriptedDevices::install({}, {m});
        std::unique_ptr<Microphone> mic(Microphone::getMicrophone(0));
        mic->setGain(100); // doubles the signal
        mic->setSilenceLevel(10, 100);
        mic->setUseEchoSuppression(true);
        QVERIFY(mic->useEchoSuppression());
        QVERIFY(static_cast<ScriptedMicrophoneBackend *>(mic->backend())->echoSuppression());
        QSignalSpy samples(mic.get(), &Microphone::samplesReady);
        QSignalSpy activity(mic.get(), &Microphone::activity);
        mic->acquire();
        QVERIFY(samples.wait(1000));
        const QByteArray pcm = samples.at(0).at(0).toByteArray();
        const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
        qint16 peak = 0;
        for (int i = 0; i < pcm.size() / 2; ++i)
            peak = std::max<qint16>(peak, s[i]);
        // A quarter of full scale is about 8192, and the gain doubles it to about 16384. Without
        // the gain, or with it applied twice, the peak falls outside these bounds.
        QVERIFY2(peak > 15000 && peak < 17000, qPrintable(QString::number(peak)));
        QTRY_COMPARE(activity.count(), 1);
        // Silence is made at the device, so the change to inactive has to come through the same
        // level measurement as real sound.
        static_cast<ScriptedMicrophoneBackend *>(mic->backend())->setAmplitude(0);
        QTRY_COMPARE_WITH_TIMEOUT(activity.count(), 2, 2000);
        QCOMPARE(activity.at(1).at(0).toBool(), false);

        QSignalSpy status(mic.get(), &Microphone::status);
        static_cast<ScriptedMicrophoneBackend *>(mic->backend())->setMuted(true);
        QCOMPARE(status.count(), 1);
        QCOMPARE(status.at(0).at(0).toString(), QString("Microphone.Muted"));
        QVERIFY(mic->muted());
    }

    void qtBackendOnThisMachine()
    {
        // Without scripted devices the list is Qt Multimedia's, whatever it holds here.
        std::unique_ptr<Camera> cam(Camera::getCamera(0));
        // Holds with or without a camera: the list is empty exactly when index 0 gives null.
        QCOMPARE(Camera::names().isEmpty(), cam == nullptr);
        std::unique_ptr<Microphone> mic(Microphone::getMicrophone(0));
        QCOMPARE(Microphone::names().isEmpty(), mic == nullptr);
    }
};

QTEST_MAIN(TestCapture)
#include "tst_capture.moc"
