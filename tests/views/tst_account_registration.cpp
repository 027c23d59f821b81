// Registration's two steps with no window: every check at its bounds and in its order, the shared
// payload, every reason word, the way back and where the focus goes after a notice.
#include "accountforms.h"
#include "comps/ALERT1_MSG.h"
#include "comps/MobileLoading.h"
#include "support/clientharness.h"
#include "views/UID_LOGON_FORM.h"
#include "views/UID_REG1_FORM.h"
#include "views/UID_REG2_FORM.h"

#include <QTest>

using clientharness::Client;
using namespace accountforms;

namespace {

// Used when the length of the account is wrong. An account of the right length with characters
// that are not allowed gets kCharsNotice instead, though both name NICKNAME_ERR.
const QString kAccountNotice = QStringLiteral("請輸入正確的會員帳號");
const QString kPasswordNotice = QStringLiteral("請輸入正確的會員密碼");
const QString kCharsNotice = QStringLiteral("系統僅接受英文、數字、下劃線、連接字符");
const QString kTermsNotice = QStringLiteral("你必須同意使用條款");
const QString kTelNotice = QStringLiteral("請輸入您的[電話]");
const QString kMailNotice = QStringLiteral("請輸入您的[電子郵件]");

} // namespace

// The slots follow the two steps in turn: the checks, the focus and the ways out of step 1, the
// same for step 2, and then whole registrations against the local service. The steps are linked by
// Model::UID_REG_DATA, where step 1 writes slots 0 to 2 and step 2 writes slots 5 and 6.
class TestAccountRegistration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepOneChecks_data();
    void stepOneChecks();
    void stepOneFocusAfterANotice_data();
    void stepOneFocusAfterANotice();
    void stepOneEntryAndTermsPage();
    void stepTwoChecks_data();
    void stepTwoChecks();
    void stepTwoResults_data();
    void stepTwoResults();
    void stepTwoBackIsAlwaysStepOne();
    void registrationAgainstTheService();
    void aRefusalKeepsThePasswordsForARetry();
    void aServiceThatFailsEndsTheWait_data();
    void aServiceThatFailsEndsTheWait();
    void logOutForgetsTheRegistrationPasswords();
};

