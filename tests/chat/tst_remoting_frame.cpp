// The call frame every remoting operation shares: guards, one outcome per way a call can end,
// the services and argument lists on the wire, and answers that outlive their client.
#include "remotingharness.h"

#include <QElapsedTimer>
#include <QTest>

using harness::Fixture;
using Kind = localservice::Scripted::Kind;

namespace {

using Op = std::function<void(REMOTING &)>;

// A form payload; plain literals become text, an empty QVariant stays an unset slot.
struct Slot
{
    // The three constructors are implicit so that one braced list can mix literals, numbers and
    // ready-made variants. Literals are decoded as UTF-8, which texts such as 新名 need.
    Slot(const char *t) : v(QString::fromUtf8(t)) {}
    Slot(int i) : v(i) {}
    Slot(QVariant x) : v(std::move(x)) {}
    QVariant v;
};
// The order of the list is the slot order of the form; the operation receives the values by
// position.
QVariantList form(std::initializer_list<Slot> values)
{
    QVariantList out;
    for (const Slot &s : values)
        out.append(s.v);
    return out;
}

// Every operation, called as its callers call it.
const QList<QPair<QString, Op>> &operations()
{
    // Built once, on first use, and shared by the tables and the tests. Test rows carry an
    // operation's name and find the call again through operation(). The arguments matter to
    // wire_data(), which expects these same values in the calls the service sees.
    static const QList<QPair<QString, Op>> ops = {
        {"UID_LOGON", [](REMOTING &r) { r.UID_LOGON("demo", "demo1234"); }},
        {"UID_LOAD", [](REMOTING &r) { r.UID_LOAD("demo", "demo1234"); }},
        {"UID_REG",
         [](REMOTING &r) {
             r.UID_REG(form({"nick", "pw1", "pw1", QVariant(), QVariant(), "", ""}));
         }},
        {"UID_UPDATE_PASSWORD",
         [](REMOTING &r) {
             r.UID_UPDATE_PASSWORD(form({"demo", "demo1234", "new1", "", "", "", ""}));
         }},
        {"UID_UPDATE_NAME",
         [](REMOTING &r) {
             r.UID_UPDATE_NAME(form({"demo", "demo1234", "", "新名", 1, "", ""}));
         }},
        {"UID_UPDATE",
         [](REMOTING &r) {
             r.UID_UPDATE(form({"demo", "demo1234", "", "", "", "a@b.c", "0911"}));
         }},
        {"UID_PASSWORD",
         [](REMOTING &r) {
             r.UID_PASSWORD(form({"demo", "", "", "", "", "", ""}));
         }},
        {"FMS_LIST_ALL_UPDATE", [](REMOTING &r) { r.FMS_LIST_ALL_UPDATE(); }},
        {"FMS_LIST", [](REMOTING &r) { r.FMS_LIST("a1001"); }},
        {"A_GIFT_SHOW", [](REMOTING &r) { r.A_GIFT_SHOW(); }},
        {"A_SHOW", [](REMOTING &r) { r.A_SHOW("a1001"); }},
        {"A_MY_ADD", [](REMOTING &r) { r.A_MY_ADD("a1001"); }},
        {"A_MY_MOVE", [](REMOTING &r) { r.A_MY_MOVE("a1001"); }},
        {"A_MY_SHOW", [](REMOTING &r) { r.A_MY_SHOW(); }},
        {"A_TRADE_SHOW", [](REMOTING &r) { r.A_TRADE_SHOW(); }},
        {"A_GIFT", [](REMOTING &r) { r.A_GIFT("a1001", "100", "hi"); }},
        {"REPORT_ABUSE", [](REMOTING &r) { r.REPORT_ABUSE("a1001", "1", "bad"); }},
        {"A_BBS_ADD", [](REMOTING &r) { r.A_BBS_ADD("a1001", "0", "note"); }},
        {"UID_CONTACTUS_ADD", [](REMOTING &r) { r.UID_CONTACTUS_ADD("a1001", "0", "note"); }},
        {"FREECHAT_SENT", [](REMOTING &r) { r.FREECHAT_SENT("hello", "小雨", 1); }},
        {"VER", [](REMOTING &r) { r.VER(); }},
    };
    return ops;
}

// An unknown name gives an empty function, and calling that throws std::bad_function_call, so a
// misspelled name in a table cannot pass as an operation that did nothing.
Op operation(const QString &name)
{
    for (const auto &op : operations())
        if (op.first == name)
            return op.second;
    return {};
}

// One way a call ends, and what each operation fires for it.
struct Outcome
{
    const char *name;
    std::function<void(Fixture &)> arrange;
};

// Turns an argument into text that can be compared in one list. Unset and null would both come out
// of toString() as empty text, so they get markers of their own. Numbers lose their type here, 1
// and "1" look alike, which is why wire() checks the type of the sex separately.
QString argText(const QVariant &v)
{
    if (!v.isValid())
        return QStringLiteral("<undefined>");
    if (v.metaType().id() == QMetaType::Nullptr)
        return QStringLiteral("<null>");
    return v.toString();
}

} // namespace

