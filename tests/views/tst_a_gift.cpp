// The gift form with no window: the header, the choice, the confirmation and its payload, the
// results and their texts, and where back leads.
#include "comps/ALERT1_MSG.h"
#include "comps/ALERT_GIFT_CONFORM_MSG.h"
#include "comps/MobileLoading.h"
#include "model/Comp.h"
#include "model/FmsModel.h"
#include "tst_a_show_support.h"
#include "views/A_GIFT_FORM.h"

#include <QTest>

using clientharness::Client;
using namespace profiletest;

// Drives the gift form from its opening to the answer, with no window, by firing bus keys and
// calling the form's methods directly. Every data row gets a fresh client from init, and cleanup
// destroys it. A test fills the Model's statics first, then open shows the form, and what follows
// is read from the form, the shared Comp dialogs, the home's state and a KeySpy. A spy records
// from its creation on, so it is made just before the step under test. Some tests fire the answer
// keys ACT_254 and ACT_255 by hand, others let the local service cause them.
class TestAGift : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void headerNamesTheHostAndTheBalance_data();
    void headerNamesTheHostAndTheBalance();
    void nextWithoutAGiftAsksForOne();
    void confirmationSendsTheChosenGift_data();
    void confirmationSendsTheChosenGift();
    void cancelKeepsTheChoice();
    void failureTexts_data();
    void failureTexts();
    void successGoesBackOnlyWhileShown_data();
    void successGoesBackOnlyWhileShown();
    void back_data();
    void back();
    void everyShowingStartsEmpty();
    void aGiftSentThroughTheServiceShowsOnTheProfile();
    void aGiftTheServiceFailsEndsTheWait_data();
    void aGiftTheServiceFailsEndsTheWait();

private:
    static RoomPtr host(const QString &aid, const QString &name);
    A_GIFT_FORM *open(const QString &aid);

    // Holds the client for one data row and is null between rows. The form pointers the tests use
    // are reached through its home, so none is kept from one row to the next.
    std::unique_ptr<Client> m_client;
};

// Qt Test runs this before every data row, not once per function. A failed QVERIFY here keeps the
// test function from running, so the tests may rely on a settled client.
void TestAGift::init()
{
    m_client = std::make_unique<Client>(options(false));
    QVERIFY(settled(*m_client));
}

// The reset matters for order: the assignment in init builds the new client before it lets go of
// an old one, so without this two clients would exist at the same time.
void TestAGift::cleanup()
{
    m_client.reset();
}

// Builds a record with just these three fields set and puts it in no list; the caller picks the
// list. The aid has to equal the one later given to open, since that is how the form's header
// finds the name.
RoomPtr TestAGift::host(const QString &aid, const QString &name)
{
    auto r = RoomPtr::create();
    r->AID = aid;
    r->NAME = name;
    r->R4 = QStringLiteral("1");
    return r;
}

// CON_245 is fired without a payload, so the host's id travels in Model::PUT_DATA and must be
// written before the key. The screen is there as soon as setValue returns, and a second call shows
// the same form again, so a pointer from the first call stays usable.
A_GIFT_FORM *TestAGift::open(const QString &aid)
{
    Model::PUT_DATA = aid;
    Model::setValue(Model::CON_245);
    return m_client->home()->A_GIFT_screen();
}

// The name is found through the online, favourite and paid lists. A host held just in the busy
// list, or in none, leaves the name blank while the rest of the header stays, which gives the run
// of spaces before the balance.
void TestAGift::headerNamesTheHostAndTheBalance_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<double>("points");
    QTest::addColumn<QString>("header");
    QTest::newRow("online list") << "FMS_LIST" << 1000.0 << QStringLiteral("送禮給 : 小玉   目前點數1000點");
    QTest::newRow("favourites") << "FMS_MY" << 0.0 << QStringLiteral("送禮給 : 小玉   目前點數0點");
    QTest::newRow("paid hosts") << "FMS_TRADE" << 75.0 << QStringLiteral("送禮給 : 小玉   目前點數75點");
    QTest::newRow("busy list only") << "FMS_BUSY" << 5.0 << QStringLiteral("送禮給 :    目前點數5點");
    QTest::newRow("no list") << QString() << 5.0 << QStringLiteral("送禮給 :    目前點數5點");
    QTest::newRow("a large balance in full")
        << "FMS_LIST" << 100000.0 << QStringLiteral("送禮給 : 小玉   目前點數100000點");
    // Eight digits tell a full number from a shortened one: QString::number with its default six
    // significant digits would write 12345678.0 as 1.23457e+07, while 100000 still comes out
    // whole.
    QTest::newRow("a larger one") << "FMS_LIST" << 12345678.0 << QStringLiteral("送禮給 : 小玉   目前點數12345678點");
}

