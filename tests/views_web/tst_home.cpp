// The home view with no window: start-up, routes and their payload checks, back, the version
// results, the back key and the network loss with its replay.
#include "chat/REMOTING.h"
#include "chat/remotingharness.h"
#include "comps/ALERT1_MSG.h"
#include "comps/ALERT2_MSG.h"
#include "comps/ALERT_RECONNECT_MSG.h"
#include "comps/ALERT_UPDATE_MSG.h"
#include "comps/MobileLoading.h"
#include "model/HostLists.h"
#include "model/RoomModel.h"
#include "platform/life/applife.h"
#include "platform/life/keepawake.h"
#include "platform/net/reachability.h"
#include "platform/web/browser.h"
#include "support/clientharness.h"
#include "support/nobrowser.h"
#include "views/A_GIFT_FORM.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

using clientharness::Client;

namespace {

// Runs the home view against a local service and drives it through Model's key bus: a test builds
// a Client without a window, sets the Model fields it needs, fires a key with Model::setValue and
// reads what followed. The outcome is read from the home view's state, Model::currentState, the
// pop-ups in Comp and the keys a Recorder heard. Much of it is settled before setValue returns;
// replies, delayed pages and the start's device probe need the event loop to turn, which is where
// QTRY checks and harness::drain come in. Model's fields are static, so a test makes its Client
// first and changes Model after.
Client::Options noWindow()
{
    return Client::Options::noWindow();
}

using clientharness::host;

// Turns the guest of a fresh start into a member by writing the fields directly, with no log-in
// call. LTYPE is what tells the two apart: "UU" for a member, "U" for a guest. No password is set,
// so a test that needs one in the payloads has to log in for real.
void beMember()
{
    Model::USER->LTYPE = QStringLiteral("UU");
    Model::USER->U_ID = QStringLiteral("7");
    Model::USER->NICKNAME = QStringLiteral("member");
}

// Builds the seven-slot payload the form keys take, with the slots not named left as empty
// strings. What a slot means depends on the key: slot 3 is the name for CON_143, the amount for
// CON_246 and the reason for CON_128. form({{0, a24}, {1, a24}}) gives two filled slots and five
// empty ones.
QVariantList form(std::initializer_list<std::pair<int, QString>> filled)
{
    QVariantList p;
    for (int i = 0; i < 7; ++i)
        p << QStringLiteral("");
    for (const auto &[i, v] : filled)
        p[i] = v;
    return p;
}

//! Whether firing key with payload placed a gateway call at once.
bool placesCall(const QString &key, const QVariant &payload)
{
    // The count is read on both sides of setValue with no turn of the event loop between, so only
    // a call placed inside the key's own handlers counts. A call put off to a timer would read as
    // none.
    const int before = REMOTING::callsInFlight();
    Model::setValue(key, payload);
    return REMOTING::callsInFlight() > before;
}

//! Whether the value, or any list or map inside it, holds the text.
bool holdsText(const QVariant &v, const QString &text)
{
    // Strings are matched by substring, so a password buried in a longer text is found too.
    if (v.metaType().id() == QMetaType::QString)
        return v.toString().contains(text);
    // A QStringList is walked through toList() like a variant list, each element going back
    // through this function, so nesting of any depth is covered.
    if (v.metaType().id() == QMetaType::QVariantList || v.metaType().id() == QMetaType::QStringList) {
        for (const QVariant &x : v.toList())
            if (holdsText(x, text))
                return true;
        return false;
    }
    // Only the map's values are searched, not its keys. A value of a type outside these branches,
    // a number or a RoomPtr for instance, counts as not holding the text.
    if (v.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            if (holdsText(it.value(), text))
                return true;
    }
    return false;
}

//! The keys whose stored payload holds the text.
QStringList keysHolding(const QString &text)
{
    QStringList keys;
    // Walks the bus's store itself, so a payload left under any key is seen, including keys the
    // test did not fire. The result names the keys, which makes a failed comparison say where the
    // text stayed.
    for (auto it = Model::_value.cbegin(); it != Model::_value.cend(); ++it)
        if (holdsText(it.value(), text))
            keys << it.key();
    return keys;
}

} // namespace

// Qt Test runs the private slots in the order declared and pairs each slot with the one of the
// same name ending in _data. There is no init() or cleanup() here: a test owns its Client as a
// local, and for a data-driven test a new one is built for each row.
class TestHome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guestStartShowsTheMenu();
    void withoutAWindowTheDeviceListAndProbeFollowTheStart();
    void rememberedAccountLogsInAtStart();
    void startScreensAreMadeBeforeTheStartSignal();
    void screenKeysSwitch_data();
    void screenKeysSwitch();
    void payloadChecks_data();
    void payloadChecks();
    void reportReasonOutsideTheListIsAnsweredByItsFailureKey();
    void guestListRequestsGetTheLogInPrompt_data();
    void guestListRequestsGetTheLogInPrompt();
    void listKeysSetTheSubStateAndFireTheirRequest_data();
    void listKeysSetTheSubStateAndFireTheirRequest();
    void back_data();
    void back();
    void backIntoARoomKeepsTheReturnFields();
    void backIntoARoomOfAHostInNoListFiresNothing();
    void enteringARoomTakesTheHostOrTheReturnHost();
    void versionResults_data();
    void versionResults();
    void updatePromptOnActivationWaitsThreeMinutes();
    void networkLossFiresByState_data();
    void networkLossFiresByState();
    void networkBackOffersReconnectAndReplaysTheLastKey();
    void replayWithNoRecordedKeyShowsTheMenu();
    void logInThatCannotReachTheServiceEndsItsWait();
    void logOutMakesAGuestAndEmptiesTheMemberLists();
    void favouriteResultsNotifyAndUpdateTheFavourites();
    void buyPointsPageOpensOneSecondAfterEachRequest();
    void backKeyIsSwallowed();
    void tulipaGuestBackShowsTheLogIn();
    void keepAwakeFollowsTheScreenShown();
    void noStoredPayloadHoldsThePasswordAfterLogOut();
    void buyingPointsOnTheSiteWithNoBrowserShowsTheAppsPage_data();
    void buyingPointsOnTheSiteWithNoBrowserShowsTheAppsPage();
    void updatingWithNoBrowserShowsTheAppsPage_data();
    void updatingWithNoBrowserShowsTheAppsPage();
};

