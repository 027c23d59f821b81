// Faults injected into a room visit through the real QML, on an X server of its own so that the
// host's video draws: the media server killed in the middle of a member's paid one-to-many video
// and started again on the same port, the network lost and back in the room, a media server that
// never answers the connect, and one that misbehaves while the paid video plays (a play never
// answered, a stream without pictures, pictures that stop, the connection dropped, a message the
// client cannot read). Each outcome is read on the screen, by the names a screen reader finds.
#include "chat/REMOTING.h"
#include "comps/ALERT_FMS_MSG.h"
#include "mediaservice.h"
#include "platform/rtmp/netconnection.h"
#include "support/clientharness.h"
#include "support/nextminute.h"
#include "support/roomports.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QSignalSpy>
#include <QTest>

using clientharness::Client;
using localservice::MediaService;

namespace {

const QString kHost = QStringLiteral("a1001"); // 小雨: free chat, one-to-many on offer
const QString kPictureWait = QStringLiteral("主持人視訊準備中");
const QString kOffline = QStringLiteral("主持人離線");
// A billed minute of 300 ms: the paid video is charged within the test, several times.
constexpr int kMinuteMs = 300;

QString shown(const Client &c)
{
    return c.shownNames().join(u", ");
}

//! The press a screen reader gives the named button: its press action, no tap.
bool pressByReader(const Client &c, const QString &name)
{
    QAccessibleInterface *i = c.find(name, QAccessible::Button);
    QAccessibleActionInterface *action = i ? i->actionInterface() : nullptr;
    if (!action || !action->actionNames().contains(QAccessibleActionInterface::pressAction()))
        return false;
    action->doAction(QAccessibleActionInterface::pressAction());
    Client::settle();
    return true;
}

} // namespace

#define ROOM_SHOWN(c, name, role) QVERIFY2((c).waitFor(name, 8000, role), qPrintable(shown(c)))
// Shown, enabled and laid out where it rests, ready for the tap that follows.
#define ROOM_CLICKABLE(c, name, role) QVERIFY2((c).waitClickable(name, role, 8000), qPrintable(shown(c)))

class TestFaultRoomQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void mediaServerKilledInAPaidVisit();
    void networkLostAndBackInTheRoom();
    void connectNeverAnswered();
    void misbehavingInPaidVideo_data();
    void misbehavingInPaidVideo();

private:
    FMS_CHAT_FRAM *room() const { return m_client->home()->FMS_CHAT_screen(); }
    void start();
    bool startMedia(const QList<quint16> &ports);
    void openFromTheList();
    void enterFromTheList();
    //! The room shows that it waits for the host's picture, and the screen reader finds it.
    bool showsPictureWait(int timeoutMs) const;

    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<MediaService> m_media;
};

void TestFaultRoomQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
}

