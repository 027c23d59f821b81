// The reconnect prompt's button and close areas.
#include "comps/ALERT_RECONNECT_MSG.h"

// Sends the button, the Enter key and the close areas to CLICK(), which closes and then fires
// ACT_278 only if the current state is APP_DISCONNECT.
ALERT_RECONNECT_MSG::ALERT_RECONNECT_MSG(QObject *parent) : AlertDialog(&L_001, 2, true, parent)
{
    addButton(QStringLiteral("CLICK"), &L_002, [this] { CLICK(); });
    setCancel([this] { CLICK(); });
    setEnterButton(QStringLiteral("CLICK"));
    // No Escape: the button and the close areas alike rebuild the last screen, and it is the
    // network-lost screen's only way on.
}

void ALERT_RECONNECT_MSG::CLICK()
{
    hook();
    close();
    if (Model::currentState == u"APP_DISCONNECT")
        fire(Model::ACT_278);
}