void TestAGift::headerNamesTheHostAndTheBalance()
{
    QFETCH(QString, list);
    QFETCH(double, points);
    QFETCH(QString, header);
    const RoomPtr r = host(QStringLiteral("g1"), QStringLiteral("小玉"));
    if (list == u"FMS_LIST")
        Model::FMS_LIST_DATA().upsert(r);
    else if (list == u"FMS_MY")
        Model::SET_FMS_MY_DATA(r);
    else if (list == u"FMS_TRADE")
        Model::SET_FMS_TRADE_DATA(r);
    else if (list == u"FMS_BUSY")
        Model::FMS_BUSY_DATA().upsert(r);
    Model::USER->UP2_AC = points;
    A_GIFT_FORM *form = open(QStringLiteral("g1"));
    QVERIFY(form);
    QCOMPARE(m_client->home()->state(), QStringLiteral("A_GIFT"));
    QCOMPARE(Model::currentEVENT, QStringLiteral("CON_245"));
    QCOMPARE(form->GIFT_POINT(), header);
}

// A newly opened form has no gift chosen, so next must stop at the plain notice. The confirmation
// is a separate dialog, and checking that it stayed closed shows that nothing can be sent from
// here.
void TestAGift::nextWithoutAGiftAsksForOne()
{
    A_GIFT_FORM *form = open(QStringLiteral("a1001"));
    form->A_GIFT_BTN_CLICK();
    QVERIFY(Comp::ALERT1()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("請選擇您要送的禮物再點選[下一步]"));
    QVERIFY(!Comp::ALERT_GIFT_CONFORM()->isOpen());
}

void TestAGift::confirmationSendsTheChosenGift_data()
{
    QTest::addColumn<QString>("points");
    QTest::addColumn<QString>("memo");
    // The rows come from the form's own amounts, so an amount added there is covered without a
    // change here. The extra row below passes a null QString as the message, which differs from an
    // empty one in the check at the end of the test.
    for (const QString &p : A_GIFT_FORM::amounts())
        QTest::newRow(qPrintable(p)) << p << QStringLiteral("給你的");
    QTest::newRow("no message") << QStringLiteral("200") << QString();
}

void TestAGift::confirmationSendsTheChosenGift()
{
    QFETCH(QString, points);
    QFETCH(QString, memo);
    Model::USER->U_ID = QStringLiteral("M7");
    Model::USER->UIDPASSWORD = QStringLiteral("pw");
    A_GIFT_FORM *form = open(QStringLiteral("a1001"));
    // Another gift is chosen first so that the second choice has something to replace. A row whose
    // own amount is 500 chooses it twice, and it must then stay chosen and not be switched off.
    form->SELECT_GIFT(QStringLiteral("500"));
    form->SELECT_GIFT(points);
    QCOMPARE(form->GIFT_SELECTED(), points);
    // GIFT_SELECTED gives one value and could not reveal a gift left marked from the earlier
    // choice, so the entries flagged as selected are counted as well; the sum has to be exactly 1.
    int frames = 0;
    for (const QVariant &g : form->gifts())
        frames += g.toMap().value(QStringLiteral("selected")).toBool() ? 1 : 0;
    QCOMPARE(frames, 1);
    form->setMEMO(memo);
    form->A_GIFT_BTN_CLICK();
    QVERIFY(Comp::ALERT_GIFT_CONFORM()->isOpen());
    QCOMPARE(Comp::ALERT_GIFT_CONFORM()->message(), u"請確認您要贈送禮物給主持人，會員帳號會扣" + points + u"點");

    KeySpy spy({Model::CON_246});
    Comp::ALERT_GIFT_CONFORM()->GIFT_OK_BTN_CLICK();
    QCOMPARE(spy.fired, QStringList{QStringLiteral("CON_246")});
    const QVariantList sent = spy.payloadOf(Model::CON_246).toList();
    QCOMPARE(sent.size(), 7);
    // The service call takes its values by position: member id, password, host id, amount, message
    // and two empty strings. A null message is expected as an empty one, so the "no message" row
    // compares against "" in the fifth place.
    const QStringList expected{QStringLiteral("M7"),
                               QStringLiteral("pw"),
                               QStringLiteral("a1001"),
                               points,
                               memo.isNull() ? QStringLiteral("") : memo,
                               QString(),
                               QString()};
    for (int i = 0; i < 7; ++i) {
        // The type is checked apart from the text because toString would turn a number 200 into
        // the same "200". The amount has to leave as a string like the other six values.
        QCOMPARE(sent.at(i).metaType().id(), int(QMetaType::QString));
        QCOMPARE(sent.at(i).toString(), expected.at(i));
    }
    // QString's comparison treats null and empty as equal, so the loop above passes for either.
    // This line is what demands an empty, non-null message when none was set.
    QVERIFY(!sent.at(4).toString().isNull());
    QVERIFY(Comp::ML()->isOpen());
}

