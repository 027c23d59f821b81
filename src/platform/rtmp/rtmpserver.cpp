// Server side of RTMP for the local service.
#include "platform/rtmp/rtmpserver.h"

#include "platform/amf/amf.h"
#include "platform/rtmp/chunkstream.h"
#include "platform/rtmp/command.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

namespace rtmp {

namespace {

// Relays live streams between RTMP clients: each TCP connection goes through the handshake, the
// connect command and the application's decision, after which what a publisher sends is copied to
// the players of the same app and name. Bytes enter in onReadyRead(), pass the chunk layer and
// reach handle() as messages, which go on to handleCommand() or mediaFromPublisher(). The server's
// publications table joins publishers and players, while each connection's streams table says what
// an id is doing. Answers are queued in a connection's chunk layer until flush(). drop() stops a
// connection's streams and deletes it later, from the event loop.
QString streamKey(const QString &app, const QString &name)
{
    return app + QLatin1Char('\n') + name;
}

// The upper four bits of an FLV video body's first byte are the frame type, 1 being a key frame:
// 0x17 passes, 0x27 does not. An AVC header usually starts with 0x17 too, so test isAvcHeader()
// first where the two differ.
bool isKeyFrame(const QByteArray &b)
{
    return !b.isEmpty() && (uchar(b[0]) >> 4) == 1;
}
// The lower four bits are the codec, 7 being AVC, and a second byte of 0 marks the decoder
// configuration: 0x17 0x00 passes, while 0x17 0x01 is a picture.
bool isAvcHeader(const QByteArray &b)
{
    return b.size() >= 2 && (uchar(b[0]) & 0x0f) == 7 && b[1] == 0;
}
// For audio the format is in the upper four bits, 10 being AAC: 0xAF 0x00 is the configuration,
// 0xAF 0x01 is sound.
bool isAacHeader(const QByteArray &b)
{
    return b.size() >= 2 && (uchar(b[0]) >> 4) == 10 && b[1] == 0;
}

// A player further behind than this loses media until the next key frame instead of making the
// server hold an ever longer queue for it.
constexpr qint64 kMaxBacklog = 8 * 1024 * 1024;
// In bytes; accept() sends it both as the acknowledgement window and as the peer bandwidth.
constexpr quint32 kWindow = 2500000;
// Size of outgoing chunks once a client is accepted: a 10000 byte message then goes as 4096, 4096
// and 1808 bytes.
constexpr quint32 kChunkSize = 4096;
// Fed to the chunk stream a slice at a time, so the unfinished bytes are checked between slices.
constexpr qint64 kReadSlice = 64 * 1024;

} // namespace

// What one stream id of a connection is doing. The entry comes from createStream or from the first
// stream command on an id, and lasts until deleteStream or the end of the connection.
struct StreamState
{
    enum class Mode
    {
        None,
        Play,
        Publish
    };
    // Stays after the stream is stopped; mode tells whether it is in use.
    QString name;
    Mode mode = Mode::None;
    bool audio = true;
    bool video = true;
    bool paused = false;
};

// A player's place in a publication. The pointer turns null when its connection is deleted, so
// loops skip such entries until forget() removes them.
struct Player
{
    QPointer<ServerConnection> connection;
    quint32 streamId = 0;
    // While set, video is held back until a frame comes that decoding can start from; audio and
    // data still pass.
    bool waitKey = true;
};

struct KeptMessage
{
    quint8 type = 0;
    quint32 timestamp = 0;
    QByteArray body;
};

// One app and name. It exists while it has a publisher or a player, so players can wait here
// before anybody publishes and stay on between two publishers.
struct Publication
{
    QPointer<ServerConnection> publisher;
    quint32 streamId = 0;
    // The metadata and the two decoder headers as last received, in encoded form. They are sent
    // once by a publisher, so a player that joins later gets them from here.
    QByteArray metadata;
    QByteArray avcHeader;
    QByteArray aacHeader;
    //! From the last key frame on; empty until the first one, and after a run too long to keep.
    QList<KeptMessage> kept;
    qint64 keptBytes = 0;
    QList<Player> players;

    // Forgets what came from one publisher but leaves the players, who carry on with the next one.
    void clearStream()
    {
        metadata.clear();
        avcHeader.clear();
        aacHeader.clear();
        kept.clear();
        keptBytes = 0;
    }
};

struct Server::Private
{
    Server *q;
    //! One listener a port; every port's clients share the connections and the streams.
    QList<QTcpServer *> listeners;
    // Without a handler each connect command is accepted at once.
    ConnectHandler onConnect;
    PlayHandler onPlay;
    QList<QPointer<ServerConnection>> connections;
    // Keyed by streamKey(). The line break in the key keeps app "a" with name "bc" apart from app
    // "ab" with name "c".
    QHash<QString, Publication> publications;
    Limits limits;
    QTimer *sweep = nullptr;