void TestHome::guestStartShowsTheMenu()
{
    Client c(noWindow());
    QVERIFY(c.started);
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QCOMPARE(Model::currentState, QStringLiteral("FMS_MENU"));
    // A guest's name is the two characters 訪客 followed by a number, so mid(2) is the number alone.
    const QString name = Model::USER->NAME;
    QVERIFY(name.startsWith(QStringLiteral("訪客")));
    bool ok = false;
    const qint64 n = name.mid(2).toLongLong(&ok);
    QVERIFY(ok);
    QVERIFY(n >= 0 && n < 10000000);
    // The number is not padded with zeros. A leading zero is right only when the number is 0
    // itself: 訪客0 has three characters, while 訪客0000042 would fail here.
    QVERIFY(!name.mid(2).startsWith(u'0') || name.size() == 3);
    // The camera is acquired once, at start.
    QVERIFY(Model::APP->SERVER_CAMERA);
}

void TestHome::withoutAWindowTheDeviceListAndProbeFollowTheStart()
{
    // No frame to wait for: the camera and microphone list and the network probe come on the next
    // turn of the event loop, after the start signal's handlers have all run.
    Client c(noWindow());
    QVERIFY(c.started);
    QVERIFY(Model::APP->SERVER_CAMERA);
    // This and the isStarted() check below must stand before anything that turns the event loop.
    // QTRY_COMPARE is the first to do so, and it is what lets the status go from 0 to 1.
    QCOMPARE(Model::USER->AV_CONNECT_STAT, 0u);
    QVERIFY(c.home()->MONITOR());
    QVERIFY(!c.home()->MONITOR()->isStarted());
    QTRY_COMPARE(Model::USER->AV_CONNECT_STAT, 1u);
    QVERIFY(c.home()->MONITOR()->isStarted());
    QVERIFY(c.home()->firstFrameShown());
}

void TestHome::rememberedAccountLogsInAtStart()
{
    // Declared ahead of both clients so that the folder outlives them; the second finds in it what
    // the first one stored.
    QTemporaryDir data;
    {
        Client first([&] {
            Client::Options o = noWindow();
            o.dataDir = data.path();
            return o;
        }());
        // Stored through the first client's DAO while that client is alive. The closing brace then
        // ends it, so the two clients do not hold the same folder at once.
        UserModel u;
        u.U_ID = QStringLiteral("5");
        u.NICKNAME = QStringLiteral("alice");
        u.UIDPASSWORD = QStringLiteral("secret1");
        Model::DAO->create(u);
    }
    Client::Options o = noWindow();
    o.dataDir = data.path();
    harness::Recorder *rec = nullptr;
    o.beforeStart = [&](localservice::LocalService &) {};
    Client c(o);
    QCOMPARE(c.home()->state(), QStringLiteral("UID_LOGON"));
    // The stored account comes back as the payload of the log-in key: the nickname first, then the
    // password, the same pair a user would have typed.
    QCOMPARE(Model::getValue(Model::CON_132).toList(),
             (QVariantList{QStringLiteral("alice"), QStringLiteral("secret1")}));
    // The wait is still open because the log-in has gone out and its reply has not been handled. A
    // turn of the event loop before this line could close it.
    QVERIFY(Comp::ML()->isOpen());
    Q_UNUSED(rec)
}

void TestHome::startScreensAreMadeBeforeTheStartSignal()
{
    Client c(noWindow());
    for (const char *s : {"UID_LOGON", "FMS_FRAM", "FMS_CHAT", "UID_SETUP", "UID_REG1", "UID_REG2", "APP_HTML",
                          "REPORT_ABUSE", "FMS_MENU"})
        QVERIFY2(c.home()->screen(QLatin1String(s)), s);
    // These screens are made on demand, so screen() has to give null for them after a start.
    // screenKeysSwitch covers the other half for most of them: once its key is fired, the screen
    // exists and is shown. The name is passed as the message so that a failure tells which one it
    // was.
    for (const char *s :
         {"UID_PASSWORD", "UID_UPDATE", "UID_UPDATE_NAME", "UID_UPDATE_PASSWORD", "A_SHOW", "A_GIFT", "APP_DISCONNECT"})
        QVERIFY2(!c.home()->screen(QLatin1String(s)), s);
}

// The keys are fired with no payload. For CON_109 that matters: bare, it shows the recovery
// screen, while with a filled form it places the recovery call, as payloadChecks has it. CON_271
// and CON_272 share one screen.
void TestHome::screenKeysSwitch_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("state");
    QTest::newRow("CON_130 menu") << Model::CON_130 << "FMS_MENU";
    QTest::newRow("CON_131 log-in") << Model::CON_131 << "UID_LOGON";
    QTest::newRow("CON_135 registration 1") << Model::CON_135 << "UID_REG1";
    QTest::newRow("CON_138 registration 2") << Model::CON_138 << "UID_REG2";
    QTest::newRow("CON_109 recovery") << Model::CON_109 << "UID_PASSWORD";
    QTest::newRow("CON_142 name") << Model::CON_142 << "UID_UPDATE_NAME";
    QTest::newRow("CON_145 e-mail") << Model::CON_145 << "UID_UPDATE";
    QTest::newRow("CON_117 password") << Model::CON_117 << "UID_UPDATE_PASSWORD";
    QTest::newRow("CON_150 hub") << Model::CON_150 << "UID_SETUP";
    QTest::newRow("CON_127 report") << Model::CON_127 << "REPORT_ABUSE";
    QTest::newRow("CON_245 gift") << Model::CON_245 << "A_GIFT";
    QTest::newRow("CON_240 profile") << Model::CON_240 << "A_SHOW";
    QTest::newRow("CON_271 page") << Model::CON_271 << "APP_HTML";
    QTest::newRow("CON_272 terms") << Model::CON_272 << "APP_HTML";
}

