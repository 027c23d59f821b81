// The host directory and member services against the local service: the online-list load and
// its busy move, the host-state query, the profile and gifts, favourites, paid hosts, gifts
// sent, reports and messages.
#include "model/AModel.h"
#include "model/A_GIFTModel.h"
#include "model/HostLists.h"
#include "model/RoomModel.h"
#include "remotingharness.h"

#include <QTest>

using harness::Fixture;
using Kind = localservice::Scripted::Kind;

namespace {

// Sorted, so a comparison does not depend on the order the rows were loaded in. Nothing is merged:
// a host listed twice shows up twice and fails the comparison.
QStringList aids(const RoomList &list)
{
    QStringList out;
    for (const RoomPtr &r : list.rows())
        out.append(r->AID);
    out.sort();
    return out;
}

// Takes the expected hosts from the service's own seed instead of a fixed list, so a change to the
// seed does not break the tests. Sorted the same way as aids(), since the two are compared
// directly.
QStringList seededWithState(Fixture &f, std::initializer_list<const char *> states)
{
    QStringList out;
    for (const auto &h : f.service->state().hosts())
        for (const char *s : states)
            if (h.r4 == QLatin1String(s))
                out.append(h.aid);
    out.sort();
    return out;
}

} // namespace

// Each test makes its own Fixture and checks that it started before it uses the client. A call is
// judged by the codes heard and by what it left in Model's static lists and records; some tests
// also look into the service's state to see what really arrived there.
class TstRemotingHosts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listLoad();
    void listLoadIsOneAtATime();
    void listRowRules();
    void listReplyWithoutTitleStillMovesBusyHosts();
    void shortArraysLeaveTheRowsTheyEndBeforeEmpty_data();
    void shortArraysLeaveTheRowsTheyEndBeforeEmpty();
    void malformedListReplies_data();
    void malformedListReplies();
    void photoAddressKeepsTheAidInItsPath();
    void giftShow();
    void hostState_data();
    void hostState();
    void hostStateAnswerRules_data();
    void hostStateAnswerRules();
    void hostStateAnswerAfterTheVisitEnded_data();
    void hostStateAnswerAfterTheVisitEnded();
    void profile();
    void profileKeepsWhatAnAnswerLeavesOut();
    void favourites();
    void favouritesRefused();
    void anyAnswerConfirmsAFavourite();
    void favouritesAnswerWithoutRows();
    void paidHosts();
    void messages_data();
    void messages();
};

void TstRemotingHosts::listLoad()
{
    Fixture f;
    QVERIFY(f.started);
    f.client->FMS_LIST_ALL_UPDATE();
    // The flag is up as soon as the call returns, before an answer has been waited for. That is
    // what lets a second call see that a load is running.
    QCOMPARE(f.client->FMS_LIST_ALL_RUN, 1);
    QCOMPARE(f.heard(1), QStringList{"NET_107"});
    QCOMPARE(f.client->FMS_LIST_ALL_RUN, 0);
    // Offline hosts are not taken in; busy ones, freshly stamped, move to the busy list.
    QCOMPARE(aids(Model::FMS_LIST_DATA()), seededWithState(f, {"1"}));
    // States 2 and 3 are the busy ones, one-to-many and one-to-one. Together with the check above,
    // it shows that a busy host ends up in one list and not in both.
    QCOMPARE(aids(Model::FMS_BUSY_DATA()), seededWithState(f, {"2", "3"}));
    const RoomPtr row = Model::FMS_LIST_DATA().find("a1001");
    QVERIFY(row);
    QCOMPARE(row->NAME, QStringLiteral("小雨"));
    QCOMPARE(row->TITLE, QStringLiteral("小雨"));
    QCOMPARE(row->MID, QStringLiteral("a1001"));
    QCOMPARE(row->LTYPE, QStringLiteral("AA"));
    // The address is built by the client from the service's base and the host id; listRowRules()
    // shows that an answer need not carry one.
    QCOMPARE(row->PHOTO, f.service->baseUrl() + "/A_PH/a1001/1-135x135.jpg");
    QCOMPARE(row->R3, QStringLiteral("1"));
    QCOMPARE(row->SEX, QStringLiteral("0"));
    const auto *seed = f.service->state().host("a1001");
    QCOMPARE(row->PAY6, seed->pay6);
    QCOMPARE(row->NUMBER, seed->number);
    // A time stamp, so there is no fixed value to compare with; it only has to have been set.
    QVERIFY(row->LDATE > 0);
}

void TstRemotingHosts::listLoadIsOneAtATime()
{
    Fixture f;
    QVERIFY(f.started);
    f.client->FMS_LIST_ALL_UPDATE();
    // Called with no wait in between, so the first load cannot have been answered yet.
    f.client->FMS_LIST_ALL_UPDATE(); // dropped: the load in flight answers for both
    QCOMPARE(f.heard(1), QStringList{"NET_107"});
    // Counting the calls at the service shows that the second request was never sent. One report
    // alone could also mean that two answers were folded into one.
    QCOMPARE(f.service->calls().size(), 1);
    f.client->FMS_LIST_ALL_UPDATE(); // the load has ended: a new one starts
    QCOMPARE(f.heard(2), (QStringList{"NET_107", "NET_107"}));
    QCOMPARE(f.service->calls().size(), 2);
}

