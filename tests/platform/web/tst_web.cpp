// The system browser's address test and the web view adapter, with no engine.
#include "platform/web/browser.h"
#include "platform/web/webview.h"
#include "support/nobrowser.h"

#include <QSignalSpy>
#include <QTest>

// Checks which addresses may leave for the system browser, and how the web view adapter turns
// loads and an engine's reports into signals and state. The browser tests swap in their own opener
// or fallback and look at which addresses reach it. The view tests play the engine's part
// themselves, calling the report functions by hand and counting signals with spies. Each view test
// makes its own view, while the opener is set through a static call and so outlives the test that
// set it unless cleared.
class TestWeb : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with webAddress by the _data suffix and runs the test once per row, so
    // the two must be renamed together.
    void webAddress_data();
    void webAddress();
    void opensOnlyWebAddresses();
    void withNoBrowserAnAllowedAddressGoesToTheFallback();
    void locationText_data();
    void locationText();
    void asksForTheEngineOnlyForARealPage();
    void reportsOnlyThePagesOwnMoves();
    void reportsLoadsAndErrors();
};

void TestWeb::webAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("web");
    QTest::newRow("http") << "http://pay.example/a?b=1" << true;
    QTest::newRow("https with a port") << "https://127.0.0.1:8443/" << true;
    // QUrl would lower the scheme while parsing, so a refusal here shows that the text is judged
    // as written.
    QTest::newRow("capital scheme") << "HTTPS://pay.example/" << false;
    // The scheme is right but the host is empty: the scheme alone does not make a web address.
    QTest::newRow("no host") << "http:///x" << false;
    QTest::newRow("relative") << "//pay.example/x" << false;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("leading space") << " http://pay.example/" << false;
    QTest::newRow("empty") << "" << false;
}

void TestWeb::webAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, web);
    QCOMPARE(web::SystemBrowser::isWebAddress(text), web);
}

void TestWeb::opensOnlyWebAddresses()
{
    QList<QUrl> opened;
    web::SystemBrowser::setOpenerForTest([&](const QUrl &u) { opened << u; });
    QVERIFY(web::SystemBrowser::open(QUrl(QStringLiteral("https://pay.example/"))));
    QVERIFY(!web::SystemBrowser::open(QUrl(QStringLiteral("file:///etc/passwd"))));
    QVERIFY(!web::SystemBrowser::open(QUrl(QStringLiteral("tel:123"))));
    // Cleared before the comparison, because a failed QCOMPARE returns at once and the opener
    // refers to the local list.
    web::SystemBrowser::setOpenerForTest({});
    QCOMPARE(opened, QList<QUrl>{QUrl(QStringLiteral("https://pay.example/"))});
}

void TestWeb::withNoBrowserAnAllowedAddressGoesToTheFallback()
{
    support::NoBrowser none;
    QList<QUrl> fallen;
    bool sawFallingBack = false;
    const auto fallback = [&](const QUrl &u) {
        fallen << u;
        sawFallingBack = web::SystemBrowser::fallingBack();
    };
    const QUrl pay(QStringLiteral("https://pay.example/p?FID=1"));
    // Nothing can start the page: without a fallback the caller hears so.
    QVERIFY(!web::SystemBrowser::open(pay));
    // Handing the address to the fallback counts as opening it, so the same call that failed above
    // now succeeds.
    QVERIFY(web::SystemBrowser::open(pay, fallback));
    QCOMPARE(fallen, QList<QUrl>{pay});
    // Only while the fallback runs does it count as one.
    QVERIFY(sawFallingBack);
    QVERIFY(!web::SystemBrowser::fallingBack());
    // A refused address is refused before any browser or fallback is asked.
    QVERIFY(!web::SystemBrowser::open(QUrl(QStringLiteral("file:///etc/passwd")), fallback));
    QVERIFY(!web::SystemBrowser::open(QUrl(QStringLiteral("javascript:alert(1)")), fallback));
    // Still the one payment address from before: neither refused address was added.
    QCOMPARE(fallen.size(), 1);
}

