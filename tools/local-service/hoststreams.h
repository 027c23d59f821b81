// The hosts' live streams on the local media server: a picture with the host's name and a clock,
// and a tone, published into the host's room while anyone is in it.
#pragma once

#include "servicestate.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <memory>

namespace rtmp {
class ServerConnection;
} // namespace rtmp

namespace localservice {

class HostStreams : public QObject
{
    Q_OBJECT

public:
    HostStreams(ServiceState *state, const QHostAddress &address, quint16 port, QObject *parent = nullptr);
    ~HostStreams() override;

    //! True for the connection this object makes to publish, which the room application lets in.
    bool isOwnConnection(rtmp::ServerConnection *connection) const;
    //! Starts the host's streams when the first user enters the room, stops them when the last leaves.
    void roomInUse(const QString &aid, bool inUse);
    //! Whether the host's streams are being sent.
    bool isPublishing(const QString &aid) const;
    //! While frozen the host's streams stay published and carry no picture and no sound.
    void setFrozen(const QString &aid, bool frozen);

private:
    struct Show;
    ServiceState *m_state;
    QHostAddress m_address;
    quint16 m_port;
    QString m_token;
    QHash<QString, Show *> m_shows;
    QSet<QString> m_frozen;
};

} // namespace localservice