// The rows fix the order: account length, then the passwords, then the account's characters. "abc"
// with differing passwords gives the account notice, and "ab cd" with "pw1" gives the password
// notice. A password failure is the one case that empties the two password fields.
void TestAccountRegistration::stepOneChecks_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<bool>("agree");
    QTest::addColumn<QString>("notice"); // empty: step 2 is shown
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("passwordsEmptied");
    const QString pw = QStringLiteral("pw12");
    // The account may have 4 to 24 characters: 3 and 25 are refused, 4 and 24 go on to step 2.
    QTest::newRow("account 3") << "abc" << pw << pw << true << kAccountNotice << "NICKNAME_ERR" << false;
    QTest::newRow("account 4") << "abcd" << pw << pw << true << ""
                               << "" << false;
    QTest::newRow("account 24") << QString(24, u'a') << pw << pw << true << ""
                                << "" << false;
    QTest::newRow("account 25") << QString(25, u'a') << pw << pw << true << kAccountNotice << "NICKNAME_ERR" << false;
    // The password has the same limits as the account, 4 to 24, and it is valid in all other
    // respects here.
    QTest::newRow("password 3") << "abcd"
                                << "pw1"
                                << "pw1" << true << kPasswordNotice << "PASSWORD_ERR" << true;
    QTest::newRow("password 4") << "abcd"
                                << "pw12"
                                << "pw12" << true << ""
                                << "" << false;
    QTest::newRow("password 24") << "abcd" << QString(24, u'p') << QString(24, u'p') << true << ""
                                 << "" << false;
    QTest::newRow("password 25") << "abcd" << QString(25, u'p') << QString(25, u'p') << true << kPasswordNotice
                                 << "PASSWORD_ERR" << true;
    // Both entries have four characters, so the length is fine and the comparison has to refuse
    // them.
    QTest::newRow("repetition differs in one character") << "abcd"
                                                         << "pw12"
                                                         << "pw13" << true << kPasswordNotice << "PASSWORD_ERR" << true;
    // Two things are wrong but one notice is shown. As the passwords are not reached, they also
    // stay in their fields.
    QTest::newRow("short account and different passwords: the account only")
        << "abc"
        << "pw12"
        << "zzzz" << true << kAccountNotice << "NICKNAME_ERR" << false;
    // An account may hold one underscore, dot or dash, and it must stand between other characters.
    QTest::newRow("one underscore inside") << "ab_cd" << pw << pw << true << ""
                                           << "" << false;
    QTest::newRow("one dot inside") << "ab.cd" << pw << pw << true << ""
                                    << "" << false;
    QTest::newRow("one dash inside") << "ab-cd" << pw << pw << true << ""
                                     << "" << false;
    QTest::newRow("digits") << "1234" << pw << pw << true << ""
                            << "" << false;
    QTest::newRow("two separators in a row") << "ab__cd" << pw << pw << true << kCharsNotice << "NICKNAME_ERR" << false;
    // The limit of one separator holds for the whole name: an underscore and a dash refuse it even
    // though they are different and not next to each other.
    QTest::newRow("two separators apart") << "a_b-cd" << pw << pw << true << kCharsNotice << "NICKNAME_ERR" << false;
    QTest::newRow("separator first") << "_abcd" << pw << pw << true << kCharsNotice << "NICKNAME_ERR" << false;
    QTest::newRow("separator last") << "abcd-" << pw << pw << true << kCharsNotice << "NICKNAME_ERR" << false;
    QTest::newRow("a space") << "ab cd" << pw << pw << true << kCharsNotice << "NICKNAME_ERR" << false;
    // Five characters, so the length passes. The accented letter is refused because only ASCII
    // letters count as letters here.
    QTest::newRow("not ASCII") << "abcdé" << pw << pw << true << kCharsNotice << "NICKNAME_ERR" << false;
    // Four characters, exactly the minimum, so this gets the notice about characters and not the
    // one about length.
    QTest::newRow("Chinese") << "會員帳號" << pw << pw << true << kCharsNotice << "NICKNAME_ERR" << false;
    // The newline makes it five characters long. A pattern closed with $ would accept it, since $
    // also matches before a final newline.
    QTest::newRow("a trailing newline") << "abcd\n" << pw << pw << true << kCharsNotice << "NICKNAME_ERR" << false;
    QTest::newRow("a password check comes before the characters")
        << "ab cd"
        << "pw1"
        << "pw1" << true << kPasswordNotice << "PASSWORD_ERR" << true;
    // Everything else in this row is valid. The notice names no field, because there is no text
    // input to return to.
    QTest::newRow("terms not accepted") << "abcd" << pw << pw << false << kTermsNotice << "" << false;
    // Four characters with the blanks counted. Trimmed, it would be "p w" with three and be
    // refused.
    QTest::newRow("blanks in the password count and are kept") << "abcd"
                                                               << " p w"
                                                               << " p w" << true << ""
                                                               << "" << false;
}

// Presses the button of step 1 with one row's input. A pass must fire CON_138 and fill the shared
// data; a refusal must leave screen, bus and shared data as they were.
void TestAccountRegistration::stepOneChecks()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(QString, repeated);
    QFETCH(bool, agree);
    QFETCH(QString, notice);
    QFETCH(QString, field);
    QFETCH(bool, passwordsEmptied);
    Client c(noWindow());
    Model::setValue(Model::CON_135);
    auto *form = c.home()->UID_REG1_screen();
    QCOMPARE(c.home()->state(), QStringLiteral("UID_REG1"));
    form->setNICKNAME(account);
    form->setPASSWORD(password);
    form->setPASSWORDR(repeated);
    form->setAGREE_RULE(agree);
    // Start-up requests must be out of the way first, since a passing row checks below that no
    // call is in flight.
    harness::drain();
    harness::Recorder rec;
    form->UID_REG_BTN_CLICK();
    if (notice.isEmpty()) {
        QVERIFY(!Comp::ALERT1()->isOpen());
        QCOMPARE(keys(rec), QStringList{Model::CON_138});
        QCOMPARE(c.home()->state(), QStringLiteral("UID_REG2"));
        // These three slots are how step 2 gets the account and the passwords, so their order has
        // to match what it sends.
        QCOMPARE(Model::UID_REG_DATA.value(0).toString(), account);
        QCOMPARE(Model::UID_REG_DATA.value(1).toString(), password);
        QCOMPARE(Model::UID_REG_DATA.value(2).toString(), repeated);
        // Step 1 opens no overlay and sends nothing.
        QVERIFY(!Comp::ML()->isOpen());
        QCOMPARE(REMOTING::callsInFlight(), 0);
    } else {
        QVERIFY(Comp::ALERT1()->isOpen());
        QCOMPARE(Comp::ALERT1()->message(), notice);
        QCOMPARE(Comp::ALERT1()->EVENT, field);
        QVERIFY(keys(rec).isEmpty());
        QCOMPARE(c.home()->state(), QStringLiteral("UID_REG1"));
        // Nothing is written until every check has passed, so a refused entry cannot reach step 2.
        QVERIFY(Model::UID_REG_DATA.isEmpty());
        QCOMPARE(form->PASSWORD(), passwordsEmptied ? QString() : password);
        QCOMPARE(form->PASSWORDR(), passwordsEmptied ? QString() : repeated);
        QCOMPARE(form->NICKNAME(), account);
    }
}