// How one row's fields are read: escaped texts are decoded, numbers are cut to unsigned integers,
// and arrays that are missing or null give defaults.
void TstRemotingHosts::listRowRules()
{
    Fixture f;
    QVERIFY(f.started);
    // No rating or microphone arrays; a fractional price; the one sex text escaped.
    f.reply({{"FMS_TITLE", "x"},
             {"FMS_AID", QVariantList{"h1", "h2"}},
             {"FMS_NAME", QVariantList{"%u5C0F%u83EF", "Bo"}},
             {"FMS_R4", QVariantList{"1", "1"}},
             {"FMS_PAY5", QVariantList{4, 6}},
             {"FMS_PAY6", QVariantList{12.9, 5}},
             {"FMS_PAY7", QVariantList{-1, 60}},
             {"FMS_NUMBER", QVariantList{3, 4}},
             {"FMS_SEX", "%u5973"}});
    f.client->FMS_LIST_ALL_UPDATE();
    QCOMPARE(f.heard(1), QStringList{"NET_107"});
    QCOMPARE(Model::FMS_LIST_DATA().length(), 2);
    const RoomPtr h1 = Model::FMS_LIST_DATA().find("h1");
    QCOMPARE(h1->NAME, QStringLiteral("小華"));
    QCOMPARE(h1->AR4, QStringLiteral(""));
    QCOMPARE(h1->R3, QStringLiteral("0"));
    // The fraction is cut off, not rounded: 12.9 gives 12.
    QCOMPARE(h1->PAY6, 12u);
    QCOMPARE(h1->PAY7, 4294967295u); // wraps
    // FMS_SEX came as a single text and not as an array, so both rows take the same decoded value.
    QCOMPARE(h1->SEX, QStringLiteral("女"));
    QCOMPARE(Model::FMS_LIST_DATA().find("h2")->SEX, QStringLiteral("女"));

    // Null rating and microphone arrays count as missing ones.
    const QVariant null = QVariant::fromValue(nullptr);
    f.reply({{"FMS_TITLE", "x"},
             {"FMS_AID", QVariantList{"h3"}},
             {"FMS_NAME", QVariantList{"C"}},
             {"FMS_R4", QVariantList{"1"}},
             {"FMS_AR4", null},
             {"FMS_AR8", null},
             {"FMS_R3", null}});
    f.client->FMS_LIST_ALL_UPDATE();
    QCOMPARE(f.heard(2), (QStringList{"NET_107", "NET_107"}));
    const RoomPtr h3 = Model::FMS_LIST_DATA().find("h3");
    QVERIFY(h3);
    QCOMPARE(h3->R3, QStringLiteral("0"));
    // Null and empty are checked apart because QString's comparison treats the two as equal:
    // comparing with "" would also pass for a null string.
    QVERIFY(!h3->AR4.isNull() && h3->AR4.isEmpty());
    QVERIFY(!h3->AR8.isNull() && h3->AR8.isEmpty());
}

// An answer without FMS_TITLE still ends the load as a success, but its rows are not taken in and
// those already listed stay.
void TstRemotingHosts::listReplyWithoutTitleStillMovesBusyHosts()
{
    Fixture f;
    QVERIFY(f.started);
    f.client->FMS_LIST_ALL_UPDATE();
    QCOMPARE(f.heard(1), QStringList{"NET_107"});
    // Taken after the seeded load, so the check below is on the change and not on how many hosts
    // the seed has.
    const int online = Model::FMS_LIST_DATA().length();
    f.reply({{"FMS_AID", QVariantList{"zz"}}, {"FMS_R4", QVariantList{"1"}}});
    f.client->FMS_LIST_ALL_UPDATE();
    QCOMPARE(f.heard(2), (QStringList{"NET_107", "NET_107"}));
    QCOMPARE(Model::FMS_LIST_DATA().length(), online);
    // The length alone would not notice if zz had taken the place of another host.
    QVERIFY(!Model::FMS_LIST_DATA().find("zz"));
}

// Tells apart two outcomes that both leave the list empty: 0 rows is a load that succeeded with
// nothing to show, -1 is one that was reported as failed.
void TstRemotingHosts::malformedListReplies_data()
{
    QTest::addColumn<QVariantMap>("answer");
    QTest::addColumn<int>("rows"); // -1: the load failed
    const QVariantMap base{{"FMS_TITLE", "x"}};
    // Copies the base for every row, so no case sees another's fields. The title has to be there:
    // without it the rows would be ignored and the case would prove nothing about the arrays.
    auto with = [&](std::initializer_list<std::pair<const char *, QVariant>> extra) {
        QVariantMap m = base;
        for (const auto &e : extra)
            m.insert(QString::fromLatin1(e.first), e.second);
        return m;
    };
    QTest::newRow("no FMS_AID") << with({{"FMS_R4", QVariantList{"1"}}}) << 0;
    // The ids decide how many rows there are, so a plain text in their place fails the whole load,
    // while leaving them out, as in the case above, just gives no rows.
    QTest::newRow("FMS_AID not an array") << with({{"FMS_AID", "h1"}, {"FMS_R4", QVariantList{"1"}}}) << -1;
    // Arrays are read by index: a short or missing one leaves fields empty, and the list loads.
    QTest::newRow("arrays shorter than FMS_AID") << with({{"FMS_AID", QVariantList{"h1", "h2", "h3"}},
                                                          {"FMS_R4", QVariantList{"1", "1", "1"}},
                                                          {"FMS_NAME", QVariantList{"a"}},
                                                          {"FMS_PAY5", QVariantList{}}})
                                                 << 3;
    // FMS_AR4 ends after h1. The host h2 is still listed, since only FMS_AID sets the number of
    // rows.
    QTest::newRow("an optional array shorter than FMS_AID") << with({{"FMS_AID", QVariantList{"h1", "h2"}},
                                                                     {"FMS_R4", QVariantList{"1", "1"}},
                                                                     {"FMS_NAME", QVariantList{"a", "b"}},
                                                                     {"FMS_AR4", QVariantList{"5"}}})
                                                            << 2;
    QTest::newRow("no names") << with({{"FMS_AID", QVariantList{"h1"}}, {"FMS_R4", QVariantList{"1"}}}) << 1;
    // With no state the host is offline, and a new offline host is not added.
    QTest::newRow("no states") << with({{"FMS_AID", QVariantList{"h1"}}, {"FMS_NAME", QVariantList{"a"}}}) << 0;
    QTest::newRow("an empty FMS_AID") << with({{"FMS_AID", QVariantList{}}}) << 0;
    // The first id is an object and the second an array, so both are passed over. The third is
    // text and is kept although its name is null and its price is a boolean: bad values in other
    // fields do not cost a host its row.
    QTest::newRow("elements of the wrong kind")
        << with({{"FMS_AID", QVariantList{QVariantMap{{"x", 1}}, QVariantList{}, "h3"}},
                 {"FMS_R4", QVariantList{"1", "1", "1"}},
                 {"FMS_NAME", QVariantList{QVariantList{"deep"}, 7, QVariant::fromValue(nullptr)}},
                 {"FMS_PAY6", QVariantList{"lots", QVariantMap{}, true}},
                 {"FMS_SEX", QVariantList{"0"}}})
        << 1; // rows without a text host id are skipped
    // The ids come as an object with the keys "0" and "1" and are read like an array of two, so
    // both hosts are listed.
    QTest::newRow("an ECMA-keyed array") << with({{"FMS_AID", QVariantMap{{"0", "h1"}, {"1", "h2"}}},
                                                  {"FMS_NAME", QVariantList{"a", "b"}},
                                                  {"FMS_R4", QVariantList{"1", "1"}}})
                                         << 2;
}

