#include "views_web/DesktopKeys.h"

#include "comps/AlertDialog.h"
#include "views/View.h"
#include "views_web/NOVA528APP_HOME.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>

namespace {

//! Whether the object is of that class or one derived from it, read from its meta-object alone.
bool kindOf(const QObject *object, const char *className)
{
    for (const QMetaObject *m = object ? object->metaObject() : nullptr; m; m = m->superClass())
        if (qstrcmp(m->className(), className) == 0)
            return true;
    return false;
}

bool isText(const QQuickItem *item)
{
    return item && (kindOf(item, "QQuickTextInput") || kindOf(item, "QQuickTextEdit"));
}

bool isPushButton(const QQuickItem *item)
{
    return item && kindOf(item, "QQuickAbstractButton") && !item->property("checkable").toBool();
}

//! The control's accessible Press (or Toggle) action, where it is a control of ours that a tap
//! works: every one declares it as what a tap calls, so a key reaches the very same call.
QString pressActionOf(QQuickItem *item)
{
    QAccessibleInterface *iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    QAccessibleActionInterface *actions = iface ? iface->actionInterface() : nullptr;
    if (!actions)
        return {};
    switch (iface->role()) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Link:
    case QAccessible::PageTab:
        break;
    default:
        return {};
    }
    const QStringList names = actions->actionNames();
    for (const QString &action :
         {QAccessibleActionInterface::pressAction(), QAccessibleActionInterface::toggleAction()})
        if (names.contains(action))
            return action;
    return {};
}

bool pressAccessible(QQuickItem *item)
{
    const QString action = pressActionOf(item);
    if (action.isEmpty())
        return false;
    QAccessible::queryAccessibleInterface(item)->actionInterface()->doAction(action);
    return true;
}

//! The first item under root (root itself first) whose accessible object can be pressed.
bool pressWithin(QQuickItem *root)
{
    if (!root || !root->isVisible())
        return false;
    if (pressAccessible(root))
        return true;
    for (QQuickItem *child : root->childItems())
        if (pressWithin(child))
            return true;
    return false;
}

//! The list whose keyboard item this is: the list itself, or its current row (which takes the
//! focus from the list as the arrows move it).
QQuickItem *listOf(QQuickItem *item)
{
    if (item && kindOf(item, "QQuickItemView"))
        return item;
    QQuickItem *content = item ? item->parentItem() : nullptr;
    QQuickItem *view = content ? content->parentItem() : nullptr;
    if (view && kindOf(view, "QQuickItemView") && qvariant_cast<QQuickItem *>(view->property("currentItem")) == item)
        return view;
    return nullptr;
}

bool within(const QQuickItem *item, const QQuickItem *root)
{
    for (; item; item = item->parentItem())
        if (item == root)
            return true;
    return false;
}

QQuickItem *flickableOf(QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (kindOf(item, "QQuickFlickable"))
            return item;
    return nullptr;
}

} // namespace

DesktopKeys::DesktopKeys(NOVA528APP_HOME *home, QQuickWindow *window) : QObject(window), m_home(home)
{
    // The window's own child: it goes with the window, which may outlive the home view at exit.
    window->installEventFilter(this);
    // Queued: the focus change that took the keyboard out of the pop-up runs to its end first.
    connect(window, &QQuickWindow::activeFocusItemChanged, this, &DesktopKeys::holdFocus, Qt::QueuedConnection);
}

QQuickWindow *DesktopKeys::window() const
{
    return static_cast<QQuickWindow *>(parent());
}

AlertDialog *DesktopKeys::topDialog()
{
    AlertDialog *top = nullptr;
    for (AlertDialog *d : AlertDialog::instances())
        if (d->isOpen() && (!top || d->stackOrder() > top->stackOrder()))
            top = d;
    return top;
}

