// The pay prompt for entering a room, and the base of the one-to-many and one-to-one prompts.
#pragma once

#include "comps/AlertDialog.h"

class ALERT_PAY_MSG : public AlertDialog
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ALERT_PAY_MSG(QObject *parent = nullptr);

    //! "付費進入包廂": the flag that makes the room offer the price once joined, then connect.
    virtual void PAY_BTN_CLICK();
    //! "選擇其他主持人" and the close area: leave the room for the online list.
    void FMS_LIST_ALL_UPDATE_BTN_CLICK();
    //! "等一下再決定".
    void CLOSE_CLICK();

    //! A price as the prompts show it, written in full: 30 gives "30", 100000 "100000", a price not
    //! yet received "0".
    static QString priceText(double points);

private:
    static inline const LANGModel L_001 = langText(QStringLiteral("訊息"), QStringLiteral("讯息"));
    static inline const LANGModel L_002 = langText(QStringLiteral("付費進入包廂"), QStringLiteral("付费进入包厢"));
    static inline const LANGModel L_003 = langText(QStringLiteral("選擇其他主持人"), QStringLiteral("选择其他主持人"));
    static inline const LANGModel L_004 = langText(QStringLiteral("等一下再決定"), QStringLiteral("等一下再决定"));
};