// The tables cross the list of operations with the ways a call can be stopped or can end, so a new
// operation needs its entry in operations() plus a row in both endings_data() and wire_data();
// guards_data() picks it up by itself.
class TstRemotingFrame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guards_data();
    void guards();
    void endings_data();
    void endings();
    void wire_data();
    void wire();
    void answerOutlivesItsClient();
    void stalledLoadEndsAtTheTimeLimit();
    void overlappingCallsEachAnswer();
};

// Two rows for each of the 21 operations, 42 in all.
void TstRemotingFrame::guards_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<bool>("noBase");
    for (const auto &op : operations()) {
        QTest::addRow("%s no gateway base", qPrintable(op.first)) << op.first << true;
        QTest::addRow("%s network down", qPrintable(op.first)) << op.first << false;
    }
}

// The two guards differ in what the user hears: without a gateway address the operation returns
// silently, with the network down it reports ACT_272. In both cases no call may be opened and
// nothing may reach the service.
void TstRemotingFrame::guards()
{
    QFETCH(QString, op);
    QFETCH(bool, noBase);
    Fixture f;
    QVERIFY(f.started);
    if (noBase)
        Model::APP->PHP_URL = QString();
    else
        Model::MONITOR_NET = false;
    // Starts from a known value, so the check at the end shows that a guarded load does not leave
    // the flag raised. A flag stuck at 1 would make later loads be dropped, as
    // stalledLoadEndsAtTheTimeLimit() shows for a load in flight.
    f.client->FMS_LIST_ALL_RUN = 0;
    operation(op)(*f.client);
    // Checked before the event loop runs again: a guard decides within the call itself.
    QCOMPARE(harness::openCalls(), 0);
    QCOMPARE(f.recorder->heard, noBase ? QStringList() : QStringList{"ACT_272"});
    // Gives a request that slipped through the time to arrive before the service's list is found
    // empty.
    QTest::qWait(20);
    QVERIFY(f.service->calls().isEmpty());
    QCOMPARE(f.client->FMS_LIST_ALL_RUN, 0);
}

