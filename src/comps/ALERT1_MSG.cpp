// The notice's button and close areas.
#include "comps/ALERT1_MSG.h"

ALERT1_MSG::ALERT1_MSG(QObject *parent) : AlertDialog(&L_001, 2, true, parent)
{
    addButton(QStringLiteral("CLICK"), &L_002, [this] { CLICK(); });
    setCancel([this] { CLICK(); });
    setEnterButton(QStringLiteral("CLICK"));
    // Its one button only closes it, handing the keyboard back to the field it names.
    setEscapeButton(QStringLiteral("CLICK"));
}

void ALERT1_MSG::CLICK()
{
    hook();
    // Copied before close(), so a listener to openChanged that changes EVENT cannot alter what is
    // dispatched.
    const QString event = EVENT;
    close();
    if (!event.isEmpty())
        Q_EMIT eventDispatched(event);
    if (Model::currentState == u"A_SHOW")
        fire(Model::CON_241);
}
