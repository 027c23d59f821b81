// Every account form through the real QML, offscreen: what a screen reader finds on it, a tap on
// its controls, no QML warning, and a screenshot at phone and tablet size.
#include "accountforms.h"
#include "comps/ALERT1_MSG.h"
#include "comps/MobileLoading.h"
#include "lobbytest.h"
#include "model/HostLists.h"
#include "views/REPORT_ABUSE_FORM.h"
#include "views/UID_PASSWORD_FORM.h"
#include "views/UID_REG1_FORM.h"

#include <QTest>

using clientharness::Client;
using lobbytest::sized;
using lobbytest::sizeName;

namespace {

// Puts a logged-in member into the global Model::USER. The e-mail and telephone are set after
// logInDemo(), so these values are the ones that stand when the member's forms open.
void member()
{
    lobbytest::logInDemo();
    Model::USER->EMAIL = QStringLiteral("demo@example.com");
    Model::USER->TEL = QStringLiteral("0912345678");
}

} // namespace

// Each test fires a model key to bring a form up, waits until a known text is shown, then works
// the form through its accessible names and roles as a screen reader would. Results are read from
// the form's controller as well as from the display.
class TestAccountScreensQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyForm_data();
    void everyForm();
    void reportRowsAreTickedByATap();
    void recoveryAsksByTap();
};

// Each row runs the whole walk of everyForm() again at its own size.
void TestAccountScreensQml::everyForm_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("phone") << QSize(320, 480);
    QTest::newRow("tablet") << QSize(768, 1024);
}

