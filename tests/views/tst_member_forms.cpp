// The log-in form, the member hub and the display name form with no window: their checks, texts,
// payloads, results and returns.
#include "chat/remotingharness.h"
#include "comps/ALERT1_MSG.h"
#include "comps/MobileLoading.h"
#include "model/HostLists.h"
#include "support/clientharness.h"
#include "views/UID_LOGON_FORM.h"
#include "views/UID_SETUP_FORM.h"
#include "views/UID_UPDATE_NAME_FORM.h"

#include <QSignalSpy>
#include <QTest>

using clientharness::Client;

namespace {

Client::Options noWindow()
{
    return Client::Options::noWindow();
}

using clientharness::host;

// Writes the member record straight into Model::USER, so a test needs no log-in call. LTYPE "UU"
// marks a member and "U" a guest. The account and password are fixed because later checks compare
// against them: the remembered account in logOnSuccessReturns and the payload in nameChecks. Only
// the name and the sex code vary, since those decide whether the record counts as complete.
void member(const QString &name, const QString &sex)
{
    Model::USER->LTYPE = QStringLiteral("UU");
    Model::USER->U_ID = QStringLiteral("3");
    Model::USER->NICKNAME = QStringLiteral("kate");
    Model::USER->UIDPASSWORD = QStringLiteral("pw123456");
    Model::USER->NAME = name;
    Model::USER->SEX = sex;
}

//! What the next return key fired was, out of the keys recorded.
QString returnKey(const harness::Recorder &rec)
{
    // The outer loop runs over what was heard, so the earliest return key wins whatever its place
    // in the inner list. An entry is either the bare key or the key, "=" and a value, and both
    // forms match. A recorder must be made after any CON_142 or CON_150 that the test fires
    // itself, or that key would be reported as the return.
    for (const QString &k : rec.heard)
        for (const QString &want :
             {Model::CON_105, Model::CON_104, Model::CON_240, Model::CON_130, Model::CON_142, Model::CON_150})
            if (k == want || k.startsWith(want + u'='))
                return want;
    // An empty string means that no return key was fired. The failure rows of nameResults compare
    // against exactly this.
    return QString();
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Every test builds its own Client, but Model and Comp are reached through
// static members, so a test sets the record, PUT and PUT_DATA it depends on after the Client is
// up.
class TestMemberForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logOnChecks_data();
    void logOnChecks();
    void logOnSuccessReturns_data();
    void logOnSuccessReturns();
    void logOnFailureShowsItsNotice();
    void logOnTheServiceFailsEndsTheWait_data();
    void logOnTheServiceFailsEndsTheWait();
    void logOnEntryFocusesTheFirstEmptyInput();
    void onlyTheShownFormTakesTheFocusBack();
    void logOutEmptiesThePassword();
    void hubShowsTheRecord_data();
    void hubShowsTheRecord();
    void hubRowsSetTheReturnAndFire_data();
    void hubRowsSetTheReturnAndFire();
    void hubBack_data();
    void hubBack();
    void hubCopiesAgainLater();
    void nameChecks_data();
    void nameChecks();
    void nameFirstAndLaterShowingsPreselect();
    void nameResults_data();
    void nameResults();
    void nameBackLeadsToTheHub();
};

void TestMemberForms::logOnChecks_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("field");
    // Four characters is the shortest length accepted in either field, so this value never causes
    // the refusal in the rows that test the other field.
    const QString ok = QStringLiteral("abcd");
    QTest::newRow("account 3") << "abc" << ok << "請輸入您的會員帳號"
                               << "NICKNAME_ERR";
    QTest::newRow("account 25") << QString(25, u'a') << ok << "請輸入您的會員帳號"
                                << "NICKNAME_ERR";
    QTest::newRow("password 3") << ok << "abc"
                                << "請輸入您的會員密碼"
                                << "PASSWORD_ERR";
    QTest::newRow("password 25") << ok << QString(25, u'p') << "請輸入您的會員密碼"
                                 << "PASSWORD_ERR";
    // Both fields are too short here, yet one notice is expected: the account is checked first and
    // its failure ends the check.
    QTest::newRow("both wrong: account first") << ""
                                               << ""
                                               << "請輸入您的會員帳號"
                                               << "NICKNAME_ERR";
    QTest::newRow("4 and 24 pass") << ok << QString(24, u'p') << ""
                                   << "";
    QTest::newRow("24 and 4 pass") << QString(24, u'a') << ok << ""
                                   << "";
    QTest::newRow("a space inside is sent as typed") << "ab cd" << ok << ""
                                                     << "";
    // A character outside the basic plane is two units.
    QTest::newRow("12 wide characters are 24 units") << QStringLiteral("😀").repeated(12) << ok << ""
                                                     << "";
    QTest::newRow("13 wide characters are 26 units") << QStringLiteral("😀").repeated(13) << ok << "請輸入您的會員帳號"
                                                     << "NICKNAME_ERR";
}

