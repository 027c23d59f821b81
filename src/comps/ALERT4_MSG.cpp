// The host actions' buttons, the guest rule and the close areas.
#include "comps/ALERT4_MSG.h"

#include "comps/ServerText.h"
#include "model/Comp.h"
#include "model/UserModel.h"

ALERT4_MSG::ALERT4_MSG(QObject *parent) : AlertDialog(nullptr, 2, true, parent)
{
    // These names tie the tables together: a state lists buttons by name, and click() finds the
    // handler by the same name, so both must use the same string.
    const QString chat = QStringLiteral("CHAT_BTN"), show = QStringLiteral("A_SHOW_BTN"),
                  my = QStringLiteral("A_MY_BTN"), moveMy = QStringLiteral("MOVE_A_MY_BTN"),
                  gift = QStringLiteral("A_GIFT_BTN"), bbs = QStringLiteral("A_BBS_BTN"),
                  abuse = QStringLiteral("REPORT_ABUSE_BTN");
    addButton(chat, &L_001, [this] { CHAT_BTN_CLICK(); });
    addButton(show, &L_002, [this] { A_SHOW_BTN_CLICK(); });
    addButton(my, &L_003, [this] { A_MY_BTN_CLICK(); });
    addButton(moveMy, &L_004, [this] { MOVE_A_MY_BTN_CLICK(); });
    addButton(gift, &L_005, [this] { A_GIFT_BTN_CLICK(); });
    addButton(bbs, &L_006, [this] { A_BBS_BTN_CLICK(); });
    addButton(abuse, &L_007, [this] { REPORT_ABUSE_BTN_CLICK(); });
    // MY0 and MY1 differ only in the third button, A_MY_BTN against MOVE_A_MY_BTN; the ABUSE_ pair
    // appends the bbs and abuse buttons. The order in each list is the order buttons() reports.
    addState(QStringLiteral("MY0"), {chat, show, my, gift});
    addState(QStringLiteral("MY1"), {chat, show, moveMy, gift});
    addState(QStringLiteral("ABUSE_MY0"), {chat, show, my, gift, bbs, abuse});
    addState(QStringLiteral("ABUSE_MY1"), {chat, show, moveMy, gift, bbs, abuse});
    setState(QStringLiteral("ABUSE_MY0"));
    setCancel([this] { CANCEL(); });
    // Every button goes somewhere; closing alone stays on the list.
    setEscapeCloses();
}

void ALERT4_MSG::setTITLE(const QString &name)
{
    m_title = ServerText::cut(name, ServerText::kField);
    notifyContent();
}

void ALERT4_MSG::setA_PH(const QString &address)
{
    m_photo = address;
    notifyContent();
}

// Closes before firing, because open() ignores a dialog that is still open: a listener of the key
// that opened this one again would otherwise have no effect.
void ALERT4_MSG::go(const QString &key)
{
    hook();
    close();
    fire(key);
}

// The login type is read at the click, after closing. With LTYPE "U" the gift button opens the
// log-in prompt with AS_002 and CON_245 is not fired; with any other type CON_245 is fired and the
// text goes unused.
void ALERT4_MSG::memberOnly(const QString &key, const LANGModel &guestText)
{
    hook();
    close();
    Model::getModel();
    if (Model::USER->LTYPE == u"U")
        Comp::ALERT2_MSG_OPEN(this, guestText.GET());
    else
        fire(key);
}

void ALERT4_MSG::CHAT_BTN_CLICK()
{
    go(Model::CON_105);
}

void ALERT4_MSG::A_SHOW_BTN_CLICK()
{
    go(Model::CON_240);
}

void ALERT4_MSG::A_MY_BTN_CLICK()
{
    memberOnly(Model::CON_248, AS_001);
}

void ALERT4_MSG::MOVE_A_MY_BTN_CLICK()
{
    memberOnly(Model::CON_249, AS_001);
}

void ALERT4_MSG::A_GIFT_BTN_CLICK()
{
    memberOnly(Model::CON_245, AS_002);
}

void ALERT4_MSG::A_BBS_BTN_CLICK()
{
    memberOnly(Model::CON_147, AS_002);
}

void ALERT4_MSG::REPORT_ABUSE_BTN_CLICK()
{
    memberOnly(Model::CON_127, AS_002);
}

void ALERT4_MSG::CANCEL()
{
    hook();
    close();
    // Tells the list the user came from that the dialog is gone, by its own key: "FMS_MY" gives
    // CON_251. A PUT_LEFT outside these three, such as "FMS_BUSY", closes without firing anything.
    if (Model::PUT_LEFT == u"FMS_MY")
        fire(Model::CON_251);
    else if (Model::PUT_LEFT == u"FMS_TRADE")
        fire(Model::CON_255);
    else if (Model::PUT_LEFT == u"FMS_LIST")
        fire(Model::CON_260);
}
