// The abuse report with no window, in the edition that has it and in the one that does not: the
// reasons, the payload, every answer and text, every return, and the description kept until the
// service takes the report.
#include "accountforms.h"
#include "comps/ALERT1_MSG.h"
#include "comps/ALERT4_MSG.h"
#include "comps/MobileLoading.h"
#include "model/BuildSettings.h"
#include "model/HostLists.h"
#include "support/clientharness.h"
#include "views/REPORT_ABUSE_FORM.h"

#include <QSignalSpy>
#include <QTest>

using clientharness::Client;
using namespace accountforms;

namespace {

//! The report edition, with a member logged in on the record.
void tulipaMember()
{
    // The edition is a plain value on the shared Model, so a test can switch it at run time.
    // Callers build their Client first, because a fresh Client is expected to carry the build's
    // own edition.
    Model::APP->VERSION = QStringLiteral("TULIPA");
    UserModel &u = *Model::USER;
    u.LTYPE = QStringLiteral("UU");
    // The member is written straight onto the record with no log-in call, so this id means nothing
    // to the service. A test that needs a real answer has to register a member and overwrite the
    // id.
    u.U_ID = QStringLiteral("12");
    u.NICKNAME = QStringLiteral("kate");
    u.UIDPASSWORD = QStringLiteral("pw123456");
    u.NAME = QStringLiteral("Kate");
}

// Opens the report through the bus, as the app would. The host id has to be in PUT_DATA before
// CON_127 is fired, since it is what the report names later: sends() passes a1001 and finds it
// third in the payload. PUT and PUT_LEFT are left alone, so a test that checks the return sets
// them itself.
REPORT_ABUSE_FORM *openReport(Client &c, const QString &aid = QStringLiteral("A1"))
{
    Model::PUT_DATA = aid;
    Model::setValue(Model::CON_127);
    return c.home()->REPORT_ABUSE_screen();
}

} // namespace

// Each test builds its own Client and fills the shared Model again, so none relies on what an
// earlier one left there.
class TestAccountAbuse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theEditionIsABuildSetting();
    void onlyTheReportEditionOffersTheReport();
    void showing();
    void oneReasonAtATime();
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row,
    // so renaming one means renaming both.
    void sends_data();
    void sends();
    void results_data();
    void results();
    void descriptionKeptUntilTheServiceTakesIt();
    void backIsTheHomeViewsRule();
};

// tulipaMember() is not called here, because it would overwrite the very edition being checked.
void TestAccountAbuse::theEditionIsABuildSetting()
{
    Client c(noWindow());
    QCOMPARE(Model::APP->VERSION, QString::fromLatin1(BuildSettings::edition));
    // The form is one of the start screens in every edition.
    QVERIFY(c.home()->REPORT_ABUSE_screen());
    QCOMPARE(c.home()->REPORT_ABUSE_screen()->title(), QStringLiteral("檢舉"));
}

void TestAccountAbuse::onlyTheReportEditionOffersTheReport()
{
    Client c(noWindow());
    tulipaMember();
    // The same listed host is used for both openings of the menu, so the edition is the only thing
    // that differs between them.
    Model::SET_FMS_LIST_DATA(host(QStringLiteral("A1")));
    Model::PUT_DATA = QStringLiteral("A1");
    Model::APP->VERSION = QStringLiteral("NOVA528");
    Comp::ALERT4_MSG_OPEN(nullptr, QString(), QString());
    QVERIFY(!Comp::ALERT4()->buttonNames().contains(QStringLiteral("REPORT_ABUSE_BTN")));
    Comp::ALERT4()->close();
    Model::APP->VERSION = QStringLiteral("TULIPA");
    Comp::ALERT4_MSG_OPEN(nullptr, QString(), QString());
    QVERIFY(Comp::ALERT4()->buttonNames().contains(QStringLiteral("REPORT_ABUSE_BTN")));
    // Goes in by the button instead of openReport(), which proves that the menu entry itself leads
    // to the form.
    Comp::ALERT4()->click(QStringLiteral("REPORT_ABUSE_BTN"));
    QCOMPARE(c.home()->state(), QStringLiteral("REPORT_ABUSE"));
}