void TestHome::screenKeysSwitch()
{
    QFETCH(QString, key);
    QFETCH(QString, state);
    Client c(noWindow());
    Model::setValue(key);
    QCOMPARE(c.home()->state(), state);
    // For these screens the view's state and Model::currentState are the same text. The list keys
    // differ: there the view holds the frame and currentState the list inside it.
    QCOMPARE(Model::currentState, state);
    QVERIFY(c.home()->screen(state));
    QVERIFY(c.home()->screen(state)->isShown());
    // The first row goes to the menu itself, which must then be shown; in the others the menu has
    // to be hidden, as one screen replaces another.
    if (state != u"FMS_MENU")
        QVERIFY(!c.home()->screen(QStringLiteral("FMS_MENU"))->isShown());
}

void TestHome::payloadChecks_data()
{
    // The columns are matched by exact type, which is why each payload is wrapped in QVariant: a
    // bare QVariantList would not be accepted for the payload column.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<bool>("calls");
    // The number in each name is the length of the string, and the rows use them in pairs around a
    // limit. An account of 24 with a password of 34 passes as both sit on their maximum; a25 or
    // p35 is one over and must place no call. The short end is tried the same way, with accounts
    // of 2 and 1.
    const QString a2 = QStringLiteral("ab"), a24(24, u'a'), a25(25, u'a'), p34(34, u'p'), p35(35, u'p');
    QTest::newRow("log-in 2/2") << Model::CON_132 << QVariant(QVariantList{a2, a2}) << true;
    QTest::newRow("log-in 24/34") << Model::CON_132 << QVariant(QVariantList{a24, p34}) << true;
    QTest::newRow("log-in account 1") << Model::CON_132 << QVariant(QVariantList{QStringLiteral("a"), a2}) << false;
    QTest::newRow("log-in account 25") << Model::CON_132 << QVariant(QVariantList{a25, a2}) << false;
    QTest::newRow("log-in password 35") << Model::CON_132 << QVariant(QVariantList{a2, p35}) << false;
    QTest::newRow("log-in none") << Model::CON_132 << QVariant() << false;
    QTest::newRow("gift 200") << Model::CON_246
                              << QVariant(form({{2, QStringLiteral("A1")}, {3, QStringLiteral("200")}})) << true;
    QTest::newRow("gift 50") << Model::CON_246 << QVariant(form({{2, QStringLiteral("A1")}, {3, QStringLiteral("50")}}))
                             << true;
    QTest::newRow("gift 250") << Model::CON_246
                              << QVariant(form({{2, QStringLiteral("A1")}, {3, QStringLiteral("250")}})) << false;
    QTest::newRow("gift none") << Model::CON_246 << QVariant() << false;
    QTest::newRow("register 24/24") << Model::CON_139 << QVariant(form({{0, a24}, {1, a24}})) << true;
    QTest::newRow("register empty account") << Model::CON_139 << QVariant(form({{1, a24}})) << false;
    QTest::newRow("register 25") << Model::CON_139 << QVariant(form({{0, a25}, {1, a24}})) << false;
    QTest::newRow("name 24, sex 1") << Model::CON_143 << QVariant(form({{3, a24}, {4, QStringLiteral("1")}})) << true;
    QTest::newRow("name 25") << Model::CON_143 << QVariant(form({{3, a25}, {4, QStringLiteral("1")}})) << false;
    QTest::newRow("name sex 2") << Model::CON_143 << QVariant(form({{3, a2}, {4, QStringLiteral("2")}})) << false;
    QTest::newRow("e-mail 6") << Model::CON_146 << QVariant(form({{5, QStringLiteral("a@b.cd")}})) << true;
    QTest::newRow("e-mail 5") << Model::CON_146 << QVariant(form({{5, QStringLiteral("a@b.c")}})) << false;
    QTest::newRow("e-mail 101") << Model::CON_146 << QVariant(form({{5, QString(101, u'e')}})) << false;
    QTest::newRow("password 24/24") << Model::CON_118 << QVariant(form({{0, a24}, {1, a24}})) << true;
    QTest::newRow("password 25") << Model::CON_118 << QVariant(form({{0, a25}, {1, a24}})) << false;
    // Either slot is enough for recovery, the account in 0 or the e-mail in 5; the row with both
    // empty is the one that is refused.
    QTest::newRow("recovery by account") << Model::CON_109 << QVariant(form({{0, QStringLiteral("alice")}})) << true;
    QTest::newRow("recovery by e-mail") << Model::CON_109 << QVariant(form({{5, QStringLiteral("a@b.cd")}})) << true;
    QTest::newRow("recovery with neither") << Model::CON_109 << QVariant(form({})) << false;
    QTest::newRow("report reason 10") << Model::CON_128
                                      << QVariant(form({{2, QStringLiteral("A1")}, {3, QStringLiteral("10")}})) << true;
}

void TestHome::payloadChecks()
{
    QFETCH(QString, key);
    QFETCH(QVariant, payload);
    QFETCH(bool, calls);
    Client c(noWindow());
    // All rows run as a member, so that a refusal comes from the payload and not from the log-in
    // prompt some keys give a guest.
    beMember();
    QCOMPARE(placesCall(key, payload), calls);
    // The rows that pass leave a call open; it is let finish before the client goes out of scope.
    harness::drain();
}

void TestHome::reportReasonOutsideTheListIsAnsweredByItsFailureKey()
{
    Client c(noWindow());
    beMember();
    harness::Recorder rec;
    // Reason 10 places a call in payloadChecks, and 11 does not. The failure key is heard with no
    // turn of the event loop, so whoever waits for an answer gets one although nothing was sent.
    QVERIFY(!placesCall(Model::CON_128, form({{2, QStringLiteral("A1")}, {3, QStringLiteral("11")}})));
    QVERIFY(rec.heard.contains(Model::ACT_128));
}

void TestHome::guestListRequestsGetTheLogInPrompt_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("favourites") << Model::CON_250 << "請先登入會員才能使用[我的最愛]";
    QTest::newRow("paid hosts") << Model::CON_254 << "請先登入會員才能使用[已消費主持人]";
}

void TestHome::guestListRequestsGetTheLogInPrompt()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    // The client stays the guest it started as. The prompt replaces the switch: the menu remains
    // the state in both places, and neither of the request keys a member's list would fire is
    // heard.
    Client c(noWindow());
    harness::Recorder rec;
    Model::setValue(key);
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QCOMPARE(Model::currentState, QStringLiteral("FMS_MENU"));
    QVERIFY(Comp::ALERT2()->isOpen());
    QCOMPARE(Comp::ALERT2()->message(), text);
    QVERIFY(!rec.heard.contains(Model::ACT_265));
    QVERIFY(!rec.heard.contains(Model::ACT_269));
}

