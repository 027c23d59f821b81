#include "APP_HTML.h"

#include "model/AppModel.h"
#include "platform/web/browser.h"
#include "platform/web/webview.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariantList>
#include <cmath>

namespace {

const QString kLocation = QStringLiteral("Location:");

bool isTextArray(const QVariant &p)
{
    if (p.metaType().id() != QMetaType::QVariantList && p.metaType().id() != QMetaType::QStringList)
        return false;
    const QVariantList l = p.toList();
    return l.size() >= 2 && l.at(0).metaType().id() == QMetaType::QString &&
           l.at(1).metaType().id() == QMetaType::QString;
}

} // namespace

APP_HTML::APP_HTML(QObject *parent) : View(QStringLiteral("APP_HTML"), nullptr, parent), m_web(new web::WebView(this))
{
    m_title = AS_001.GET();
    listen(Model::CON_271, &APP_HTML::Handler_CON);
    listen(Model::CON_272, &APP_HTML::Handler_CON);
    listen(Model::ACT_275, &APP_HTML::Handler_ACT);
    recordScreen();
    connect(m_web, &web::WebView::error, this, [this] { onError(); });
    connect(m_web, &web::WebView::locationChanging, this, &APP_HTML::onLocationChanging);
    connect(m_web, &web::WebView::loadComplete, this, [this] { handleLoad(); });
    connect(m_web, &web::WebView::attachedChanged, this, &APP_HTML::pageStateChanged);
    connect(m_web, &web::WebView::viewportChanged, this, &APP_HTML::pageStateChanged);
    // Into the detached view; the engine's own view is made only for the first real page.
    m_web->load(web::WebView::blank());
}

APP_HTML::~APP_HTML() = default;

QObject *APP_HTML::webObject() const
{
    return m_web;
}

QString APP_HTML::pageState() const
{
    if (!m_web->isAttached())
        return QStringLiteral("hidden");
    return m_web->viewport().isEmpty() ? QStringLiteral("loading") : QStringLiteral("shown");
}

void APP_HTML::setAreaHeight(int h)
{
    if (m_areaHeight == h)
        return;
    m_areaHeight = h;
    Q_EMIT areaChanged();
}

void APP_HTML::setTitle(const QString &title)
{
    const QString t = title.isNull() ? QStringLiteral("") : title;
    if (m_title == t)
        return;
    m_title = t;
    Q_EMIT titleChanged();
}

void APP_HTML::recordScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->size() : QSize();
    m_W = size.width();
    m_H = size.height();
}

qreal APP_HTML::densityRatio() const
{
    if (m_densityForTest > 0)
        return m_densityForTest;
    // Layout units are the device's logical pixels; the device's density over the layout's 160 is
    // the ratio of its pixels to them.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

QRect APP_HTML::viewportFor(int W, int H, int h, qreal k)
{
    return QRect(0, int(std::lround((H - h) * k)), int(std::lround(W * k)), int(std::lround(h * k)));
}

void APP_HTML::Handler_CON(const QString &key)
{
    record(key);
    if (key == Model::CON_272) {
        m_titleMsg = AS_004.GET();
        LOAD_URL(QUrl(Model::APP->RULE_URL));
        return;
    }
    const QVariant p = payload(Model::CON_271);
    // Anything but an address and a title loads nothing and says nothing.
    if (!isTextArray(p))
        return;
    const QVariantList l = p.toList();
    m_titleMsg = l.at(1).toString();
    LOAD_URL(QUrl(l.at(0).toString()));
}

void APP_HTML::LOAD_URL(const QUrl &address)
{
    m_web->attach();
    recordScreen();
    m_web->load(address);
    m_web->setViewport(QRect());
}

void APP_HTML::handleLoad()
{
    setTitle(m_titleMsg);
    if (!isShown()) {
        m_web->detach();
        return;
    }
    m_web->attach();
    const int h = m_areaHeight > 0 ? m_areaHeight : m_H;
    m_web->setViewport(viewportFor(m_W, m_H, h, densityRatio()));
}

void APP_HTML::onLocationChanging(const QString &location)
{
    if (!location.startsWith(kLocation)) {
        setTitle(AS_002.GET());
        return;
    }
    // The page names an address for the device's browser. Only a web address with a host goes
    // there: the page is the server's word, and nothing else of the device is opened for it.
    const QString target = location.split(kLocation).value(1);
    if (web::SystemBrowser::isWebAddress(target))
        web::SystemBrowser::open(QUrl(target));
}

void APP_HTML::onError()
{
    // Nothing is said; the page area stays empty until a load completes or the user leaves.
}

void APP_HTML::hide()
{
    m_web->load(web::WebView::blank());
    m_web->detach();
    m_web->setViewport(QRect());
}

void APP_HTML::RESET_URL(const QUrl &address)
{
    hook();
    setTitle(AS_003.GET());
    m_web->load(address);
    m_web->detach();
    m_web->setViewport(QRect());
    fire(Model::CON_280);
}

void APP_HTML::back()
{
    RESET_URL(web::WebView::blank());
}

void APP_HTML::Handler_ACT(const QString &)
{
    if (Model::currentState != u"APP_HTML")
        return;
    hide();
    fire(Model::ACT_276);
}