void TestMemberForms::logOnChecks()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, notice);
    QFETCH(QString, field);
    Client c(noWindow());
    // The recorder is made after this, so what it hears comes from the form and not from the
    // client's start.
    harness::drain();
    auto *form = c.home()->UID_LOGON_screen();
    harness::Recorder rec;
    form->setNICKNAME(account);
    form->setPASSWORD(password);
    form->UID_LOGON_BTN_CLICK();
    if (notice.isEmpty()) {
        QVERIFY(!Comp::ALERT1()->isOpen());
        // Read straight after the click with no wait, so the form has to put the payload on the
        // bus before the click returns. It is the account, then the password, both exactly as
        // typed.
        QCOMPARE(Model::getValue(Model::CON_132).toList(), (QVariantList{account, password}));
    } else {
        QVERIFY(Comp::ALERT1()->isOpen());
        QCOMPARE(Comp::ALERT1()->message(), notice);
        QCOMPARE(Comp::ALERT1()->EVENT, field);
        // The entries are joined before the search because a key sent with a payload may be
        // recorded with a value behind it, which an exact match on one entry would miss.
        QVERIFY(!rec.heard.join(u' ').contains(Model::CON_132));
    }
    harness::drain();
}

// The column put is the screen to return to, inList names the host list that gets A1, and fired is
// the one key expected. An incomplete record outranks the return: with put FMS_LIST and an empty
// name the key is CON_142, not CON_104.
void TestMemberForms::logOnSuccessReturns_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("put");
    QTest::addColumn<QString>("inList");
    QTest::addColumn<QString>("fired");
    QTest::newRow("no name: the name form") << ""
                                            << "1"
                                            << "FMS_LIST"
                                            << "" << Model::CON_142;
    QTest::newRow("no sex: the name form") << "Kate"
                                           << ""
                                           << "FMS_LIST"
                                           << "" << Model::CON_142;
    // Code "A" sends the member to the name form just as an empty sex does, although the hub has a
    // text for it.
    QTest::newRow("sex A: the name form") << "Kate"
                                          << "A"
                                          << ""
                                          << "" << Model::CON_142;
    QTest::newRow("room, host online") << "Kate"
                                       << "0"
                                       << "FMS_CHAT_FRAM"
                                       << "online" << Model::CON_105;
    QTest::newRow("room, host a favourite") << "Kate"
                                            << "0"
                                            << "FMS_CHAT_FRAM"
                                            << "my" << Model::CON_105;
    // Being in the busy list is not enough to go back into a room. The host has to be among the
    // online hosts or the favourites, otherwise the return falls back to the menu.
    QTest::newRow("room, host only busy: the menu") << "Kate"
                                                    << "0"
                                                    << "FMS_CHAT_FRAM"
                                                    << "busy" << Model::CON_130;
    QTest::newRow("online list") << "Kate"
                                 << "1"
                                 << "FMS_LIST"
                                 << "" << Model::CON_104;
    QTest::newRow("profile") << "Kate"
                             << "1"
                             << "A_SHOW"
                             << "" << Model::CON_240;
    // FMS_BUSY is no return target after a log-in, so it ends at the menu like an empty put.
    QTest::newRow("busy list: the menu") << "Kate"
                                         << "1"
                                         << "FMS_BUSY"
                                         << "" << Model::CON_130;
    QTest::newRow("nothing: the menu") << "Kate"
                                       << "1"
                                       << ""
                                       << "" << Model::CON_130;
}

