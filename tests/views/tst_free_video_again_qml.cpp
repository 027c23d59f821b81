// A room with free video after the member's paid video in it ends, through the real window on an
// X server of its own so that the video draws, against the local service: the free video plays
// again, the host's moving picture in the video area, without leaving the room.
#include "comps/ALERT_PAY2_CONFORM_MSG.h"
#include "comps/ALERT_PAY3_CONFORM_MSG.h"
#include "platform/capture/scripted.h"
#include "roomjourney.h"
#include "support/hostpicture.h"

#include <QRegularExpression>
#include <QSignalSpy>

using clientharness::Client;
using clientharness::distinctColours;
using clientharness::grabItem;
using hostpicture::fieldColour;
using hostpicture::sameHue;
using localservice::MediaService;
using roomjourney::Journey;

namespace {

//! How long the room may take to show the free video again, from the stop's tap.
constexpr int kPictureMs = 8000;

} // namespace

class TestFreeVideoAgainQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void freeVideoPlaysAgainAfterPaidVideo_data();
    void freeVideoPlaysAgainAfterPaidVideo();

private:
    //! The host's live picture drawn in the video area: the host's colour, and moving.
    void hostPictureDrawn(const QString &aid, const QString &when);

    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    Journey m_journey;
};

void TestFreeVideoAgainQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
    // One-to-one sends the user's own camera and microphone.
    capture::ScriptedDevices::install(
        {capture::ScriptedCamera{QStringLiteral("front"), capture::Position::Front, {}, 30, false}},
        {capture::ScriptedMicrophone{QStringLiteral("mic"), {}, 440, 0.5, false}});
}

