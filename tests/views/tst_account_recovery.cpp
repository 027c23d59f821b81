// Password recovery with no window: its two ways of asking, every answer and text, the overlay's
// half second, the focus after a notice, and what the network-back replay brings back.
#include "accountforms.h"
#include "comps/ALERT1_MSG.h"
#include "comps/MobileLoading.h"
#include "support/clientharness.h"
#include "views/UID_PASSWORD_FORM.h"
#include "views/UID_REG2_FORM.h"

#include <QElapsedTimer>
#include <QTest>

using clientharness::Client;
using namespace accountforms;

namespace {

//! The recovery calls the service received.
int recoveryCalls(Client &c)
{
    // Reads the service's call log, so the test has to turn recording on first. A call without
    // arguments gives an invalid variant, which reads as an empty string and is not counted.
    int n = 0;
    for (const auto &call : c.service->calls())
        if (call.args.value(0).toString() == u"UID_PASSWORD")
            ++n;
    return n;
}

// Sets the key without a payload, which only shows the screen. The same key with a list of seven
// values is the request itself, so the payload alone separates showing from asking.
UID_PASSWORD_FORM *openRecovery(Client &c)
{
    Model::setValue(Model::CON_109);
    return c.home()->UID_PASSWORD_screen();
}

} // namespace

// Answers are mostly fired by hand here, and the tests that do reach the service wait for its
// notice or for a change of screen.
class TestAccountRecovery : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void firstShowing();
    void asks_data();
    void asks();
    void answers_data();
    void answers();
    void overlayGoesAfterHalfASecondWithoutAnAnswer();
    void focusAfterANoticeOnlyOnDisplay();
    void backIsTheLogIn();
    void networkBackShowsTheScreenAndSendsNothing();
    void againstTheService();
};

// The screen keeps its input between showings, where the password change form empties its fields
// each time.
void TestAccountRecovery::firstShowing()
{
    Client c(noWindow());
    Model::currentEVENT = QString();
    auto *form = openRecovery(c);
    QVERIFY(form);
    QCOMPARE(c.home()->state(), QStringLiteral("UID_PASSWORD"));
    QCOMPARE(Model::currentEVENT, Model::CON_109);
    QCOMPARE(form->title(), QStringLiteral("會員查詢密碼"));
    // The line about the reset link is expected twice, once under each way of asking.
    QCOMPARE(form->texts(),
             (QStringList{"會員查詢密碼", "請輸入您的帳號", "密碼重置連結將發送到您的註冊郵箱裡", "輸入帳號,查詢密碼",
                          "請輸入您的註冊郵箱", "密碼重置連結將發送到您的註冊郵箱裡", "輸入E-Mail,查詢密碼"}));
    // Later entries keep what was typed.
    form->setNICKNAME(QStringLiteral("kate"));
    // Leaves for the main menu, so that the key below is a real return to the screen.
    Model::setValue(Model::CON_130);
    Model::currentEVENT = QString();
    Model::setValue(Model::CON_109);
    QCOMPARE(Model::currentEVENT, Model::CON_109);
    QCOMPARE(form->NICKNAME(), QStringLiteral("kate"));
}

// Each way looks at its own input only. The two rows with a notice fill the other input, so a
// check that took either one would fail there.
void TestAccountRecovery::asks_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("way"); // "account", "email", "enter account", "enter email"
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("field");
    QTest::newRow("no account, e-mail filled") << ""
                                               << "k@example.com"
                                               << "account"
                                               << "請輸入您的會員帳號"
                                               << "NICKNAME_ERR";
    QTest::newRow("no e-mail, account filled") << "kate"
                                               << ""
                                               << "email"
                                               << "請輸入您的註冊郵箱"
                                               << "EMAIL_ERR";
    // The only demand is that the input is not empty; no minimum length applies as it does to the
    // passwords.
    QTest::newRow("one character is enough") << "k"
                                             << ""
                                             << "account"
                                             << ""
                                             << "";
    QTest::newRow("by account sends the account only") << "kate"
                                                       << "k@example.com"
                                                       << "account"
                                                       << ""
                                                       << "";
    QTest::newRow("by e-mail sends the e-mail only") << "kate"
                                                     << "k@example.com"
                                                     << "email"
                                                     << ""
                                                     << "";
    // The contact form would refuse this text. Here it is sent, and the service decides whether it
    // knows the address.
    QTest::newRow("no pattern for the e-mail") << ""
                                               << "not an address"
                                               << "email"
                                               << ""
                                               << "";
    // The blanks around the name must reach the service, so trimming before sending would break
    // this row.
    QTest::newRow("blanks are sent as typed") << " kate "
                                              << ""
                                              << "account"
                                              << ""
                                              << "";
    // Enter in an input does what the button beside it does, including the notice when the input
    // is empty.
    QTest::newRow("Enter in the account") << "kate"
                                          << "k@example.com"
                                          << "enter account"
                                          << ""
                                          << "";
    QTest::newRow("Enter in the e-mail") << "kate"
                                         << "k@example.com"
                                         << "enter email"
                                         << ""
                                         << "";
    QTest::newRow("Enter in an empty e-mail") << "kate"
                                              << ""
                                              << "enter email"
                                              << "請輸入您的註冊郵箱"
                                              << "EMAIL_ERR";
}

