// The host profile being shown.
#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A plain value record. The single fields are text, AGE, H and W included, so a caller that needs
// a number must convert. Each starts as an empty, non-null string, and A_PH_DATA as an empty list.
class AModel
{
public:
    AModel() = default;
    explicit AModel(const QVariantMap &source);

    QString NAME = QStringLiteral("");
    QString AID = QStringLiteral("");
    QString SEX = QStringLiteral("");
    QString SEXTYPE = QStringLiteral("");
    QString AGE = QStringLiteral("");
    QString R12 = QStringLiteral("");
    QString H = QStringLiteral("");
    QString W = QStringLiteral("");
    QString TITLE = QStringLiteral("");
    QString MEMO = QStringLiteral("");
    QString LTIME = QStringLiteral("");
    QString STAT = QStringLiteral("");
    QStringList A_PH_DATA;

    QString toString() const { return NAME; }
};
