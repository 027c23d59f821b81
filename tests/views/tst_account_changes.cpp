// The e-mail and phone form and the password change form with no window: their checks at the
// bounds and in order, payloads, every result and text, every return, and what a password change
// leaves in the record and in the remembered account.
#include "accountforms.h"
#include "comps/ALERT1_MSG.h"
#include "comps/MobileLoading.h"
#include "model/HostLists.h"
#include "support/clientharness.h"
#include "views/UID_SETUP_FORM.h"
#include "views/UID_UPDATE_FORM.h"
#include "views/UID_UPDATE_PASSWORD_FORM.h"

#include <QElapsedTimer>
#include <QTest>

using clientharness::Client;
using namespace accountforms;

namespace {

//! A member the local service knows, logged in on the record and remembered.
localservice::Member memberOf(Client &c, const QString &nickname, const QString &password)
{
    // The counter lives as long as the process, not the client, so each call gets a phone of its
    // own. It is padded to two digits: the first member gets 0911000101, the second 0911000102.
    static int serial = 0;
    const QString tel = QStringLiteral("09110001%1").arg(++serial, 2, 10, QLatin1Char('0'));
    QString reason;
    // The e-mail is built from the nickname, so members with different nicknames have different
    // addresses as well. The reason text is there for the message below if the service refuses.
    auto m = c.service->state().registerMember(nickname, password, nickname + u"@example.com", tel, &reason);
    // qFatal ends the process, so the code below can dereference m without a further check.
    if (!m)
        qFatal("cannot register %s: %s", qPrintable(nickname), qPrintable(reason));
    // The record is filled by hand because no log-in call is made here. The uid must be the one
    // the service gave, since tests look the member up by it and compare it with the remembered
    // row.
    UserModel &u = *Model::USER;
    u.LTYPE = QStringLiteral("UU");
    u.U_ID = m->uid;
    u.NICKNAME = nickname;
    u.UIDPASSWORD = password;
    u.NAME = nickname;
    u.SEX = QStringLiteral("1");
    u.EMAIL = nickname + u"@example.com";
    u.TEL = tel;
    // Stores the filled record as the remembered account, so it has to come after the assignments.
    // A second call for another member also writes that member here, which
    // passwordChangeLeavesAnotherRememberedAccount has to undo.
    Model::DAO->create(u);
    return *m;
}

// Fills the record in memory and does no more: the member is not registered with the service and
// not stored as the remembered account. It suits tests that look at keys, payloads, texts and
// focus; a test that needs a real answer uses memberOf instead.
void localMember()
{
    UserModel &u = *Model::USER;
    u.LTYPE = QStringLiteral("UU");
    u.U_ID = QStringLiteral("3");
    u.NICKNAME = QStringLiteral("kate");
    u.UIDPASSWORD = QStringLiteral("pw123456");
    u.EMAIL = QStringLiteral("kate@example.com");
    u.TEL = QStringLiteral("0912345678");
}

const QString kTelNotice = QStringLiteral("請輸入您的[電話]");
const QString kMailNotice = QStringLiteral("請輸入您的[電子郵件]");
// The password form has this one text for every failed check: a length out of range in either
// password, or two new passwords that differ.
const QString kNewPasswordNotice = QStringLiteral("新設密碼錯誤請確認資料是否正確");

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data first supplies the rows for
// the test of the same name. Each test makes its own Client, once per row, but the Model members
// are static, so a test sets the ones it depends on before it acts.
class TestAccountChanges : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contactShowings();
    void contactChecks_data();
    void contactChecks();
    void contactResults_data();
    void contactResults();
    void contactOverlayStaysHalfASecond();
    void contactChangeAgainstTheService();
    void passwordShowings();
    void passwordChecks_data();
    void passwordChecks();
    void passwordResults_data();
    void passwordResults();
    void passwordChangeAgainstTheService();
    void passwordAnswerWithoutThePassword();
    void passwordChangeLeavesAnotherRememberedAccount();
};

