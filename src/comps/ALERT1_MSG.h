// The notice: a message, one confirm button, and an optional event told to every screen listening here.
#pragma once

#include "comps/AlertDialog.h"

class ALERT1_MSG : public AlertDialog
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit ALERT1_MSG(QObject *parent = nullptr);

    //! The event name dispatched on this instance when the notice is dismissed; empty for none.
    QString EVENT = QStringLiteral("");

    //! The button and both close areas.
    void CLICK();

Q_SIGNALS:
    //! The notice's event: screens that passed an event name listen here, whoever opened the notice.
    void eventDispatched(const QString &name);

private:
    static inline const LANGModel L_001 = langText(QStringLiteral("系統提醒"), QStringLiteral("系统提醒"));
    static inline const LANGModel L_002 =
        langText(QStringLiteral("確認"), QStringLiteral("确认"), QStringLiteral("OK"));
};
