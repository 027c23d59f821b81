// The room screen with no window, against the local service and its media side on loopback:
// entering and its failures, the billing-message table and its repeat guard, the paid states,
// the send gates in their order, the chat-status codes and the keyboard band rule.
#include "chat/FMS.h"
#include "chat/REMOTING.h"
#include "comps/ALERT1_MSG.h"
#include "comps/ALERT2_MSG.h"
#include "comps/ALERT_FMS_MSG.h"
#include "comps/ALERT_PAY2_CONFORM_MSG.h"
#include "comps/ALERT_PAY2_MSG.h"
#include "comps/ALERT_PAY3_CONFORM_MSG.h"
#include "comps/ALERT_PAY3_MSG.h"
#include "comps/ALERT_PAY_MSG.h"
#include "comps/CALLOUT_CONTENT.h"
#include "comps/WEBVIEW_RICHTEXT.h"
#include "mediaservice.h"
#include "model/Model.h"
#include "model/SayModel.h"
#include "support/clientharness.h"
#include "support/roomports.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using clientharness::Client;
using localservice::MediaService;

namespace {

// kFree is the host most tests join, and its name 小雨 is compared literally in the room title and
// in the chat lines. The offline and busy ids serve through the answer they draw:
// entryFailures_data expects a different caption or dialog for each.
const QString kFree = QStringLiteral("a1001");    // 小雨, online, room mode 0
const QString kOffline = QStringLiteral("a1010"); // 思涵
const QString kBusy2 = QStringLiteral("a1008");   // 小薰, busy in one-to-many
const QString kBusy3 = QStringLiteral("a1009");   // 雅婷, busy in one-to-one

//! The dialog a reaction opens, by the role the room gives it.
AlertDialog *dialog(const QString &kind)
{
    // These strings are the prefixes the data tables write before the colon, so a kind renamed
    // here must be renamed in the expected texts too. An unknown kind ends in null, which
    // openDialogs() skips.
    if (kind == u"notice")
        return Comp::ALERT1();
    if (kind == u"members")
        return Comp::ALERT2();
    if (kind == u"pay")
        return Comp::ALERT_PAY();
    if (kind == u"pay2")
        return Comp::ALERT_PAY2();
    if (kind == u"pay3")
        return Comp::ALERT_PAY3();
    if (kind == u"room")
        return Comp::ALERT_FMS();
    if (kind == u"confirm2")
        return Comp::ALERT_PAY2_CONFORM();
    if (kind == u"confirm3")
        return Comp::ALERT_PAY3_CONFORM();
    return nullptr;
}

//! "kind:message" of every open dialog, in a fixed order.
QStringList openDialogs()
{
    // The order of the kinds below is the order in the result. Callers join it with a bar, so a
    // notice and a room dialog open together read "notice:...|room:...", and an empty string means
    // that none of the eight is open.
    QStringList out;
    for (const QString &k :
         {QStringLiteral("notice"), QStringLiteral("members"), QStringLiteral("pay"), QStringLiteral("pay2"),
          QStringLiteral("pay3"), QStringLiteral("room"), QStringLiteral("confirm2"), QStringLiteral("confirm3")})
        if (AlertDialog *d = dialog(k); d && d->isOpen())
            out << k + u':' + d->message();
    return out;
}

// Goes through the whole component table instead of the eight kinds above. Tests call it between
// two phases, so that the next openDialogs() holds just what the second phase opened.
void closeDialogs()
{
    for (const auto &entry : Comp::all())
        entry.second->close();
}

//! The plain text of every line in the log.
QStringList logLines(WEBVIEW_RICHTEXT *log)
{
    QStringList out;
    for (int i = 0; i < log->rowCount(); ++i) {
        const QModelIndex ix = log->index(i);
        // Rows of kind "top" are left out, so the list can be shorter than rowCount(), and its
        // last entry is the last row of some other kind.
        if (log->data(ix, WEBVIEW_RICHTEXT::KindRole).toString() != u"top")
            out << log->data(ix, WEBVIEW_RICHTEXT::PlainRole).toString();
    }
    return out;
}

// A substring match on the plain text: a line that ends in a changing time can still be found by
// its fixed part. When a test expects no match, the part must not occur anywhere in any line, so
// it needs to be distinctive.
bool logHas(WEBVIEW_RICHTEXT *log, const QString &part)
{
    for (const QString &l : logLines(log))
        if (l.contains(part))
            return true;
    return false;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function, and around each row where a
// function has a data table. Every row therefore gets a new client and a new media service, and a
// test starts from the start-up state, not from where the last one stopped.
class TestFmsChat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    // The slots ending in _data are not tests of their own. Qt Test pairs each with the function
    // of the same name, and the names and types in its QFETCH lines must match the columns added
    // there.
    void createdInInit();
    void entersAFreeHost();
    void entryFailures_data();
    void entryFailures();
    void shortConnectIdFailsAsAConnect();
    void enteringAnOpenRoomLeavesItFirst();
    void leavingRunsOnceAndClearsTheVisit();
    void rejections_data();
    void rejections();
    void payTable_data();
    void payTable();
    void repeatGuard();
    void paidButtons();
    void priceDeclined_data();
    void priceDeclined();
    void autoPurchaseOpensOnce();
    void sendGates_data();
    void sendGates();
    void sentLineGoesRoundAndEchoes();
    void refusedLineIsTakenBack();
    void chatStatus_data();
    void chatStatus();
    void keyboardBands_data();
    void keyboardBands();
    void focusRequestsTakeEffect_data();
    void focusRequestsTakeEffect();
    void buttonWidths_data();
    void buttonWidths();
    void refitsComeTogether();
    void cameraToggle();
    void previewMatrices();
    void switcherIsForMembers();
    void switcherMovesToAnotherHost();
    void payToEnterInAJoinedRoom_data();
    void payToEnterInAJoinedRoom();
    void photoAnsweredDuringVideo_data();
    void photoAnsweredDuringVideo();
    void anotherClientsFailure_data();
    void anotherClientsFailure();
    void hostIdInTheAddress_data();
    void hostIdInTheAddress();
    void serverEndsTheVisit_data();
    void serverEndsTheVisit();

private:
    // Null while there is no client, which cleanup() relies on when init() stopped early. The
    // screen is reached through the home view, which hands out the same room for the whole test.
    FMS_CHAT_FRAM *room() const { return m_client ? m_client->home()->FMS_CHAT_screen() : nullptr; }
    // Starts a visit and returns at once; the answers arrive later through the event loop. Tests
    // that look at the waiting state use this one.
    void enter(const QString &aid);
    // Starts a visit and waits until the room is joined, up to five seconds. A failed wait records
    // the failure and returns from this helper, not from the test that called it.
    void enterAndJoin(const QString &aid = kFree);
    void logInAsDemo();

    std::unique_ptr<Client> m_client;
    // Works on the state held by the client's local service, so it can be built only once m_client
    // exists and has started.
    std::unique_ptr<MediaService> m_media;
};

void TestFmsChat::init()
{
    Client::Options o;
    o.withWindow = false;
    m_client = std::make_unique<Client>(o);
    QVERIFY(m_client->started);
    // The start-up's own calls are over, so a scripted answer goes to the room's.
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    MediaService::Options mo;
    // Free ports are looked up on each run, so a port already taken on the machine does not stop
    // the service from starting.
    mo.ports = roomports::tenFree();
    mo.minuteMs = 400;
    mo.hostAnswerMs = 20;
    mo.hostStreams = false;
    m_media = std::make_unique<MediaService>(&m_client->service->state(), mo);
    QString error;
    QVERIFY2(m_media->start(&error), qPrintable(error));
    // The client finds the media service through this list, so it is filled after start() and
    // before any visit. entryFailures() overwrites it to send the connect to a port where nobody
    // listens.
    Model::FMS->PORT_LIST = roomports::portList(m_media->ports());
    // Many tests compare the full list of open dialogs, so each has to begin with none open.
    closeDialogs();
}

void TestFmsChat::cleanup()
{
    // The room is missing if init() failed before the client was made. The disconnect comes first,
    // while the client and the media service both still exist.
    if (room())
        room()->DISCONNECT();
    m_client.reset();
    m_media.reset();
}

void TestFmsChat::enter(const QString &aid)
{
    // The host id travels in PUT_DATA, so it must be set before the event is raised. The listeners
    // run inside setValue(): entersAFreeHost() finds the room open and the host id taken over
    // directly after this call.
    Model::PUT_DATA = aid;
    Model::setValue(Model::CON_105);
}

void TestFmsChat::enterAndJoin(const QString &aid)
{
    enter(aid);
    // The state name can end in the room mode, as DEFAULT_3 does for kFree, so the wait compares
    // just the beginning. It covers the gateway's answer, the connect and the server's join.
    QTRY_VERIFY_WITH_TIMEOUT(room()->state().startsWith(u"DEFAULT"), 5000);
    closeDialogs();
}

// Fills the user model directly; no log-in call is made. The name and uid come from the service's
// own record of the member, so that client and service agree on who is asking. A test that needs a
// member calls this before it enters a room.
void TestFmsChat::logInAsDemo()
{
    const auto demo = m_client->service->state().memberByNickname(QStringLiteral("demo"));
    QVERIFY(demo);
    UserModel *u = Model::USER;
    u->NICKNAME = QStringLiteral("demo");
    u->UIDPASSWORD = QStringLiteral("demo1234");
    u->NAME = demo->name;
    u->U_ID = demo->uid;
    u->LTYPE = QStringLiteral("UU");
}

void TestFmsChat::createdInInit()
{
    // Looks at the screen as start-up leaves it, before any visit. Slot 1 of FMS_DATA holds the
    // connection as an object pointer, and the size is checked first because at(1) needs at least
    // two entries.
    FMS_CHAT_FRAM *r = room();
    QVERIFY(r);
    QCOMPARE(r->state(), QStringLiteral("INIT"));
    QCOMPARE(r->initMsg(), QStringLiteral("系統載入中請稍後.."));
    QVERIFY(!r->isOpen());
    // The first visit's connection is made with the screen.
    QVERIFY(Model::FMS_DATA.size() > 1 && qobject_cast<FMS *>(Model::FMS_DATA.at(1).value<QObject *>()));
    // The host's player, and the codecs with it, come with the first room, not with the start.
    QVERIFY(!r->hostPlayer());
}

void TestFmsChat::entersAFreeHost()
{
    FMS_CHAT_FRAM *r = room();
    // Set to 1 so that the 0 expected below proves something: entering a room by itself drops a
    // purchase offer that was still waiting.
    Model::PAY_AUTO = QStringLiteral("1");
    enter(kFree);
    // From here to the pending check the event loop does not turn, so the room is seen while it
    // waits for the host-state answer: open, in INIT, with the fetching text and a gateway client
    // of its own.
    QCOMPARE(m_client->home()->state(), QStringLiteral("FMS_CHAT"));
    QCOMPARE(r->state(), QStringLiteral("INIT"));
    QCOMPARE(r->initMsg(), QStringLiteral("取得包廂資訊請稍後.."));
    QCOMPARE(Model::currentEVENT, QStringLiteral("CON_105"));
    QCOMPARE(Model::PUT, QStringLiteral("FMS_CHAT_FRAM"));
    QCOMPARE(Model::PAY_AUTO, QStringLiteral("0"));
    QCOMPARE(Model::FMS->AID, kFree);
    QVERIFY(r->isOpen());
    QVERIFY(r->remoting());
    QVERIFY(r->hostStatePending());
    // The free answer connects; the server's join confirms.
    QTRY_COMPARE_WITH_TIMEOUT(r->state(), QStringLiteral("DEFAULT_3"), 5000);
    QVERIFY(!r->hostStatePending());
    QCOMPARE(Model::FMS->NAME, QStringLiteral("小雨"));
    QVERIFY(logHas(r->log(), QStringLiteral("伺服器連線成功!確認會員身份..")));
    QVERIFY(logHas(r->log(), QStringLiteral("連線完成")));
    // The media service's own count is asked as well: the texts above show what the room believes,
    // this shows that one client really is connected for the host.
    QCOMPARE(m_media->clientCount(kFree), 1);
}

void TestFmsChat::entryFailures_data()
{
    QTest::addColumn<QString>("aid");
    QTest::addColumn<int>("script"); // -1 none, else a Scripted::Kind for the host-state call
    QTest::addColumn<bool>("mediaDown");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("dialogs");

    // When the gateway answers but the host cannot be visited, this status text stays and the
    // reason goes to the caption. When the call itself fails, it is the other way round: the
    // status changes and the caption stays empty.
    const QString entering = QStringLiteral("取得包廂資訊請稍後..");
    QTest::newRow("offline") << kOffline << -1 << false << entering << QStringLiteral("主持人不在線上")
                             << QStringLiteral("room:主持人不在線上");
    // This row expects the pay dialog, while the offline and the one-to-one rows expect the plain
    // room notice.
    QTest::newRow("busy one-to-many") << kBusy2 << -1 << false << entering << QStringLiteral("主持人[一對多]忙線中")
                                      << QStringLiteral("pay:主持人[一對多]忙線中");
    QTest::newRow("busy one-to-one") << kBusy3 << -1 << false << entering << QStringLiteral("主持人[一對一]忙線中")
                                     << QStringLiteral("room:主持人[一對一]忙線中");
    QTest::newRow("gateway fault") << kFree << int(localservice::Scripted::Fault) << false
                                   << QStringLiteral("伺服器連線失敗!") << QString()
                                   << QStringLiteral("room:伺服器連線失敗!請確認您的網路是否正常!");
    QTest::newRow("gateway refusal") << kFree << int(localservice::Scripted::Status) << false
                                     << QStringLiteral("伺服器連線失敗!") << QString()
                                     << QStringLiteral("room:伺服器連線失敗!請確認您的網路是否正常!");
    QTest::newRow("garbage answer") << kFree << int(localservice::Scripted::Garbage) << false
                                    << QStringLiteral("伺服器連線失敗!") << QString()
                                    << QStringLiteral("room:伺服器連線失敗!請確認您的網路是否正常!");
    // An empty answer is no answer to wait for.
    QTest::newRow("empty answer") << kFree << int(localservice::Scripted::Empty) << false
                                  << QStringLiteral("伺服器連線失敗!") << QString()
                                  << QStringLiteral("room:伺服器連線失敗!請確認您的網路是否正常!");
    // Here the host-state answer arrives and it is the connect after it that fails, hence the text
    // that asks for a new log-in instead of the one about the network.
    QTest::newRow("media server down") << kFree << -1 << true << QStringLiteral("伺服器連線失敗!請重登入..")
                                       << QString() << QStringLiteral("room:伺服器連線失敗!請重登入..");
}

void TestFmsChat::entryFailures()
{
    QFETCH(QString, aid);
    QFETCH(int, script);
    QFETCH(bool, mediaDown);
    QFETCH(QString, status);
    QFETCH(QString, caption);
    QFETCH(QString, dialogs);
    // A scripted answer goes to the next gateway call. init() has waited until no call was in
    // flight, so the next one is the host-state request that enter() sends.
    if (script >= 0) {
        localservice::Scripted s;
        s.kind = localservice::Scripted::Kind(script);
        s.status = 403;
        m_client->service->scriptNext(s);
    }
    if (mediaDown) {
        // Listening on port 0 makes the system pick a free port. The probe closes at the end of
        // this block, so PORT_LIST then names a port where nobody listens and the connect is
        // refused quickly.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        Model::FMS->PORT_LIST = {QString::number(probe.serverPort())};
    }
    FMS_CHAT_FRAM *r = room();
    enter(aid);
    // enter() sets the pending flag before it returns, so this wait cannot pass too early. The
    // dialogs get a wait of their own, because with the media server down the notice comes some
    // time after the host-state answer.
    QTRY_VERIFY_WITH_TIMEOUT(!r->hostStatePending(), 5000);
    QTRY_COMPARE_WITH_TIMEOUT(openDialogs().join(u'|'), dialogs, 5000);
    QCOMPARE(r->state(), QStringLiteral("INIT"));
    QCOMPARE(r->initMsg(), status);
    QCOMPARE(r->captionText(), caption);
    // A failed entry does not leave the room: it stays open and shows the reason in INIT.
    QVERIFY(r->isOpen());
}

void TestFmsChat::shortConnectIdFailsAsAConnect()
{
    localservice::Scripted s;
    s.kind = localservice::Scripted::Reply;
    // The gateway's answer for a host, with a CONNECT_ID of just five characters. The room takes
    // this as a failed connect, with the same text as when the media server is down, and not as a
    // failed gateway call.
    s.value = QVariantMap{{QStringLiteral("FMS_TITLE"), QStringLiteral("FMS_LIST")},
                          {QStringLiteral("FMS_FCS"), QVariantList{QStringLiteral("127.0.0.1")}},
                          {QStringLiteral("FMS_NAME"), QVariantList{QStringLiteral("小雨")}},
                          {QStringLiteral("FMS_R4"), QVariantList{1}},
                          {QStringLiteral("CONNECT_ID"), QStringLiteral("ABCDE")}};
    m_client->service->scriptNext(s);
    enter(kFree);
    QTRY_COMPARE_WITH_TIMEOUT(room()->initMsg(), QStringLiteral("伺服器連線失敗!請重登入.."), 5000);
    QCOMPARE(openDialogs(), QStringList{QStringLiteral("room:伺服器連線失敗!請重登入..")});
    // No client is counted for the host, so the visit ended without a join at the media service.
    QCOMPARE(m_media->clientCount(kFree), 0);
}

void TestFmsChat::enteringAnOpenRoomLeavesItFirst()
{
    enterAndJoin();
    FMS *first = qobject_cast<FMS *>(Model::FMS_DATA.at(1).value<QObject *>());
    QVERIFY(first);
    // Puts a line in the log of the first visit, so that the count of 0 below shows the log was
    // emptied and not that it never held anything.
    room()->log()->R1(Model::FMS, SayPtr::create());
    // A late CON_105 with the room still open.
    enter(QStringLiteral("a1004"));
    // The slot is reused: the new visit has its own connection object at the same index. The two
    // are compared by address alone, and nothing after this depends on the first object still
    // existing.
    FMS *second = qobject_cast<FMS *>(Model::FMS_DATA.at(1).value<QObject *>());
    QVERIFY(second && second != first);
    QCOMPARE(room()->state(), QStringLiteral("INIT"));
    QCOMPARE(room()->log()->number(), 0);
    // The state and the log are reset inside enter(), but the media service hears of the closed
    // connection later, so its count for the first host has to be waited for.
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kFree), 0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(room()->state().startsWith(u"DEFAULT"), 5000);
    QCOMPARE(Model::FMS->AID, QStringLiteral("a1004"));
}