// Asks once for each row and compares the notice or the request. The rows with a notice end early,
// with nothing sent and no overlay.
void TestAccountRecovery::asks()
{
    QFETCH(QString, account);
    QFETCH(QString, email);
    QFETCH(QString, way);
    QFETCH(QString, notice);
    QFETCH(QString, field);
    Client c(noWindow());
    auto *form = openRecovery(c);
    form->setNICKNAME(account);
    form->setEMAIL(email);
    // Must come after the opening, which sets the same key as the request. A recorder made earlier
    // would hold the showing as its first entry.
    harness::Recorder rec;
    if (way == u"account")
        form->UID_PASSWORD_NICKNAME_BTN_CLICK();
    else if (way == u"email")
        form->UID_PASSWORD_EMAIL_BTN_CLICK();
    else
        form->enterPressed(way.endsWith(u"account") ? QStringLiteral("NICKNAME") : QStringLiteral("EMAIL"));
    if (!notice.isEmpty()) {
        QCOMPARE(Comp::ALERT1()->message(), notice);
        QCOMPARE(Comp::ALERT1()->EVENT, field);
        QVERIFY(keys(rec).isEmpty());
        QVERIFY(!Comp::ML()->isOpen());
        return;
    }
    QVERIFY(Comp::ML()->isOpen());
    // Exactly one key, compared before the event loop runs, so an answer cannot have been added
    // yet.
    QCOMPARE(keys(rec), QStringList{Model::CON_109});
    // Matches both "account" and "enter account", so a button row and its Enter row expect the
    // same payload.
    const bool byAccount = way.endsWith(u"account");
    const QString none = QStringLiteral("");
    // Of the seven places the account takes the first and the e-mail the sixth, where the contact
    // request has it too. The input not asked by must stay out even when it is filled.
    const QVariantList want = byAccount ? QVariantList{account, none, none, none, none, none, none}
                                        : QVariantList{none, none, none, none, none, email, none};
    QCOMPARE(rec.payloads.value(0).toList(), want);
    // The home view sends it and stays where it is.
    QCOMPARE(c.home()->state(), QStringLiteral("UID_PASSWORD"));
    QCOMPARE(Model::currentEVENT, Model::CON_109);
    harness::drain();
    // The inputs keep their text across the answer.
    QCOMPARE(form->NICKNAME(), account);
    QCOMPARE(form->EMAIL(), email);
}

// ACT_130 reports success and leads to the main menu. ACT_131 is a refusal that stays on the
// screen, and three reason words have their own text there.
void TestAccountRecovery::answers_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("reason");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("state");
    const QString stays = QStringLiteral("UID_PASSWORD");
    QTest::newRow("sent") << Model::ACT_130 << QVariant() << "您的會員帳號及密碼我們已經寄至您的E-Mail !!"
                          << "FMS_MENU";
    QTest::newRow("no such account") << Model::ACT_131 << QVariant(QStringLiteral("NICKNAME"))
                                     << "密碼查詢失敗 : 帳號不存在" << stays;
    QTest::newRow("once an hour") << Model::ACT_131 << QVariant(QStringLiteral("TIME"))
                                  << "密碼查詢失敗 : 1小時內只能查詢一次" << stays;
    QTest::newRow("no such e-mail") << Model::ACT_131 << QVariant(QStringLiteral("EMAIL"))
                                    << "密碼查詢失敗 : EMAIL不存在" << stays;
    QTest::newRow("fault") << Model::ACT_131 << QVariant(QStringLiteral("SYS")) << "密碼查詢失敗請確認資料是否正確"
                           << stays;
    QTest::newRow("transport") << Model::ACT_131 << QVariant() << "密碼查詢失敗請確認資料是否正確" << stays;
    // PASSWORD is a reason the password change can get. This screen has no text for it and uses
    // the general one.
    QTest::newRow("another word") << Model::ACT_131 << QVariant(QStringLiteral("PASSWORD"))
                                  << "密碼查詢失敗請確認資料是否正確" << stays;
    // A reason that is not text must end in the general notice as well.
    QTest::newRow("a number") << Model::ACT_131 << QVariant(7) << "密碼查詢失敗請確認資料是否正確" << stays;
}