void TestHome::listKeysSetTheSubStateAndFireTheirRequest_data()
{
    // sub is the list inside the frame and request is the key its entry must fire in turn. For the
    // two member lists, those are the keys the guest test checks are not heard.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("request");
    QTest::newRow("online") << Model::CON_104 << "FMS_LIST" << Model::NET_106;
    QTest::newRow("busy") << Model::CON_256 << "FMS_BUSY" << Model::ACT_256;
    QTest::newRow("favourites") << Model::CON_250 << "FMS_MY" << Model::ACT_265;
    QTest::newRow("paid hosts") << Model::CON_254 << "FMS_TRADE" << Model::ACT_269;
}

void TestHome::listKeysSetTheSubStateAndFireTheirRequest()
{
    QFETCH(QString, key);
    QFETCH(QString, sub);
    QFETCH(QString, request);
    Client c(noWindow());
    beMember();
    harness::Recorder rec;
    // Read after the recorder is set up and just before the key, so that calls still open from the
    // start are not counted as this list's own.
    const int before = REMOTING::callsInFlight();
    Model::setValue(key);
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    // Two levels of state are kept: the home view shows FMS_FRAM for all four keys, while
    // Model::currentState and the frame's own state name the list. Back relies on the second to
    // tell which list is on screen.
    QCOMPARE(Model::currentState, sub);
    QCOMPARE(c.home()->screen(QStringLiteral("FMS_FRAM"))->state(), sub);
    QVERIFY(rec.heard.contains(request));
    QVERIFY(REMOTING::callsInFlight() > before);
    harness::drain();
}

void TestHome::back_data()
{
    // current is the screen shown, put and putLeft are the two return fields, and fired is the key
    // back must choose from them. put is tried before putLeft, and the menu, CON_130, is what
    // remains when neither leads anywhere.
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("put");
    QTest::addColumn<QString>("putLeft");
    QTest::addColumn<QString>("fired");
    QTest::newRow("profile") << "FMS_MENU"
                             << "A_SHOW"
                             << "" << Model::CON_240;
    // PUT names the profile, but the profile is what is shown, so following it would lead nowhere.
    // Back passes over it and takes PUT_LEFT: FMS_LIST gives CON_104.
    QTest::newRow("profile shown skips row 2") << "A_SHOW"
                                               << "A_SHOW"
                                               << "FMS_LIST" << Model::CON_104;
    QTest::newRow("online list") << "A_GIFT"
                                 << ""
                                 << "FMS_LIST" << Model::CON_104;
    QTest::newRow("favourites") << "A_GIFT"
                                << ""
                                << "FMS_MY" << Model::CON_250;
    QTest::newRow("paid hosts") << "A_GIFT"
                                << ""
                                << "FMS_TRADE" << Model::CON_254;
    // The busy list is the one list back does not return to. FMS_BUSY in PUT_LEFT matches none of
    // the returns, and the menu is shown.
    QTest::newRow("busy list gives the menu") << "A_SHOW"
                                              << ""
                                              << "FMS_BUSY" << Model::CON_130;
    QTest::newRow("hub") << "UID_UPDATE"
                         << "FMS_SETUP"
                         << "" << Model::CON_150;
    QTest::newRow("terms page from registration") << "APP_HTML"
                                                  << ""
                                                  << "UID_REG1" << Model::CON_135;
    QTest::newRow("nothing") << "APP_HTML"
                             << ""
                             << "" << Model::CON_130;
    // The same rule as for the profile, applied to PUT_LEFT: the list named is already on screen,
    // so its row is skipped and the menu follows.
    QTest::newRow("list shown skips its own row") << "FMS_LIST"
                                                  << ""
                                                  << "FMS_LIST" << Model::CON_130;
}

void TestHome::back()
{
    QFETCH(QString, current);
    QFETCH(QString, put);
    QFETCH(QString, putLeft);
    QFETCH(QString, fired);
    Client c(noWindow());
    beMember();
    // The fields are written straight in, without walking through the screens, so the view and
    // currentState may disagree here. It is currentState and the return fields that decide what
    // back fires.
    Model::currentState = current;
    Model::PUT = put;
    Model::PUT_DATA = QStringLiteral("A1");
    Model::PUT_LEFT = putLeft;
    Model::PUT_LEFT_DATA = QStringLiteral("A1");
    QString seenPutData;
    harness::Recorder rec;
    // Reads PUT_DATA while the fired key is being handled. After setValue returns the field is
    // empty in all rows, so the time at which it was cleared can only be caught from inside.
    Model::getModel()->addEventListener(fired, this, "seen", [&](const QString &) { seenPutData = Model::PUT_DATA; });
    Model::setValue(Model::CON_280);
    QStringList keys = rec.heard.filter(QStringLiteral("CON_"));
    // The menu reloads a member's account on each entry (CON_120, nested in CON_130).
    keys.removeIf([](const QString &k) { return k.startsWith(Model::CON_120); });
    // The bus records a nested key before the one that fired it.
    QVERIFY2(keys.size() >= 2 && keys.at(0).startsWith(fired) && keys.contains(Model::CON_280),
             qPrintable(keys.join(u' ')));
    // The fired key's screens still see the return fields; they are cleared after.
    // (The menu writes a member's return address itself as it is entered.)
    QCOMPARE(seenPutData, fired == Model::CON_130 ? QString() : QStringLiteral("A1"));
    QCOMPARE(Model::PUT, QString());
    QCOMPARE(Model::PUT_DATA, QString());
    QCOMPARE(Model::PUT_LEFT, QString());
    QCOMPARE(Model::PUT_LEFT_DATA, QString());
    // The listener writes to a local of this function, so it has to go before the function
    // returns.
    Model::getModel()->removeEventListener(fired, this, "seen");
    harness::drain();
}