// The focus expected once the notice is closed. It follows the field word: NICKNAME_ERR leads to
// NICKNAME, PASSWORD_ERR to PASSWORD, and the empty word of the terms notice to no field.
void TestAccountRegistration::stepOneFocusAfterANotice_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("agree");
    QTest::addColumn<QString>("focus");
    QTest::newRow("account length: the account") << "abc"
                                                 << "pw12" << true << "NICKNAME";
    // "a b c" has five characters, so it passes the length check and fails on its blanks. Both
    // account notices lead to the same field.
    QTest::newRow("characters: the account") << "a b c"
                                             << "pw12" << true << "NICKNAME";
    QTest::newRow("password: the password") << "abcd"
                                            << "pw1" << true << "PASSWORD";
    QTest::newRow("terms: nothing") << "abcd"
                                    << "pw12" << false << "";
}

void TestAccountRegistration::stepOneFocusAfterANotice()
{
    QFETCH(QString, account);
    QFETCH(QString, password);
    QFETCH(bool, agree);
    QFETCH(QString, focus);
    Client c(noWindow());
    Model::setValue(Model::CON_135);
    auto *form = c.home()->UID_REG1_screen();
    auto *logon = c.home()->UID_LOGON_screen();
    // The log-in form starts without focus, so any focus found on it later must have come from the
    // notice.
    logon->clearFocus();
    form->setNICKNAME(account);
    form->setPASSWORD(password);
    form->setPASSWORDR(password);
    form->setAGREE_RULE(agree);
    // Removes the focus the form had, so what is read after the notice was put there by closing
    // it.
    form->clearFocus();
    form->UID_REG_BTN_CLICK();
    QVERIFY(Comp::ALERT1()->isOpen());
    // Closing the notice is what sends the field word on, so the focus is read after this call.
    Comp::ALERT1()->CLICK();
    QCOMPARE(form->focusField(), focus);
    // The log-in form listens for the same names; it is not on display, so it keeps its focus.
    QCOMPARE(logon->focusField(), QString());

    // Once another screen is shown, the same notice moves no focus in step 1.
    form->clearFocus();
    // Puts the menu on display. From here on step 1 still exists and can be clicked from code, but
    // it must not react to the field word.
    Model::setValue(Model::CON_130);
    // Gives the same notice as before in every row. In the password row the first refusal emptied
    // both fields, and an empty password is too short as well.
    form->UID_REG_BTN_CLICK();
    Comp::ALERT1()->CLICK();
    QCOMPARE(form->focusField(), QString());
}

