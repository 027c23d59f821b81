// The contact form and the host's message board with no window: the home view's check of their
// submits, the payload, the answers of the local service and their notices, and the way back.
#include "accountforms.h"
#include "comps/ALERT1_MSG.h"
#include "comps/MobileLoading.h"
#include "model/HostLists.h"
#include "support/clientharness.h"
#include "views/A_BBS_FORM.h"
#include "views/UID_CONTACTUS_FORM.h"

#include <QTest>

using clientharness::Client;
using namespace accountforms;

namespace {

//! A member of the local service, logged in as the log-in form does it, in the edition that has
//! both forms.
void tulipaMember(Client &c)
{
    // The member is registered only when the service's state has nobody by that nickname, so the
    // helper also works where the account is there already.
    QString reason;
    if (!c.service->state().memberByNickname(QStringLiteral("writer")))
        QVERIFY(c.service->state().registerMember(QStringLiteral("writer"), QStringLiteral("pw123456"),
                                                  QStringLiteral("writer@example.com"), QStringLiteral("0911000777"),
                                                  &reason));
    // The edition is switched before the log-in, so everything that follows the log-in runs under
    // TULIPA.
    Model::APP->VERSION = QStringLiteral("TULIPA");
    // The slots are nickname, then password. The log-in is not finished when this call returns, so
    // LTYPE is polled until it reads UU; the callers rely on a member being logged in from here
    // on.
    Model::setValue(Model::CON_132, QVariantList{QStringLiteral("writer"), QStringLiteral("pw123456")});
    QTRY_COMPARE(Model::USER->LTYPE, QStringLiteral("UU"));
    harness::drain();
}

// Builds the payload both forms submit, seven slots in a fixed order: uid, password, aid, code,
// memo and two empty ones. The sending test compares the whole list, so a slot moved here has to
// move in the forms too. The defaults serve the payload checks, which run without a log-in.
QVariantList form(const QString &aid, const QString &code, const QString &memo,
                  const QString &uid = QStringLiteral("7"), const QString &password = QStringLiteral("pw123456"))
{
    const QString none = QStringLiteral("");
    return {uid, password, aid, code, memo, none, none};
}

// Shows a form the way the application does, by putting its key on the bus, and returns it as the
// base both forms share. Keys other than CON_140 yield the board.
MessageForm *open(Client &c, const QString &key)
{
    // This has to come before the screen is asked for, because the home view makes a form only
    // when it is first shown.
    Model::setValue(key);
    return key == Model::CON_140 ? static_cast<MessageForm *>(c.home()->UID_CONTACTUS_screen())
                                 : static_cast<MessageForm *>(c.home()->A_BBS_screen());
}

} // namespace

class TestMessageForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void submitsAreCheckedLikeTheReport_data();
    void submitsAreCheckedLikeTheReport();
    void firstShowing_data();
    void firstShowing();
    void sentAgainstTheLocalService_data();
    void sentAgainstTheLocalService();
    void aRefusedMessageStaysToBeSentAgain();
};

void TestMessageForms::submitsAreCheckedLikeTheReport_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<bool>("sent");
    // Both submit keys get the same nine payloads, which makes 18 rows; the key in front of each
    // row name keeps the names apart.
    for (const QString &key : {Model::CON_141, Model::CON_148}) {
        const QString k = key + u' ';
        QTest::newRow(qPrintable(k + u"code 0")) << key << QVariant(form(QStringLiteral("A1"), "0", "hi")) << true;
        // 10 is the highest code taken, and the empty memo shows that the check lets a message
        // without text through.
        QTest::newRow(qPrintable(k + u"code 10")) << key << QVariant(form(QStringLiteral("A1"), "10", "")) << true;
        QTest::newRow(qPrintable(k + u"code 11")) << key << QVariant(form(QStringLiteral("A1"), "11", "hi")) << false;
        QTest::newRow(qPrintable(k + u"code -1")) << key << QVariant(form(QStringLiteral("A1"), "-1", "hi")) << false;
        // The number 1 would be in range, but with a leading zero it is refused: the code has to
        // be written exactly as one of 0 to 10.
        QTest::newRow(qPrintable(k + u"code 01")) << key << QVariant(form(QStringLiteral("A1"), "01", "hi")) << false;
        QTest::newRow(qPrintable(k + u"empty code")) << key << QVariant(form(QStringLiteral("A1"), "", "hi")) << false;
        // The last three rows have the wrong shape rather than a bad code: a list that is too
        // short, a bare string and no value.
        QTest::newRow(qPrintable(k + u"two slots")) << key << QVariant(QVariantList{"1", "2"}) << false;
        QTest::newRow(qPrintable(k + u"text")) << key << QVariant(QStringLiteral("0")) << false;
        QTest::newRow(qPrintable(k + u"nothing")) << key << QVariant() << false;
    }
}