void TestFmsChat::leavingRunsOnceAndClearsTheVisit()
{
    FMS_CHAT_FRAM *r = room();
    // Leaving a room that is not open changes nothing.
    r->TOP_MSG_SHOW(QStringLiteral("x"));
    // With no room open the event must have no effect: the state stays INIT, and the top message
    // keeps the marker "x", which a real leave would empty.
    Model::setValue(Model::FMS_CHAT_REMOVING_EVENT);
    QCOMPARE(r->state(), QStringLiteral("INIT"));
    QCOMPARE(r->topMsg(), QStringLiteral("x"));

    enterAndJoin();
    // Opens a room notice so that the leave has one to close; the check on ALERT_FMS() below
    // depends on it.
    Comp::ALERT_FMS_MSG_OPEN(r, QStringLiteral("n"));
    Model::setValue(Model::FMS_CHAT_REMOVING_EVENT);
    // What leaving does inside the client is complete when setValue() returns, so these checks do
    // not wait. The connection slot stays in the list but holds no object, and the state ends in
    // the normal one, not in INIT.
    QVERIFY(!r->isOpen());
    QVERIFY(!r->remoting());
    QVERIFY(!r->hostPlayer());
    QVERIFY(!Model::FMS_DATA.at(1).value<QObject *>());
    QCOMPARE(r->log()->number(), 0);
    QCOMPARE(r->topMsg(), QString());
    QVERIFY(!r->captionVisible());
    QVERIFY(!Comp::ALERT_FMS()->isOpen());
    QVERIFY(r->state().startsWith(u"DEFAULT"));
    QCOMPARE(Model::FMS->AID, QString());
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kFree), 0, 5000);
    // The closed connection is not reported after leaving.
    QTest::qWait(100);
    QVERIFY(openDialogs().isEmpty());
    // Leaving does not move the navigation values; they still hold what entering the room set.
    QCOMPARE(Model::PUT, QStringLiteral("FMS_CHAT_FRAM"));
    QCOMPARE(Model::currentEVENT, QStringLiteral("CON_105"));
}

