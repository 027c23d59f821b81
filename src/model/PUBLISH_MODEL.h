// One media or billing slot of the user.
#pragma once

#include <QSharedPointer>
#include <QString>
#include <QVariantMap>

class PUBLISH_MODEL
{
public:
    PUBLISH_MODEL() = default;
    explicit PUBLISH_MODEL(const QVariantMap &source);

    QString NAME = QStringLiteral("");
    QString CONNECT_ID = QStringLiteral("");
    QString STAT = QStringLiteral(""); //!< "-9" free, "-1" requested, "1" showing, "3" showing one-to-one
    QString VIEW = QStringLiteral(""); //!< "1" none, "2" one-to-many requested, "3" one-to-one requested
    QString TYPE_PAY = QStringLiteral("");
    double CLIENT_STAT = 0;
    double NU = 0;
};
using PublishPtr = QSharedPointer<PUBLISH_MODEL>;