// Fires the answers directly, over an overlay opened by hand because no button was pressed.
void TestAccountRecovery::answers()
{
    QFETCH(QString, key);
    QFETCH(QVariant, reason);
    QFETCH(QString, notice);
    QFETCH(QString, state);
    Client c(noWindow());
    auto *form = openRecovery(c);
    form->setOverlayDelayForTest(20);
    form->setNICKNAME(QStringLiteral("kate"));
    Comp::LOADING_OPEN(nullptr);
    Model::setValue(key, reason);
    QCOMPARE(Comp::ALERT1()->message(), notice);
    QVERIFY(Comp::ALERT1()->isOpen());
    QCOMPARE(c.home()->state(), state);
    // The typed account survives a refusal and also a success, where the screen has already given
    // way to the menu.
    QCOMPARE(form->NICKNAME(), QStringLiteral("kate"));
    QTRY_VERIFY(!Comp::ML()->isOpen());
}

// The service is told to stall, so no answer can close the overlay. Its half second therefore
// counts from the click.
void TestAccountRecovery::overlayGoesAfterHalfASecondWithoutAnAnswer()
{
    Client c(noWindow());
    harness::drain();
    auto *form = openRecovery(c);
    form->setNICKNAME(QStringLiteral("demo"));
    localservice::Scripted stall;
    stall.kind = localservice::Scripted::Stall;
    c.service->scriptNext(stall);
    QElapsedTimer clock;
    clock.start();
    form->UID_PASSWORD_NICKNAME_BTN_CLICK();
    QVERIFY(Comp::ML()->isOpen());
    // Polls for longer than the 1500 ms allowed below, so an overlay that closes late fails with
    // the measured time printed. The lower limit of 450 leaves room for an early coarse timer.
    QTRY_VERIFY_WITH_TIMEOUT(!Comp::ML()->isOpen(), 2000);
    QVERIFY2(clock.elapsed() >= 450 && clock.elapsed() < 1500, qPrintable(QString::number(clock.elapsed())));
    // The overlay closing by itself is no failure, so no notice may appear.
    QVERIFY(!Comp::ALERT1()->isOpen());
    c.service->clearScript();
}

// Closing a notice puts the focus in the field it names, but the recovery screen may act on that
// only while it is the one on display.
void TestAccountRecovery::focusAfterANoticeOnlyOnDisplay()
{
    Client c(noWindow());
    auto *form = openRecovery(c);
    form->clearFocus();
    // The account is still empty, so this click brings up the notice whose closing is tested next.
    form->UID_PASSWORD_NICKNAME_BTN_CLICK();
    Comp::ALERT1()->CLICK();
    QCOMPARE(form->focusField(), QStringLiteral("NICKNAME"));
    form->UID_PASSWORD_EMAIL_BTN_CLICK();
    Comp::ALERT1()->CLICK();
    QCOMPARE(form->focusField(), QStringLiteral("EMAIL"));
    // Registration step 2 hands back the same name; the recovery screen is not shown then.
    form->clearFocus();
    // The data step 2 works from is put in place before the key that shows it.
    Model::UID_REG_DATA = QVariantList{QStringLiteral("abcd"), QStringLiteral("pw12"), QStringLiteral("pw12")};
    Model::setValue(Model::CON_138);
    auto *two = c.home()->UID_REG2_screen();
    two->setTEL(QStringLiteral("0912345678"));
    // No dot after the at sign, so step 2 refuses it with EMAIL_ERR, the very name the recovery
    // screen uses for its own e-mail.
    two->setEMAIL(QStringLiteral("a@bcde"));
    two->UID_REG_BTN_CLICK();
    QCOMPARE(Comp::ALERT1()->EVENT, QStringLiteral("EMAIL_ERR"));
    Comp::ALERT1()->CLICK();
    // The focus was cleared above and has to stay that way. A screen that answered to the name
    // alone would have taken it.
    QCOMPARE(form->focusField(), QString());
    QCOMPARE(c.home()->state(), QStringLiteral("UID_REG2"));
}

// The return is set to a list on purpose: back ignores it and goes to the log-in.
void TestAccountRecovery::backIsTheLogIn()
{
    Client c(noWindow());
    auto *form = openRecovery(c);
    Model::PUT = QStringLiteral("FMS_LIST");
    harness::Recorder rec;
    form->back();
    QCOMPARE(keys(rec), QStringList{Model::CON_131});
    QCOMPARE(c.home()->state(), QStringLiteral("UID_LOGON"));
}

