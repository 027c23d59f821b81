// The one-to-many price confirmation, and the base of the one-to-one one.
#pragma once

#include "comps/AlertDialog.h"

class ALERT_PAY2_CONFORM_MSG : public AlertDialog
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ALERT_PAY2_CONFORM_MSG(QObject *parent = nullptr)
        : ALERT_PAY2_CONFORM_MSG(Model::CON_205, Model::CON_218, parent)
    {}

    void PAY2_OK_BTN_CLICK();
    //! "取消" and the close area.
    void PAY2_NO_BTN_CLICK();

protected:
    ALERT_PAY2_CONFORM_MSG(const QString &okKey, const QString &noKey, QObject *parent);

private:
    QString m_okKey;
    QString m_noKey;

    static inline const LANGModel L_001 = langText(QStringLiteral("消費確認"), QStringLiteral("消费确认"));
    static inline const LANGModel L_002 = langText(QStringLiteral("確定開始"), QStringLiteral("确定开始"));
    static inline const LANGModel L_003 = langText(QStringLiteral("取消"), QStringLiteral("取消"));
};
