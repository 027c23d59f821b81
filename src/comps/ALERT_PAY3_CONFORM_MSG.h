// The one-to-one price confirmation.
#pragma once

#include "comps/ALERT_PAY2_CONFORM_MSG.h"

// Reuses the base dialog's buttons and texts with two keys of its own; the PAY3_ methods just
// forward to the PAY2_ ones.
class ALERT_PAY3_CONFORM_MSG : public ALERT_PAY2_CONFORM_MSG
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ALERT_PAY3_CONFORM_MSG(QObject *parent = nullptr)
        : ALERT_PAY2_CONFORM_MSG(Model::CON_207, Model::CON_219, parent)
    {}

    void PAY3_OK_BTN_CLICK() { PAY2_OK_BTN_CLICK(); }
    void PAY3_NO_BTN_CLICK() { PAY2_NO_BTN_CLICK(); }
};