// Goes from step 1 to the terms page and back, then out to the menu, and checks that the visit to
// the terms loses nothing that was typed.
void TestAccountRegistration::stepOneEntryAndTermsPage()
{
    Client c(noWindow());
    Model::currentEVENT = QString();
    Model::setValue(Model::CON_135);
    QCOMPARE(Model::currentEVENT, Model::CON_135);
    auto *form = c.home()->UID_REG1_screen();
    form->setNICKNAME(QStringLiteral("abcd"));
    form->setPASSWORD(QStringLiteral("pw12"));
    form->setPASSWORDR(QStringLiteral("pw12"));
    form->setAGREE_RULE(true);
    harness::Recorder rec;
    form->SHOW_RULE_BTN_CLICK();
    // Notes the screen to come back to. The CON_280 fired below relies on it to show step 1 again.
    QCOMPARE(Model::PUT_LEFT, QStringLiteral("UID_REG1"));
    // Asks only that the key is among those fired, since opening the page may send others.
    QVERIFY(keys(rec).contains(Model::CON_272));
    QCOMPARE(c.home()->state(), QStringLiteral("APP_HTML"));
    // The terms page's back leads to step 1, as it was.
    Model::setValue(Model::CON_280);
    QCOMPARE(c.home()->state(), QStringLiteral("UID_REG1"));
    QCOMPARE(form->NICKNAME(), QStringLiteral("abcd"));
    QCOMPARE(form->PASSWORD(), QStringLiteral("pw12"));
    QCOMPARE(form->PASSWORDR(), QStringLiteral("pw12"));
    QVERIFY(form->AGREE_RULE());
    // Step 1's own back is the home view's back rule.
    harness::Recorder back;
    // A fresh recorder is used for this, because the first one already holds the keys of the terms
    // page.
    form->BACK_BTN_CLICK();
    // Both keys and their order are fixed by this list. The menu is shown at the end, as PUT_LEFT
    // no longer leads anywhere else.
    QCOMPARE(keys(back), (QStringList{Model::CON_130, Model::CON_280}));
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    // Enter walks the three inputs, then lets go.
    const PhoneKeyboard phone;
    // The menu is on display by now, so Enter moves the field focus even while step 1 is hidden.
    // The focus after a notice does depend on the form being shown.
    form->enterPressed(QStringLiteral("NICKNAME"));
    QCOMPARE(form->focusField(), QStringLiteral("PASSWORD"));
    form->enterPressed(QStringLiteral("PASSWORD"));
    QCOMPARE(form->focusField(), QStringLiteral("PASSWORDR"));
    form->enterPressed(QStringLiteral("PASSWORDR"));
    QCOMPARE(form->focusField(), QString());
}

// The limits and the order are those of the contact form: phone characters, e-mail, phone length.
// "bad" with "+1" gives the phone notice, while "bad" with "12345" gives the e-mail notice.
void TestAccountRegistration::stepTwoChecks_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("tel");
    QTest::addColumn<QString>("notice"); // empty: sent
    QTest::addColumn<QString>("field");
    const QString mail = QStringLiteral("kate@example.com");
    const QString tel = QStringLiteral("0912345678");
    QTest::newRow("empty phone") << mail << "" << kTelNotice << "TEL_ERR";
    // Thirteen characters, so it would fit the limit of 15; the plus is what refuses it.
    QTest::newRow("leading plus") << mail << "+886912345678" << kTelNotice << "TEL_ERR";
    QTest::newRow("a blank in the phone") << mail << "0912 345678" << kTelNotice << "TEL_ERR";
    QTest::newRow("a dash in the phone") << mail << "0912-345678" << kTelNotice << "TEL_ERR";
    QTest::newRow("phone with a trailing newline") << mail << "0912345678\n" << kTelNotice << "TEL_ERR";
    // Ten full-width digits. Unicode classes them as digits, and QChar::isDigit() would accept
    // them, so the check has to ask for 0 to 9.
    QTest::newRow("wide digits") << mail << "０９１２３４５６７８" << kTelNotice << "TEL_ERR";
    QTest::newRow("bad phone before bad e-mail") << "bad"
                                                 << "+1" << kTelNotice << "TEL_ERR";
    QTest::newRow("phone 5 after a bad e-mail: the e-mail") << "bad"
                                                            << "12345" << kMailNotice << "EMAIL_ERR";
    QTest::newRow("phone 5") << mail << "12345" << kTelNotice << "TEL_ERR";
    // Six digits is the shortest phone that passes and fifteen the longest; 5 and 16 are refused.
    QTest::newRow("phone 6") << mail << "123456"
                             << ""
                             << "";
    QTest::newRow("phone 10") << mail << tel << ""
                              << "";
    QTest::newRow("phone 15") << mail << QString(15, u'9') << ""
                              << "";
    QTest::newRow("phone 16") << mail << QString(16, u'9') << kTelNotice << "TEL_ERR";
    QTest::newRow("e-mail 5") << "a@b.c" << tel << kMailNotice << "EMAIL_ERR";
    QTest::newRow("e-mail 6") << "a@b.cd" << tel << ""
                              << "";
    QTest::newRow("e-mail 100") << mailOf(100) << tel << ""
                                << "";
    QTest::newRow("e-mail 101") << mailOf(101) << tel << kMailNotice << "EMAIL_ERR";
    // Long enough in total, but the part after the last dot needs at least two letters.
    QTest::newRow("one letter after the last dot") << "kate@example.c" << tel << kMailNotice << "EMAIL_ERR";
    QTest::newRow("no dot after the at sign") << "a@bcde" << tel << kMailNotice << "EMAIL_ERR";
    QTest::newRow("two at signs") << "a@b@cd" << tel << kMailNotice << "EMAIL_ERR";
    QTest::newRow("e-mail with a trailing newline") << "a@b.cd\n" << tel << kMailNotice << "EMAIL_ERR";
    QTest::newRow("no at sign") << "kate.example.com" << tel << kMailNotice << "EMAIL_ERR";
    // Dots, dashes and underscores are allowed before the at sign, and several dotted parts after
    // it.
    QTest::newRow("sub-domains") << "k.t-x_y@mail.example.com.tw" << tel << ""
                                 << "";
    QTest::newRow("empty e-mail") << "" << tel << kMailNotice << "EMAIL_ERR";
}

