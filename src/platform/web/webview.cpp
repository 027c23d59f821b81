/*
 * Keeps the state that the engine's view follows and turns the engine's reports into signals for
 * the screen. Requests go outward through load() and the setters, which store the new value before
 * signalling, so that a listener reading the property finds it current. Reports come back through
 * the two report methods.
 */
#include "platform/web/webview.h"

#include "platform/web/logging.h"

Q_LOGGING_CATEGORY(lcWeb, "nova.web", QtWarningMsg)

namespace web {

WebView::WebView(QObject *parent) : QObject(parent), m_url(blank()) {}

void WebView::load(const QUrl &url)
{
    m_url = url;
    // Creation is announced before the load is requested, and a blank page does not trigger it.
    if (!m_created && url != blank()) {
        m_created = true;
        Q_EMIT createdChanged();
    }
    // Emitted even for an unchanged address, which is what makes a repeated load() a reload.
    Q_EMIT loadRequested(url);
}

void WebView::setAttached(bool on)
{
    if (m_attached == on)
        return;
    m_attached = on;
    Q_EMIT attachedChanged();
}

void WebView::setViewport(const QRect &rect)
{
    if (m_viewport == rect)
        return;
    m_viewport = rect;
    Q_EMIT viewportChanged();
}

bool WebView::reportNavigation(const QUrl &url, bool byPage)
{
    if (byPage)
        Q_EMIT locationChanging(locationText(url));
    return engineMayFollow(url);
}

bool WebView::engineMayFollow(const QUrl &url)
{
    const QString scheme = url.scheme();
    return ((scheme == u"http" || scheme == u"https") && !url.host().isEmpty()) || url == blank();
}

void WebView::reportLoaded(const QUrl &url, bool ok, const QString &error)
{
    // Without the query: a page's address may carry the member's name.
    const QString where = url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment).toString();
    if (ok) {
        qCDebug(lcWeb).noquote() << "page loaded:" << where;
        Q_EMIT loadComplete(url);
    } else {
        qCInfo(lcWeb).noquote() << "page failed:" << where << error;
        Q_EMIT this->error(url, error);
    }
}

QString WebView::locationText(const QUrl &url)
{
    QString text = url.toString();
    // Only the scheme is touched: "location:Next" becomes "Location:Next".
    if (url.scheme() == u"location")
        text.replace(0, int(qstrlen("location")), QStringLiteral("Location"));
    return text;
}

} // namespace web
