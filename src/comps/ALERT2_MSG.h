// The log-in prompt for guests: log in or register, after leaving any room.
#pragma once

#include "comps/AlertDialog.h"

class ALERT2_MSG : public AlertDialog
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ALERT2_MSG(QObject *parent = nullptr);

    void UID_LOGON_BTN_CLICK();
    void UID_REG_BTN_CLICK();
    void CANCEL();

private:
    void leaveRoomThen(const QString &key);

    static inline const LANGModel L_001 = langText(QStringLiteral("系統提醒"), QStringLiteral("系统提醒"));
    static inline const LANGModel L_002 =
        langText(QStringLiteral("我已經是會員,登入會員"), QStringLiteral("我已经是会员,登入会员"));
    static inline const LANGModel L_003 =
        langText(QStringLiteral("我還不是會員,註冊會員"), QStringLiteral("我还不是会员,注册会员"));
};
