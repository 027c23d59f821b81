// One main-menu row.
#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

class MENUModel
{
public:
    QString ID = QStringLiteral("");
    QString TYPE = QStringLiteral(""); //!< "1" user header, "2" section title, "3" icon and title, "4" with description
    QString SORT = QStringLiteral("");
    QString TITLE = QStringLiteral("");
    QString MEMO = QStringLiteral("");
    QString ICON = QStringLiteral("");
    QString DESC = QStringLiteral("");
    QString EVENT = QStringLiteral(""); //!< the bus key a tap fires; empty is inert
    QVariant DATA;                      //!< the payload fired with EVENT
};
using MenuPtr = QSharedPointer<MENUModel>;
Q_DECLARE_METATYPE(MenuPtr)
