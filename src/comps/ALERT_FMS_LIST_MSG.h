// The list chooser: switches to another of the member's host lists.
#pragma once

#include "comps/AlertDialog.h"

// Declares the list chooser, whose three button methods each hand one key to the private go().
class ALERT_FMS_LIST_MSG : public AlertDialog
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ALERT_FMS_LIST_MSG(QObject *parent = nullptr);

    // Not offered in the states FMS_LIST and FMS_BUSY.
    void FMS_LIST_BTN_CLICK();
    void FMS_MY_BTN_CLICK();
    void FMS_TRADE_BTN_CLICK();
    void CANCEL();

private:
    // Closes before firing, so the dialog is already shut when the key goes out.
    void go(const QString &key);

    static inline const LANGModel L_001 = langText(QStringLiteral("選擇列表"), QStringLiteral("选择列表"));
    static inline const LANGModel L_002 = langText(QStringLiteral("主持人列表"), QStringLiteral("主持人列表"));
    static inline const LANGModel L_003 = langText(QStringLiteral("我的最愛"), QStringLiteral("我的最爱"));
    static inline const LANGModel L_004 = langText(QStringLiteral("已消費主持人"), QStringLiteral("已消费主持人"));
};
