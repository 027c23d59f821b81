// The account operations against the local service: log-in, reload, registration, the three
// changes and recovery, with every reason word, and the record rules of their answers.
#include "remotingharness.h"

#include <QRegularExpression>
#include <QTest>
#include <cmath>

using harness::Fixture;
using Kind = localservice::Scripted::Kind;

namespace {

// Each text becomes a QVariant that holds a QString, so an empty text is still a valid, empty
// value and not an unset one. Tests that need another type overwrite the slot afterwards:
// registration() puts unset variants in slots 3 and 4, nameAndSex() a number in slot 4.
QVariantList form(const QStringList &texts)
{
    QVariantList out;
    for (const QString &t : texts)
        out.append(t);
    return out;
}

// Puts the user record into the state the checks below take for a guest: no member id and LTYPE
// "U", where a member has "UU". NAME, the balance and the level are not touched, so a test that
// cares about them sets them itself. QString compares null and empty as equal, so the null strings
// here also pass for QStringLiteral("").
void makeGuestUser()
{
    Model::USER->NICKNAME = Model::USER->UIDPASSWORD = Model::USER->U_ID = QString();
    Model::USER->LTYPE = QStringLiteral("U");
}

} // namespace

// The cases work in two ways. Some add accounts with Fixture::member() and let the service judge
// the request by its own records; others fix the answer with Fixture::reply(), for answers whose
// exact fields matter. Either way the entire list of reported keys is compared, so an extra report
// fails a case as surely as a missing one, and then the user record is checked field by field.
class TstRemotingAccounts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logIn();
    void refusedLogInMakesAGuest();
    void logInMarkerWithoutMemberIdIsRefused_data();
    void logInMarkerWithoutMemberIdIsRefused();
    void logInAnswerRules_data();
    void logInAnswerRules();
    void answerForAnotherActionFails_data();
    void answerForAnotherActionFails();
    void reload();
    void refusedReloadMakesAGuest();
    void reloadAnsweredAfterLogOutLeavesAGuest();
    void reloadRefusedAfterAPasswordChangeKeepsTheMember();
    void registration();
    void formRefusals_data();
    void formRefusals();
    void nameAndSex();
    void contact();
    void contactNeedsTheLogInMarker();
    void passwordChange();
    void recovery();
};

// The user is made a guest first, so the account, password, member id and LTYPE compared below
// must have been filled in by the log-in and not left over from the set-up.
void TstRemotingAccounts::logIn()
{
    Fixture f;
    QVERIFY(f.started);
    const auto m = f.member("kate", "pw123456", 300);
    makeGuestUser();
    Model::FMS->AID = "a1005"; // a one-to-many room: mode 4
    f.client->UID_LOGON("kate", "pw123456");
    QCOMPARE(f.heard(1), QStringList{"ACT_101=kate"});
    QCOMPARE(Model::USER->NICKNAME, QStringLiteral("kate"));
    QCOMPARE(Model::USER->UIDPASSWORD, QStringLiteral("pw123456"));
    QCOMPARE(Model::USER->NAME, QStringLiteral("kate"));
    QCOMPARE(Model::USER->U_ID, m.uid);
    QCOMPARE(Model::USER->LTYPE, QStringLiteral("UU"));
    QCOMPARE(Model::USER->UP2_AC, 300.0);
    QCOMPARE(Model::USER->LEVEL, QStringLiteral("1"));
    QCOMPARE(Model::USER->IP, QStringLiteral("127.0.0.1"));
    // The expected prices are read from the service's own entry for the room instead of being
    // written out here, so they follow the service's data. The cast is there because the model
    // keeps prices as doubles.
    const auto *host = f.service->state().host("a1005");
    QCOMPARE(Model::FMS->PAY5, double(host->pay5));
    QCOMPARE(Model::FMS->PAY6, double(host->pay6));
    QCOMPARE(Model::FMS->PAY7, double(host->pay7));
    QCOMPARE(Model::FMS->CONNECT_ID.size(), 6);
}

