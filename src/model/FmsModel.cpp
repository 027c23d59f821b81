#include "model/FmsModel.h"

#include "model/BuildSettings.h"
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"

FmsModel::FmsModel() : FCS_IP(QString::fromUtf8(BuildSettings::mediaHost)) {}

namespace {
void closeStream(QPointer<rtmp::NetStream> &ns)
{
    if (ns)
        ns->close();
    ns.clear();
}
} // namespace

void FmsModel::IN_NS_RESET()
{
    closeStream(IN_NS);
    closeStream(IN_NS_MIC);
}

void FmsModel::RESET()
{
    if (!LOGON_STAT.isEmpty())
        LOGON_STAT = QStringLiteral("0");
    // The own streams are closed rather than only forgotten: a forgotten publish stream would keep
    // sending the user's camera until the connection goes.
    closeStream(SERVER_NS);
    closeStream(SERVER_NS_MIC);
    IN_NS_RESET();
    if (CLIENT_NC)
        CLIENT_NC->close();
    if (CID_RECONNECT)
        CID_RECONNECT->stop();
    AID = QStringLiteral("");
    NAME = QStringLiteral("");
    // The stream names belong to the visit: a paid request in the next room starts its player at
    // once, before the server names that room's stream, and would otherwise ask for the last
    // host's, whose start then holds off the right one.
    AVSHOW1 = QStringLiteral("");
    AVSHOW2 = QStringLiteral("");
    CONNECT_ID = QStringLiteral("");
    ALERT_STAT = QStringLiteral("-1");
    LOAD_CHK = 0;
    USER_LIST_STAT = QStringLiteral("0");
    IN_BYTES = QStringLiteral("0");
    OUT_BYTES = QStringLiteral("0");
    CLIENT_STAT = 0;
    SERVER_STAT_CAM = 0;
    SERVER_STAT_MIC = 0;
    FMS_READ_LTIME = 0;
    FMS_CHECK_ONLINE_LTIME = 0;
    START_TIME = QStringLiteral("");
    TIME_SHOW = 0;
    TOTAL_PAY = 0;
    UPDATE_SET_VIDEO_TITLE = 0;
}
