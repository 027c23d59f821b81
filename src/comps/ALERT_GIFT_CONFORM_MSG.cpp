// The gift confirmation's buttons and close area.
#include "comps/ALERT_GIFT_CONFORM_MSG.h"

ALERT_GIFT_CONFORM_MSG::ALERT_GIFT_CONFORM_MSG(QObject *parent) : AlertDialog(&L_001, 1, true, parent)
{
    addButton(QStringLiteral("GIFT_OK_BTN"), &L_002, [this] { GIFT_OK_BTN_CLICK(); });
    addButton(QStringLiteral("GIFT_NO_BTN"), &L_003, [this] { GIFT_NO_BTN_CLICK(); });
    // Cancel button, close area and Escape all end in the same handler, so only GIFT_OK_BTN can
    // fire CON_247.
    setCancel([this] { GIFT_NO_BTN_CLICK(); });
    setEscapeButton(QStringLiteral("GIFT_NO_BTN"));
}

void ALERT_GIFT_CONFORM_MSG::GIFT_OK_BTN_CLICK()
{
    hook();
    close();
    fire(Model::CON_247);
}

// Declining fires nothing; the dialog just closes.
void ALERT_GIFT_CONFORM_MSG::GIFT_NO_BTN_CLICK()
{
    hook();
    close();
}