// The account exists and the password alone is wrong. TOTAL_PAY and LEVEL start at 40 and "3" so
// that the 0 and "0" at the end can come only from the refusal. A refused reload differs here: it
// keeps the total.
void TstRemotingAccounts::refusedLogInMakesAGuest()
{
    Fixture f;
    QVERIFY(f.started);
    f.member("kate", "pw123456", 300);
    Model::USER->TOTAL_PAY = 40;
    Model::USER->LEVEL = "3";
    f.client->UID_LOGON("kate", "wrong");
    QCOMPARE(f.heard(1), QStringList{"ACT_102"});
    QCOMPARE(Model::USER->U_ID, QStringLiteral(""));
    QCOMPARE(Model::USER->LTYPE, QStringLiteral("U"));
    QCOMPARE(Model::USER->UP2_AC, 0.0);
    QCOMPARE(Model::USER->TOTAL_PAY, 0.0);
    QCOMPARE(Model::USER->LEVEL, QStringLiteral("0"));
}

// Three ways for an answer to carry no member id. A null is a valid QVariant that holds nullptr,
// while a default QVariant is invalid; the test relies on that difference to tell "the key is
// there with null" from "the key is not there".
void TstRemotingAccounts::logInMarkerWithoutMemberIdIsRefused_data()
{
    QTest::addColumn<QVariant>("uid");
    QTest::newRow("empty") << QVariant(QStringLiteral(""));
    QTest::newRow("null") << QVariant::fromValue(nullptr);
    QTest::newRow("missing") << QVariant();
}

// The CHK marker claims success, yet without a member id the answer counts as a refusal, with the
// same ACT_102 as a wrong password. The user starts as member "7" with LTYPE "UU", so the checks
// show that the old identity is dropped too, and that the 5 in AC does not become the balance.
void TstRemotingAccounts::logInMarkerWithoutMemberIdIsRefused()
{
    QFETCH(QVariant, uid);
    Fixture f;
    QVERIFY(f.started);
    Model::USER->U_ID = "7";
    Model::USER->LTYPE = "UU";
    QVariantMap answer{{"ACTION", "UID_LOGON"}, {"CHK", "UID_LOGON"}, {"AC", 5}};
    // The invalid variant of the "missing" row fails this test, so its answer goes out with no
    // U_ID key.
    if (uid.isValid())
        answer.insert("U_ID", uid);
    f.reply(answer);
    f.client->UID_LOGON("kate", "pw123456");
    QCOMPARE(f.heard(1), QStringList{"ACT_102"});
    QCOMPARE(Model::USER->U_ID, QStringLiteral(""));
    QCOMPARE(Model::USER->LTYPE, QStringLiteral("U"));
    QCOMPARE(Model::USER->UP2_AC, 0.0);
}

