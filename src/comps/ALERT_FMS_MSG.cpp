// The room notice's button and close area.
#include "comps/ALERT_FMS_MSG.h"

ALERT_FMS_MSG::ALERT_FMS_MSG(QObject *parent) : AlertDialog(&L_001, 1, true, parent)
{
    addButton(QStringLiteral("FMS_LIST_BTN"), &L_002, [this] { FMS_LIST_BTN_CLICK(); });
    setCancel([this] { CANCEL(); });
    // The button leaves the room; the close area only closes, and the user stays.
    setEscape([this] { CANCEL(); });
}

void ALERT_FMS_MSG::FMS_LIST_BTN_CLICK()
{
    hook();
    close();
    fire(Model::FMS_CHAT_REMOVING_EVENT);
    // CON_104 is the fallback, covering FMS_LIST and an empty PUT_LEFT alike.
    if (Model::PUT_LEFT == u"FMS_MY")
        fire(Model::CON_250);
    else if (Model::PUT_LEFT == u"FMS_TRADE")
        fire(Model::CON_254);
    else if (Model::PUT_LEFT == u"FMS_BUSY")
        fire(Model::CON_256);
    else
        fire(Model::CON_104);
}

void ALERT_FMS_MSG::CANCEL()
{
    hook();
    close();
}
