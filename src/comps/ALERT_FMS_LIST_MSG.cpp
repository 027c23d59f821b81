// The list chooser's buttons by the list shown, and its close areas.
#include "comps/ALERT_FMS_LIST_MSG.h"

ALERT_FMS_LIST_MSG::ALERT_FMS_LIST_MSG(QObject *parent) : AlertDialog(&L_001, 2, false, parent)
{
    const QString list = QStringLiteral("FMS_LIST_BTN");
    const QString my = QStringLiteral("FMS_MY_BTN");
    const QString trade = QStringLiteral("FMS_TRADE_BTN");
    addButton(list, &L_002, [this] { FMS_LIST_BTN_CLICK(); });
    addButton(my, &L_003, [this] { FMS_MY_BTN_CLICK(); });
    addButton(trade, &L_004, [this] { FMS_TRADE_BTN_CLICK(); });
    // Each state leaves out the list already on screen: in FMS_MY the choices are FMS_LIST_BTN and
    // FMS_TRADE_BTN. FMS_BUSY has no button of its own and offers the same two as FMS_LIST.
    addState(QStringLiteral("FMS_LIST"), {my, trade});
    addState(QStringLiteral("FMS_MY"), {list, trade});
    addState(QStringLiteral("FMS_TRADE"), {list, my});
    addState(QStringLiteral("FMS_BUSY"), {my, trade});
    setState(QStringLiteral("FMS_LIST"));
    setCancel([this] { CANCEL(); });
    setEscape([this] { CANCEL(); });
}

// Shared by the three buttons; the dialog is closed by the time listeners of the key run.
void ALERT_FMS_LIST_MSG::go(const QString &key)
{
    hook();
    close();
    fire(key);
}

void ALERT_FMS_LIST_MSG::FMS_LIST_BTN_CLICK()
{
    go(Model::CON_104);
}

void ALERT_FMS_LIST_MSG::FMS_MY_BTN_CLICK()
{
    go(Model::CON_250);
}

void ALERT_FMS_LIST_MSG::FMS_TRADE_BTN_CLICK()
{
    go(Model::CON_254);
}

// Fires no key, so the close areas and Escape leave the current list as it is.
void ALERT_FMS_LIST_MSG::CANCEL()
{
    hook();
    close();
}