void TestMemberForms::logOnSuccessReturns()
{
    QFETCH(QString, name);
    QFETCH(QString, sex);
    QFETCH(QString, put);
    QFETCH(QString, inList);
    QFETCH(QString, fired);
    Client c(noWindow());
    harness::drain();
    if (inList == u"online")
        Model::SET_FMS_LIST_DATA(host(QStringLiteral("A1")));
    else if (inList == u"my")
        Model::SET_FMS_MY_DATA(host(QStringLiteral("A1")));
    else if (inList == u"busy")
        Model::FMS_BUSY_DATA().upsert(host(QStringLiteral("A1")));
    member(name, sex);
    // Set after the client is up and just before the result is fired, because the menu writes PUT
    // itself when a member enters it.
    Model::PUT = put;
    Model::PUT_DATA = QStringLiteral("A1");
    // No call is made in this test, so the overlay is opened by hand to show that the result
    // closes it.
    Comp::LOADING_OPEN(nullptr);
    harness::Recorder rec;
    // Firing the success key by hand stands in for the service's answer. The checks below do not
    // wait, so the overlay, the return and the remembered account must all be dealt with inside
    // this call.
    Model::setValue(Model::ACT_101);
    QVERIFY(!Comp::ML()->isOpen());
    QVERIFY2(returnKey(rec) == fired, qPrintable(rec.heard.join(u' ')));
    // The account is remembered for the next start.
    const auto row = clientharness::rememberedAccount();
    QVERIFY(row);
    QCOMPARE(row->NICKNAME, QStringLiteral("kate"));
    QCOMPARE(row->PASSWORD, QStringLiteral("pw123456"));
    harness::drain();
}

// The form is never shown here, so the last check proves that a failed log-in closes the overlay
// and gives its notice without moving to another screen.
void TestMemberForms::logOnFailureShowsItsNotice()
{
    Client c(noWindow());
    harness::drain();
    Comp::LOADING_OPEN(nullptr);
    Model::setValue(Model::ACT_102);
    QVERIFY(!Comp::ML()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("帳號密碼錯誤請重新登入"));
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
}

// The kind of answer travels as an int and is cast back to Scripted::Kind in the test. The status
// matters to the refused row; the other two pass 0.
void TestMemberForms::logOnTheServiceFailsEndsTheWait_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("status");
    // A null answer used to be reported as a call not made, which only the version check's
    // listener heard: the overlay stayed up with nothing said.
    QTest::newRow("empty answer") << int(localservice::Scripted::Empty) << 0;
    QTest::newRow("no packet") << int(localservice::Scripted::Garbage) << 0;
    QTest::newRow("refused") << int(localservice::Scripted::Status) << 403;
}

void TestMemberForms::logOnTheServiceFailsEndsTheWait()
{
    QFETCH(int, answer);
    QFETCH(int, status);
    Client c(noWindow());
    harness::drain();
    // The form has to be on screen first, because the test later expects the state to be UID_LOGON
    // still after the failure.
    Model::setValue(Model::CON_131);
    auto *form = c.home()->UID_LOGON_screen();
    form->setNICKNAME(QStringLiteral("demo"));
    form->setPASSWORD(QStringLiteral("demo1234"));
    // Scripted before the click so that it meets the log-in call. It covers one answer only, which
    // is why the second click further down gets the service's normal reply and logs in.
    c.service->scriptNext(localservice::Scripted{localservice::Scripted::Kind(answer), status, {}});
    form->UID_LOGON_BTN_CLICK();
    // The overlay is up as soon as the click returns, while the answer arrives later through the
    // event loop; hence a plain check here and a timed one below.
    QVERIFY(Comp::ML()->isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(!Comp::ML()->isOpen(), 5000);
    QVERIFY(Comp::ALERT1()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("網路連線異常!"));
    QCOMPARE(c.home()->state(), QStringLiteral("UID_LOGON"));
    QCOMPARE(Model::USER->LTYPE, QStringLiteral("U"));
    // The form keeps what was typed: the next tap tries again, and gets in.
    Comp::ALERT1()->CLICK();
    form->UID_LOGON_BTN_CLICK();
    QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 5000);
    harness::drain();
}

