// The gift confirmation: tells the gift form to send the gift it prepared.
#pragma once

#include "comps/AlertDialog.h"

class ALERT_GIFT_CONFORM_MSG : public AlertDialog
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ALERT_GIFT_CONFORM_MSG(QObject *parent = nullptr);

    void GIFT_OK_BTN_CLICK();
    //! The cancel button and the close area.
    void GIFT_NO_BTN_CLICK();

private:
    static inline const LANGModel L_001 = langText(QStringLiteral("送禮確認"), QStringLiteral("送禮確認"));
    static inline const LANGModel L_002 = langText(QStringLiteral("確定送禮"), QStringLiteral("确定送禮"));
    static inline const LANGModel L_003 = langText(QStringLiteral("取消送禮"), QStringLiteral("取消送禮"));
};