// Cancel closes the confirmation and nothing more: neither key fires, and the amount and message
// stay, so the member can change one of them and press next again without starting over.
void TestAGift::cancelKeepsTheChoice()
{
    A_GIFT_FORM *form = open(QStringLiteral("a1001"));
    form->SELECT_GIFT(QStringLiteral("150"));
    form->setMEMO(QStringLiteral("hi"));
    form->A_GIFT_BTN_CLICK();
    KeySpy spy({Model::CON_246, Model::CON_247});
    Comp::ALERT_GIFT_CONFORM()->GIFT_NO_BTN_CLICK();
    QVERIFY(spy.fired.isEmpty());
    QVERIFY(!Comp::ALERT_GIFT_CONFORM()->isOpen());
    QCOMPARE(form->GIFT_SELECTED(), QStringLiteral("150"));
    QCOMPARE(form->MEMO(), QStringLiteral("hi"));
}

// Three reason words have a text of their own and are matched with their case, so "ac" falls
// through to the bare failure text. The null and number rows show that a reason which is not a
// string ends there too.
void TestAGift::failureTexts_data()
{
    QTest::addColumn<QVariant>("reason");
    QTest::addColumn<QString>("text");
    QTest::newRow("PASSWORD") << QVariant(QStringLiteral("PASSWORD"))
                              << QStringLiteral("送禮失敗 : 會員帳號密碼錯誤請重新登入");
    QTest::newRow("RESEND") << QVariant(QStringLiteral("RESEND")) << QStringLiteral("送禮失敗 : 每3分鐘只能送一次禮物");
    QTest::newRow("AC") << QVariant(QStringLiteral("AC")) << QStringLiteral("送禮失敗 : 點數不足");
    QTest::newRow("ac in lower case") << QVariant(QStringLiteral("ac")) << QStringLiteral("送禮失敗");
    QTest::newRow("another word") << QVariant(QStringLiteral("TYPE_PAY")) << QStringLiteral("送禮失敗");
    QTest::newRow("null") << QVariant::fromValue(nullptr) << QStringLiteral("送禮失敗");
    QTest::newRow("a number") << QVariant(3) << QStringLiteral("送禮失敗");
}

void TestAGift::failureTexts()
{
    QFETCH(QVariant, reason);
    QFETCH(QString, text);
    A_GIFT_FORM *form = open(QStringLiteral("a1001"));
    form->SELECT_GIFT(QStringLiteral("300"));
    form->setMEMO(QStringLiteral("again"));
    // No request is made in this test, so the overlay that a real one would have raised is opened
    // by hand. Otherwise the check that ACT_255 closes it would pass without proving anything.
    Comp::LOADING_OPEN(form);
    KeySpy spy({Model::CON_280});
    Model::setValue(Model::ACT_255, reason);
    QVERIFY(!Comp::ML()->isOpen());
    QVERIFY(Comp::ALERT1()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), text);
    QVERIFY(spy.fired.isEmpty());
    // The form stays as it was, so the user can try again.
    QCOMPARE(m_client->home()->state(), QStringLiteral("A_GIFT"));
    QCOMPARE(form->GIFT_SELECTED(), QStringLiteral("300"));
    QCOMPARE(form->MEMO(), QStringLiteral("again"));
}

