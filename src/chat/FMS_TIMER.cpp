// The keep-alive tick: one "CHECK_ONLINE" call, never two at once.
#include "chat/FMS_TIMER.h"

#include "model/FmsModel.h"
#include "model/Model.h"
#include "platform/rtmp/netconnection.h"

#include <QPointer>
#include <QTimer>

FMS_TIMER::FMS_TIMER(UserModel *user, RoomModel *room, qint32 nu, QObject *parent)
    : QObject(parent), USER(user), ROOM(room), FMS_NU(nu)
{
    Model::getModel();
    FMS_DATA = Model::FMS;
}

void FMS_TIMER::restart()
{
    m_unanswered = 0;
    m_lost = false;
}

void FMS_TIMER::lose()
{
    m_lost = true;
    if (FMS_DATA && FMS_DATA->CID_RECONNECT)
        FMS_DATA->CID_RECONNECT->start();
    emit serverLost();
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
    if (fms->LOAD_CHK == 1 && fms->CLIENT_NC && !m_lost) {
        rtmp::NetConnection *nc = fms->CLIENT_NC;
        // A server that answers nothing any more would otherwise keep the room looking connected
        // for as long as TCP stays up, with every unanswered call waiting for ever.
        if (m_unanswered >= kUnansweredLimit) {
            lose();
            return;
        }
        fms->FMS_CONNECT_LTIME = 0;
        fms->FMS_CHECK_ONLINE_LTIME += 1;
        if (nc->isConnected()) {
            ++m_unanswered;
            QPointer<FMS_TIMER> self(this);
            // The connection drops what waits for an answer when it ends or connects anew, so an
            // answer counts only for the connection that asked.
            nc->call(QStringLiteral("CHECK_ONLINE"),
                     [fms, self](bool ok, const QVariant &) {
                         // An error answer is an answer too: the server is there.
                         if (self && self->m_unanswered > 0)
                             --self->m_unanswered;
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