void TestHome::backIntoARoomKeepsTheReturnFields()
{
    Client c(noWindow());
    // Back into a room needs the room's object, and PUT_DATA has only the id. The host is put in a
    // list so that the id A2 can be resolved.
    Model::SET_FMS_MY_DATA(host(QStringLiteral("A2")));
    Model::PUT = QStringLiteral("FMS_CHAT_FRAM");
    Model::PUT_DATA = QStringLiteral("A2");
    Model::PUT_LEFT = QStringLiteral("FMS_MY");
    Model::setValue(Model::CON_280);
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_CHAT"));
    QCOMPARE(Model::FMS->AID, QStringLiteral("A2"));
    // The payload of CON_105 is the room found in the list, not its id. The return fields below
    // are kept, unlike after other backs, so that leaving the room again still knows where to go.
    QCOMPARE(Model::getValue(Model::CON_105).value<RoomPtr>()->AID, QStringLiteral("A2"));
    QCOMPARE(Model::PUT, QStringLiteral("FMS_CHAT_FRAM"));
    QCOMPARE(Model::PUT_LEFT, QStringLiteral("FMS_MY"));
    harness::drain();
}

void TestHome::backIntoARoomOfAHostInNoListFiresNothing()
{
    Client c(noWindow());
    // The bus's state and the view's are both set to the gift screen, so that the check that
    // nothing moved has a state other than the menu to compare with.
    Model::currentState = QStringLiteral("A_GIFT");
    c.home()->switchTo(QStringLiteral("A_GIFT"));
    Model::PUT = QStringLiteral("FMS_CHAT_FRAM");
    Model::PUT_DATA = QStringLiteral("NOBODY");
    Model::PUT_LEFT = QStringLiteral("FMS_LIST");
    harness::Recorder rec;
    Model::setValue(Model::CON_280);
    // The id is in no list, so no room key is fired; back's own key is the only CON_ key heard.
    // The fields are cleared all the same, or each further back would stop at the same unknown
    // host.
    QCOMPARE(rec.heard.filter(QStringLiteral("CON_")), QStringList{Model::CON_280});
    QCOMPARE(c.home()->state(), QStringLiteral("A_GIFT"));
    QCOMPARE(Model::PUT, QString());
    // A second back shows the menu.
    Model::setValue(Model::CON_280);
    // Reaching the menu shows that PUT_LEFT was cleared too: with FMS_LIST still in it, back from
    // the gift screen would have gone to the online list.
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
}

void TestHome::enteringARoomTakesTheHostOrTheReturnHost()
{
    Client c(noWindow());
    // With no return host set, the host of the payload is entered, and its id is written to
    // PUT_DATA for later.
    Model::setValue(Model::CON_105, QVariant::fromValue(host(QStringLiteral("A7"))));
    QCOMPARE(Model::FMS->AID, QStringLiteral("A7"));
    QCOMPARE(Model::PUT_DATA, QStringLiteral("A7"));
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_CHAT"));
    QCOMPARE(Model::currentState, QStringLiteral("FMS_CHAT"));
    harness::drain();
    Model::PUT_DATA = QStringLiteral("A9");
    Model::setValue(Model::CON_105, QVariant::fromValue(host(QStringLiteral("A8"))));
    // The room, which hears the key after the home view, always enters the host of PUT_DATA.
    QCOMPARE(Model::FMS->AID, QStringLiteral("A9"));
    QCOMPARE(Model::PUT_DATA, QStringLiteral("A9"));
    harness::drain();
    // With no payload at all the room is found by PUT_DATA alone, which still holds A9.
    Model::setValue(Model::CON_105);
    QCOMPARE(Model::FMS->AID, QStringLiteral("A9"));
    harness::drain();
}

void TestHome::versionResults_data()
{
    // asked is what is stored under CON_261, that is, who wanted the check: 0 the start, 1 an
    // activation, 2 the menu. Being up to date is worth a notice only to a user who asked from the
    // menu. A newer version on activation depends on the clock and has its own test below.
    QTest::addColumn<int>("asked");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<bool>("prompt");
    QTest::newRow("up to date at start") << 0 << Model::ACT_270 << false << false;
    QTest::newRow("up to date on activation") << 1 << Model::ACT_270 << false << false;
    QTest::newRow("up to date from the menu") << 2 << Model::ACT_270 << true << false;
    QTest::newRow("newer at start") << 0 << Model::ACT_271 << false << true;
    QTest::newRow("newer from the menu") << 2 << Model::ACT_271 << false << true;
    QTest::newRow("not checked") << 2 << Model::ACT_272 << false << false;
}

void TestHome::versionResults()
{
    QFETCH(int, asked);
    QFETCH(QString, result);
    QFETCH(bool, notice);
    QFETCH(bool, prompt);
    Client c(noWindow());
    harness::drain();
    // A pop-up left from the start would make the isOpen() checks below answer for the wrong
    // event.
    Comp::ALERT1_MSG_CLOSE();
    Comp::ALERT_UPDATE_MSG_CLOSE();
    // Put in the store directly, not through setValue, so that the asker is recorded without
    // firing the key.
    Model::_value.insert(Model::CON_261, asked);
    // Zero lets the last check tell whether the prompt stamped the time: any value above it was
    // written by this result.
    Model::LAST_ACTION = 0;
    QVariantMap newer{{QStringLiteral("APK_VER"), QStringLiteral("000099")},
                      {QStringLiteral("APK_URL"), QStringLiteral("https://example.invalid/app")},
                      {QStringLiteral("APK_MEMO"), QStringLiteral("memo")}};
    Model::setValue(result, result == Model::ACT_271 ? QVariant(newer) : QVariant());
    QCOMPARE(Comp::ALERT1()->isOpen(), notice);
    if (notice)
        QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("您目前使用的是最新版本v0.0.54不用更新!"));
    QCOMPARE(Comp::ALERT_UPDATE()->isOpen(), prompt);
    if (prompt)
        QVERIFY(Model::LAST_ACTION > 0);
}