// Shows the form twice with the fields, the focus and the record disturbed in between, then walks
// the fields with Enter and leaves by back.
void TestAccountChanges::contactShowings()
{
    Client c(noWindow());
    localMember();
    // Emptied so that the comparison after the key proves this showing wrote the value and not an
    // earlier one.
    Model::currentEVENT = QString();
    Model::setValue(Model::CON_145);
    auto *form = c.home()->UID_UPDATE_screen();
    QVERIFY(form);
    QCOMPARE(c.home()->state(), QStringLiteral("UID_UPDATE"));
    // Made on its first key, which it does not hear: the first showing is its own.
    QCOMPARE(Model::currentEVENT, Model::CON_145);
    QCOMPARE(form->EMAIL(), QStringLiteral("kate@example.com"));
    QCOMPARE(form->TEL(), QStringLiteral("0912345678"));
    QCOMPARE(form->focusField(), QStringLiteral("EMAIL"));
    QCOMPARE(form->title(), QStringLiteral("會員修改資料"));
    form->setEMAIL(QStringLiteral("typed@example.com"));
    form->clearFocus();
    Model::USER->TEL = QString();
    Model::currentEVENT = QString();
    Model::setValue(Model::CON_145);
    QCOMPARE(Model::currentEVENT, Model::CON_145);
    QCOMPARE(form->EMAIL(), QStringLiteral("kate@example.com"));
    QCOMPARE(form->TEL(), QString());
    QCOMPARE(form->focusField(), QStringLiteral("EMAIL"));
    // A named object lives to the end of the test. An unnamed one would be gone again before the
    // first enterPressed call.
    const PhoneKeyboard phone;
    form->enterPressed(QStringLiteral("EMAIL"));
    QCOMPARE(form->focusField(), QStringLiteral("TEL"));
    form->enterPressed(QStringLiteral("TEL"));
    QCOMPARE(form->focusField(), QString());
    // Back is the hub, whatever the return says.
    Model::PUT = QStringLiteral("FMS_CHAT_FRAM");
    // Made just before back(), so the two showings above are not in the record and the list
    // compared below holds what back fired and nothing else.
    harness::Recorder rec;
    form->back();
    QCOMPARE(keys(rec), QStringList{Model::CON_150});
}

// An empty notice marks a row that passes and is sent. The rows fix the order of the checks as
// phone characters, then e-mail, then phone length. With the e-mail "x", the phone "12a" gives the
// phone notice, but "1", which is all digits and just too short, gives the e-mail notice.
void TestAccountChanges::contactChecks_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("tel");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("field");
    const QString mail = QStringLiteral("kate@example.org");
    const QString tel = QStringLiteral("0922333444");
    QTest::newRow("empty phone") << mail << "" << kTelNotice << "TEL_ERR";
    // Ten characters, well within the length limits, so it is the plus that refuses it. The blank,
    // dash and newline rows below are eleven characters long for the same reason.
    QTest::newRow("leading plus") << mail << "+886922333" << kTelNotice << "TEL_ERR";
    QTest::newRow("a blank") << mail << "0922 333444" << kTelNotice << "TEL_ERR";
    QTest::newRow("a dash") << mail << "0922-333444" << kTelNotice << "TEL_ERR";
    // In a regular expression a closing $ also matches just before a final newline, so a pattern
    // that relies on it would let this phone through.
    QTest::newRow("phone with a trailing newline") << mail << "0922333444\n" << kTelNotice << "TEL_ERR";
    QTest::newRow("bad phone before bad e-mail") << "x"
                                                 << "12a" << kTelNotice << "TEL_ERR";
    QTest::newRow("short phone after a bad e-mail: the e-mail") << "x"
                                                                << "1" << kMailNotice << "EMAIL_ERR";
    // The phone length runs from 6 to 15 with both ends allowed: 5 and 16 are refused, 6 and 15
    // are sent.
    QTest::newRow("phone 5") << mail << "12345" << kTelNotice << "TEL_ERR";
    QTest::newRow("phone 6") << mail << "123456"
                             << ""
                             << "";
    QTest::newRow("phone 15") << mail << QString(15, u'1') << ""
                              << "";
    QTest::newRow("phone 16") << mail << QString(16, u'1') << kTelNotice << "TEL_ERR";
    QTest::newRow("e-mail 5") << "a@b.c" << tel << kMailNotice << "EMAIL_ERR";
    // The shortest address that passes: six characters, with two letters after the dot.
    QTest::newRow("e-mail 6") << "a@b.cd" << tel << ""
                              << "";
    // The upper bound is part of the range too: 100 is sent and 101 is refused.
    QTest::newRow("e-mail 100") << mailOf(100) << tel << ""
                                << "";
    QTest::newRow("e-mail 101") << mailOf(101) << tel << kMailNotice << "EMAIL_ERR";
    // Six characters long, so the length check lets it pass and the form of the address has to
    // refuse it.
    QTest::newRow("no dot after the at sign") << "a@bcde" << tel << kMailNotice << "EMAIL_ERR";
    QTest::newRow("two at signs") << "a@b@cd" << tel << kMailNotice << "EMAIL_ERR";
    QTest::newRow("e-mail with a trailing newline") << "a@b.cd\n" << tel << kMailNotice << "EMAIL_ERR";
    // Seven characters and two dots. What counts is the part after the last dot, here the single
    // letter d.
    QTest::newRow("one letter at the end") << "a@b.c.d" << tel << kMailNotice << "EMAIL_ERR";
    QTest::newRow("a blank in the e-mail") << "a b@c.de" << tel << kMailNotice << "EMAIL_ERR";
    // The ending may be longer than the usual two to four letters, so five must not be refused.
    QTest::newRow("five letters at the end") << "a@b.abcde" << tel << ""
                                             << "";
}

