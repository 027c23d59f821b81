// Every form as a screen-reader user meets it, over the real AT-SPI bus against the local service:
// buttons pressed by their Press action, boxes ticked by their Toggle action, inputs reached by the
// reader's focus and typed on the keyboard, notices read from the accessible tree, and what a
// password input hands out read back.
#include "accountforms.h"
#include "comps/ALERT1_MSG.h"
#include "comps/MobileLoading.h"
#include "lobbytest.h"
#include "screenreader.h"
#include "tst_a_show_support.h"
#include "views/APP_HTML.h"
#include "views/A_GIFT_FORM.h"
#include "views/REPORT_ABUSE_FORM.h"
#include "views/UID_LOGON_FORM.h"
#include "views/UID_REG1_FORM.h"
#include "views/UID_UPDATE_NAME_FORM.h"

#include <QRegularExpression>
#include <QTest>

using clientharness::Client;
using namespace atspi;
using namespace screenreader;

// Drives the client's form screens through their accessible controls and checks the result twice
// over: in what the accessible tree reads, and in the state of the client or the local service.
// Each test builds its own Client, waits for its start, picks a screen with Model::setValue, acts
// on controls found by caption and role, then compares. Slots ending in _data supply rows, by
// column name, to the slot they are named after. Model and Comp are reached as globals, not
// through the Client object. Apart from focusLandsOnTheShownScreen and
// passwordInputsHandOutNoPassword, each test also fails on any warning left in its WarningCatcher.
class TestScreenReaderForms : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void everyControlAnswersItsAccessibleAction_data();
    void everyControlAnswersItsAccessibleAction();
    void focusLandsOnTheShownScreen_data();
    void focusLandsOnTheShownScreen();
    void logInAfterANotice();
    void passwordInputsHandOutNoPassword_data();
    void passwordInputsHandOutNoPassword();
    void recovery();
    void registrationThenNameAndSex();
    void memberDataHubAndContactChange();
    void passwordChange();
    void abuseReport();
    void gift();
    void everyScreenReadsWhole_data();
    void everyScreenReadsWhole();
    void theWaitIsADialogThatCanBeCancelled();
};

namespace {

//! Qt WebEngine 6.4 registers a few of its value types in a way its own QML engine warns about;
//! that is not about the client.
void dropWebEngineTypeWarnings(QStringList &warnings)
{
    // Edits the caller's list in place, so it has to run before the check that the list is empty.
    // It matches on this one phrase; a warning with any other wording stays in the list and still
    // fails the test.
    warnings.removeIf([](const QString &w) {
        return w.contains(QLatin1String("is neither a QObject, nor default- and copy-constructible"));
    });
}

//! Roles a user acts on: each must be named and answer its action.
bool actedOn(const QString &role)
{
    // The filter everyScreenReadsWhole applies to its walk: labels, headings and dialogs return
    // false and are not checked for a name or an action. A role added here also needs a matching
    // branch in that test, because whatever its chain does not name is expected to offer "press".
    return role == Button || role == CheckBox || role == Radio || role == Text || role == Password || role == Link ||
           role == QStringLiteral("page tab") || role == QStringLiteral("scroll bar");
}

} // namespace

void TestScreenReaderForms::everyControlAnswersItsAccessibleAction_data()
{
    // In process, through the same action interface the bus's Press and Toggle call: each
    // control does what a tap on it does. "NOTICE" is a notice opening; anything else the screen
    // shown after.
    QTest::addColumn<QString>("key");
    // When true, the test logs in as demo before the key is set; the hub and the screens that
    // change member data need it.
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("effect");
    // The role column is an int, and Qt Test insists that each value streamed into a row has
    // exactly its column's type. Hence this int constant, and the int() around QAccessible::Link
    // in the terms row.
    const int button = QAccessible::Button;
    const QString notice = QStringLiteral("NOTICE");
    // Nothing is typed before the press, so a form's send button answers with a notice. A row
    // reads in column order: the next one sets CON_131, stays logged out, presses the button
    // "註冊會員" and expects the home view in state UID_REG1.
    QTest::newRow("log-in: log in") << Model::CON_131 << false << QStringLiteral("登入") << button << notice;
    QTest::newRow("log-in: register") << Model::CON_131 << false << QStringLiteral("註冊會員") << button
                                      << QStringLiteral("UID_REG1");
    QTest::newRow("log-in: forgotten") << Model::CON_131 << false << QStringLiteral("忘記密碼") << button
                                       << QStringLiteral("UID_PASSWORD");
    QTest::newRow("recovery: by account")
        << Model::CON_109 << false << QStringLiteral("輸入帳號,查詢密碼") << button << notice;
    QTest::newRow("recovery: by e-mail") << Model::CON_109 << false << QStringLiteral("輸入E-Mail,查詢密碼") << button
                                         << notice;
    QTest::newRow("recovery: back") << Model::CON_109 << false << QStringLiteral("返回") << button
                                    << QStringLiteral("UID_LOGON");
    QTest::newRow("registration 1: next") << Model::CON_135 << false << QStringLiteral("下一步") << button << notice;
    QTest::newRow("registration 1: terms") << Model::CON_135 << false << QStringLiteral("檢視使用條款")
                                           << int(QAccessible::Link) << QStringLiteral("APP_HTML");
    QTest::newRow("registration 2: send") << Model::CON_138 << false << QStringLiteral("送出") << button << notice;
    QTest::newRow("registration 2: back")
        << Model::CON_138 << false << QStringLiteral("返回") << button << QStringLiteral("UID_REG1");
    // Name and sex share the screen UID_UPDATE_NAME, and phone and e-mail share UID_UPDATE, so
    // these rows prove which screen opens but not which of its inputs was meant.
    QTest::newRow("hub: display name") << Model::CON_150 << true << QStringLiteral("網名") << button
                                       << QStringLiteral("UID_UPDATE_NAME");
    QTest::newRow("hub: sex") << Model::CON_150 << true << QStringLiteral("性別") << button
                              << QStringLiteral("UID_UPDATE_NAME");
    QTest::newRow("hub: password") << Model::CON_150 << true << QStringLiteral("登入密碼") << button
                                   << QStringLiteral("UID_UPDATE_PASSWORD");
    QTest::newRow("hub: phone") << Model::CON_150 << true << QStringLiteral("電話") << button
                                << QStringLiteral("UID_UPDATE");
    QTest::newRow("hub: e-mail") << Model::CON_150 << true << QStringLiteral("電子信箱") << button
                                 << QStringLiteral("UID_UPDATE");
    QTest::newRow("hub: back") << Model::CON_150 << true << QStringLiteral("返回") << button
                               << QStringLiteral("FMS_MENU");
    QTest::newRow("name: save") << Model::CON_142 << true << QStringLiteral("會員設定網名") << button << notice;
    QTest::newRow("contacts: save") << Model::CON_145 << true << QStringLiteral("會員修改資料") << button << notice;
    QTest::newRow("password change: save")
        << Model::CON_117 << true << QStringLiteral("會員修改密碼") << button << notice;
    QTest::newRow("abuse report: next") << Model::CON_127 << true << QStringLiteral("下一步") << button << notice;
}