// An empty leaveBy means the form is still on screen when the success arrives; otherwise it is the
// key that leads away first. The last column is the home's state once the success has been
// handled.
void TestAGift::successGoesBackOnlyWhileShown_data()
{
    QTest::addColumn<QString>("leaveBy");
    QTest::addColumn<QString>("stateAfter");
    QTest::newRow("still shown: back to the list") << QString() << QStringLiteral("FMS_FRAM");
    QTest::newRow("left into a room: stays there") << QStringLiteral("CON_105") << QStringLiteral("FMS_CHAT");
    QTest::newRow("left to the menu: stays there") << QStringLiteral("CON_130") << QStringLiteral("FMS_MENU");
}

void TestAGift::successGoesBackOnlyWhileShown()
{
    QFETCH(QString, leaveBy);
    QFETCH(QString, stateAfter);
    Model::PUT = QStringLiteral("FMS_LIST");
    Model::PUT_LEFT = QStringLiteral("FMS_LIST");
    open(QStringLiteral("a1001"));
    if (!leaveBy.isEmpty())
        Model::setValue(leaveBy);
    // The spy is made after the leaving key, so a CON_280 in its record can come from the success
    // alone. The notice below is expected in all three rows, even where the form is no longer
    // shown.
    KeySpy spy({Model::CON_280});
    Model::setValue(Model::ACT_254);
    QCOMPARE(spy.has(Model::CON_280), leaveBy.isEmpty());
    QCOMPARE(m_client->home()->state(), stateAfter);
    QVERIFY(Comp::ALERT1()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("您贈送禮物已經完成"));
}

// The put column decides the key that back fires, and heldIn decides whether a room goes with it.
// A return to the room carries the host's record when the online, favourite or paid list holds it;
// for a busy or unlisted host CON_105 still fires, with no record. The busy list and any unknown
// origin lead to CON_104, as the online list does.
void TestAGift::back_data()
{
    QTest::addColumn<QString>("put");
    QTest::addColumn<QString>("putLeft");
    QTest::addColumn<QString>("heldIn");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("withRoom");
    QTest::addColumn<QString>("state");
    QTest::newRow("room, host online") << "FMS_CHAT_FRAM"
                                       << "FMS_LIST"
                                       << "FMS_LIST"
                                       << "CON_105" << true << "FMS_CHAT";
    QTest::newRow("room, host a favourite") << "FMS_CHAT_FRAM"
                                            << ""
                                            << "FMS_MY"
                                            << "CON_105" << true << "FMS_CHAT";
    QTest::newRow("room, host paid") << "FMS_CHAT_FRAM"
                                     << ""
                                     << "FMS_TRADE"
                                     << "CON_105" << true << "FMS_CHAT";
    QTest::newRow("room, host only busy") << "FMS_CHAT_FRAM"
                                          << ""
                                          << "FMS_BUSY"
                                          << "CON_105" << false << "FMS_CHAT";
    QTest::newRow("room, host in no list") << "FMS_CHAT_FRAM"
                                           << "FMS_LIST"
                                           << ""
                                           << "CON_105" << false << "FMS_CHAT";
    QTest::newRow("profile") << "A_SHOW"
                             << "FMS_MY"
                             << "FMS_LIST"
                             << "CON_240" << false << "A_SHOW";
    QTest::newRow("online list") << "FMS_LIST"
                                 << "FMS_LIST"
                                 << "FMS_LIST"
                                 << "CON_104" << false << "FMS_FRAM";
    QTest::newRow("favourites") << "FMS_MY"
                                << "FMS_MY"
                                << "FMS_MY"
                                << "CON_250" << false << "FMS_FRAM";
    QTest::newRow("paid hosts") << "FMS_TRADE"
                                << "FMS_TRADE"
                                << "FMS_TRADE"
                                << "CON_254" << false << "FMS_FRAM";
    QTest::newRow("busy list") << "FMS_BUSY"
                               << "FMS_BUSY"
                               << "FMS_BUSY"
                               << "CON_104" << false << "FMS_FRAM";
    QTest::newRow("anywhere else") << "FMS_MENU"
                                   << ""
                                   << ""
                                   << "CON_104" << false << "FMS_FRAM";
}

