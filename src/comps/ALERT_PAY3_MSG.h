// The pay prompt for one-to-one video: its pay button leads to the price confirmation.
#pragma once

#include "comps/ALERT_PAY_MSG.h"

class ALERT_PAY3_MSG : public ALERT_PAY_MSG
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    using ALERT_PAY_MSG::ALERT_PAY_MSG;
    void PAY_BTN_CLICK() override;
};