// Each showing picks the focus anew: the account when it is empty, the password when only that is
// empty, and nothing when both are filled. The form keeps its inputs between showings, so the test
// can fill them one at a time.
void TestMemberForms::logOnEntryFocusesTheFirstEmptyInput()
{
    Client c(noWindow());
    auto *form = c.home()->UID_LOGON_screen();
    Model::setValue(Model::CON_131);
    QCOMPARE(form->focusField(), QStringLiteral("NICKNAME"));
    QCOMPARE(form->state(), QStringLiteral("NOVA528"));
    QVERIFY(form->hasBack());
    QCOMPARE(Model::currentEVENT, Model::CON_131);
    form->setNICKNAME(QStringLiteral("kate"));
    // Without this the focus left from the showing before could be mistaken for the one set by the
    // next.
    form->clearFocus();
    Model::setValue(Model::CON_131);
    QCOMPARE(form->focusField(), QStringLiteral("PASSWORD"));
    form->setPASSWORD(QStringLiteral("pw"));
    form->clearFocus();
    Model::setValue(Model::CON_131);
    QCOMPARE(form->focusField(), QString());
    Model::APP->VERSION = QStringLiteral("PEARL35");
    // The version is read when the form is shown, so the key is fired again after the change. With
    // this version the form takes another state and loses its back button.
    Model::setValue(Model::CON_131);
    QCOMPARE(form->state(), QStringLiteral("PEARL35"));
    QVERIFY(!form->hasBack());
}

void TestMemberForms::onlyTheShownFormTakesTheFocusBack()
{
    Client c(noWindow());
    auto *form = c.home()->UID_LOGON_screen();
    Model::setValue(Model::CON_131);
    form->clearFocus();
    // Two characters fail the account check, so the click opens the alert with the form's own
    // event, and closing it brings the focus back to the account.
    form->setNICKNAME(QStringLiteral("ab"));
    form->UID_LOGON_BTN_CLICK();
    Comp::ALERT1()->closeArea();
    QCOMPARE(form->focusField(), QStringLiteral("NICKNAME"));
    form->clearFocus();
    Model::setValue(Model::CON_130);
    // The alert carries an event the log-in form answers to, but the menu is now the shown screen.
    // The focus must stay empty, or a hidden form would take the input.
    Comp::ALERT1_MSG_OPEN(nullptr, QStringLiteral("x"), QStringLiteral("PASSWORD_ERR"));
    Comp::ALERT1()->closeArea();
    QCOMPARE(form->focusField(), QString());
}

void TestMemberForms::logOutEmptiesThePassword()
{
    Client c(noWindow());
    auto *form = c.home()->UID_LOGON_screen();
    form->setNICKNAME(QStringLiteral("kate"));
    form->setPASSWORD(QStringLiteral("secret1"));
    // Unlike the name form's CON_143, the bus keeps this payload, password included. Logging out
    // with CON_101 therefore has to empty two places, the form's password and the kept value,
    // while the account stays for the next log-in.
    Model::setValue(Model::CON_132, QVariantList{QStringLiteral("kate"), QStringLiteral("secret1")});
    harness::drain();
    Model::setValue(Model::CON_101);
    QCOMPARE(form->PASSWORD(), QString());
    QCOMPARE(form->NICKNAME(), QStringLiteral("kate"));
    QVERIFY(Model::getValue(Model::CON_132).isNull());
}

void TestMemberForms::hubShowsTheRecord_data()
{
    QTest::addColumn<QString>("sex");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("sexShown");
    QTest::addColumn<QString>("pointsShown");
    QTest::newRow("male, none") << "1" << 0.0 << "男性"
                                << "0";
    QTest::newRow("female") << "0" << 25.0 << "女性"
                            << "25";
    QTest::newRow("T") << "A" << 1.0 << "T"
                       << "1";
    QTest::newRow("P") << "B" << 1.0 << "P"
                       << "1";
    QTest::newRow("0號") << "C" << 1.0 << "0號"
                         << "1";
    QTest::newRow("1號") << "D" << 1.0 << "1號"
                         << "1";
    // An unknown code shows an empty text rather than a default. The points row also pins plain
    // digits: 100000.0 reads "100000", with no separator or exponent, and 12.5 below keeps its
    // fraction.
    QTest::newRow("unknown sex") << "" << 100000.0 << ""
                                 << "100000";
    QTest::newRow("fraction") << "1" << 12.5 << "男性"
                              << "12.5";
}

