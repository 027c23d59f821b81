// The web page screen through the real QML with the web engine, offscreen, against the local
// service's pages: the buy-points page opened and loaded, a "Location:" link, network lost and
// back on the page, and back.
#include "comps/ALERT_RECONNECT_MSG.h"
#include "platform/life/keepawake.h"
#include "platform/web/browser.h"
#include "platform/web/webview.h"
#include "tst_a_show_support.h"
#include "views/APP_HTML.h"

#include <QTcpServer>
#include <QTest>
#include <QWheelEvent>

using clientharness::Client;
using namespace profiletest;

class TestAppHtmlQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buyPointsPageLoadsAndSurvivesANetworkLoss();
    void pageScrollsByWheelAndKeys();
    void termsPageGoesBackByThePushButton();
};

namespace {

//! Runs script in the page, as a tap in it would.
bool runInPage(Client &c, const QString &script)
{
    QQuickItem *view = item(c, QStringLiteral("WEB_VIEW"));
    return view && QMetaObject::invokeMethod(view, "runJavaScript", Q_ARG(QString, script));
}

//! How far the page is scrolled, read through its title.
int pageScroll(Client &c)
{
    QQuickItem *view = item(c, QStringLiteral("WEB_VIEW"));
    if (!view || !runInPage(c, QStringLiteral("document.title = 'Y' + Math.round(window.scrollY);")))
        return -1;
    int y = -1;
    const bool read = QTest::qWaitFor(
        [&] {
            const QString t = view->property("title").toString();
            if (!t.startsWith(u'Y'))
                return false;
            y = t.mid(1).toInt();
            return true;
        },
        5000);
    return read ? y : -1;
}

} // namespace