// Presses the button of step 2 with one row's input. A pass must open the overlay and send seven
// slots; a refusal must send nothing and leave the shared data at its three slots.
void TestAccountRegistration::stepTwoChecks()
{
    QFETCH(QString, email);
    QFETCH(QString, tel);
    QFETCH(QString, notice);
    QFETCH(QString, field);
    Client c(noWindow());
    // Stands in for step 1, which is not run here: the account and the password twice, in the
    // slots where step 1 would leave them.
    Model::UID_REG_DATA = QVariantList{QStringLiteral("abcd"), QStringLiteral("pw12"), QStringLiteral("pw12")};
    Model::setValue(Model::CON_138);
    auto *form = c.home()->UID_REG2_screen();
    QCOMPARE(c.home()->state(), QStringLiteral("UID_REG2"));
    form->setEMAIL(email);
    form->setTEL(tel);
    harness::Recorder rec;
    form->UID_REG_BTN_CLICK();
    if (notice.isEmpty()) {
        QVERIFY(Comp::ML()->isOpen());
        QCOMPARE(keys(rec).value(0), Model::CON_139);
        const QVariantList sent = rec.payloads.value(0).toList();
        // Writing slots 5 and 6 takes the list from three entries to seven, which is how the two
        // unset slots in the middle come about.
        QCOMPARE(sent.size(), 7);
        QCOMPARE(sent.at(0).toString(), QStringLiteral("abcd"));
        QCOMPARE(sent.at(1).toString(), QStringLiteral("pw12"));
        QCOMPARE(sent.at(2).toString(), QStringLiteral("pw12"));
        // Slots 3 and 4 are never written: unset, not empty text.
        QVERIFY(!sent.at(3).isValid());
        QVERIFY(!sent.at(4).isValid());
        QCOMPARE(sent.at(5).toString(), email);
        QCOMPARE(sent.at(6).toString(), tel);
        // The shared data gets the e-mail and phone as well, not just the payload that was sent.
        QCOMPARE(Model::UID_REG_DATA.value(5).toString(), email);
        QCOMPARE(Model::UID_REG_DATA.value(6).toString(), tel);
    } else {
        QVERIFY(!Comp::ML()->isOpen());
        QCOMPARE(Comp::ALERT1()->message(), notice);
        QCOMPARE(Comp::ALERT1()->EVENT, field);
        QVERIFY(keys(rec).isEmpty());
        // The size proves that a refused e-mail or phone was not written: it would have grown to
        // seven.
        QCOMPARE(Model::UID_REG_DATA.size(), 3);
    }
    harness::drain();
}

