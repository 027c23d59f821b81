/*
 * Closes popups and clears the focus across the registered views, once on construction and again
 * for each ACT_276 that arrives. Both paths use the same two helpers: one closes the shared popups
 * and then the overlays that views own themselves, the other walks the views for their focus.
 * Apart from that, being shown raises a loading flag.
 */
#include "APP_DISCONNECT.h"

#include "model/Comp.h"

APP_DISCONNECT::APP_DISCONNECT(QObject *parent) : View(QStringLiteral("APP_DISCONNECT"), &L_001, parent)
{
    // Made on the first loss, after its ACT_276 was dispatched: this does that loss's work.
    CLEAR_FOCUS();
    CLOSE_ALL();
    listen(Model::ACT_276, &APP_DISCONNECT::Handler_ACT);
}

void APP_DISCONNECT::Handler_ACT(const QString &key)
{
    if (key != Model::ACT_276)
        return;
    CLOSE_ALL();
    CLEAR_FOCUS();
}

void APP_DISCONNECT::CLOSE_ALL()
{
    Comp::LOADING_CLOSE();
    Comp::ALERT_FMS_LIST_MSG_CLOSE();
    Comp::ALERT_FMS_MSG_CLOSE();
    Comp::ALERT_GIFT_CONFORM_MSG_CLOSE();
    Comp::ALERT_OPTION_MSG_CLOSE();
    Comp::ALERT_PAY_MSG_CLOSE();
    Comp::ALERT_PAY2_MSG_CLOSE();
    Comp::ALERT_PAY2_CONFORM_MSG_CLOSE();
    Comp::ALERT_PAY3_MSG_CLOSE();
    Comp::ALERT_PAY3_CONFORM_MSG_CLOSE();
    Comp::ALERT_UPDATE_MSG_CLOSE();
    Comp::ALERT1_MSG_CLOSE();
    Comp::ALERT2_MSG_CLOSE();
    Comp::ALERT4_MSG_CLOSE();
    // The room's host switcher is the room's own popup.
    for (View *v : View::instances())
        v->closeOverlays();
}

void APP_DISCONNECT::CLEAR_FOCUS()
{
    for (View *v : View::instances())
        v->clearFocus();
}

void APP_DISCONNECT::shownEvent(bool shown)
{
    // The flag is not lowered here, so being shown again while it is set emits nothing.
    if (shown && !m_loading) {
        m_loading = true;
        Q_EMIT loadingChanged();
    }
}
