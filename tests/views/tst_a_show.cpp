// The host profile with no window: what each reply shows, the buttons, the overlay and back.
#include "chat/REMOTING.h"
#include "comps/ALERT1_MSG.h"
#include "comps/ALERT2_MSG.h"
#include "comps/MobileLoading.h"
#include "model/BuildSettings.h"
#include "model/Comp.h"
#include "tst_a_show_support.h"
#include "views/A_SHOW_FORM.h"

#include <QScopeGuard>
#include <QTest>

using clientharness::Client;
using localservice::Scripted;
using namespace profiletest;

// Checks the host profile with no window, from the key that opens it to the reply, the buttons and
// back. open fires CON_240 and the request runs against the local service, which answers from its
// seeded hosts or from a reply queued by scriptNext. A listener counts the ACT_250 replies, and
// rendered waits for the next one, so it has to follow an open before the content is read.
// Failures arrive as ACT_251 instead and are watched with a KeySpy. init gives every data row its
// own client and sets both counters to zero.
class TestAShow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void showsTheSeededHost();
    void showsEachReplyField_data();
    void showsEachReplyField();
    void loadsOnlyWebPhotos_data();
    void loadsOnlyWebPhotos();
    void eachProfileStartsEmpty();
    void laterShowingKeepsTheOldContentUnderTheOverlay();
    void failureGoesBackOnlyWhileShown_data();
    void failureGoesBackOnlyWhileShown();
    void anEarlierRequestsEndDoesNotUndoTheProfileShown();
    void buttons_data();
    void buttons();
    void buttonWidth_data();
    void buttonWidth();
    void backReturnsToTheListItCameFrom();

private:
    //! Opens the profile of aid as the host-actions dialog does, from the online list.
    A_SHOW_FORM *open(const QString &aid);
    //! Opens the profile with the next reply scripted.
    A_SHOW_FORM *openWith(const QVariantMap &reply);

    //! Waits for the next profile reply (ACT_250) since the last one seen.
    bool rendered();

    std::unique_ptr<Client> m_client;
    // Replies heard so far, raised by the listener from init. m_seen is the value at the end of
    // the last rendered call, and the two together tell a new reply from one already waited for.
    int m_renders = 0;
    int m_seen = 0;
};

void TestAShow::init()
{
    m_client = std::make_unique<Client>(options(false));
    m_renders = m_seen = 0;
    // Added before any test opens a profile, so a reply cannot slip by uncounted, however soon it
    // comes.
    Model::getModel()->addEventListener(Model::ACT_250, this, "count", [this](const QString &) { ++m_renders; });
    QVERIFY(settled(*m_client));
}

void TestAShow::cleanup()
{
    m_client.reset();
}

// Fills the return fields as if the profile had been reached from the online list, so back and
// failures have a list to return to. They come before the key because CON_240 carries no payload
// and the host's id is handed over in the Model.
A_SHOW_FORM *TestAShow::open(const QString &aid)
{
    Model::PUT = QStringLiteral("FMS_LIST");
    Model::PUT_LEFT = QStringLiteral("FMS_LIST");
    Model::PUT_DATA = aid;
    Model::PUT_LEFT_DATA = aid;
    Model::currentState = QStringLiteral("FMS_LIST");
    Model::setValue(Model::CON_240);
    return m_client->home()->A_SHOW_screen();
}

A_SHOW_FORM *TestAShow::openWith(const QVariantMap &reply)
{
    // Queued before the key that causes the request, or the service would answer from its own
    // data. The id opened is taken from the reply, so the host asked for and the host answered
    // agree.
    m_client->service->scriptNext(Scripted{Scripted::Reply, 200, reply});
    return open(reply.value(QStringLiteral("AID")).toString());
}

bool TestAShow::rendered()
{
    // One more than the last count seen: after the first profile both counters are 1 and the
    // target is 2. If the reply came before this call, the wait ends at once.
    const int target = m_seen + 1;
    const bool ok = QTest::qWaitFor([&] { return m_renders >= target; }, 5000);
    // Takes the real count and not the target, so when two replies came in they are both used up
    // and the next call waits for a newer one. This happens after a time-out too.
    m_seen = m_renders;
    return ok;
}

