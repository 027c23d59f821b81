// The log-in prompt's buttons and close area.
#include "comps/ALERT2_MSG.h"

#include "model/FmsModel.h"

ALERT2_MSG::ALERT2_MSG(QObject *parent) : AlertDialog(&L_001, 1, true, parent)
{
    addButton(QStringLiteral("UID_LOGON_BTN"), &L_002, [this] { UID_LOGON_BTN_CLICK(); });
    addButton(QStringLiteral("UID_REG_BTN"), &L_003, [this] { UID_REG_BTN_CLICK(); });
    setCancel([this] { CANCEL(); });
    // Both buttons leave the room; closing alone leaves the user where the prompt found them.
    setEscapeCloses();
}

void ALERT2_MSG::leaveRoomThen(const QString &key)
{
    hook();
    close();
    // The removal event goes first, then FMS is reset, and the target key is fired last.
    fire(Model::FMS_CHAT_REMOVING_EVENT);
    Model::getModel();
    Model::FMS->RESET();
    fire(key);
}

void ALERT2_MSG::UID_LOGON_BTN_CLICK()
{
    leaveRoomThen(Model::CON_131);
}

void ALERT2_MSG::UID_REG_BTN_CLICK()
{
    leaveRoomThen(Model::CON_135);
}

void ALERT2_MSG::CANCEL()
{
    hook();
    close();
    // Another PUT_LEFT value, such as FMS_BUSY, fires none of these three keys. The A_SHOW test
    // below is separate, so a list key and CON_241 can both go out.
    if (Model::PUT_LEFT == u"FMS_MY")
        fire(Model::CON_251);
    else if (Model::PUT_LEFT == u"FMS_TRADE")
        fire(Model::CON_255);
    else if (Model::PUT_LEFT == u"FMS_LIST")
        fire(Model::CON_260);
    if (Model::currentState == u"A_SHOW")
        fire(Model::CON_241);
}
