// One-to-many pay prompt: the price is read at the tap.
#include "comps/ALERT_PAY2_MSG.h"

#include "model/Comp.h"
#include "model/FmsModel.h"

void ALERT_PAY2_MSG::PAY_BTN_CLICK()
{
    Model::PAY_AUTO = QStringLiteral("1");
    hook();
    Model::getModel();
    const QString text = u"和主持人[一對多視訊]每分鐘" + priceText(Model::FMS->PAY6) + u"點";
    close();
    Comp::ALERT_PAY2_CONFORM_MSG_OPEN(this, text);
}
