// Every form as a screen-reader user meets it, over the real AT-SPI bus against the local service:
// buttons pressed by their Press action, boxes ticked by their Toggle action, inputs reached by the
// reader's focus and typed on the keyboard, notices read from the accessible tree, and what a
// password input hands out read back.
#include "accountforms.h"
#include "comps/ALERT1_MSG.h"
#include "lobbytest.h"
#include "screenreader.h"
#include "tst_a_show_support.h"
#include "views/A_GIFT_FORM.h"
#include "views/REPORT_ABUSE_FORM.h"
#include "views/UID_LOGON_FORM.h"
#include "views/UID_REG1_FORM.h"

#include <QTest>

using clientharness::Client;
using namespace atspi;
using namespace screenreader;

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
};

void TestScreenReaderForms::everyControlAnswersItsAccessibleAction_data()
{
    // In process, through the same action interface the bus's Press and Toggle call: each
    // control does what a tap on it does. "NOTICE" is a notice opening; anything else the screen
    // shown after.
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("effect");
    const int button = QAccessible::Button;
    const QString notice = QStringLiteral("NOTICE");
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
    QTest::newRow("registration 2: send") << Model::CON_138 << false << QStringLiteral("送出") << button << notice;
    QTest::newRow("registration 2: back")
        << Model::CON_138 << false << QStringLiteral("返回") << button << QStringLiteral("UID_REG1");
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
    QFETCH(QString, key);
    QFETCH(bool, member);
    QFETCH(QString, name);
    QFETCH(int, role);
    QFETCH(QString, effect);
    clientharness::WarningCatcher catcher;
    Client c;
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    if (member)
        logIn(c, QStringLiteral("demo"), QStringLiteral("demo1234"));
    if (key == Model::CON_127) {
        Model::APP->VERSION = QStringLiteral("TULIPA");
        Model::PUT_DATA = c.service->state().hosts().first().aid;
    }
    Model::setValue(key);
    QVERIFY2(c.waitFor(name, 5000, QAccessible::Role(role)), qPrintable(c.shownNames().join(u", ")));
    QAccessibleInterface *control = c.find(name, QAccessible::Role(role));
    QVERIFY(control->actionInterface());
    const QString action = QAccessibleActionInterface::pressAction();
    QVERIFY(control->actionInterface()->actionNames().contains(action));
    control->actionInterface()->doAction(action);
    if (effect == u"NOTICE") {
        QTRY_VERIFY_WITH_TIMEOUT(Comp::ALERT1()->isOpen(), 10000);
        // The notice is read out by its title and closed by its own button's action.
        QTRY_VERIFY(c.find(kNotice, QAccessible::Dialog));
        QTRY_VERIFY(c.find(kOk, QAccessible::Button));
        c.find(kOk, QAccessible::Button)->actionInterface()->doAction(action);
        QTRY_VERIFY(!Comp::ALERT1()->isOpen());
    } else {
        QTRY_COMPARE(c.home()->state(), effect);
    }
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestScreenReaderForms::focusLandsOnTheShownScreen_data()
{
    QTest::addColumn<QString>("key");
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
    for (int shown = 0; shown < 2; ++shown) {
        Model::setValue(Model::CON_150);
        QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_SETUP"));
        Model::setValue(key);
        QTRY_VERIFY(c.window()->activeFocusItem());
        QTRY_COMPARE(c.window()->activeFocusItem()->objectName(), input);
        QVERIFY2(QTest::qWaitFor([&] { return at.find(heard, role).focused; }, 5000), qPrintable(at.names()));
    }
}

void TestScreenReaderForms::logInAfterANotice()
{
    clientharness::WarningCatcher catcher;
    Client c;
    QVERIFY(c.started);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    Reader at;
    QVERIFY(at.started());
    Model::setValue(Model::CON_131);
    ATSPI_SHOWN(at, QStringLiteral("登入"), Button);

    // Sent empty: the notice is read from the tree, by its title and its message.
    PRESS(at, QStringLiteral("登入"));
    ATSPI_SHOWN(at, QStringLiteral("請輸入您的會員帳號"), Label);
    ATSPI_SHOWN(at, kNotice, Dialog);
    PRESS(at, kOk);
    QVERIFY(at.waitGone(QStringLiteral("請輸入您的會員帳號")));
    // Closing it gives the keyboard back to the input it named.
    QVERIFY2(QTest::qWaitFor([&] { return at.find(QStringLiteral("帳號"), Text).focused; }, 5000),
             qPrintable(at.names()));
    type(c.window(), QStringLiteral("demo"));
    QTRY_COMPARE(c.home()->UID_LOGON_screen()->NICKNAME(), QStringLiteral("demo"));

    FILL(at, c, QStringLiteral("密碼"), Password, QStringLiteral("demo1234"));
    QTRY_COMPARE(c.home()->UID_LOGON_screen()->PASSWORD(), QStringLiteral("demo1234"));
    PRESS(at, QStringLiteral("登入"));
    QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 10000);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestScreenReaderForms::passwordInputsHandOutNoPassword_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("member");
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
    const QString secret = QStringLiteral("Hush7secret");
    QVERIFY(at.listen());
    for (const QString &name : std::as_const(inputs)) {
        FILL(at, c, name, Password, secret);
        const Seen s = at.find(name, Password);
        QVERIFY(s.has(QStringLiteral("editable")));
        QVERIFY2(!s.text.contains(secret), qPrintable(s.text));
        // What shows is what is read: one dot per character.
        QCOMPARE(s.text.size(), secret.size());
        QVERIFY(!s.text.contains(u'H'));
    }
    // Nothing else on the screen reads the password out either, nor do the events a reader
    // echoes as the user types (it heard the focus move, so it was listening).
    QVERIFY(!at.names(true).contains(secret));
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
    PRESS(at, QStringLiteral("忘記密碼"));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_PASSWORD"));
    PRESS(at, QStringLiteral("輸入帳號,查詢密碼"));
    ATSPI_SHOWN(at, QStringLiteral("請輸入您的會員帳號"), Label);
    PRESS(at, kOk);
    QVERIFY2(QTest::qWaitFor([&] { return at.find(QStringLiteral("請輸入您的帳號"), Text).focused; }, 5000),
             qPrintable(at.names()));
    type(c.window(), QStringLiteral("demo"));
    PRESS(at, QStringLiteral("輸入帳號,查詢密碼"));
    ATSPI_SHOWN(at, QStringLiteral("您的會員帳號及密碼我們已經寄至您的E-Mail !!"), Label);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    PRESS(at, kOk);
    // Back from the recovery screen is the log-in screen.
    Model::setValue(Model::CON_109);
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
    // The sex choices are checkable buttons, which Qt Quick Controls reports as check boxes.
    TOGGLE(at, QStringLiteral("女性"), CheckBox);
    QTRY_VERIFY(at.find(QStringLiteral("女性"), CheckBox).has(QStringLiteral("checked")));
    QVERIFY(!at.find(QStringLiteral("男性"), CheckBox).has(QStringLiteral("checked")));
    PRESS(at, QStringLiteral("會員設定網名"));
    ATSPI_SHOWN(at, QStringLiteral("設定完成"), Label);
    QTRY_COMPARE_WITH_TIMEOUT(Model::USER->NAME, QStringLiteral("讀者"), 10000);
    QCOMPARE(Model::USER->SEX, QStringLiteral("0"));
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
    ATSPI_SHOWN(at, QStringLiteral("會員資料設定"), Any);
    PRESS(at, QStringLiteral("電子信箱"));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_UPDATE"));
    // The input holds the address on file: replaced from the keyboard.
    QVERIFY(at.focus(QStringLiteral("電子郵件"), Text));
    QTRY_VERIFY(at.find(QStringLiteral("電子郵件"), Text).focused);
    QCOMPARE(at.find(QStringLiteral("電子郵件"), Text).text, QStringLiteral("hubber@example.com"));
    QTest::keyClick(c.window(), Qt::Key_A, Qt::ControlModifier);
    type(c.window(), QStringLiteral("hub.new@example.net"));
    PRESS(at, QStringLiteral("會員修改資料"));
    ATSPI_SHOWN(at, QStringLiteral("修改完成"), Label);
    ATSPI_SHOWN(at, kNotice, Dialog);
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
    logIn(c, QStringLiteral("changer"), QStringLiteral("old12345"));
    Model::PUT = QStringLiteral("FMS_SETUP");
    Model::setValue(Model::CON_117);
    FILL(at, c, QStringLiteral("舊密碼"), Password, QStringLiteral("old12345"));
    FILL(at, c, QStringLiteral("新密碼"), Password, QStringLiteral("new12345"));
    FILL(at, c, QStringLiteral("確認密碼"), Password, QStringLiteral("new12345"));
    PRESS(at, QStringLiteral("會員修改密碼"));
    ATSPI_SHOWN(at, QStringLiteral("密碼修改完成"), Label);
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->state(), QStringLiteral("UID_SETUP"), 10000);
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
    Model::PUT_DATA = c.service->state().hosts().first().aid;
    Model::setValue(Model::CON_127);
    PRESS(at, QStringLiteral("下一步"));
    ATSPI_SHOWN(at, QStringLiteral("請選擇原因再點選[下一步]"), Label);
    PRESS(at, kOk);
    TOGGLE(at, QStringLiteral("此帳號令人反感"), CheckBox);
    QTRY_VERIFY(at.find(QStringLiteral("此帳號令人反感"), CheckBox).has(QStringLiteral("checked")));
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
    QVERIFY(profiletest::settled(c));
    Reader at;
    QVERIFY(profiletest::logInAsDemo());
    Model::setValue(Model::CON_130);
    Model::setValue(Model::CON_104);
    QTRY_VERIFY(Model::FMS_LIST_DATA().length() > 0);
    PRESS(at, QStringLiteral("美美"));
    PRESS(at, QStringLiteral("詳細資料"));
    PRESS(at, QStringLiteral("贈送禮物"));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("A_GIFT"));

    // Next with nothing chosen asks for a gift.
    PRESS(at, QStringLiteral("下一步"));
    ATSPI_SHOWN(at, QStringLiteral("請選擇您要送的禮物再點選[下一步]"), Label);
    PRESS(at, kOk);
    PRESS(at, QStringLiteral("香水(200點)"));
    QTRY_COMPARE(c.home()->A_GIFT_screen()->GIFT_SELECTED(), QStringLiteral("200"));
    QTRY_VERIFY(at.find(QStringLiteral("香水(200點)"), Button).has(QStringLiteral("checked")));
    FILL(at, c, QStringLiteral("留言:"), Text, QStringLiteral("hello"));
    QTRY_COMPARE(c.home()->A_GIFT_screen()->MEMO(), QStringLiteral("hello"));
    PRESS(at, QStringLiteral("下一步"));
    ATSPI_SHOWN(at, QStringLiteral("請確認您要贈送禮物給主持人，會員帳號會扣200點"), Label);
    PRESS(at, QStringLiteral("確定送禮"));
    ATSPI_SHOWN(at, QStringLiteral("您贈送禮物已經完成"), Label);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("A_SHOW"));
    PRESS(at, kOk);
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

QTEST_MAIN(TestScreenReaderForms)
#include "tst_screen_reader_forms.moc"
