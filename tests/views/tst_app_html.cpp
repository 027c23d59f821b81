// The web page screen with no window: opening a page, its title through the load, the page moving
// on its own, "Location:" addresses for the system browser, back, network loss and keep-awake. The
// engine's events are given through the web view adapter, as the engine gives them.
#include "comps/ALERT1_MSG.h"
#include "comps/ALERT_RECONNECT_MSG.h"
#include "model/AppModel.h"
#include "platform/life/keepawake.h"
#include "platform/web/browser.h"
#include "platform/web/webview.h"
#include "tst_a_show_support.h"
#include "views/APP_HTML.h"

#include <QTest>

using clientharness::Client;
using namespace profiletest;

// Each test gets a fresh client with no window. A page is asked for by key CON_271 or CON_272, the
// web view adapter takes the address, and reportLoaded() stands in for the engine's end of load.
// The tests follow pageState() from hidden through loading to shown, together with the title,
// which holds a loading text until the page has loaded.
class TestAppHtml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void startsHiddenOnTheBlankPage();
    void opensAPageAndShowsItOnceLoaded();
    void opensTheTermsPage();
    void refusesAPayloadThatIsNoAddressAndTitle_data();
    void refusesAPayloadThatIsNoAddressAndTitle();
    void aPageLoadedWhileAnotherScreenIsShownStaysHidden();
    void locationChanges_data();
    void locationChanges();
    void errorsSayNothing();
    void backLoadsTheBlankPageAndLeaves();
    void networkLossHidesThePageFirst_data();
    void networkLossHidesThePageFirst();
    void keepsTheDeviceAwakeOnlyWhileShown();
    void viewport_data();
    void viewport();

private:
    APP_HTML *page() const { return m_client->home()->APP_HTML_screen(); }
    void open(const QString &address, const QString &title);

    std::unique_ptr<Client> m_client;
    // The addresses handed to the system browser; the opener set in init() collects them, so no
    // real browser is started.
    QList<QUrl> m_opened;
};

void TestAppHtml::init()
{
    m_opened.clear();
    // Set before the client is made, so that no address can get past it.
    web::SystemBrowser::setOpenerForTest([this](const QUrl &u) { m_opened << u; });
    m_client = std::make_unique<Client>(options(false));
    QVERIFY(settled(*m_client));
}

// The client goes first, while the test's opener is still in place; then the opener is dropped, as
// it holds a pointer to this object.
void TestAppHtml::cleanup()
{
    m_client.reset();
    web::SystemBrowser::setOpenerForTest({});
}

// The payload is a list of two texts: the address in the first slot, the title in the second.
void TestAppHtml::open(const QString &address, const QString &title)
{
    Model::setValue(Model::CON_271, QVariantList{address, title});
}

void TestAppHtml::startsHiddenOnTheBlankPage()
{
    QVERIFY(page());
    QCOMPARE(page()->title(), QStringLiteral("資料載入中請稍後.."));
    QCOMPARE(page()->web()->url(), QUrl(QStringLiteral("about:blank")));
    QCOMPARE(page()->pageState(), QStringLiteral("hidden"));
    // The engine's view is not made at start.
    QVERIFY(!page()->web()->isCreated());
}

void TestAppHtml::opensAPageAndShowsItOnceLoaded()
{
    const QString pay = m_client->home()->payAddress();
    // Only the start is compared, so whatever follows NICKNAME= does not matter. The address must
    // lie on this client's own local service.
    QVERIFY(pay.startsWith(m_client->service->baseUrl() + u"/APK/APP/pay.phtml?FID=4826093&VER=000054&NICKNAME="));
    open(pay, QStringLiteral("購買點數"));
    QCOMPARE(m_client->home()->state(), QStringLiteral("APP_HTML"));
    QCOMPARE(Model::currentEVENT, QStringLiteral("CON_271"));
    QCOMPARE(page()->web()->url(), QUrl(pay));
    QVERIFY(page()->web()->isCreated());
    QCOMPARE(page()->pageState(), QStringLiteral("loading"));
    QCOMPARE(page()->title(), QStringLiteral("資料載入中請稍後.."));
    // The requested title waits in TITLE_MSG while the label shows the loading text; the end of
    // the load moves it to the label.
    QCOMPARE(page()->TITLE_MSG(), QStringLiteral("購買點數"));

    // The ratio and the height are given before the load is reported, because the viewport is
    // checked right after it.
    page()->setDensityRatioForTest(1.5);
    page()->setAreaHeight(436);
    page()->web()->reportLoaded(QUrl(pay), true);
    QCOMPARE(page()->title(), QStringLiteral("購買點數"));
    QCOMPARE(page()->pageState(), QStringLiteral("shown"));
    // The expected value comes from viewportFor() itself, whose figures viewport() checks. What is
    // tested here is that the page passes on its own width, height, area height and ratio.
    QCOMPARE(page()->web()->viewport(), APP_HTML::viewportFor(page()->W(), page()->H(), 436, 1.5));

    // A new request while shown goes back to loading, and keeps the old title until it loads.
    open(m_client->service->baseUrl() + u"/APK/APP/app.phtml?FID=4826093", QStringLiteral("使用說明"));
    QCOMPARE(page()->pageState(), QStringLiteral("loading"));
    QCOMPARE(page()->title(), QStringLiteral("購買點數"));
}