void TestFmsChat::rejections_data()
{
    QTest::addColumn<QString>("stat");
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("text");
    QTest::newRow("2") << QStringLiteral("2") << QVariant() << QStringLiteral("會員登入失敗：帳號密碼錯誤請重新輸入。");
    // The number the server sends is put into the text: 30 gives 〔線上人數已達30人限制〕.
    QTest::newRow("6") << QStringLiteral("6") << QVariant(30)
                       << QStringLiteral("登入失敗：〔線上人數已達30人限制〕請重新進入聊天室包廂。");
    QTest::newRow("-99") << QStringLiteral("-99") << QVariant() << QStringLiteral("您因為發言不當已經被請出聊天室");
    QTest::newRow("-200") << QStringLiteral("-200") << QVariant() << QStringLiteral("主持人  離線不在線上");
    // An unlisted code gives an empty text, but the room notice still opens, as the test checks
    // for every row.
    QTest::newRow("unknown") << QStringLiteral("42") << QVariant() << QString();
}

void TestFmsChat::rejections()
{
    QFETCH(QString, stat);
    QFETCH(QVariant, data);
    QFETCH(QString, text);
    // Has to be set before the visit starts, since it applies to the next log-in at the media
    // service.
    m_media->refuseNext(stat, data);
    int refusals = 0;
    // Counts how often the refusal is raised; once is expected. The listener writes to a local
    // variable, so it is removed as soon as the count is reached.
    Model::getModel()->addEventListener(Model::NET_203, this, "spy", [&refusals](const QString &) { ++refusals; });
    enter(kFree);
    QTRY_COMPARE_WITH_TIMEOUT(refusals, 1, 5000);
    Model::getModel()->removeEventListener(Model::NET_203, this, "spy");
    // The close that follows does not hide the reason.
    QTest::qWait(100);
    QCOMPARE(room()->state(), QStringLiteral("INIT"));
    QCOMPARE(room()->initMsg(), text);
    QVERIFY(Comp::ALERT_FMS()->isOpen());
    QCOMPARE(Comp::ALERT_FMS()->message(), text);

    // Without an event the text names the key.
    closeDialogs();
    // Raised by hand with no payload, so there is no code to look up and the text falls back to a
    // general one that ends in the key's number, 203.
    Model::setValue(Model::NET_203);
    QCOMPARE(room()->initMsg(), QStringLiteral("系統異常203"));
}

void TestFmsChat::payTable_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<QString>("state"); // after, from PAY3_CHECK
    QTest::addColumn<QString>("top");
    QTest::addColumn<QString>("caption"); // "-" closed
    QTest::addColumn<QString>("overlay"); // "-" closed
    QTest::addColumn<QString>("dialogs");
    QTest::addColumn<QString>("line");

    // Each row starts from this state, so a row that expects s says that the message leaves the
    // state alone. It is a waiting state, which lets the other rows show that a message ends the
    // wait.
    const QString s = QStringLiteral("PAY3_CHECK");
    // The caption the test sets before each message. A row with keep expects it untouched; "ov"
    // plays the same part in the overlay column.
    const QString keep = QStringLiteral("cap");
    // The values follow the order of the columns. The last one, a line in the chat log, is empty
    // for nearly all rows and therefore has a default.
    auto row = [](const char *key, QVariant p, QString st, QString top, QString cap, QString ov, QString dlg,
                  QString line = QString()) {
        QTest::newRow(key) << QString::fromLatin1(key) << p << st << top << cap << ov << dlg << line;
    };
    row("MSG_PAY_101", {}, "DEFAULT", "", keep, "ov", "pay:您的點數不足無法[一對多]請購買點數");
    row("MSG_PAY_102", {}, "DEFAULT", "", keep, "ov", "pay:您的點數不足無法使用[一對一]請購買點數");
    row("MSG_PAY_103", {}, "PAY3", "", keep, "ov", "notice:目前正和主持人[一對一]~請先停止[一對一]才能啟動[一對多]");
    row("MSG_PAY_104", {}, "INIT", "", keep, "ov", "notice:主持人未連線不可以啟動[一對多]");
    row("MSG_PAY_105", {}, "INIT", "", keep, "ov", "notice:系統尚未連線不可以啟動[一對一]");
    row("MSG_PAY_106", {}, "INIT", "", keep, "ov", "notice:系統尚未連線不可以啟動[一對多]");
    row("MSG_PAY_107", {}, "INIT", "", keep, "ov", "notice:系統尚未連線不可以啟動[一對一]");
    // A guest's request is refused as a short balance is: nothing is left waiting.
    row("MSG_PAY_110", {}, "DEFAULT", "", keep, "ov", "members:請先登入才能使用[一對多]");
    row("MSG_PAY_111", {}, "DEFAULT", "", keep, "ov", "members:請先登入才能使用[一對一]");
    row("MSG_PAY_120", {}, s, "會員正在登入系統中..", keep, "ov", "", "會員正在登入系統中..");
    // Goes to INIT without a dialog, so the test does not compare the status text for this row;
    // the waiting text is expected in the top message and in the log.
    row("MSG_PAY_121", QStringLiteral("Host"), "INIT", "等候主持人 Host 回應", keep, "ov", "", "等候主持人 Host 回應");
    row("MSG_PAY_122", {}, s, "會員登入完成", keep, "ov", "");
    row("MSG_PAY_125", {}, s, "", keep, "ov", "notice:會員登入失敗：帳號密碼錯誤請重新輸入。");
    row("MSG_PAY_126", {}, s, "非會員 。", keep, "ov", "");
    row("MSG_PAY_127", {}, s, "", keep, "ov", "notice:會員登入失敗：帳號重覆登入");
    row("MSG_PAY_128", {}, s, "", keep, "ov", "notice:會員登入失敗：〔匿稱重覆〕請重新進入聊天室包廂。");
    row("MSG_PAY_129", QStringLiteral("QW12ER"), s, "", keep, "ov",
        "notice:會員登入失敗：〔連線編號 QW12ER 重覆〕請重新進入聊天室包廂。");
    row("MSG_PAY_130", QStringLiteral("QW12ER"), s, "", keep, "ov",
        "notice:會員登入失敗：〔連線編號 QW12ER 錯誤〕請重新進入聊天室包廂。");
    row("MSG_PAY_131", 30, s, "", keep, "ov", "notice:登入失敗：〔線上人數已達30人限制〕請重新進入聊天室包廂。");
    row("MSG_PAY_138", {}, "DEFAULT", "免費文字聊天開始", "-", "ov", "");
    row("MSG_PAY_142", {}, "DEFAULT", "免費視訊開啟", "-", "ov", "");
    row("MSG_PAY_143", {}, "DEFAULT", "免費視訊開啟", "-", "ov", "");
    // The payload is the number of seconds and goes into the text: 5 gives 視訊將在 5 秒後.
    row("MSG_PAY_146", 5, "DEFAULT", "[Host] 免費視訊準備中請稍候!視訊將在 5 秒後自動開啟!", keep, "-", "");
    row("MSG_PAY_147", {}, "PAY2_CHECK", "[一對多]啟動等待主持人回應", keep, "[一對多]啟動等待主持人回應", "");
    row("MSG_PAY_148", {}, "PAY2", "主持人同意啟動[一對多]開始計費", keep, "-", "");
    row("MSG_PAY_149", {}, "PAY2", "[一對多]開始", "-", "ov", "");
    // No payload here: the 7 comes from ALERT_STAT_TIME and the name from the room model, both set
    // by the test.
    row("MSG_PAY_151", {}, s, "[一對多]切換 主持人 Host 切換 一對一區，停止[一對多]計費!!將在 7 秒後您會關閉[一對多]!)",
        keep, "ov", "");
    row("MSG_PAY_152", {}, s, "[一對多]忙線中您必需啟動[一對多]付費才能和主持人視訊", "[一對多]忙線中", "ov", "");
    row("MSG_PAY_155", {}, s, "", keep, "[一對一]啟動等待主持人回應", "");
    row("MSG_PAY_156", {}, "PAY3", "", keep, "-", "");
    row("MSG_PAY_157", {}, "PAY3", "一對一]開始", "-", "ov", "");
    row("MSG_PAY_159", {}, "DEFAULT_BUSY", "[一對一]忙線中", "[一對一]忙線中", "ov", "");
    row("MSG_PAY_163", {}, "DEFAULT", "主持人不同意和你[一對一]或[一對多]", keep, "-", "");
    row("MSG_PAY_164", {}, s, "主持人在線上", keep, "ov", "");
    row("MSG_PAY_165", {}, s, "", keep, "ov", "room:主持人 Host 離線，系統將自動登出包廂，請重新邀請其他主持人!");
    // The words after the key are only for the row's name. With no handling of its own the message
    // changes nothing on the screen, yet it still becomes the last event.
    row("MSG_PAY_160 has no arm", {}, s, "", keep, "ov", "");
}

