// The one host room being entered or open, and the state of its media connection.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace rtmp {
class NetConnection;
class NetStream;
} // namespace rtmp

class FmsModel
{
public:
    FmsModel();

    QString AID = QStringLiteral("");
    QString NAME = QStringLiteral("");
    QString FCS_IP; //!< media server host; the build's setting until a host-state answer names one
    QString AVSHOW1 = QStringLiteral("");    //!< own camera stream name (microphone: + "_MIC")
    QString AVSHOW2 = QStringLiteral("");    //!< host stream name (audio: + "_MIC")
    QString ALERT_STAT = QStringLiteral(""); //!< room status code
    QString MODE = QStringLiteral("");
    QString CONNECT_ID = QStringLiteral(""); //!< six characters
    double PAY5 = 0;
    double PAY6 = 0;
    double PAY7 = 0;
    QString FCS = QStringLiteral("");
    quint32 PORT_NU = 1;
    quint32 PORT_NU_STAT = 0;
    quint32 PORT_TP = 0;
    QPointer<rtmp::NetConnection> CLIENT_NC;
    double LOAD_CHK = -999;                   //!< 0 not connected, -999 connecting, 1 connected
    QString LOGON_STAT = QStringLiteral("0"); //!< "0", "-999" sent, "1" logged in, "-1" refused
    QString USER_LIST_STAT = QStringLiteral("0");
    quint32 RTIME_TMP = 8000;
    QPointer<QTimer> CID_RECONNECT;
    QPointer<rtmp::NetStream> SERVER_NS;
    QPointer<rtmp::NetStream> SERVER_NS_MIC;
    QPointer<rtmp::NetStream> IN_NS;
    QPointer<rtmp::NetStream> IN_NS_MIC;
    double VIEW = 1;
    double CLIENT_STAT = 0;
    double SERVER_STAT_CAM = 0;
    double SERVER_STAT_MIC = 0;
    double ALERT_STAT_TIME = 0;
    QString IN_BYTES = QStringLiteral("0");
    QString OUT_BYTES = QStringLiteral("0");
    QString START_TIME = QStringLiteral("");
    quint32 TIME_SHOW = 0;
    double TOTAL_PAY = 0;
    double UPDATE_SET_VIDEO_TITLE = 0;
    double UPDATE_SET_LIVE = 0;
    quint32 FMS_READ_LTIME = 0;
    quint32 FMS_FCS_STAT_LTIME = 0;
    quint32 FMS_CHECK_ONLINE_LTIME = 0;
    quint32 FMS_CONNECT_LTIME = 0;
    QStringList PORT_LIST = {QStringLiteral("1935"), QStringLiteral("80"),   QStringLiteral("81"),
                             QStringLiteral("443"),  QStringLiteral("554"),  QStringLiteral("1626"),
                             QStringLiteral("5500"), QStringLiteral("7070"), QStringLiteral("8000"),
                             QStringLiteral("8080")};
    QStringList PORT_TYPE = {QStringLiteral("rtmp"), QStringLiteral("rtmp")};

    //! Closes and forgets the host's video stream, then its audio stream.
    void IN_NS_RESET();
    //! Ends the room visit: closes the connection and every stream, stops the keep-alive and
    //! clears the visit's fields; keeps what the next visit starts from.
    void RESET();
};