void TestAppHtmlQml::buyPointsPageLoadsAndSurvivesANetworkLoss()
{
    clientharness::WarningCatcher catcher;
    QList<QUrl> opened;
    web::SystemBrowser::setOpenerForTest([&](const QUrl &u) { opened << u; });
    Client c(options(true));
    QVERIFY(settled(c));
    APP_HTML *page = c.home()->APP_HTML_screen();
    // No engine view at start.
    QVERIFY(!item(c, QStringLiteral("WEB_VIEW")));

    // A page that never answers shows the loading title and nothing of the page.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    Model::setValue(Model::CON_271, QVariantList{QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()),
                                                 QStringLiteral("無回應")});
    QTRY_COMPARE(c.home()->state(), QStringLiteral("APP_HTML"));
    QTRY_VERIFY(item(c, QStringLiteral("WEB_VIEW")));
    QVERIFY(c.waitFor(QStringLiteral("資料載入中請稍後.."), 5000, QAccessible::Heading));
    QCOMPARE(page->pageState(), QStringLiteral("loading"));
    QVERIFY(!item(c, QStringLiteral("PAGE"))->isVisible());
    shoot(c, QStringLiteral("APP_HTML"), QStringLiteral("loading"));
    QCOMPARE(page->pageState(), QStringLiteral("loading"));

    const QString pay = c.home()->payAddress();
    QVERIFY(pay.contains(QStringLiteral("/APK/APP/pay.phtml?FID=4826093")));
    Model::setValue(Model::CON_271, QVariantList{pay, QStringLiteral("購買點數")});
    // Loaded: the title from the request, and the page on display.
    QVERIFY2(c.waitFor(QStringLiteral("購買點數"), 20000, QAccessible::Heading),
             qPrintable(c.shownNames().join(u", ")));
    QCOMPARE(page->pageState(), QStringLiteral("shown"));
    QQuickItem *view = item(c, QStringLiteral("WEB_VIEW"));
    QVERIFY(view);
    QVERIFY(view->isVisible());
    QTRY_COMPARE(view->property("title").toString(), QStringLiteral("購買點數"));
    QVERIFY(c.home()->keepAwake()->isOn());
    shoot(c, QStringLiteral("APP_HTML"), QStringLiteral("shown"));

    // A link of the page to "Location:" and an address goes to the system browser.
    QVERIFY(runInPage(c, QStringLiteral("var a = document.createElement('a');"
                                        "a.href = 'Location:https://pay.example/buy'; document.body.appendChild(a);"
                                        "a.click();")));
    QTRY_COMPARE_WITH_TIMEOUT(opened, QList<QUrl>{QUrl(QStringLiteral("https://pay.example/buy"))}, 10000);
    // One to a file does not; a good one clicked after it comes once the page's links before it
    // have been dealt with.
    QVERIFY(runInPage(c, QStringLiteral("var b = document.createElement('a');"
                                        "b.href = 'Location:file:///etc/passwd'; document.body.appendChild(b);"
                                        "b.click();"
                                        "var w = document.createElement('a');"
                                        "w.href = 'Location:https://pay.example/after'; document.body.appendChild(w);"
                                        "w.click();")));
    QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 2, 10000);
    QCOMPARE(opened.last(), QUrl(QStringLiteral("https://pay.example/after")));
    QCOMPARE(page->title(), QStringLiteral("購買點數"));

    // Network lost on the page: the page goes before the network-lost screen shows.
    c.home()->NET_STATUS(false);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("APP_DISCONNECT"));
    QCOMPARE(page->pageState(), QStringLiteral("hidden"));
    QCOMPARE(page->web()->url(), web::WebView::blank());
    c.settle(300);
    shoot(c, QStringLiteral("APP_HTML"), QStringLiteral("network_lost"));
    c.home()->NET_STATUS(true);
    QVERIFY(tap(c, QStringLiteral("確認")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("APP_HTML"));
    QTRY_COMPARE_WITH_TIMEOUT(page->pageState(), QStringLiteral("shown"), 20000);
    QCOMPARE(page->web()->url(), QUrl(pay));
    QVERIFY(c.waitFor(QStringLiteral("購買點數"), 5000, QAccessible::Heading));
    shoot(c, QStringLiteral("APP_HTML"), QStringLiteral("reconnected"));

    // Back: the blank page, the view off the display, and the main menu.
    QVERIFY(tap(c, QStringLiteral("返回")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QCOMPARE(page->pageState(), QStringLiteral("hidden"));
    QVERIFY(!c.home()->keepAwake()->isOn());
    web::SystemBrowser::setOpenerForTest({});
    // Qt WebEngine 6.4 registers a few of its value types in a way its own QML engine warns about,
    // and finds no GPU under offscreen; neither is about the client.
    catcher.warnings.removeIf([](const QString &w) {
        return w.contains(QLatin1String("is neither a QObject, nor default- and copy-constructible")) ||
               w.contains(QLatin1String("No suitable graphics backend found"));
    });
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestAppHtmlQml::pageScrollsByWheelAndKeys()
{
    clientharness::WarningCatcher catcher;
    Client c(options(true));
    QVERIFY(settled(c));
    Model::setValue(Model::CON_271, QVariantList{c.home()->payAddress(), QStringLiteral("購買點數")});
    QVERIFY2(c.waitFor(QStringLiteral("購買點數"), 20000, QAccessible::Heading),
             qPrintable(c.shownNames().join(u", ")));
    QQuickItem *view = item(c, QStringLiteral("WEB_VIEW"));
    QVERIFY(view);
    // A page longer than the window.
    QVERIFY(runInPage(c, QStringLiteral("var d = document.createElement('div'); d.style.height = '5000px';"
                                        "document.body.appendChild(d);")));
    QTRY_COMPARE(pageScroll(c), 0);
    // The page has the keyboard as it shows: Page Down and Home scroll it with no tap first.
    QQuickItem *focused = c.window()->activeFocusItem();
    QVERIFY2(focused && (focused == view || view->isAncestorOf(focused)),
             qPrintable(focused ? focused->objectName() : QStringLiteral("none")));
    QTest::keyClick(c.window(), Qt::Key_PageDown);
    QTRY_VERIFY_WITH_TIMEOUT(pageScroll(c) > 100, 5000);
    QTest::keyClick(c.window(), Qt::Key_Home);
    QTRY_COMPARE_WITH_TIMEOUT(pageScroll(c), 0, 5000);
    // The wheel over the page scrolls it.
    const QPointF at = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));
    QWheelEvent wheel(at, c.window()->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, -360), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(c.window(), &wheel);
    QTRY_VERIFY_WITH_TIMEOUT(pageScroll(c) > 100, 5000);
    shoot(c, QStringLiteral("APP_HTML"), QStringLiteral("scrolled"));
    // Escape is the page's back button.
    QTest::keyClick(c.window(), Qt::Key_Escape);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    catcher.warnings.removeIf([](const QString &w) {
        return w.contains(QLatin1String("is neither a QObject, nor default- and copy-constructible")) ||
               w.contains(QLatin1String("No suitable graphics backend found"));
    });
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestAppHtmlQml::termsPageGoesBackByThePushButton()
{
    clientharness::WarningCatcher catcher;
    Client c(options(true));
    QVERIFY(settled(c));
    Model::PUT_LEFT = QStringLiteral("UID_REG1");
    Model::setValue(Model::CON_272);
    QVERIFY2(c.waitFor(QStringLiteral("服務條款"), 20000, QAccessible::Heading),
             qPrintable(c.shownNames().join(u", ")));
    QQuickItem *back = clientharness::findVisibleItem(c.window()->contentItem(), QStringLiteral("backButton"));
    QVERIFY(back);
    // The screens' push button, with its label: pressed, its skin gives way to the pressed strokes.
    auto *skin = qvariant_cast<QQuickItem *>(back->property("background"));
    QVERIFY(skin);
    QVERIFY2(QString::fromLatin1(skin->metaObject()->className()).startsWith(u"HButtonSkin_QML"),
             skin->metaObject()->className());
    QCOMPARE(back->property("text").toString(), QStringLiteral("返回"));
    const QRectF r = back->mapRectToScene(QRectF(0, 0, back->width(), back->height()));
    const QImage up = c.window()->grabWindow().copy(r.toRect());
    QTest::mousePress(c.window(), Qt::LeftButton, Qt::NoModifier, r.center().toPoint());
    QTRY_COMPARE(skin->state(), QStringLiteral("down"));
    QVERIFY(clientharness::findVisibleItem(skin, QStringLiteral("hldownstroke1")));
    QVERIFY(c.window()->grabWindow().copy(r.toRect()) != up);
    c.screenshot(QStringLiteral("APP_HTML_terms_back_pressed"));
    QTest::mouseRelease(c.window(), Qt::LeftButton, Qt::NoModifier, r.center().toPoint());
    QTRY_VERIFY(c.home()->state() != u"APP_HTML");
    catcher.warnings.removeIf([](const QString &w) {
        return w.contains(QLatin1String("is neither a QObject, nor default- and copy-constructible")) ||
               w.contains(QLatin1String("No suitable graphics backend found"));
    });
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

CLIENT_TEST_MAIN(TestAppHtmlQml)

#include "tst_app_html_qml.moc"