void TestWeb::locationText_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QString>("text");
    // The engine hands the page's address over parsed, its scheme in lower case.
    QTest::newRow("Location: as written")
        << QUrl(QStringLiteral("Location:https://pay.example/x")) << "Location:https://pay.example/x";
    QTest::newRow("an ordinary page") << QUrl(QStringLiteral("http://127.0.0.1:1/a")) << "http://127.0.0.1:1/a";
    // The scheme here is http and the word sits in the path, so the text comes back unchanged.
    QTest::newRow("Location: later in the path")
        << QUrl(QStringLiteral("http://h.example/Location:x")) << "http://h.example/Location:x";
}

void TestWeb::locationText()
{
    QFETCH(QUrl, url);
    QFETCH(QString, text);
    QCOMPARE(web::WebView::locationText(url), text);
}

void TestWeb::asksForTheEngineOnlyForARealPage()
{
    web::WebView view;
    QSignalSpy created(&view, &web::WebView::createdChanged);
    QSignalSpy loads(&view, &web::WebView::loadRequested);
    view.load(web::WebView::blank());
    QVERIFY(!view.isCreated());
    view.load(QUrl(QStringLiteral("http://127.0.0.1:1/a")));
    QVERIFY(view.isCreated());
    // The same address again is a load again.
    view.load(QUrl(QStringLiteral("http://127.0.0.1:1/a")));
    // Going back to the blank page does not undo the creation.
    view.load(web::WebView::blank());
    QVERIFY(view.isCreated());
    QCOMPARE(created.size(), 1);
    // Blank, page, page, blank: each load is requested, even the first one, made before the engine
    // was wanted.
    QCOMPARE(loads.size(), 4);
    QVERIFY(!view.isVisible());
    view.attach();
    QVERIFY(!view.isVisible());
    // Attaching was not enough on its own; the view shows once it also has an area to fill. The
    // detach below hides it with that area still set.
    view.setViewport(QRect(0, 44, 320, 436));
    QVERIFY(view.isVisible());
    view.detach();
    QVERIFY(!view.isVisible());
}

void TestWeb::reportsOnlyThePagesOwnMoves()
{
    web::WebView view;
    QSignalSpy moves(&view, &web::WebView::locationChanging);
    // The second argument tells whether the page itself made the move. With false the navigation
    // is allowed, but no signal goes out.
    QVERIFY(view.reportNavigation(QUrl(QStringLiteral("http://127.0.0.1:1/a")), false));
    QCOMPARE(moves.size(), 0);
    // Heard, but the engine does not follow it: it would hand it to another program.
    QVERIFY(!view.reportNavigation(QUrl(QStringLiteral("Location:https://pay.example/")), true));
    QCOMPARE(moves.size(), 1);
    // QUrl holds this scheme in lower case, so the capital L shows that the signal carries the
    // restored text.
    QCOMPARE(moves.at(0).at(0).toString(), QStringLiteral("Location:https://pay.example/"));
    QVERIFY(view.reportNavigation(web::WebView::blank(), false));
    QVERIFY(view.reportNavigation(QUrl(QStringLiteral("https://pay.example/b")), true));
    for (const char *other : {"file:///etc/passwd", "tel:123", "mailto:a@b.example", "intent://x", "javascript:1"})
        QVERIFY2(!view.reportNavigation(QUrl(QString::fromLatin1(other)), true), other);
}

void TestWeb::reportsLoadsAndErrors()
{
    web::WebView view;
    QSignalSpy done(&view, &web::WebView::loadComplete);
    QSignalSpy failed(&view, &web::WebView::error);
    view.reportLoaded(QUrl(QStringLiteral("about:blank")), true);
    view.reportLoaded(QUrl(QStringLiteral("http://127.0.0.1:1/")), false, QStringLiteral("refused"));
    // One success and one failure give one signal each: a failed load does not also count as
    // complete.
    QCOMPARE(done.size(), 1);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(failed.at(0).at(1).toString(), QStringLiteral("refused"));
}

QTEST_MAIN(TestWeb)
#include "tst_web.moc"