// Showing the screen and sending the request share one key, so a replay that repeated the last
// payload would ask again. The test counts the calls at the service to rule that out.
void TestAccountRecovery::networkBackShowsTheScreenAndSendsNothing()
{
    Client c(noWindow());
    harness::drain();
    // Turned on before the first request, which has to be in the log for the count of one below.
    c.service->recordCalls(32);
    auto *form = openRecovery(c);
    form->setOverlayDelayForTest(20);
    // A refused request leaves the recovery screen as the last one shown.
    form->setNICKNAME(QStringLiteral("nobody"));
    form->UID_PASSWORD_NICKNAME_BTN_CLICK();
    QTRY_COMPARE_WITH_TIMEOUT(Comp::ALERT1()->message(), QStringLiteral("密碼查詢失敗 : 帳號不存在"), 10000);
    QCOMPARE(recoveryCalls(c), 1);
    Comp::ALERT1()->CLICK();
    // The network goes and comes back; the user confirms the reconnect.
    Model::setValue(Model::ACT_276, QStringLiteral("UID_PASSWORD"));
    QCOMPARE(c.home()->state(), QStringLiteral("APP_DISCONNECT"));
    // Made after the first answer, so an ACT_130 or ACT_131 found in it could only come from a
    // second request.
    harness::Recorder rec;
    Model::setValue(Model::ACT_278);
    QCOMPARE(c.home()->state(), QStringLiteral("UID_PASSWORD"));
    // The replayed key carries no payload, which is what makes it a showing and not a request.
    QVERIFY(Model::getValue(Model::CON_109).isNull());
    // Gives a request sent by mistake the time to reach the service before the calls are counted
    // again.
    harness::drain();
    QCOMPARE(recoveryCalls(c), 1);
    QVERIFY(!keys(rec).contains(Model::ACT_130));
    QVERIFY(!keys(rec).contains(Model::ACT_131));
    // The earlier notice was closed by hand, so one that is open now would be new.
    QVERIFY(!Comp::ALERT1()->isOpen());
    QCOMPARE(form->NICKNAME(), QStringLiteral("nobody"));
}

// The steps build on each other: the mail sent in the second one starts the hour that the third
// runs into.
void TestAccountRecovery::againstTheService()
{
    Client c(noWindow());
    harness::drain();
    auto *form = openRecovery(c);
    form->setOverlayDelayForTest(20);
    // An address nobody registered.
    form->setEMAIL(QStringLiteral("nobody@example.com"));
    form->UID_PASSWORD_EMAIL_BTN_CLICK();
    QTRY_COMPARE_WITH_TIMEOUT(Comp::ALERT1()->message(), QStringLiteral("密碼查詢失敗 : EMAIL不存在"), 10000);
    Comp::ALERT1()->CLICK();
    // The seeded member's address: the mail goes, and the main menu shows under the notice.
    form->setEMAIL(QStringLiteral("demo@example.com"));
    form->UID_PASSWORD_EMAIL_BTN_CLICK();
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->state(), QStringLiteral("FMS_MENU"), 10000);
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("您的會員帳號及密碼我們已經寄至您的E-Mail !!"));
    Comp::ALERT1()->CLICK();
    // Within the hour the service says no, and the screen stays.
    Model::setValue(Model::CON_109);
    // Asks by account this time, for the member whose address was used before. The limit of one
    // hour thus holds for the member across both ways of asking.
    form->setNICKNAME(QStringLiteral("demo"));
    form->UID_PASSWORD_NICKNAME_BTN_CLICK();
    QTRY_COMPARE_WITH_TIMEOUT(Comp::ALERT1()->message(), QStringLiteral("密碼查詢失敗 : 1小時內只能查詢一次"), 10000);
    QCOMPARE(c.home()->state(), QStringLiteral("UID_PASSWORD"));
    form->setNICKNAME(QStringLiteral("nobody"));
    Comp::ALERT1()->CLICK();
    // An unknown account is reported as missing even within the hour, so the limit does not hide
    // that answer.
    form->UID_PASSWORD_NICKNAME_BTN_CLICK();
    QTRY_COMPARE_WITH_TIMEOUT(Comp::ALERT1()->message(), QStringLiteral("密碼查詢失敗 : 帳號不存在"), 10000);
    // The overlay closes on its own short timer, which may still be running when the notice is
    // already up.
    QTRY_VERIFY(!Comp::ML()->isOpen());
}

// The moc file below has to follow the class, as its Q_OBJECT declaration is in this source file.
QTEST_MAIN(TestAccountRecovery)
#include "tst_account_recovery.moc"
