// The user's requests for paid video: checked here, decided and billed by the media server.
#include "chat/FMS.h"
#include "model/FmsModel.h"
#include "model/Model.h"
#include "model/PUBLISH_MODEL.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "platform/rtmp/netconnection.h"

// Turns two button presses into paid-video requests. Each handler runs an ordered series of checks
// in which the first failure ends the press with a message key, and a press that passes hands
// PAY_ACTION a code: "2" or "3" to start, "-2" or "-3" to stop. PAY_ACTION writes the new state
// into FMS_DATA and the user's video slot before it calls the server with that same state.
void FMS::firePaidRefusal(const QString &key, bool setReturnAddress)
{
    if (setReturnAddress) {
        // Brings the user back into this room after logging in or buying points.
        Model::PUT = QStringLiteral("FMS_CHAT_FRAM");
        // Needs a non-null FMS_DATA; both handlers return early without one.
        Model::PUT_DATA = FMS_DATA->AID;
    }
    Model::setValue(key);
}

void FMS::_BTN12Action()
{
    FmsModel *f = FMS_DATA;
    UserModel *u = Model::USER;
    if (!f || !u)
        return;
    if (f->LOAD_CHK != 1)
        return firePaidRefusal(Model::MSG_PAY_106, false);
    if (u->U_ID.isEmpty())
        return firePaidRefusal(Model::MSG_PAY_110, true);
    // Stopping comes before the points check, so a user whose points have run out can still stop.
    if (u->VIEW == 2)
        return PAY_ACTION(QStringLiteral("-2"));
    // Points equal to PAY6 are enough; the negated form also refuses a NaN.
    if (!(u->UP2_AC >= f->PAY6))
        return firePaidRefusal(Model::MSG_PAY_101, true);
    if (f->VIEW == 3) {
        // Ends the running view only: VIEW becomes -3, so a later press gets past this check and
        // can start "2".
        PAY_ACTION(QStringLiteral("-3"));
        return firePaidRefusal(Model::MSG_PAY_103, false);
    }
    if (CHECK_FMS() != 1)
        return firePaidRefusal(Model::MSG_PAY_104, false);
    PAY_ACTION(QStringLiteral("2"));
}

void FMS::_BTN11Action()
{
    FmsModel *f = FMS_DATA;
    UserModel *u = Model::USER;
    if (!f || !u)
        return;
    if (u->U_ID.isEmpty())
        return firePaidRefusal(Model::MSG_PAY_111, true);
    if (f->LOAD_CHK != 1)
        return firePaidRefusal(Model::MSG_PAY_107, false);
    if (f->VIEW == 3)
        return PAY_ACTION(QStringLiteral("-3"));
    if (!(u->UP2_AC >= f->PAY7))
        return firePaidRefusal(Model::MSG_PAY_102, true);
    if (CHECK_FMS() != 1)
        return firePaidRefusal(Model::MSG_PAY_105, false);
    PAY_ACTION(QStringLiteral("3"));
}

// The call passes no answer handler, so a refusal does not undo the local state here.
void FMS::PAY_ACTION(const QString &code)
{
    FmsModel *f = FMS_DATA;
    UserModel *u = Model::USER;
    if (!f || !u)
        return;
    const PublishPtr slot = u->VIDEO_SHOW.value(1);
    const auto setSlot = [&slot](const QString &name, const QString &stat, const QString &view, const QString &pay) {
        if (!slot)
            return;
        slot->NAME = name;
        slot->CONNECT_ID = QStringLiteral("");
        slot->STAT = stat;
        slot->VIEW = view;
        slot->TYPE_PAY = pay;
    };
    const QString roomName = Model::ROOM ? Model::ROOM->NAME : QStringLiteral("");
    if (code == u"2") {
        f->ALERT_STAT = QStringLiteral("106");
        f->VIEW = 2;
        setSlot(roomName, QStringLiteral("-1"), QStringLiteral("2"), QStringLiteral("3"));
    } else if (code == u"3") {
        f->ALERT_STAT = QStringLiteral("107");
        f->VIEW = 3;
        setSlot(roomName, QStringLiteral("-1"), QStringLiteral("3"), QStringLiteral("3"));
    } else if (code == u"-2" || code == u"-3") {
        f->ALERT_STAT = QStringLiteral("115");
        // Set before STOP_SHOW, which hands this record out with ACT_221; a negative VIEW also
        // keeps AV_SHOW and the publish methods from opening streams again.
        f->VIEW = code == u"-2" ? -2 : -3;
        STOP_SHOW();
        STOP_PUBLISH();
        setSlot(QStringLiteral(""), QStringLiteral("-9"), QStringLiteral("1"), QStringLiteral(""));
    } else {
        // An unknown code changes nothing and sends nothing.
        return;
    }
    // A request with no connection cannot reach the server; the local state above stands.
    if (connected())
        f->CLIENT_NC->call(QStringLiteral("PAY_ACTION"), nullptr,
                           {f->AID, f->VIEW, f->VIEW, f->CONNECT_ID, u->TYPE, u->FID});
}
