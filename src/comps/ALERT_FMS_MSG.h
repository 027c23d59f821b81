// The room notice: leaves the room and returns to the host list the user came from.
#pragma once

#include "comps/AlertDialog.h"

class ALERT_FMS_MSG : public AlertDialog
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ALERT_FMS_MSG(QObject *parent = nullptr);

    void FMS_LIST_BTN_CLICK();
    void CANCEL();

private:
    static inline const LANGModel L_001 = langText(QStringLiteral("訊息"), QStringLiteral("讯息"));
    static inline const LANGModel L_002 = langText(QStringLiteral("選擇其他主持人"), QStringLiteral("选择其他主持人"));
};