// Thirteen endings for each of 21 operations, 273 rows. The endings share five expectations:
// "false" is treated like an empty result, 401 and 403 are both refusals, and seven different
// breakdowns, from HTTP 500 to a late answer, count as the failed call.
void TstRemotingFrame::endings_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<QStringList>("expected");

    // Per operation: empty result, fault, failed call, security refusal, call not placed. An empty
    // result ends an operation that a screen waits on as its failure; the others report nothing
    // made.
    struct Row
    {
        // Each list holds the keys in the order they are reported; an empty list means that the
        // operation ends without a word.
        const char *op;
        QStringList empty, fault, failed, refused, exception;
    };
    // Stands for a silent ending: a reload that meets a fault, and the reload and the account
    // forms when the call cannot be placed.
    const QStringList none;
    // The account forms mark a fault with the reason SYS, which separates an error inside the
    // service from a call that got no usable answer and so has no reason. The room and member
    // operations further down mostly use one key for all five cases.
    const QList<Row> rows = {
        {"UID_LOGON", {"NET_102"}, {"ACT_102"}, {"NET_102"}, {"NET_102"}, {"ACT_102"}},
        {"UID_LOAD", {"ACT_272"}, none, {"NET_102"}, {"NET_102"}, none},
        {"UID_REG", {"ACT_108"}, {"ACT_108=SYS"}, {"ACT_108"}, {"ACT_108"}, none},
        {"UID_UPDATE_PASSWORD", {"ACT_123"}, {"ACT_123=SYS"}, {"ACT_123"}, {"ACT_123"}, none},
        {"UID_UPDATE_NAME", {"ACT_121"}, {"ACT_121=SYS"}, {"ACT_121"}, {"ACT_121"}, none},
        {"UID_UPDATE", {"ACT_125"}, {"ACT_125=SYS"}, {"ACT_125"}, {"ACT_125"}, none},
        {"UID_PASSWORD", {"ACT_131"}, {"ACT_131=SYS"}, {"ACT_131"}, {"ACT_131"}, none},
        {"FMS_LIST_ALL_UPDATE", {"NET_108"}, {"NET_108"}, {"NET_108"}, {"NET_108"}, {"NET_108"}},
        {"FMS_LIST", {"ACT_272"}, {"NET_114"}, {"NET_114"}, {"NET_114"}, {"NET_114"}},
        {"A_GIFT_SHOW", {"ACT_272"}, {"NET_108"}, {"NET_108"}, {"NET_108"}, {"NET_108"}},
        {"A_SHOW", {"ACT_251"}, {"ACT_251"}, {"ACT_251"}, {"ACT_251"}, {"ACT_251"}},
        {"A_MY_ADD", {"ACT_260"}, {"ACT_260"}, {"ACT_260"}, {"ACT_260"}, {"ACT_260"}},
        {"A_MY_MOVE", {"ACT_262"}, {"ACT_262"}, {"ACT_262"}, {"ACT_262"}, {"ACT_262"}},
        {"A_MY_SHOW", {"ACT_264"}, {"ACT_264"}, {"ACT_264"}, {"ACT_264"}, {"ACT_264"}},
        {"A_TRADE_SHOW", {"ACT_268"}, {"ACT_268"}, {"ACT_268"}, {"ACT_268"}, {"ACT_268"}},
        {"A_GIFT", {"ACT_255"}, {"ACT_255"}, {"ACT_255"}, {"ACT_255"}, {"ACT_255"}},
        {"REPORT_ABUSE", {"ACT_128"}, {"ACT_128"}, {"ACT_128"}, {"ACT_128"}, {"ACT_128"}},
        {"A_BBS_ADD", {"ACT_139"}, {"ACT_139"}, {"ACT_139"}, {"ACT_139"}, {"ACT_139"}},
        {"UID_CONTACTUS_ADD", {"ACT_141"}, {"ACT_141"}, {"ACT_141"}, {"ACT_141"}, {"ACT_141"}},
        // The relay reports a connection it cannot open, then the call that fails on it.
        {"FREECHAT_SENT", {"ACT_272"}, {"ACT_272"}, {"NET_114"}, {"NET_114"}, {"NET_114", "ACT_272"}},
        {"VER", {"ACT_272"}, {"ACT_272"}, {"ACT_272"}, {"ACT_272"}, {"ACT_272"}},
    };
    // The ending's name, the second column, is what endings() acts on; the row title is for the
    // test report.
    for (const Row &r : rows) {
        QTest::addRow("%s empty result", r.op) << r.op << "empty" << r.empty;
        QTest::addRow("%s false result", r.op) << r.op << "false" << r.empty;
        QTest::addRow("%s fault", r.op) << r.op << "fault" << r.fault;
        QTest::addRow("%s HTTP 500", r.op) << r.op << "500" << r.failed;
        QTest::addRow("%s garbage body", r.op) << r.op << "garbage" << r.failed;
        QTest::addRow("%s refused 401", r.op) << r.op << "401" << r.refused;
        QTest::addRow("%s refused 403", r.op) << r.op << "403" << r.refused;
        QTest::addRow("%s not placed", r.op) << r.op << "exception" << r.exception;
        QTest::addRow("%s stalled", r.op) << r.op << "stall" << r.failed;
        // No answer object: the call failed, whatever the operation reads from one.
        QTest::addRow("%s text result", r.op) << r.op << "text" << r.failed;
        QTest::addRow("%s list result", r.op) << r.op << "list" << r.failed;
        QTest::addRow("%s connection closed mid-body", r.op) << r.op << "cut" << r.failed;
        QTest::addRow("%s answered after the time limit", r.op) << r.op << "late" << r.failed;
    }
}

