// Internals of the client connection that its streams share.
#pragma once

#include "platform/rtmp/chunkstream.h"
#include "platform/rtmp/command.h"
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"

#include <QHash>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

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

    void send(quint32 csid, quint8 type, quint32 streamId, quint32 timestamp, QByteArrayView body);
    void sendCommand(quint32 streamId, const QString &name, Handler handler, const QVariantList &args = {},
                     quint32 csid = CommandChunkStream);
    void flush();
    void onConnected();
    void onReadyRead();
    void onSocketGone();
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
    ChunkStream chunks{ChunkStream::Role::Client};
    QTimer timer;
    ClientObject client;
    State state = State::Idle;
    QString uri;
    QString tcUrl;
    QString app;
    QVariantList connectArgs;
    int connectTimeoutMs = 15000;
    bool mediaSeen = false;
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
