// The application's life on the device: in the foreground or not, the back key, exit.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QWindow;

namespace life {

//! Reports the application going to the background and coming back, once per change.
//!
//! On the phones the application state is the truth. On the desktop Qt reports the application
//! inactive whenever its window loses focus, so there only a minimised or hidden window counts as
//! the background: a click into another window must not end what the user is doing.
class AppLife : public QObject
{
    Q_OBJECT

public:
    explicit AppLife(QObject *parent = nullptr);
    ~AppLife() override;

    //! Follows the window's visibility (desktop) or the application state (phones).
    void watch(QWindow *window);

    bool isActive() const { return m_active; }
    //! The backends' entry, and the test seam: a report that repeats the current state is dropped.
    void setActive(bool active);

    //! Swallows the device's back key (Qt::Key_Back) for the whole application, press and release.
    void swallowBackKey();
    bool swallowsBackKey() const { return m_filter != nullptr; }

    //! Ends the application. Tests replace what ending means.
    void exit();
    void setExitForTest(std::function<void()> exit) { m_exit = std::move(exit); }

    //! Turns the screen upright. The desktop window is portrait-shaped already, so nothing moves there.
    void setOrientationPortrait() { Q_EMIT orientationRequested(Qt::PortraitOrientation); }

    //! Whether the platform is a phone's, where the application state alone tells the background.
    static bool followsApplicationState();
    //! Lets a desktop test run the phones' backend: 1 on, 0 off, -1 the platform's own.
    static void setFollowsApplicationStateForTest(int follows) { s_followsForTest = follows; }

Q_SIGNALS:
    void activated();
    void deactivated();
    void backKeySwallowed();
    void orientationRequested(Qt::ScreenOrientation orientation);

private:
    void windowVisibilityChanged();

    static inline int s_followsForTest = -1;

    bool m_active = true;
    bool m_followingState = false;
    QPointer<QWindow> m_window;
    QObject *m_filter = nullptr;
    std::function<void()> m_exit;
};

} // namespace life