void TestMemberForms::hubShowsTheRecord()
{
    QFETCH(QString, sex);
    QFETCH(double, points);
    QFETCH(QString, sexShown);
    QFETCH(QString, pointsShown);
    Client c(noWindow());
    member(QStringLiteral("凱特"), sex);
    // The record is filled before CON_150 because the hub shows copies taken when it is entered,
    // not live values.
    Model::USER->UP2_AC = points;
    Model::USER->TEL = QStringLiteral("0912345678");
    Model::USER->EMAIL = QStringLiteral("k@example.com");
    Model::setValue(Model::CON_150);
    auto *hub = c.home()->UID_SETUP_screen();
    QCOMPARE(c.home()->state(), QStringLiteral("UID_SETUP"));
    QCOMPARE(hub->SET_NAME(), QStringLiteral("凱特"));
    QCOMPARE(hub->SET_SEX(), sexShown);
    QCOMPARE(hub->SET_POINT(), pointsShown);
    QCOMPARE(hub->SET_TEL(), QStringLiteral("0912345678"));
    QCOMPARE(hub->SET_EMAIL(), QStringLiteral("k@example.com"));
    QCOMPARE(Model::currentEVENT, Model::CON_150);
}

// Name and sex share CON_142 because one form edits both, and phone and e-mail likewise share
// CON_145.
void TestMemberForms::hubRowsSetTheReturnAndFire_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("key");
    QTest::newRow("name") << "SET_NICKNAME_BACK" << Model::CON_142;
    QTest::newRow("points") << "SET_POINT_BACK" << Model::CON_230;
    QTest::newRow("sex") << "SET_SEX_BACK" << Model::CON_142;
    QTest::newRow("password") << "SET_PASSWORD_BACK" << Model::CON_117;
    QTest::newRow("phone") << "SET_TEL_BACK" << Model::CON_145;
    QTest::newRow("e-mail") << "SET_EMAIL_BACK" << Model::CON_145;
}

void TestMemberForms::hubRowsSetTheReturnAndFire()
{
    QFETCH(QString, row);
    QFETCH(QString, key);
    Client c(noWindow());
    member(QStringLiteral("Kate"), QStringLiteral("1"));
    harness::Recorder rec;
    c.home()->UID_SETUP_screen()->ROW_CLICK(row);
    // This is the value that later brings a finished edit back to the hub: the "done, hub" row of
    // nameResults expects CON_150 for it.
    QCOMPARE(Model::PUT, QStringLiteral("FMS_SETUP"));
    QVERIFY(rec.heard.contains(key));
}

void TestMemberForms::hubBack_data()
{
    QTest::addColumn<QString>("put");
    QTest::addColumn<bool>("hostListed");
    QTest::addColumn<QString>("fired");
    QTest::newRow("room, host listed") << "FMS_CHAT_FRAM" << true << Model::CON_105;
    QTest::newRow("room, host gone: the menu") << "FMS_CHAT_FRAM" << false << Model::CON_130;
    QTest::newRow("after the menu") << "FMS_MENU" << false << Model::CON_130;
    // FMS_SETUP names the hub itself, so going back with it leads to the menu instead of showing
    // the hub again.
    QTest::newRow("after an edit") << "FMS_SETUP" << false << Model::CON_130;
}

void TestMemberForms::hubBack()
{
    QFETCH(QString, put);
    QFETCH(bool, hostListed);
    QFETCH(QString, fired);
    Client c(noWindow());
    member(QStringLiteral("Kate"), QStringLiteral("1"));
    if (hostListed)
        Model::SET_FMS_TRADE_DATA(host(QStringLiteral("A4")));
    Model::PUT = put;
    Model::PUT_DATA = QStringLiteral("A4");
    harness::Recorder rec;
    c.home()->UID_SETUP_screen()->BACK_BTN_CLICK();
    QCOMPARE(returnKey(rec), fired);
    // The hub never clears the return; the menu, entered by a member, writes its own.
    QCOMPARE(Model::PUT, fired == Model::CON_130 ? QStringLiteral("FMS_MENU") : put);
    harness::drain();
}