// ACT_107 reports success and ACT_108 a refusal with its reason word. Of the refusals, a taken
// account alone leads away, to step 1, where the account is typed. The others stay on step 2, and
// a word without a text of its own gets the plain 註冊失敗.
void TestAccountRegistration::stepTwoResults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("reason");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("fired");
    QTest::addColumn<QString>("state");
    const QString two = QStringLiteral("UID_REG2");
    QTest::newRow("registered") << Model::ACT_107 << QVariant(QStringLiteral("kate")) << "註冊成功" << Model::CON_142
                                << "UID_UPDATE_NAME";
    QTest::newRow("account taken") << Model::ACT_108 << QVariant(QStringLiteral("NICKNAME")) << "註冊失敗 : 帳號重覆"
                                   << Model::CON_135 << "UID_REG1";
    QTest::newRow("display name taken") << Model::ACT_108 << QVariant(QStringLiteral("NAME")) << "註冊失敗 : 網名重覆"
                                        << "" << two;
    QTest::newRow("e-mail taken") << Model::ACT_108 << QVariant(QStringLiteral("EMAIL")) << "註冊失敗 : [電子郵件]重覆"
                                  << "" << two;
    QTest::newRow("phone taken") << Model::ACT_108 << QVariant(QStringLiteral("TEL")) << "註冊失敗 : 電話重覆"
                                 << "" << two;
    QTest::newRow("fault") << Model::ACT_108 << QVariant(QStringLiteral("SYS")) << "註冊失敗"
                           << "" << two;
    QTest::newRow("transport") << Model::ACT_108 << QVariant() << "註冊失敗"
                               << "" << two;
    QTest::newRow("another word") << Model::ACT_108 << QVariant(QStringLiteral("PASSWORD")) << "註冊失敗"
                                  << "" << two;
    // The reason words are compared with case. "nickname" is not NICKNAME, so it gets the plain
    // text and does not lead to step 1.
    QTest::newRow("lower case is another word") << Model::ACT_108 << QVariant(QStringLiteral("nickname")) << "註冊失敗"
                                                << "" << two;
}

// Fires the result key by hand, so no service is asked. The shared data is filled first, because
// the test also checks what each outcome leaves of the passwords.
void TestAccountRegistration::stepTwoResults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, reason);
    QFETCH(QString, notice);
    QFETCH(QString, fired);
    QFETCH(QString, state);
    Client c(noWindow());
    Model::UID_REG_DATA = QVariantList{QStringLiteral("abcd"), QStringLiteral("pw12"), QStringLiteral("pw12")};
    Model::setValue(Model::CON_138);
    Model::PUT = QStringLiteral("FMS_LIST"); // the return is not step 2's business
    // The overlay is opened here since no button is pressed; the result has to close it.
    Comp::LOADING_OPEN(nullptr);
    harness::Recorder rec;
    Model::setValue(key, reason);
    // Step 2 closes the overlay within the call, so this is checked at once and without a wait.
    QVERIFY(!Comp::ML()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), notice);
    QCOMPARE(wayOn(rec), fired);
    QCOMPARE(c.home()->state(), state);
    if (key == Model::ACT_107) {
        // The registration went through: no password stays behind, the account does.
        QCOMPARE(Model::UID_REG_DATA.value(0).toString(), QStringLiteral("abcd"));
        QCOMPARE(Model::UID_REG_DATA.value(1).toString(), QString());
        QCOMPARE(Model::UID_REG_DATA.value(2).toString(), QString());
    } else {
        // After a refusal the password stays in the shared data, so that a retry can send it
        // again.
        QCOMPARE(Model::UID_REG_DATA.value(1).toString(), QStringLiteral("pw12"));
    }
}

void TestAccountRegistration::stepTwoBackIsAlwaysStepOne()
{
    Client c(noWindow());
    Model::setValue(Model::CON_138);
    // Both returns name other screens, which back must ignore. PUT must also come through
    // unchanged, as whoever set it still needs it.
    Model::PUT = QStringLiteral("A_SHOW");
    Model::PUT_LEFT = QStringLiteral("FMS_LIST");
    harness::Recorder rec;
    c.home()->UID_REG2_screen()->back();
    QCOMPARE(keys(rec), QStringList{Model::CON_135});
    QCOMPARE(c.home()->state(), QStringLiteral("UID_REG1"));
    QCOMPARE(Model::PUT, QStringLiteral("A_SHOW"));
    QCOMPARE(Model::currentEVENT, Model::CON_135);
    auto *form = c.home()->UID_REG2_screen();
    const PhoneKeyboard phone;
    // Step 1 is on display by now; the walk with Enter works on the hidden form too.
    form->enterPressed(QStringLiteral("EMAIL"));
    QCOMPARE(form->focusField(), QStringLiteral("TEL"));
    form->enterPressed(QStringLiteral("TEL"));
    QCOMPARE(form->focusField(), QString());
}

