// Server side of RTMP for the local service: connections, calls both ways and live streams.
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QTcpServer;

namespace rtmp {

class Server;

//! One client of the server, from the handshake to the end of its TCP connection.
//!
//! The application meets it when the client's connect arrives (Server::setConnectHandler) and
//! answers with accept() or reject(), there or later. Until then nothing else the client sends is
//! acted upon. Streams (createStream, publish, play, closeStream, deleteStream, pause,
//! receiveAudio/Video) are handled by the server itself; every other call of the client goes to
//! the call handler. The object is deleted (later) after closed() has been emitted.
class ServerConnection : public QObject
{
    Q_OBJECT

public:
    //! Answer to call(): ok is true for _result, false for _error; value is the first argument
    //! after the command object.
    using Responder = std::function<void(bool ok, const QVariant &value)>;
    //! A call of the client: the method and its positional arguments. The value returned goes
    //! back as _result when the client asked for an answer; nullopt answers _error
    //! ("NetConnection.Call.Failed").
    using CallHandler = std::function<std::optional<QVariant>(const QString &method, const QVariantList &args)>;

    ~ServerConnection() override;

    //! The application path the client asked for, for example "FCS_CHAT3/123".
    QString app() const;
    //! The connect command object (app, flashVer, tcUrl, ...).
    QVariantMap connectObject() const;
    //! The positional arguments after the command object.
    QVariantList connectArgs() const;
    QHostAddress peerAddress() const;
    bool isAccepted() const;

    //! Answers the connect with NetConnection.Connect.Success; info joins the information object.
    void accept(const QVariantMap &info = {});
    //! Answers the connect with NetConnection.Connect.Rejected, the application's object in the
    //! information object's "application" member, then closes the connection.
    void reject(const QVariantMap &application, const QString &description = {});
    //! Calls a method of the client's object; without a responder no answer is asked for.
    void call(const QString &method, Responder responder, const QVariantList &args = {});
    void setCallHandler(CallHandler handler);
    //! Sends a Ping Request; the answer is counted in pingsAnswered().
    void ping();
    int pingsAnswered() const;
    //! The last sequence number the client acknowledged.
    quint32 acknowledged() const;
    //! Ends the connection now; closed() follows.
    void close();
    //! Sends one message of that type with the body as given, unchecked: how a test plays a
    //! server that sends what a client cannot read.
    void sendMessage(quint8 type, quint32 streamId, const QByteArray &body);

Q_SIGNALS:
    void closed();

private:
    friend class Server;
    explicit ServerConnection(Server *server);
    struct Private;
    std::unique_ptr<Private> d;
};

//! A listening RTMP server on one or more TCP ports, with live fan-out: each published stream's
//! data, audio and video messages go to every client playing that name in the same application,
//! whichever of the ports the publisher and the players came in by.
//! A player that comes after the publisher first gets the stream's metadata and its AVC and AAC
//! sequence headers, then the last key frame and what the publisher sent after it, so it shows a
//! picture at once, then the live messages. Status reports follow the classic
//! codes: NetStream.Publish.Start / BadName, NetStream.Unpublish.Success, NetStream.Play.Reset /
//! Start / PublishNotify / UnpublishNotify, NetStream.Pause.Notify / Unpause.Notify.
class Server : public QObject
{
    Q_OBJECT

public:
    using ConnectHandler = std::function<void(ServerConnection *connection)>;
    //! Whether a play of that stream name is answered; one left unanswered gets no word at all.
    using PlayHandler = std::function<bool(ServerConnection *connection, const QString &name)>;

    //! What a client may hold of the server before it is dropped.
    struct Limits
    {
        //! From the TCP connection to its connect command: the handshake and the connect.
        int handshakeMs = 10000;
        //! An accepted client that sends nothing this long; it is pinged at half of it.
        int idleMs = 60000;
        //! A message begun and not finished, with no other message finished meanwhile.
        int unfinishedMs = 30000;
        //! Bytes of unfinished messages one client may have the server hold.
        qint64 unfinishedBytes = 4 * 1024 * 1024;
        //! The last key frame and what followed it, kept per stream for players that join.
        qint64 keptFrameBytes = 4 * 1024 * 1024;
    };

    explicit Server(QObject *parent = nullptr);
    ~Server() override;

    //! Listens on one more port; port 0 picks a free one. Every port leads to the same server.
    bool listen(const QHostAddress &address = QHostAddress::LocalHost, quint16 port = 0);
    //! The first port listened on; 0 when none.
    quint16 serverPort() const;
    //! Every port listened on, in the order of listen().
    QList<quint16> serverPorts() const;
    //! Stops listening on every port and ends every connection.
    void close();
    //! Runs for each connect command. Without a handler every connect is accepted. While it
    //! decides (accept() or reject() may come later) no time limit runs on the client.
    void setConnectHandler(ConnectHandler handler);
    //! Runs for each play command; without a handler every play is answered.
    void setPlayHandler(PlayHandler handler);
    void setLimits(const Limits &limits);
    Limits limits() const;
    QList<ServerConnection *> connections() const;
    bool isPublished(const QString &app, const QString &name) const;
    //! Clients playing the name, whether or not it is published.
    int playerCount(const QString &app, const QString &name) const;

Q_SIGNALS:
    void published(const QString &app, const QString &name);
    void unpublished(const QString &app, const QString &name);
    //! An audio (8) or video (9) message of a published stream, as it goes on to the players.
    void mediaReceived(const QString &app, const QString &name, int type, quint32 timestamp, const QByteArray &body);

private:
    friend class ServerConnection;
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace rtmp
