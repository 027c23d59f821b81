// One host as a host list holds it, and the payload of the room-entry key.
#pragma once

#include <QMetaType>
#include <QSharedPointer>
#include <QString>
#include <QVariantMap>

class RoomModel
{
public:
    RoomModel() = default;
    //! Copies the same-named keys of a loosely typed source; AR4, AR8, R3 and LDATE keep their
    //! initial values, and a key the source lacks leaves its field without a value.
    explicit RoomModel(const QVariantMap &source);

    QString AID; //!< none until set; the key of every host list
    QString MID;
    QString AR4 = QStringLiteral(""); //!< "0" general, "1" restricted, "2" parental guidance
    QString AR8 = QStringLiteral("");
    QString R3 = QStringLiteral("0"); //!< "1" the host has a microphone
    QString R4;                       //!< "1" available, "2" one-to-many, "3" one-to-one
    quint32 PAY5 = 0;                 //!< room mode
    quint32 PAY6 = 0;                 //!< points per minute, one-to-many
    quint32 PAY7 = 0;                 //!< points per minute, one-to-one
    QString SEX = QStringLiteral("");
    quint32 NUMBER = 0;
    QString TITLE = QStringLiteral("視訊聊天室");
    QString NAME = QStringLiteral("");
    qint32 LDATE = 0; //!< list clock when the row was built
    QString LTYPE = QStringLiteral("AA");
    QString PHOTO = QStringLiteral("");
};
using RoomPtr = QSharedPointer<RoomModel>;
Q_DECLARE_METATYPE(RoomPtr)