void TestAGift::back()
{
    QFETCH(QString, put);
    QFETCH(QString, putLeft);
    QFETCH(QString, heldIn);
    QFETCH(QString, key);
    QFETCH(bool, withRoom);
    QFETCH(QString, state);
    QVERIFY(logInAsDemo());
    const RoomPtr r = host(QStringLiteral("g5"), QStringLiteral("小美"));
    if (heldIn == u"FMS_LIST")
        Model::FMS_LIST_DATA().upsert(r);
    else if (heldIn == u"FMS_MY")
        Model::SET_FMS_MY_DATA(r);
    else if (heldIn == u"FMS_TRADE")
        Model::SET_FMS_TRADE_DATA(r);
    else if (heldIn == u"FMS_BUSY")
        Model::FMS_BUSY_DATA().upsert(r);
    // These are written after the log-in and before the form opens, so they stand as the return
    // address when back is pressed. PUT_DATA is missing here because open writes it.
    Model::PUT = put;
    Model::PUT_LEFT = putLeft;
    Model::PUT_LEFT_DATA = QStringLiteral("g5");
    A_GIFT_FORM *form = open(QStringLiteral("g5"));

    // All the keys back could lead to are watched, so comparing the whole record with one key
    // shows that it fired once and that no other destination, nor CON_280, fired beside it.
    KeySpy spy({Model::CON_105, Model::CON_240, Model::CON_104, Model::CON_250, Model::CON_254, Model::CON_280});
    form->BACK_BTN_CLICK();
    QCOMPARE(spy.fired, QStringList{key});
    // value gives a null RoomPtr for a payload that holds none, so a missing payload and a null
    // record both count as "without room".
    const RoomPtr sent = spy.payloadOf(key).value<RoomPtr>();
    QCOMPARE(bool(sent), withRoom);
    if (sent)
        QCOMPARE(sent->AID, QStringLiteral("g5"));
    QCOMPARE(m_client->home()->state(), state);
    // This holds for the rows without a record too: the room must still end up with host g5, the
    // id that PUT_DATA and PUT_LEFT_DATA both hold here.
    if (key == u"CON_105")
        QCOMPARE(Model::FMS->AID, QStringLiteral("g5"));
    // This back leaves the return fields as they were; a host list shown writes its own.
    if (state != u"FMS_FRAM") {
        QCOMPARE(Model::PUT + u'|' + Model::PUT_DATA, put + u"|g5");
        QCOMPARE(Model::PUT_LEFT, putLeft);
    }
}

void TestAGift::everyShowingStartsEmpty()
{
    Model::FMS_LIST_DATA().upsert(host(QStringLiteral("g1"), QStringLiteral("甲")));
    Model::FMS_LIST_DATA().upsert(host(QStringLiteral("g2"), QStringLiteral("乙")));
    A_GIFT_FORM *form = open(QStringLiteral("g1"));
    QCOMPARE(form->focusField(), QStringLiteral("MEMO"));
    form->SELECT_GIFT(QStringLiteral("100"));
    form->setMEMO(QStringLiteral("x"));
    // With the focus cleared, finding MEMO in focusField after the second opening proves that the
    // new showing set it and that it is not left over from the first.
    form->clearFocus();
    Model::setValue(Model::CON_130);
    open(QStringLiteral("g2"));
    QCOMPARE(form->GIFT_POINT(), QStringLiteral("送禮給 : 乙   目前點數0點"));
    QCOMPARE(form->GIFT_SELECTED(), QString());
    QCOMPARE(form->MEMO(), QString());
    QCOMPARE(form->focusField(), QStringLiteral("MEMO"));
    for (const QVariant &g : form->gifts())
        QVERIFY(!g.toMap().value(QStringLiteral("selected")).toBool());
}