void TestAccountAbuse::showing()
{
    Client c(noWindow());
    tulipaMember();
    auto *form = c.home()->REPORT_ABUSE_screen();
    // The form, the overlay and currentEVENT are all put in a used state before the showing, so
    // each check below sees a change made by it, or a value that survived it, and not a default.
    form->setMEMO(QStringLiteral("typed before"));
    form->SELECT_ABUSE(QStringLiteral("3"));
    Comp::LOADING_OPEN(nullptr);
    Model::currentEVENT = QString();
    openReport(c);
    QCOMPARE(c.home()->state(), QStringLiteral("REPORT_ABUSE"));
    QVERIFY(!Comp::ML()->isOpen());
    QCOMPARE(Model::currentEVENT, Model::CON_127);
    QCOMPARE(form->focusField(), QStringLiteral("MEMO"));
    // The reason is cleared on every showing; a description not sent is kept.
    QCOMPARE(form->ABUSE(), QString());
    QCOMPARE(form->MEMO(), QStringLiteral("typed before"));
    for (const QVariant &row : form->rows())
        QCOMPARE(row.toMap().value(QStringLiteral("icon")).toString(), QStringLiteral("ICON_CHECKBOX_NO"));
    QCOMPARE(form->texts(),
             (QStringList{"下一步", "說明:", "請描述檢舉內容", "經過查證屬實後，我們將會在24小時內刪除或封鎖其帳號"}));
    QStringList labels;
    for (const QVariant &row : form->rows())
        labels << row.toMap().value(QStringLiteral("label")).toString();
    // This is the order on screen, and the codes do not follow it: the top row carries 7, the
    // second 8, the fourth 1 and the bottom one 6.
    QCOMPARE(labels, (QStringList{"此帳號令人反感", "此帳號過於裸露", "此帳號內容不當", "此為詐騙帳號", "此為廣告帳號",
                                  "此為援交帳號", "她未滿18歲", "此為不雅發言內容帳號", "此為色情視訊內容帳號"}));
}

void TestAccountAbuse::oneReasonAtATime()
{
    Client c(noWindow());
    tulipaMember();
    auto *form = openReport(c);
    // Collects the code of every ticked row, not just the first, so a tick left behind by the
    // previous choice would make the list too long and fail the comparison.
    auto ticked = [form] {
        QStringList on;
        for (const QVariant &row : form->rows())
            if (row.toMap().value(QStringLiteral("icon")).toString() == u"ICON_CHECKBOX_OK")
                on << row.toMap().value(QStringLiteral("code")).toString();
        return on;
    };
    form->SELECT_ABUSE(QStringLiteral("7"));
    QCOMPARE(ticked(), QStringList{"7"});
    form->SELECT_ABUSE(QStringLiteral("2"));
    QCOMPARE(ticked(), QStringList{"2"});
    QCOMPARE(form->ABUSE(), QStringLiteral("2"));
    // Tapping the ticked row again leaves it ticked.
    form->SELECT_ABUSE(QStringLiteral("2"));
    QCOMPARE(ticked(), QStringList{"2"});
}

void TestAccountAbuse::sends_data()
{
    // A position in rows(), not a reason code. Row 3, for example, is the fourth row and has to
    // send code 1.
    QTest::addColumn<int>("row"); // -1: none ticked
    QTest::addColumn<QString>("memo");
    // The code the payload must carry. Empty means that nothing may be sent.
    QTest::addColumn<QString>("code");
    QTest::newRow("no reason") << -1 << "x"
                               << "";
    QTest::newRow("top row") << 0 << "bad words"
                             << "7";
    // An empty description is accepted; only the reason is required.
    QTest::newRow("fourth row") << 3 << ""
                                << "1";
    QTest::newRow("bottom row") << 8 << ""
                                << "6";
    QTest::newRow("markup is sent as typed") << 1 << "<b>x</b> & y"
                                             << "8";
}

void TestAccountAbuse::sends()
{
    QFETCH(int, row);
    QFETCH(QString, memo);
    QFETCH(QString, code);
    Client c(noWindow());
    tulipaMember();
    auto *form = openReport(c, QStringLiteral("a1001"));
    form->setMEMO(memo);
    if (row >= 0)
        form->SELECT_ABUSE(form->rows().at(row).toMap().value(QStringLiteral("code")).toString());
    // Created after the form is open, so the CON_127 that opened it is not recorded and the first
    // key seen comes from the button.
    harness::Recorder rec;
    form->REPORT_ABUSE_BTN_CLICK();
    if (code.isEmpty()) {
        QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("請選擇原因再點選[下一步]"));
        QVERIFY(keys(rec).isEmpty());
        QVERIFY(!Comp::ML()->isOpen());
        return;
    }
    QCOMPARE(keys(rec).value(0), Model::CON_128);
    const QString none;
    // The order is member id, password, host id, reason code, description, then two empty strings.
    // It is read from the recorder because the bus no longer holds the value by now.
    QCOMPARE(rec.payloads.value(0).toList(),
             (QVariantList{QStringLiteral("12"), QStringLiteral("pw123456"), QStringLiteral("a1001"), code, memo,
                           QStringLiteral(""), QStringLiteral("")}));
    QVERIFY(Comp::ML()->isOpen());
    // The reason stays ticked, and so does the description until the answer.
    QCOMPARE(form->ABUSE(), code);
    QCOMPARE(form->MEMO(), memo);
    // The bus keeps no copy of a payload that carries the password.
    QVERIFY(Model::getValue(Model::CON_128).isNull());
    harness::drain();
}