void TestHome::updatePromptOnActivationWaitsThreeMinutes()
{
    Client c(noWindow());
    harness::drain();
    Comp::ALERT_UPDATE_MSG_CLOSE();
    const qint32 now = qint32(QDateTime::currentSecsSinceEpoch());
    Model::_value.insert(Model::CON_261, 1);
    // 100 seconds ago is inside the three minutes and 200 is past them. Against the limit of 180
    // that leaves 80 seconds and 20 seconds of room, so a slow run does not change either answer.
    Model::LAST_ACTION = now - 100;
    Model::setValue(Model::ACT_271, QVariantMap{{QStringLiteral("APK_MEMO"), QStringLiteral("m")}});
    QVERIFY(!Comp::ALERT_UPDATE()->isOpen());
    Model::LAST_ACTION = now - 200;
    Model::setValue(Model::ACT_271, QVariantMap{{QStringLiteral("APK_MEMO"), QStringLiteral("m")}});
    QVERIFY(Comp::ALERT_UPDATE()->isOpen());
    // The activation branch leaves the clock where it was.
    QCOMPARE(Model::LAST_ACTION, now - 200);
}

void TestHome::networkLossFiresByState_data()
{
    // fired lists what the recorder should hear, written as it keeps it: the key, an equals sign
    // and the payload, here the state that was lost. An empty state still leaves the equals sign.
    // From APP_DISCONNECT nothing is fired, as the loss is already on show.
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("fired");
    QTest::newRow("menu") << "FMS_MENU" << QStringList{Model::ACT_275 + u"=FMS_MENU", Model::ACT_276 + u"=FMS_MENU"};
    QTest::newRow("room") << "FMS_CHAT" << QStringList{Model::ACT_275 + u"=FMS_CHAT", Model::ACT_276 + u"=FMS_CHAT"};
    QTest::newRow("empty start value") << "" << QStringList{Model::ACT_275 + u"=", Model::ACT_276 + u"="};
    QTest::newRow("web page") << "APP_HTML" << QStringList{Model::ACT_275 + u"=APP_HTML"};
    QTest::newRow("already lost") << "APP_DISCONNECT" << QStringList{};
}

void TestHome::networkLossFiresByState()
{
    QFETCH(QString, current);
    QFETCH(QStringList, fired);
    Client c(noWindow());
    harness::drain();
    Model::currentState = current;
    harness::Recorder rec;
    // Called directly in place of a real change of the network. The flag below falls in every row,
    // including the one that fires no key.
    c.home()->NET_STATUS(false);
    QVERIFY(!Model::MONITOR_NET);
    QStringList net = rec.heard.filter(QStringLiteral("ACT_27"));
    // The web page fires its own ACT_276 once it has hidden its view.
    if (current == u"APP_HTML")
        net = net.filter(QStringLiteral("ACT_275"));
    QCOMPARE(net, fired);
}

void TestHome::networkBackOffersReconnectAndReplaysTheLastKey()
{
    Client c(noWindow());
    beMember();
    Model::setValue(Model::CON_104);
    // The key to replay is read from here, so it is set outright to the list key. Later keys, such
    // as those of the loss, must not take its place.
    Model::currentEVENT = Model::CON_104;
    harness::drain();
    c.home()->NET_STATUS(false);
    QCOMPARE(c.home()->state(), QStringLiteral("APP_DISCONNECT"));
    QCOMPARE(Model::currentState, QStringLiteral("APP_DISCONNECT"));
    // Still down: only the flag.
    c.home()->NET_STATUS(false);
    QCOMPARE(c.home()->state(), QStringLiteral("APP_DISCONNECT"));
    // Having the network back only opens the prompt; the screen does not change until ACT_278, the
    // answer to it, is fired.
    c.home()->NET_STATUS(true);
    QVERIFY(Model::MONITOR_NET);
    QVERIFY(Comp::ALERT_RECONNECT()->isOpen());
    QCOMPARE(Comp::ALERT_RECONNECT()->message(), QStringLiteral("重新連線~返回上一頁!"));
    // Made only now, so that the CON_104 it hears is the replay and not the first entry into the
    // list above.
    harness::Recorder rec;
    Model::setValue(Model::ACT_278);
    QVERIFY(rec.heard.contains(Model::CON_104));
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    QCOMPARE(Model::currentState, QStringLiteral("FMS_LIST"));
    harness::drain();
}

void TestHome::replayWithNoRecordedKeyShowsTheMenu()
{
    Client c(noWindow());
    // With no key to replay, ACT_278 would have nothing to fire and the user would stay on
    // APP_DISCONNECT; the menu is the way out.
    Model::currentEVENT = QString();
    c.home()->NET_STATUS(false);
    Model::setValue(Model::ACT_278);
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
}

void TestHome::logInThatCannotReachTheServiceEndsItsWait()
{
    Client c(noWindow());
    harness::drain();
    // With the flag down the log-in ends inside setValue: the wait is closed and the notice open
    // before any turn of the event loop.
    Model::MONITOR_NET = false;
    Model::setValue(Model::CON_132, QVariantList{QStringLiteral("alice"), QStringLiteral("secret1")});
    QVERIFY(!Comp::ML()->isOpen());
    QVERIFY(Comp::ALERT1()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("網路連線異常!"));
    Comp::ALERT1_MSG_CLOSE();
    Model::MONITOR_NET = true;
    // Transport failure after the call went out.
    localservice::Scripted broken;
    broken.kind = localservice::Scripted::Status;
    broken.status = 500;
    // Queued before the key is fired, so that the log-in call is the one answered with status 500.
    c.service->scriptNext(broken);
    Model::setValue(Model::CON_132, QVariantList{QStringLiteral("alice"), QStringLiteral("secret1")});
    // Here the call did go out, so the wait opens first and only the failed reply closes it. Both
    // halves are checked, since a wait that never opened would also pass the second.
    QVERIFY(Comp::ML()->isOpen());
    QTRY_VERIFY(!Comp::ML()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("網路連線異常!"));
}

void TestHome::logOutMakesAGuestAndEmptiesTheMemberLists()
{
    Client c(noWindow());
    beMember();
    // beMember sets no password and a start leaves both member lists without these hosts, so they
    // are filled here; otherwise the checks that log-out empties them would prove nothing.
    Model::USER->UIDPASSWORD = QStringLiteral("pw");
    Model::SET_FMS_MY_DATA(host(QStringLiteral("A1")));
    Model::SET_FMS_TRADE_DATA(host(QStringLiteral("A2")));
    Model::setValue(Model::CON_101);
    QVERIFY(Model::USER->NAME.startsWith(QStringLiteral("訪客")));
    QCOMPARE(Model::USER->LTYPE, QStringLiteral("U"));
    QVERIFY(Model::USER->NICKNAME.isEmpty());
    QVERIFY(Model::USER->UIDPASSWORD.isEmpty());
    QVERIFY(Model::USER->U_ID.isEmpty());
    QCOMPARE(Model::FMS_MY_DATA().length(), 0);
    QCOMPARE(Model::FMS_TRADE_DATA().length(), 0);
    // The account kept on the device goes too. Were it left there, the next start would log the
    // member in again, as rememberedAccountLogsInAtStart shows.
    QVERIFY(clientharness::rememberedAccount().isNull());
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
}