void TestAGift::aGiftSentThroughTheServiceShowsOnTheProfile()
{
    QVERIFY(logInAsDemo());
    QVERIFY(loadOnlineList());
    // PUT names the profile as the place to go back to, which is why the success below fires
    // CON_240 and not a list's key.
    Model::PUT = QStringLiteral("A_SHOW");
    Model::PUT_LEFT = QStringLiteral("FMS_LIST");
    A_GIFT_FORM *form = open(QStringLiteral("a1006"));
    QCOMPARE(form->GIFT_POINT(), QStringLiteral("送禮給 : 安娜   目前點數1000點"));
    form->SELECT_GIFT(QStringLiteral("200"));
    form->setMEMO(QStringLiteral("生日快樂 <3"));
    form->A_GIFT_BTN_CLICK();
    KeySpy spy({Model::ACT_254, Model::ACT_255, Model::CON_240, Model::ACT_250});
    Comp::ALERT_GIFT_CONFORM()->GIFT_OK_BTN_CLICK();
    QTRY_VERIFY(spy.has(Model::ACT_254));
    // Sent, told, and back on the profile, which reloads and lists the gift.
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("您贈送禮物已經完成"));
    QVERIFY(spy.has(Model::CON_240));
    QTRY_VERIFY(spy.has(Model::ACT_250));
    QCOMPARE(m_client->home()->state(), QStringLiteral("A_SHOW"));
    // The profile may list other gifts as well, so the new one is looked for by amount and by the
    // demo member's display name, not by its place in the list.
    bool found = false;
    for (int i = 0; i < Model::A_GIFT_DATA().length(); ++i) {
        const GiftPtr g = Model::A_GIFT_DATA().at(i);
        if (g->TYPE_PAY == u"200" && g->NAME == u"示範會員")
            found = true;
    }
    QVERIFY(found);

    // A second gift within three minutes is refused by the service, and the form says why.
    open(QStringLiteral("a1006"));
    // The same spy goes on recording and already holds ACT_254 from the first gift, so ACT_255 is
    // the key that tells of the second answer.
    form->SELECT_GIFT(QStringLiteral("50"));
    form->A_GIFT_BTN_CLICK();
    Comp::ALERT_GIFT_CONFORM()->GIFT_OK_BTN_CLICK();
    QTRY_VERIFY(spy.has(Model::ACT_255));
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("送禮失敗 : 每3分鐘只能送一次禮物"));
    QCOMPARE(m_client->home()->state(), QStringLiteral("A_GIFT"));
    QVERIFY(!Comp::ML()->isOpen());
}

void TestAGift::aGiftTheServiceFailsEndsTheWait_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("status");
    // A null answer used to be reported as a call not made, which the form does not hear: the
    // overlay stayed up with nothing said.
    QTest::newRow("empty answer") << int(localservice::Scripted::Empty) << 0;
    QTest::newRow("no packet") << int(localservice::Scripted::Garbage) << 0;
    QTest::newRow("refused") << int(localservice::Scripted::Status) << 403;
}

void TestAGift::aGiftTheServiceFailsEndsTheWait()
{
    QFETCH(int, answer);
    QFETCH(int, status);
    QVERIFY(logInAsDemo());
    QVERIFY(loadOnlineList());
    A_GIFT_FORM *form = open(QStringLiteral("a1006"));
    form->SELECT_GIFT(QStringLiteral("100"));
    form->A_GIFT_BTN_CLICK();
    KeySpy spy({Model::ACT_254, Model::ACT_255});
    // The script answers the next call the service gets. It is therefore set after the log-in and
    // the list have been loaded, which would use it up, and before the button that sends the gift.
    m_client->service->scriptNext(localservice::Scripted{localservice::Scripted::Kind(answer), status, {}});
    Comp::ALERT_GIFT_CONFORM()->GIFT_OK_BTN_CLICK();
    // Read before any events are processed: the overlay must be up at once, so that finding it
    // closed after ACT_255 means the failure ended the wait.
    QVERIFY(Comp::ML()->isOpen());
    QTRY_VERIFY(spy.has(Model::ACT_255));
    // The whole record is compared, so a failure reported twice, or one followed by a success,
    // does not pass. The message below is the bare text, since none of these answers brings a
    // reason word.
    QCOMPARE(spy.fired, QStringList{QStringLiteral("ACT_255")});
    QVERIFY(!Comp::ML()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("送禮失敗"));
    QCOMPARE(m_client->home()->state(), QStringLiteral("A_GIFT"));
    QCOMPARE(form->GIFT_SELECTED(), QStringLiteral("100"));
}

QTEST_MAIN(TestAGift)
#include "tst_a_gift.moc"
