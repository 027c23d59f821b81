// Internals of the client connection that its streams share.
#pragma once

#include "platform/rtmp/chunkstream.h"
#include "platform/rtmp/command.h"
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"
#include "platform/rtmp/receiver.h"

#include <QHash>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <memory>
#include <mutex>

namespace rtmp {

class NetStream;

struct NetConnection::Private
{
    enum class State
    {
        Idle,
        Connecting,
        Connected,
        Closed
    };
    //! Answer to a call made by this layer itself: ok, and every value after the command object.
    using Handler = std::function<void(bool ok, const QVariantList &values)>;

    explicit Private(NetConnection *q) : q(q) {}

    //! Every use of the chunk layer from here goes through these, under chunksMutex: the
    //! receiver's thread parses into the same chunk layer.
    void send(quint32 csid, quint8 type, quint32 streamId, quint32 timestamp, QByteArrayView body);
    void sendUserControl(quint16 event, quint32 value, std::optional<quint32> extra = {});
    void sendCommand(quint32 streamId, const QString &name, Handler handler, const QVariantList &args = {},
                     quint32 csid = CommandChunkStream);
    void flush();
    void onConnected();
    //! What the receiver handed over since the last time.
    void onReceived();
    //! false when the connection ended or went away (or was deleted) while handling it.
    bool handleReceived(Receiver::Batch batch);
    //! The receiver saw the end of the stream; readError: why a read failed, if one did.
    void onReceiveEnded(const QString &readError);
    void onSocketGone();
    //! The end of the stream came in the middle of a message: why the connection failed, or
    //! empty when it ended between messages.
    QString cutMessageReason();
    //! Stops the receiver's thread; before the socket is closed, which it reads.
    void stopReceiving();
    void onTimeout();
    void sendConnect();
    //! Drops the socket and reports: Failed while connecting, Closed once connected.
    //! Ends the connection; ioError, when given, is reported as the I/O error, and why (or
    //! ioError) is what the log says ended it.
    void shutdown(const QString &ioError, const QString &why = {});
    //! false when the connection went away (or was deleted) while handling it.
    bool handle(const Message &m);
    bool handleCommand(const Message &m);
    void handleServerCall(quint32 streamId, const Command &c);
    void report(const QString &code, const QString &level, const QVariantMap &info);

    NetConnection *q;
    QTcpSocket *socket = nullptr;
    std::mutex chunksMutex;
    ChunkStream chunks{ChunkStream::Role::Client};
    //! Reads the socket and parses while connected; set from the TCP connect to the end.
    std::unique_ptr<Receiver> receiver;
    QTimer timer;
    ClientObject client;
    State state = State::Idle;
    QString uri;
    QString tcUrl;
    QString app;
    QVariantList connectArgs;
    int connectTimeoutMs = 15000;
    bool connectSent = false;
    //! Set while the socket reports its failure: writing then would fail again inside the report.
    bool socketFailing = false;
    //! Changes whenever a connection ends or a new one begins, so late work for an old one stops.
    quint64 generation = 0;
    double nextTransaction = 2;
    QHash<qint64, Handler> pending;
    QHash<quint32, QPointer<NetStream>> streams;
};

struct NetStream::Private
{
    enum class Mode
    {
        None,
        Play,
        Publish
    };

    explicit Private(NetStream *q) : q(q) {}
    //! Sends what play() or publish() asked for once the server has given the stream its id.
    void begin();
    bool create();
    //! false when the stream or its connection went away while handling it.
    bool handle(const Message &m);
    void sendBufferLength();

    NetStream *q;
    QPointer<NetConnection> connection;
    quint32 id = 0;
    bool creating = false;
    Mode mode = Mode::None;
    QString name;
    QString publishType;
    //! Seconds, as the classic player's default.
    double bufferTime = 0.1;
    bool audio = true;
    bool video = true;
};

} // namespace rtmp