// Runs one row through the button. A row that passes must open the overlay and fire the key with
// the full payload, while a refused one must show its notice and fire nothing.
void TestAccountChanges::contactChecks()
{
    QFETCH(QString, email);
    QFETCH(QString, tel);
    QFETCH(QString, notice);
    QFETCH(QString, field);
    Client c(noWindow());
    localMember();
    Model::setValue(Model::CON_145);
    auto *form = c.home()->UID_UPDATE_screen();
    // Typed after the key, because a showing fills the fields from the record and would overwrite
    // what was set earlier.
    form->setEMAIL(email);
    form->setTEL(tel);
    harness::Recorder rec;
    form->UID_UPDATE_BTN_CLICK();
    if (notice.isEmpty()) {
        QVERIFY(Comp::ML()->isOpen());
        // value(0) gives an empty string when nothing was recorded, so a missing key shows up as a
        // failed comparison and not as an index out of range.
        QCOMPARE(keys(rec).value(0), Model::CON_146);
        const QVariantList p = rec.payloads.value(0).toList();
        const QString none;
        // Seven slots in a fixed order: account, current password, three empty texts, then the
        // typed e-mail and phone. The account and password come from the record, as this form has
        // no field for them.
        QCOMPARE(p, (QVariantList{QStringLiteral("kate"), QStringLiteral("pw123456"), QStringLiteral(""),
                                  QStringLiteral(""), QStringLiteral(""), email, tel}));
        // Checks the type as well as the text: the three unused slots must hold empty strings, not
        // unset values. Registration differs here, since its slots 3 and 4 stay unset.
        for (int i : {2, 3, 4})
            QCOMPARE(p.at(i).metaType().id(), QMetaType::QString);
        // The fields keep what was typed.
        QCOMPARE(form->EMAIL(), email);
        QCOMPARE(form->TEL(), tel);
    } else {
        QVERIFY(!Comp::ML()->isOpen());
        QCOMPARE(Comp::ALERT1()->message(), notice);
        // The notice carries the name of the field at fault. TestAccountRegistration shows the use
        // of such a word: closing the notice moves the focus to that field.
        QCOMPARE(Comp::ALERT1()->EVENT, field);
        QVERIFY(keys(rec).isEmpty());
    }
    // Rows that passed the checks have just fired the sending key, so the draining is done while
    // the client still lives; c is destroyed when the function ends.
    harness::drain();
}