void TestScreenReaderForms::everyControlAnswersItsAccessibleAction()
{
    // The names given to QFETCH must match the addColumn names of the data slot, and so must the
    // types; a mismatch shows up when the test runs, not when it is built.
    QFETCH(QString, key);
    QFETCH(bool, member);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, effect);
    // Declared ahead of the client, so that it is already in place while the client starts up.
    clientharness::WarningCatcher catcher;
    Client c;
    // The QTRY macros keep the event loop running while they poll, which is what lets the client
    // finish starting. The menu is the known starting point before a key is set.
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    if (member)
        logIn(c, QStringLiteral("demo"), QStringLiteral("demo1234"));
    // The abuse report is about a particular host, so the edition and a host's aid are put in
    // place before its key is set. first() needs a service with at least one host; on an empty
    // list it is undefined.
    if (key == Model::CON_127) {
        Model::APP->VERSION = QStringLiteral("TULIPA");
        Model::PUT_DATA = c.service->state().hosts().first().aid;
    }
    Model::setValue(key);
    // Looks for caption and role together, since a caption alone could also fit a label. On
    // failure the message lists the names that were shown instead.
    QVERIFY2(c.waitFor(name, 5000, QAccessible::Role(role)), qPrintable(c.shownNames().join(u", ")));
    // Looked up only once the wait has succeeded, because the pointer is used on the next line
    // without a null check of its own.
    QAccessibleInterface *control = c.find(name, QAccessible::Role(role));
    QVERIFY(control->actionInterface());
    const QString action = QAccessibleActionInterface::pressAction();
    // doAction returns nothing, so an action the control does not offer would only show later as a
    // missing effect. Checking the list first makes the failure point at the control itself.
    QVERIFY(control->actionInterface()->actionNames().contains(action));
    control->actionInterface()->doAction(action);
    // "NOTICE" is a marker, not a state of the home view, so it takes its own branch. The notice
    // must open, be found as a dialog by its title, and close again through its own button;
    // otherwise the state itself is compared.
    if (effect == u"NOTICE") {
        QTRY_VERIFY_WITH_TIMEOUT(Comp::ALERT1()->isOpen(), 10000);
        // The notice is read out by its title and closed by its own button's action.
        QTRY_VERIFY(c.find(kNotice, QAccessible::Dialog));
        QTRY_VERIFY(c.find(kOk, QAccessible::Button));
        // The button is looked up again rather than kept from the check above, so no interface
        // pointer is held across a turn of the event loop.
        c.find(kOk, QAccessible::Button)->actionInterface()->doAction(action);
        QTRY_VERIFY(!Comp::ALERT1()->isOpen());
    } else {
        QTRY_COMPARE(c.home()->state(), effect);
    }
    // Needed for the terms row, which opens the web page screen. It has to come before the check,
    // or the engine's own type warnings would fail that row.
    dropWebEngineTypeWarnings(catcher.warnings);
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestScreenReaderForms::focusLandsOnTheShownScreen_data()
{
    QTest::addColumn<QString>("key");
    // The same input is identified in two ways: "input" is the item's objectName inside the
    // client, while "heard" is the caption the reader finds it by. The test checks the focus
    // through both.
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("heard");
    QTest::addColumn<QString>("role");
    QTest::newRow("contacts") << Model::CON_145 << QStringLiteral("EMAIL") << QStringLiteral("電子郵件") << Text;
    QTest::newRow("name") << Model::CON_142 << QStringLiteral("NAME") << QStringLiteral("網名:") << Text;
    QTest::newRow("password change") << Model::CON_117 << QStringLiteral("PASSWORD") << QStringLiteral("舊密碼")
                                     << Password;
}

