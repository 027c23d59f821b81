// The in-room options: favourite, gift, buying points and (one edition) an abuse report.
#pragma once

#include "comps/AlertDialog.h"

class ALERT_OPTION_MSG : public AlertDialog
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ALERT_OPTION_MSG(QObject *parent = nullptr);

    void ALERT_FAV();
    void MOVE_A_MY_BTN_CLICK();
    void ALERT_GIFT();
    void ALERT_BUY();
    void ALERT_REPORT();
    //! The close areas: no click hook, only closing.
    void CANCEL();

private:
    void stay(const QString &key);
    void leaveRoomThen(const QString &key);

    static inline const LANGModel L_001 = langText(QStringLiteral("功能選項"), QStringLiteral("功能选项"));
    static inline const LANGModel L_002 = langText(QStringLiteral("加入最愛"), QStringLiteral("加入最爱"));
    static inline const LANGModel L_003 = langText(QStringLiteral("移除最愛"), QStringLiteral("移除最爱"));
    static inline const LANGModel L_004 = langText(QStringLiteral("贈送禮物"), QStringLiteral("赠送礼物"));
    static inline const LANGModel L_005 = langText(QStringLiteral("購買點數"), QStringLiteral("购买点数"));
    static inline const LANGModel L_006 = langText(QStringLiteral("檢舉不當使用"), QStringLiteral("检举不当使用"));
};