// Which parts of a log-in answer reach the user record. A SID that is present but empty keeps both
// names as they were; with SID absent, null or filled, a name is taken if the answer gives one.
// The text after "ACT_101=" is NAME as it stands after the answer, not the nickname.
void TstRemotingAccounts::logInAnswerRules_data()
{
    QTest::addColumn<QVariantMap>("answer");
    QTest::addColumn<QString>("name");     // USER.NAME afterwards
    QTest::addColumn<QString>("nickname"); // USER.NICKNAME afterwards
    QTest::addColumn<bool>("pricesNaN");
    QTest::addColumn<QString>("heard");

    const QVariantMap base{{"ACTION", "UID_LOGON"},
                           {"CHK", "UID_LOGON"},
                           {"U_ID", "M9"},
                           {"AC", 5},
                           {"PAY1", 4},
                           {"PAY2", 20},
                           {"PAY3", 50}};
    // Works on a copy of base, so rows do not affect one another; insert() replaces a key that
    // base already has and adds one that it lacks.
    auto with = [&](std::initializer_list<std::pair<const char *, QVariant>> extra) {
        QVariantMap m = base;
        for (const auto &e : extra)
            m.insert(QString::fromLatin1(e.first), e.second);
        return m;
    };
    // Both new names are offered and neither is taken: the empty SID decides it for the pair.
    QTest::newRow("SID empty text leaves the names")
        << with({{"SID", ""}, {"NAME", "new"}, {"NICKNAME", "newnick"}}) << "old"
        << "oldnick" << false << "ACT_101=old";
    QTest::newRow("no SID takes the names") << with({{"NAME", "new"}, {"NICKNAME", "newnick"}}) << "new"
                                            << "newnick" << false << "ACT_101=new";
    // Null counts as no SID at all. The answer has no NICKNAME, and the two names are handled
    // separately: NAME becomes "new" while "oldnick" stays.
    QTest::newRow("a null SID takes the names")
        << with({{"SID", QVariant::fromValue(nullptr)}, {"NAME", "new"}}) << "new"
        << "oldnick" << false << "ACT_101=new";
    // An empty text and the number 0 both count as "not given", even with a filled SID.
    QTest::newRow("a name that is not given is left") << with({{"SID", "s1"}, {"NAME", ""}, {"NICKNAME", 0}}) << "old"
                                                      << "oldnick" << false << "ACT_101=old";
    // Each %u escape carries four hex digits for one UTF-16 unit: %u5C0F gives 小 and %u96E8 gives
    // 雨.
    QTest::newRow("%u escapes of every unit decode to the name")
        << with({{"SID", "s1"}, {"NAME", "%u5C0F%u96E8"}}) << "小雨"
        << "oldnick" << false << "ACT_101=小雨";
    // E5 B0 8F happens to be the UTF-8 form of 小. The expected name is nevertheless three
    // characters, U+00E5, U+00B0 and U+008F, so a decoder that joined the bytes into one character
    // would fail this row.
    QTest::newRow("%XX escapes are Latin-1 units, not UTF-8")
        << with({{"SID", "s1"}, {"NAME", "%E5%B0%8F"}}) << QString(QChar(0xE5)) + QChar(0xB0) + QChar(0x8F) << "oldnick"
        << false << QString("ACT_101=") + QChar(0xE5) + QChar(0xB0) + QChar(0x8F);
    // The other rows keep base's PAY1 to PAY3 and expect numbers. With the three keys gone there
    // is nothing to convert, and PAY5 to PAY7 become NaN instead of 0 or the previous price.
    QVariantMap noPrices = with({{"SID", "s1"}});
    noPrices.remove("PAY1");
    noPrices.remove("PAY2");
    noPrices.remove("PAY3");
    QTest::newRow("no prices leave the room's mode and prices at NaN") << noPrices << "old"
                                                                       << "oldnick" << true << "ACT_101=old";
}

// The names start as "old" and "oldnick", values that no answer in the table contains, so a kept
// name and a taken one cannot be confused. The member id "M9" is accepted in every row, whatever
// happens to the names.
void TstRemotingAccounts::logInAnswerRules()
{
    QFETCH(QVariantMap, answer);
    QFETCH(QString, name);
    QFETCH(QString, nickname);
    QFETCH(bool, pricesNaN);
    QFETCH(QString, heard);
    Fixture f;
    QVERIFY(f.started);
    Model::USER->NAME = "old";
    Model::USER->NICKNAME = "oldnick";
    f.reply(answer);
    f.client->UID_LOGON("oldnick", "x");
    QCOMPARE(f.heard(1), QStringList{heard});
    QCOMPARE(Model::USER->NAME, name);
    QCOMPARE(Model::USER->NICKNAME, nickname);
    QCOMPARE(Model::USER->U_ID, QStringLiteral("M9"));
    // True only when the three prices are NaN together. std::isnan is needed because NaN equals
    // nothing, itself included.
    QCOMPARE(std::isnan(Model::FMS->PAY5) && std::isnan(Model::FMS->PAY6) && std::isnan(Model::FMS->PAY7), pricesNaN);
}

// Log-in and reload share NET_102; the other operations fail under their own key, here without a
// "=" reason, because no reason was given for this request.
void TstRemotingAccounts::answerForAnotherActionFails_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("failKey");
    // The key of a call that failed on the way: the answer says nothing of this request.
    const std::pair<const char *, const char *> ops[] = {
        {"UID_LOGON", "NET_102"},           {"UID_LOAD", "NET_102"},        {"UID_REG", "ACT_108"},
        {"UID_UPDATE_PASSWORD", "ACT_123"}, {"UID_UPDATE_NAME", "ACT_121"}, {"UID_UPDATE", "ACT_125"},
        {"UID_PASSWORD", "ACT_131"}};
    for (const auto &[op, key] : ops)
        QTest::newRow(op) << op << key;
}

