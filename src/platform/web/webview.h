// The in-app web view as the screens see it: load an address, attach to or detach from the
// display, a viewport, and the page's location-changing, load-complete and error events.
#pragma once

#include <QObject>
#include <QRect>
#include <QString>
#include <QUrl>

namespace web {

//! The adapter between a screen's controller and the engine's view. The engine's view itself (Qt
//! WebEngine's WebEngineView on the desktop, Qt WebView's WebView on the phones) lives in the
//! screen's QML: it follows `url`, `attached` and `created`, and reports what the page does through
//! the report...() calls. Tests call those in the engine's place.
//!
//! The engine's view is costly to make, so it is asked for (`created`) only when the first page
//! that is not blank is loaded, and kept from then on.
class WebView : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url NOTIFY loadRequested)
    Q_PROPERTY(bool attached READ isAttached NOTIFY attachedChanged)
    Q_PROPERTY(QRect viewport READ viewport NOTIFY viewportChanged)
    Q_PROPERTY(bool created READ isCreated NOTIFY createdChanged)

public:
    explicit WebView(QObject *parent = nullptr);

    //! The blank page every hidden view holds.
    static QUrl blank() { return QUrl(QStringLiteral("about:blank")); }

    QUrl url() const { return m_url; }
    //! Loads an address (again, when it is the one loaded).
    void load(const QUrl &url);

    bool isAttached() const { return m_attached; }
    void attach() { setAttached(true); }
    void detach() { setAttached(false); }

    //! The page's rectangle on the display in device pixels; an empty one shows nothing.
    QRect viewport() const { return m_viewport; }
    void setViewport(const QRect &rect);
    //! Whether anything of the page is on the display.
    bool isVisible() const { return m_attached && !m_viewport.isEmpty(); }

    bool isCreated() const { return m_created; }

    //! The engine: the view is about to move to url; byPage when the page moves on its own (a
    //! link, a script, a redirect) rather than by load(). Only those are told on. The answer is
    //! whether the engine may follow: a page or the blank page, never an address the engine would
    //! hand to another program of the device.
    Q_INVOKABLE bool reportNavigation(const QUrl &url, bool byPage);
    //! An address the engine itself may show.
    static bool engineMayFollow(const QUrl &url);
    //! The engine: a load ended, ok or failed.
    Q_INVOKABLE void reportLoaded(const QUrl &url, bool ok, const QString &error = QString());

    //! The text of an address the page moves to, as the page wrote it where it can be known: the
    //! engine lowercases a scheme, so "location:" comes back as the "Location:" it was written as.
    static QString locationText(const QUrl &url);

Q_SIGNALS:
    //! The engine's view loads `url` now.
    void loadRequested(const QUrl &url);
    void attachedChanged();
    void viewportChanged();
    void createdChanged();
    //! The page moves on its own to the location given as text.
    void locationChanging(const QString &location);
    void loadComplete(const QUrl &url);
    void error(const QUrl &url, const QString &description);

private:
    void setAttached(bool on);

    QUrl m_url;
    QRect m_viewport;
    bool m_attached = false;
    bool m_created = false;
};

} // namespace web