void TestFmsChat::payTable()
{
    QFETCH(QString, key);
    QFETCH(QVariant, payload);
    QFETCH(QString, state);
    QFETCH(QString, top);
    QFETCH(QString, caption);
    QFETCH(QString, overlay);
    QFETCH(QString, dialogs);
    QFETCH(QString, line);
    // Cuts the row's name at the first space: "MSG_PAY_160 has no arm" gives MSG_PAY_160, and the
    // other keys pass through whole.
    const QString k = key.section(u' ', 0, 0);
    FMS_CHAT_FRAM *r = room();
    FmsModel *f = Model::FMS;
    f->NAME = QStringLiteral("Host");
    f->PAY5 = 1; // DEFAULT stays DEFAULT
    f->ALERT_STAT_TIME = 7;
    // In this model 3 stands for one-to-one and 2 for one-to-many, as the rows of sendGates_data
    // show. The start of the one-to-one runs with both sides at 3, the other messages with both at
    // 2.
    f->VIEW = k == u"MSG_PAY_157" ? 3 : 2;
    Model::USER->VIEW = k == u"MSG_PAY_157" ? 3 : 2;
    r->SET_CURRENTSTATE(QStringLiteral("PAY3_CHECK"));
    r->TOP_MSG_SHOW();
    // Caption and overlay get known texts before the message, so the checks can tell a part that
    // was left alone from one that was replaced or closed.
    r->VIDEO1_MSG_SHOW(QStringLiteral("cap"));
    r->LOADING_OPEN(QStringLiteral("ov"));
    // A key that no row uses. Without it, a row whose key was already the last event would be
    // dropped by the repeat guard and seem to do nothing.
    r->LAST_EVET = QStringLiteral("NET_202");
    const int before = r->log()->number();
    Model::setValue(k, payload);
    QCOMPARE(r->state(), state);
    QCOMPARE(r->topMsg(), top);
    // A hidden caption reads as "-", so a row can ask for closed and not just for another text.
    // The overlay below is read the same way.
    QCOMPARE(r->captionVisible() ? r->captionText() : QStringLiteral("-"), caption);
    QCOMPARE(r->overlayVisible() ? r->overlayText() : QStringLiteral("-"), overlay);
    QCOMPARE(openDialogs().join(u'|'), dialogs);
    // When a message with a dialog puts the room in INIT, the status text repeats the dialog's.
    // The part from the first colon on is taken, so "notice:X" is compared as X.
    if (state == u"INIT" && !dialogs.isEmpty())
        QCOMPARE(r->initMsg(), dialogs.section(u':', 1));
    // The count catches a stray line that a search for the expected text would miss: the log may
    // grow by one line, and only in rows that name one.
    QCOMPARE(r->log()->number(), before + (line.isEmpty() ? 0 : 1));
    if (!line.isEmpty())
        QVERIFY(logHas(r->log(), line));
    QCOMPARE(r->LAST_EVET, k);
    // The refusal of a guest also points the navigation at this room and its host id.
    if (k == u"MSG_PAY_110" || k == u"MSG_PAY_111") {
        QCOMPARE(Model::PUT, QStringLiteral("FMS_CHAT_FRAM"));
        QCOMPARE(Model::PUT_DATA, f->AID);
    }
}

void TestFmsChat::repeatGuard()
{
    FMS_CHAT_FRAM *r = room();
    Model::setValue(Model::MSG_PAY_143);
    QCOMPARE(r->topMsg(), QStringLiteral("免費視訊開啟"));
    // "x" is a marker: if the repeat were handled, it would be overwritten with 免費視訊開啟.
    r->TOP_MSG_SHOW(QStringLiteral("x"));
    // A chat line and a stream event in between do not break the repeat.
    Model::setValue(Model::ACT_240, QVariant::fromValue(SayPtr::create()));
    Model::setValue(Model::ACT_223, QVariant::fromValue(Model::FMS));
    Model::setValue(Model::MSG_PAY_143);
    QCOMPARE(r->topMsg(), QStringLiteral("x"));
    // A different billing message in between makes the next 143 count as new, so its text appears
    // again.
    Model::setValue(Model::MSG_PAY_164);
    Model::setValue(Model::MSG_PAY_143);
    QCOMPARE(r->topMsg(), QStringLiteral("免費視訊開啟"));

    Model::setValue(Model::MSG_PAY_152);
    QCOMPARE(r->captionText(), QStringLiteral("[一對多]忙線中"));
    // Closes the caption by hand. A repeat that got through would open it again, so this shows
    // that the guard stops the whole reaction and not just the top message.
    r->VIDEO1_MSG_CLOSE();
    r->TOP_MSG_SHOW(QStringLiteral("y"));
    Model::setValue(Model::MSG_PAY_152);
    QVERIFY(!r->captionVisible());
    QCOMPARE(r->topMsg(), QStringLiteral("y"));
    // Any of the four message handlers breaks it.
    Model::setValue(Model::NET_205);
    Model::setValue(Model::MSG_PAY_152);
    QVERIFY(r->captionVisible());
}

void TestFmsChat::paidButtons()
{
    enterAndJoin();
    FMS_CHAT_FRAM *r = room();
    QCOMPARE(r->state(), QStringLiteral("DEFAULT_3"));
    r->PAY2_START();
    QCOMPARE(r->state(), QStringLiteral("PAY2_CHECK"));
    QCOMPARE(openDialogs(), QStringList{QStringLiteral("confirm2:和主持人[一對多]每分鐘10點")});
    // Dismissing the confirmation is a refusal: the room goes back from PAY2_CHECK to the normal
    // state of its mode.
    Comp::ALERT_PAY2_CONFORM()->closeArea();
    QCOMPARE(r->state(), QStringLiteral("DEFAULT_3"));

    r->PAY3_START();
    QCOMPARE(r->state(), QStringLiteral("PAY3_CHECK"));
    QCOMPARE(Comp::ALERT_PAY3_CONFORM()->message(), QStringLiteral("和主持人[一對一]每分鐘40點"));
    closeDialogs();
    // Here the wait is ended by calling the room's cancel directly, not through the dialog as
    // above.
    r->CANCEL_PAY3_CHECK();
    QCOMPARE(r->state(), QStringLiteral("DEFAULT_3"));

    // As a guest, the one-to-many request is refused with the log-in prompt.
    r->PAY2_START();
    Comp::ALERT_PAY2_CONFORM()->click(QStringLiteral("OK_BTN"));
    // The prompt does not come from the click itself, so it is waited for.
    QTRY_VERIFY(Comp::ALERT2()->isOpen());
    QCOMPARE(Comp::ALERT2()->message(), QStringLiteral("請先登入才能使用[一對多]"));
}

void TestFmsChat::priceDeclined_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to"); // after the room mode went from 3 to 2
    // Both keys run through the same rows, so they are held to the same behaviour whatever state
    // they find.
    for (const char *k : {"CON_218", "CON_219"}) {
        auto row = [k](const char *from, const char *to) {
            QTest::addRow("%s in %s", k, from)
                << QString::fromLatin1(k) << QString::fromLatin1(from) << QString::fromLatin1(to);
        };
        // The wait for the price ends in the normal state of the room's mode now.
        row("PAY2_CHECK", "DEFAULT_2");
        row("PAY3_CHECK", "DEFAULT_2");
        // Reached from any other state, the confirmation leaves the state as it stands: a billed
        // mode keeps its stop button.
        row("PAY2", "PAY2");
        row("PAY3", "PAY3");
        // DEFAULT is resolved while the mode is still 3, so the room is already in DEFAULT_3 when
        // the mode changes to 2, and the event does not resolve it again.
        row("DEFAULT", "DEFAULT_3");
        row("DEFAULT_BUSY", "DEFAULT_BUSY");
        row("INIT", "INIT");
    }
}

void TestFmsChat::priceDeclined()
{
    QFETCH(QString, key);
    QFETCH(QString, from);
    QFETCH(QString, to);
    FMS_CHAT_FRAM *r = room();
    Model::FMS->PAY5 = 3;
    // The second argument is the status text for INIT. The mode changes after this line, so a
    // PAY2_CHECK that ends in DEFAULT_2 proves that the mode is read when the event arrives and
    // not remembered from before.
    r->SET_CURRENTSTATE(from, QStringLiteral("x"));
    Model::FMS->PAY5 = 2;
    Model::setValue(key);
    QCOMPARE(r->state(), to);
    if (to == u"INIT")
        QCOMPARE(r->initMsg(), QStringLiteral("x"));
}

void TestFmsChat::autoPurchaseOpensOnce()
{
    FMS_CHAT_FRAM *r = room();
    Model::FMS->PAY5 = 3;
    // PAY6 is the price per minute in the confirmation: 12 gives 每分鐘12點.
    Model::FMS->PAY6 = 12;
    Model::PAY_AUTO = QStringLiteral("1");
    // Code 111 is one of the two that complete the join. The waiting offer is used up by it:
    // PAY_AUTO goes back to 0, so the same code sent again below ends in DEFAULT_3 with no dialog.
    r->CHAT_STAT(Model::FMS, QStringLiteral("111"));
    QCOMPARE(r->state(), QStringLiteral("PAY2_CHECK"));
    QCOMPARE(Comp::ALERT_PAY2_CONFORM()->message(), QStringLiteral("和主持人[一對多]每分鐘12點"));
    QCOMPARE(Model::PAY_AUTO, QStringLiteral("0"));
    closeDialogs();
    r->CHAT_STAT(Model::FMS, QStringLiteral("111"));
    QCOMPARE(r->state(), QStringLiteral("DEFAULT_3"));
    QVERIFY(!Comp::ALERT_PAY2_CONFORM()->isOpen());
    // Room mode 4: the join shows DEFAULT and no confirmation.
    Model::FMS->PAY5 = 4;
    Model::PAY_AUTO = QStringLiteral("1");
    r->CHAT_STAT(Model::FMS, QStringLiteral("111"));
    QCOMPARE(r->state(), QStringLiteral("DEFAULT_4"));
    QVERIFY(!Comp::ALERT_PAY2_CONFORM()->isOpen());
}