// ACT_124 reports success and ACT_125 a refusal with its reason word. The three success rows
// differ only in the return, and all of them expect CON_150. Four words have a text of their own;
// SYS, TIME and a missing reason share the plain 修改失敗.
void TestAccountChanges::contactResults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("reason");
    QTest::addColumn<QString>("put");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("fired");
    QTest::newRow("done") << Model::ACT_124 << QVariant() << "FMS_SETUP"
                          << "修改完成" << Model::CON_150;
    QTest::newRow("done, from a room: still the hub") << Model::ACT_124 << QVariant() << "FMS_CHAT_FRAM"
                                                      << "修改完成" << Model::CON_150;
    QTest::newRow("done, from the menu: still the hub") << Model::ACT_124 << QVariant() << "FMS_MENU"
                                                        << "修改完成" << Model::CON_150;
    QTest::newRow("account") << Model::ACT_125 << QVariant(QStringLiteral("NICKNAME")) << ""
                             << "修改失敗 : 帳號錯誤"
                             << "";
    QTest::newRow("name") << Model::ACT_125 << QVariant(QStringLiteral("NAME")) << ""
                          << "修改失敗 : 網名重覆"
                          << "";
    QTest::newRow("e-mail") << Model::ACT_125 << QVariant(QStringLiteral("EMAIL")) << ""
                            << "修改失敗 : [電子郵件]重覆"
                            << "";
    QTest::newRow("phone") << Model::ACT_125 << QVariant(QStringLiteral("TEL")) << ""
                           << "修改失敗 : 電話重覆"
                           << "";
    QTest::newRow("fault") << Model::ACT_125 << QVariant(QStringLiteral("SYS")) << ""
                           << "修改失敗"
                           << "";
    QTest::newRow("transport") << Model::ACT_125 << QVariant() << ""
                               << "修改失敗"
                               << "";
    QTest::newRow("another word") << Model::ACT_125 << QVariant(QStringLiteral("TIME")) << ""
                                  << "修改失敗"
                                  << "";
}

// Fires the result key straight on the bus, with no call to the service, so the form's reaction to
// each outcome can be checked alone.
void TestAccountChanges::contactResults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, reason);
    QFETCH(QString, put);
    QFETCH(QString, notice);
    QFETCH(QString, fired);
    Client c(noWindow());
    localMember();
    // The host named in PUT_DATA below is listed, so the row that returns to a room has a host to
    // go to. It must lead to the hub all the same, unlike the password form, which does enter the
    // room.
    Model::SET_FMS_LIST_DATA(host(QStringLiteral("A1")));
    Model::setValue(Model::CON_145);
    auto *form = c.home()->UID_UPDATE_screen();
    // Shortens the delay that contactOverlayStaysHalfASecond measures. At half a second a row, the
    // ten rows would spend about five seconds waiting.
    form->setOverlayDelayForTest(20);
    // Differs from the record's 0912345678, so the last check can tell a field left alone from one
    // filled again from the record.
    form->setTEL(QStringLiteral("0900000000"));
    // Set after the form is shown, because a screen may write its own return when it appears.
    Model::PUT = put;
    Model::PUT_DATA = QStringLiteral("A1");
    // Opened by hand, as the click that normally opens it is left out here.
    Comp::LOADING_OPEN(nullptr);
    harness::Recorder rec;
    Model::setValue(key, reason);
    // No wait is needed: the notice, the onward key and the change of screen all have to happen
    // inside the setValue call above.
    QCOMPARE(Comp::ALERT1()->message(), notice);
    QCOMPARE(wayOn(rec), fired);
    QCOMPARE(c.home()->state(), fired.isEmpty() ? QStringLiteral("UID_UPDATE") : QStringLiteral("UID_SETUP"));
    // This one does wait, since the contact form closes the overlay after a delay, even when the
    // hub is already on display.
    QTRY_VERIFY(!Comp::ML()->isOpen());
    if (fired.isEmpty())
        QCOMPARE(form->TEL(), QStringLiteral("0900000000"));
}

// Uses the form's own delay, so setOverlayDelayForTest must not be called here.
void TestAccountChanges::contactOverlayStaysHalfASecond()
{
    Client c(noWindow());
    localMember();
    Model::setValue(Model::CON_145);
    Comp::LOADING_OPEN(nullptr);
    QElapsedTimer clock;
    // Started before the result is fired, so the time measured covers the whole delay.
    clock.start();
    Model::setValue(Model::ACT_125, QStringLiteral("TEL"));
    QVERIFY(Comp::ML()->isOpen());
    QTRY_VERIFY(!Comp::ML()->isOpen());
    // The limit is a little below 500 ms because a timer may fire early: a coarse Qt timer is
    // allowed 5 percent, which makes 475 ms. The upper end is left to the time limit of the QTRY
    // macro, so a slow machine does not fail the test.
    QVERIFY2(clock.elapsed() >= 450, qPrintable(QString::number(clock.elapsed())));
}