void TestHome::favouriteResultsNotifyAndUpdateTheFavourites()
{
    Client c(noWindow());
    // The results carry no payload: the host meant is the one in PUT_DATA, and it must be in a
    // list for its room to be added to the favourites.
    Model::SET_FMS_LIST_DATA(host(QStringLiteral("A3")));
    Model::PUT_DATA = QStringLiteral("A3");
    Model::currentState = QStringLiteral("FMS_LIST");
    harness::Recorder rec;
    Model::setValue(Model::ACT_259);
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("加入我的最愛完成!"));
    QVERIFY(Model::FMS_MY_DATA().find(QStringLiteral("A3")));
    QVERIFY(rec.heard.contains(Model::CON_260));
    // The removal is heard with the favourites on screen, so the list shown has to be renewed,
    // which is what CON_251 is checked for.
    Model::currentState = QStringLiteral("FMS_MY");
    Model::setValue(Model::ACT_261);
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("移除最愛完成"));
    QVERIFY(!Model::FMS_MY_DATA().find(QStringLiteral("A3")));
    QVERIFY(rec.heard.contains(Model::CON_251));
}

void TestHome::buyPointsPageOpensOneSecondAfterEachRequest()
{
    Client c(noWindow());
    Model::USER->NICKNAME = QStringLiteral("a b&c");
    // Cuts the second's delay to 20 ms. It still runs on a timer, so nothing may be fired by the
    // time both setValue calls have returned.
    c.home()->setPayDelayForTest(20);
    harness::Recorder rec;
    Model::setValue(Model::CON_230);
    Model::setValue(Model::CON_230);
    QVERIFY(!rec.heard.join(u' ').contains(Model::CON_271));
    // Two requests give two pages: a second request neither restarts the first one's timer nor is
    // dropped while it runs.
    QTRY_COMPARE(rec.heard.filter(Model::CON_271).size(), 2);
    const QVariantList page = Model::getValue(Model::CON_271).toList();
    // The nickname is percent-encoded: the space becomes %20 and the ampersand %26. A bare
    // ampersand would end the parameter, and the page would get only the part before it.
    QVERIFY(page.value(0).toString().endsWith(QStringLiteral("&VER=000054&NICKNAME=a%20b%26c")));
    QCOMPARE(page.value(1).toString(), QStringLiteral("購買點數"));
    QCOMPARE(c.home()->state(), QStringLiteral("APP_HTML"));
}

void TestHome::backKeyIsSwallowed()
{
    Client c(noWindow());
    QVERIFY(c.home()->appLife()->swallowsBackKey());
    QSignalSpy swallowed(c.home()->appLife(), &life::AppLife::backKeySwallowed);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Back, Qt::NoModifier);
    // Sent straight to the home view, as there is no window to bring it a key. Escape below goes
    // the same way and must leave the count at 1, so it is the back key alone that is swallowed.
    QCoreApplication::sendEvent(c.home(), &press);
    QCOMPARE(swallowed.size(), 1);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(c.home(), &esc);
    QCOMPARE(swallowed.size(), 1);
}

void TestHome::tulipaGuestBackShowsTheLogIn()
{
    Client c(noWindow());
    // Set after the start, so the edition changes only how the keys that follow are routed. In
    // this one a guest who asks for the hub, or further down for the online list, gets the log-in
    // screen.
    Model::APP->VERSION = QStringLiteral("TULIPA");
    Model::setValue(Model::CON_150);
    QCOMPARE(c.home()->state(), QStringLiteral("UID_LOGON"));
    Model::PUT_LEFT = QStringLiteral("UID_REG1");
    Model::PUT = QStringLiteral("X");
    Model::setValue(Model::CON_280);
    QCOMPARE(c.home()->state(), QStringLiteral("UID_REG1"));
    QCOMPARE(Model::PUT_LEFT, QString());
    // This edition's back follows PUT_LEFT and clears it, but does not touch PUT; elsewhere back
    // clears both.
    QCOMPARE(Model::PUT, QStringLiteral("X"));
    Model::setValue(Model::CON_104);
    QCOMPARE(c.home()->state(), QStringLiteral("UID_LOGON"));
}

void TestHome::keepAwakeFollowsTheScreenShown()
{
    Client c(noWindow());
    QVERIFY(!c.home()->keepAwake()->isOn());
    // Goes through every screen the view knows and holds the switch to each screen's own
    // keepsAwake(), so a screen added later is covered without a change here. The menu comes last
    // to show that the switch is also turned off again.
    for (const QString &state : NOVA528APP_HOME::screenStates()) {
        c.home()->switchTo(state);
        QCOMPARE(c.home()->keepAwake()->isOn(), c.home()->screen(state)->keepsAwake());
    }
    c.home()->switchTo(QStringLiteral("FMS_MENU"));
    QVERIFY(!c.home()->keepAwake()->isOn());
    harness::drain();
}