void TstRemotingHosts::malformedListReplies()
{
    QFETCH(QVariantMap, answer);
    QFETCH(int, rows);
    Fixture f;
    QVERIFY(f.started);
    f.reply(answer);
    f.client->FMS_LIST_ALL_UPDATE();
    QCOMPARE(f.heard(1), QStringList{rows < 0 ? "NET_108" : "NET_107"});
    // Has to hold after a failure too. A flag left at 1 would make every later load look like a
    // second one and be dropped.
    QCOMPARE(f.client->FMS_LIST_ALL_RUN, 0);
    // A failed load is -1 in the table but leaves an empty list, hence the lower bound of 0.
    QCOMPARE(Model::FMS_LIST_DATA().length(), qMax(rows, 0));
}

// The same answer goes through three different calls, each filling a list of its own, to show that
// they read short arrays alike.
void TstRemotingHosts::shortArraysLeaveTheRowsTheyEndBeforeEmpty_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("online") << "online";
    QTest::newRow("favourites") << "favourites";
    QTest::newRow("paid hosts") << "paid";
}

void TstRemotingHosts::shortArraysLeaveTheRowsTheyEndBeforeEmpty()
{
    QFETCH(QString, list);
    Fixture f;
    QVERIFY(f.started);
    // Every array but the host ids ends after the first row, the price arrays before it.
    QVariantMap m{{"FMS_AID", QVariantList{"h1", "h2", "h3"}},
                  {"FMS_NAME", QVariantList{"Ann"}},
                  {"FMS_R4", QVariantList{"1", "1", "1"}},
                  {"FMS_AR4", QVariantList{"2"}},
                  {"FMS_AR8", QVariantList{"x"}},
                  {"FMS_R3", QVariantList{"1"}},
                  {"FMS_PAY5", QVariantList{4}},
                  {"FMS_PAY6", QVariantList{}},
                  {"FMS_PAY7", QVariantList{30, 40}},
                  {"FMS_NUMBER", QVariantList{9}}};
    // Points at whichever of Model's lists the chosen call fills, so the checks below are written
    // once for all three.
    const RoomList *rows = nullptr;
    if (list == u"online") {
        // Only the online list is given a title, as it ignores the rows of an answer without one.
        // The other two take their rows without it.
        m.insert("FMS_TITLE", "x");
        f.reply(m);
        f.client->FMS_LIST_ALL_UPDATE();
        QCOMPARE(f.heard(1), QStringList{"NET_107"});
        rows = &Model::FMS_LIST_DATA();
    } else if (list == u"favourites") {
        f.reply(m);
        f.client->A_MY_SHOW();
        QCOMPARE(f.heard(1), QStringList{"ACT_263"});
        rows = &Model::FMS_MY_DATA();
    } else {
        f.reply(m);
        f.client->A_TRADE_SHOW();
        QCOMPARE(f.heard(1), QStringList{"ACT_267"});
        rows = &Model::FMS_TRADE_DATA();
    }
    QCOMPARE(aids(*rows), (QStringList{"h1", "h2", "h3"}));
    const RoomPtr h1 = rows->find("h1");
    QCOMPARE(h1->NAME, QStringLiteral("Ann"));
    QCOMPARE(h1->AR4, QStringLiteral("2"));
    QCOMPARE(h1->R3, QStringLiteral("1"));
    QCOMPARE(h1->PAY5, 4u);
    QCOMPARE(h1->PAY6, 0u);
    QCOMPARE(h1->PAY7, 30u);
    // FMS_PAY7 has two elements, 30 and 40, so h2 still gets its own price from it although the
    // other short arrays have already ended. Each array ends by itself; the shortest does not cut
    // off the rest.
    QCOMPARE(rows->find("h2")->PAY7, 40u);
    // Past an array's end a row has what a missing array gives: nothing of the first row's.
    for (const char *aid : {"h2", "h3"}) {
        const RoomPtr h = rows->find(aid);
        QCOMPARE(h->NAME, QStringLiteral(""));
        QCOMPARE(h->AR4, QStringLiteral(""));
        QCOMPARE(h->AR8, QStringLiteral(""));
        QCOMPARE(h->R3, QStringLiteral("0"));
        QCOMPARE(h->PAY5, 0u);
        // FMS_R4 is the one array besides the ids with all three elements. A host without a state
        // counts as offline, and the online list would not have added it.
        QCOMPARE(h->R4, QStringLiteral("1"));
    }
    // The third row is past the end of FMS_PAY7, so it gets 0 and not the last price, 40.
    QCOMPARE(rows->find("h3")->PAY7, 0u);
    if (list == u"online")
        QCOMPARE(rows->find("h3")->NUMBER, 0u);
}