void TestScreenReaderForms::focusLandsOnTheShownScreen()
{
    // A screen that asks for an input as it shows gets it, the first time and when shown again:
    // the reader hears the focus there and the keyboard types into it.
    QFETCH(QString, key);
    QFETCH(QString, input);
    QFETCH(QString, heard);
    QFETCH(QString, role);
    Client c;
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    Reader at;
    logIn(c, QStringLiteral("demo"), QStringLiteral("demo1234"));
    // Two rounds, 0 and 1, each passing through the hub first. The wait for UID_SETUP makes sure
    // the form has really been left, so that round 1 tests a form shown again and not one that was
    // never hidden.
    for (int shown = 0; shown < 2; ++shown) {
        Model::setValue(Model::CON_150);
        QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_SETUP"));
        Model::setValue(key);
        // activeFocusItem() is null while nothing in the window has the focus. The next line
        // dereferences it, so this wait has to come first.
        QTRY_VERIFY(c.window()->activeFocusItem());
        QTRY_COMPARE(c.window()->activeFocusItem()->objectName(), input);
        // The client's own focus item is already right at this point, but the reader learns of it
        // over the bus, in its own time. That is why this side is polled for up to 5 seconds
        // instead of being compared once.
        QVERIFY2(QTest::qWaitFor([&] { return at.find(heard, role).focused; }, 5000), qPrintable(at.names()));
    }
}

void TestScreenReaderForms::logInAfterANotice()
{
    clientharness::WarningCatcher catcher;
    Client c;
    QVERIFY(c.started);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    // Declared after the client, so it is destroyed before it and does not outlive the application
    // it reads.
    Reader at;
    QVERIFY(at.started());
    Model::setValue(Model::CON_131);
    // The button being in the tree is the sign that the log-in screen can be read; only then is it
    // pressed.
    ATSPI_SHOWN(at, QStringLiteral("登入"), Button);

    // Sent empty: the notice is read from the tree, by its title and its message.
    PRESS(at, QStringLiteral("登入"));
    ATSPI_SHOWN(at, QStringLiteral("請輸入您的會員帳號"), Label);
    ATSPI_SHOWN(at, kNotice, Dialog);
    PRESS(at, kOk);
    // The notice has to be gone before the focus is checked, since the keyboard goes back to the
    // form only as the notice closes.
    QVERIFY(at.waitGone(QStringLiteral("請輸入您的會員帳號")));
    // Closing it gives the keyboard back to the input it named.
    QVERIFY2(QTest::qWaitFor([&] { return at.find(QStringLiteral("帳號"), Text).focused; }, 5000),
             qPrintable(at.names()));
    // The keys go to the window and not to a named input, so they land wherever the focus is.
    // NICKNAME becoming "demo" therefore confirms that the focus reported by the reader is also
    // where typing goes.
    type(c.window(), QStringLiteral("demo"));
    QTRY_COMPARE(c.home()->UID_LOGON_screen()->NICKNAME(), QStringLiteral("demo"));

    FILL(at, c, QStringLiteral("密碼"), Password, QStringLiteral("demo1234"));
    QTRY_COMPARE(c.home()->UID_LOGON_screen()->PASSWORD(), QStringLiteral("demo1234"));
    PRESS(at, QStringLiteral("登入"));
    // The user's LTYPE follows from the service's answer, so it gets 10 seconds, twice the default
    // of the QTRY macros. The menu is checked afterwards, once the log-in is known to have gone
    // through.
    QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 10000);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestScreenReaderForms::passwordInputsHandOutNoPassword_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("member");
    // Captions of the password inputs on each screen: one at log-in, two at registration, three
    // for the change. The test fills them in this order, and a caption must match the tree exactly
    // to be found.
    QTest::addColumn<QStringList>("inputs");
    QTest::newRow("log-in") << Model::CON_131 << false << QStringList{QStringLiteral("密碼")};
    QTest::newRow("registration") << Model::CON_135 << false
                                  << QStringList{QStringLiteral("密碼"), QStringLiteral("密碼確認")};
    QTest::newRow("password change") << Model::CON_117 << true
                                     << QStringList{QStringLiteral("舊密碼"), QStringLiteral("新密碼"),
                                                    QStringLiteral("確認密碼")};
}

void TestScreenReaderForms::passwordInputsHandOutNoPassword()
{
    QFETCH(QString, key);
    QFETCH(bool, member);
    QFETCH(QStringList, inputs);
    Client c;
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    Reader at;
    if (member)
        logIn(c, QStringLiteral("demo"), QStringLiteral("demo1234"));
    Model::setValue(key);
    // Chosen to make leaks easy to tell: it is 11 characters long and starts with a capital H,
    // which none of the captions contain. The length and the H are both used in the checks below.
    const QString secret = QStringLiteral("Hush7secret");
    // Listening has to begin before the first key is typed, or the events that echo the typing
    // would be missed and the last check would have nothing to look at.
    QVERIFY(at.listen());
    for (const QString &name : std::as_const(inputs)) {
        FILL(at, c, name, Password, secret);
        const Seen s = at.find(name, Password);
        // Qt 6.4 hands out no name for password text (measured): the reader announces the
        // description, which holds the input's caption as shown. A Qt that keeps the name must
        // keep the caption there too.
        QCOMPARE(s.description, name);
        // Both outcomes are accepted, an empty name or the caption, so the test holds on either
        // kind of Qt. Anything else, such as the typed text, fails and is printed.
        QVERIFY2(s.ownName.isEmpty() || s.ownName == name, qPrintable(s.ownName));
        QVERIFY(s.focused);
        QVERIFY(s.has(QStringLiteral("editable")));
        // This catches the password handed out whole. For "Hush7secret" the text must then be 11
        // characters long, which rules out an empty or shortened answer, and must hold no H, which
        // catches an input that shows the first character and masks the rest.
        QVERIFY2(!s.text.contains(secret), qPrintable(s.text));
        // What shows is what is read: one dot per character.
        QCOMPARE(s.text.size(), secret.size());
        QVERIFY(!s.text.contains(u'H'));
    }
    // Nothing else on the screen reads the password out either, nor do the events a reader
    // echoes as the user types (it heard the focus move, so it was listening).
    QVERIFY(!at.names(true).contains(secret));
    // Bus events arrive on their own schedule, so each poll adds what has come in to this list. An
    // empty list would let the loop below pass without testing a thing, so at least one event is
    // required first.
    QStringList heard;
    QVERIFY(QTest::qWaitFor(
        [&] {
            heard += at.heard();
            return !heard.isEmpty();
        },
        5000));
    for (const QString &h : std::as_const(heard))
        QVERIFY2(!h.contains(secret), qPrintable(h));
}