// One registration through both forms and the local service, ending logged in on the display name
// screen, with the passwords gone from the form and the bus.
void TestAccountRegistration::registrationAgainstTheService()
{
    Client c(noWindow());
    harness::drain();
    Model::setValue(Model::CON_135);
    auto *one = c.home()->UID_REG1_screen();
    one->setNICKNAME(QStringLiteral("newbie"));
    one->setPASSWORD(QStringLiteral("pw1234"));
    one->setPASSWORDR(QStringLiteral("pw1234"));
    one->setAGREE_RULE(true);
    one->UID_REG_BTN_CLICK();
    QCOMPARE(Model::currentEVENT, Model::CON_138);
    auto *two = c.home()->UID_REG2_screen();
    two->setEMAIL(QStringLiteral("newbie@example.com"));
    two->setTEL(QStringLiteral("0987654321"));
    two->UID_REG_BTN_CLICK();
    // Waits for the screen that follows success. Record, notice and fields are set by then, so the
    // checks below are plain ones.
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->state(), QStringLiteral("UID_UPDATE_NAME"), 10000);
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("註冊成功"));
    // The new member is logged in by registering; no separate log-in is made.
    QCOMPARE(Model::USER->LTYPE, QStringLiteral("UU"));
    QCOMPARE(Model::USER->NICKNAME, QStringLiteral("newbie"));
    QVERIFY(c.service->state().memberByNickname(QStringLiteral("newbie")));
    QCOMPARE(one->PASSWORD(), QString());
    QCOMPARE(one->PASSWORDR(), QString());
    // Nothing the bus keeps holds the password any more.
    for (auto it = Model::_value.cbegin(); it != Model::_value.cend(); ++it) {
        // A value that is not a list gives an empty list here, so the check looks at the plain
        // text as well. If it fails, the message names the key that still holds the password.
        const QVariantList l = it.value().toList();
        QVERIFY2(!l.contains(QStringLiteral("pw1234")) && it.value().toString() != u"pw1234", qPrintable(it.key()));
    }
    // A registration remembers no account: the next start is as a guest.
    QVERIFY(!clientharness::rememberedAccount());
}

// A taken account sends the member back to step 1. The passwords must still be there, so that
// changing the account and pressing on is enough.
void TestAccountRegistration::aRefusalKeepsThePasswordsForARetry()
{
    Client c(noWindow());
    harness::drain();
    Model::setValue(Model::CON_135);
    auto *one = c.home()->UID_REG1_screen();
    // The seeded member holds "demo".
    one->setNICKNAME(QStringLiteral("demo"));
    one->setPASSWORD(QStringLiteral("pw1234"));
    one->setPASSWORDR(QStringLiteral("pw1234"));
    one->setAGREE_RULE(true);
    // Step 1 lets "demo" through: it has the four characters needed, and whether it is taken is
    // known to the service alone.
    one->UID_REG_BTN_CLICK();
    auto *two = c.home()->UID_REG2_screen();
    two->setEMAIL(QStringLiteral("other@example.com"));
    two->setTEL(QStringLiteral("0987654321"));
    two->UID_REG_BTN_CLICK();
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->state(), QStringLiteral("UID_REG1"), 10000);
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("註冊失敗 : 帳號重覆"));
    QCOMPARE(one->NICKNAME(), QStringLiteral("demo"));
    QCOMPARE(one->PASSWORD(), QStringLiteral("pw1234"));
    // The retry with another account goes through with the kept passwords.
    Comp::ALERT1()->CLICK();
    one->setNICKNAME(QStringLiteral("demo2"));
    one->UID_REG_BTN_CLICK();
    // The e-mail and phone are not typed again. Step 2 has to keep them through the refusal and
    // its next showing, or its checks would stop the retry here.
    two->UID_REG_BTN_CLICK();
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->state(), QStringLiteral("UID_UPDATE_NAME"), 10000);
    // Logging in with the first password proves that the retry sent the kept one and not an empty
    // text.
    QVERIFY(c.service->state().logIn(QStringLiteral("demo2"), QStringLiteral("pw1234")));
}