// Takes one change the whole way: form, service, record, hub screen and the service's stored
// member.
void TestAccountChanges::contactChangeAgainstTheService()
{
    Client c(noWindow());
    harness::drain();
    // The member has to be on the record before the form is shown, as the showing takes the fields
    // from there and the sending takes the account and password.
    const auto m = memberOf(c, QStringLiteral("mailer"), QStringLiteral("pw1234"));
    Model::setValue(Model::CON_145);
    auto *form = c.home()->UID_UPDATE_screen();
    form->setOverlayDelayForTest(20);
    form->setEMAIL(QStringLiteral("new.mail@example.net"));
    form->setTEL(QStringLiteral("0955666777"));
    form->UID_UPDATE_BTN_CLICK();
    // The arrival at the hub marks the end of the call. The notice and the record are set by then,
    // so the checks that follow need no wait; the overlay closes later and gets its own.
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->state(), QStringLiteral("UID_SETUP"), 10000);
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("修改完成"));
    QCOMPARE(Model::USER->EMAIL, QStringLiteral("new.mail@example.net"));
    QCOMPARE(Model::USER->TEL, QStringLiteral("0955666777"));
    QCOMPARE(c.home()->UID_SETUP_screen()->SET_TEL(), QStringLiteral("0955666777"));
    // Looked up by uid, which the change does not touch. The QVERIFY after it leaves the test on
    // an empty result, before stored is dereferenced.
    const auto stored = c.service->state().memberByUid(m.uid);
    QVERIFY(stored);
    QCOMPARE(stored->email, QStringLiteral("new.mail@example.net"));
    QTRY_VERIFY(!Comp::ML()->isOpen());
}

// Covers the first showing with its texts and focus, the walk with Enter, a second showing that
// must empty the form, and back.
void TestAccountChanges::passwordShowings()
{
    Client c(noWindow());
    localMember();
    Model::currentEVENT = QString();
    Model::setValue(Model::CON_117);
    auto *form = c.home()->UID_UPDATE_PASSWORD_screen();
    QVERIFY(form);
    QCOMPARE(c.home()->state(), QStringLiteral("UID_UPDATE_PASSWORD"));
    QCOMPARE(Model::currentEVENT, Model::CON_117);
    QCOMPARE(form->focusField(), QStringLiteral("PASSWORD"));
    QCOMPARE(form->title(), QStringLiteral("會員設定密碼"));
    // The extra parentheses are needed: without them the preprocessor would split the braced list
    // at its commas and pass the macro too many arguments.
    QCOMPARE(form->texts(), (QStringList{"會員設定密碼", "請輸入您的舊密碼", "請輸入您的新密碼", "請再輸入一次新密碼",
                                         "會員修改密碼", "舊密碼", "新密碼", "確認密碼"}));
    // Gives the three fields some content, so that the emptying by the next showing can be seen.
    form->setPASSWORD(QStringLiteral("old1"));
    form->setPASSWORD_A(QStringLiteral("new1"));
    form->setPASSWORD_B(QStringLiteral("new1"));
    const PhoneKeyboard phone;
    form->enterPressed(QStringLiteral("PASSWORD"));
    QCOMPARE(form->focusField(), QStringLiteral("PASSWORD_A"));
    form->enterPressed(QStringLiteral("PASSWORD_A"));
    QCOMPARE(form->focusField(), QStringLiteral("PASSWORD_B"));
    form->enterPressed(QStringLiteral("PASSWORD_B"));
    QCOMPARE(form->focusField(), QString());
    // Every later showing empties the three fields.
    Model::setValue(Model::CON_117);
    QCOMPARE(form->PASSWORD(), QString());
    QCOMPARE(form->PASSWORD_A(), QString());
    QCOMPARE(form->PASSWORD_B(), QString());
    QCOMPARE(form->focusField(), QStringLiteral("PASSWORD"));
    harness::Recorder rec;
    // After a successful change this return leads to the menu with CON_130, as passwordResults
    // shows. Back pays no heed to it and goes to the hub.
    Model::PUT = QStringLiteral("FMS_MENU");
    form->back();
    QCOMPARE(keys(rec), QStringList{Model::CON_150});
}