// Apart from ACTION the answer looks like a successful log-in, with the CHK marker and a member
// id. The mismatch alone must turn it into a failure, and "M1" must not reach the user record.
void TstRemotingAccounts::answerForAnotherActionFails()
{
    QFETCH(QString, op);
    QFETCH(QString, failKey);
    Fixture f;
    QVERIFY(f.started);
    f.reply({{"ACTION", "SOMETHING_ELSE"}, {"CHK", "UID_LOGON"}, {"U_ID", "M1"}, {"NAME", "x"}});
    // One payload serves the five form operations, since the scripted answer does not depend on
    // what was sent. Slots 1 and 2 hold the same text, as a registration needs for a password and
    // its repeat.
    const QVariantList payload = form({"a", "b", "b", "", "", "", ""});
    if (op == u"UID_LOGON")
        f.client->UID_LOGON("a", "b");
    else if (op == u"UID_LOAD")
        f.client->UID_LOAD("a", "b");
    else if (op == u"UID_REG")
        f.client->UID_REG(payload);
    else if (op == u"UID_UPDATE_PASSWORD")
        f.client->UID_UPDATE_PASSWORD(payload);
    else if (op == u"UID_UPDATE_NAME")
        f.client->UID_UPDATE_NAME(payload);
    else if (op == u"UID_UPDATE")
        f.client->UID_UPDATE(payload);
    else
        f.client->UID_PASSWORD(payload);
    QCOMPARE(f.heard(1), QStringList{failKey});
    QCOMPARE(Model::USER->U_ID, QStringLiteral(""));
}

// NAME, EMAIL and TEL are emptied first, so their values afterwards must come from the answer.
// TOTAL_PAY goes the other way: it is set to 77 and has to come through a successful reload
// unchanged.
void TstRemotingAccounts::reload()
{
    Fixture f;
    QVERIFY(f.started);
    const auto m = f.member("kate", "pw123456", 120, "kate@example.com", "0911000111");
    Model::USER->NAME = Model::USER->EMAIL = Model::USER->TEL = QString();
    Model::USER->TOTAL_PAY = 77;
    f.client->UID_LOAD("kate", "pw123456");
    QCOMPARE(f.heard(1), QStringList{"ACT_110"});
    QCOMPARE(Model::USER->U_ID, m.uid);
    QCOMPARE(Model::USER->NAME, QStringLiteral("kate"));
    QCOMPARE(Model::USER->EMAIL, QStringLiteral("kate@example.com"));
    QCOMPARE(Model::USER->TEL, QStringLiteral("0911000111"));
    QCOMPARE(Model::USER->UP2_AC, 120.0);
    QCOMPARE(Model::USER->LTYPE, QStringLiteral("UU"));
    QCOMPARE(Model::USER->TOTAL_PAY, 77.0);
}

// A refused reload reports the same ACT_102 as a refused log-in and clears the same member fields.
void TstRemotingAccounts::refusedReloadMakesAGuest()
{
    Fixture f;
    QVERIFY(f.started);
    f.member("kate", "pw123456", 120);
    Model::USER->TOTAL_PAY = 77;
    f.client->UID_LOAD("kate", "stale-password");
    QCOMPARE(f.heard(1), QStringList{"ACT_102"});
    QCOMPARE(Model::USER->U_ID, QStringLiteral(""));
    QCOMPARE(Model::USER->LTYPE, QStringLiteral("U"));
    QCOMPARE(Model::USER->UP2_AC, 0.0);
    QCOMPARE(Model::USER->LEVEL, QStringLiteral("0"));
    QCOMPARE(Model::USER->TOTAL_PAY, 77.0); // a reload leaves the total alone
}

