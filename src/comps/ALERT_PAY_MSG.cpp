// The pay prompts' shared buttons.
#include "comps/ALERT_PAY_MSG.h"

#include "model/Convert.h"

ALERT_PAY_MSG::ALERT_PAY_MSG(QObject *parent) : AlertDialog(&L_001, 1, true, parent)
{
    addButton(QStringLiteral("PAY_BTN"), &L_002, [this] { PAY_BTN_CLICK(); });
    addButton(QStringLiteral("FMS_LIST_ALL_UPDATE_BTN"), &L_003, [this] { FMS_LIST_ALL_UPDATE_BTN_CLICK(); });
    addButton(QStringLiteral("CLOSE"), &L_004, [this] { CLOSE_CLICK(); });
    setCancel([this] { FMS_LIST_ALL_UPDATE_BTN_CLICK(); });
    // The close area leaves the room, and with it a paid visit; "decide later" only closes.
    setEscapeButton(QStringLiteral("CLOSE"));
}

QString ALERT_PAY_MSG::priceText(double points)
{
    return Convert::numberInFull(points);
}

void ALERT_PAY_MSG::PAY_BTN_CLICK()
{
    // Set before NET_112 is fired, so its listeners find the flag in place.
    Model::PAY_AUTO = QStringLiteral("1");
    hook();
    close();
    fire(Model::NET_112);
}

void ALERT_PAY_MSG::FMS_LIST_ALL_UPDATE_BTN_CLICK()
{
    hook();
    close();
    fire(Model::FMS_CHAT_REMOVING_EVENT);
    fire(Model::CON_104);
}

void ALERT_PAY_MSG::CLOSE_CLICK()
{
    hook();
    close();
}