    void forget(const QString &key);
    void takeConnections(QTcpServer *tcp);
    //! Drops the clients past a time limit; pings the quiet ones.
    void sweepConnections();
    void restartSweep();
};

struct ServerConnection::Private
{
    // Goes from Handshake to AwaitConnect, then Deciding once the connect command is in, and on to
    // Accepted or Closed through accept() or reject(). drop() leads to Closed from the other
    // states as well.
    enum class State
    {
        Handshake,
        AwaitConnect,
        Deciding,
        Accepted,
        Closed
    };

    ServerConnection *q;
    Server *server = nullptr;
    QTcpSocket *socket = nullptr;
    ChunkStream chunks{ChunkStream::Role::Server};
    State state = State::Handshake;
    QVariantMap object;
    QVariantList args;
    QString app;
    // Kept because accept() or reject() may answer long after the connect command was handled, and
    // the answer must carry its number.
    double connectTransaction = 1;
    CallHandler handler;
    QHash<qint64, Responder> pending;
    // Raised before use, so the first call that wants an answer gets 2; 0 stands for a call
    // without one.
    double nextTransaction = 1;
    QHash<quint32, StreamState> streams;
    // Starts at 1, because 0 addresses the connection itself.
    quint32 nextStreamId = 1;
    int pings = 0;
    QElapsedTimer born;
    QElapsedTimer lastIn;
    //! Since the last moment nothing was unfinished, or a message was finished.
    QElapsedTimer progress;
    // Limits a quiet spell to one ping; the next bytes from the client clear it.
    bool pinged = false;
    //! An upper bound of the unfinished bytes: those fed since nothing was unfinished, less the
    //! messages finished since, each counted with the least header it can have had.
    qint64 unfinished = 0;

