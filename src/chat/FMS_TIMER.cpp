// The keep-alive tick: one "CHECK_ONLINE" call, never two at once.
#include "chat/FMS_TIMER.h"

#include "model/FmsModel.h"
#include "model/Model.h"
#include "platform/rtmp/netconnection.h"

#include <QTimer>

FMS_TIMER::FMS_TIMER(UserModel *user, RoomModel *room, qint32 nu, QObject *parent)
    : QObject(parent), USER(user), ROOM(room), FMS_NU(nu)
{
    Model::getModel();
    FMS_DATA = Model::FMS;
}

void FMS_TIMER::RECONNECT()
{
    FmsModel *fms = FMS_DATA;
    if (!fms)
        return;
    // Stopped while the call is made, so a slow tick never overlaps the next one.
    if (fms->CID_RECONNECT)
        fms->CID_RECONNECT->stop();
    // While down a tick does nothing but come round again.
    if (fms->LOAD_CHK == 1 && fms->CLIENT_NC) {
        fms->FMS_CONNECT_LTIME = 0;
        fms->FMS_CHECK_ONLINE_LTIME += 1;
        rtmp::NetConnection *nc = fms->CLIENT_NC;
        if (nc->isConnected()) {
            nc->call(QStringLiteral("CHECK_ONLINE"),
                     [fms](bool ok, const QVariant &) {
                         if (Model::FMS != fms)
                             return;
                         if (ok)
                             fms->FMS_CHECK_ONLINE_LTIME = 0;
                         else
                             fms->FMS_CHECK_ONLINE_LTIME += 3;
                     },
                     {fms->AID, fms->CONNECT_ID});
            const quint32 seconds = fms->RTIME_TMP / 1000;
            fms->FMS_READ_LTIME += seconds;
            fms->FMS_FCS_STAT_LTIME += seconds;
        } else {
            fms->FMS_CHECK_ONLINE_LTIME += 3;
        }
    }
    if (fms->CID_RECONNECT)
        fms->CID_RECONNECT->start();
}
