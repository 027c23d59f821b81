// Faults injected into a room visit through the real QML, on an X server of its own so that the
// host's video draws: the media server killed in the middle of a member's paid one-to-many video
// and started again on the same port, and the network lost and back in the room. Each outcome is
// read on the screen, by the names a screen reader finds.
#include "chat/REMOTING.h"
#include "comps/ALERT_FMS_MSG.h"
#include "mediaservice.h"
#include "support/clientharness.h"
#include "support/roomports.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QSignalSpy>
#include <QTest>

using clientharness::Client;
using localservice::MediaService;

namespace {

const QString kHost = QStringLiteral("a1001"); // 小雨: free chat, one-to-many on offer

QString shown(const Client &c)
{
    return c.shownNames().join(u", ");
}

} // namespace

#define ROOM_SHOWN(c, name, role) QVERIFY2((c).waitFor(name, 8000, role), qPrintable(shown(c)))

class TestFaultRoomQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void mediaServerKilledInAPaidVisit();
    void networkLostAndBackInTheRoom();

private:
    FMS_CHAT_FRAM *room() const { return m_client->home()->FMS_CHAT_screen(); }
    void start();
    bool startMedia(const QList<quint16> &ports);
    void enterFromTheList();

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
    // A billed minute of 300 ms: the paid video is charged within the test, several times.
    mo.minuteMs = 300;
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

void TestFaultRoomQml::enterFromTheList()
{
    Client &c = *m_client;
    Model::setValue(Model::CON_104);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    ROOM_SHOWN(c, QStringLiteral("小雨"), QAccessible::Button);
    Client::settle(200);
    QVERIFY(c.click(QStringLiteral("小雨"), QAccessible::Button));
    ROOM_SHOWN(c, QStringLiteral("視訊聊天"), QAccessible::Button);
    Client::settle(150);
    QVERIFY(c.click(QStringLiteral("視訊聊天"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_CHAT"));
    ROOM_SHOWN(c, QStringLiteral("一對多"), QAccessible::Button);
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kHost), 1, 5000);
    // The button row is laid out again as the room settles into its state; a tap goes where the
    // buttons rest.
    QTRY_VERIFY_WITH_TIMEOUT(room()->state().startsWith(u"DEFAULT"), 5000);
    Client::settle(300);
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
    ROOM_SHOWN(c, QStringLiteral("確定開始"), QAccessible::Button);
    Client::settle(150);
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
    ROOM_SHOWN(c, QStringLiteral("確定開始"), QAccessible::Button);
    Client::settle(150);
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

QTEST_MAIN(TestFaultRoomQml)
#include "tst_fault_room_qml.moc"
