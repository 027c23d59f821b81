// The in-room options' buttons by view state; leaving actions take the user out of the room first.
#include "comps/ALERT_OPTION_MSG.h"

ALERT_OPTION_MSG::ALERT_OPTION_MSG(QObject *parent) : AlertDialog(&L_001, 2, false, parent)
{
    const QString fav = QStringLiteral("ALERT_FAV"), unfav = QStringLiteral("MOVE_A_MY_BTN"),
                  gift = QStringLiteral("ALERT_GIFT"), buy = QStringLiteral("ALERT_BUY"),
                  report = QStringLiteral("ALERT_REPORT");
    addButton(fav, &L_002, [this] { ALERT_FAV(); });
    addButton(unfav, &L_003, [this] { MOVE_A_MY_BTN_CLICK(); });
    addButton(gift, &L_004, [this] { ALERT_GIFT(); });
    addButton(buy, &L_005, [this] { ALERT_BUY(); });
    addButton(report, &L_006, [this] { ALERT_REPORT(); });
    // The digit picks the first button, 0 for ALERT_FAV and 1 for MOVE_A_MY_BTN; the NOVA528_
    // states omit ALERT_REPORT. NOVA528_MY1 therefore shows remove, gift and buy.
    addState(QStringLiteral("NOVA528_MY0"), {fav, gift, buy});
    addState(QStringLiteral("NOVA528_MY1"), {unfav, gift, buy});
    addState(QStringLiteral("MY0"), {fav, gift, buy, report});
    addState(QStringLiteral("MY1"), {unfav, gift, buy, report});
    setState(QStringLiteral("NOVA528_MY0"));
    setCancel([this] { CANCEL(); });
    // Its buttons leave the room or ask the gateway; its close areas only close.
    setEscape([this] { CANCEL(); });
}

// For actions that keep the user in the room: the removing event is not fired, only the key.
void ALERT_OPTION_MSG::stay(const QString &key)
{
    hook();
    close();
    fire(key);
}

void ALERT_OPTION_MSG::leaveRoomThen(const QString &key)
{
    hook();
    close();
    // The room's removal is announced before the next key, so listeners of that key run after
    // those of the removal. Swapping the two would start the next screen while the room is still
    // in place.
    fire(Model::FMS_CHAT_REMOVING_EVENT);
    fire(key);
}

void ALERT_OPTION_MSG::ALERT_FAV()
{
    stay(Model::CON_248);
}

void ALERT_OPTION_MSG::MOVE_A_MY_BTN_CLICK()
{
    stay(Model::CON_249);
}

void ALERT_OPTION_MSG::ALERT_GIFT()
{
    leaveRoomThen(Model::CON_245);
}

void ALERT_OPTION_MSG::ALERT_BUY()
{
    leaveRoomThen(Model::CON_230);
}

void ALERT_OPTION_MSG::ALERT_REPORT()
{
    leaveRoomThen(Model::CON_127);
}

void ALERT_OPTION_MSG::CANCEL()
{
    close();
}
