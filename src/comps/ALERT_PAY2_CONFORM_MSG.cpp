// The price confirmations' buttons and close area.
#include "comps/ALERT_PAY2_CONFORM_MSG.h"

// Asks the user to accept a price and answers with one of two keys fixed at construction, so a
// derived dialog changes the outcome by passing other keys.
ALERT_PAY2_CONFORM_MSG::ALERT_PAY2_CONFORM_MSG(const QString &okKey, const QString &noKey, QObject *parent)
    : AlertDialog(&L_001, 1, true, parent), m_okKey(okKey), m_noKey(noKey)
{
    addButton(QStringLiteral("OK_BTN"), &L_002, [this] { PAY2_OK_BTN_CLICK(); });
    addButton(QStringLiteral("NO_BTN"), &L_003, [this] { PAY2_NO_BTN_CLICK(); });
    // Closing counts as refusing, so m_noKey is fired here too.
    setCancel([this] { PAY2_NO_BTN_CLICK(); });
    // No Escape: "取消" and the close area tell the room the price was declined, which changes
    // what the room shows, even while it bills another mode; the user says it by the button.
}

void ALERT_PAY2_CONFORM_MSG::PAY2_OK_BTN_CLICK()
{
    hook();
    close();
    fire(m_okKey);
}

void ALERT_PAY2_CONFORM_MSG::PAY2_NO_BTN_CLICK()
{
    hook();
    close();
    fire(m_noKey);
}