void TestAShow::showsTheSeededHost()
{
    A_SHOW_FORM *form = open(QStringLiteral("a1001"));
    QVERIFY(form);
    QCOMPARE(m_client->home()->state(), QStringLiteral("A_SHOW"));
    QCOMPARE(Model::currentEVENT, QStringLiteral("CON_240"));
    // The first showing opens no overlay: the screen was made after the key.
    QVERIFY(!Comp::ML()->isOpen());
    QVERIFY(rendered());

    QCOMPARE(form->plainText(QStringLiteral("A_SHOW_DATA_TITLE")), QStringLiteral("小雨個人資料"));
    QCOMPARE(form->plainText(QStringLiteral("A_SHOW_DATA")),
             QStringLiteral("小雨(a1001), 20歲, 台北市 10\n155cm, 42kg, A型"));
    QCOMPARE(form->plainText(QStringLiteral("A_SHOW_DATA2")),
             QStringLiteral("目前上線狀態 :  在線\n最後上線時間 : 2026-01-01 20:00"));
    QCOMPARE(form->plainText(QStringLiteral("A_SHOW_MEMO_TITLE")), QStringLiteral("自我介紹"));
    QCOMPARE(form->plainText(QStringLiteral("A_SHOW_MEMO")), QStringLiteral("大家好，我是小雨，歡迎來聊天！"));
    QCOMPARE(form->plainText(QStringLiteral("A_SHOW_GIFT_TITLE")), QStringLiteral("禮物"));
    // Just the start of the line is compared; what stands after the bracket is left open. QVERIFY2
    // prints the whole block on failure, since QVERIFY would say no more than false.
    QVERIFY2(form->plainText(QStringLiteral("A_SHOW_GIFT")).startsWith(QStringLiteral("網名:示範會員 送 鮮花(")),
             qPrintable(form->plainText(QStringLiteral("A_SHOW_GIFT"))));
    // The plain text drops sizes, colours and line-break tags, so the markup is compared as well:
    // here the id in brackets has its own smaller, grey span.
    QCOMPARE(form->markup(QStringLiteral("A_SHOW_DATA")),
             QStringLiteral("<span style=\"font-size:15px;color:#000000\">小雨<span style=\"font-size:12px;"
                            "color:#656565\">(a1001)</span>, 20歲, 台北市 10<br>155cm, 42kg, A型</span>"));
    QVERIFY(form->markup(QStringLiteral("A_SHOW_DATA2")).contains(QStringLiteral("color:#037300\">在線")));
    // One photo seeded for the first host, from the service's photo address.
    QCOMPARE(form->photos().value(0), m_client->service->baseUrl() + u"/A_PH/a1001/1-400x300.jpg");
    // value gives an empty string for an index past the end, so this accepts blank slots and a
    // shorter list alike. That there are six slots is checked in loadsOnlyWebPhotos.
    for (int i = 1; i < 6; ++i)
        QCOMPARE(form->photos().value(i), QString());
    QCOMPARE(form->shownAid(), QStringLiteral("a1001"));
}

// Each row changes one field of the same base reply for host h9 and names the text block where the
// change must show. The rest of the block is compared too, so a field that disturbs its neighbours
// fails.
void TestAShow::showsEachReplyField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("block");
    QTest::addColumn<QString>("shown");

    const QString on = QStringLiteral("目前上線狀態 :  在線\n最後上線時間 : 2026-02-01 21:00");
    const QString off = QStringLiteral("目前上線狀態 :  離線\n最後上線時間 : 2026-02-01 21:00");
    QTest::newRow("state 2 is online") << "A_STAT" << QVariant(QStringLiteral("2")) << "A_SHOW_DATA2" << on;
    QTest::newRow("state 3 is online") << "A_STAT" << QVariant(QStringLiteral("3")) << "A_SHOW_DATA2" << on;
    QTest::newRow("state 0 is offline") << "A_STAT" << QVariant(QStringLiteral("0")) << "A_SHOW_DATA2" << off;
    QTest::newRow("state 9 is offline") << "A_STAT" << QVariant(QStringLiteral("9")) << "A_SHOW_DATA2" << off;
    // An invalid QVariant stands for a reply without the field: the test removes the key instead
    // of sending a null value.
    QTest::newRow("no state is offline") << "A_STAT" << QVariant() << "A_SHOW_DATA2" << off;
    // The region's name is looked up but its code is printed as received. For ZZ the name is blank
    // and the code remains, which leaves two spaces before it.
    QTest::newRow("region outside the table") << "A_SEX_TYPE" << QVariant(QStringLiteral("ZZ")) << "A_SHOW_DATA"
                                              << QStringLiteral("Lulu(h9), 24歲,  ZZ\n160cm, 48kg, B型");
    QTest::newRow("region abroad") << "A_SEX_TYPE" << QVariant(QStringLiteral("NA")) << "A_SHOW_DATA"
                                   << QStringLiteral("Lulu(h9), 24歲, 北美洲 NA\n160cm, 48kg, B型");
    // An unknown blood code drops the letter together with its suffix, so the line ends after the
    // comma and space; code 04 in the next row gives the letters and the suffix.
    QTest::newRow("blood type outside the table") << "A_R12" << QVariant(QStringLiteral("07")) << "A_SHOW_DATA"
                                                  << QStringLiteral("Lulu(h9), 24歲, 台北市 10\n160cm, 48kg, ");
    QTest::newRow("blood type AB") << "A_R12" << QVariant(QStringLiteral("04")) << "A_SHOW_DATA"
                                   << QStringLiteral("Lulu(h9), 24歲, 台北市 10\n160cm, 48kg, AB型");
}

