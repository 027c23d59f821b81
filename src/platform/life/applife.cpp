/*
 * Reduces the application state or one window's visibility to a single active flag, and handles
 * the back key and exit. watch() picks the source through followsApplicationState(); both paths
 * end in setActive(), which emits a signal only on a change. The back key is caught by an event
 * filter on the application object, which AppLife owns and installs at most once.
 */
#include "platform/life/applife.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

namespace life {

namespace {

class BackKeyFilter : public QObject
{
public:
    BackKeyFilter(AppLife *life) : QObject(life), m_life(life) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease ||
            event->type() == QEvent::ShortcutOverride) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_Back) {
                key->accept();
                // Press and release each emit the signal. ShortcutOverride, which Qt sends ahead
                // of the press, is swallowed silently so that the press is not reported twice.
                if (event->type() != QEvent::ShortcutOverride)
                    Q_EMIT m_life->backKeySwallowed();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    AppLife *m_life;
};

} // namespace

AppLife::AppLife(QObject *parent) : QObject(parent) {}

AppLife::~AppLife() = default;

bool AppLife::followsApplicationState()
{
    if (s_followsForTest >= 0)
        return s_followsForTest == 1;
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}

void AppLife::watch(QWindow *window)
{
    if (followsApplicationState()) {
        auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
        // watch() may be called again for another window; the flag keeps the state signal from
        // being connected twice.
        if (app && !m_followingState) {
            m_followingState = true;
            connect(app, &QGuiApplication::applicationStateChanged, this,
                    [this](Qt::ApplicationState s) { setActive(s == Qt::ApplicationActive); });
        }
        return;
    }
    // Without this, visibility changes of the earlier window would still call
    // windowVisibilityChanged().
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (window)
        connect(window, &QWindow::visibilityChanged, this, &AppLife::windowVisibilityChanged);
}

void AppLife::windowVisibilityChanged()
{
    if (!m_window)
        return;
    const QWindow::Visibility v = m_window->visibility();
    setActive(v != QWindow::Minimized && v != QWindow::Hidden);
}

void AppLife::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active)
        Q_EMIT activated();
    else
        Q_EMIT deactivated();
}

void AppLife::swallowBackKey()
{
    // Without an application object nothing is installed and m_filter stays null, so a later call
    // can still succeed.
    if (m_filter || !QCoreApplication::instance())
        return;
    m_filter = new BackKeyFilter(this);
    QCoreApplication::instance()->installEventFilter(m_filter);
}

void AppLife::exit()
{
    if (m_exit) {
        m_exit();
        return;
    }
    QCoreApplication::exit(0);
}

} // namespace life