// First arranges the ending, by a scripted answer or by a setting, then runs the operation. The
// "exception" ending sets a gateway address that is not empty, so the guard for a missing address
// lets it pass, but whose gopher scheme keeps the call from being placed.
void TstRemotingFrame::endings()
{
    QFETCH(QString, op);
    QFETCH(QString, ending);
    QFETCH(QStringList, expected);
    Fixture f;
    QVERIFY(f.started);
    if (ending == u"empty")
        f.script(Kind::Empty);
    else if (ending == u"false")
        f.script(Kind::Reply, false);
    else if (ending == u"fault")
        f.script(Kind::Fault);
    else if (ending == u"500")
        f.script(Kind::Status, {}, 500);
    else if (ending == u"garbage")
        f.script(Kind::Garbage);
    else if (ending == u"401")
        f.script(Kind::Status, {}, 401);
    else if (ending == u"403")
        f.script(Kind::Status, {}, 403);
    else if (ending == u"exception")
        Model::APP->PHP_URL = QStringLiteral("gopher://127.0.0.1:1");
    else if (ending == u"stall") {
        // Shortens the wait for an answer that does not come; without it each stalled row would
        // last as long as the normal limit.
        REMOTING::setCallTimeLimit(200);
        f.script(Kind::Stall);
    } else if (ending == u"text")
        f.script(Kind::Reply, QStringLiteral("OK"));
    else if (ending == u"list")
        f.script(Kind::Reply, QVariantList{QVariantMap{{QStringLiteral("ERR"), QStringLiteral("OK")}}});
    else if (ending == u"cut")
        f.script(Kind::Cut, QVariantMap{{QStringLiteral("ERR"), QStringLiteral("OK")}});
    else if (ending == u"late") {
        // The limit is half the delay: the call gives up at about 200 ms and the answer follows at
        // about 400 ms. The two must stay in this order, or the row would test an ordinary answer.
        REMOTING::setCallTimeLimit(200);
        localservice::Scripted late;
        late.kind = Kind::Late;
        late.value = QVariantMap{{QStringLiteral("ERR"), QStringLiteral("OK")}};
        late.delayMs = 400;
        f.service->scriptNext(late);
    }

    operation(op)(*f.client);
    // The length of the expected list says how many reports to wait for. The lists are compared
    // whole, so the order counts and a surplus key fails the row.
    QCOMPARE(f.heard(expected.size()), expected);
    if (ending == u"late") {
        // The answer that comes after the call gave up is dropped.
        QTest::qWait(400);
        // The failure came at about 200 ms, so the 400 ms wait ends near 600 ms, well past the
        // moment the answer was due. The list must not have grown.
        QCOMPARE(f.heard(expected.size()), expected);
    }
    // Holds for each operation and ending: none may leave the load flag raised, including a call
    // that was never placed.
    QCOMPARE(f.client->FMS_LIST_ALL_RUN, 0);
    if (op == u"FMS_LIST_ALL_UPDATE") {
        // Whatever ended the load, the next request loads again.
        f.recorder->heard.clear();
        // The "exception" rows pointed the address elsewhere; for the other rows this changes
        // nothing that matters.
        Model::APP->PHP_URL = f.service->baseUrl();
        // The script applied to the first call alone, so this one gets the service's real list and
        // ends in NET_107.
        f.client->FMS_LIST_ALL_UPDATE();
        QCOMPARE(f.heard(1), QStringList{"NET_107"});
    }
}