void TestFmsChat::sendGates_data()
{
    // The three numbers are the room's current view, the room mode and the user's own view. A gate
    // compares what the room demands with what the user pays for.
    QTest::addColumn<double>("roomView");
    QTest::addColumn<double>("mode");
    QTest::addColumn<double>("mine");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("dialogs");
    QTest::addColumn<bool>("echoed");

    const QString p2 = QStringLiteral("pay2:您必需付費 一對多 才可以發言");
    const QString p3 = QStringLiteral("pay3:您必需付費 一對一 才可以發言");
    const QString hi = QStringLiteral("hi");
    QTest::newRow("room one-to-many, not paying") << 2.0 << 1.0 << 1.0 << hi << true << p2 << false;
    QTest::newRow("room one-to-one, not paying") << 3.0 << 1.0 << 1.0 << hi << true << p3 << false;
    // Next to the row above: with the room in one-to-one, a user at 1 is stopped, while one who
    // pays for one-to-many gets through. The VIP mode below is stricter and refuses that same
    // user.
    QTest::newRow("room one-to-one, paying one-to-many") << 3.0 << 1.0 << 2.0 << hi << true << QString() << true;
    QTest::newRow("free video mode, not paying") << 1.0 << 3.0 << 1.0 << hi << true << p2 << false;
    QTest::newRow("one-to-many mode, not paying") << 1.0 << 4.0 << 5.0 << hi << true << p2 << false;
    QTest::newRow("VIP mode, paying one-to-many") << 1.0 << 5.0 << 2.0 << hi << true << p3 << false;
    QTest::newRow("one-to-one mode, paying one-to-one") << 1.0 << 6.0 << 3.0 << hi << true << QString() << true;
    // The empty text would be dropped silently, as in the next row. That the pay dialog opens here
    // proves that the payment gates are asked before the length.
    QTest::newRow("gates before the length") << 2.0 << 1.0 << 1.0 << QString() << true << p2 << false;
    QTest::newRow("empty") << 1.0 << 1.0 << 1.0 << QString() << true << QString() << false;
    QTest::newRow("80 units") << 1.0 << 1.0 << 1.0 << QString(80, u'x') << true << QString() << true;
    // Too long is refused without a dialog, and the text stays in the input. The limit is 80
    // UTF-16 units, so the next row has 79 + 2 = 81 units and is refused, although it holds 80
    // characters.
    QTest::newRow("81 units") << 1.0 << 1.0 << 1.0 << QString(81, u'x') << true << QString() << false;
    QTest::newRow("79 units and one outside the basic plane")
        << 1.0 << 1.0 << 1.0 << QString(79, u'x') + QString::fromUcs4(U"\U0001F600") << true << QString() << false;
    QTest::newRow("no room entered") << 1.0 << 1.0 << 1.0 << hi << false
                                     << QStringLiteral("notice:尚未連線完成不可以發言") << false;
}

void TestFmsChat::sendGates()
{
    QFETCH(double, roomView);
    QFETCH(double, mode);
    QFETCH(double, mine);
    QFETCH(QString, text);
    QFETCH(bool, open);
    QFETCH(QString, dialogs);
    QFETCH(bool, echoed);
    FMS_CHAT_FRAM *r = room();
    if (open)
        enterAndJoin();
    // Set after the join, so that the values under test are the ones in place when DOSEND() reads
    // them.
    Model::FMS->VIEW = roomView;
    Model::FMS->PAY5 = mode;
    Model::USER->VIEW = mine;
    const int before = r->log()->number();
    m_client->service->clearCalls();
    r->setSayText(text);
    r->DOSEND();
    QCOMPARE(openDialogs().join(u'|'), dialogs);
    // The room shows its own line at once, before any answer. Nothing has been processed since
    // DOSEND(), so a line that passed the gates is still counted as in flight.
    QCOMPARE(r->log()->number(), before + (echoed ? 1 : 0));
    // A line that was accepted empties the input; a refused one leaves the text there for the user
    // to change.
    QCOMPARE(r->sayText(), echoed ? QString() : text);
    QCOMPARE(r->linesInFlight(), echoed ? 1 : 0);
}

void TestFmsChat::sentLineGoesRoundAndEchoes()
{
    enterAndJoin();
    FMS_CHAT_FRAM *r = room();
    // Collects just the SENT calls out of everything the client calls on the media service.
    QList<localservice::MediaCall> sent;
    connect(m_media.get(), &MediaService::clientCalled, this, [&sent](const localservice::MediaCall &c) {
        if (c.method == u"SENT")
            sent << c;
    });
    r->setSayText(QStringLiteral("<b>你好</b> & 再見"));
    r->DOSEND();
    const QStringList lines = logLines(r->log());
    // A line reads sender > host : text, followed by the time. The angle brackets and the
    // ampersand must come out as typed, which shows that the text is not taken as markup.
    QVERIFY(lines.last().startsWith(Model::USER->NAME + u" > 小雨 : <b>你好</b> & 再見 "));
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 5000);
    QCOMPARE(sent.first().args.value(1).toString(), QStringLiteral("<b>你好</b> & 再見"));
    // Once SENT has reached the media service the line no longer counts as in flight.
    QCOMPARE(r->linesInFlight(), 0);
    QVERIFY(openDialogs().isEmpty());

    // A line another user sends arrives in the log.
    m_media->callRoom(kFree, QStringLiteral("r1"),
                      {QStringLiteral("12:00:01"), QStringLiteral("1"), QStringLiteral("阿明"),
                       QStringLiteral("FF0000"), QStringLiteral("大家好"), QStringLiteral("小雨")});
    // The log orders the parts differently from the call: the time is first in the call but last
    // in the line, after sender, target and text.
    QTRY_VERIFY_WITH_TIMEOUT(logHas(r->log(), QStringLiteral("阿明 > 小雨 : 大家好 12:00:01")), 5000);
}

void TestFmsChat::refusedLineIsTakenBack()
{
    enterAndJoin();
    FMS_CHAT_FRAM *r = room();
    const QString state = r->state();
    localservice::Scripted s;
    s.kind = localservice::Scripted::Status;
    s.status = 500;
    m_client->service->scriptNext(s);
    r->setSayText(QStringLiteral("lost line"));
    r->DOSEND();
    // The line is in the log before the answer is known. The refusal then has to undo three
    // things: take the line out, say that it was not sent, and put the text back in the input.
    QVERIFY(logHas(r->log(), QStringLiteral("lost line")));
    QTRY_VERIFY_WITH_TIMEOUT(logHas(r->log(), QStringLiteral("您的發言未送出")), 5000);
    QVERIFY(!logHas(r->log(), QStringLiteral("lost line")));
    QCOMPARE(r->sayText(), QStringLiteral("lost line"));
    // Only the notice: the room keeps its state.
    QCOMPARE(r->state(), state);
    QCOMPARE(openDialogs(), QStringList{QStringLiteral("room:伺服器連線失敗!請確認您的網路是否正常!")});

    // An answer with nothing in it did not send the line either.
    closeDialogs();
    r->setSayText(QString());
    s.kind = localservice::Scripted::Empty;
    m_client->service->scriptNext(s);
    r->setSayText(QStringLiteral("second"));
    r->DOSEND();
    // DOSEND() emptied the input, so finding the text there again means that the empty answer was
    // treated as a refusal.
    QTRY_COMPARE_WITH_TIMEOUT(r->sayText(), QStringLiteral("second"), 5000);
    QVERIFY(!logHas(r->log(), QStringLiteral("second")));
    QCOMPARE(r->state(), state);
}

void TestFmsChat::chatStatus_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("dialogs");
    QTest::addColumn<QString>("listStat");
    QTest::addColumn<QString>("state");

    const QString s = QStringLiteral("PAY3_CHECK");
    auto row = [](const char *code, QString line, QString dlg, QString list, QString st) {
        QTest::newRow(code) << QString::fromLatin1(code) << line << dlg << list << st;
    };
    // Both codes complete the join: they set the list status to 1 and end the wait. The state is
    // plain DEFAULT because the test sets mode 1.
    row("999", "連線完成", "", "1", "DEFAULT");
    row("111", "連線完成", "", "1", "DEFAULT");
    // Shows nothing to the user; the list status going to 0 is its whole visible effect.
    row("-111", "", "", "0", s);
    // The same sentence goes to the log and to the dialog. From here to -660 the notice is used
    // and the list status keeps its marker "x".
    row("-101", "您發言太頻繁~每一秒鐘只能送出一句發言", "notice:您發言太頻繁~每一秒鐘只能送出一句發言", "x", s);
    row("-406", "您必需付費啟動一對一才可以發言", "notice:您必需付費啟動一對一才可以發言", "x", s);
    row("-405", "您必需付費一對一才可以發言", "notice:您必需付費一對一才可以發言", "x", s);
    row("-4040", "您必需等主持人同意你邀請並開始計費才可以發言", "notice:您必需等主持人同意你邀請並開始計費才可以發言",
        "x", s);
    row("-404", "您必需付費一對多才可以發言", "notice:您必需付費一對多才可以發言", "x", s);
    row("-403", "您必需付費一對多才可以發言", "notice:您必需付費一對多才可以發言", "x", s);
    row("-402", "您必需[購買過點數會員]才可以發言", "notice:您必需[購買過點數會員]才可以發言", "x", s);
    row("-401", "您必需是[會員]才可以發言", "notice:您必需是[會員]才可以發言", "x", s);
    row("-660", "不可以對自己發言", "notice:不可以對自己發言", "x", s);
    // The last three known codes use the room dialog instead of the notice. Of these, -777 and
    // -888 also set the list status to 0, while this one leaves it.
    row("-666", "您的對象不在線上", "room:您的對象不在線上", "x", s);
    row("-777", "發言不當被請出聊天室", "room:發言不當被請出聊天室", "0", s);
    row("-888", "名字重覆~請更改名字重新登入", "room:名字重覆~請更改名字重新登入", "0", s);
    // An unknown or empty code is ignored: no line, no dialog, no change of state.
    row("12345", "", "", "x", s);
    row("", "", "", "x", s);
}