void TestFreeVideoAgainQml::cleanup()
{
    m_journey.stop();
    capture::ScriptedDevices::uninstall();
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void TestFreeVideoAgainQml::hostPictureDrawn(const QString &aid, const QString &when)
{
    Client &c = *m_journey.client;
    const QColor host = c.service->state().host(aid)->colour;
    QColor drawn;
    const bool ours = QTest::qWaitFor(
        [&] {
            const QImage shot = grabItem(c, QStringLiteral("VIDEO1"));
            drawn = fieldColour(shot);
            return sameHue(drawn, host) && distinctColours(shot) > 2;
        },
        kPictureMs);
    QVERIFY2(ours, qPrintable(when + u": no picture of the host drawn; drawn " +
                              (drawn.isValid() ? drawn.name() : QStringLiteral("nothing")) + u", state " +
                              m_journey.room()->state() + u"; " + m_journey.shown()));
    const QImage first = grabItem(c, QStringLiteral("VIDEO1"));
    QVERIFY2(QTest::qWaitFor([&] { return grabItem(c, QStringLiteral("VIDEO1")) != first; }, kPictureMs),
             qPrintable(when + u": the picture stands still"));
}

void TestFreeVideoAgainQml::freeVideoPlaysAgainAfterPaidVideo_data()
{
    QTest::addColumn<QString>("aid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("mode"); //!< the button bought with: 一對多 or 一對一
    //! Whether the host takes the request; if not, the member cancels while waiting.
    QTest::addColumn<bool>("accepted");
    //! The caption of the free video playing.
    QTest::addColumn<QString>("caption");
    const QString jun = QStringLiteral("主持人: 小君 免費視訊連線中");
    const QString amy = QStringLiteral("主持人: Amy 免費一對多視訊連線中");
    // 小君 gives free video (room mode 3), Amy free one-to-many (mode 2, one-to-one on offer).
    QTest::newRow("free video, one-to-one stopped") << "a1004"
                                                    << "小君"
                                                    << "一對一" << true << jun;
    QTest::newRow("free video, one-to-many stopped") << "a1004"
                                                     << "小君"
                                                     << "一對多" << true << jun;
    QTest::newRow("free video, one-to-many cancelled unbilled") << "a1004"
                                                                << "小君"
                                                                << "一對多" << false << jun;
    QTest::newRow("free one-to-many, one-to-one stopped") << "a1003"
                                                          << "Amy"
                                                          << "一對一" << true << amy;
}

void TestFreeVideoAgainQml::freeVideoPlaysAgainAfterPaidVideo()
{
    QFETCH(QString, aid);
    QFETCH(QString, name);
    QFETCH(QString, mode);
    QFETCH(bool, accepted);
    QFETCH(QString, caption);
    m_journey.start(true);
    if (QTest::currentTestFailed())
        return;
    Client &c = *m_journey.client;
    FMS_CHAT_FRAM *room = m_journey.room();
    QString tag = QString::fromUtf8(QTest::currentDataTag());
    tag.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    if (!accepted)
        m_journey.media->setHostAnswer(MediaService::HostAnswer::Silent);
    const double points = c.service->state().memberByNickname(QStringLiteral("demo"))->points;

    m_journey.enterFromList(name, aid);
    if (QTest::currentTestFailed())
        return;
    const QString freeState = room->state();
    QVERIFY2(c.waitFor(caption, kPictureMs, QAccessible::StaticText), qPrintable(m_journey.shown()));
    hostPictureDrawn(aid, QStringLiteral("on entering"));
    if (QTest::currentTestFailed())
        return;

    // The paid video by its button and the price confirmation.
    QSignalSpy billed(m_journey.media.get(), &MediaService::billed);
    QSignalSpy ended(m_journey.media.get(), &MediaService::paidEnded);
    QVERIFY2(m_journey.tap(mode), qPrintable(m_journey.shown()));
    QTRY_VERIFY(mode == u"一對多" ? Comp::ALERT_PAY2_CONFORM()->isOpen() : Comp::ALERT_PAY3_CONFORM()->isOpen());
    QVERIFY2(m_journey.tap(QStringLiteral("確定開始")), qPrintable(m_journey.shown()));
    const QString paid = mode == u"一對多" ? QStringLiteral("PAY2") : QStringLiteral("PAY3");
    if (accepted) {
        QTRY_COMPARE_WITH_TIMEOUT(room->state(), paid, kPictureMs);
        QTRY_COMPARE_WITH_TIMEOUT(billed.size(), 1, kPictureMs);
        hostPictureDrawn(aid, QStringLiteral("paid"));
        if (QTest::currentTestFailed())
            return;
    } else {
        // Asked and waiting for the host, who does not answer.
        QVERIFY2(c.waitFor(mode == u"一對多" ? QStringLiteral("[一對多]啟動等待主持人回應")
                                             : QStringLiteral("[一對一]啟動等待主持人回應")),
                 qPrintable(m_journey.shown()));
        QCOMPARE(room->state(), paid + u"_CHECK");
    }
    c.screenshot(u"free_video_again_" + tag + u"_paid");

    // Stopped (or cancelled) by the button: the paid video ends on the server, and the room
    // shows the host's free video again, still in the room.
    QVERIFY2(m_journey.tap(u"停止" + mode), qPrintable(m_journey.shown()));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, kPictureMs);
    QCOMPARE(ended.first().at(2).toString(), QStringLiteral("user"));
    QVERIFY2(c.waitFor(QStringLiteral("免費視訊開啟"), kPictureMs, QAccessible::StaticText),
             qPrintable(m_journey.shown()));
    QVERIFY2(c.waitFor(caption, kPictureMs, QAccessible::StaticText), qPrintable(m_journey.shown()));
    hostPictureDrawn(aid, QStringLiteral("after the paid video"));
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(room->state(), freeState);
    QCOMPARE(Model::FMS->VIEW, 5.0);
    QCOMPARE(Model::USER->VIEW, 5.0);
    QVERIFY(!room->photoVisible());
    QVERIFY(room->isOpen());
    if (!accepted) {
        QCOMPARE(billed.size(), 0);
        QCOMPARE(c.service->state().memberByNickname(QStringLiteral("demo"))->points, points);
    }
    c.screenshot(u"free_video_again_" + tag + u"_after");
}

CLIENT_TEST_MAIN(TestFreeVideoAgainQml)
#include "tst_free_video_again_qml.moc"