void TestMemberForms::hubCopiesAgainLater()
{
    Client c(noWindow());
    member(QStringLiteral("Kate"), QStringLiteral("1"));
    auto *hub = c.home()->UID_SETUP_screen();
    // Shortens the wait before the second copy to 30 ms so the test need not sit through the
    // normal delay. It must be set before the hub is shown.
    hub->setRecopyDelayForTest(30);
    QSignalSpy copies(hub, &UID_SETUP_FORM::valuesChanged);
    Model::setValue(Model::CON_150);
    Model::setValue(Model::CON_150);
    // Each showing copies once at once and once later. Two showings give 2 signals here and 4 in
    // the end, so the second showing must not cancel the pending copy of the first.
    QCOMPARE(copies.size(), 2);
    // Changed after the immediate copies, so only a delayed copy can bring this name into the hub.
    Model::USER->NAME = QStringLiteral("Later");
    QTRY_COMPARE(copies.size(), 4);
    QCOMPARE(hub->SET_NAME(), QStringLiteral("Later"));
}

void TestMemberForms::nameChecks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("notice");
    QTest::newRow("empty") << ""
                           << "請輸入您的[網名]";
    QTest::newRow("25") << QString(25, u'n') << "請輸入您的[網名]";
    QTest::newRow("24") << QString(24, u'n') << "";
    // Blanks are neither trimmed nor refused. Three spaces have length 3, which lies within the 1
    // to 24 accepted, and the payload check expects them unchanged.
    QTest::newRow("blanks only") << "   "
                                 << "";
}

void TestMemberForms::nameChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, notice);
    Client c(noWindow());
    member(QStringLiteral("Kate"), QStringLiteral("0"));
    harness::Recorder rec;
    // Shown before the name is typed, because the first showing fills the input from the record
    // and would overwrite the test's value.
    Model::setValue(Model::CON_142);
    auto *form = c.home()->UID_UPDATE_NAME_screen();
    QVERIFY(form);
    form->setNAME(name);
    form->UID_UPDATE_NAME_BTN_CLICK();
    if (notice.isEmpty()) {
        // The request has to be the last key heard, and section() cuts off any "=value" part so
        // that only the key is compared. The payload is taken from the recorder, since the bus
        // does not hold it.
        QCOMPARE(rec.heard.value(rec.heard.size() - 1).section(u'=', 0, 0), Model::CON_143);
        const QVariantList p = rec.payloads.last().toList();
        // The bus keeps no copy of a payload that carries the password.
        QVERIFY(Model::getValue(Model::CON_143).isNull());
        // The size is pinned because the receiver depends on positions: 0 is the account, 1 the
        // password, 3 the new name and 4 the sex.
        QCOMPARE(p.size(), 7);
        QCOMPARE(p.at(0).toString(), QStringLiteral("kate"));
        QCOMPARE(p.at(1).toString(), QStringLiteral("pw123456"));
        QCOMPARE(p.at(3).toString(), name);
        // The sex goes out as a number.
        QCOMPARE(p.at(4).metaType().id(), QMetaType::Int);
        QCOMPARE(p.at(4).toInt(), 0);
        QVERIFY(Comp::ML()->isOpen());
    } else {
        QCOMPARE(Comp::ALERT1()->message(), notice);
        QVERIFY(!rec.heard.contains(Model::CON_143));
    }
    harness::drain();
}

