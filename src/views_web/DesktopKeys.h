// The desktop's physical keyboard over the whole window: Enter and Space press the focused
// control, Tab leaves a multi-line input, Page Up and Page Down page through a list, and Escape
// or Alt+Left answer the dialog on top or the screen's back button.
#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QQuickWindow;
class AlertDialog;
class NOVA528APP_HOME;

//! Watches the window's key presses before its items do. A phone has neither key, so this only
//! adds what a desktop user expects; every decision is the dialog's or the screen's own
//! (AlertDialog::escapeKey and enterKey, View::backKey).
class DesktopKeys : public QObject
{
public:
    DesktopKeys(NOVA528APP_HOME *home, QQuickWindow *window);

    //! The open dialog stacked on top, or null.
    static AlertDialog *topDialog();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool enter(QKeyEvent *key);
    bool space(QKeyEvent *key);
    bool tab(bool forward);
    bool page(int key);
    bool step(bool down);
    bool back();

    //! The window it watches, its parent; asked only while a key press is delivered to it.
    QQuickWindow *window() const;

    QPointer<NOVA528APP_HOME> m_home;
};