// A host id with characters that have a meaning in a URL has to stay one single path segment of
// the photo's address.
void TstRemotingHosts::photoAddressKeepsTheAidInItsPath()
{
    Fixture f;
    QVERIFY(f.started);
    f.reply({{"FMS_TITLE", "x"},
             {"FMS_AID", QVariantList{"../../x?y#z"}},
             {"FMS_NAME", QVariantList{"x"}},
             {"FMS_R4", QVariantList{"1"}}});
    f.client->FMS_LIST_ALL_UPDATE();
    QCOMPARE(f.heard(1), QStringList{"NET_107"});
    const RoomPtr row = Model::FMS_LIST_DATA().at(0);
    // The id itself is stored as it came. Only the address holds the escaped form, so looking the
    // host up by its id still works.
    QCOMPARE(row->AID, QStringLiteral("../../x?y#z"));
    // Each slash becomes %2F, the question mark %3F and the hash sign %23, while dots stay as they
    // are. The two slashes that remain around the id are those of the address itself.
    QCOMPARE(row->PHOTO, f.service->baseUrl() + "/A_PH/..%2F..%2Fx%3Fy%23z/1-135x135.jpg");
    // Parsed again to see what a URL reader makes of it. Unescaped, the text after the question
    // mark would have been taken as a query, and the "../" steps could have led out of the photo
    // folder.
    const QUrl url(row->PHOTO);
    QCOMPARE(url.host(), QStringLiteral("127.0.0.1"));
    QVERIFY(url.query().isEmpty());
}

// The gift list arrives in the same model list and with the same code, NET_107, as the online
// list, so one replaces what a view shows of the other.
void TstRemotingHosts::giftShow()
{
    Fixture f;
    QVERIFY(f.started);
    f.client->A_GIFT_SHOW();
    QCOMPARE(f.heard(1), QStringList{"NET_107"});
    // The seeded demo member gave a gift to a1001; no busy move follows.
    QCOMPARE(aids(Model::FMS_LIST_DATA()), QStringList{"a1001"});
    QCOMPARE(Model::FMS_LIST_DATA().find("a1001")->NUMBER, 1u);
    // Checked because the online load does fill the busy list, and both calls end in the same
    // code.
    QCOMPARE(Model::FMS_BUSY_DATA().length(), 0);
}

// An available host has a code of its own, NET_112. Any other state is NET_113 with the state
// after the equals sign.
void TstRemotingHosts::hostState_data()
{
    QTest::addColumn<QString>("aid");
    QTest::addColumn<QString>("heard");
    QTest::newRow("available") << "a1001"
                               << "NET_112";
    QTest::newRow("one-to-many") << "a1008"
                                 << "NET_113=2";
    QTest::newRow("one-to-one") << "a1009"
                                << "NET_113=3";
    QTest::newRow("offline") << "a1010"
                             << "NET_113=0";
    // A host the service does not know is reported like an offline one, not as a failure.
    QTest::newRow("unknown host") << "nobody"
                                  << "NET_113=0";
}

void TstRemotingHosts::hostState()
{
    QFETCH(QString, aid);
    QFETCH(QString, heard);
    Fixture f;
    QVERIFY(f.started);
    // An address no other place would supply, so finding it in the room record below shows that it
    // came with this answer.
    f.service->state().setMediaHost("media.local");
    f.client->FMS_LIST(aid);
    QCOMPARE(f.heard(1), QStringList{heard});
    // The unknown host has no seeded record to compare with, so only its code is checked.
    if (const auto *h = f.service->state().host(aid)) {
        // Stored also when the host turns out busy or offline.
        QCOMPARE(Model::FMS->NAME, h->name);
        QCOMPARE(Model::FMS->FCS_IP, QStringLiteral("media.local"));
        // The id is not known beforehand, so only its length is compared.
        QCOMPARE(Model::FMS->CONNECT_ID.size(), 6);
        QVERIFY(!Model::APP->SID.isEmpty());
    }
}