// The exact call each operation puts on the wire: gateway path, service name and arguments by
// position. The service reads the arguments by place, so a missing or extra filler is an error
// just like a wrong value. Texts such as "nick", "pw", "M7" and "a1003" come from the user and
// room records that wire() fills in.
void TstRemotingFrame::wire_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("service");
    QTest::addColumn<QStringList>("args");

    const QString app = "/Q7APP/gateway.php";
    const QString fcs = "fcs.FCS_REMOTING", uid = "fcs_uid.FCS_UID_REMOTING", aid = "fcs_aid.FCS_AID_REMOTING";
    // The same markers argText() writes, so unset and null can be told apart in the expected
    // lists.
    const QString u = "<undefined>", n = "<null>";
    // Account and password are the ones passed to the call, not the "nick" and "pw" of the user
    // record; the connect id and the room come from the room record.
    QTest::newRow("UID_LOGON") << "UID_LOGON" << app << fcs
                               << QStringList{"demo", "demo1234", "ABC123", "UID_LOGON", "U", "", "4826093", "a1003"};
    // The account operations share one shape of nine arguments: the action, the seven form slots
    // and the closing number. A reload has just two values to send and fills the other slots with
    // empty texts.
    QTest::newRow("UID_LOAD") << "UID_LOAD" << app << uid
                              << QStringList{"UID_LOAD", "demo", "demo1234", "", "", "", "", "", "4826093"};
    // The registration's unfilled slots go as undefined, not as empty text.
    QTest::newRow("UID_REG") << "UID_REG" << app << uid
                             << QStringList{"UID_REG", "nick", "pw1", "pw1", u, u, "", "", "4826093"};
    QTest::newRow("UID_UPDATE_PASSWORD")
        << "UID_UPDATE_PASSWORD" << app << uid
        << QStringList{"UID_UPDATE_PASSWORD", "demo", "demo1234", "new1", "", "", "", "", "4826093"};
    // The action comes first, so form slot 4, the sex, is argument 5.
    QTest::newRow("UID_UPDATE_NAME") << "UID_UPDATE_NAME" << app << uid
                                     << QStringList{"UID_UPDATE_NAME", "demo", "demo1234", "", "新名", "1", "", "",
                                                    "4826093"};
    QTest::newRow("UID_UPDATE") << "UID_UPDATE" << app << uid
                                << QStringList{"UID_UPDATE", "demo",  "demo1234", "",       "",
                                               "",           "a@b.c", "0911",     "4826093"};
    QTest::newRow("UID_PASSWORD") << "UID_PASSWORD" << app << uid
                                  << QStringList{"UID_PASSWORD", "demo", "", "", "", "", "", "", "4826093"};
    // The action sent is "FMS_LIST_ALL", without the "_UPDATE" of the method. The account fields
    // go out empty although the user record is filled.
    QTest::newRow("FMS_LIST_ALL_UPDATE") << "FMS_LIST_ALL_UPDATE" << app << fcs
                                         << QStringList{"", "", "", "FMS_LIST_ALL", "", "", "4826093", ""};
    // Unlike the full list, a query for one room carries the user's account and password, and its
    // last argument is the room asked for, a1001, not the current room a1003.
    QTest::newRow("FMS_LIST") << "FMS_LIST" << app << fcs
                              << QStringList{"nick", "pw", "", "FMS_LIST", "", "", "4826093", "a1001"};
    QTest::newRow("A_GIFT_SHOW") << "A_GIFT_SHOW" << app << fcs
                                 << QStringList{"", "", "", "A_GIFT_SHOW", "", "", "4826093", ""};
    // Goes to the service of the account operations, unlike the other calls on rooms, and
    // identifies no member: after the room come seven nulls, nine arguments in all.
    QTest::newRow("A_SHOW") << "A_SHOW" << app << uid << QStringList{"A_SHOW", "a1001", n, n, n, n, n, n, n};
    // The calls to this service have ten arguments: action, member id, password, then the
    // operation's own values, filled up with nulls. Here one value leaves six nulls; A_GIFT has
    // four and leaves three.
    QTest::newRow("A_MY_ADD") << "A_MY_ADD" << app << aid
                              << QStringList{"A_MY_ADD", "M7", "pw", "a1001", n, n, n, n, n, n};
    QTest::newRow("A_MY_MOVE") << "A_MY_MOVE" << app << aid
                               << QStringList{"A_MY_MOVE", "M7", "pw", "a1001", n, n, n, n, n, n};
    QTest::newRow("A_MY_SHOW") << "A_MY_SHOW" << app << aid
                               << QStringList{"A_MY_SHOW", "M7", "pw", n, n, n, n, n, n, n};
    QTest::newRow("A_TRADE_SHOW") << "A_TRADE_SHOW" << app << aid
                                  << QStringList{"A_TRADE_SHOW", "M7", "pw", n, n, n, n, n, n, n};
    QTest::newRow("A_GIFT") << "A_GIFT" << app << aid
                            << QStringList{"A_GIFT", "M7", "pw", "a1001", "名", "100", "hi", n, n, n};
    // This and the next two calls have the same seven arguments, with no filler, and differ in the
    // action and in the service that takes them.
    QTest::newRow("REPORT_ABUSE") << "REPORT_ABUSE" << app << "fcs_abuse.FCS_ABUSE_REMOTING"
                                  << QStringList{"REPORT_ABUSE", "M7", "pw", "a1001", "名", "1", "bad"};
    QTest::newRow("A_BBS_ADD") << "A_BBS_ADD" << app << "fcs_bbs.FCS_BBS_REMOTING"
                               << QStringList{"A_BBS_ADD", "M7", "pw", "a1001", "名", "0", "note"};
    QTest::newRow("UID_CONTACTUS_ADD") << "UID_CONTACTUS_ADD" << app << "fcs_contactus.FCS_CONTACTUS_REMOTING"
                                       << QStringList{"UID_CONTACTUS_ADD", "M7", "pw", "a1001", "名", "0", "note"};
    // Member id, affiliate, sex, action, name, addressee, line, room.
    QTest::newRow("FREECHAT_SENT") << "FREECHAT_SENT"
                                   << "/Q7UP/gateway.php" << fcs
                                   << QStringList{"M7", "4826093", "1", "Q7UP_SENT", "名", "小雨", "hello", "a1003"};
    // Describes the client alone, so nothing from the user or room record appears in it.
    QTest::newRow("VER") << "VER" << app << "fcs_ver.FCS_VER_REMOTING"
                         << QStringList{"000054", "4826093", "zh_TW", "Linux", "6.1"};
}