// Old and new password must each have 4 to 24 characters, and the repetition must equal the new
// one. The old password is not compared with the record: localMember holds pw123456, yet "old1" is
// sent, so judging it is left to the service.
void TestAccountChanges::passwordChecks_data()
{
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<bool>("sent");
    QTest::newRow("new 3") << "old1"
                           << "abc"
                           << "abc" << false;
    QTest::newRow("new 4") << "old1"
                           << "abcd"
                           << "abcd" << true;
    QTest::newRow("new 24") << "old1" << QString(24, u'n') << QString(24, u'n') << true;
    QTest::newRow("new 25") << "old1" << QString(25, u'n') << QString(25, u'n') << false;
    // Both have four characters, so it is the difference in the last letter that refuses them.
    QTest::newRow("the two differ") << "old1"
                                    << "abcd"
                                    << "abce" << false;
    QTest::newRow("old 3") << "old"
                           << "abcd"
                           << "abcd" << false;
    QTest::newRow("old 4") << "old1"
                           << "abcd"
                           << "abcd" << true;
    QTest::newRow("old 24") << QString(24, u'o') << "abcd"
                            << "abcd" << true;
    QTest::newRow("old 25") << QString(25, u'o') << "abcd"
                            << "abcd" << false;
    // The two new passwords are equal here, so the length check has to do the refusing.
    QTest::newRow("all empty") << ""
                               << ""
                               << "" << false;
    // Four blanks reach the minimum as typed. Trimming would leave nothing and turn this into a
    // refusal.
    QTest::newRow("blanks count and are sent") << "old1"
                                               << "    "
                                               << "    " << true;
}

void TestAccountChanges::passwordChecks()
{
    QFETCH(QString, old);
    QFETCH(QString, fresh);
    QFETCH(QString, repeated);
    QFETCH(bool, sent);
    Client c(noWindow());
    localMember();
    Model::setValue(Model::CON_117);
    auto *form = c.home()->UID_UPDATE_PASSWORD_screen();
    // Filled after the showing, because a showing empties all three fields.
    form->setPASSWORD(old);
    form->setPASSWORD_A(fresh);
    form->setPASSWORD_B(repeated);
    harness::Recorder rec;
    form->UID_UPDATE_PASSWORD_BTN_CLICK();
    if (sent) {
        QVERIFY(Comp::ML()->isOpen());
        QCOMPARE(keys(rec).value(0), Model::CON_118);
        // The old password is the typed one, not the record's. The repetition is not sent: slot 2
        // holds the new password and the last four slots are empty texts.
        QCOMPARE(rec.payloads.value(0).toList(),
                 (QVariantList{QStringLiteral("kate"), old, fresh, QStringLiteral(""), QStringLiteral(""),
                               QStringLiteral(""), QStringLiteral("")}));
        // The typed passwords live only until they are sent.
        QCOMPARE(form->PASSWORD(), QString());
        QCOMPARE(form->PASSWORD_A(), QString());
        QCOMPARE(form->PASSWORD_B(), QString());
    } else {
        QVERIFY(!Comp::ML()->isOpen());
        QCOMPARE(Comp::ALERT1()->message(), kNewPasswordNotice);
        // No field is named, in contrast to the contact form's TEL_ERR and EMAIL_ERR.
        QCOMPARE(Comp::ALERT1()->EVENT, QString());
        QVERIFY(keys(rec).isEmpty());
        // Only the two new fields are emptied.
        QCOMPARE(form->PASSWORD(), old);
        QCOMPARE(form->PASSWORD_A(), QString());
        QCOMPARE(form->PASSWORD_B(), QString());
    }
    harness::drain();
}

// After a success the return picks the way on. FMS_CHAT_FRAM leads to CON_105 if the host is
// listed and nowhere if it is not; FMS_MENU leads to CON_130; FMS_SETUP, an empty return and
// FMS_LIST lead to CON_150. A refusal stays on the form and has one text, whatever the reason.
void TestAccountChanges::passwordResults_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("reason");
    QTest::addColumn<QString>("put");
    QTest::addColumn<bool>("hostListed");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<QString>("fired");
    const QString done = QStringLiteral("密碼修改完成");
    const QString refused = QStringLiteral("密碼修改失敗請確認資料是否正確");
    QTest::newRow("done, into the room") << Model::ACT_122 << QVariant() << "FMS_CHAT_FRAM" << true << done
                                         << Model::CON_105;
    QTest::newRow("done, host in no list: the form stays")
        << Model::ACT_122 << QVariant() << "FMS_CHAT_FRAM" << false << done << "";
    QTest::newRow("done, the menu") << Model::ACT_122 << QVariant() << "FMS_MENU" << false << done << Model::CON_130;
    QTest::newRow("done, the hub") << Model::ACT_122 << QVariant() << "FMS_SETUP" << false << done << Model::CON_150;
    QTest::newRow("done, nothing: the hub") << Model::ACT_122 << QVariant() << "" << false << done << Model::CON_150;
    QTest::newRow("done, a list: the hub")
        << Model::ACT_122 << QVariant() << "FMS_LIST" << false << done << Model::CON_150;
    QTest::newRow("refused") << Model::ACT_123 << QVariant(QStringLiteral("PASSWORD")) << "FMS_SETUP" << false
                             << refused << "";
    QTest::newRow("fault") << Model::ACT_123 << QVariant(QStringLiteral("SYS")) << "FMS_SETUP" << false << refused
                           << "";
    QTest::newRow("transport") << Model::ACT_123 << QVariant() << "FMS_SETUP" << false << refused << "";
}

