// One gift a host received.
#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QVariantMap>

// A plain record of strings that start empty and non-null; GiftPtr shares one instance among its
// holders instead of copying it.
class A_GIFTModel
{
public:
    A_GIFTModel() = default;
    explicit A_GIFTModel(const QVariantMap &source);

    QString NAME = QStringLiteral("");
    QString AID = QStringLiteral("");
    QString UID = QStringLiteral("");
    QString TYPE_PAY = QStringLiteral("");
    QString MEMO = QStringLiteral("");
    QString SDATE = QStringLiteral("");
};
using GiftPtr = QSharedPointer<A_GIFTModel>;
// Lets a QVariant carry a GiftPtr.
Q_DECLARE_METATYPE(GiftPtr)