void TestAShow::showsEachReplyField()
{
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    QFETCH(QString, block);
    QFETCH(QString, shown);
    QVariantMap reply = profileReply(QStringLiteral("h9"), QStringLiteral("Lulu"));
    if (value.isValid())
        reply.insert(field, value);
    else
        reply.remove(field);
    A_SHOW_FORM *form = openWith(reply);
    QVERIFY(rendered());
    QCOMPARE(form->plainText(block), shown);
    // Plain text cannot show the colour, so for the status block the markup must hold the green
    // value directly before the online word or the red one before the offline word.
    if (block == u"A_SHOW_DATA2") {
        const bool online = shown.contains(QStringLiteral("在線"));
        QVERIFY(form->markup(block).contains(online ? QStringLiteral("color:#037300\">在線")
                                                    : QStringLiteral("color:#ff0000\">離線")));
    }
}

// The first column is the photo list in the reply, the second the six slots the form must offer. A
// refused address blanks its own slot and the later ones do not move up: a file address followed
// by a web address gives an empty first slot and the web address in the second.
void TestAShow::loadsOnlyWebPhotos_data()
{
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QStringList>("shown");
    const QString a = QStringLiteral("http://127.0.0.1:1/A_PH/h9/1-400x300.jpg");
    const QString b = QStringLiteral("https://photos.example/2.jpg");
    QStringList nine;
    for (int i = 1; i <= 9; ++i)
        nine << QStringLiteral("http://127.0.0.1:1/%1.jpg").arg(i);
    QTest::newRow("none") << QStringList() << QStringList{"", "", "", "", "", ""};
    QTest::newRow("nine show the first six") << nine << nine.mid(0, 6);
    QTest::newRow("a file is never loaded")
        << QStringList{QStringLiteral("file:///etc/passwd"), a} << QStringList{"", a, "", "", "", ""};
    QTest::newRow("nor a resource of the client")
        << QStringList{QStringLiteral("qrc:/Nova/icons/ICON_BTN_BACK.svg"), b} << QStringList{"", b, "", "", "", ""};
    QTest::newRow("nor an address without a host")
        << QStringList{QStringLiteral("http:///x.jpg"), QStringLiteral("/A_PH/h9/1.jpg")}
        << QStringList{"", "", "", "", "", ""};
    QTest::newRow("nor a scheme in capitals the server never writes")
        << QStringList{QStringLiteral("HTTP://127.0.0.1:1/x.jpg"), QStringLiteral("javascript:alert(1)")}
        << QStringList{"", "", "", "", "", ""};
}

void TestAShow::loadsOnlyWebPhotos()
{
    QFETCH(QStringList, sent);
    QFETCH(QStringList, shown);
    QVariantMap reply = profileReply(QStringLiteral("h9"), QStringLiteral("Lulu"));
    QVariantList photos;
    for (const QString &s : sent)
        photos << s;
    // In the "none" row the reply keeps A_PH as profileReply left it, and no empty list is
    // inserted.
    if (!photos.isEmpty())
        reply.insert(QStringLiteral("A_PH"), photos);
    A_SHOW_FORM *form = openWith(reply);
    QVERIFY(rendered());
    // Checked before the loop because at() must not be given an index past the end; a failed
    // QCOMPARE returns from the test, so the loop runs on six entries or not at all.
    QCOMPARE(form->photos().size(), 6);
    for (int i = 0; i < 6; ++i)
        QCOMPARE(form->photos().at(i), shown.at(i));
}