void TestAccountChanges::passwordResults()
{
    QFETCH(QString, key);
    QFETCH(QVariant, reason);
    QFETCH(QString, put);
    QFETCH(bool, hostListed);
    QFETCH(QString, notice);
    QFETCH(QString, fired);
    Client c(noWindow());
    localMember();
    // Puts host A7 in a list before the result is fired. PUT_DATA names the same host below, so
    // this flag alone decides whether the room return finds it.
    if (hostListed)
        Model::SET_FMS_MY_DATA(host(QStringLiteral("A7")));
    Model::setValue(Model::CON_117);
    Model::PUT = put;
    Model::PUT_DATA = QStringLiteral("A7");
    Comp::LOADING_OPEN(nullptr);
    harness::Recorder rec;
    Model::setValue(key, reason);
    // Checked without a wait: this form closes the overlay within the call, where the contact form
    // lets it stand for a while.
    QVERIFY(!Comp::ML()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), notice);
    QCOMPARE(wayOn(rec), fired);
    if (fired.isEmpty()) {
        QCOMPARE(c.home()->state(), QStringLiteral("UID_UPDATE_PASSWORD"));
        // The form never clears the return (the screen shown next may write its own).
        QCOMPARE(Model::PUT, put);
        QCOMPARE(Model::PUT_DATA, QStringLiteral("A7"));
    }
}

// First a change that succeeds, followed into the service, the record and the remembered account,
// then one with a wrong old password, which must alter neither record nor store.
void TestAccountChanges::passwordChangeAgainstTheService()
{
    Client c(noWindow());
    harness::drain();
    const auto m = memberOf(c, QStringLiteral("changer"), QStringLiteral("old12345"));
    // Makes the hub the way on, so the wait for UID_SETUP does not depend on a return left by
    // something else.
    Model::PUT = QStringLiteral("FMS_SETUP");
    Model::setValue(Model::CON_117);
    auto *form = c.home()->UID_UPDATE_PASSWORD_screen();
    form->setPASSWORD(QStringLiteral("old12345"));
    form->setPASSWORD_A(QStringLiteral("new12345"));
    form->setPASSWORD_B(QStringLiteral("new12345"));
    form->UID_UPDATE_PASSWORD_BTN_CLICK();
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->state(), QStringLiteral("UID_SETUP"), 10000);
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("密碼修改完成"));
    QCOMPARE(Model::USER->UIDPASSWORD, QStringLiteral("new12345"));
    // Asks the service's state directly whether the new password logs in, so this does not rest on
    // what the client believes.
    QVERIFY(c.service->state().logIn(QStringLiteral("changer"), QStringLiteral("new12345")));
    // The remembered account follows, so the next start still logs in.
    const auto row = clientharness::rememberedAccount();
    QVERIFY(row);
    QCOMPARE(row->UID, m.uid);
    QCOMPARE(row->PASSWORD, QStringLiteral("new12345"));
    // The bus keeps no payload with a password after a change.
    harness::drain();
    // CON_101 is the log-out, as in logOutForgetsTheRegistrationPasswords. CON_118 carried the old
    // and the new password, so its kept value must be null afterwards.
    Model::setValue(Model::CON_101);
    QVERIFY(Model::getValue(Model::CON_118).isNull());

    // A wrong old password: the service refuses, the fields are already empty.
    memberOf(c, QStringLiteral("changer2"), QStringLiteral("old12345"));
    // The form pointer from the first half is used again; this key puts the same screen back on
    // display with empty fields.
    Model::setValue(Model::CON_117);
    form->setPASSWORD(QStringLiteral("wrong123"));
    form->setPASSWORD_A(QStringLiteral("new12345"));
    form->setPASSWORD_B(QStringLiteral("new12345"));
    form->UID_UPDATE_PASSWORD_BTN_CLICK();
    // Waits for the text because the state cannot show that the answer has come: the form is on
    // display before and after. The first half left the success text 密碼修改完成, so the wait cannot
    // end too early.
    QTRY_COMPARE_WITH_TIMEOUT(Comp::ALERT1()->message(), QStringLiteral("密碼修改失敗請確認資料是否正確"), 10000);
    QCOMPARE(Model::USER->UIDPASSWORD, QStringLiteral("old12345"));
    QCOMPARE(clientharness::rememberedAccount()->PASSWORD, QStringLiteral("old12345"));
    QCOMPARE(c.home()->state(), QStringLiteral("UID_UPDATE_PASSWORD"));
}