void TestMessageForms::submitsAreCheckedLikeTheReport()
{
    QFETCH(QString, key);
    QFETCH(QVariant, payload);
    QFETCH(bool, sent);
    Client c(noWindow());
    QVERIFY(c.started);
    harness::drain();
    // The failure keys do not follow the submit keys' numbers: CON_141 fails with ACT_141, but
    // CON_148 with ACT_139.
    const QString failed = key == Model::CON_141 ? Model::ACT_141 : Model::ACT_139;
    harness::Recorder rec;
    const int before = REMOTING::callsInFlight();
    Model::setValue(key, payload);
    // The check and the call both happen inside setValue, so the count is compared straight away,
    // before a quick answer could bring it down again.
    QCOMPARE(REMOTING::callsInFlight() > before, sent);
    // A refused payload is answered at once with the service's failure key and no reason.
    QCOMPARE(keys(rec).contains(failed), !sent);
    // Only a refusal has its answer by now; for a payload that was sent, the service's answer is
    // still to come.
    if (!sent)
        QVERIFY(Model::getValue(failed).isNull());
    harness::drain();
}

void TestMessageForms::firstShowing_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("title");
    // The texts are compared as one list, so their order and the empty entries count.
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("contact") << Model::CON_140 << "UID_CONTACTUS"
                             << "客服中心" << QStringList{"送出", "留言:", "", ""};
    QTest::newRow("board") << Model::CON_147 << "A_BBS"
                           << "留言給女友" << QStringList{"送出", "留言:", "您可在此留言給她", ""};
}

void TestMessageForms::firstShowing()
{
    QFETCH(QString, key);
    QFETCH(QString, state);
    QFETCH(QString, title);
    QFETCH(QStringList, texts);
    Client c(noWindow());
    QVERIFY(c.started);
    tulipaMember(c);
    QVERIFY(!c.home()->screen(state)); // made on first showing only
    // The loading overlay is opened first so that the check further down proves that showing the
    // form closes it.
    Comp::LOADING_OPEN(c.home());
    MessageForm *f = open(c, key);
    QVERIFY(f);
    QCOMPARE(c.home()->state(), state);
    QCOMPARE(Model::currentState, state);
    QCOMPARE(Model::currentEVENT, key);
    QCOMPARE(f->title(), title);
    QCOMPARE(f->texts(), texts);
    QCOMPARE(f->focusField(), QStringLiteral("MEMO"));
    QVERIFY(!Comp::ML()->isOpen());
    // Shown again, it is the same form and keeps what was typed and not sent.
    f->setMEMO(QStringLiteral("draft"));
    // CON_130 leads to the menu, so the form is really left before it is opened a second time.
    Model::setValue(Model::CON_130);
    QCOMPARE(open(c, key), f);
    QCOMPARE(f->MEMO(), QStringLiteral("draft"));
}

void TestMessageForms::sentAgainstTheLocalService_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("submit");
    QTest::addColumn<QString>("put");
    QTest::addColumn<QString>("putLeft");
    // Only empty or not empty matters here: any text means the first host of the running service,
    // whose AID is not known while the rows are built.
    QTest::addColumn<QString>("aid");
    QTest::addColumn<QString>("shownAfter");
    QTest::addColumn<QString>("wayOn");
    QTest::newRow("contact, from the menu") << Model::CON_140 << Model::CON_141 << "FMS_MENU"
                                            << ""
                                            << ""
                                            << "FMS_MENU"
                                            << "CON_130";
    QTest::newRow("board, from the online list") << Model::CON_147 << Model::CON_148 << "FMS_LIST"
                                                 << "FMS_LIST"
                                                 << "host"
                                                 << "FMS_FRAM"
                                                 << "CON_104";
    // The three lists share the state FMS_FRAM, so the way-on key is what tells the favourites,
    // CON_250, from the online and busy lists, both CON_104.
    QTest::newRow("board, from the favourites") << Model::CON_147 << Model::CON_148 << "FMS_MY"
                                                << "FMS_MY"
                                                << "host"
                                                << "FMS_FRAM"
                                                << "CON_250";
    QTest::newRow("board, from the busy list") << Model::CON_147 << Model::CON_148 << "FMS_BUSY"
                                               << "FMS_BUSY"
                                               << "host"
                                               << "FMS_FRAM"
                                               << "CON_104";
    // PUT and PUT_LEFT differ in this row, and the member returns to A_SHOW: the screen in PUT
    // decides, not the list in PUT_LEFT.
    QTest::newRow("board, from the profile") << Model::CON_147 << Model::CON_148 << "A_SHOW"
                                             << "FMS_LIST"
                                             << "host"
                                             << "A_SHOW"
                                             << "CON_240";
}

