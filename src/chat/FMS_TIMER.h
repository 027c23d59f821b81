// The room connection's keep-alive.
#pragma once

#include <QObject>

class FmsModel;
class RoomModel;
class UserModel;

//! Asks the media server "CHECK_ONLINE" on each tick of Model::FMS->CID_RECONNECT while the room
//! is connected. The answer only resets a counter: nothing reconnects.
class FMS_TIMER : public QObject
{
    Q_OBJECT

public:
    FMS_TIMER(UserModel *user, RoomModel *room, qint32 nu, QObject *parent = nullptr);

    UserModel *USER = nullptr;
    RoomModel *ROOM = nullptr;
    qint32 FMS_NU = 1;
    FmsModel *FMS_DATA = nullptr;

    void RECONNECT();
};