// The password is right, so the service's answer is a success; what makes it void is the change of
// user in between.
void TstRemotingAccounts::reloadAnsweredAfterLogOutLeavesAGuest()
{
    // The menu reloads a member's record each time it shows; the member may log out before the
    // answer comes, and the answer must not make them a member again.
    Fixture f;
    QVERIFY(f.started);
    const auto m = f.member("kate", "pw123456", 120);
    Model::USER->NICKNAME = "kate";
    Model::USER->UIDPASSWORD = "pw123456";
    Model::USER->U_ID = m.uid;
    Model::USER->LTYPE = "UU";
    f.client->UID_LOAD("kate", "pw123456");
    // No event loop runs between the call and these lines, so the answer is handled after the
    // log-out. A wait placed in between would let the reload finish first and the case would no
    // longer be tested.
    makeGuestUser();
    Model::USER->NAME = "guest-1";
    Model::USER->UP2_AC = 0;
    // Dropped means silent as well: neither ACT_110 for a reload nor ACT_102 for a refusal may be
    // reported.
    QCOMPARE(f.heard(0), QStringList());
    QCOMPARE(Model::USER->U_ID, QStringLiteral(""));
    QCOMPARE(Model::USER->LTYPE, QStringLiteral("U"));
    QCOMPARE(Model::USER->NAME, QStringLiteral("guest-1"));
    QCOMPARE(Model::USER->UP2_AC, 0.0);
}

void TstRemotingAccounts::reloadRefusedAfterAPasswordChangeKeepsTheMember()
{
    // The menu's reload goes with the password of its time; when the member changes it at once,
    // the service may check the reload against the new one and refuse it. That refusal is about
    // the old password, and must not make the member a guest.
    Fixture f;
    QVERIFY(f.started);
    const auto m = f.member("bob", "bobpw", 120);
    Model::USER->NICKNAME = "bob";
    Model::USER->UIDPASSWORD = "bobpw";
    Model::USER->U_ID = m.uid;
    Model::USER->LTYPE = "UU";
    // "replaced-pw" is neither bob's old password nor his new one, so the service refuses this
    // reload whichever of the two calls it handles first. That makes a result that depends on
    // timing in real use come out the same on each run.
    f.client->UID_LOAD("bob", "replaced-pw");
    f.client->UID_UPDATE_PASSWORD(form({"bob", "bobpw", "n3w-pass", "", "", "", ""}));
    // The password change is the one thing reported. An ACT_102 in the list would mean that the
    // late refusal had been acted on.
    QCOMPARE(f.heard(0), QStringList{"ACT_122"});
    QCOMPARE(Model::USER->U_ID, m.uid);
    QCOMPARE(Model::USER->LTYPE, QStringLiteral("UU"));
    QCOMPARE(Model::USER->UIDPASSWORD, QStringLiteral("n3w-pass"));
}

// A successful registration is also a log-in: the user record ends up with a member id, LTYPE "UU"
// and level "1", and no second call is made for it.
void TstRemotingAccounts::registration()
{
    Fixture f;
    QVERIFY(f.started);
    QVariantList payload = form({"newbie", "pw123456", "pw123456", "", "", "new@example.com", "0922333444"});
    // Slots 3 and 4, display name and sex, are not part of a registration and go as unset values,
    // which is not the same as the empty texts form() put there.
    payload[3] = QVariant();
    payload[4] = QVariant();
    f.client->UID_REG(payload);
    QCOMPARE(f.heard(1), QStringList{"ACT_107=newbie"});
    // A whole number, as the account store keeps it.
    QVERIFY(QRegularExpression(QStringLiteral("^[1-9][0-9]*$")).match(Model::USER->U_ID).hasMatch());
    QCOMPARE(Model::USER->NICKNAME, QStringLiteral("newbie"));
    QCOMPARE(Model::USER->UIDPASSWORD, QStringLiteral("pw123456"));
    QCOMPARE(Model::USER->EMAIL, QStringLiteral("new@example.com"));
    QCOMPARE(Model::USER->TEL, QStringLiteral("0922333444"));
    QCOMPARE(Model::USER->LEVEL, QStringLiteral("1"));
    QCOMPARE(Model::USER->LTYPE, QStringLiteral("UU"));
    QCOMPARE(Model::USER->UP2_AC, 0.0);
    QCOMPARE(Model::USER->IP, QStringLiteral("127.0.0.1"));
    // The account is in the service's store and takes its password.
    QVERIFY(f.service->state().logIn("newbie", "pw123456"));
}

