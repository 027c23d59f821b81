// The offer of a newer client version: its release note and its install address.
#pragma once

#include "comps/AlertDialog.h"

#include <QUrl>

class ALERT_UPDATE_MSG : public AlertDialog
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ALERT_UPDATE_MSG(QObject *parent = nullptr);

    //! The install address the version check named.
    QString URL = QStringLiteral("");

    void UPDATE_BTN_CLICK();
    void LATER_BTN_CLICK();
    void CANCEL();

    //! Only web addresses leave the application: the address comes from the server, and a
    //! file, intent or script address must not be handed to the system (the system browser's
    //! own test, on the address as parsed).
    static bool isBrowsable(const QString &address);

private:
    static inline const LANGModel L_001 = langText(QStringLiteral("系統提醒"), QStringLiteral("系统提醒"));
    static inline const LANGModel L_002 = langText(QStringLiteral("立即升級程式"), QStringLiteral("立即升级程序"));
    static inline const LANGModel L_003 = langText(QStringLiteral("先不要升級"), QStringLiteral("先不要升级"));
};