void TestAShow::eachProfileStartsEmpty()
{
    // The first host fills what the second must not inherit: a photo, and a name holding
    // characters that mean something in markup. Both go through the same form, which is why
    // leftovers could show.
    QVariantMap first = profileReply(QStringLiteral("h1"), QStringLiteral("<b>Ann</b> & \"co\""));
    first.insert(QStringLiteral("A_PH"), QVariantList{QStringLiteral("http://127.0.0.1:1/1.jpg")});
    A_SHOW_FORM *form = openWith(first);
    QVERIFY(rendered());
    // A name with markup in it is shown as the text it is.
    QCOMPARE(form->plainText(QStringLiteral("A_SHOW_DATA_TITLE")), QStringLiteral("<b>Ann</b> & \"co\"個人資料"));
    QVERIFY(form->markup(QStringLiteral("A_SHOW_DATA_TITLE"))
                .contains(QStringLiteral("&lt;b&gt;Ann&lt;/b&gt; &amp; &quot;co&quot;個人資料")));

    // The next host's reply leaves out its memo, age and last-online time.
    QVariantMap second = profileReply(QStringLiteral("h2"), QStringLiteral("Bea"));
    second.remove(QStringLiteral("A_MEMO"));
    second.remove(QStringLiteral("A_AGE"));
    second.remove(QStringLiteral("A_LTIME"));
    // The region is sent as an empty string while the three fields above are missing altogether,
    // so both kinds of absence are tried in one reply.
    second.insert(QStringLiteral("A_SEX_TYPE"), QString());
    openWith(second);
    QVERIFY(rendered());
    // The record in the Model is checked besides the text on screen, so an old memo kept in the
    // data would be found even if the form did not print it.
    QCOMPARE(Model::A_DATA->MEMO, QString());
    QCOMPARE(form->plainText(QStringLiteral("A_SHOW_MEMO")), QString());
    // Missing values leave gaps and the fixed words stay: no number before the age's unit, and
    // neither name nor code where the region stands.
    QCOMPARE(form->plainText(QStringLiteral("A_SHOW_DATA")), QStringLiteral("Bea(h2), 歲,  \n160cm, 48kg, B型"));
    QCOMPARE(form->plainText(QStringLiteral("A_SHOW_DATA2")), QStringLiteral("目前上線狀態 :  在線\n最後上線時間 : "));
    QCOMPARE(form->photos().value(0), QString());
}

void TestAShow::laterShowingKeepsTheOldContentUnderTheOverlay()
{
    // The first profile is needed to make the screen, because the overlay opens on later showings
    // and not on the first. It also supplies the old content that must stay readable during the
    // wait.
    A_SHOW_FORM *form = open(QStringLiteral("a1001"));
    QVERIFY(rendered());
    // The next reply waits, so what shows meanwhile can be read.
    m_client->service->scriptNext(Scripted{Scripted::Stall, 0, {}});
    open(QStringLiteral("a1002"));
    QVERIFY(Comp::ML()->isOpen());
    QCOMPARE(form->plainText(QStringLiteral("A_SHOW_DATA_TITLE")), QStringLiteral("小雨個人資料"));
    QCOMPARE(Model::currentEVENT, QStringLiteral("CON_240"));
    // Closed by hand so that the next check shows the new request raising the overlay, and not the
    // one still up from the stalled request.
    Comp::LOADING_CLOSE();
    // The stall was used up by the request before, so this one is answered from the seeded hosts
    // and its reply is what rendered waits for.
    open(QStringLiteral("a1002"));
    QVERIFY(Comp::ML()->isOpen());
    QVERIFY(rendered());
    QVERIFY(!Comp::ML()->isOpen());
    QCOMPARE(form->plainText(QStringLiteral("A_SHOW_DATA_TITLE")), QStringLiteral("美美個人資料"));
}