void TestAppHtml::opensTheTermsPage()
{
    // PUT_LEFT names the screen the terms were opened from. It decides where back() leads: with
    // UID_REG1, the key fired is CON_135.
    Model::PUT_LEFT = QStringLiteral("UID_REG1");
    Model::setValue(Model::CON_272);
    QCOMPARE(Model::currentEVENT, QStringLiteral("CON_272"));
    // CON_272 carries no payload: the address comes from RULE_URL and the title is fixed.
    QCOMPARE(page()->web()->url(), QUrl(Model::APP->RULE_URL));
    QVERIFY(Model::APP->RULE_URL.endsWith(QStringLiteral("/APK/APP/rule.phtml?FID=4826093")));
    page()->web()->reportLoaded(page()->web()->url(), true);
    QCOMPARE(page()->title(), QStringLiteral("服務條款"));
    // Made after the page is open, so that it records only what back() fires.
    KeySpy spy({Model::CON_135});
    page()->back();
    QCOMPARE(spy.fired, QStringList{QStringLiteral("CON_135")});
}

// Only a list with a text in both slots will do. The rows cover no value, a null pointer, a bare
// text, a list that is too short, a number that must not be turned into text, and a map.
void TestAppHtml::refusesAPayloadThatIsNoAddressAndTitle_data()
{
    QTest::addColumn<QVariant>("payload");
    QTest::newRow("none") << QVariant();
    QTest::newRow("null") << QVariant::fromValue(nullptr);
    QTest::newRow("text") << QVariant(QStringLiteral("http://127.0.0.1/"));
    QTest::newRow("one slot") << QVariant(QVariantList{QStringLiteral("http://127.0.0.1/")});
    QTest::newRow("a number for the title") << QVariant(QVariantList{QStringLiteral("http://127.0.0.1/"), 5});
    QTest::newRow("a map") << QVariant(QVariantMap{{QStringLiteral("0"), QStringLiteral("x")}});
}

void TestAppHtml::refusesAPayloadThatIsNoAddressAndTitle()
{
    QFETCH(QVariant, payload);
    Model::setValue(Model::CON_271, payload);
    // The screen still changes and the event is still recorded; it is the page that is refused, so
    // the address stays blank and no engine view is made.
    QCOMPARE(m_client->home()->state(), QStringLiteral("APP_HTML"));
    QCOMPARE(Model::currentEVENT, QStringLiteral("CON_271"));
    QCOMPARE(page()->web()->url(), QUrl(QStringLiteral("about:blank")));
    QVERIFY(!page()->web()->isCreated());
    QCOMPARE(page()->pageState(), QStringLiteral("hidden"));
    QCOMPARE(page()->title(), QStringLiteral("資料載入中請稍後.."));
}

void TestAppHtml::aPageLoadedWhileAnotherScreenIsShownStaysHidden()
{
    open(m_client->service->baseUrl() + u"/APK/APP/app.phtml?FID=4826093", QStringLiteral("使用說明"));
    // Leaves for another screen before the load ends. The load may still set the title, but it
    // must not put the page on display.
    Model::setValue(Model::CON_130);
    page()->web()->reportLoaded(page()->web()->url(), true);
    QCOMPARE(page()->title(), QStringLiteral("使用說明"));
    QCOMPARE(page()->pageState(), QStringLiteral("hidden"));
}