void TestScreenReaderForms::recovery()
{
    clientharness::WarningCatcher catcher;
    Client c;
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    Reader at;
    Model::setValue(Model::CON_131);
    // Goes in by the log-in screen's own button instead of setting CON_109, so the way there is
    // tested as well.
    PRESS(at, QStringLiteral("忘記密碼"));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_PASSWORD"));
    // First press with the input left empty: it must ask for the account and not send anything
    // off. The second press, after the typing below, is the real request.
    PRESS(at, QStringLiteral("輸入帳號,查詢密碼"));
    ATSPI_SHOWN(at, QStringLiteral("請輸入您的會員帳號"), Label);
    PRESS(at, kOk);
    // Waits for the focus to return to the input after the notice, because the typing that follows
    // goes to the window and would be lost without it.
    QVERIFY2(QTest::qWaitFor([&] { return at.find(QStringLiteral("請輸入您的帳號"), Text).focused; }, 5000),
             qPrintable(at.names()));
    type(c.window(), QStringLiteral("demo"));
    PRESS(at, QStringLiteral("輸入帳號,查詢密碼"));
    ATSPI_SHOWN(at, QStringLiteral("您的會員帳號及密碼我們已經寄至您的E-Mail !!"), Label);
    // The screen has already changed to the menu while the success notice is still open, so the
    // state is checked first and the notice closed afterwards.
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    PRESS(at, kOk);
    // Back from the recovery screen is the log-in screen.
    Model::setValue(Model::CON_109);
    // The press closes the loop: the test went from log-in to recovery, and back must lead to the
    // log-in screen even though this time the key opened recovery directly.
    PRESS(at, QStringLiteral("返回"));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_LOGON"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestScreenReaderForms::registrationThenNameAndSex()
{
    clientharness::WarningCatcher catcher;
    Client c;
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    Reader at;
    Model::setValue(Model::CON_135);
    ATSPI_SHOWN(at, QStringLiteral("同意服務條款"), CheckBox);
    FILL(at, c, QStringLiteral("帳號"), Text, QStringLiteral("readerone"));
    FILL(at, c, QStringLiteral("密碼"), Password, QStringLiteral("pw1234"));
    FILL(at, c, QStringLiteral("密碼確認"), Password, QStringLiteral("pw1234"));

    // The terms, pressed by the link's own action, open in the web page screen; back returns to
    // the form as it was left.
    QVERIFY2(at.press(QStringLiteral("檢視使用條款"), Link), qPrintable(at.names()));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("APP_HTML"));
    ATSPI_SHOWN(at, QStringLiteral("服務條款"), Heading);
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->APP_HTML_screen()->pageState(), QStringLiteral("shown"), 20000);
    c.screenshot(QStringLiteral("reader_terms"));
    // The page itself is read: its document by its title, and its text.
    ATSPI_SHOWN(at, QStringLiteral("服務條款"), QStringLiteral("document web"));
    ATSPI_SHOWN(at, QStringLiteral("使用本服務即表示您同意遵守本條款。"), Label);
    PRESS(at, QStringLiteral("返回"));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_REG1"));
    ATSPI_SHOWN(at, QStringLiteral("同意服務條款"), CheckBox);
    QCOMPARE(c.home()->UID_REG1_screen()->NICKNAME(), QStringLiteral("readerone"));

    // Not agreed yet: the terms notice.
    PRESS(at, QStringLiteral("下一步"));
    ATSPI_SHOWN(at, QStringLiteral("你必須同意使用條款"), Label);
    PRESS(at, kOk);
    QVERIFY(at.waitGone(QStringLiteral("你必須同意使用條款")));

    // Ticked by the reader's toggle, the box is read as ticked and the form takes it.
    TOGGLE(at, QStringLiteral("同意服務條款"), CheckBox);
    QTRY_VERIFY(at.find(QStringLiteral("同意服務條款"), CheckBox).has(QStringLiteral("checked")));
    QTRY_VERIFY(c.home()->UID_REG1_screen()->AGREE_RULE());
    PRESS(at, QStringLiteral("下一步"));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_REG2"));

    FILL(at, c, QStringLiteral("電子郵件"), Text, QStringLiteral("readerone@example.com"));
    FILL(at, c, QStringLiteral("行動電話"), Text, QStringLiteral("0987654321"));
    PRESS(at, QStringLiteral("送出"));
    ATSPI_SHOWN(at, QStringLiteral("註冊成功"), Label);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_UPDATE_NAME"));
    QVERIFY(c.service->state().memberByNickname(QStringLiteral("readerone")));
    PRESS(at, kOk);

    // The name and sex form the new member lands on.
    FILL(at, c, QStringLiteral("網名:"), Text, QStringLiteral("讀者"));
    // The sex choices are read as radio buttons, one group named as the hub names the choice.
    const Seen female = at.waitFor(QStringLiteral("女性"), Radio);
    QVERIFY2(female.found, qPrintable(at.names()));
    QCOMPARE(female.parent, QStringLiteral("性別[panel]"));
    QCOMPARE(at.find(QStringLiteral("男性"), Radio).parent, QStringLiteral("性別[panel]"));
    QVERIFY(!at.find(QStringLiteral("女性"), CheckBox).found);
    // One of the two is checked as the form shows.
    QVERIFY(at.find(QStringLiteral("男性"), Radio).has(QStringLiteral("checked")) !=
            female.has(QStringLiteral("checked")));
    TOGGLE(at, QStringLiteral("女性"), Radio);
    QTRY_VERIFY(at.find(QStringLiteral("女性"), Radio).has(QStringLiteral("checked")));
    QVERIFY(!at.find(QStringLiteral("男性"), Radio).has(QStringLiteral("checked")));
    QCOMPARE(c.home()->UID_UPDATE_NAME_screen()->selectedIndex(), 0);
    // Toggling the chosen one again keeps it chosen: one of the two is always checked.
    // The toggle has run when the reader's call returns, and the window's word of a state change
    // went out before that answer.
    TOGGLE(at, QStringLiteral("女性"), Radio);
    QVERIFY(at.find(QStringLiteral("女性"), Radio).has(QStringLiteral("checked")));
    QCOMPARE(c.home()->UID_UPDATE_NAME_screen()->selectedIndex(), 0);
    // Pressed, the other one is chosen; toggled back, the first.
    QVERIFY2(at.press(QStringLiteral("男性"), Radio), qPrintable(at.names()));
    QTRY_VERIFY(at.find(QStringLiteral("男性"), Radio).has(QStringLiteral("checked")));
    QVERIFY(!at.find(QStringLiteral("女性"), Radio).has(QStringLiteral("checked")));
    QCOMPARE(c.home()->UID_UPDATE_NAME_screen()->selectedIndex(), 1);
    TOGGLE(at, QStringLiteral("女性"), Radio);
    QTRY_COMPARE(c.home()->UID_UPDATE_NAME_screen()->selectedIndex(), 0);
    PRESS(at, QStringLiteral("會員設定網名"));
    ATSPI_SHOWN(at, QStringLiteral("設定完成"), Label);
    QTRY_COMPARE_WITH_TIMEOUT(Model::USER->NAME, QStringLiteral("讀者"), 10000);
    QCOMPARE(Model::USER->SEX, QStringLiteral("0"));
    dropWebEngineTypeWarnings(catcher.warnings);
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestScreenReaderForms::memberDataHubAndContactChange()
{
    clientharness::WarningCatcher catcher;
    Client c;
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    Reader at;
    logIn(c, QStringLiteral("hubber"), QStringLiteral("pw1234"));
    Model::setValue(Model::CON_150);
    // Any leaves the role open: only the title's presence matters, not how it is exposed.
    ATSPI_SHOWN(at, QStringLiteral("會員資料設定"), Any);
    PRESS(at, QStringLiteral("電子信箱"));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_UPDATE"));
    // The input holds the address on file: replaced from the keyboard.
    QVERIFY(at.focus(QStringLiteral("電子郵件"), Text));
    QTRY_VERIFY(at.find(QStringLiteral("電子郵件"), Text).focused);
    // Relies on the local service holding the account "hubber" with this address. It also makes
    // sure the old text has arrived before it is replaced.
    QCOMPARE(at.find(QStringLiteral("電子郵件"), Text).text, QStringLiteral("hubber@example.com"));
    // Selects the whole address, so that the typing replaces it. Without this the new address
    // would be inserted into the old one and the comparison at the end would fail.
    QTest::keyClick(c.window(), Qt::Key_A, Qt::ControlModifier);
    type(c.window(), QStringLiteral("hub.new@example.net"));
    PRESS(at, QStringLiteral("會員修改資料"));
    ATSPI_SHOWN(at, QStringLiteral("修改完成"), Label);
    ATSPI_SHOWN(at, kNotice, Dialog);
    // The client returns to the hub while the notice is still open. The notice is closed only
    // after that, and then the hub's label is read.
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->state(), QStringLiteral("UID_SETUP"), 10000);
    PRESS(at, kOk);
    // The hub reads the new address.
    ATSPI_SHOWN(at, QStringLiteral("hub.new@example.net"), Label);
    QCOMPARE(Model::USER->EMAIL, QStringLiteral("hub.new@example.net"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestScreenReaderForms::passwordChange()
{
    clientharness::WarningCatcher catcher;
    Client c;
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    Reader at;
    // The account must exist in the local service with exactly this password, since the same one
    // is entered below as the old password.
    logIn(c, QStringLiteral("changer"), QStringLiteral("old12345"));
    Model::PUT = QStringLiteral("FMS_SETUP");
    Model::setValue(Model::CON_117);
    FILL(at, c, QStringLiteral("舊密碼"), Password, QStringLiteral("old12345"));
    FILL(at, c, QStringLiteral("新密碼"), Password, QStringLiteral("new12345"));
    FILL(at, c, QStringLiteral("確認密碼"), Password, QStringLiteral("new12345"));
    PRESS(at, QStringLiteral("會員修改密碼"));
    ATSPI_SHOWN(at, QStringLiteral("密碼修改完成"), Label);
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->state(), QStringLiteral("UID_SETUP"), 10000);
    // Asks the service directly whether the new password now logs in. The notice and the change of
    // screen come from the client and would not prove that the password was stored.
    QVERIFY(c.service->state().logIn(QStringLiteral("changer"), QStringLiteral("new12345")));
    PRESS(at, kOk);
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestScreenReaderForms::abuseReport()
{
    clientharness::WarningCatcher catcher;
    Client c;
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    Reader at;
    logIn(c, QStringLiteral("reporter"), QStringLiteral("pw1234"));
    Model::APP->VERSION = QStringLiteral("TULIPA");
    // The host being reported, set before the key that opens the form. As above, the service needs
    // at least one host for first().
    Model::PUT_DATA = c.service->state().hosts().first().aid;
    Model::setValue(Model::CON_127);
    // Pressed with no reason chosen: the form must ask for one. The same button sends the report
    // further down, once a reason is ticked and the description filled in.
    PRESS(at, QStringLiteral("下一步"));
    ATSPI_SHOWN(at, QStringLiteral("請選擇原因再點選[下一步]"), Label);
    PRESS(at, kOk);
    TOGGLE(at, QStringLiteral("此帳號令人反感"), CheckBox);
    QTRY_VERIFY(at.find(QStringLiteral("此帳號令人反感"), CheckBox).has(QStringLiteral("checked")));
    // The tick must also reach the form's own value, which is "7" for this reason. A single
    // comparison is enough, because the line above has already waited for the box to read as
    // checked.
    QCOMPARE(c.home()->REPORT_ABUSE_screen()->ABUSE(), QStringLiteral("7"));
    FILL(at, c, QStringLiteral("說明:"), Text, QStringLiteral("rude"));
    PRESS(at, QStringLiteral("下一步"));
    ATSPI_SHOWN(at, QStringLiteral("您檢舉不當使用已經送出,我們會盡快處理."), Label);
    PRESS(at, kOk);
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestScreenReaderForms::gift()
{
    clientharness::WarningCatcher catcher;
    Client c(profiletest::options(true));
    // The set-up shared with the show tests: the client has to be settled before the log-in, and
    // the log-in has to succeed before the member screens are opened.
    QVERIFY(profiletest::settled(c));
    Reader at;
    QVERIFY(profiletest::logInAsDemo());
    Model::setValue(Model::CON_130);
    Model::setValue(Model::CON_104);
    // The list of hosts is filled asynchronously. A host can be pressed only once there is at
    // least one entry.
    QTRY_VERIFY(Model::FMS_LIST_DATA().length() > 0);
    // From here the way is the user's own: the host in the list, then the profile, then the gift
    // form.
    PRESS(at, QStringLiteral("美美"));
    PRESS(at, QStringLiteral("詳細資料"));
    PRESS(at, QStringLiteral("贈送禮物"));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("A_GIFT"));

    // Next with nothing chosen asks for a gift.
    PRESS(at, QStringLiteral("下一步"));
    ATSPI_SHOWN(at, QStringLiteral("請選擇您要送的禮物再點選[下一步]"), Label);
    PRESS(at, kOk);
    PRESS(at, QStringLiteral("香水(200點)"));
    // The value kept is the price: "香水(200點)" gives "200", and the confirmation further down names
    // the same 200 points. Choosing another gift means changing all of these together.
    QTRY_COMPARE(c.home()->A_GIFT_screen()->GIFT_SELECTED(), QStringLiteral("200"));
    // The gift is a button and not a radio or check box, yet it must read as checked so that the
    // reader can tell which one is chosen.
    QTRY_VERIFY(at.find(QStringLiteral("香水(200點)"), Button).has(QStringLiteral("checked")));
    FILL(at, c, QStringLiteral("留言:"), Text, QStringLiteral("hello"));
    QTRY_COMPARE(c.home()->A_GIFT_screen()->MEMO(), QStringLiteral("hello"));
    PRESS(at, QStringLiteral("下一步"));
    // The first press only asks for confirmation and names the cost. The gift goes out with the
    // separate button 確定送禮.
    ATSPI_SHOWN(at, QStringLiteral("請確認您要贈送禮物給主持人，會員帳號會扣200點"), Label);
    PRESS(at, QStringLiteral("確定送禮"));
    ATSPI_SHOWN(at, QStringLiteral("您贈送禮物已經完成"), Label);
    // The client is back on the host's screen while the closing notice is still open, so the state
    // is compared before the notice is closed.
    QTRY_COMPARE(c.home()->state(), QStringLiteral("A_SHOW"));
    PRESS(at, kOk);
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestScreenReaderForms::everyScreenReadsWhole_data()
{
    // Each screen with a form or a list, reached as a user reaches it (a key the home view
    // handles, then presses by the reader): the controls it must show, as "name|role", and a
    // press that raises a notice with the notice's text.
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("member");
    // Captions pressed one after another once the key is set. An empty list means the key alone
    // leads to the screen.
    QTest::addColumn<QStringList>("route");
    // The last entry has a second use: the test waits for it as the sign that the screen is ready.
    // It should be a control that belongs to this screen, and the list must not be empty.
    QTest::addColumn<QStringList>("controls");
    // Left empty where no notice is tested; the test then skips that part, and the notice column
    // is empty too.
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("notice");
    // These helpers write an entry in the form the test builds from the walk, so that the two can
    // be compared as plain strings: tab(u"在線主持人") gives "在線主持人|page tab". The stated return type
    // keeps the result a QString whatever type the + expression has.
    const auto b = [](const char16_t *n) -> QString { return QString::fromUtf16(n) + u'|' + Button; };
    const auto t = [](const char16_t *n) -> QString { return QString::fromUtf16(n) + u'|' + Text; };
    const auto p = [](const char16_t *n) -> QString { return QString::fromUtf16(n) + u'|' + Password; };
    const auto box = [](const char16_t *n) -> QString { return QString::fromUtf16(n) + u'|' + CheckBox; };
    const auto tab = [](const char16_t *n) -> QString { return QString::fromUtf16(n) + QStringLiteral("|page tab"); };
    const auto bar = [](const char16_t *n) -> QString { return QString::fromUtf16(n) + QStringLiteral("|scroll bar"); };
    const QString back = b(u"返回");
    // The shared first step of the rows that go through the host list; each of them adds its own
    // presses after it.
    const QStringList toHost{QStringLiteral("美美")};

    QTest::newRow("log-in") << Model::CON_131 << false << QStringList()
                            << QStringList{back, b(u"忘記密碼"), t(u"帳號"), p(u"密碼"), b(u"登入"), b(u"註冊會員")}
                            << QStringLiteral("登入") << QStringLiteral("請輸入您的會員帳號");
    QTest::newRow("recovery") << Model::CON_109 << false << QStringList()
                              << QStringList{back, t(u"請輸入您的帳號"), b(u"輸入帳號,查詢密碼"),
                                             t(u"請輸入您的註冊郵箱"), b(u"輸入E-Mail,查詢密碼")}
                              << QStringLiteral("輸入E-Mail,查詢密碼") << QStringLiteral("請輸入您的註冊郵箱");
    QTest::newRow("registration 1") << Model::CON_135 << false << QStringList()
                                    << QStringList{back,
                                                   b(u"下一步"),
                                                   t(u"帳號"),
                                                   p(u"密碼"),
                                                   p(u"密碼確認"),
                                                   box(u"同意服務條款"),
                                                   QStringLiteral("檢視使用條款|") + Link}
                                    << QStringLiteral("下一步") << QStringLiteral("請輸入正確的會員帳號");
    QTest::newRow("registration 2") << Model::CON_138 << false << QStringList()
                                    << QStringList{back, b(u"送出"), t(u"電子郵件"), t(u"行動電話")}
                                    << QStringLiteral("送出") << QStringLiteral("請輸入您的[電話]");
    QTest::newRow("member data hub") << Model::CON_150 << true << QStringList()
                                     << QStringList{back,           b(u"網名"), b(u"剩餘點數"), b(u"性別"),
                                                    b(u"登入密碼"), b(u"電話"), b(u"電子信箱")}
                                     << QString() << QString();
    QTest::newRow("name and sex") << Model::CON_142 << true << QStringList()
                                  << QStringList{back, t(u"網名:"), QStringLiteral("女性|") + Radio,
                                                 QStringLiteral("男性|") + Radio, b(u"會員設定網名")}
                                  << QString() << QString();
    QTest::newRow("e-mail and phone") << Model::CON_145 << true << QStringList()
                                      << QStringList{back, t(u"電子郵件"), t(u"行動電話"), b(u"會員修改資料")}
                                      << QString() << QString();
    QTest::newRow("password change") << Model::CON_117 << true << QStringList()
                                     << QStringList{back, p(u"舊密碼"), p(u"新密碼"), p(u"確認密碼"),
                                                    b(u"會員修改密碼")}
                                     << QStringLiteral("會員修改密碼")
                                     << QStringLiteral("新設密碼錯誤請確認資料是否正確");
    QTest::newRow("member menu") << Model::CON_130 << true << QStringList()
                                 << QStringList{b(u"帳號資料"),     b(u"目前在線主持人"), b(u"我的最愛主持人"),
                                                b(u"已消費主持人"), b(u"購買點數(網站)"), b(u"使用說明"),
                                                b(u"客服中心"),     b(u"登出帳號"),       bar(u"主目錄")}
                                 << QString() << QString();
    // Its last entry is the scroll bar named after the list, so the test waits for the list itself
    // and not just for the buttons around it.
    QTest::newRow("host list") << Model::CON_104 << true << QStringList()
                               << QStringList{b(u"主目錄"),   b(u"重新整理"), tab(u"在線主持人"),    tab(u"忙線主持人"),
                                              b(u"選擇列表"), b(u"編號排序"), b(u"狀態排序"),        b(u"網名排序"),
                                              b(u"頻道排序"), b(u"美美"),     bar(u"在線主持人列表")}
                               << QString() << QString();
    QTest::newRow("profile") << Model::CON_104 << true << (toHost + QStringList{QStringLiteral("詳細資料")})
                             << QStringList{back, b(u"加入最愛"), b(u"贈送禮物"), b(u"進入包廂"), bar(u"詳細資料")}
                             << QString() << QString();
    QTest::newRow("gift") << Model::CON_104 << true
                          << (toHost + QStringList{QStringLiteral("詳細資料"), QStringLiteral("贈送禮物")})
                          << QStringList{back,        b(u"下一步"),    b(u"巧克力(50點)"), b(u"鑽石(500點)"),
                                         t(u"留言:"), bar(u"贈送禮物")}
                          << QStringLiteral("下一步") << QStringLiteral("請選擇您要送的禮物再點選[下一步]");
    QTest::newRow("message board") << Model::CON_104 << true << (toHost + QStringList{QStringLiteral("留言給女友")})
                                   << QStringList{back, b(u"送出"), t(u"留言:")} << QString() << QString();
    QTest::newRow("contact form") << Model::CON_130 << true << QStringList{QStringLiteral("客服中心")}
                                  << QStringList{back, b(u"送出"), t(u"留言:")} << QString() << QString();
    QTest::newRow("abuse report") << Model::CON_127 << true << QStringList()
                                  << QStringList{back, b(u"下一步"), box(u"此帳號令人反感"),
                                                 box(u"此為色情視訊內容帳號"), t(u"說明:")}
                                  << QStringLiteral("下一步") << QStringLiteral("請選擇原因再點選[下一步]");
}

void TestScreenReaderForms::everyScreenReadsWhole()
{
    // Walked as a screen reader walks it: every control shown is named, none by an internal
    // name, and each answers its action; the screen's own controls are all there; a notice it
    // raises is read from the tree and closed by its button.
    QFETCH(QString, key);
    QFETCH(bool, member);
    QFETCH(QStringList, route);
    QFETCH(QStringList, controls);
    QFETCH(QString, press);
    QFETCH(QString, notice);
    clientharness::WarningCatcher catcher;
    Client c(profiletest::options(true));
    QVERIFY(profiletest::settled(c));
    Reader at;
    if (member) {
        // The edition whose menu and host dialog hold the contact form and the message board.
        Model::APP->VERSION = QStringLiteral("TULIPA");
        Model::MAIN_MENU_MEMBER_DATA().clear();
        Model::MAIN_MENU_MEMBER_DATA().clearSort();
        logIn(c, QStringLiteral("demo"), QStringLiteral("demo1234"));
        Model::PUT_DATA = c.service->state().hosts().first().aid;
    }
    Model::setValue(key);
    for (const QString &step : std::as_const(route))
        PRESS(at, step);
    // The screen is made whole once loaded: with its own controls shown, so is every other.
    for (const QString &control : std::as_const(controls))
        ATSPI_SHOWN(at, control.section(u'|', 0, 0), control.section(u'|', 1));

    const QList<Seen> shown = at.walk();
    QVERIFY(!shown.isEmpty());
    QStringList found;
    for (const Seen &s : shown) {
        found << s.name + u'|' + s.role;
        if (!actedOn(s.role))
            continue;
        const QString what = s.name + u'[' + s.role + u']';
        QVERIFY2(!s.name.trimmed().isEmpty(), qPrintable(u"unnamed " + what + u" / " + at.names(true)));
        // An internal name ("BTN_NEXT") read out instead of the shown language.
        static const QRegularExpression internal(QStringLiteral("^[A-Z0-9_]+$"));
        QVERIFY2(!internal.match(s.name).hasMatch(), qPrintable(what));
        // A password input is read by its caption and holds only dots.
        if (s.role == Password) {
            QCOMPARE(s.description, s.name);
            QVERIFY2(s.text.count(QChar(0x25CF)) == s.text.size(), qPrintable(s.text));
        }
        if (s.role == Text || s.role == Password)
            QVERIFY2(s.has(QStringLiteral("editable")) && s.has(QStringLiteral("focusable")), qPrintable(what));
        else if (s.role == CheckBox || s.role == Radio)
            QVERIFY2(s.actions.contains(QStringLiteral("toggle")), qPrintable(what));
        else if (s.role == QStringLiteral("scroll bar"))
            QVERIFY2(s.actions.contains(QStringLiteral("increase")), qPrintable(what));
        else
            QVERIFY2(s.actions.contains(QStringLiteral("press")), qPrintable(what));
    }
    for (const QString &control : std::as_const(controls))
        QVERIFY2(found.contains(control), qPrintable(u"missing " + control + u" / " + at.names()));

    if (!press.isEmpty()) {
        PRESS(at, press);
        ATSPI_SHOWN(at, notice, Label);
        ATSPI_SHOWN(at, kNotice, Dialog);
        PRESS(at, kOk);
        QVERIFY(at.waitGone(kNotice, Dialog));
    }
    dropWebEngineTypeWarnings(catcher.warnings);
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestScreenReaderForms::theWaitIsADialogThatCanBeCancelled()
{
    // A log-in the service never answers: the loading overlay is read as a dialog named by the
    // wait text, and its cancel, pressed by the reader, takes it away.
    clientharness::WarningCatcher catcher;
    Client c;
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    Reader at;
    Model::setValue(Model::CON_131);
    FILL(at, c, QStringLiteral("帳號"), Text, QStringLiteral("demo"));
    FILL(at, c, QStringLiteral("密碼"), Password, QStringLiteral("demo1234"));
    localservice::Scripted stall;
    stall.kind = localservice::Scripted::Stall;
    // Set up after the inputs are filled and just before the press, so that the stalled answer is
    // the one to the log-in.
    c.service->scriptNext(stall);
    PRESS(at, QStringLiteral("登入"));
    const QString wait = QStringLiteral("資料載入中請稍後..");
    ATSPI_SHOWN(at, wait, Dialog);
    // Ties the dialog the reader found to the client's loading overlay, so the cancel below can be
    // checked on both sides.
    QVERIFY(Comp::ML()->isOpen());
    // The cancel is inside the dialog the reader announced.
    const Seen cancel = at.waitFor(QStringLiteral("取消"), Button);
    QVERIFY2(cancel.found, qPrintable(at.names()));
    // With the name[role] form, the expected parent is "資料載入中請稍後..[dialog]". A cancel button
    // placed elsewhere on the screen would not satisfy this.
    QCOMPARE(cancel.parent, wait + u"[dialog]");
    // The busy ring says nothing the dialog's name does not.
    for (const Seen &s : at.walk())
        QVERIFY2(!s.name.isEmpty() || s.parent != wait + u"[dialog]", qPrintable(s.role));
    PRESS(at, QStringLiteral("取消"));
    // First the dialog has to leave the tree, which takes time to reach the reader; after that the
    // overlay's own state is compared once.
    QVERIFY(at.waitGone(wait, Dialog));
    QVERIFY(!Comp::ML()->isOpen());
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

// The class is declared in a .cpp file with Q_OBJECT, so the output of moc has to be included
// here, after the class, for its slots to be found and linked.
CLIENT_TEST_MAIN(TestScreenReaderForms)
#include "tst_screen_reader_forms.moc"