void TstRemotingFrame::wire()
{
    QFETCH(QString, op);
    QFETCH(QString, path);
    QFETCH(QString, service);
    QFETCH(QStringList, args);
    Fixture f;
    QVERIFY(f.started);
    // The values differ from one another and from the arguments in operations(), apart from the
    // repeated name forms of the table's texts, so that two swapped fields show up in the
    // comparison.
    Model::USER->NICKNAME = "nick";
    Model::USER->UIDPASSWORD = "pw";
    Model::USER->U_ID = "M7";
    Model::USER->NAME = "名";
    Model::USER->SEX = "1";
    Model::FMS->CONNECT_ID = "ABC123";
    Model::FMS->AID = "a1003";
    // What the operation makes of an answer is not of interest here, so the shortest one will do
    // for every row.
    f.script(Kind::Empty);
    operation(op)(*f.client);
    QVERIFY(harness::drain());
    // Exactly one call: an operation that asked twice would fail here, before its arguments are
    // looked at.
    QCOMPARE(f.service->calls().size(), 1);
    const localservice::SeenCall call = f.service->calls().first();
    QCOMPARE(call.path, path);
    QCOMPARE(call.service, service);
    QStringList seen;
    for (const QVariant &a : call.args)
        seen.append(argText(a));
    QCOMPARE(seen, args);
    // The sex index of the name form travels as a number, every other slot as text.
    if (op == u"UID_UPDATE_NAME")
        QVERIFY(call.args.at(5).metaType().id() != QMetaType::QString);
}