// An empty "opened" means that nothing goes to the browser. The title tells whether the address
// was taken as a "Location:" one: if so, the page's title stays; if not, it goes back to the
// loading text.
void TestAppHtml::locationChanges_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<QString>("title");
    const QString shownTitle = QStringLiteral("購買點數");
    const QString loading = QStringLiteral("資料載入中請稍後..");
    QTest::newRow("Location: https") << "Location:https://pay.example/buy?x=1"
                                     << "https://pay.example/buy?x=1" << shownTitle;
    QTest::newRow("Location: http, up to the next") << "Location:http://pay.example/aLocation:http://b.example/"
                                                    << "http://pay.example/a" << shownTitle;
    // From here to the empty address, the prefix is recognised but nothing is opened: what follows
    // must start with http or https in small letters and name a host.
    QTest::newRow("Location: a file") << "Location:file:///etc/passwd"
                                      << "" << shownTitle;
    QTest::newRow("Location: a script") << "Location:javascript:alert(1)"
                                        << "" << shownTitle;
    QTest::newRow("Location: a phone call") << "Location:tel:123"
                                            << "" << shownTitle;
    QTest::newRow("Location: no host") << "Location:http:///x"
                                       << "" << shownTitle;
    QTest::newRow("Location: a scheme in capitals") << "Location:HTTPS://pay.example/"
                                                    << "" << shownTitle;
    QTest::newRow("Location: nothing") << "Location:"
                                       << "" << shownTitle;
    // The prefix counts only at the very start and in this exact case. Otherwise it is an ordinary
    // page change.
    QTest::newRow("Location: not at the start") << "https://a.example/Location:https://b.example/"
                                                << "" << loading;
    QTest::newRow("location: in lower case") << "location:https://b.example/"
                                             << "" << loading;
    QTest::newRow("an ordinary page") << "http://127.0.0.1:1/APK/APP/app.phtml"
                                      << "" << loading;
}

void TestAppHtml::locationChanges()
{
    QFETCH(QString, location);
    QFETCH(QString, opened);
    QFETCH(QString, title);
    // The page is first loaded with its own title, so that a title that stays can be told from one
    // that goes back to the loading text.
    open(m_client->service->baseUrl() + u"/APK/APP/pay.phtml?FID=4826093", QStringLiteral("購買點數"));
    page()->web()->reportLoaded(page()->web()->url(), true);
    QCOMPARE(page()->title(), QStringLiteral("購買點數"));
    page()->onLocationChanging(location);
    QCOMPARE(page()->title(), title);
    // init() empties the list before each row, so it holds only what this address caused.
    if (opened.isEmpty())
        QVERIFY(m_opened.isEmpty());
    else
        QCOMPARE(m_opened, QList<QUrl>{QUrl(opened)});
    // No change is ever cancelled: the page stays shown.
    QCOMPARE(page()->pageState(), QStringLiteral("shown"));
}

void TestAppHtml::errorsSayNothing()
{
    open(m_client->service->baseUrl() + u"/nothing-here", QStringLiteral("T"));
    // A failed load leaves the page as it was while loading: the title and state do not change,
    // and no alert opens.
    page()->web()->reportLoaded(page()->web()->url(), false, QStringLiteral("gone"));
    QCOMPARE(page()->title(), QStringLiteral("資料載入中請稍後.."));
    QCOMPARE(page()->pageState(), QStringLiteral("loading"));
    QVERIFY(!Comp::ALERT1()->isOpen());
}

void TestAppHtml::backLoadsTheBlankPageAndLeaves()
{
    open(m_client->service->baseUrl() + u"/APK/APP/app.phtml?FID=4826093", QStringLiteral("使用說明"));
    page()->web()->reportLoaded(page()->web()->url(), true);
    // Watches the two keys that leaving fires: CON_280 and CON_130, the latter leading to the main
    // menu.
    KeySpy spy({Model::CON_280, Model::CON_130});
    page()->back();
    QVERIFY(spy.has(Model::CON_280));
    QVERIFY(spy.has(Model::CON_130));
    QCOMPARE(page()->web()->url(), QUrl(QStringLiteral("about:blank")));
    QCOMPARE(page()->pageState(), QStringLiteral("hidden"));
    QCOMPARE(page()->title(), QStringLiteral("資料載入中請稍後.."));
    QCOMPARE(m_client->home()->state(), QStringLiteral("FMS_MENU"));
    // The blank page's completion puts the last page's title into the hidden label.
    page()->web()->reportLoaded(page()->web()->url(), true);
    QCOMPARE(page()->title(), QStringLiteral("使用說明"));
    QCOMPARE(page()->pageState(), QStringLiteral("hidden"));
}

// The two rows differ in what must happen to the page: shown, it is dropped and later loaded
// again; left behind, it keeps its address.
void TestAppHtml::networkLossHidesThePageFirst_data()
{
    QTest::addColumn<bool>("onThePage");
    QTest::newRow("on the page") << true;
    QTest::newRow("elsewhere") << false;
}

