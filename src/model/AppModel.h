// Per-build constants, service addresses, capture settings and the acquired devices.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class AppModel
{
public:
    //! The addresses start at the build's hosts, so that they hold a usable value even before
    //! start-up writes the build constants.
    AppModel();

    QString A_PH_URL;
    QString WEB_URL = QStringLiteral("");
    QString PHP_URL = QStringLiteral("");
    QString PAY_URL = QStringLiteral("");
    QString RULE_URL;
    QString DOC_URL;
    QString SID = QStringLiteral("");
    QString SETUP_VIDEO_MIC = QStringLiteral("");
    quint32 SETUP_VIDEO_FPS = 5;
    quint32 SETUP_VIDEO_W = 320;
    quint32 SETUP_VIDEO_H = 240;
    quint32 SETUP_VIDEO_BANDWIDTH = 327680;
    quint32 SETUP_VIDEO_QUALITY = 90;
    quint32 CAM_SHOW_MAX = 50;
    quint32 VIDEO_SHOW_MAX = 4;
    quint32 AUDIO_SHOW_MAX = 4;
    quint32 PAY_SHOW_MAX = 25;
    quint32 PAY_SHOW3_MAX = 3;
    //! The acquired camera and microphone and the capture object; owned by the capture object.
    QPointer<QObject> SERVER_CAM;
    QPointer<QObject> SERVER_MIC;
    QPointer<QObject> SERVER_CAMERA;
    quint32 SERVER_CAM_NU = 0;
    QString DEFAULT_VER = QStringLiteral("000000");
    QString DEFAULT_VER_TITLE = QStringLiteral("");
    QString DEFAULT_LANG = QStringLiteral("zh_TW");
    QString OS = QStringLiteral("");
    QString OS_VER = QStringLiteral("");
    QString VERSION = QStringLiteral("");
};