// The answer is delivered to the shared model and reported as usual after the client object is
// gone, so its handling must not reach back into the client.
void TstRemotingFrame::answerOutlivesItsClient()
{
    Fixture f;
    QVERIFY(f.started);
    f.client->FMS_LIST("a1001");
    f.client.reset(); // the room was left while the query was in flight
    QCOMPARE(f.heard(1), QStringList{"NET_112"});
    QCOMPARE(Model::FMS->NAME, QStringLiteral("小雨"));
}

// Follows one load through its whole life: in flight, a second request dropped, failure at the
// limit, then a fresh load that works.
void TstRemotingFrame::stalledLoadEndsAtTheTimeLimit()
{
    Fixture f;
    QVERIFY(f.started);
    REMOTING::setCallTimeLimit(400);
    f.script(Kind::Stall);
    QElapsedTimer clock;
    clock.start();
    f.client->FMS_LIST_ALL_UPDATE();
    // Waits until the service has the first call. Otherwise the count of one further down could
    // not tell a dropped second request from one that had not arrived yet.
    QVERIFY(QTest::qWaitFor([&] { return f.service->calls().size() == 1; }, 5000));
    // In flight until the limit: a second request meanwhile is dropped.
    QCOMPARE(f.client->FMS_LIST_ALL_RUN, 1);
    f.client->FMS_LIST_ALL_UPDATE();
    // Long enough for a second call to reach the service, yet far below the 400 ms limit, so the
    // first load is still waiting when the count is taken.
    QTest::qWait(50);
    QCOMPARE(f.service->calls().size(), 1);
    QCOMPARE(f.recorder->heard, QStringList());
    // Then the load ends as a failure, once.
    QCOMPARE(f.heard(1), QStringList{"NET_108"});
    // The clock started before the call was made, so a load that waits out its limit measures
    // about 400 ms or more. The 30 ms below that allow for a timer that fires a little early.
    QVERIFY2(clock.elapsed() >= 370, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(harness::openCalls(), 0);
    QCOMPARE(f.client->FMS_LIST_ALL_RUN, 0);
    // Time for a second NET_108 to show itself, should the end of the call be reported twice.
    QTest::qWait(100);
    QCOMPARE(f.recorder->heard, QStringList{"NET_108"});
    // And the next refresh loads.
    f.recorder->heard.clear();
    f.client->FMS_LIST_ALL_UPDATE();
    QCOMPARE(f.heard(1), QStringList{"NET_107"});
    // The stalled load and this one. The request dropped in between was not kept for later.
    QCOMPARE(f.service->calls().size(), 2);
}

// Unlike the full load, these calls do not shut one another out: two room queries and a version
// check are in flight together and each brings its own report.
void TstRemotingFrame::overlappingCallsEachAnswer()
{
    Fixture f;
    QVERIFY(f.started);
    f.client->FMS_LIST("a1001"); // available
    f.client->FMS_LIST("a1009"); // one-to-one
    f.client->VER();
    QStringList heard = f.heard(3);
    // The answers may come back in any order, so the keys are sorted and only the set of them is
    // compared.
    heard.sort();
    QCOMPARE(heard, (QStringList{"ACT_270", "NET_112", "NET_113=3"}));
}

QTEST_MAIN(TstRemotingFrame)
#include "tst_remoting_frame.moc"
