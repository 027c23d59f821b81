// One chat line: incoming, outgoing or made by the room itself.
#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QVariantMap>

class SayModel
{
public:
    SayModel() = default;
    explicit SayModel(const QVariantMap &source);

    QString LTIME = QStringLiteral(""); //!< "1" entered, "-1" left, "0" system, "9" notice, "99" spacer, else a time
    QString SEX = QStringLiteral("");
    QString NAME = QStringLiteral("");
    QString COLOR = QStringLiteral("");
    QString SAY = QStringLiteral("");
    QString TONAME = QStringLiteral("");
    QString AUTOTO = QStringLiteral("");
    QString MOOD = QStringLiteral("");
    QString MUSIC = QStringLiteral("");
    QString IP = QStringLiteral("");
    QString WORD_MOOD = QStringLiteral("");
    QString WORD_SIGN = QStringLiteral("");
    QString ROOM = QStringLiteral("");
    QString AID = QStringLiteral("");
    QString MID = QStringLiteral("");
    QString TSEX = QStringLiteral("");
};
using SayPtr = QSharedPointer<SayModel>;
Q_DECLARE_METATYPE(SayPtr)
