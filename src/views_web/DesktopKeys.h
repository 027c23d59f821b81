// The desktop's physical keyboard over the whole window: Enter and Space press the focused
// control, Tab leaves a multi-line input, Page Up and Page Down page through a list, and Escape
// or Alt+Left answer the dialog on top or the screen's back button. While a dialog is open the
// keyboard stays in it: no key reaches the screen behind.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QQuickItem;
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
    //! The item of the modal pop-up drawn on top (a dialog of the facade, the loading overlay, the
    //! room's host switcher), or null when none is open.
    static QQuickItem *modalLayer(QQuickWindow *window);
    //! Every modal pop-up on show, the one on top last.
    static QList<QQuickItem *> modalLayers(QQuickWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    //! Puts the keyboard back into the modal pop-up on top when something behind it took it (a
    //! screen shown again takes back its last control while the notice that came with it is open),
    //! and on the pop-up itself, none of its buttons, when it has just come on top.
    void holdFocus();
    bool enter(QKeyEvent *key);
    bool space(QKeyEvent *key);
    bool tab(bool forward);
    bool page(int key);
    bool step(bool down);
    bool back();

    //! The window it watches, its parent; asked only while a key press is delivered to it.
    QQuickWindow *window() const;

    QPointer<NOVA528APP_HOME> m_home;
    //! The modal pop-ups on show when the focus was last looked at.
    QList<QPointer<QQuickItem>> m_shown;
};