void TestAppHtml::networkLossHidesThePageFirst()
{
    QFETCH(bool, onThePage);
    const QString address = m_client->service->baseUrl() + u"/APK/APP/app.phtml?FID=4826093";
    open(address, QStringLiteral("使用說明"));
    page()->web()->reportLoaded(page()->web()->url(), true);
    if (!onThePage)
        Model::setValue(Model::CON_130);
    QString stateAtTheLostScreen;
    // Reads the page at the moment ACT_276 is fired, since a check after NET_STATUS() could not
    // show which came first. The lambda holds local variables by reference, so it must be removed
    // before the test ends; this object and "seen" identify it.
    Model::getModel()->addEventListener(Model::ACT_276, this, "seen", [&](const QString &) {
        stateAtTheLostScreen = page()->pageState() + u' ' + page()->web()->url().toString();
    });
    KeySpy spy({Model::ACT_275, Model::ACT_276});
    m_client->home()->NET_STATUS(false);
    // The count together with the two checks below means that each key was fired exactly once.
    QCOMPARE(spy.fired.size(), 2);
    QVERIFY(spy.has(Model::ACT_275));
    QVERIFY(spy.has(Model::ACT_276));
    QCOMPARE(m_client->home()->state(), QStringLiteral("APP_DISCONNECT"));
    if (onThePage) {
        // The page was dropped before the network-lost screen came.
        QCOMPARE(stateAtTheLostScreen, QStringLiteral("hidden about:blank"));
    } else {
        QCOMPARE(page()->web()->url(), QUrl(address));
    }
    Model::getModel()->removeEventListener(Model::ACT_276, this, "seen");

    // Back, and confirmed: the last screen's key comes again with its payload.
    m_client->home()->NET_STATUS(true);
    QTRY_VERIFY(Comp::ALERT_RECONNECT()->isOpen());
    // Fires the prompt's key directly in place of a tap on its button.
    Model::setValue(Model::ACT_278);
    if (onThePage) {
        QCOMPARE(m_client->home()->state(), QStringLiteral("APP_HTML"));
        // The address had been replaced by the blank page, so it can only have come back with the
        // repeated key's payload. The page is loading again and needs another report to be shown.
        QCOMPARE(page()->web()->url(), QUrl(address));
        page()->web()->reportLoaded(page()->web()->url(), true);
        QCOMPARE(page()->title(), QStringLiteral("使用說明"));
        QCOMPARE(page()->pageState(), QStringLiteral("shown"));
    } else {
        QCOMPARE(m_client->home()->state(), QStringLiteral("FMS_MENU"));
    }
}

// The load is never reported here: the device is kept awake from the opening of the screen, not
// from the end of the load.
void TestAppHtml::keepsTheDeviceAwakeOnlyWhileShown()
{
    life::KeepAwake *awake = m_client->home()->keepAwake();
    QVERIFY(awake);
    QVERIFY(!awake->isOn());
    open(m_client->service->baseUrl() + u"/APK/APP/app.phtml?FID=4826093", QStringLiteral("使用說明"));
    QVERIFY(awake->isOn());
    page()->back();
    QCOMPARE(m_client->home()->state(), QStringLiteral("FMS_MENU"));
    QVERIFY(!awake->isOn());
}

// The top 44 units stay free and the area of height h lies below them; everything is multiplied by
// k. With k = 1.5, the top is 44 × 1.5 = 66, the width 320 × 1.5 = 480 and the height 436 × 1.5 =
// 654.
void TestAppHtml::viewport_data()
{
    QTest::addColumn<int>("W");
    QTest::addColumn<int>("H");
    QTest::addColumn<int>("h");
    QTest::addColumn<qreal>("k");
    QTest::addColumn<QRect>("rect");
    QTest::newRow("density 160") << 320 << 480 << 436 << 1.0 << QRect(0, 44, 320, 436);
    QTest::newRow("density 240") << 320 << 480 << 436 << 1.5 << QRect(0, 66, 480, 654);
    QTest::newRow("density 320") << 384 << 640 << 596 << 2.0 << QRect(0, 88, 768, 1192);
}

void TestAppHtml::viewport()
{
    QFETCH(int, W);
    QFETCH(int, H);
    QFETCH(int, h);
    QFETCH(qreal, k);
    QFETCH(QRect, rect);
    // A static calculation on plain numbers, so it needs neither a page nor an engine view.
    QCOMPARE(APP_HTML::viewportFor(W, H, h, k), rect);
}

QTEST_MAIN(TestAppHtml)
#include "tst_app_html.moc"