void TestFmsChat::chatStatus()
{
    QFETCH(QString, code);
    QFETCH(QString, line);
    QFETCH(QString, dialogs);
    QFETCH(QString, listStat);
    QFETCH(QString, state);
    FMS_CHAT_FRAM *r = room();
    Model::FMS->PAY5 = 1;
    Model::FMS->USER_LIST_STAT = QStringLiteral("x");
    r->SET_CURRENTSTATE(QStringLiteral("PAY3_CHECK"));
    const int before = r->log()->number();
    // The payload is a pair: the room model first, then the code as a string.
    Model::setValue(Model::ACT_235, QVariantList{QVariant::fromValue(Model::FMS), code});
    QCOMPARE(r->log()->number(), before + (line.isEmpty() ? 0 : 1));
    if (!line.isEmpty())
        QVERIFY(logHas(r->log(), line));
    QCOMPARE(openDialogs().join(u'|'), dialogs);
    QCOMPARE(Model::FMS->USER_LIST_STAT, listStat);
    QCOMPARE(r->state(), state);
    // Chat status does not take part in the repeat guard.
    QVERIFY(r->LAST_EVET != u"ACT_235");
}

void TestFmsChat::keyboardBands_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("soft"); // the platform shows an on-screen keyboard (a phone)
    QTest::addColumn<int>("up");
    QTest::addColumn<int>("down");
    // In these rows the height at rest is the smaller of three quarters of the width and half the
    // height. For 480x800 that is 360 against 400, so 360; for 800x600 it is 600 against 300, so
    // 300.
    QTest::newRow("320x480") << QSize(320, 480) << true << 192 << 240;
    QTest::newRow("480x800") << QSize(480, 800) << true << 360 << 360;
    // A physical keyboard: the focused input covers nothing, the layout stays.
    QTest::newRow("desktop 320x480") << QSize(320, 480) << false << 240 << 240;
    QTest::newRow("desktop 800x600") << QSize(800, 600) << false << 300 << 300;
}

void TestFmsChat::keyboardBands()
{
    QFETCH(QSize, size);
    QFETCH(bool, soft);
    QFETCH(int, up);
    QFETCH(int, down);
    FMS_CHAT_FRAM *r = room();
    QVERIFY(!r->softKeyboardShown()); // no input method here shows one
    r->viewResized(size.width(), size.height());
    QCOMPARE(r->videoBandHeight(), down);
    const int middle = r->middleBandHeight();
    // The three fixed bands take 44 + 44 + 36 = 124. At 320x480 that leaves 480 - 240 - 124 = 116
    // for the middle.
    QCOMPARE(middle, size.height() - down - 44 - 44 - 36);
    // A tap on the log toggles: the first raises the keyboard and asks for the input, the second
    // below lowers it and moves the focus to the send button.
    r->CLICK_WEBVIEW();
    // A phone's keyboard comes up with the input's focus.
    r->setSoftKeyboardShown(soft);
    QVERIFY(r->keyboardUp());
    QCOMPARE(r->focusField(), QStringLiteral("SAY"));
    QCOMPARE(r->videoBandHeight(), up);
    // With an on-screen keyboard the middle band gives up all its height and the action bar goes
    // away. With a physical one both stay, although keyboardUp() is true in either case.
    QCOMPARE(r->middleBandHeight(), soft ? 0 : middle);
    QCOMPARE(r->actionBarVisible(), !soft);
    r->CLICK_WEBVIEW();
    r->setSoftKeyboardShown(false);
    QVERIFY(!r->keyboardUp());
    QCOMPARE(r->focusField(), QStringLiteral("SAY_BTN"));
    QCOMPARE(r->videoBandHeight(), down);
    QVERIFY(r->actionBarVisible());
    // The four bands share the view's height.
    QCOMPARE(r->middleBandHeight(), size.height() - down - 44 - 44 - 36);
    // A tap on the video puts the keyboard down and takes the focus.
    r->KEYBOARD_ACTIVATE();
    r->CLICK_VIDEO1();
    QVERIFY(!r->keyboardUp());
    QCOMPARE(r->focusField(), QString());
    // Enter sends nothing.
    enterAndJoin();
    // In a joined room a real send would empty the input and count one line in flight. Neither
    // happens, so the text was held back by Enter and not by the gate for a room that is not
    // connected.
    r->setSayText(QStringLiteral("kept"));
    r->SAY_ENTER();
    QCOMPARE(r->sayText(), QStringLiteral("kept"));
    QCOMPARE(r->linesInFlight(), 0);
}

void TestFmsChat::focusRequestsTakeEffect_data()
{
    // Taps and focus moves, one letter each: L the chat log, V the video band, O the input losing
    // the focus to another control (the send button), E Enter in the input.
    QTest::addColumn<QString>("taps");
    QTest::addColumn<QStringList>("requests");
    // Three steps but two requests, because losing the focus asks for nothing itself. It does mark
    // the keyboard as down, so the second tap asks for the input again; without it the result
    // would be SAY_BTN, as in the next row.
    QTest::newRow("log, send, log") << QStringLiteral("LOL")
                                    << QStringList{QStringLiteral("SAY"), QStringLiteral("SAY")};
    QTest::newRow("log, log, log") << QStringLiteral("LLL")
                                   << QStringList{QStringLiteral("SAY"), QStringLiteral("SAY_BTN"),
                                                  QStringLiteral("SAY")};
    // The video band and Enter each make a request with an empty name, which takes the focus away,
    // so the tap after them asks for the input again.
    QTest::newRow("log, video, log") << QStringLiteral("LVL")
                                     << QStringList{QStringLiteral("SAY"), QString(), QStringLiteral("SAY")};
    QTest::newRow("log, enter, log") << QStringLiteral("LEL")
                                     << QStringList{QStringLiteral("SAY"), QString(), QStringLiteral("SAY")};
}

void TestFmsChat::focusRequestsTakeEffect()
{
    QFETCH(QString, taps);
    QFETCH(QStringList, requests);
    FMS_CHAT_FRAM *r = room();
    // The signals are recorded because the final field is not enough: two requests in a row for
    // the same field must both be sent, and focusField() would look the same after one.
    QSignalSpy spy(r, &View::focusRequested);
    for (const QChar t : taps) {
        if (t == u'L')
            r->CLICK_WEBVIEW();
        else if (t == u'V')
            r->CLICK_VIDEO1();
        else if (t == u'O')
            r->KEYBOARD_DEACTIVATE();
        else if (t == u'E')
            r->SAY_ENTER();
    }
    QStringList seen;
    for (const QList<QVariant> &args : spy)
        seen << args.value(0).toString();
    QCOMPARE(seen, requests);
    QCOMPARE(r->focusField(), requests.last());
}

void TestFmsChat::buttonWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<double>("mode");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("button");
    // The width is divided by the number of buttons and rounded down. Modes 3 and 0 share it among
    // five: 480 / 5 = 96, 854 / 5 = 170. Modes 2 and 4 share it among four: 480 / 4 = 120.
    QTest::newRow("mode 3, 480") << 480 << 3.0 << QStringLiteral("DEFAULT_3") << 96;
    QTest::newRow("mode 4, 480") << 480 << 4.0 << QStringLiteral("DEFAULT_4") << 120;
    QTest::newRow("mode 2, 480") << 480 << 2.0 << QStringLiteral("DEFAULT_2") << 120;
    QTest::newRow("mode 0, 854") << 854 << 0.0 << QStringLiteral("DEFAULT_3") << 170;
    // Resized after the mode-3 resolution at 480: five buttons share the new width.
    QTest::newRow("mode 5 keeps the last division") << 854 << 5.0 << QStringLiteral("DEFAULT") << 170;
    // Five buttons again, left over from mode 3: 320 / 5 = 64.
    QTest::newRow("mode 1 keeps the last division") << 320 << 1.0 << QStringLiteral("DEFAULT") << 64;
}

void TestFmsChat::buttonWidths()
{
    QFETCH(int, width);
    QFETCH(double, mode);
    QFETCH(QString, state);
    QFETCH(int, button);
    FMS_CHAT_FRAM *r = room();
    // Resolves mode 3 at 480 first, so that a division into five is in force before the row's own
    // width and mode. Modes 1 and 5 choose none themselves and would otherwise have nothing to
    // keep.
    r->viewResized(480, 800);
    Model::FMS->PAY5 = 3;
    r->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
    r->viewResized(width, 800);
    Model::FMS->PAY5 = mode;
    r->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
    QCOMPARE(r->state(), state);
    QCOMPARE(r->buttonWidth(), button);

    // Both amounts are set before the state changes, as the texts are expected right after PAY2 is
    // entered.
    Model::FMS->TOTAL_PAY = 35;
    Model::USER->UP2_AC = 120;
    r->SET_CURRENTSTATE(QStringLiteral("PAY2"));
    QCOMPARE(r->totalPayText(), QStringLiteral("消費:35點"));
    QCOMPARE(r->up2AcText(), QStringLiteral("剩餘:120點"));
    // The message argument is for INIT; in another state it must not reach the status text.
    r->SET_CURRENTSTATE(QStringLiteral("DEFAULT_BUSY"), QStringLiteral("unused"));
    QCOMPARE(r->state(), QStringLiteral("DEFAULT_BUSY"));
    QVERIFY(r->initMsg() != u"unused");
}