// In the fcsIp column, "keep" is no address but a mark: the one set before the call must still be
// there afterwards.
void TstRemotingHosts::hostStateAnswerRules_data()
{
    QTest::addColumn<QVariantMap>("answer");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<QString>("fcsIp");
    QTest::addColumn<QString>("held"); // the connection id the room record holds before

    // The name and the connection id are escaped in the two forms in use: %u with four hex digits,
    // and % with two. "QWE%52TY" reads as QWERTY, since hex 52 is the letter R.
    const QVariantMap base{{"FMS_TITLE", "x"},
                           {"FMS_FCS", QVariantList{"10.0.0.5"}},
                           {"FMS_NAME", QVariantList{"%u5C0F%u96E8"}},
                           {"CONNECT_ID", "QWE%52TY"}};
    // Takes a QVariant, so a row can give the state as text or as a number. Both kinds occur below
    // and must be understood alike.
    auto r4 = [&](const QVariant &v) {
        QVariantMap m = base;
        m.insert("FMS_R4", QVariantList{v});
        return m;
    };
    // A state other than the known ones is reported as 0, yet the answer counts as complete and
    // its address is stored.
    QTest::newRow("state 5 stores and says offline") << r4("5") << "NET_113=0"
                                                     << "10.0.0.5"
                                                     << "";
    QTest::newRow("the number 1 is available") << r4(1) << "NET_112"
                                               << "10.0.0.5"
                                               << "";
    // Sent as a floating-point number, but reported as "3" with no decimals.
    QTest::newRow("the number 3 is one-to-one") << r4(3.0) << "NET_113=3"
                                                << "10.0.0.5"
                                                << "";
    // Without a title the whole answer is set aside: the host is reported offline even though its
    // state is 1, and the address is not touched.
    QVariantMap noTitle = r4("1");
    noTitle.remove("FMS_TITLE");
    QTest::newRow("no title") << noTitle << "NET_113=0"
                              << "keep"
                              << "";
    QVariantMap nullTitle = r4("1");
    nullTitle.insert("FMS_TITLE", QVariant::fromValue(nullptr));
    QTest::newRow("a null title") << nullTitle << "NET_113=0"
                                  << "keep"
                                  << "";
    // The media server address must be a plain host: anything else is a broken answer.
    QVariantMap hostile = r4("1");
    hostile.insert("FMS_FCS", QVariantList{"evil.example/../x?y"});
    QTest::newRow("an address that is no plain host") << hostile << "NET_114"
                                                      << "keep"
                                                      << "";
    QVariantMap withPort = r4("1");
    // A scheme and a port are refused too, even around an otherwise good address. Only the bare
    // host is taken.
    withPort.insert("FMS_FCS", QVariantList{"rtmp://10.0.0.5:1935"});
    QTest::newRow("a URL in place of a host") << withPort << "NET_114"
                                              << "keep"
                                              << "";
    QVariantMap zoned = r4("1");
    // Behind the percent sign stands more than an interface name. In a URL, what comes before the
    // @ would be read as user information, and elsewhere.example as the host.
    zoned.insert("FMS_FCS", QVariantList{"fe80::1%x@elsewhere.example:80/"});
    QTest::newRow("an IPv6 zone that names another host") << zoned << "NET_114"
                                                          << "keep"
                                                          << "";
    QVariantMap plainZone = r4("1");
    // The counterpart to the case above: an ordinary zone is allowed and is stored together with
    // the address.
    plainZone.insert("FMS_FCS", QVariantList{"fe80::1%eth0"});
    QTest::newRow("an IPv6 address with an interface zone") << plainZone << "NET_112"
                                                            << "fe80::1%eth0"
                                                            << "";
    QVariantMap ipv6 = r4("1");
    ipv6.insert("FMS_FCS", QVariantList{"::1"});
    QTest::newRow("an IPv6 address") << ipv6 << "NET_112"
                                     << "::1"
                                     << "";
    QVariantMap noConnectId = r4("1");
    // Shared by the two rows below, which differ only in the id held before the call. In the
    // failing one the address is stored all the same, unlike with a bad address, where the old one
    // stays.
    noConnectId.remove("CONNECT_ID");
    // The room connects with the id it holds, the log-in's; only with none at all does it fail.
    QTest::newRow("available with no connection id") << noConnectId << "NET_114"
                                                     << "10.0.0.5"
                                                     << "";
    QTest::newRow("available with no connection id, the log-in's held") << noConnectId << "NET_112"
                                                                        << "10.0.0.5"
                                                                        << "LOGIN1";
    QVariantMap noFcs = r4("1");
    noFcs.insert("FMS_FCS", QVariantList{""});
    QTest::newRow("no media server keeps the one set") << noFcs << "NET_112"
                                                       << "keep"
                                                       << "";
}

void TstRemotingHosts::hostStateAnswerRules()
{
    QFETCH(QVariantMap, answer);
    QFETCH(QString, heard);
    QFETCH(QString, fcsIp);
    QFETCH(QString, held);
    Fixture f;
    QVERIFY(f.started);
    // Set after the fixture has started and before the call, so that an address the answer leaves
    // alone can be told from one it writes.
    Model::FMS->FCS_IP = "build.default";
    Model::FMS->CONNECT_ID = held;
    f.reply(answer);
    f.client->FMS_LIST("a1001");
    QCOMPARE(f.heard(1), QStringList{heard});
    QCOMPARE(Model::FMS->FCS_IP, fcsIp == u"keep" ? QStringLiteral("build.default") : fcsIp);
    // Name and connection id are compared only where the answer was taken in with a new address.
    // The cases marked "keep" and those that failed are judged by code and address alone.
    if (heard != u"NET_114" && fcsIp != u"keep") {
        QCOMPARE(Model::FMS->NAME, QStringLiteral("小雨"));
        // An id in the answer replaces the one held; without one in the answer, the held id has to
        // survive.
        QCOMPARE(Model::FMS->CONNECT_ID, answer.contains("CONNECT_ID") ? QStringLiteral("QWERTY") : held);
    }
}