void TestAccountAbuse::results_data()
{
    // ACT_127 means the report was taken and ACT_128 that it was refused, with the reason as its
    // value.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("reason");
    QTest::addColumn<QString>("put");
    QTest::addColumn<QString>("putLeft");
    QTest::addColumn<bool>("hostListed");
    QTest::addColumn<QString>("notice");
    // The key that leads on to the next screen, or empty when the form has to stay.
    QTest::addColumn<QString>("fired");
    const QString done = QStringLiteral("您檢舉不當使用已經送出,我們會盡快處理.");
    // PUT and PUT_LEFT differ here and in the next two rows, which shows that PUT decides the way
    // back.
    QTest::newRow("room, host listed") << Model::ACT_127 << QVariant() << "FMS_CHAT_FRAM"
                                       << "FMS_MY" << true << done << Model::CON_105;
    QTest::newRow("room, host in no list: stays") << Model::ACT_127 << QVariant() << "FMS_CHAT_FRAM"
                                                  << "FMS_MY" << false << done << "";
    QTest::newRow("profile") << Model::ACT_127 << QVariant() << "A_SHOW"
                             << "FMS_MY" << true << done << Model::CON_240;
    QTest::newRow("online list") << Model::ACT_127 << QVariant() << "FMS_LIST"
                                 << "FMS_LIST" << true << done << Model::CON_104;
    QTest::newRow("favourites") << Model::ACT_127 << QVariant() << "FMS_MY"
                                << "FMS_MY" << true << done << Model::CON_250;
    QTest::newRow("paid hosts") << Model::ACT_127 << QVariant() << "FMS_TRADE"
                                << "FMS_TRADE" << true << done << Model::CON_254;
    QTest::newRow("busy list: the online list") << Model::ACT_127 << QVariant() << "FMS_BUSY"
                                                << "FMS_BUSY" << true << done << Model::CON_104;
    QTest::newRow("nothing: the online list") << Model::ACT_127 << QVariant() << ""
                                              << "" << false << done << Model::CON_104;
    QTest::newRow("password") << Model::ACT_128 << QVariant(QStringLiteral("PASSWORD")) << "FMS_LIST"
                              << "FMS_LIST" << true << "檢舉不當使用失敗 : 會員帳號密碼錯誤請重新登入"
                              << "";
    QTest::newRow("too soon") << Model::ACT_128 << QVariant(QStringLiteral("RESEND")) << "FMS_LIST"
                              << "FMS_LIST" << true << "檢舉不當使用失敗 : 每3分鐘只能送一次檢舉不當使用"
                              << "";
    // A reason without a text of its own gives the bare failure notice, with no colon or ending,
    // and so does a null one.
    QTest::newRow("another word") << Model::ACT_128 << QVariant(QStringLiteral("TYPE")) << "FMS_LIST"
                                  << "FMS_LIST" << true << "檢舉不當使用失敗"
                                  << "";
    QTest::newRow("null") << Model::ACT_128 << QVariant() << "FMS_LIST"
                          << "FMS_LIST" << true << "檢舉不當使用失敗"
                          << "";
}

// The answers are fired on the bus by hand, so each outcome is tested without a reply from the
// service.
void TestAccountAbuse::results()
{
    QFETCH(QString, key);
    QFETCH(QVariant, reason);
    QFETCH(QString, put);
    QFETCH(QString, putLeft);
    QFETCH(bool, hostListed);
    QFETCH(QString, notice);
    QFETCH(QString, fired);
    Client c(noWindow());
    tulipaMember();
    // The host goes into the paid hosts' list whatever screen the row returns to, so the way back
    // to the room must also find a host listed there.
    if (hostListed)
        Model::SET_FMS_TRADE_DATA(host(QStringLiteral("A1")));
    auto *form = openReport(c);
    form->setMEMO(QStringLiteral("what happened"));
    Model::PUT = put;
    Model::PUT_LEFT = putLeft;
    Comp::LOADING_OPEN(nullptr);
    // The overlay is closed first; the screen shown next may open its own.
    QSignalSpy overlay(Comp::ML(), &AlertDialog::openChanged);
    harness::Recorder rec;
    Model::setValue(key, reason);
    // Counts changes instead of reading isOpen(), which could be true again if the next screen
    // opened the overlay.
    QVERIFY(!overlay.isEmpty());
    QCOMPARE(Comp::ALERT1()->message(), notice);
    QCOMPARE(wayOn(rec), fired);
    // Emptied only once the service took the report.
    QCOMPARE(form->MEMO(), key == Model::ACT_127 ? QString() : QStringLiteral("what happened"));
    // Besides the refusals this covers the room whose host is in no list: the report is taken, yet
    // the form stays.
    if (fired.isEmpty()) {
        QCOMPARE(c.home()->state(), QStringLiteral("REPORT_ABUSE"));
        // The form never clears the return (the screen shown next may write its own).
        QCOMPARE(Model::PUT, put);
        QCOMPARE(Model::PUT_LEFT, putLeft);
        QCOMPARE(Model::PUT_DATA, QStringLiteral("A1"));
    }
}