void TestFmsChat::refitsComeTogether()
{
    FMS_CHAT_FRAM *r = room();
    // Start-up may have left a refit waiting. Once its timer has run out, the count taken below is
    // stable.
    QTRY_VERIFY(!r->TIMER_RESIZE.isActive());
    const int before = r->refits();
    r->viewResized(320, 480);
    QTest::qWait(40);
    r->viewResized(330, 480);
    r->TOP_MSG_SHOW(QStringLiteral("a"));
    QTest::qWait(40);
    r->viewResized(340, 480);
    // Each request falls inside the wait started by the one before, so after 80 ms and three new
    // sizes none has run yet. The top message asks for a refit too and joins the same wait.
    QCOMPARE(r->refits(), before);
    QTRY_COMPARE_WITH_TIMEOUT(r->refits(), before + 1, 2000);
    // Long enough for a second refit to show itself, if the requests had not been merged into one.
    QTest::qWait(600);
    QCOMPARE(r->refits(), before + 1);
}

void TestFmsChat::cameraToggle()
{
    FMS_CHAT_FRAM *r = room();
    QStringList fired;
    Model *bus = Model::getModel();
    for (const QString &k : {Model::CON_223, Model::CON_224, Model::CON_225, Model::CON_226})
        bus->addEventListener(k, this, "spy", [&fired](const QString &key) { fired << key; });
    // A user who does not pay for one-to-one still gets the local preview, 90 wide, together with
    // the pay prompt. No event is raised, so the rest of the program is not told of a camera.
    Model::USER->VIEW = 1;
    r->CLICK_CAM();
    QVERIFY(r->camOn());
    QCOMPARE(r->previewWidth(), 90);
    QCOMPARE(openDialogs(), QStringList{QStringLiteral("pay3:您必須付費[一對一]才可以上傳自己的[視訊]")});
    QVERIFY(fired.isEmpty());
    closeDialogs();
    Model::USER->VIEW = 3;
    r->CLICK_CAM();
    QVERIFY(!r->camOn());
    QCOMPARE(r->previewWidth(), 0);
    r->CLICK_CAM();
    r->CLICK_MIC();
    r->CLICK_MIC();
    // The order follows the clicks: camera off raises CON_224, camera on CON_223, then the two
    // microphone clicks raise CON_225 and CON_226.
    QCOMPARE(fired, (QStringList{QStringLiteral("CON_224"), QStringLiteral("CON_223"), QStringLiteral("CON_225"),
                                 QStringLiteral("CON_226")}));
    QVERIFY(openDialogs().isEmpty());
    r->CLICK_CAM_NU();
    QVERIFY(r->turnDown());
    r->CLICK_CAM_NU();
    QVERIFY(!r->turnDown());
    for (const QString &k : {Model::CON_223, Model::CON_224, Model::CON_225, Model::CON_226})
        bus->removeEventListener(k, this, "spy");
}

void TestFmsChat::previewMatrices()
{
    // No camera on this machine: the front area shows, with the upright front camera's matrix.
    FMS_CHAT_FRAM *r = room();
    r->SET_MY_VIDEO();
    QVERIFY(r->previewBVisible());
    QVERIFY(!r->previewAVisible());
    const media::Preview *p = r->previewB();
    // The matrix sends a point (x, y) to (90 - y, 120 - x), which swaps the axes and mirrors both.
    // A picture of 120 by 90 thus fills an area of 90 by 120: (0, 0) lands on (90, 120) and (120,
    // 90) on (0, 0).
    QCOMPARE((QList<qreal>{p->a(), p->b(), p->c(), p->d(), p->tx(), p->ty()}), (QList<qreal>{0, -1, -1, 0, 90, 120}));
}

void TestFmsChat::switcherIsForMembers()
{
    enterAndJoin();
    room()->CALLOUT_OPEN();
    // No log-in was made, so the user is a guest. The list inside the switcher must not even be
    // built.
    QCOMPARE(openDialogs(), QStringList{QStringLiteral("members:請先登入會員才能使用[我的最愛]")});
    QVERIFY(!room()->callout()->isOpen());
    QVERIFY(!room()->callout()->list());
}

void TestFmsChat::switcherMovesToAnotherHost()
{
    logInAsDemo();
    enterAndJoin();
    FMS_CHAT_FRAM *r = room();
    int favouriteLoads = 0;
    Model::getModel()->addEventListener(Model::ACT_265, this, "spy",
                                        [&favouriteLoads](const QString &) { ++favouriteLoads; });
    // A marker: moving to another host must leave it as it is, which is checked after the tap.
    Model::PUT_LEFT = QStringLiteral("FMS_LIST");
    r->viewResized(320, 480);
    r->CALLOUT_OPEN();
    CALLOUT_CONTENT *callout = r->callout();
    QVERIFY(callout->isOpen());
    // 15 less than the view's width of 320.
    QCOMPARE(callout->GROUP_W, 305);
    CALL_FMS_FRAM *list = callout->list();
    QVERIFY(list);
    QCOMPARE(list->state(), QStringLiteral("CALL_MY"));
    QCOMPARE(list->STAT, QStringLiteral("CALL_MY"));
    QVERIFY(favouriteLoads >= 1);
    // The demo member's favourites: 小雨 (a1001) and 琪琪 (a1005).
    QTRY_COMPARE_WITH_TIMEOUT(Model::FMS_MY_DATA().length(), 2, 5000);
    // Closing and opening again rebuilds and reloads nothing.
    const int loads = favouriteLoads;
    callout->close();
    r->CALLOUT_OPEN();
    QCOMPARE(callout->list(), list);
    QCOMPARE(favouriteLoads, loads);
    Model::getModel()->removeEventListener(Model::ACT_265, this, "spy");

    // The row is looked up by host id, so the test does not depend on the order in which the
    // favourites arrive.
    const int row = Model::FMS_MY_DATA().indexOf(QStringLiteral("a1005"));
    QVERIFY(row >= 0);
    // The second argument is the list's position, which ends up in FMS_MY_DATA_POSITION. The tap
    // closes the switcher and starts the new visit at once, as the checks up to the INIT state
    // show; the old connection ends later.
    list->rowTapped(row, 42);
    QVERIFY(!callout->isOpen());
    QCOMPARE(Model::PUT_DATA, QStringLiteral("a1005"));
    QCOMPARE(Model::FMS->AID, QStringLiteral("a1005"));
    QCOMPARE(Model::FMS_MY_DATA_POSITION, 42);
    QCOMPARE(Model::PUT_LEFT, QStringLiteral("FMS_LIST"));
    QCOMPARE(Model::currentEVENT, QStringLiteral("CON_105"));
    QCOMPARE(r->state(), QStringLiteral("INIT"));
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kFree), 0, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(r->state().startsWith(u"DEFAULT"), 5000);
    QCOMPARE(m_media->clientCount(QStringLiteral("a1005")), 1);

    // The online tab reloads and marks the available sub-tab; the busy sub-tab only switches.
    callout->open(320, 480);
    // Moves to the busy sub-tab first, so that the change of tab has a selection to put back. STAT
    // names the tab and state() the sub-tab, so in the busy list STAT stays CALL_LIST.
    list->BTN_FMS_BUSY();
    callout->BTNBAR_CHANGE(0);
    QCOMPARE(list->state(), QStringLiteral("CALL_LIST"));
    QCOMPARE(list->STAT, QStringLiteral("CALL_LIST"));
    QVERIFY(list->freeSelected());
    list->BTN_FMS_BUSY();
    QCOMPARE(list->state(), QStringLiteral("CALL_BUSY"));
    QCOMPARE(list->STAT, QStringLiteral("CALL_LIST"));
    // Going to the background closes it before the room is left.
    r->closeOverlays();
    QVERIFY(!callout->isOpen());
}

void TestFmsChat::payToEnterInAJoinedRoom_data()
{
    QTest::addColumn<QString>("prompt"); // the billing message that opened the pay prompt
    QTest::newRow("too few points for one-to-many") << "MSG_PAY_101";
    QTest::newRow("too few points for one-to-one") << "MSG_PAY_102";
}

void TestFmsChat::payToEnterInAJoinedRoom()
{
    QFETCH(QString, prompt);
    enterAndJoin();
    FMS_CHAT_FRAM *r = room();
    const QString joined = r->state();
    QObject *connection = Model::FMS_DATA.at(1).value<QObject *>();
    int connects = 0;
    // Counts connects asked for from now on; the one that joined the room is already over.
    connect(m_media.get(), &MediaService::connectAsked, this, [&connects] { ++connects; });
    Model::setValue(prompt);
    QVERIFY(Comp::ALERT_PAY()->isOpen());
    // Comp hands out the dialog by its base type, and the button's handler belongs to the derived
    // one, hence the cast.
    static_cast<ALERT_PAY_MSG *>(Comp::ALERT_PAY())->PAY_BTN_CLICK();
    // The button does what it says and no more: the prompt closes and the next join may offer the
    // purchase. The room, whatever the prompt was about, stays as it was: no status, no other
    // dialog, and the connection it has.
    QCOMPARE(Model::PAY_AUTO, QStringLiteral("1"));
    QVERIFY(openDialogs().isEmpty());
    QCOMPARE(r->state(), joined);
    QCOMPARE(Model::FMS->LOAD_CHK, 1.0);
    QCOMPARE(Model::FMS_DATA.at(1).value<QObject *>(), connection);
    // A second connect would have gone out before this line, which the room sends on the one it
    // has: once the line is in, none came.
    QList<localservice::MediaCall> sent;
    connect(m_media.get(), &MediaService::clientCalled, this, [&sent](const localservice::MediaCall &c) {
        if (c.method == u"SENT")
            sent << c;
    });
    r->setSayText(QStringLiteral("still here"));
    r->DOSEND();
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, 5000);
    // The line carries the id of the visit's own connection, so it did not travel on a new one.
    QCOMPARE(sent.first().connectId, Model::FMS->CONNECT_ID);
    QCOMPARE(connects, 0);
    QCOMPARE(m_media->clientCount(kFree), 1);
    QCOMPARE(r->state(), joined);
    QVERIFY(openDialogs().isEmpty());
}