void TestMessageForms::sentAgainstTheLocalService()
{
    QFETCH(QString, key);
    QFETCH(QString, submit);
    QFETCH(QString, put);
    QFETCH(QString, putLeft);
    QFETCH(QString, aid);
    QFETCH(QString, shownAfter);
    QFETCH(QString, wayOn);
    Client c(noWindow());
    QVERIFY(c.started);
    tulipaMember(c);
    const QString host = c.service->state().hosts().first().aid;
    // Where the form was opened from and which host it concerns are in place before it opens; the
    // payload's aid slot and the way back are checked against them.
    Model::PUT = put;
    Model::PUT_LEFT = putLeft;
    Model::PUT_DATA = aid.isEmpty() ? QString() : host;
    MessageForm *f = open(c, key);
    QVERIFY(f);
    // Chinese text and markup have to reach the payload unchanged, neither escaped nor stripped.
    f->setMEMO(QStringLiteral("你好 <b>there</b>"));
    // Counted before the click, so that exactly one more afterwards shows the message was stored
    // once.
    const int stored = c.service->state().count(QStringLiteral("MESSAGE"));
    harness::Recorder rec;
    f->SEND_BTN_CLICK();
    QVERIFY(Comp::ML()->isOpen());
    // The payload went with the password; the bus kept no copy of it.
    const int at = keys(rec).indexOf(submit);
    QVERIFY2(at >= 0, qPrintable(rec.heard.join(u' ')));
    QCOMPARE(rec.payloads.value(at).toList(),
             form(aid.isEmpty() ? QString() : host, QStringLiteral("0"), QStringLiteral("你好 <b>there</b>"),
                  Model::USER->U_ID, QStringLiteral("pw123456")));
    QVERIFY(Model::getValue(submit).isNull());
    // Chosen by the key that opened the form, not by the submit key: ACT_140 for the contact form,
    // ACT_138 for the board.
    const QString done = key == Model::CON_140 ? Model::ACT_140 : Model::ACT_138;
    QTRY_VERIFY_WITH_TIMEOUT(keys(rec).contains(done), 5000);
    QCOMPARE(c.service->state().count(QStringLiteral("MESSAGE")), stored + 1);
    // The form closes its overlay; an empty favourites list opens one of its own while it loads.
    QVERIFY(!Comp::ML()->isOpen() || wayOn == u"CON_250");
    QVERIFY(Comp::ALERT1()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("設定完成"));
    // A stored message empties the input, unlike a refused one, whose text stays.
    QCOMPARE(f->MEMO(), QString());
    QCOMPARE(c.home()->state(), shownAfter);
    // The namespace is spelled out because the fetched column wayOn hides the function of the same
    // name.
    QCOMPARE(accountforms::wayOn(rec), wayOn);
    harness::drain();
}

void TestMessageForms::aRefusedMessageStaysToBeSentAgain()
{
    Client c(noWindow());
    QVERIFY(c.started);
    tulipaMember(c);
    Model::PUT = QStringLiteral("FMS_LIST");
    Model::PUT_LEFT = QStringLiteral("FMS_LIST");
    Model::PUT_DATA = c.service->state().hosts().first().aid;
    MessageForm *f = open(c, Model::CON_147);
    f->setMEMO(QStringLiteral("kept"));
    // The service no longer takes the member's password.
    Model::USER->UIDPASSWORD = QStringLiteral("wrong123");
    harness::Recorder rec;
    f->SEND_BTN_CLICK();
    QTRY_VERIFY_WITH_TIMEOUT(keys(rec).contains(Model::ACT_139), 5000);
    // The service's refusal carries a reason, where a payload stopped by the home view's own check
    // leaves the failure key null.
    QCOMPARE(Model::getValue(Model::ACT_139).toString(), QStringLiteral("PASSWORD"));
    QVERIFY(!Comp::ML()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("會員登入失敗：帳號密碼錯誤請重新輸入。"));
    QCOMPARE(f->MEMO(), QStringLiteral("kept"));
    QCOMPARE(c.home()->state(), QStringLiteral("A_BBS"));
    // An empty way on means the form sent the member nowhere, so the message can be corrected and
    // sent from the same screen.
    QCOMPARE(accountforms::wayOn(rec), QString());
    // Any other refusal gets the general failure notice.
    Comp::ALERT1_MSG_CLOSE();
    // The failure key is put on the bus by hand, so this notice is tested without another call to
    // the service.
    Model::setValue(Model::ACT_139, QStringLiteral("RESEND"));
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("設定失敗請確認資料是否正確"));
    Comp::ALERT1_MSG_CLOSE();
    // An empty list fails the home view's check, so ACT_139 comes with no reason at all, and that
    // too gets the general notice.
    Model::setValue(Model::CON_148, QVariantList{});
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("設定失敗請確認資料是否正確"));
    harness::drain();
}

QTEST_MAIN(TestMessageForms)
#include "tst_message_forms.moc"