void TestAShow::failureGoesBackOnlyWhileShown_data()
{
    QTest::addColumn<QString>("leaveBy");
    QTest::addColumn<QString>("stateAfter");
    QTest::addColumn<int>("answer");
    // Qt Test compares the type of every streamed value with its column's type, so the enumerator
    // has to become an int before it goes into an int column.
    const int fault = Scripted::Fault;
    QTest::newRow("still shown: back to the list") << QString() << QStringLiteral("FMS_FRAM") << fault;
    QTest::newRow("left into a room: stays there") << QStringLiteral("CON_105") << QStringLiteral("FMS_CHAT") << fault;
    QTest::newRow("left to the menu: stays there") << QStringLiteral("CON_130") << QStringLiteral("FMS_MENU") << fault;
    // A null answer is no profile: it used to leave the overlay up with nothing said.
    QTest::newRow("empty answer: back to the list") << QString() << QStringLiteral("FMS_FRAM") << int(Scripted::Empty);
}

void TestAShow::failureGoesBackOnlyWhileShown()
{
    QFETCH(QString, leaveBy);
    QFETCH(QString, stateAfter);
    QFETCH(int, answer);
    KeySpy spy({Model::ACT_251, Model::CON_280});
    m_client->service->scriptNext(Scripted{Scripted::Kind(answer), 0, {}});
    // The room asks for its host at once, and either call may reach the service first.
    if (leaveBy == u"CON_105")
        m_client->service->scriptNext(Scripted{Scripted::Fault, 0, {}});
    open(QStringLiteral("a1003"));
    if (!leaveBy.isEmpty())
        Model::setValue(leaveBy);
    QTRY_VERIFY(spy.has(Model::ACT_251));
    // Read without a further wait, as the form reacts while ACT_251 is being handled. It goes back
    // if it is still shown; after a leave it must not pull the user out of the new screen, but the
    // notice appears in all four rows.
    QCOMPARE(spy.has(Model::CON_280), leaveBy.isEmpty());
    QCOMPARE(m_client->home()->state(), stateAfter);
    QVERIFY(Comp::ALERT1()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("資料錯誤"));
    QVERIFY(!Comp::ML()->isOpen());
}

void TestAShow::anEarlierRequestsEndDoesNotUndoTheProfileShown()
{
    // The first request stalls; the profile is asked for again (as the return after a network
    // loss does) and shown. The first request then fails at its time limit.
    REMOTING::setCallTimeLimit(600);
    // The time limit is shared by the whole process and a failed check returns early, so the guard
    // puts the normal value back on every way out of the function. Otherwise later tests would run
    // with 600 ms.
    auto restore = qScopeGuard([] { REMOTING::setCallTimeLimit(BuildSettings::gatewayTimeLimitMs); });
    A_SHOW_FORM *form = open(QStringLiteral("a1001"));
    QVERIFY(rendered());
    // Made after the first profile has loaded, so its record covers the two requests for a1002 and
    // must still be empty at the end.
    KeySpy spy({Model::ACT_251, Model::CON_280});
    m_client->service->scriptNext(Scripted{Scripted::Stall, 0, {}});
    open(QStringLiteral("a1002"));
    QVERIFY(Comp::ML()->isOpen());
    open(QStringLiteral("a1002"));
    QVERIFY(rendered());
    // No call in flight means the stalled request has ended too. Its limit is 600 ms and the wait
    // allows 3000, so the checks below run after its failure and not before it.
    QTRY_COMPARE_WITH_TIMEOUT(REMOTING::callsInFlight(), 0, 3000);
    QVERIFY(spy.fired.isEmpty());
    QCOMPARE(m_client->home()->state(), QStringLiteral("A_SHOW"));
    QCOMPARE(form->plainText(QStringLiteral("A_SHOW_DATA_TITLE")), QStringLiteral("美美個人資料"));
    QVERIFY(!Comp::ALERT1()->isOpen());
    QVERIFY(!Comp::ML()->isOpen());
}

// The button column holds the name of the method to invoke. A row expects either a key or a
// prompt, and the empty one of the two tells the test which way to check; a guest may enter the
// room but is asked to log in for the other two.
void TestAShow::buttons_data()
{
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("fired");
    QTest::addColumn<QString>("prompt");
    QTest::newRow("guest favourite") << false << "A_MY_BTN_EVENT" << QString()
                                     << QStringLiteral("請先登入會員才能使用[我的最愛]");
    QTest::newRow("guest gift") << false << "A_GIFT_BTN_EVENT" << QString()
                                << QStringLiteral("請先登入會員才能使用[送禮]");
    QTest::newRow("guest room") << false << "CHAT_BTN_EVENT" << QStringLiteral("CON_105") << QString();
    QTest::newRow("member favourite") << true << "A_MY_BTN_EVENT" << QStringLiteral("CON_248") << QString();
    QTest::newRow("member gift") << true << "A_GIFT_BTN_EVENT" << QStringLiteral("CON_245") << QString();
    QTest::newRow("member room") << true << "CHAT_BTN_EVENT" << QStringLiteral("CON_105") << QString();
}