// The service's answer here says that the change was made but does not repeat the password. The
// client has to take the new one from what it sent and still bring the record and the remembered
// account up to date.
void TestAccountChanges::passwordAnswerWithoutThePassword()
{
    Client c(noWindow());
    harness::drain();
    const auto m = memberOf(c, QStringLiteral("quiet"), QStringLiteral("old12345"));
    Model::setValue(Model::CON_117);
    auto *form = c.home()->UID_UPDATE_PASSWORD_screen();
    form->setPASSWORD(QStringLiteral("old12345"));
    form->setPASSWORD_A(QStringLiteral("new12345"));
    form->setPASSWORD_B(QStringLiteral("new12345"));
    localservice::Scripted s;
    s.kind = localservice::Scripted::Reply;
    s.value = QVariantMap{{QStringLiteral("ACTION"), QStringLiteral("UID_UPDATE_PASSWORD")},
                          {QStringLiteral("CHK"), QStringLiteral("UID_UPDATE_PASSWORD_OK")}};
    // The script goes to the next call, so it is set right before the click. The drain at the top
    // keeps a start-up request from using it up.
    c.service->scriptNext(s);
    form->UID_UPDATE_PASSWORD_BTN_CLICK();
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->state(), QStringLiteral("UID_SETUP"), 10000);
    QCOMPARE(Model::USER->UIDPASSWORD, QStringLiteral("new12345"));
    QCOMPARE(clientharness::rememberedAccount()->PASSWORD, QStringLiteral("new12345"));
    QCOMPARE(clientharness::rememberedAccount()->UID, m.uid);
}

// A password change may update the remembered account only when that account is the member who
// changed it. Here the record holds "second" and the store holds "first".
void TestAccountChanges::passwordChangeLeavesAnotherRememberedAccount()
{
    Client c(noWindow());
    harness::drain();
    memberOf(c, QStringLiteral("first"), QStringLiteral("first123"));
    // The record changes to another member without a log-in (the store keeps "first").
    const auto other = memberOf(c, QStringLiteral("second"), QStringLiteral("second12"));
    // memberOf has just stored "second", so "first" is written back. A separate UserModel is used
    // for this because filling Model::USER would change the logged-in member as well.
    UserModel keep;
    keep.U_ID = c.service->state().memberByNickname(QStringLiteral("first"))->uid;
    keep.NICKNAME = QStringLiteral("first");
    keep.UIDPASSWORD = QStringLiteral("first123");
    Model::DAO->create(keep);
    Model::setValue(Model::CON_117);
    auto *form = c.home()->UID_UPDATE_PASSWORD_screen();
    form->setPASSWORD(QStringLiteral("second12"));
    form->setPASSWORD_A(QStringLiteral("second34"));
    form->setPASSWORD_B(QStringLiteral("second34"));
    form->UID_UPDATE_PASSWORD_BTN_CLICK();
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->state(), QStringLiteral("UID_SETUP"), 10000);
    QCOMPARE(Model::USER->UIDPASSWORD, QStringLiteral("second34"));
    QCOMPARE(Model::USER->U_ID, other.uid);
    // The store must still hold the first member with the old password; second34 belongs to the
    // record alone.
    const auto row = clientharness::rememberedAccount();
    QCOMPARE(row->NICKNAME, QStringLiteral("first"));
    QCOMPARE(row->PASSWORD, QStringLiteral("first123"));
}

// Supplies main() and runs the slots. The class with Q_OBJECT is defined in a .cpp file, so its
// generated moc code has to be included after it, as the last line does.
QTEST_MAIN(TestAccountChanges)
#include "tst_account_changes.moc"
