// The room connection's keep-alive.
#pragma once

#include <QObject>

class FmsModel;
class RoomModel;
class UserModel;

//! Asks the media server "CHECK_ONLINE" on each tick of Model::FMS->CID_RECONNECT while the room
//! is connected. Nothing reconnects; but a server that leaves kUnansweredLimit keep-alives without
//! an answer (three in a row: 24 s at the 8000 ms period) is taken as gone, and serverLost() asks
//! the room connection to close. So no more than that many keep-alives ever wait for an answer.
class FMS_TIMER : public QObject
{
    Q_OBJECT

public:
    static constexpr int kUnansweredLimit = 3;

    FMS_TIMER(UserModel *user, RoomModel *room, qint32 nu, QObject *parent = nullptr);

    UserModel *USER = nullptr;
    RoomModel *ROOM = nullptr;
    qint32 FMS_NU = 1;
    FmsModel *FMS_DATA = nullptr;

    void RECONNECT();
    //! Starts counting afresh, for a new connection.
    void restart();
    //! Keep-alives of this connection sent and not answered.
    int unanswered() const { return m_unanswered; }

Q_SIGNALS:
    //! The server left kUnansweredLimit keep-alives unanswered; the keep-alive calls nothing more
    //! until restart().
    void serverLost();

private:
    void lose();

    int m_unanswered = 0;
    bool m_lost = false;
};