void TestFaultRoomQml::cleanup()
{
    if (m_client && room())
        room()->DISCONNECT();
    m_client.reset();
    m_media.reset();
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

bool TestFaultRoomQml::startMedia(const QList<quint16> &ports)
{
    MediaService::Options mo;
    mo.ports = ports;
    mo.minuteMs = kMinuteMs;
    mo.hostAnswerMs = 50;
    m_media = std::make_unique<MediaService>(&m_client->service->state(), mo);
    QString error;
    if (!m_media->start(&error) || m_media->ports().size() != ports.size()) {
        qWarning("media server: %s", qPrintable(error));
        return false;
    }
    Model::FMS->PORT_LIST = roomports::portList(m_media->ports());
    return true;
}

void TestFaultRoomQml::start()
{
    m_client = std::make_unique<Client>();
    QVERIFY(m_client->started);
    QVERIFY(m_client->window());
    QTRY_COMPARE(m_client->home()->state(), QStringLiteral("FMS_MENU"));
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    QVERIFY(startMedia(roomports::tenFree()));
}

void TestFaultRoomQml::openFromTheList()
{
    Client &c = *m_client;
    Model::setValue(Model::CON_104);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    ROOM_CLICKABLE(c, QStringLiteral("小雨"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("小雨"), QAccessible::Button));
    ROOM_CLICKABLE(c, QStringLiteral("視訊聊天"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("視訊聊天"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_CHAT"));
}

void TestFaultRoomQml::enterFromTheList()
{
    Client &c = *m_client;
    openFromTheList();
    if (QTest::currentTestFailed())
        return;
    ROOM_SHOWN(c, QStringLiteral("一對多"), QAccessible::Button);
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kHost), 1, 5000);
    // The button row is laid out again as the room settles into its state; a tap goes where the
    // buttons rest.
    QTRY_VERIFY_WITH_TIMEOUT(room()->state().startsWith(u"DEFAULT"), 5000);
    ROOM_CLICKABLE(c, QStringLiteral("一對多"), QAccessible::Button);
}

void TestFaultRoomQml::mediaServerKilledInAPaidVisit()
{
    start();
    Client &c = *m_client;
    Model::setValue(Model::CON_132, QVariantList{QStringLiteral("demo"), QStringLiteral("demo1234")});
    QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 5000);
    enterFromTheList();

    // The member's paid one-to-many: asked, accepted, and billed minute after minute.
    QSignalSpy billed(m_media.get(), &MediaService::billed);
    QVERIFY(c.click(QStringLiteral("一對多"), QAccessible::Button));
    ROOM_CLICKABLE(c, QStringLiteral("確定開始"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("確定開始"), QAccessible::Button));
    QTRY_COMPARE_WITH_TIMEOUT(room()->state(), QStringLiteral("PAY2"), 5000);
    ROOM_SHOWN(c, QStringLiteral("停止一對多"), QAccessible::Button);
    QTRY_VERIFY_WITH_TIMEOUT(billed.size() >= 2, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(room()->videoSink()->videoFrame().isValid(), 8000);
    c.screenshot(QStringLiteral("fault_room_paid_320x480"));

    // Killed: every connection gone at once, nothing listening on any of the ports.
    const QList<quint16> ports = m_media->ports();
    m_media.reset();
    ROOM_SHOWN(c, QStringLiteral("主持人離線"), QAccessible::Button);
    QVERIFY2(Comp::ALERT_FMS()->isOpen(), qPrintable(shown(c)));
    QCOMPARE(room()->state(), QStringLiteral("INIT"));
    // No longer paying, and not shown as paying.
    QVERIFY2(!c.find(QStringLiteral("停止一對多"), QAccessible::Button), qPrintable(shown(c)));
    c.screenshot(QStringLiteral("fault_room_media_lost_320x480"));

    // The user leaves by the room's way out to the host list.
    QVERIFY(c.click(QStringLiteral("關閉"), QAccessible::Button));
    QTRY_VERIFY(!Comp::ALERT_FMS()->isOpen());
    QVERIFY(c.click(QStringLiteral("主持人列表"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));

    // Started again on the same ports: a new entry works, and so does a new paid video.
    QVERIFY(startMedia(ports));
    QCOMPARE(m_media->ports(), ports);
    enterFromTheList();
    QTRY_VERIFY_WITH_TIMEOUT(room()->state().startsWith(u"DEFAULT"), 5000);
    QSignalSpy billedAgain(m_media.get(), &MediaService::billed);
    QVERIFY(c.click(QStringLiteral("一對多"), QAccessible::Button));
    ROOM_CLICKABLE(c, QStringLiteral("確定開始"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("確定開始"), QAccessible::Button));
    QTRY_COMPARE_WITH_TIMEOUT(room()->state(), QStringLiteral("PAY2"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(billedAgain.size() >= 1, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(room()->videoSink()->videoFrame().isValid(), 8000);
    c.screenshot(QStringLiteral("fault_room_entered_again_320x480"));
    QVERIFY(c.click(QStringLiteral("停止一對多"), QAccessible::Button));
    QTRY_VERIFY_WITH_TIMEOUT(room()->state().startsWith(u"DEFAULT"), 5000);
}

void TestFaultRoomQml::networkLostAndBackInTheRoom()
{
    start();
    Client &c = *m_client;
    enterFromTheList();

    c.home()->NET_STATUS(false);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("APP_DISCONNECT"));
    ROOM_SHOWN(c, QStringLiteral("網路異常"), QAccessible::NoRole);
    // The room was left: the media server no longer has the user.
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kHost), 0, 5000);

    c.home()->NET_STATUS(true);
    ROOM_SHOWN(c, QStringLiteral("重新連線~返回上一頁!"), QAccessible::NoRole);
    QVERIFY(c.click(QStringLiteral("確認"), QAccessible::Button));
    // The return enters the same room again.
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_CHAT"));
    ROOM_SHOWN(c, QStringLiteral("一對多"), QAccessible::Button);
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kHost), 1, 5000);
    c.screenshot(QStringLiteral("fault_room_network_back_320x480"));
}

bool TestFaultRoomQml::showsPictureWait(int timeoutMs) const
{
    const Client &c = *m_client;
    return QTest::qWaitFor(
        [&] { return c.find(kPictureWait, QAccessible::Indicator) && c.find(kPictureWait, QAccessible::StaticText); },
        timeoutMs);
}

void TestFaultRoomQml::connectNeverAnswered()
{
    start();
    Client &c = *m_client;
    m_media->stallNext();
    // The platform gives a connect 15 s; the same end comes sooner here.
    QVERIFY(Model::FMS->CLIENT_NC);
    Model::FMS->CLIENT_NC->setConnectTimeout(1500);
    openFromTheList();

    // Waiting: the status with its busy indicator, both read out.
    ROOM_SHOWN(c, QStringLiteral("準備連線請稍後.."), QAccessible::Button);
    QVERIFY2(c.find(QStringLiteral("準備連線請稍後.."), QAccessible::Indicator), qPrintable(shown(c)));
    c.screenshot(QStringLiteral("fault_room_connect_unanswered_320x480"));

    // Then the failure, on the status button and in the notice; nothing is tried again.
    ROOM_SHOWN(c, QStringLiteral("伺服器連線失敗!請重登入.."), QAccessible::Button);
    QVERIFY2(Comp::ALERT_FMS()->isOpen(), qPrintable(shown(c)));
    c.screenshot(QStringLiteral("fault_room_connect_failed_320x480"));
    QCOMPARE(m_media->clientCount(kHost), 0);

    QVERIFY(c.click(QStringLiteral("選擇其他主持人"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    QVERIFY(!room()->isOpen());
    QVERIFY(!Comp::ALERT_FMS()->isOpen());
}

void TestFaultRoomQml::misbehavingInPaidVideo_data()
{
    QTest::addColumn<QString>("fault");
    // What the user reads once the fault has struck: the wait for the picture, or the status.
    QTest::addColumn<QString>("reads");
    // Whether the fault ends the media connection (and with it the billing).
    QTest::addColumn<bool>("connectionEnds");
    // The control the user leaves by, found by its name, and whether a screen reader presses it.
    QTest::addColumn<QString>("leaveBy");
    QTest::addColumn<bool>("byReader");

    QTest::newRow("play never answered") << "play" << kPictureWait << false << "主持人列表" << true;
    QTest::newRow("no picture after the play starts") << "no picture" << kPictureWait << false << "主持人列表" << false;
    QTest::newRow("pictures stop midway") << "stall" << kPictureWait << false << "主持人列表" << false;
    QTest::newRow("connection dropped") << "drop" << kOffline << true << "選擇其他主持人" << false;
    QTest::newRow("malformed message") << "malformed" << kOffline << true << kOffline << true;
}

void TestFaultRoomQml::misbehavingInPaidVideo()
{
    QFETCH(QString, fault);
    QFETCH(QString, reads);
    QFETCH(bool, connectionEnds);
    QFETCH(QString, leaveBy);
    QFETCH(bool, byReader);
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');

    start();
    Client &c = *m_client;
    Model::setValue(Model::CON_132, QVariantList{QStringLiteral("demo"), QStringLiteral("demo1234")});
    QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 5000);
    if (fault == u"no picture")
        m_media->freezeHostStream(kHost, true);
    enterFromTheList();
    if (fault == u"play")
        m_media->answerPlays(false);

    // The member's paid one-to-many: asked, accepted, billed.
    QSignalSpy billed(m_media.get(), &MediaService::billed);
    QSignalSpy ended(m_media.get(), &MediaService::paidEnded);
    const support::NextMinute nextMinute(m_media.get(), kMinuteMs);
    QVERIFY(c.click(QStringLiteral("一對多"), QAccessible::Button));
    ROOM_CLICKABLE(c, QStringLiteral("確定開始"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("確定開始"), QAccessible::Button));
    QTRY_COMPARE_WITH_TIMEOUT(room()->state(), QStringLiteral("PAY2"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(billed.size() >= 1, 5000);

    if (fault == u"play" || fault == u"no picture") {
        // Black from the start: the room says it waits for the picture, with the stop at hand,
        // also once the server has said the stream plays.
        if (fault == u"no picture") {
            QTRY_COMPARE_WITH_TIMEOUT(Model::FMS->CLIENT_STAT, 1.0, 5000);
        }
        QVERIFY2(showsPictureWait(5000), qPrintable(shown(c)));
        QVERIFY(!room()->videoSink()->videoFrame().isValid());
        QVERIFY2(c.find(QStringLiteral("停止一對多"), QAccessible::Button), qPrintable(shown(c)));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(room()->videoSink()->videoFrame().isValid(), 8000);
        QVERIFY2(!c.find(kPictureWait, QAccessible::Indicator), qPrintable(shown(c)));
        if (fault == u"stall")
            m_media->freezeHostStream(kHost, true);
        else if (fault == u"drop")
            m_media->dropAll();
        else if (fault == u"malformed")
            m_media->sendMalformed(kHost);
        if (fault == u"stall") {
            // Several seconds without a picture, not the first gap between two.
            QVERIFY2(showsPictureWait(FMS_CHAT_FRAM::pictureStallMs() * 4), qPrintable(shown(c)));
        } else {
            ROOM_SHOWN(c, reads, QAccessible::Button);
            QVERIFY2(Comp::ALERT_FMS()->isOpen(), qPrintable(shown(c)));
            QCOMPARE(room()->state(), QStringLiteral("INIT"));
            // A connection that is gone is not shown as paying, nor as waiting for its picture,
            // nor with its last picture as if it still played.
            QVERIFY2(!c.find(QStringLiteral("停止一對多"), QAccessible::Button), qPrintable(shown(c)));
            QVERIFY2(!c.find(kPictureWait, QAccessible::Indicator), qPrintable(shown(c)));
            QTRY_VERIFY(!room()->videoSink()->videoFrame().isValid());
            QVERIFY(!room()->hostVideoVisible());
        }
    }
    Client::settle(150);
    c.screenshot(u"fault_room_" + tag + u"_320x480");

    if (connectionEnds) {
        // The media server let the user go, and bills nothing more: not when the next minute
        // falls due either.
        QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kHost), 0, 5000);
        const qsizetype charged = billed.size();
        QTRY_VERIFY2_WITH_TIMEOUT(nextMinute.cameDue(),
                                  qPrintable(QString::number(billed.size() - charged) + u" minutes more charged"),
                                  5000);
        QCOMPARE(billed.size(), charged);
    } else {
        QCOMPARE(m_media->clientCount(kHost), 1);
        if (fault != u"play") {
            // The next picture ends the wait.
            m_media->freezeHostStream(kHost, false);
            QTRY_VERIFY_WITH_TIMEOUT(room()->videoSink()->videoFrame().isValid(), 8000);
            QTRY_VERIFY_WITH_TIMEOUT(!c.find(kPictureWait, QAccessible::Indicator), 5000);
            QVERIFY(!room()->pictureAwaited());
            c.screenshot(u"fault_room_" + tag + u"_picture_back_320x480");
        }
        // The user stops paying while the room is open: billing ends on the server.
        if (byReader)
            QVERIFY2(pressByReader(c, QStringLiteral("停止一對多")), qPrintable(shown(c)));
        else
            QVERIFY(c.click(QStringLiteral("停止一對多"), QAccessible::Button));
        QTRY_VERIFY_WITH_TIMEOUT(room()->state().startsWith(u"DEFAULT"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(ended.size() >= 1, 5000);
    }

    // Out of the room by the way the user takes; nothing is billed after that.
    if (leaveBy != u"選擇其他主持人" && Comp::ALERT_FMS()->isOpen()) {
        QVERIFY(c.click(QStringLiteral("關閉"), QAccessible::Button));
        QTRY_VERIFY(!Comp::ALERT_FMS()->isOpen());
    }
    // One way out is one move to the list, whether tapped or pressed by the reader.
    int listKeys = 0;
    QObject counter;
    for (const QString &k : {Model::CON_104, Model::CON_250, Model::CON_254})
        Model::getModel()->addEventListener(k, &counter, "count", [&listKeys](const QString &) { ++listKeys; });
    QVERIFY2(byReader ? pressByReader(c, leaveBy) : c.click(leaveBy, QAccessible::Button), qPrintable(shown(c)));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    // What the way out set off has run, and the list it led to has been drawn.
    QVERIFY(c.nextFrame());
    for (const QString &k : {Model::CON_104, Model::CON_250, Model::CON_254})
        Model::getModel()->removeEventListener(k, &counter, "count");
    QCOMPARE(listKeys, 1);
    QVERIFY(!room()->isOpen());
    QVERIFY(!room()->pictureAwaited());
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kHost), 0, 5000);
    const qsizetype charged = billed.size();
    QTRY_VERIFY2_WITH_TIMEOUT(nextMinute.cameDue(),
                              qPrintable(QString::number(billed.size() - charged) + u" minutes more charged"), 5000);
    QCOMPARE(billed.size(), charged);
}

QTEST_MAIN(TestFaultRoomQml)
#include "tst_fault_room_qml.moc"