void TestAccountScreensQml::everyForm()
{
    QFETCH(QSize, size);
    // Declared before the client, so that it is there while the client's QML loads and outlives
    // it. The list is checked at the very end, after all the forms have been shown.
    clientharness::WarningCatcher catcher;
    Client c(sized(size));
    QVERIFY(c.started);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    // The size's name ends each picture's name, which keeps the phone and tablet pictures of one
    // form apart.
    const QString at = u'_' + sizeName(size);
    auto shot = [&](const QString &name) {
        Client::settle(200);
        c.screenshot(name + at);
    };

    // The forms up to the second registration step are opened before member() has put a user in
    // place.
    Model::setValue(Model::CON_131);
    LOBBY_SHOWN(c, QStringLiteral("忘記密碼"));
    shot(QStringLiteral("UID_LOGON_FORM_empty"));

    Model::setValue(Model::CON_109);
    LOBBY_SHOWN(c, QStringLiteral("輸入E-Mail,查詢密碼"));
    QVERIFY(c.find(QStringLiteral("請輸入您的帳號"), QAccessible::EditableText));
    QVERIFY(c.find(QStringLiteral("請輸入您的註冊郵箱"), QAccessible::EditableText));
    shot(QStringLiteral("UID_PASSWORD_FORM_empty"));
    // Both fields are still empty, so the tap must bring a notice and not a request for the
    // password.
    QVERIFY(c.click(QStringLiteral("輸入帳號,查詢密碼"), QAccessible::Button));
    LOBBY_SHOWN(c, QStringLiteral("請輸入您的會員帳號"));
    shot(QStringLiteral("UID_PASSWORD_FORM_notice"));
    // Confirming the notice sends the focus to the account field, the one that was missing. The
    // wait allows for the focus moving after the tap has returned.
    QVERIFY(c.click(QStringLiteral("確認"), QAccessible::Button));
    QTRY_COMPARE(c.home()->UID_PASSWORD_screen()->focusField(), QStringLiteral("NICKNAME"));

    Model::setValue(Model::CON_135);
    LOBBY_SHOWN(c, QStringLiteral("同意服務條款"));
    QVERIFY(c.find(QStringLiteral("密碼確認"), QAccessible::EditableText));
    QVERIFY(c.find(QStringLiteral("檢視使用條款"), QAccessible::Link));
    shot(QStringLiteral("UID_REG1_FORM_empty"));
    // The terms are ticked first, so the notice that follows is about the account name, which is
    // still empty.
    QVERIFY(c.click(QStringLiteral("同意服務條款"), QAccessible::CheckBox));
    QTRY_VERIFY(c.home()->UID_REG1_screen()->AGREE_RULE());
    QVERIFY(c.click(QStringLiteral("下一步"), QAccessible::Button));
    LOBBY_SHOWN(c, QStringLiteral("請輸入正確的會員帳號"));
    shot(QStringLiteral("UID_REG1_FORM_notice"));
    // Closes the notice, so that it does not stand over the next form and its picture.
    QVERIFY(c.click(QStringLiteral("確認"), QAccessible::Button));

    // The second step is reached by its key, because the first step has just refused to go on
    // without an account name.
    Model::setValue(Model::CON_138);
    LOBBY_SHOWN(c, QStringLiteral("行動電話"));
    QVERIFY(c.find(QStringLiteral("電子郵件"), QAccessible::EditableText));
    shot(QStringLiteral("UID_REG2_FORM_empty"));

    // The log-in must come before CON_150: the set-up screen is checked for the member's name
    // 示範會員.
    member();
    Model::setValue(Model::CON_150);
    LOBBY_SHOWN(c, QStringLiteral("會員資料設定"));
    LOBBY_SHOWN(c, QStringLiteral("示範會員"));
    shot(QStringLiteral("UID_SETUP_FORM_member"));

    Model::setValue(Model::CON_142);
    LOBBY_SHOWN(c, QStringLiteral("會員設定網名"));
    shot(QStringLiteral("UID_UPDATE_NAME_FORM_member"));

    Model::setValue(Model::CON_145);
    LOBBY_SHOWN(c, QStringLiteral("會員修改資料"));
    QVERIFY(c.find(QStringLiteral("行動電話"), QAccessible::EditableText));
    shot(QStringLiteral("UID_UPDATE_FORM_member"));

    Model::setValue(Model::CON_117);
    LOBBY_SHOWN(c, QStringLiteral("會員修改密碼"));
    QVERIFY(c.find(QStringLiteral("舊密碼"), QAccessible::EditableText));
    QVERIFY(c.find(QStringLiteral("確認密碼"), QAccessible::EditableText));
    shot(QStringLiteral("UID_UPDATE_PASSWORD_FORM_empty"));
    // The button carries the same words as the text awaited above, so the role is what picks it.
    // With the fields left empty, the form answers with the wrong-password notice.
    QVERIFY(c.click(QStringLiteral("會員修改密碼"), QAccessible::Button));
    LOBBY_SHOWN(c, QStringLiteral("新設密碼錯誤請確認資料是否正確"));
    shot(QStringLiteral("UID_UPDATE_PASSWORD_FORM_notice"));
    QVERIFY(c.click(QStringLiteral("確認"), QAccessible::Button));

    // Both globals must be set before CON_127 is fired. The host to report is handed over in
    // PUT_DATA as its aid, and first() needs the service to have at least one host.
    Model::APP->VERSION = QStringLiteral("TULIPA");
    Model::PUT_DATA = c.service->state().hosts().first().aid;
    Model::setValue(Model::CON_127);
    LOBBY_SHOWN(c, QStringLiteral("此為色情視訊內容帳號"));
    QVERIFY(c.find(QStringLiteral("說明:"), QAccessible::EditableText));
    // The note stands under the form; on a phone it is scrolled to.
    QVERIFY(c.shownNames().join(u'|').contains(QStringLiteral("經過查證屬實後，我們將會在24小時內刪除或封鎖其帳號")));
    shot(QStringLiteral("REPORT_ABUSE_FORM_empty"));
    // Each reason has its own code, kept as text in ABUSE: this row gives "1".
    QVERIFY(c.click(QStringLiteral("此為詐騙帳號"), QAccessible::CheckBox));
    QTRY_COMPARE(c.home()->REPORT_ABUSE_screen()->ABUSE(), QStringLiteral("1"));
    shot(QStringLiteral("REPORT_ABUSE_FORM_ticked"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
    harness::drain();
}

// Follows one report from the refusal without a reason, through the change of reason, to the
// refusal by the service.
void TestAccountScreensQml::reportRowsAreTickedByATap()
{
    clientharness::WarningCatcher catcher;
    Client c(sized(QSize(768, 1024)));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    member();
    Model::APP->VERSION = QStringLiteral("TULIPA");
    Model::PUT_DATA = c.service->state().hosts().first().aid;
    Model::setValue(Model::CON_127);
    LOBBY_SHOWN(c, QStringLiteral("此帳號令人反感"));
    auto *form = c.home()->REPORT_ABUSE_screen();
    // No row is ticked yet, so the form must ask for a reason.
    QVERIFY(c.click(QStringLiteral("下一步"), QAccessible::Button));
    LOBBY_SHOWN(c, QStringLiteral("請選擇原因再點選[下一步]"));
    QVERIFY(c.click(QStringLiteral("確認"), QAccessible::Button));
    // The rows act as one choice. This tap gives "7"; the tap on another row below gives "6" and
    // must clear this one.
    QVERIFY(c.click(QStringLiteral("此帳號令人反感"), QAccessible::CheckBox));
    QTRY_COMPARE(form->ABUSE(), QStringLiteral("7"));
    // The tick is also read from the accessible state, since the controller's value alone would
    // not show that the row is drawn and announced as checked.
    QVERIFY(c.find(QStringLiteral("此帳號令人反感"), QAccessible::CheckBox)->state().checked);
    QVERIFY(c.click(QStringLiteral("此為色情視訊內容帳號"), QAccessible::CheckBox));
    QTRY_COMPARE(form->ABUSE(), QStringLiteral("6"));
    QVERIFY(!c.find(QStringLiteral("此帳號令人反感"), QAccessible::CheckBox)->state().checked);
    // What is typed reaches the controller and is kept when the service refuses the report.
    QVERIFY(c.click(QStringLiteral("說明:"), QAccessible::EditableText));
    // The keys go to the window one at a time and reach whichever item has the focus, so the tap
    // on the field has to come first.
    for (const char ch : QByteArray("rude"))
        QTest::keyClick(c.window(), ch);
    QTRY_COMPARE(form->MEMO(), QStringLiteral("rude"));
    // Scripts a RESEND error as the service's next answer. It is queued right before the tap, so
    // that the report is the request that receives it.
    localservice::Scripted refuse;
    refuse.kind = localservice::Scripted::Reply;
    refuse.value = QVariantMap{{QStringLiteral("ERR"), QStringLiteral("RESEND")}};
    c.service->scriptNext(refuse);
    QVERIFY(c.click(QStringLiteral("下一步"), QAccessible::Button));
    LOBBY_SHOWN(c, QStringLiteral("檢舉不當使用失敗 : 每3分鐘只能送一次檢舉不當使用"));
    // Checked in the controller and in the field itself, so that neither can lose the text
    // unnoticed.
    QCOMPARE(form->MEMO(), QStringLiteral("rude"));
    QVERIFY(c.find(QStringLiteral("說明:"), QAccessible::EditableText)->text(QAccessible::Value) == u"rude");
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

// Goes from the log-in form to password recovery by taps and typing alone, then checks where
// success and the back button lead.
void TestAccountScreensQml::recoveryAsksByTap()
{
    clientharness::WarningCatcher catcher;
    Client c;
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    Model::setValue(Model::CON_131);
    QVERIFY(c.click(QStringLiteral("忘記密碼"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_PASSWORD"));
    QVERIFY(c.click(QStringLiteral("請輸入您的帳號"), QAccessible::EditableText));
    for (const char ch : QByteArray("demo"))
        QTest::keyClick(c.window(), ch);
    // Waits until the whole name has reached the controller, so that the request is not sent with
    // part of it.
    QTRY_COMPARE(c.home()->UID_PASSWORD_screen()->NICKNAME(), QStringLiteral("demo"));
    QVERIFY(c.click(QStringLiteral("輸入帳號,查詢密碼"), QAccessible::Button));
    LOBBY_SHOWN(c, QStringLiteral("您的會員帳號及密碼我們已經寄至您的E-Mail !!"));
    // On success the menu is already back while the notice still stands over it. The busy popup
    // must have closed before the notice is confirmed.
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QTRY_VERIFY(!Comp::ML()->isOpen());
    QVERIFY(c.click(QStringLiteral("確認"), QAccessible::Button));
    // Back from the recovery screen is the log-in screen.
    Model::setValue(Model::CON_109);
    QVERIFY(c.click(QStringLiteral("返回"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_LOGON"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

// QTEST_MAIN supplies main(). The .moc include after it is needed because a class with Q_OBJECT is
// defined in this .cpp.
QTEST_MAIN(TestAccountScreensQml)
#include "tst_account_screens_qml.moc"