void TstRemotingHosts::hostStateAnswerAfterTheVisitEnded_data()
{
    QTest::addColumn<QString>("then"); // what the room record holds when the answer comes
    QTest::addColumn<QString>("r4");
    QTest::newRow("left, available") << ""
                                     << "1";
    QTest::newRow("left, busy") << ""
                                << "3";
    QTest::newRow("another host entered, available") << "a1002"
                                                     << "1";
    QTest::newRow("another host entered, busy") << "a1002"
                                                << "3";
    // Here the host is the same before and after, so comparing host ids would let the late answer
    // through. It belongs to the earlier visit and has to be dropped nevertheless.
    QTest::newRow("left and entered again, available") << "a1001"
                                                       << "1";
}

// An answer that arrives after its visit has ended must neither be reported nor change the room
// record, whatever state it carries.
void TstRemotingHosts::hostStateAnswerAfterTheVisitEnded()
{
    QFETCH(QString, then);
    QFETCH(QString, r4);
    Fixture f;
    QVERIFY(f.started);
    harness::Visits visits("a1001");
    Model::FMS->FCS_IP = "build.default";
    // Held back, so that the visit ends while the question is still open. Every value in it
    // differs from what the record holds, so a trace of it would be seen.
    f.late(QVariantMap{{"FMS_TITLE", "x"},
                       {"FMS_FCS", QVariantList{"10.0.0.9"}},
                       {"FMS_NAME", QVariantList{"Late"}},
                       {"FMS_R4", QVariantList{r4}},
                       {"CONNECT_ID", "LATE01"}},
           300);
    f.client->FMS_LIST("a1001");
    // Has to come after the call and before the answer: the call belongs to the first visit, and
    // the answer finds the next one.
    visits.next(then);
    // Waits for the late answer to be dealt with. Without it, the checks that nothing happened
    // would pass simply because nothing had arrived yet.
    QVERIFY(harness::drain());
    QCoreApplication::processEvents();
    QCOMPARE(f.recorder->heard, QStringList());
    QCOMPARE(Model::FMS->NAME, QStringLiteral(""));
    QCOMPARE(Model::FMS->CONNECT_ID, QStringLiteral(""));
    // The address was set by the test itself, so it shows that the record was left alone and not
    // merely emptied.
    QCOMPARE(Model::FMS->FCS_IP, QStringLiteral("build.default"));
}

void TstRemotingHosts::profile()
{
    Fixture f;
    QVERIFY(f.started);
    // Filled with a marker, so a picture slot the answer fails to write would show "old" instead
    // of passing as empty.
    Model::A_DATA->A_PH_DATA = QStringList(12, "old");
    f.client->A_SHOW("a1001");
    QCOMPARE(f.heard(1), QStringList{"ACT_250"});
    const auto *h = f.service->state().host("a1001");
    const AModel *a = Model::A_DATA;
    QCOMPARE(a->NAME, h->name);
    QCOMPARE(a->AID, QStringLiteral("a1001"));
    QCOMPARE(a->SEXTYPE, h->sexType);
    QCOMPARE(a->R12, h->r12);
    QCOMPARE(a->MEMO, h->memo);
    QCOMPARE(a->STAT, h->r4);
    // Slots count from 0 and the pictures' file names from 1. For a host with 3 photos, slots 0 to
    // 2 hold the files 1 to 3, and slots 3 to 9 have to be empty.
    for (int i = 0; i < 10; ++i)
        QCOMPARE(a->A_PH_DATA.at(i), i < h->photoCount ? QString(f.service->baseUrl() + "/A_PH/a1001/" +
                                                                 QString::number(i + 1) + "-400x300.jpg")
                                                       : QString());
    // The seeded gift, its texts unescaped.
    QCOMPARE(Model::A_GIFT_DATA().length(), 1);
    const GiftPtr g = Model::A_GIFT_DATA().at(0);
    QCOMPARE(g->NAME, QStringLiteral("示範會員"));
    QCOMPARE(g->MEMO, QStringLiteral("加油！"));
    QCOMPARE(g->TYPE_PAY, QStringLiteral("100"));
    QCOMPARE(g->AID, QStringLiteral("a1001"));
}

