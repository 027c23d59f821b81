// The reconnect prompt shown when the network is back: its confirmation rebuilds the last screen.
#pragma once

#include "comps/AlertDialog.h"

class ALERT_RECONNECT_MSG : public AlertDialog
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ALERT_RECONNECT_MSG(QObject *parent = nullptr);

    //! Stored by the opener; nothing reads it.
    QString EVENT = QStringLiteral("");

    //! The button and both close areas.
    void CLICK();

private:
    static inline const LANGModel L_001 = langText(QStringLiteral("系統提醒"), QStringLiteral("系统提醒"));
    static inline const LANGModel L_002 =
        langText(QStringLiteral("確認"), QStringLiteral("确认"), QStringLiteral("OK"));
};