// Runs three reports against the real local service: one taken, one too soon and one with a wrong
// password.
void TestAccountAbuse::descriptionKeptUntilTheServiceTakesIt()
{
    Client c(noWindow());
    harness::drain();
    tulipaMember();
    QString why;
    // Registered directly in the service's state with the password tulipaMember() puts on the
    // record, so only the id and nickname need replacing below.
    const auto m =
        c.service->state().registerMember(QStringLiteral("reporter"), QStringLiteral("pw123456"),
                                          QStringLiteral("r@example.com"), QStringLiteral("0933444555"), &why);
    QVERIFY2(m, qPrintable(why));
    Model::USER->U_ID = m->uid;
    Model::USER->NICKNAME = QStringLiteral("reporter");
    const QString aid = c.service->state().hosts().first().aid;
    Model::PUT = QStringLiteral("FMS_LIST");
    Model::PUT_LEFT = QStringLiteral("FMS_LIST");
    auto *form = openReport(c, aid);
    form->SELECT_ABUSE(QStringLiteral("4"));
    form->setMEMO(QStringLiteral("first"));
    form->REPORT_ABUSE_BTN_CLICK();
    QTRY_COMPARE_WITH_TIMEOUT(Comp::ALERT1()->message(), QStringLiteral("您檢舉不當使用已經送出,我們會盡快處理."),
                              10000);
    QCOMPARE(form->MEMO(), QString());
    QCOMPARE(c.service->state().count(QStringLiteral("REPORT")), 1);
    QCOMPARE(Model::currentState, QStringLiteral("FMS_LIST"));
    Comp::ALERT1()->CLICK();
    // A second report within three minutes is refused; what was typed stays for another try.
    openReport(c, aid);
    // The reason is chosen again because opening the form cleared it.
    form->SELECT_ABUSE(QStringLiteral("5"));
    form->setMEMO(QStringLiteral("second"));
    form->REPORT_ABUSE_BTN_CLICK();
    QTRY_COMPARE_WITH_TIMEOUT(Comp::ALERT1()->message(),
                              QStringLiteral("檢舉不當使用失敗 : 每3分鐘只能送一次檢舉不當使用"), 10000);
    QCOMPARE(form->MEMO(), QStringLiteral("second"));
    QCOMPARE(form->ABUSE(), QStringLiteral("5"));
    QCOMPARE(c.home()->state(), QStringLiteral("REPORT_ABUSE"));
    // A wrong password.
    Comp::ALERT1()->CLICK();
    // The form is still open with reason 5 and its text, so pressing the button again is enough.
    // The password answer is expected even though the three minutes have not passed.
    Model::USER->UIDPASSWORD = QStringLiteral("wrong");
    form->REPORT_ABUSE_BTN_CLICK();
    QTRY_COMPARE_WITH_TIMEOUT(Comp::ALERT1()->message(),
                              QStringLiteral("檢舉不當使用失敗 : 會員帳號密碼錯誤請重新登入"), 10000);
    QCOMPARE(form->MEMO(), QStringLiteral("second"));
}

void TestAccountAbuse::backIsTheHomeViewsRule()
{
    Client c(noWindow());
    tulipaMember();
    // Returning to the room needs the host in a list; without it CON_105 would not be expected.
    Model::SET_FMS_LIST_DATA(host(QStringLiteral("A1")));
    auto *form = openReport(c);
    Model::PUT = QStringLiteral("FMS_CHAT_FRAM");
    harness::Recorder rec;
    form->BACK_BTN_CLICK();
    // Both keys must go out, CON_280 as well as the one that opens the room; their order is not
    // checked.
    QVERIFY(keys(rec).contains(Model::CON_280));
    QVERIFY(keys(rec).contains(Model::CON_105));
}

// The class is declared in this source file, so the moc output has to be included after it.
QTEST_MAIN(TestAccountAbuse)
#include "tst_account_abuse.moc"