// Three answers that succeed and one that fails, on the same profile one after the other, so each
// step also checks what remains of the one before.
void TstRemotingHosts::profileKeepsWhatAnAnswerLeavesOut()
{
    Fixture f;
    QVERIFY(f.started);
    Model::A_DATA->MEMO = "earlier memo";
    Model::A_DATA->NAME = "earlier";
    auto gift = GiftPtr::create();
    // Put in beforehand: the gift list has to become empty, which would prove nothing if it had
    // been empty from the start.
    Model::SET_A_GIFT_DATA(gift);
    QVariantList twelve;
    for (int i = 0; i < 12; ++i)
        twelve.append(QString("p%1").arg(i));
    f.reply({{"A_NAME", "Lin"}, {"A_MEMO", ""}, {"A_PH", twelve}});
    f.client->A_SHOW("a1001");
    QCOMPARE(f.heard(1), QStringList{"ACT_250"});
    QCOMPARE(Model::A_DATA->NAME, QStringLiteral("Lin"));
    QCOMPARE(Model::A_DATA->MEMO, QStringLiteral("earlier memo")); // "" is not given
    // All twelve are kept; the list of pictures is not held to the ten slots that profile() looks
    // at.
    QCOMPARE(Model::A_DATA->A_PH_DATA.size(), 12);
    QCOMPARE(Model::A_DATA->A_PH_DATA.at(11), QStringLiteral("p11"));
    QCOMPARE(Model::A_GIFT_DATA().length(), 0); // no gifts in the answer: the list is emptied

    const QVariant null = QVariant::fromValue(nullptr);
    // Filler for the gift arrays whose content does not matter here. It is also why a gift's
    // TYPE_PAY reads "a1001" further down.
    const QVariantList two{"a1001", "a1001"};
    QVariantMap gifts{{"A_PH", QVariantList{"a", "b", "c"}},
                      {"GIFT_AID", two},
                      {"GIFT_UID", QVariantList{"u1", null}},
                      {"GIFT_TYPE_PAY", two},
                      {"GIFT_SDATE", two},
                      {"GIFT_MEMO", two},
                      {"GIFT_NAME", QVariantList{"%u963F%u660E", null}}};
    f.reply(gifts);
    f.client->A_SHOW("a1001");
    QCOMPARE(f.heard(2), (QStringList{"ACT_250", "ACT_250"}));
    // Three pictures after twelve: the fourth slot is empty, so p3 from the earlier answer does
    // not linger behind the new ones.
    QCOMPARE(Model::A_DATA->A_PH_DATA.mid(0, 4), (QStringList{"a", "b", "c", ""}));
    QCOMPARE(Model::A_GIFT_DATA().length(), 2);
    QCOMPARE(Model::A_GIFT_DATA().at(0)->NAME, QStringLiteral("阿明"));
    QCOMPARE(Model::A_GIFT_DATA().at(1)->NAME, QStringLiteral("")); // a null element is no text
    QCOMPARE(Model::A_GIFT_DATA().at(1)->UID, QStringLiteral(""));

    // The gift ids decide the gifts; a gift array that is short or left out leaves those gifts'
    // fields empty, and never gives a gift another's.
    QVariantMap shortNames = gifts;
    shortNames.insert("A_NAME", "Other");
    shortNames.insert("GIFT_NAME", QVariantList{"%u963F%u660E"});
    shortNames.remove("GIFT_SDATE");
    shortNames.insert("GIFT_UID", QVariantList{"u1"});
    f.reply(shortNames);
    f.client->A_SHOW("a1001");
    QCOMPARE(f.heard(3).constLast(), QStringLiteral("ACT_250"));
    QCOMPARE(Model::A_DATA->NAME, QStringLiteral("Other"));
    QCOMPARE(Model::A_GIFT_DATA().length(), 2);
    const GiftPtr first = Model::A_GIFT_DATA().at(0);
    const GiftPtr second = Model::A_GIFT_DATA().at(1);
    QCOMPARE(first->NAME, QStringLiteral("阿明"));
    QCOMPARE(first->UID, QStringLiteral("u1"));
    QCOMPARE(first->SDATE, QStringLiteral(""));
    QCOMPARE(second->NAME, QStringLiteral(""));
    QCOMPARE(second->UID, QStringLiteral(""));
    QCOMPARE(second->SDATE, QStringLiteral(""));
    // FMS-style filler aside, this array has both its elements, so the second gift keeps its
    // value: only the fields whose arrays ended early are empty.
    QCOMPARE(second->TYPE_PAY, QStringLiteral("a1001"));

    // Gift ids that are no array name no gifts: the failure, and what was shown stays.
    QVariantMap noList = gifts;
    noList.insert("A_NAME", "Third");
    noList.insert("GIFT_AID", 7);
    f.reply(noList);
    f.client->A_SHOW("a1001");
    QCOMPARE(f.heard(4).constLast(), QStringLiteral("ACT_251"));
    // The answer did carry a new name, "Third". That it is not shown means a broken gift list
    // stops the answer before any part of it is stored.
    QCOMPARE(Model::A_DATA->NAME, QStringLiteral("Other"));
    QCOMPARE(Model::A_GIFT_DATA().length(), 2);
}

void TstRemotingHosts::favourites()
{
    Fixture f;
    QVERIFY(f.started);
    const auto m = f.member("fan", "fanpw");
    f.client->A_MY_ADD("a1003");
    QCOMPARE(f.heard(1), QStringList{"ACT_259"});
    QCOMPARE(Model::FMS_MY_DATA().length(), 0); // the home view adds the row, not the client
    f.client->A_MY_ADD("a1007");
    // Both additions must have been answered before the list is asked for, or it could be drawn up
    // without a1007.
    QVERIFY(harness::drain());
    f.client->A_MY_SHOW();
    QCOMPARE(f.heard(3), (QStringList{"ACT_259", "ACT_259", "ACT_263"}));
    QCOMPARE(aids(Model::FMS_MY_DATA()), (QStringList{"a1003", "a1007"}));
    QCOMPARE(Model::FMS_MY_DATA().find("a1003")->NAME, QStringLiteral("Amy"));
    QCOMPARE(Model::FMS_MY_DATA().find("a1003")->PHOTO, f.service->baseUrl() + "/A_PH/a1003/1-135x135.jpg");
    f.client->A_MY_MOVE("a1003");
    QCOMPARE(f.heard(4).last(), QStringLiteral("ACT_261"));
    // Read from the service and not from the client's list, so it shows that the removal was
    // really carried out there, and only for a1003.
    QCOMPARE(f.service->state().favourites(m.id), QStringList{"a1007"});
}

void TstRemotingHosts::favouritesRefused()
{
    Fixture f;
    QVERIFY(f.started);
    f.member("fan", "fanpw");
    // Changed after the member was made, so the service still knows the right one and turns both
    // calls down.
    Model::USER->UIDPASSWORD = "wrong";
    f.client->A_MY_ADD("a1003");
    f.client->A_MY_SHOW();
    QStringList heard = f.heard(2);
    // The two calls are under way at the same time and their answers may come in either order, so
    // the codes are sorted before they are compared.
    heard.sort();
    QCOMPARE(heard, (QStringList{"ACT_260", "ACT_264"}));
}