void TestAShow::buttons()
{
    QFETCH(bool, member);
    QFETCH(QString, button);
    QFETCH(QString, fired);
    QFETCH(QString, prompt);
    if (member)
        QVERIFY(logInAsDemo());
    A_SHOW_FORM *form = open(QStringLiteral("a1004"));
    QVERIFY(rendered());
    // open wrote these fields itself, with the same host id, so they are emptied here; whatever
    // they hold afterwards was put there by the button.
    Model::PUT = QStringLiteral("");
    Model::PUT_DATA = QStringLiteral("");
    KeySpy spy({Model::CON_248, Model::CON_245, Model::CON_105});
    // Invoked by name through the meta-object, which returns false if the form has no such
    // invokable method, so a misspelt row fails here and is not taken for a button that does
    // nothing.
    QVERIFY(QMetaObject::invokeMethod(form, button.toLatin1().constData()));
    if (fired.isEmpty()) {
        QVERIFY(spy.fired.isEmpty());
        QVERIFY(Comp::ALERT2()->isOpen());
        QCOMPARE(Comp::ALERT2()->message(), prompt);
    } else {
        QCOMPARE(spy.fired, QStringList{fired});
        // The button sends no value with its key; the host is passed on through the return fields
        // that are compared below.
        QVERIFY(!spy.payloadOf(fired).isValid() || spy.payloadOf(fired).isNull());
    }
    // The return fields name the profile shown, whatever the button led to.
    // The room writes its own return address on entering; the host stays the one shown.
    if (fired == u"CON_105")
        QVERIFY(spy.returns.value(0).endsWith(QStringLiteral("|a1004")));
    else if (!fired.isEmpty())
        QCOMPARE(spy.returns.value(0), QStringLiteral("A_SHOW|a1004"));
    else
        QCOMPARE(Model::PUT + u'|' + Model::PUT_DATA, QStringLiteral("A_SHOW|a1004"));
}

// The width is a third of the screen, rounded down: 481 / 3 = 160.33 gives 160, and 320 / 3 =
// 106.67 gives 106, not 107. Three buttons therefore cannot be wider than the screen together, and
// a screen of 2 gives 0.
void TestAShow::buttonWidth_data()
{
    QTest::addColumn<qreal>("screen");
    QTest::addColumn<int>("width");
    QTest::newRow("481") << qreal(481) << 160;
    QTest::newRow("320") << qreal(320) << 106;
    QTest::newRow("768") << qreal(768) << 256;
    QTest::newRow("2") << qreal(2) << 0;
}

void TestAShow::buttonWidth()
{
    QFETCH(qreal, screen);
    QFETCH(int, width);
    QCOMPARE(A_SHOW_FORM::buttonWidth(screen), width);
}

void TestAShow::backReturnsToTheListItCameFrom()
{
    A_SHOW_FORM *form = open(QStringLiteral("a1002"));
    QVERIFY(rendered());
    // The host-actions dialog wrote the profile as the return; on the profile that row is passed over.
    Model::PUT = QStringLiteral("A_SHOW");
    // CON_240 is watched beside the list's key to show that back does not open the profile again.
    // With PUT passed over, PUT_LEFT, which open set to the online list, decides where it leads.
    KeySpy spy({Model::CON_104, Model::CON_240});
    form->BACK_BTN_CLICK();
    QCOMPARE(spy.fired, QStringList{QStringLiteral("CON_104")});
    QCOMPARE(m_client->home()->state(), QStringLiteral("FMS_FRAM"));
    // The home's state names the frame around the lists, while Model::currentState names the list
    // inside it, so both are needed to know that the online list is showing.
    QCOMPARE(Model::currentState, QStringLiteral("FMS_LIST"));
    // This back uses up the return address, unlike the gift form's, which leaves the fields alone.
    QCOMPARE(Model::PUT, QString());
    QCOMPARE(Model::PUT_LEFT, QString());
}

QTEST_MAIN(TestAShow)
#include "tst_a_show.moc"