// The slots are account, password, second password (the repeat in a registration, the new one in a
// password change), display name, sex, e-mail and phone. The word after "=" names the field that
// was refused, which lets the form point at it.
void TstRemotingAccounts::formRefusals_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QStringList>("payload");
    QTest::addColumn<QString>("heard");

    // In the store: alice (display name "Alice", alice@x.tw, 0911) and bob, who is logged in.
    QTest::newRow("registration: account taken")
        << "UID_REG" << QStringList{"alice", "pw1", "pw1", "", "", "", ""} << "ACT_108=NICKNAME";
    // The new account name is checked against display names too. "Alice" differs from the account
    // "alice" by case alone and is refused as NAME, not NICKNAME, so accounts are matched with
    // regard to case.
    QTest::newRow("registration: display name taken")
        << "UID_REG" << QStringList{"Alice", "pw1", "pw1", "", "", "", ""} << "ACT_108=NAME";
    QTest::newRow("registration: e-mail taken")
        << "UID_REG" << QStringList{"carol", "pw1", "pw1", "", "", "alice@x.tw", ""} << "ACT_108=EMAIL";
    // The e-mail slot is empty here and the reason is still TEL: an empty slot does not count as
    // taken.
    QTest::newRow("registration: phone taken")
        << "UID_REG" << QStringList{"carol", "pw1", "pw1", "", "", "", "0911"} << "ACT_108=TEL";
    // A wrong password is reported as NICKNAME by the name and contact changes; the password
    // change below calls the same mistake PASSWORD.
    QTest::newRow("name: account wrong") << "UID_UPDATE_NAME" << QStringList{"bob", "wrong", "", "Bobby", "1", "", ""}
                                         << "ACT_121=NICKNAME";
    QTest::newRow("name: display name taken")
        << "UID_UPDATE_NAME" << QStringList{"bob", "bobpw", "", "Alice", "1", "", ""} << "ACT_121=NAME";
    QTest::newRow("contact: account wrong")
        << "UID_UPDATE" << QStringList{"bob", "wrong", "", "", "", "b@x.tw", ""} << "ACT_125=NICKNAME";
    QTest::newRow("contact: e-mail taken")
        << "UID_UPDATE" << QStringList{"bob", "bobpw", "", "", "", "alice@x.tw", ""} << "ACT_125=EMAIL";
    QTest::newRow("contact: phone taken")
        << "UID_UPDATE" << QStringList{"bob", "bobpw", "", "", "", "", "0911"} << "ACT_125=TEL";
    QTest::newRow("password: old password wrong")
        << "UID_UPDATE_PASSWORD" << QStringList{"bob", "wrong", "new1", "", "", "", ""} << "ACT_123=PASSWORD";
    // Recovery looks an account up by slot 0 or by slot 5, and the reason names the one that was
    // filled in.
    QTest::newRow("recovery: no such account")
        << "UID_PASSWORD" << QStringList{"nobody", "", "", "", "", "", ""} << "ACT_131=NICKNAME";
    QTest::newRow("recovery: no such e-mail")
        << "UID_PASSWORD" << QStringList{"", "", "", "", "", "no@x.tw", ""} << "ACT_131=EMAIL";
}

void TstRemotingAccounts::formRefusals()
{
    QFETCH(QString, op);
    QFETCH(QStringList, payload);
    QFETCH(QString, heard);
    Fixture f;
    QVERIFY(f.started);
    const auto alice = f.member("alice", "alicepw", 0, "alice@x.tw", "0911");
    // A new member's display name equals the account, as logIn() shows for kate. Changing it to
    // "Alice" gives the table an account and a display name that can be told apart. An empty
    // return value means that the change was accepted.
    QVERIFY(f.service->state().setNameAndSex(alice.id, "Alice", "0").isEmpty());
    f.member("bob", "bobpw");
    QVariantList p = form(payload);
    // The name form sends the sex as a number, while the table can hold only texts, so "1" becomes
    // 1 here.
    if (op == u"UID_UPDATE_NAME")
        p[4] = payload.at(4).toInt();
    if (op == u"UID_REG")
        f.client->UID_REG(p);
    else if (op == u"UID_UPDATE_NAME")
        f.client->UID_UPDATE_NAME(p);
    else if (op == u"UID_UPDATE")
        f.client->UID_UPDATE(p);
    else if (op == u"UID_UPDATE_PASSWORD")
        f.client->UID_UPDATE_PASSWORD(p);
    else
        f.client->UID_PASSWORD(p);
    QCOMPARE(f.heard(1), QStringList{heard});
    // A refused change must leave the member logged in; a registration has no member to go back
    // to.
    if (op == u"UID_REG") {
        // A refused registration leaves a guest behind.
        QCOMPARE(Model::USER->LTYPE, QStringLiteral("U"));
        QCOMPARE(Model::USER->U_ID, QStringLiteral(""));
    } else {
        QCOMPARE(Model::USER->LTYPE, QStringLiteral("UU"));
    }
}