// The generated main needs only the class declaration, so the tests defined below it run like the
// others. The moc include has to stay at the end of the file, since the class is declared in a
// source file.
QTEST_MAIN(TestHome)
void TestHome::noStoredPayloadHoldsThePasswordAfterLogOut()
{
    Client c(noWindow());
    QVERIFY(c.started);
    const QString password = QStringLiteral("demo1234");
    // Made before the log-in, so that it keeps the payload of every key from here on. The
    // recorder's copies are what allow a check on payloads the bus itself no longer holds.
    harness::Recorder rec;
    Model::setValue(Model::CON_132, QVariantList{QStringLiteral("demo"), password});
    QTRY_COMPARE(Model::USER->LTYPE, QStringLiteral("UU"));
    // The menu reloads the member with the password, and a gift goes out with it.
    Model::setValue(Model::CON_130);
    Model::PUT_DATA = QStringLiteral("a1001");
    Model::setValue(Model::CON_245);
    A_GIFT_FORM *gift = c.home()->A_GIFT_screen();
    QVERIFY(gift);
    gift->SELECT_GIFT(QStringLiteral("50"));
    gift->A_GIFT_BTN_CLICK();
    Model::setValue(Model::CON_247);
    QVERIFY(harness::drain());
    // Finds the place of a key in rec.heard, which is also its place in rec.payloads. An entry is
    // the bare key or the key with an equals sign and its payload; comparing with the sign keeps a
    // longer key with the same beginning from matching. It gives -1 if the key was not heard, so
    // the presence checks come before the payloads are read.
    const auto heardAt = [&rec](const QString &key) {
        for (int i = 0; i < rec.heard.size(); ++i)
            if (rec.heard[i] == key || rec.heard[i].startsWith(key + u'='))
                return i;
        return -1;
    };
    QVERIFY2(heardAt(Model::CON_120) >= 0, qPrintable(rec.heard.join(u' ')));
    QVERIFY(heardAt(Model::CON_246) >= 0);
    // Whether the gift succeeds does not matter here, only that it was answered, so either result
    // will do.
    QVERIFY(heardAt(Model::ACT_254) >= 0 || heardAt(Model::ACT_255) >= 0);
    // The two requests carried it when they went; the bus kept no copy of either.
    QVERIFY(holdsText(rec.payloads.value(heardAt(Model::CON_120)), password));
    QVERIFY(holdsText(rec.payloads.value(heardAt(Model::CON_246)), password));
    // At this point only these two keys must be free of the password. Others may still hold it
    // while the member is logged in; after the log-out below, no key may.
    QVERIFY(!keysHolding(password).contains(Model::CON_120));
    QVERIFY(!keysHolding(password).contains(Model::CON_246));
    Model::setValue(Model::CON_101);
    QVERIFY(harness::drain());
    QCOMPARE(Model::USER->LTYPE, QStringLiteral("U"));
    QCOMPARE(keysHolding(password), QStringList());
}

void TestHome::buyingPointsOnTheSiteWithNoBrowserShowsTheAppsPage_data()
{
    QTest::addColumn<bool>("browser");
    QTest::newRow("the system browser starts") << true;
    QTest::newRow("no browser can start") << false;
}

void TestHome::buyingPointsOnTheSiteWithNoBrowserShowsTheAppsPage()
{
    QFETCH(bool, browser);
    Client c(noWindow());
    QVERIFY(c.started);
    Model::setValue(Model::CON_132, QVariantList{QStringLiteral("demo"), QStringLiteral("demo1234")});
    QTRY_COMPARE(Model::USER->LTYPE, QStringLiteral("UU"));
    Model::setValue(Model::CON_130);
    // Declared before the opener that writes to it, and filled only in the row with a browser.
    QList<QUrl> opened;
    // Held by a pointer so that it is made in one row only and yet lives to the end of the test.
    std::unique_ptr<support::NoBrowser> none;
    if (browser)
        web::SystemBrowser::setOpenerForTest([&](const QUrl &u) { opened << u; });
    else
        none = std::make_unique<support::NoBrowser>();
    harness::Recorder rec;
    Model::setValue(Model::CON_229);
    // Taken back before the first check: a failed check returns at once, and an opener left behind
    // would refer to a list that no longer exists.
    web::SystemBrowser::setOpenerForTest({});
    const QString address = NOVA528APP_HOME::payAddress();
    QVERIFY(address.contains(u"&NICKNAME=demo"));
    if (browser) {
        // The browser gets the address once, and the app stays on the menu without firing its own
        // page's key.
        QCOMPARE(opened, QList<QUrl>{QUrl(address)});
        QCOMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
        QVERIFY(!rec.heard.contains(Model::CON_271));
        return;
    }
    // At once, not after the in-app page's second: the user asked for the page now.
    QCOMPARE(c.home()->state(), QStringLiteral("APP_HTML"));
    QCOMPARE(Model::currentState, QStringLiteral("APP_HTML"));
    QCOMPARE(Model::getValue(Model::CON_271).toList(), (QVariantList{address, QStringLiteral("購買點數")}));
    QVERIFY(c.home()->keepAwake()->isOn());
}

void TestHome::updatingWithNoBrowserShowsTheAppsPage_data()
{
    QTest::addColumn<QString>("edition");
    QTest::newRow("NOVA528") << "NOVA528";
    // The edition that sends a guest's web pages to the log-in screen shows this one all the same.
    QTest::newRow("TULIPA guest") << "TULIPA";
}

void TestHome::updatingWithNoBrowserShowsTheAppsPage()
{
    QFETCH(QString, edition);
    Client c(noWindow());
    QVERIFY(c.started);
    harness::drain();
    Model::APP->VERSION = edition;
    // The TULIPA row means something only for a guest, so this makes sure that no account was
    // logged in at the start.
    QCOMPARE(Model::USER->LTYPE == u"UU", false);
    Comp::ALERT_UPDATE_MSG_CLOSE();
    // Stands for the whole test, so the address cannot be handed to a browser when the button is
    // pressed.
    support::NoBrowser none;
    const QString apk = c.service->baseUrl() + u"/APK/nova.apk";
    Model::setValue(Model::ACT_271,
                    QVariantMap{{QStringLiteral("APK_URL"), apk}, {QStringLiteral("APK_MEMO"), QStringLiteral("new")}});
    QVERIFY(Comp::ALERT_UPDATE()->isOpen());
    // Pressing the button closes the prompt and, with no browser to start, fires the app's page
    // with the address from APK_URL and a title, all before click() returns.
    Comp::ALERT_UPDATE()->click(QStringLiteral("UPDATE_BTN"));
    QVERIFY(!Comp::ALERT_UPDATE()->isOpen());
    QCOMPARE(c.home()->state(), QStringLiteral("APP_HTML"));
    QCOMPARE(Model::getValue(Model::CON_271).toList(), (QVariantList{apk, QStringLiteral("立即升級程式")}));
}

#include "tst_home.moc"
