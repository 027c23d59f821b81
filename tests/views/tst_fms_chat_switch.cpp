// A paid visit carried from one host's room to another's, with no window, against the local
// service and its media side with the hosts' live streams: each room's one-to-many video plays
// that room's host, however the member got there.
#include "chat/REMOTING.h"
#include "comps/ALERT_PAY2_CONFORM_MSG.h"
#include "mediaservice.h"
#include "model/FmsModel.h"
#include "platform/rtmp/netstream.h"
#include "platform/rtmp/rtmpserver.h"
#include "support/clientharness.h"
#include "support/roomports.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QTest>

using clientharness::Client;
using localservice::MediaService;

namespace {

// Counts who plays the host's own stream inside that host's room, as the media server sees it. For
// a1001 the room is FCS_CHAT3/a1001, so a player of the wrong host's stream is not counted.
int players(MediaService &media, const QString &aid)
{
    return media.server()->playerCount(u"FCS_CHAT3/" + aid, MediaService::hostStreamName(aid));
}

} // namespace

// Each row gets a new client and media service from init(), with the demo member already set, so a
// row never starts in another row's room.
class TestFmsChatSwitch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void paidVideoPlaysTheHostOfEachRoom_data();
    void paidVideoPlaysTheHostOfEachRoom();

private:
    // Gives null without a client, so that cleanup() can call it even when init() failed early.
    FMS_CHAT_FRAM *room() const { return m_client ? m_client->home()->FMS_CHAT_screen() : nullptr; }
    void enter(const QString &aid);
    void buyOneToMany();

    std::unique_ptr<Client> m_client;
    std::unique_ptr<MediaService> m_media;
};

void TestFmsChatSwitch::init()
{
    m_client = std::make_unique<Client>(Client::Options::noWindow());
    QVERIFY(m_client->started);
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    MediaService::Options mo;
    mo.ports = roomports::tenFree();
    // Far longer than the 5000 ms waits, so that a whole minute is unlikely to pass during a
    // purchase.
    mo.minuteMs = 60000;
    mo.hostAnswerMs = 20;
    m_media = std::make_unique<MediaService>(&m_client->service->state(), mo);
    QString error;
    QVERIFY2(m_media->start(&error), qPrintable(error));
    Model::FMS->PORT_LIST = roomports::portList(m_media->ports());
    const auto demo = m_client->service->state().memberByNickname(QStringLiteral("demo"));
    QVERIFY(demo);
    // A guest who asks for paid video is sent to log in, so the purchase needs these member values
    // in the model first.
    UserModel *u = Model::USER;
    u->NICKNAME = QStringLiteral("demo");
    u->UIDPASSWORD = QStringLiteral("demo1234");
    u->NAME = demo->name;
    u->U_ID = demo->uid;
    u->LTYPE = QStringLiteral("UU");
}

void TestFmsChatSwitch::cleanup()
{
    // Disconnects while the client that owns the way to the room still exists.
    if (room())
        room()->DISCONNECT();
    m_client.reset();
    m_media.reset();
}

// Returns only when both sides agree: the room is in a DEFAULT state and the media side counts
// exactly one client there.
void TestFmsChatSwitch::enter(const QString &aid)
{
    Model::PUT_DATA = aid;
    Model::setValue(Model::CON_105);
    QTRY_VERIFY_WITH_TIMEOUT(room()->state().startsWith(u"DEFAULT"), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(aid), 1, 5000);
}

// Expects a room that was just entered. PAY2_START() opens the confirmation at once, and the click
// stands in for the user; PAY2 itself follows later, so it is waited for.
void TestFmsChatSwitch::buyOneToMany()
{
    room()->PAY2_START();
    QVERIFY(Comp::ALERT_PAY2_CONFORM()->isOpen());
    Comp::ALERT_PAY2_CONFORM()->click(QStringLiteral("OK_BTN"));
    QTRY_COMPARE_WITH_TIMEOUT(room()->state(), QStringLiteral("PAY2"), 5000);
}

void TestFmsChatSwitch::paidVideoPlaysTheHostOfEachRoom_data()
{
    QTest::addColumn<bool>("stopFirst");
    QTest::addColumn<bool>("leaveFirst");
    // With both flags false the second room is entered while the first is still being paid for,
    // the case where an old stream could most easily be carried along.
    QTest::newRow("moved while paying") << false << false;
    QTest::newRow("stopped, then moved") << true << false;
    QTest::newRow("left for the list, then entered") << false << true;
}

void TestFmsChatSwitch::paidVideoPlaysTheHostOfEachRoom()
{
    QFETCH(bool, stopFirst);
    QFETCH(bool, leaveFirst);
    const QString first = QStringLiteral("a1001"), second = QStringLiteral("a1005");
    enter(first);
    buyOneToMany();
    QTRY_COMPARE_WITH_TIMEOUT(players(*m_media, first), 1, 5000);
    if (stopFirst) {
        room()->PAY2_CLOSE();
        // The move begins only when the media side has seen the play end, which keeps this row
        // apart from the one that moves while paying.
        QTRY_COMPARE_WITH_TIMEOUT(players(*m_media, first), 0, 5000);
    }
    if (leaveFirst) {
        Model::setValue(Model::FMS_CHAT_REMOVING_EVENT);
        QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(first), 0, 5000);
    }
    enter(second);
    // If the room was left for the list first, this holds already; in the other rows entering the
    // second room has to drop the first.
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(first), 0, 5000);
    buyOneToMany();
    // The new room's host plays, and pictures arrive; nothing asks for the last host's stream.
    QTRY_COMPARE_WITH_TIMEOUT(players(*m_media, second), 1, 5000);
    // Asked only after the new host has a player, since a check made earlier could pass before any
    // stream was requested.
    QCOMPARE(players(*m_media, first), 0);
    // Read after the second purchase, so that it is the stream now in use and not the one of the
    // first room.
    rtmp::NetStream *in = Model::FMS->IN_NS.data();
    QVERIFY(in);
    // Counts from here on, so any picture counted arrives while the second host is playing.
    int pictures = 0;
    connect(in, &rtmp::NetStream::videoMessage, this, [&pictures] { ++pictures; });
    QTRY_VERIFY_WITH_TIMEOUT(pictures > 0, 5000);
}

QTEST_MAIN(TestFmsChatSwitch)
#include "tst_fms_chat_switch.moc"