// The sex goes out as the number 1 and is kept as the text "1". The new name is looked up in the
// service's store as well, since a correct local copy would not prove that it was saved.
void TstRemotingAccounts::nameAndSex()
{
    Fixture f;
    QVERIFY(f.started);
    f.member("bob", "bobpw");
    QVariantList p = form({"bob", "bobpw", "", "小明", "", "", ""});
    p[4] = 1;
    f.client->UID_UPDATE_NAME(p);
    QCOMPARE(f.heard(1), QStringList{"ACT_120"});
    QCOMPARE(Model::USER->NAME, QStringLiteral("小明"));
    QCOMPARE(Model::USER->SEX, QStringLiteral("1"));
    QCOMPARE(f.service->state().memberByNickname("bob")->name, QStringLiteral("小明"));
}

void TstRemotingAccounts::contact()
{
    Fixture f;
    QVERIFY(f.started);
    f.member("bob", "bobpw");
    f.client->UID_UPDATE(form({"bob", "bobpw", "", "", "", "bob@x.tw", "0933"}));
    QCOMPARE(f.heard(1), QStringList{"ACT_124"});
    QCOMPARE(Model::USER->EMAIL, QStringLiteral("bob@x.tw"));
    QCOMPARE(Model::USER->TEL, QStringLiteral("0933"));
}

// The answer reads like a success, with ERR "OK" and the new e-mail, but its CHK is not the
// "UID_LOGON" of a log-in answer. It is therefore taken as a refusal: the ERR text is passed on as
// the reason, which gives the odd "ACT_125=OK", and EMAIL stays as it was.
void TstRemotingAccounts::contactNeedsTheLogInMarker()
{
    Fixture f;
    QVERIFY(f.started);
    f.reply({{"ACTION", "UID_UPDATE"}, {"CHK", "UID_UPDATE_OK"}, {"EMAIL", "x@y.z"}, {"ERR", "OK"}});
    f.client->UID_UPDATE(form({"bob", "bobpw", "", "", "", "x@y.z", ""}));
    QCOMPARE(f.heard(1), QStringList{"ACT_125=OK"});
    QCOMPARE(Model::USER->EMAIL, QStringLiteral(""));
}

// The local password has to follow the change, because later calls send it along. The last two
// checks make sure that the service replaced the old password and did not just accept a second
// one.
void TstRemotingAccounts::passwordChange()
{
    Fixture f;
    QVERIFY(f.started);
    f.member("bob", "bobpw");
    f.client->UID_UPDATE_PASSWORD(form({"bob", "bobpw", "n3w-pass", "", "", "", ""}));
    QCOMPARE(f.heard(1), QStringList{"ACT_122"});
    QCOMPARE(Model::USER->UIDPASSWORD, QStringLiteral("n3w-pass"));
    QVERIFY(f.service->state().logIn("bob", "n3w-pass"));
    QVERIFY(!f.service->state().logIn("bob", "bobpw"));
}

void TstRemotingAccounts::recovery()
{
    Fixture f;
    QVERIFY(f.started);
    f.member("bob", "bobpw", 0, "bob@x.tw");
    f.client->UID_PASSWORD(form({"bob", "", "", "", "", "", ""}));
    QCOMPARE(f.heard(1), QStringList{"ACT_130"});
    // One recovery an hour, by account or by e-mail.
    f.client->UID_PASSWORD(form({"", "", "", "", "", "bob@x.tw", ""}));
    // The list still holds the first call's key, hence two entries. The second request finds the
    // same member by another slot and is refused, so the limit belongs to the account and not to
    // the way it was looked up.
    QCOMPARE(f.heard(2), (QStringList{"ACT_130", "ACT_131=TIME"}));
    // The refused request put nothing in the outbox.
    QCOMPARE(f.service->state().count("OUTBOX"), 1);
}

QTEST_MAIN(TstRemotingAccounts)
#include "tst_remoting_accounts.moc"
