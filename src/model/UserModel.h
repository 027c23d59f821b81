// The current user: guest or logged-in member.
#pragma once

#include "model/PUBLISH_MODEL.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class UserModel
{
public:
    UserModel() = default;
    //! Copies every field but FILTER from the same-named keys; the slot lists are shared with the source.
    explicit UserModel(const QVariantMap &source);

    QString NAME = QStringLiteral("");
    QString NICKNAME = QStringLiteral("");
    QString AID = QStringLiteral("");
    QString UIDPASSWORD = QStringLiteral("");
    QString LTYPE = QStringLiteral("U"); //!< "U" guest, "UU" member
    QString U_ID = QStringLiteral("");
    QString FID = QStringLiteral("");
    QString TYPE = QStringLiteral("");
    QString SID = QStringLiteral("");
    QString EMAIL = QStringLiteral("");
    QString TEL = QStringLiteral("");
    QString SEX = QStringLiteral(""); //!< "0" female, "1" male
    QString SEXTYPE = QStringLiteral("");
    QString AGE = QStringLiteral("");
    double UP2_AC = 0; //!< point balance
    double UP2_AC2 = 0;
    double UP2_AC3 = 0;
    QString IP = QStringLiteral("");
    QString LEVEL = QStringLiteral("");
    QString AC = QStringLiteral("0");
    double TOTAL_PAY = 0;
    quint32 AV_CONNECT_STAT = 0;
    double VIEW = 0; //!< 0 no room, 1 none, 2 paying one-to-many, 3 one-to-one, 5 free video
    double CAM_TIME = -1;
    QString CAM = QStringLiteral(""); //!< "" unknown, "0" none or muted, "1" ready
    QString MIC = QStringLiteral("");
    QString CAM_PUBLISH = QStringLiteral("0");
    QString MIC_PUBLISH = QStringLiteral("0");
    QList<PublishPtr> CAM_SHOW;
    QList<PublishPtr> MIC_SHOW;
    QList<PublishPtr> AUDIO_SHOW;
    QList<PublishPtr> VIDEO_SHOW;
    QList<PublishPtr> PAY_SHOW;
    QList<PublishPtr> PAY_SHOW3;
    QStringList FILTER;

    QString toString() const { return NAME; }
};