QList<QQuickItem *> DesktopKeys::modalLayers(QQuickWindow *window)
{
    QList<QQuickItem *> shown;
    const QList<QQuickItem *> layers = window ? window->contentItem()->childItems() : QList<QQuickItem *>();
    for (QQuickItem *overlay : layers) {
        if (!kindOf(overlay, "QQuickOverlay"))
            continue;
        // A pop-up's item is drawn in the overlay and owned by the pop-up, which says whether it is
        // modal.
        for (QQuickItem *item : overlay->childItems())
            if (kindOf(item, "QQuickPopupItem") && item->isVisible() && item->parent() &&
                item->parent()->property("modal").toBool())
                shown.append(item);
    }
    // Among equal heights the later one is drawn over the others.
    std::stable_sort(shown.begin(), shown.end(), [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    return shown;
}

QQuickItem *DesktopKeys::modalLayer(QQuickWindow *window)
{
    const QList<QQuickItem *> shown = modalLayers(window);
    return shown.isEmpty() ? nullptr : shown.last();
}

void DesktopKeys::holdFocus()
{
    const QList<QQuickItem *> shown = modalLayers(window());
    QQuickItem *layer = shown.isEmpty() ? nullptr : shown.last();
    QQuickItem *focused = window()->activeFocusItem();
    const bool fresh = layer && !m_shown.contains(layer);
    m_shown.clear();
    for (QQuickItem *item : shown)
        m_shown.append(item);
    if (fresh) {
        // A pop-up's focus scope keeps the button pressed at its last showing, and would give the
        // keyboard back to it: Enter would then answer a new question with the old choice ("確定開始"
        // of a price). Each showing starts with no button under the keyboard; one uncovered again
        // keeps what it had.
        if (QQuickItem *remembered = layer->scopedFocusItem())
            remembered->setFocus(false);
        layer->forceActiveFocus(Qt::PopupFocusReason);
        return;
    }
    // Within one showing the pop-up's scope gives the keyboard back to the control it held last.
    if (layer && focused && !within(focused, layer))
        layer->forceActiveFocus(Qt::PopupFocusReason);
}

bool DesktopKeys::eventFilter(QObject *watched, QEvent *event)
{
    // The type first: a window being destroyed is no QQuickWindow any more.
    if (event->type() != QEvent::KeyPress || watched != parent() || !m_home)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Every key, ours or the items' own, goes to the pop-up on top, never to the screen behind.
    holdFocus();
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::NoModifier)
            return enter(key);
        if (mods == Qt::ControlModifier && isText(window()->activeFocusItem()) && !topDialog()) {
            // Enter writes a new line in a multi-line input; Ctrl+Enter sends the form.
            View *shown = m_home->screen(m_home->state());
            return shown && shown->isShown() && shown->submitKey();
        }
        break;
    case Qt::Key_Space:
        if (mods == Qt::NoModifier)
            return space(key);
        break;
    case Qt::Key_Tab:
        if (mods == Qt::NoModifier || mods == Qt::ShiftModifier)
            return tab(mods == Qt::NoModifier);
        break;
    case Qt::Key_Backtab:
        return tab(false);
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (mods == Qt::NoModifier)
            return step(key->key() == Qt::Key_Down);
        break;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (mods == Qt::NoModifier)
            return page(key->key());
        break;
    case Qt::Key_Escape:
        if (mods == Qt::NoModifier)
            return back();
        break;
    case Qt::Key_Left:
        if (mods == Qt::AltModifier)
            return back();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool DesktopKeys::enter(QKeyEvent *key)
{
    QQuickItem *focused = window()->activeFocusItem();
    // A push button takes Space only; Enter on it is the same press. A check box keeps Enter
    // for the form, as it takes its tick from Space.
    if (isPushButton(focused)) {
        if (!key->isAutoRepeat()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(focused, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(focused, &release);
        }
        return true;
    }
    if (focused && !isText(focused) && !kindOf(focused, "QQuickAbstractButton") && space(key))
        return true;
    if (AlertDialog *dialog = topDialog()) {
        // The dialog is modal: Enter never reaches the screen behind it.
        if (!key->isAutoRepeat())
            dialog->enterKey();
        return true;
    }
    // A pop-up of the screen's own (the room's host switcher) takes Enter only on its controls.
    return modalLayer(window()) != nullptr;
}

bool DesktopKeys::space(QKeyEvent *key)
{
    QQuickItem *focused = window()->activeFocusItem();
    // Quick Controls take Space themselves, inputs type it.
    if (!focused || isText(focused) || kindOf(focused, "QQuickAbstractButton"))
        return false;
    if (QQuickItem *list = listOf(focused)) {
        // A list's row under the keyboard: as a tap on it.
        auto *row = qvariant_cast<QQuickItem *>(list->property("currentItem"));
        if (!row)
            return false;
        if (!key->isAutoRepeat())
            pressWithin(row);
        return true;
    }
    if (pressActionOf(focused).isEmpty())
        return false;
    // A held key presses once.
    return key->isAutoRepeat() || pressAccessible(focused);
}

bool DesktopKeys::tab(bool forward)
{
    QQuickItem *focused = window()->activeFocusItem();
    // A multi-line input would keep Tab as a character, and the keyboard would never leave it.
    if (!focused || !kindOf(focused, "QQuickTextEdit"))
        return false;
    QQuickItem *next = focused->nextItemInFocusChain(forward);
    if (next && next != focused)
        next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool DesktopKeys::page(int key)
{
    QQuickItem *focused = window()->activeFocusItem();
    if (isText(focused))
        return false;
    QQuickItem *view = flickableOf(focused);
    if (!view)
        return false;
    const qreal height = view->height();
    const qreal originY = view->property("originY").toReal();
    const qreal top = originY;
    const qreal bottom = qMax(top, originY + view->property("contentHeight").toReal() - height);
    const qreal y = view->property("contentY").toReal();
    qreal to = y;
    switch (key) {
    case Qt::Key_PageUp:
        to = y - height;
        break;
    case Qt::Key_PageDown:
        to = y + height;
        break;
    case Qt::Key_Home:
        to = top;
        break;
    default:
        to = bottom;
        break;
    }
    to = qBound(top, to, bottom);
    view->setProperty("contentY", to);
    if (view == listOf(focused)) {
        // The keyboard's row goes with the page: the first row now shown going up, the last
        // going down.
        const bool up = key == Qt::Key_PageUp || key == Qt::Key_Home;
        int index = -1;
        QMetaObject::invokeMethod(view, "indexAt", Q_RETURN_ARG(int, index),
                                  Q_ARG(qreal, view->property("contentX").toReal() + 1),
                                  Q_ARG(qreal, up ? to + 1 : to + height - 1));
        if (index < 0)
            index = up ? 0 : view->property("count").toInt() - 1;
        view->setProperty("currentIndex", index);
    }
    return true;
}

bool DesktopKeys::step(bool down)
{
    // A list walks its rows itself; a page of ours that holds the keyboard moves a line.
    QQuickItem *focused = window()->activeFocusItem();
    if (!focused || !kindOf(focused, "QQuickFlickable") || kindOf(focused, "QQuickItemView"))
        return false;
    const qreal originY = focused->property("originY").toReal();
    const qreal bottom = qMax(originY, originY + focused->property("contentHeight").toReal() - focused->height());
    const qreal y = focused->property("contentY").toReal() + (down ? 40 : -40);
    focused->setProperty("contentY", qBound(originY, y, bottom));
    return true;
}

bool DesktopKeys::back()
{
    if (AlertDialog *dialog = topDialog()) {
        // Whatever the dialog makes of it, the screen behind never hears it.
        dialog->escapeKey();
        return true;
    }
    View *shown = m_home->screen(m_home->state());
    if (modalLayer(window())) {
        // The screen's own pop-up (the room's host switcher), whose close only closes.
        if (shown)
            shown->closeOverlays();
        return true;
    }
    return shown && shown->isShown() && shown->backKey();
}