// The kind of answer is passed as an int and turned back into the enum in the test. The status
// matters for the refused row, so the other two give 0.
void TestAccountRegistration::aServiceThatFailsEndsTheWait_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("status");
    // A null answer used to be reported as a call not made, which the form does not hear: the
    // overlay stayed up with nothing said.
    QTest::newRow("empty answer") << int(localservice::Scripted::Empty) << 0;
    QTest::newRow("no packet") << int(localservice::Scripted::Garbage) << 0;
    QTest::newRow("refused") << int(localservice::Scripted::Status) << 403;
}

// Whatever goes wrong with the answer, the overlay has to close and the form has to say so;
// otherwise the user would be left waiting in front of it.
void TestAccountRegistration::aServiceThatFailsEndsTheWait()
{
    QFETCH(int, answer);
    QFETCH(int, status);
    Client c(noWindow());
    harness::drain();
    Model::setValue(Model::CON_135);
    auto *one = c.home()->UID_REG1_screen();
    one->setNICKNAME(QStringLiteral("newbie"));
    one->setPASSWORD(QStringLiteral("pw1234"));
    one->setPASSWORDR(QStringLiteral("pw1234"));
    one->setAGREE_RULE(true);
    one->UID_REG_BTN_CLICK();
    auto *two = c.home()->UID_REG2_screen();
    two->setEMAIL(QStringLiteral("newbie@example.com"));
    two->setTEL(QStringLiteral("0987654321"));
    // Set after step 1, which makes no call, and right before the one that step 2 makes. With the
    // start-up calls drained as well, the script is used by the registration.
    c.service->scriptNext(localservice::Scripted{localservice::Scripted::Kind(answer), status, {}});
    two->UID_REG_BTN_CLICK();
    // Proves that the overlay was up in the first place; without this the wait below could pass
    // with nothing having been opened.
    QVERIFY(Comp::ML()->isOpen());
    QTRY_VERIFY_WITH_TIMEOUT(!Comp::ML()->isOpen(), 5000);
    QVERIFY(Comp::ALERT1()->isOpen());
    // The plain text, as none of these answers brings a reason word.
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("註冊失敗"));
    QCOMPARE(c.home()->state(), QStringLiteral("UID_REG2"));
    // Still the type from before, where a registered member would have "UU".
    QCOMPARE(Model::USER->LTYPE, QStringLiteral("U"));
    QVERIFY(!c.service->state().memberByNickname(QStringLiteral("newbie")));
}

// After step 1 the passwords exist twice, in its two fields and in slots 1 and 2 of the shared
// data. A log-out has to clear both places, or the next user of the device would find them.
void TestAccountRegistration::logOutForgetsTheRegistrationPasswords()
{
    Client c(noWindow());
    Model::setValue(Model::CON_135);
    auto *one = c.home()->UID_REG1_screen();
    one->setNICKNAME(QStringLiteral("abcd"));
    one->setPASSWORD(QStringLiteral("pw12"));
    one->setPASSWORDR(QStringLiteral("pw12"));
    one->setAGREE_RULE(true);
    one->UID_REG_BTN_CLICK();
    // The log-out key is fired while nobody is logged in and the registration is half done; the
    // clearing must not depend on a log-in.
    Model::setValue(Model::CON_101);
    QCOMPARE(one->PASSWORD(), QString());
    QCOMPARE(one->PASSWORDR(), QString());
    // The account is not a secret, so it stays in its field.
    QCOMPARE(one->NICKNAME(), QStringLiteral("abcd"));
    QCOMPARE(Model::UID_REG_DATA.value(1).toString(), QString());
    QCOMPARE(Model::UID_REG_DATA.value(2).toString(), QString());
}

QTEST_MAIN(TestAccountRegistration)
#include "tst_account_registration.moc"