// An addition is confirmed by the arrival of an answer with no known field in it; nothing
// particular has to be in it.
void TstRemotingHosts::anyAnswerConfirmsAFavourite()
{
    Fixture f;
    QVERIFY(f.started);
    f.reply({{"SOMETHING", "else"}});
    f.client->A_MY_ADD("a1003");
    QCOMPARE(f.heard(1), QStringList{"ACT_259"});
}

void TstRemotingHosts::favouritesAnswerWithoutRows()
{
    Fixture f;
    QVERIFY(f.started);
    auto row = RoomPtr::create();
    row->AID = "kept";
    row->NAME = "Kept";
    // Listed before the call. An answer without host ids counts as a success but must leave this
    // row alone, not clear the list.
    Model::SET_FMS_MY_DATA(row);
    f.reply({{"ERR", "OK"}});
    f.client->A_MY_SHOW();
    QCOMPARE(f.heard(1), QStringList{"ACT_263"});
    QCOMPARE(aids(Model::FMS_MY_DATA()), QStringList{"kept"});
}

void TstRemotingHosts::paidHosts()
{
    Fixture f;
    QVERIFY(f.started);
    const auto m = f.member("payer", "paypw");
    // Added in the opposite order to the one expected below; aids() sorts, so the order of payment
    // is not what is tested.
    f.service->state().addPaidHost(m.id, "a1009");
    f.service->state().addPaidHost(m.id, "a1002");
    f.client->A_TRADE_SHOW();
    QCOMPARE(f.heard(1), QStringList{"ACT_267"});
    QCOMPARE(aids(Model::FMS_TRADE_DATA()), (QStringList{"a1002", "a1009"}));
    // A host in a one-to-one show stays on this list with its state, whereas the online list moves
    // it to the busy one.
    QCOMPARE(Model::FMS_TRADE_DATA().find("a1009")->R4, QStringLiteral("3"));
}

// Every row makes the same call twice, so "heard" has two entries: the second tells whether the
// first one started a waiting time.
void TstRemotingHosts::messages_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("gift sent, then one every 3 minutes")
        << "A_GIFT" << 1000.0 << "pw" << QStringList{"ACT_254", "ACT_255=RESEND"};
    // The gift costs 100 and the member has 50. The second try gets AC again and not RESEND, so a
    // refused gift does not start the waiting time.
    QTest::newRow("gift without enough points") << "A_GIFT" << 50.0 << "pw" << QStringList{"ACT_255=AC", "ACT_255=AC"};
    QTest::newRow("gift with a wrong password")
        << "A_GIFT" << 1000.0 << "bad" << QStringList{"ACT_255=PASSWORD", "ACT_255=PASSWORD"};
    QTest::newRow("report, then one every 3 minutes")
        << "REPORT_ABUSE" << 0.0 << "pw" << QStringList{"ACT_127", "ACT_128=RESEND"};
    QTest::newRow("report with a wrong password")
        << "REPORT_ABUSE" << 0.0 << "bad" << QStringList{"ACT_128=PASSWORD", "ACT_128=PASSWORD"};
    // Board and contact messages have no waiting time: the second goes through just like the
    // first.
    QTest::newRow("board message") << "A_BBS_ADD" << 0.0 << "pw" << QStringList{"ACT_138", "ACT_138"};
    QTest::newRow("board message with a wrong password")
        << "A_BBS_ADD" << 0.0 << "bad" << QStringList{"ACT_139=PASSWORD", "ACT_139=PASSWORD"};
    QTest::newRow("contact message") << "UID_CONTACTUS_ADD" << 0.0 << "pw" << QStringList{"ACT_140", "ACT_140"};
}

void TstRemotingHosts::messages()
{
    QFETCH(QString, op);
    QFETCH(double, points);
    QFETCH(QString, password);
    QFETCH(QStringList, heard);
    Fixture f;
    QVERIFY(f.started);
    const auto m = f.member("giver", "pw", points);
    // The member was made with "pw". A row with "bad" thus sends a password the service does not
    // accept.
    Model::USER->UIDPASSWORD = password;
    // Gives the client the same balance as the service, so neither side refuses a gift the other
    // would allow.
    Model::USER->UP2_AC = points;
    for (int i = 0; i < 2; ++i) {
        if (op == u"A_GIFT")
            f.client->A_GIFT("a1002", "100", "送你");
        else if (op == u"REPORT_ABUSE")
            f.client->REPORT_ABUSE("a1002", "3", "說明");
        else if (op == u"A_BBS_ADD")
            f.client->A_BBS_ADD("a1002", "0", "留言");
        else
            f.client->UID_CONTACTUS_ADD("a1002", "0", "留言");
        // The first call has to be finished before the second starts; otherwise the two could
        // overlap and the order of the codes would not be fixed.
        QVERIFY(harness::drain());
    }
    QCOMPARE(f.heard(2), heard);
    QCOMPARE(Model::USER->UP2_AC, points); // the client's balance is the room's business
    if (heard.first() == u"ACT_254") {
        // Two gifts were sent but only one is paid for: 1000 points become 900, since the second
        // was turned down with RESEND.
        QCOMPARE(f.service->state().memberByUid(m.uid)->points, points - 100);
        QCOMPARE(f.service->state().giftsOf("a1002").size(), 1);
        QCOMPARE(f.service->state().giftsOf("a1002").first().name, QStringLiteral("giver"));
    }
    if (heard.first() == u"ACT_127")
        QCOMPARE(f.service->state().count("REPORT"), 1);
}

// The test class is declared in this .cpp, so moc's output for it has to be included here as well,
// or its slots would not be found.
QTEST_MAIN(TstRemotingHosts)
#include "tst_remoting_hosts.moc"