void TestMemberForms::nameFirstAndLaterShowingsPreselect()
{
    Client c(noWindow());
    // The sex is left empty so that the default choice shows. Index 0 of the bar is female and
    // index 1 male.
    member(QStringLiteral("Kate"), QString());
    Model::setValue(Model::CON_142);
    auto *form = c.home()->UID_UPDATE_NAME_screen();
    QCOMPARE(form->NAME(), QStringLiteral("Kate"));
    QCOMPARE(form->selectedIndex(), 1); // first showing: male for an unknown code
    QCOMPARE(form->focusField(), QStringLiteral("NAME"));
    QCOMPARE(Model::currentEVENT, Model::CON_142);
    form->setNAME(QStringLiteral("typed"));
    // With the record's name emptied, the next showing has nothing to put in the input and must
    // leave the typed text alone.
    Model::USER->NAME = QString();
    Model::setValue(Model::CON_142);
    QCOMPARE(form->selectedIndex(), 0); // later showings: female for an unknown code
    QCOMPARE(form->NAME(), QStringLiteral("typed"));
    const QVariantList items = form->BTNBAR();
    QCOMPARE(items.at(0).toMap().value(QStringLiteral("icon")).toString(), QStringLiteral("ICON_SEX_F_16"));
    // The icon depends on the selection: the male entry shows the M2 icon while unselected and the
    // M icon once BTNBAR_CHANGE(1) has picked it.
    QCOMPARE(items.at(1).toMap().value(QStringLiteral("icon")).toString(), QStringLiteral("ICON_SEX_M2_16"));
    form->BTNBAR_CHANGE(1);
    QCOMPARE(form->BTNBAR().at(1).toMap().value(QStringLiteral("icon")).toString(), QStringLiteral("ICON_SEX_M_16"));
}

// Only a success navigates; the failure rows expect a notice and no return key, so the member
// stays on the form. An empty put leads to the online list here, whereas after a log-in it leads
// to the menu.
void TestMemberForms::nameResults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("reason");
    QTest::addColumn<QString>("put");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("fired");
    QTest::newRow("done, hub") << Model::ACT_120 << QVariant() << "FMS_SETUP"
                               << "設定完成" << Model::CON_150;
    QTest::newRow("done, menu") << Model::ACT_120 << QVariant() << "FMS_MENU"
                                << "設定完成" << Model::CON_130;
    QTest::newRow("done, else: online list") << Model::ACT_120 << QVariant() << ""
                                             << "設定完成" << Model::CON_104;
    QTest::newRow("done, room") << Model::ACT_120 << QVariant() << "FMS_CHAT_FRAM"
                                << "設定完成" << Model::CON_105;
    QTest::newRow("account") << Model::ACT_121 << QVariant(QStringLiteral("NICKNAME")) << ""
                             << "修改失敗 : 帳號錯誤"
                             << "";
    QTest::newRow("name taken") << Model::ACT_121 << QVariant(QStringLiteral("NAME")) << ""
                                << "修改失敗 : 網名重覆"
                                << "";
    QTest::newRow("SYS") << Model::ACT_121 << QVariant(QStringLiteral("SYS")) << ""
                         << "設定失敗請確認資料是否正確"
                         << "";
    // A failure without a reason gets the same general notice as "SYS".
    QTest::newRow("null") << Model::ACT_121 << QVariant() << ""
                          << "設定失敗請確認資料是否正確"
                          << "";
}

void TestMemberForms::nameResults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, reason);
    QFETCH(QString, put);
    QFETCH(QString, notice);
    QFETCH(QString, fired);
    Client c(noWindow());
    member(QStringLiteral("Kate"), QStringLiteral("1"));
    // A1 is listed for every row, but only the room row needs it, because a return to a room
    // requires its host to be in a list.
    Model::SET_FMS_LIST_DATA(host(QStringLiteral("A1")));
    Model::setValue(Model::CON_142);
    Model::PUT = put;
    Model::PUT_DATA = QStringLiteral("A1");
    Comp::LOADING_OPEN(nullptr);
    // Made after CON_142 was fired above. That key is one returnKey looks for, so an earlier
    // recorder would report the opening of the form as the return.
    harness::Recorder rec;
    Model::setValue(key, reason);
    QVERIFY(!Comp::ML()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), notice);
    QCOMPARE(returnKey(rec), fired);
    harness::drain();
}

void TestMemberForms::nameBackLeadsToTheHub()
{
    Client c(noWindow());
    member(QStringLiteral("Kate"), QStringLiteral("1"));
    // Back pays no heed to this return: even with the room noted in PUT it goes to the hub. Only a
    // finished change follows PUT.
    Model::PUT = QStringLiteral("FMS_CHAT_FRAM");
    Model::setValue(Model::CON_142);
    c.home()->UID_UPDATE_NAME_screen()->back();
    QCOMPARE(c.home()->state(), QStringLiteral("UID_SETUP"));
}

// QTEST_MAIN supplies main() with the application object and runs the slots. The moc output is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestMemberForms)
#include "tst_member_forms.moc"