    // Output produced without a socket stays in the chunk layer, so this may be called after
    // drop().
    void flush()
    {
        if (socket && chunks.hasOutput())
            socket->write(chunks.takeOutput());
    }
    void onReadyRead();
    //! false when the connection was dropped while handling it.
    bool handle(const Message &m);
    bool handleCommand(const Message &m);
    void handleStreamCommand(quint32 streamId, const Command &c);
    void sendCommand(quint32 streamId, const QString &name, double tx, const QVariant &object,
                     const QVariantList &values = {});
    void sendStatus(quint32 streamId, const QString &level, const QString &code, const QString &description);
    void publish(quint32 streamId, const QString &name);
    void play(quint32 streamId, const QString &name);
    //! Ends playing or publishing on the stream; answers the publisher when asked to.
    void stopStream(quint32 streamId, bool answer);
    void mediaFromPublisher(const Message &m);
    void drop();
};

// --- ServerConnection --------------------------------------------------------------------------

ServerConnection::ServerConnection(Server *server) : QObject(server), d(std::make_unique<Private>())
{
    d->q = this;
    d->server = server;
}

// The signals are cut first: abort() can emit disconnected(), which would otherwise run drop() on
// an object being destroyed.
ServerConnection::~ServerConnection()
{
    if (d->socket) {
        d->socket->disconnect(this);
        d->socket->abort();
    }
}

QString ServerConnection::app() const
{
    return d->app;
}
QVariantMap ServerConnection::connectObject() const
{
    return d->object;
}
QVariantList ServerConnection::connectArgs() const
{
    return d->args;
}
QHostAddress ServerConnection::peerAddress() const
{
    return d->socket ? d->socket->peerAddress() : QHostAddress();
}
bool ServerConnection::isAccepted() const
{
    return d->state == Private::State::Accepted;
}
int ServerConnection::pingsAnswered() const
{
    return d->pings;
}
quint32 ServerConnection::acknowledged() const
{
    return d->chunks.peerAcknowledged();
}
void ServerConnection::setCallHandler(CallHandler handler)
{
    d->handler = std::move(handler);
}

void ServerConnection::accept(const QVariantMap &info)
{
    // Answers a connect command once. A second decision, or one that comes after the client has
    // left, does nothing.
    if (d->state != Private::State::Deciding)
        return;
    d->state = Private::State::Accepted;
    // The control messages are queued ahead of _result, so the client knows the window and the
    // chunk size before it learns that it is connected.
    d->chunks.setWindowAckSize(kWindow);
    d->chunks.setPeerBandwidth(kWindow, 2);
    d->chunks.sendUserControl(StreamBeginEvent, 0);
    d->chunks.setChunkSize(kChunkSize);
    QVariantMap props;
    props.insert(QStringLiteral("fmsVer"), QStringLiteral("FMS/3,5,7,7009"));
    props.insert(QStringLiteral("capabilities"), 31.0);
    props.insert(QStringLiteral("mode"), 1.0);
    QVariantMap full = statusInfo(QStringLiteral("status"), QStringLiteral("NetConnection.Connect.Success"),
                                  QStringLiteral("Connection succeeded."));
    full.insert(QStringLiteral("objectEncoding"), 0.0);
    // Applied last, so an entry from the application replaces a default of the same name, for
    // instance its own "description".
    for (auto it = info.begin(); it != info.end(); ++it)
        full.insert(it.key(), it.value());
    d->sendCommand(0, QStringLiteral("_result"), d->connectTransaction, props, {full});
    d->flush();
}

void ServerConnection::reject(const QVariantMap &application, const QString &description)
{
    if (d->state != Private::State::Deciding)
        return;
    QVariantMap info = statusInfo(QStringLiteral("error"), QStringLiteral("NetConnection.Connect.Rejected"),
                                  description.isEmpty() ? QStringLiteral("Connection failed.") : description);
    info.insert(QStringLiteral("application"), application);
    d->sendCommand(0, QStringLiteral("_error"), d->connectTransaction, amfNull(), {info});
    d->flush();
    // Set before disconnecting, so commands that still arrive are ignored while the answer is
    // being written.
    d->state = Private::State::Closed;
    // Lets the answer go out before the connection ends; disconnected() then drops it.
    if (d->socket)
        d->socket->disconnectFromHost();
}

void ServerConnection::call(const QString &method, Responder responder, const QVariantList &args)
{
    if (d->state != Private::State::Accepted)
        return;
    // Transaction 0 tells the client that no answer is expected, so nothing is put into pending.
    double tx = 0;
    if (responder) {
        tx = ++d->nextTransaction;
        d->pending.insert(qint64(tx), std::move(responder));
    }
    d->sendCommand(0, method, tx, amfNull(), args);
    d->flush();
}

void ServerConnection::ping()
{
    if (d->state != Private::State::Accepted)
        return;
    // The clock is cut to its low 32 bits. That does no harm here, since handle() counts the
    // answers and does not compare the value.
    d->chunks.sendUserControl(PingRequestEvent, quint32(QDateTime::currentMSecsSinceEpoch()));
    d->flush();
}

void ServerConnection::close()
{
    d->drop();
}

// Sends a body the caller has already encoded, with timestamp 0. Like call() and ping(), it does
// nothing unless the connection is accepted.
void ServerConnection::sendMessage(quint8 type, quint32 streamId, const QByteArray &body)
{
    if (d->state != Private::State::Accepted)
        return;
    d->chunks.send(streamId == 0 ? CommandChunkStream : StreamCommandChunkStream, type, streamId, 0, body);
    d->flush();
}

// Queues without flushing, so several answers can leave in one write; the caller or onReadyRead()
// flushes.
void ServerConnection::Private::sendCommand(quint32 streamId, const QString &name, double tx, const QVariant &obj,
                                            const QVariantList &values)
{
    chunks.send(streamId == 0 ? CommandChunkStream : StreamCommandChunkStream, CommandAmf0Message, streamId, 0,
                encodeCommand(name, tx, obj, values));
}

void ServerConnection::Private::sendStatus(quint32 streamId, const QString &level, const QString &code,
                                           const QString &description)
{
    QVariantMap info = statusInfo(level, code, description);
    info.insert(QStringLiteral("clientid"), 1.0);
    // An onStatus gets no answer, hence transaction 0.
    sendCommand(streamId, QStringLiteral("onStatus"), 0, amfNull(), {info});
}

void ServerConnection::Private::onReadyRead()
{
    if (!socket)
        return;
    // Any bytes count as a sign of life, not just whole messages, and allow a new ping later.
    lastIn.restart();
    pinged = false;
    // Application code called from handle() may delete the connection and this object with it; the
    // local guard can still be read then.
    QPointer<ServerConnection> guard(q);
    while (socket && socket->bytesAvailable() > 0) {
        const QByteArray bytes = socket->read(kReadSlice);
        if (!chunks.feed(bytes)) {
            drop();
            return;
        }
        unfinished += bytes.size();
        if (state == State::Handshake && chunks.isHandshakeDone())
            state = State::AwaitConnect;
        // Sends what the chunk layer produced by itself, such as its part of the handshake, before
        // the messages are handled.
        flush();
        const std::vector<Message> messages = chunks.takeMessages();
        if (!messages.empty())
            progress.restart();
        for (const Message &m : messages) {
            // The 1 is the least header a message can have. If 65536 bytes were fed and one 60000
            // byte message came out, 5535 stay counted as possibly unfinished.
            unfinished -= m.body.size() + 1;
            if (!handle(m) || !guard)
                return;
        }
        if (!socket)
            return;
        // Whatever is still counted here was header bytes or protocol messages, so the bound
        // starts again from 0.
        if (!chunks.hasPartialMessage()) {
            unfinished = 0;
            progress.restart();
        } else if (server && unfinished > server->d->limits.unfinishedBytes) {
            drop();
            return;
        }
    }
    // Sends the answers queued while the last slice was handled.
    flush();
}

bool ServerConnection::Private::handle(const Message &m)
{
    switch (m.type) {
    case CommandAmf0Message:
    case CommandAmf3Message:
        return handleCommand(m);
    case UserControlMessage:
        // The event type is the first two bytes, high byte first: 0x00 0x07 gives 7, the
        // protocol's ping response.
        if (m.body.size() >= 2 && (uchar(m.body[0]) << 8 | uchar(m.body[1])) == PingResponseEvent)
            ++pings;
        return true;
    case AudioMessage:
    case VideoMessage:
    case DataAmf0Message:
    case DataAmf3Message:
        // Media that comes before the connection is accepted is ignored, without ending the
        // connection.
        if (state == State::Accepted)
            mediaFromPublisher(m);
        return true;
    case AggregateMessage: {
        std::vector<Message> parts;
        // An aggregate packs several messages into one; if it does not split cleanly the
        // connection is dropped.
        if (!ChunkStream::splitAggregate(m, &parts)) {
            drop();
            return false;
        }
        for (const Message &p : parts) {
            // Tested again for each part, because a slot of mediaReceived() may close the
            // connection in between.
            if (state == State::Accepted)
                mediaFromPublisher(p);
        }
        return true;
    }
    default:
        return true;
    }
}

bool ServerConnection::Private::handleCommand(const Message &m)
{
    Command c;
    QString error;
    if (!decodeCommand(m, &c, &error)) {
        drop();
        return false;
    }
    if (state == State::AwaitConnect) {
        // Other commands before connect are ignored and get no answer.
        if (c.name != QLatin1String("connect"))
            return true;
        object = amf::asMap(c.object());
        args = c.args();
        app = object.value(QStringLiteral("app")).toString();
        connectTransaction = c.transactionId;
        // Set before the handler runs, so it can call accept() or reject() right away or keep the
        // connection and decide later.
        state = State::Deciding;
        QPointer<ServerConnection> guard(q);
        if (server && server->d->onConnect)
            server->d->onConnect(q);
        else
            q->accept();
        return bool(guard);
    }
    if (state != State::Accepted)
        return true;
    if (c.name == QLatin1String("_result") || c.name == QLatin1String("_error")) {
        // take() removes the responder, so a repeated answer, or one with an unknown number, finds
        // an empty function and is ignored.
        if (Responder r = pending.take(qint64(c.transactionId)))
            r(c.name == QLatin1String("_result"), c.args().value(0));
        return true;
    }
    static const QStringList streamCommands = {
        QStringLiteral("publish"), QStringLiteral("play"),         QStringLiteral("closeStream"),
        QStringLiteral("pause"),   QStringLiteral("receiveAudio"), QStringLiteral("receiveVideo"),
    };
    // These act on the stream the message came on, whereas createStream and deleteStream below
    // belong to the connection.
    if (streamCommands.contains(c.name)) {
        handleStreamCommand(m.streamId, c);
        return true;
    }
    if (c.name == QLatin1String("createStream")) {
        // Ids count up, and deleteStream does not hand one back for reuse.
        const quint32 id = nextStreamId++;
        streams.insert(id, StreamState());
        sendCommand(0, QStringLiteral("_result"), c.transactionId, amfNull(), {double(id)});
        return true;
    }
    if (c.name == QLatin1String("deleteStream")) {
        const quint32 id = quint32(c.args().value(0).toDouble());
        // Stopped before removal, since stopStream() needs the entry to find the publication. An
        // unknown id changes nothing.
        stopStream(id, false);
        streams.remove(id);
        return true;
    }
    // What publishing and playing tools send around their streams; nothing to do but answer.
    static const QStringList courtesies = {
        QStringLiteral("releaseStream"),   QStringLiteral("FCPublish"),     QStringLiteral("FCUnpublish"),
        QStringLiteral("FCSubscribe"),     QStringLiteral("FCUnsubscribe"), QStringLiteral("_checkbw"),
        QStringLiteral("getStreamLength"),
    };
    if (courtesies.contains(c.name)) {
        if (c.transactionId != 0)
            sendCommand(0, QStringLiteral("_result"), c.transactionId, amfNull(), {amfNull()});
        return true;
    }
    std::optional<QVariant> result;
    if (handler) {
        // The handler may close or delete the connection; after that no answer is sent, and if it
        // was deleted no member may be touched.
        QPointer<ServerConnection> guard(q);
        result = handler(c.name, c.args());
        if (!guard || state != State::Accepted)
            return bool(guard);
    }
    if (c.transactionId == 0)
        return true;
    if (result) {
        // A handler's result goes back as _result; a nullopt, or no handler at all, becomes the
        // _error below.
        sendCommand(m.streamId, QStringLiteral("_result"), c.transactionId, amfNull(), {*result});
    } else {
        sendCommand(m.streamId, QStringLiteral("_error"), c.transactionId, amfNull(),
                    {statusInfo(QStringLiteral("error"), QStringLiteral("NetConnection.Call.Failed"),
                                QStringLiteral("Method not found (%1).").arg(c.name))});
    }
    return true;
}

void ServerConnection::Private::handleStreamCommand(quint32 streamId, const Command &c)
{
    // Stream 0 is the connection and cannot publish or play.
    if (streamId == 0)
        return;
    // Creates the entry if the client uses an id it did not ask for with createStream.
    StreamState &s = streams[streamId];
    const QVariantList a = c.args();
    if (c.name == QLatin1String("publish")) {
        publish(streamId, a.value(0).toString());
    } else if (c.name == QLatin1String("play")) {
        play(streamId, a.value(0).toString());
    } else if (c.name == QLatin1String("closeStream")) {
        stopStream(streamId, true);
    } else if (c.name == QLatin1String("pause")) {
        s.paused = a.value(0).toBool();
        sendStatus(streamId, QStringLiteral("status"),
                   s.paused ? QStringLiteral("NetStream.Pause.Notify") : QStringLiteral("NetStream.Unpause.Notify"),
                   s.name);
        // Frames were skipped during the pause, and later ones may build on them, so video waits
        // for a fresh start after resuming.
        if (!s.paused && server) {
            const auto pit = server->d->publications.find(streamKey(app, s.name));
            if (pit != server->d->publications.end()) {
                for (Player &p : pit->players) {
                    if (p.connection == q && p.streamId == streamId)
                        p.waitKey = true;
                }
            }
        }
    } else if (c.name == QLatin1String("receiveAudio")) {
        s.audio = a.value(0).toBool();
    } else if (c.name == QLatin1String("receiveVideo")) {
        s.video = a.value(0).toBool();
    }
}

void ServerConnection::Private::publish(quint32 streamId, const QString &name)
{
    if (!server)
        return;
    const QString key = streamKey(app, name);
    const auto existing = server->d->publications.constFind(key);
    // A name has one publisher at a time. The same stream may publish its name again, which
    // restarts it; an entry whose publisher is gone is free to take.
    if (name.isEmpty() || (existing != server->d->publications.constEnd() && existing->publisher &&
                           !(existing->publisher == q && existing->streamId == streamId))) {
        sendStatus(streamId, QStringLiteral("error"), QStringLiteral("NetStream.Publish.BadName"),
                   name + QStringLiteral(" is already publishing."));
        return;
    }
    // Before the reference below: stopping may drop entries, which moves others in the table.
    stopStream(streamId, false);
    // Finds the entry where players already wait, or makes a new one.
    Publication &pub = server->d->publications[key];
    StreamState &s = streams[streamId];
    s.name = name;
    s.mode = StreamState::Mode::Publish;
    pub.publisher = q;
    pub.streamId = streamId;
    pub.clearStream();
    chunks.sendUserControl(StreamBeginEvent, streamId);
    sendStatus(streamId, QStringLiteral("status"), QStringLiteral("NetStream.Publish.Start"),
               name + QStringLiteral(" is now published."));
    for (Player &p : pub.players) {
        if (!p.connection)
            continue;
        // The new publisher's frames do not continue the old one's, so each player needs a key
        // frame again.
        p.waitKey = true;
        Private *pd = p.connection->d.get();
        pd->chunks.sendUserControl(StreamBeginEvent, p.streamId);
        pd->sendStatus(p.streamId, QStringLiteral("status"), QStringLiteral("NetStream.Play.PublishNotify"),
                       name + QStringLiteral(" is now published."));
        // Each player has a socket of its own to flush; the publisher's own status leaves with the
        // flush in onReadyRead().
        pd->flush();
    }
    Q_EMIT server->published(app, name);
}

void ServerConnection::Private::play(quint32 streamId, const QString &name)
{
    // When the play handler refuses, nothing is sent from here and the stream keeps doing what it
    // did before.
    if (!server || (server->d->onPlay && !server->d->onPlay(q, name)))
        return;
    // Takes the stream out of what it played or published before, so it is not listed twice.
    stopStream(streamId, false);
    StreamState &s = streams[streamId];
    s.name = name;
    s.mode = StreamState::Mode::Play;
    s.paused = false;
    // Playing a name nobody publishes makes an entry too; the player then waits there for
    // PublishNotify.
    Publication &pub = server->d->publications[streamKey(app, name)];
    // What is kept starts with a key frame: the player needs no other to start with.
    const bool kept = pub.publisher && !pub.kept.isEmpty();
    pub.players.append(Player{q, streamId, !kept});
    chunks.sendUserControl(StreamBeginEvent, streamId);
    sendStatus(streamId, QStringLiteral("status"), QStringLiteral("NetStream.Play.Reset"),
               QStringLiteral("Playing and resetting ") + name + QLatin1Char('.'));
    sendStatus(streamId, QStringLiteral("status"), QStringLiteral("NetStream.Play.Start"),
               QStringLiteral("Started playing ") + name + QLatin1Char('.'));
    chunks.send(DataChunkStream, DataAmf0Message, streamId, 0,
                encodeData(QStringLiteral("|RtmpSampleAccess"), {true, true}));
    // The order matters: metadata and decoder headers must arrive before the frames that need
    // them. The kept run follows, so a player joining at 5200 ms after a key frame at 4000 ms
    // starts with the picture from 4000 ms.
    if (pub.publisher) {
        if (!pub.metadata.isEmpty())
            chunks.send(DataChunkStream, DataAmf0Message, streamId, 0, pub.metadata);
        if (!pub.avcHeader.isEmpty())
            chunks.send(VideoChunkStream, VideoMessage, streamId, 0, pub.avcHeader);
        if (!pub.aacHeader.isEmpty())
            chunks.send(AudioChunkStream, AudioMessage, streamId, 0, pub.aacHeader);
        for (const KeptMessage &k : std::as_const(pub.kept))
            chunks.send(k.type == AudioMessage ? AudioChunkStream : VideoChunkStream, k.type, streamId, k.timestamp,
                        k.body);
    }
    flush();
}

void ServerConnection::Private::stopStream(quint32 streamId, bool answer)
{
    auto it = streams.find(streamId);
    if (it == streams.end() || !server)
        return;
    StreamState &s = it.value();
    const QString key = streamKey(app, s.name);
    const StreamState::Mode mode = s.mode;
    const QString name = s.name;
    // Reset before the lookup below, so the stream counts as stopped even if its publication is
    // already gone.
    s.mode = StreamState::Mode::None;
    auto pit = server->d->publications.find(key);
    if (pit == server->d->publications.end())
        return;
    Publication &pub = pit.value();
    if (mode == StreamState::Mode::Play) {
        // One connection can play the same name on several streams, so both the connection and the
        // id must match.
        pub.players.removeIf([&](const Player &p) { return p.connection == q && p.streamId == streamId; });
    } else if (mode == StreamState::Mode::Publish && pub.publisher == q && pub.streamId == streamId) {
        // Cleared before the signal below, so isPublished() is already false when slots ask. The
        // players stay in the list for the next publisher.
        pub.publisher = nullptr;
        pub.clearStream();
        for (Player &p : pub.players) {
            if (!p.connection)
                continue;
            Private *pd = p.connection->d.get();
            pd->chunks.sendUserControl(StreamEofEvent, p.streamId);
            pd->sendStatus(p.streamId, QStringLiteral("status"), QStringLiteral("NetStream.Play.UnpublishNotify"),
                           name + QStringLiteral(" is now unpublished."));
            pd->flush();
        }
        // Asked for by closeStream; deleteStream, a new publish or play on the same stream, and
        // drop() end it without this answer.
        if (answer)
            sendStatus(streamId, QStringLiteral("status"), QStringLiteral("NetStream.Unpublish.Success"),
                       name + QStringLiteral(" is now unpublished."));
        Q_EMIT server->unpublished(app, name);
    }
    // Looks the key up afresh instead of using the iterator, since a slot of unpublished() may
    // have changed the table.
    server->d->forget(key);
}

void ServerConnection::Private::mediaFromPublisher(const Message &m)
{
    const auto sit = streams.constFind(m.streamId);
    // Media on a stream that is not publishing is dropped without an answer.
    if (sit == streams.constEnd() || sit->mode != StreamState::Mode::Publish || !server)
        return;
    auto pit = server->d->publications.find(streamKey(app, sit->name));
    if (pit == server->d->publications.end())
        return;
    Publication &pub = pit.value();
    QByteArray body = m.body;
    quint8 type = m.type;
    if (type == DataAmf0Message || type == DataAmf3Message) {
        QString handler;
        QVariantList values;
        QString error;
        // Data that does not decode is skipped, and the connection goes on.
        if (!decodeData(m, &handler, &values, &error))
            return;
        // The wrapper is meant for the server: "@setDataFrame", "onMetaData", {...} goes on to the
        // players as "onMetaData", {...}.
        if (handler == QLatin1String("@setDataFrame")) {
            handler = values.value(0).toString();
            values.removeFirst();
        }
        // Encoded again as AMF0 whatever form it came in, and the type is changed to match.
        body = encodeData(handler, values);
        type = DataAmf0Message;
        if (handler == QLatin1String("onMetaData"))
            pub.metadata = body;
    } else if (type == VideoMessage && isAvcHeader(body)) {
        // Stored apart from the kept run, as play() sends it first. This test has to precede the
        // key frame test, or a header would start a new run.
        pub.avcHeader = body;
    } else if (type == AudioMessage && isAacHeader(body)) {
        pub.aacHeader = body;
    } else if (type == VideoMessage || type == AudioMessage) {
        // Decoding can start here, so the older run is no longer needed and a new one begins.
        if (type == VideoMessage && isKeyFrame(body)) {
            pub.kept.clear();
            pub.keptBytes = 0;
            pub.kept.append({type, m.timestamp, body});
            pub.keptBytes = body.size();
        } else if (!pub.kept.isEmpty()) {
            pub.kept.append({type, m.timestamp, body});
            pub.keptBytes += body.size();
        }
        if (server && pub.keptBytes > server->d->limits.keptFrameBytes) {
            // Too long a run between key frames to keep: players that join wait for the next.
            pub.kept.clear();
            pub.keptBytes = 0;
        }
    }
    if (type == AudioMessage || type == VideoMessage)
        Q_EMIT server->mediaReceived(app, sit->name, type, m.timestamp, body);
    for (Player &p : pub.players) {
        if (!p.connection)
            continue;
        Private *pd = p.connection->d.get();
        const auto ps = pd->streams.constFind(p.streamId);
        // A paused stream gets nothing, data messages included.
        if (ps == pd->streams.constEnd() || ps->paused || !pd->socket)
            continue;
        if ((type == AudioMessage && !ps->audio) || (type == VideoMessage && !ps->video))
            continue;
        if (type == AudioMessage || type == VideoMessage) {
            // Counts what the player's socket has not yet sent: 8 MiB is about 17 seconds of a 4
            // Mbit/s stream. Audio is skipped as well, but resumes once the queue has shrunk,
            // while video waits for a new start. Data messages are still sent.
            if (pd->socket->bytesToWrite() > kMaxBacklog) {
                p.waitKey = true;
                continue;
            }
            if (type == VideoMessage && p.waitKey) {
                if (!isKeyFrame(body) && !isAvcHeader(body))
                    continue;
                p.waitKey = false;
            }
        }
        const quint32 csid = type == AudioMessage   ? AudioChunkStream
                             : type == VideoMessage ? VideoChunkStream
                                                    : DataChunkStream;
        // The publisher's timestamp is kept, but the stream id is the player's own.
        pd->chunks.send(csid, type, p.streamId, m.timestamp, body);
        pd->flush();
    }
}

void ServerConnection::Private::drop()
{
    // The null socket marks a dropped connection, so a second call, for instance from an error
    // followed by a disconnect, does nothing.
    if (!socket)
        return;
    state = State::Closed;
    // Works on a copy of the ids, because stopStream() emits signals whose slots may reach this
    // table.
    const QList<quint32> ids = streams.keys();
    for (quint32 id : ids)
        stopStream(id, false);
    streams.clear();
    pending.clear();
    // abort() can emit disconnected(), which is tied to this method and would enter it again while
    // the socket is still set.
    socket->disconnect(q);
    socket->abort();
    // Deleted later because this may be running inside one of the socket's own signals.
    socket->deleteLater();
    socket = nullptr;
    if (server)
        server->d->connections.removeAll(q);
    Q_EMIT q->closed();
    // Receivers of closed() can still read the connection; it goes when control is back in the
    // event loop.
    q->deleteLater();
}

// --- Server ------------------------------------------------------------------------------------

void Server::Private::sweepConnections()
{
    // drop() removes entries from connections, so the loop runs over a copy.
    const auto list = connections;
    for (const auto &c : list) {
        if (!c || !c->d->socket)
            continue;
        ServerConnection::Private *cd = c->d.get();
        using State = ServerConnection::Private::State;
        bool late = false;
        switch (cd->state) {
        case State::Handshake:
        case State::AwaitConnect:
            // Counted from the TCP connection on, so the handshake and the connect command share
            // one limit.
            late = cd->born.elapsed() > limits.handshakeMs;
            break;
        case State::Deciding:
            break; // the application's to end
        case State::Accepted:
            // With an idle limit of 60000 ms, a client silent for more than 30 seconds gets a
            // ping; its answer restarts the clock, and without one it is dropped after 60 seconds.
            if (cd->lastIn.elapsed() > limits.idleMs) {
                late = true;
            } else if (!cd->pinged && cd->lastIn.elapsed() > limits.idleMs / 2) {
                // Any live client answers a ping, so a quiet player is not taken for a dead one.
                cd->pinged = true;
                c->ping();
            }
            break;
        case State::Closed:
            break;
        }
        // Catches a client that sends a message in tiny pieces: each piece renews lastIn, but
        // progress restarts when a message is complete or nothing is pending.
        if (!late && cd->state != State::Deciding && cd->chunks.hasPartialMessage() &&
            cd->progress.elapsed() > limits.unfinishedMs)
            late = true;
        if (late)
            cd->drop();
    }
}

void Server::Private::restartSweep()
{
    const int shortest = std::min({limits.handshakeMs, limits.idleMs / 2, limits.unfinishedMs});
    // Checks about four times within the shortest limit, between 10 ms and 1 s: a shortest limit
    // of 200 ms gives 50 ms, one of 8000 ms would give 2000 and is held to 1000.
    sweep->start(std::clamp(shortest / 4, 10, 1000));
}

// Clears out players whose connection is gone, then drops the entry once no publisher and no
// player is left. References into the table must not be used after it.
void Server::Private::forget(const QString &key)
{
    auto it = publications.find(key);
    if (it == publications.end())
        return;
    it->players.removeIf([](const Player &p) { return !p.connection; });
    if (!it->publisher && it->players.isEmpty())
        publications.erase(it);
}

Server::Server(QObject *parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
    d->sweep = new QTimer(this);
    connect(d->sweep, &QTimer::timeout, this, [this] { d->sweepConnections(); });
    d->restartSweep();
}

void Server::Private::takeConnections(QTcpServer *tcp)
{
    // One signal may stand for several waiting clients, so the queue is emptied.
    while (QTcpSocket *socket = tcp->nextPendingConnection()) {
        auto *c = new ServerConnection(q);
        // The socket starts out as a child of its listener; moving it to the connection lets it
        // outlive the listener, which close() deletes first.
        socket->setParent(c);
        // Turns off the delay TCP adds to collect small writes, which would hold up short answers
        // and audio.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        c->d->socket = socket;
        c->d->born.start();
        c->d->lastIn.start();
        c->d->progress.start();
        c->d->chunks.start();
        connections.append(c);
        QObject::connect(socket, &QTcpSocket::readyRead, c, [c] { c->d->onReadyRead(); });
        // A lost connection can raise both signals; drop() acts on the first.
        QObject::connect(socket, &QTcpSocket::disconnected, c, [c] { c->d->drop(); });
        QObject::connect(socket, &QTcpSocket::errorOccurred, c, [c] { c->d->drop(); });
    }
}

Server::~Server()
{
    // Connections are children of the server and would otherwise be deleted by QObject after d is
    // gone. Clearing their server pointer first keeps them from reaching back into it.
    const auto list = d->connections;
    for (const auto &c : list) {
        if (c) {
            c->d->server = nullptr;
            delete c.data();
        }
    }
}

// May be called again for more ports. A failed attempt leaves the earlier listeners running, and
// with port 0 the system picks one, which serverPorts() reports.
bool Server::listen(const QHostAddress &address, quint16 port)
{
    auto *tcp = new QTcpServer(this);
    if (!tcp->listen(address, port)) {
        delete tcp;
        return false;
    }
    connect(tcp, &QTcpServer::newConnection, this, [this, tcp] { d->takeConnections(tcp); });
    d->listeners.append(tcp);
    return true;
}

quint16 Server::serverPort() const
{
    // The port of the listener added first, or 0 when there is none.
    return d->listeners.isEmpty() ? 0 : d->listeners.first()->serverPort();
}

QList<quint16> Server::serverPorts() const
{
    QList<quint16> out;
    for (const QTcpServer *tcp : d->listeners)
        out.append(tcp->serverPort());
    return out;
}

void Server::close()
{
    // Listeners go first, so no new client is taken while the present ones are dropped.
    qDeleteAll(d->listeners);
    d->listeners.clear();
    // A copy again, as each close() takes its connection out of the list.
    const auto list = d->connections;
    for (const auto &c : list) {
        if (c)
            c->close();
    }
}

void Server::setConnectHandler(ConnectHandler handler)
{
    d->onConnect = std::move(handler);
}

void Server::setPlayHandler(PlayHandler handler)
{
    d->onPlay = std::move(handler);
}

// Applies to present connections too, since the limits are read at each check; the sweep interval
// is worked out again to fit.
void Server::setLimits(const Limits &limits)
{
    d->limits = limits;
    d->restartSweep();
}

Server::Limits Server::limits() const
{
    return d->limits;
}

QList<ServerConnection *> Server::connections() const
{
    QList<ServerConnection *> out;
    for (const auto &c : d->connections) {
        if (c)
            out.append(c);
    }
    return out;
}

bool Server::isPublished(const QString &app, const QString &name) const
{
    const auto it = d->publications.constFind(streamKey(app, name));
    // An entry alone is not enough, as it may hold just players waiting for a publisher.
    return it != d->publications.constEnd() && it->publisher;
}

int Server::playerCount(const QString &app, const QString &name) const
{
    const auto it = d->publications.constFind(streamKey(app, name));
    if (it == d->publications.constEnd())
        return 0;
    // Counts live connections, because entries of deleted ones can stay in the list until forget()
    // runs. Paused players count too.
    return int(
        std::count_if(it->players.begin(), it->players.end(), [](const Player &p) { return bool(p.connection); }));
}

} // namespace rtmp