void TestFmsChat::photoAnsweredDuringVideo_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("visible");
    QTest::newRow("loaded") << 200 << true;
    QTest::newRow("not found") << 404 << false;
}

void TestFmsChat::photoAnsweredDuringVideo()
{
    QFETCH(int, status);
    QFETCH(bool, visible);
    enterAndJoin();
    FMS_CHAT_FRAM *r = room();
    r->VIDEO_PHOTO_OPEN();
    const QString source = r->photoSource();
    // The video starts before the photo's answer, which then keeps it hidden.
    Model::setValue(Model::ACT_223, QVariant::fromValue(Model::FMS));
    // The photo's answer is handed to the room directly, so it comes after the start of the video
    // every time. While the video runs, neither status may show the photo or mark it as loaded.
    r->photoLoaded(status);
    QVERIFY(!r->photoVisible());
    QCOMPARE(r->VIDEO_PHOTO_STAT_LOAD, 0);
    // The stream stops: the photo is laid over the video again, from the same source.
    Model::setValue(Model::ACT_221, QVariant::fromValue(Model::FMS));
    QCOMPARE(r->photoSource(), source);
    // The stop uses the answer that came in meanwhile: after 200 the photo shows and counts as
    // loaded, after 404 it stays hidden. In both cases the loading is over.
    QCOMPARE(r->photoVisible(), visible);
    QVERIFY(!r->photoLoading());
    QCOMPARE(r->VIDEO_PHOTO_STAT_LOAD, visible ? 1 : 0);
}

void TestFmsChat::anotherClientsFailure_data()
{
    QTest::addColumn<bool>("line");
    QTest::newRow("a line in flight") << true;
    QTest::newRow("the host-state request out") << false;
}

void TestFmsChat::anotherClientsFailure()
{
    QFETCH(bool, line);
    FMS_CHAT_FRAM *r = room();
    localservice::Scripted stall;
    stall.kind = localservice::Scripted::Stall;
    if (line)
        enterAndJoin();
    // The room's call is stalled at the gateway before the other call goes out.
    QSignalSpy handled(m_client->service.get(), &localservice::LocalService::gatewayRequest);
    // Scripted after the join, because entering a room makes a gateway call of its own that would
    // have used up the stall.
    m_client->service->scriptNext(stall);
    if (line) {
        r->setSayText(QStringLiteral("still going"));
        r->DOSEND();
        QCOMPARE(r->linesInFlight(), 1);
    } else {
        enter(kFree);
        QVERIFY(r->hostStatePending());
    }
    // The stall must have been taken by the room's call before the next answer is scripted;
    // otherwise the fault below could go to the room instead of the other client.
    QTRY_COMPARE_WITH_TIMEOUT(handled.size(), 1, 5000);
    const QString state = r->state();
    const QString status = r->initMsg();
    // Another screen's client: the version check, answered with a fault, ends in ACT_272.
    bool failed = false;
    Model::getModel()->addEventListener(Model::ACT_272, this, "spy", [&failed](const QString &) { failed = true; });
    localservice::Scripted fault;
    fault.kind = localservice::Scripted::Fault;
    m_client->service->scriptNext(fault);
    // A second gateway client, separate from the room's. Its failure is raised on the shared
    // model, so the room must not take it for the failure of its own call, which is still
    // unanswered.
    REMOTING other;
    other.VER();
    QTRY_VERIFY_WITH_TIMEOUT(failed, 5000);
    Model::getModel()->removeEventListener(Model::ACT_272, this, "spy");
    // Lets events still in the queue be delivered, so that a late reaction of the room would be
    // seen by the checks below.
    Client::settle();
    QVERIFY(openDialogs().isEmpty());
    QCOMPARE(r->state(), state);
    QCOMPARE(r->initMsg(), status);
    if (line) {
        QCOMPARE(r->linesInFlight(), 1);
        QVERIFY(logHas(r->log(), QStringLiteral("still going")));
        QVERIFY(!logHas(r->log(), QStringLiteral("您的發言未送出")));
        QCOMPARE(r->sayText(), QString());
    } else {
        QVERIFY(r->hostStatePending());
    }
}

void TestFmsChat::hostIdInTheAddress_data()
{
    QTest::addColumn<QString>("aid");
    QTest::addColumn<bool>("refused");
    // The refused ids contain a slash, a backslash or a character that a URL reads specially: %
    // starts an escape, ? the query and # the fragment.
    QTest::newRow("parent folders") << QStringLiteral("../../../etc/passwd") << true;
    QTest::newRow("escaped parent folders") << QStringLiteral("%2e%2e/%2e%2e/x") << true;
    QTest::newRow("slash") << QStringLiteral("a1001/x") << true;
    QTest::newRow("backslash") << QStringLiteral("a1001\\x") << true;
    QTest::newRow("percent") << QStringLiteral("a1001%41") << true;
    QTest::newRow("question mark") << QStringLiteral("a1001?x=1") << true;
    QTest::newRow("hash") << QStringLiteral("a1001#x") << true;
    QTest::newRow("this folder") << QStringLiteral(".") << true;
    QTest::newRow("parent folder") << QStringLiteral("..") << true;
    QTest::newRow("a host") << kFree << false;
    // Dots are refused only when the whole id is "." or "..", the two path segments a URL resolves
    // away. Inside a name, or as three dots, they are ordinary characters.
    QTest::newRow("dots inside") << QStringLiteral("a.1001") << false;
    QTest::newRow("three dots") << QStringLiteral("...") << false;
}

void TestFmsChat::hostIdInTheAddress()
{
    QFETCH(QString, aid);
    QFETCH(bool, refused);
    // The rule is first asked directly, then seen at work in a real visit below.
    QCOMPARE(FMS_CHAT_FRAM::hostIdFitsAddress(aid), !refused);
    FMS_CHAT_FRAM *r = room();
    QStringList apps;
    connect(m_media.get(), &MediaService::connectAsked, this, [&apps](const QString &app) { apps << app; });
    QStringList keys;
    Model::getModel()->addEventListener(Model::NET_114, this, "spy", [&keys](const QString &k) { keys << k; });
    m_client->service->recordCalls(16);
    enter(aid);
    // Removed right after enter(), so keys holds only a failure raised during that call. A refused
    // id has to fail there, before any request goes out.
    Model::getModel()->removeEventListener(Model::NET_114, this, "spy");
    int asked = 0;
    for (const auto &call : m_client->service->calls())
        asked += call.args.value(7).toString() == aid ? 1 : 0;
    if (refused) {
        QCOMPARE(keys, QStringList{QStringLiteral("NET_114")});
        QVERIFY(!r->hostStatePending());
        QCOMPARE(r->state(), QStringLiteral("INIT"));
        QCOMPARE(r->initMsg(), QStringLiteral("伺服器連線失敗!"));
        QCOMPARE(openDialogs(), QStringList{QStringLiteral("room:伺服器連線失敗!請確認您的網路是否正常!")});
        // Gives a connect time to reach the media service before its absence is checked.
        Client::settle(200);
        QCOMPARE(asked, 0);
        QVERIFY(apps.isEmpty());
    } else {
        // The gateway is asked in the background, so the calls are read again after the answer.
        // Reading them twice can count a call twice, which does no harm, as the check is for more
        // than 0.
        QTRY_VERIFY_WITH_TIMEOUT(!r->hostStatePending(), 5000);
        QVERIFY(keys.isEmpty());
        for (const auto &call : m_client->service->calls())
            asked += call.args.value(7).toString() == aid ? 1 : 0;
        QVERIFY(asked > 0);
    }
}

void TestFmsChat::serverEndsTheVisit_data()
{
    QTest::addColumn<bool>("refused"); // refused at the log-in, else closed by the server's call
    // The one text expected both as the room's status and, after "room:", in its dialog.
    QTest::addColumn<QString>("text");
    // The close that follows a refusal is part of it: the reason stays on the button and in the
    // notice, not "主持人離線".
    QTest::newRow("refused, then closed") << true << QStringLiteral("會員登入失敗：帳號密碼錯誤請重新輸入。");
    // The server's own close call ends the visit as a closed connection does: the room tells the
    // user, rather than showing a live room on a connection that is gone.
    QTest::newRow("the server's close call") << false << QStringLiteral("主持人離線");
}

void TestFmsChat::serverEndsTheVisit()
{
    QFETCH(bool, refused);
    QFETCH(QString, text);
    QStringList keys;
    // Both events go into one list: 203 is the refusal and 204 the closed connection.
    for (const QString &k : {Model::NET_203, Model::NET_204})
        Model::getModel()->addEventListener(k, this, "spy", [&keys](const QString &key) { keys << key; });
    if (refused) {
        m_media->refuseNext(QStringLiteral("2"));
        enter(kFree);
    } else {
        enterAndJoin();
        m_media->callRoom(kFree, QStringLiteral("close"), {});
    }
    // The closed connection is the last step in both rows, so waiting for it ensures that the
    // refusal, if there is one, has been handled as well.
    QTRY_VERIFY_WITH_TIMEOUT(keys.contains(Model::NET_204), 5000);
    for (const QString &k : {Model::NET_203, Model::NET_204})
        Model::getModel()->removeEventListener(k, this, "spy");
    QCOMPARE(keys.contains(Model::NET_203), refused);
    QCOMPARE(room()->state(), QStringLiteral("INIT"));
    QCOMPARE(room()->initMsg(), text);
    QCOMPARE(openDialogs(), QStringList{u"room:" + text});
    // The visit is over, but the room stays open to show the reason.
    QVERIFY(room()->isOpen());
}

// Supplies main(), which creates the application and runs the slots. The include after it brings
// in the generated code for the Q_OBJECT class declared here; without it the program would not
// link.
QTEST_MAIN(TestFmsChat)
#include "tst_fms_chat.moc"
