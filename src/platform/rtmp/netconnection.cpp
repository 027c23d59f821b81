// Client side of an RTMP connection on QTcpSocket.
#include "platform/rtmp/netconnection.h"

#include "logging.h"
#include "platform/amf/amf.h"
#include "platform/rtmp/netconnection_p.h"
#include "platform/rtmp/netstream.h"

#include <QCoreApplication>
#include <QUrl>

// Runs the client end of an RTMP connection: TCP connect, handshake, the connect command, then
// calls in both directions until either side ends it. A receiver thread reads the socket and
// queues batches to the connection's thread, where handleReceived() passes each message to a
// pending answer handler, a stream or the client object. Outgoing messages collect in the chunk
// layer, which both threads share under chunksMutex, and leave only when flush() runs. Signals and
// callbacks may close, reconnect or delete the connection, so code that continues after one
// compares the generation counter, often with a QPointer guard as well. shutdown() is the common
// way down and decides what is reported.
Q_LOGGING_CATEGORY(lcRtmp, "nova.rtmp", QtWarningMsg)

namespace rtmp {

namespace {

const QString kSuccess = QStringLiteral("NetConnection.Connect.Success");
const QString kFailed = QStringLiteral("NetConnection.Connect.Failed");
const QString kRejected = QStringLiteral("NetConnection.Connect.Rejected");
const QString kClosed = QStringLiteral("NetConnection.Connect.Closed");
constexpr quint32 kOutChunkSize = 4096;

//! The application's object of a refusal, its fields in one short text ("STAT=115"); only plain
//! values, and each cut short, since the server chose them.
QString refusalText(const QVariant &application)
{
    const QVariantMap m = application.toMap();
    QStringList parts;
    // At most 8 fields, keys cut to 32 characters and values to 64, which bounds the log line
    // whatever the server sends. Nested maps don't convert to a string and are skipped.
    for (auto it = m.cbegin(); it != m.cend() && parts.size() < 8; ++it) {
        if (it.value().canConvert<QString>())
            parts << it.key().left(32) + u'=' + it.value().toString().left(64);
    }
    return parts.join(u' ');
}

} // namespace

NetConnection::NetConnection(QObject *parent) : QObject(parent), d(new Private(this))
{
    d->timer.setSingleShot(true);
    QObject::connect(&d->timer, &QTimer::timeout, this, [this] { d->onTimeout(); });
}

NetConnection::~NetConnection()
{
    for (const auto &s : std::as_const(d->streams)) {
        if (s)
            s->d->id = 0;
    }
    // Before the socket closes: the receiver's thread reads it.
    d->stopReceiving();
    if (d->socket) {
        // Later: this may be running inside one of the socket's own signals.
        d->socket->disconnect(this);
        // Without a parent, or ~QObject would delete the socket as a child right after this body
        // and defeat the deferred delete.
        d->socket->setParent(nullptr);
        d->socket->abort();
        d->socket->deleteLater();
    }
    delete d;
}

void NetConnection::setClient(ClientObject client)
{
    d->client = std::move(client);
}

void NetConnection::setConnectTimeout(int milliseconds)
{
    // Read by the next connect(); a timer already running keeps its interval.
    d->connectTimeoutMs = milliseconds;
}

int NetConnection::connectTimeout() const
{
    return d->connectTimeoutMs;
}

bool NetConnection::isConnected() const
{
    return d->state == Private::State::Connected;
}

QString NetConnection::uri() const
{
    return d->uri;
}

void NetConnection::connect(const QString &url, const QVariantList &args)
{
    // Everything of an earlier connection goes first, without a report of its end: its answer
    // handlers are dropped uncalled and its streams lose their ids.
    d->stopReceiving();
    if (d->socket) {
        d->socket->disconnect(this);
        d->socket->abort();
        d->socket->deleteLater();
        d->socket = nullptr;
    }
    for (const auto &s : std::as_const(d->streams)) {
        if (s)
            s->d->id = 0;
    }
    d->streams.clear();
    d->pending.clear();
    // Queued calls carry the generation they were made in. Raising it here makes those of the
    // earlier connection do nothing when they run.
    ++d->generation;
    d->chunks = ChunkStream(ChunkStream::Role::Client);
    // Id 1 belongs to the connect command, see sendConnect().
    d->nextTransaction = 2;
    d->uri = url;
    d->tcUrl = url;
    d->connectArgs = args;
    d->state = Private::State::Connecting;
    d->connectSent = false;
    d->socketFailing = false;

    const QUrl u(url);
    if (!u.isValid() || u.scheme() != QLatin1String("rtmp") || u.host().isEmpty()) {
        // Reported later, as every other outcome of a connect.
        const quint64 gen = d->generation;
        QMetaObject::invokeMethod(
            this,
            [this, gen] {
                // A further connect() or a close() before this runs has changed the generation or
                // the state, and the old failure is then dropped.
                if (gen == d->generation && d->state == Private::State::Connecting)
                    d->shutdown(QStringLiteral("not an rtmp address"));
            },
            Qt::QueuedConnection);
        return;
    }
    QString path = u.path();
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    d->app = path;

    d->socket = new QTcpSocket(this);
    QObject::connect(d->socket, &QTcpSocket::connected, this, [this] { d->onConnected(); });
    QObject::connect(d->socket, &QTcpSocket::disconnected, this, [this] { d->onSocketGone(); });
    QObject::connect(d->socket, &QTcpSocket::errorOccurred, this, [this] { d->onSocketGone(); });
    // One timeout covers the TCP connect, the handshake and the wait for the connect answer; only
    // that answer or shutdown() stops it.
    d->timer.start(d->connectTimeoutMs);
    // Unbuffered: the receiver reads the socket itself, and Qt, which then never reads it, stops
    // watching it for reads after its second notice.
    d->socket->connectToHost(u.host(), quint16(u.port(1935)), QIODevice::ReadWrite | QIODevice::Unbuffered);
}

void NetConnection::call(const QString &command, Responder responder, const QVariantList &args)
{
    // A call made too early or too late is dropped, and its responder is never called.
    if (d->state != Private::State::Connected)
        return;
    Private::Handler handler;
    if (responder) {
        handler = [responder = std::move(responder)](bool ok, const QVariantList &values) {
            // values[0] is the command object and values[1] the first real argument; value() gives
            // an invalid QVariant when the answer has none.
            responder(ok, values.value(1));
        };
    }
    d->sendCommand(0, command, std::move(handler), args);
    d->flush();
}

void NetConnection::close()
{
    if (d->state != Private::State::Connecting && d->state != Private::State::Connected)
        return;
    const bool wasConnected = d->state == Private::State::Connected;
    // Queued output has to reach the socket now, since shutdown() aborts it.
    d->flush();
    // Set before shutdown(), which then finds neither Connecting nor Connected and emits nothing.
    // Closing while still connecting is therefore silent; closing an open connection is reported
    // below.
    d->state = Private::State::Closed;
    d->shutdown({});
    if (wasConnected) {
        // The classic player reports its own close later, never inside the caller's close().
        const quint64 gen = d->generation;
        QMetaObject::invokeMethod(
            this,
            [this, gen] {
                if (gen == d->generation)
                    d->report(kClosed, QStringLiteral("status"), statusInfo(QStringLiteral("status"), kClosed));
            },
            Qt::QueuedConnection);
    }
}

// --- Private ---------------------------------------------------------------------------------

void NetConnection::Private::send(quint32 csid, quint8 type, quint32 streamId, quint32 timestamp, QByteArrayView body)
{
    // The receiver's thread works on the same ChunkStream. This only queues the message; flush()
    // has to follow.
    std::lock_guard lock(chunksMutex);
    chunks.send(csid, type, streamId, timestamp, body);
}

void NetConnection::Private::sendUserControl(quint16 event, quint32 value, std::optional<quint32> extra)
{
    std::lock_guard lock(chunksMutex);
    chunks.sendUserControl(event, value, extra);
}

void NetConnection::Private::sendCommand(quint32 streamId, const QString &name, Handler handler,
                                         const QVariantList &args, quint32 csid)
{
    // Id 0 tells the other side that no answer is expected. With a handler, the first command
    // after connect gets 2, and the handler waits in pending under key 2 until a _result or _error
    // with that id arrives.
    double tx = 0;
    if (handler) {
        tx = nextTransaction++;
        pending.insert(qint64(tx), std::move(handler));
    }
    send(csid, CommandAmf0Message, streamId, 0, encodeCommand(name, tx, amfNull(), args));
}

void NetConnection::Private::flush()
{
    if (!socket || socketFailing)
        return;
    QByteArray out;
    {
        // Taken under the lock but written outside it, so that the receiver's thread does not wait
        // for the socket.
        std::lock_guard lock(chunksMutex);
        out = chunks.takeOutput();
    }
    if (!out.isEmpty())
        socket->write(out);
}

void NetConnection::Private::onConnected()
{
    // Only now: the option is dropped when set before the socket exists. Without it a command
    // written right after another waits for the server's delayed ACK, 40 ms on Linux.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    {
        std::lock_guard lock(chunksMutex);
        chunks.start();
    }
    flush();
    NetConnection *nc = q;
    // The callback holds copies instead of using this object's members, because the generation may
    // only be compared on the connection's own thread, inside the queued call.
    const quint64 gen = generation;
    // One queued call for each batch: the receiver calls again only once this one has taken it.
    receiver = std::make_unique<Receiver>(socket->socketDescriptor(), &chunks, &chunksMutex, [nc, gen] {
        QMetaObject::invokeMethod(
            nc,
            [nc, gen] {
                if (nc->d->generation == gen)
                    nc->d->onReceived();
            },
            Qt::QueuedConnection);
    });
    // The state is still Connecting here, so shutdown() reports a failed connect.
    if (!receiver->start()) {
        receiver.reset();
        shutdown({}, QStringLiteral("could not start the receiving thread"));
    }
}

void NetConnection::Private::stopReceiving()
{
    receiver.reset();
}

void NetConnection::Private::sendConnect()
{
    {
        // Done before the connect command is queued, so that the new size already applies to it.
        std::lock_guard lock(chunksMutex);
        chunks.setChunkSize(kOutChunkSize);
    }
    QVariantMap object;
    object.insert(QStringLiteral("app"), app);
    object.insert(QStringLiteral("flashVer"), QStringLiteral("WIN 11,2,202,235"));
    object.insert(QStringLiteral("tcUrl"), tcUrl);
    object.insert(QStringLiteral("swfUrl"), QString());
    object.insert(QStringLiteral("pageUrl"), QString());
    object.insert(QStringLiteral("fpad"), false);
    object.insert(QStringLiteral("capabilities"), 239.0);
    object.insert(QStringLiteral("audioCodecs"), 3575.0);
    object.insert(QStringLiteral("videoCodecs"), 252.0);
    object.insert(QStringLiteral("videoFunction"), 1.0);
    // 0 stands for AMF0, the encoding encodeCommand() writes.
    object.insert(QStringLiteral("objectEncoding"), 0.0);
    // Registered by hand under id 1, matching the id passed to encodeCommand() below.
    // sendCommand() won't do here, as it sends null in place of the command object.
    pending.insert(1, [this](bool ok, const QVariantList &values) {
        const QVariantMap info = amf::asMap(values.value(1));
        const QString level = info.value(QStringLiteral("level")).toString();
        if (ok) {
            // Connected before the report, so that a slot of netStatus can use call() at once.
            state = State::Connected;
            timer.stop();
            qCDebug(lcRtmp).noquote() << uri << "connected";
            report(kSuccess, level.isEmpty() ? QStringLiteral("status") : level, info);
            return;
        }
        // A refusal: the server drops the connection next, which the player reports as closed.
        qCInfo(lcRtmp).noquote() << uri << "rejected:" << info.value(QStringLiteral("code")).toString()
                                 << info.value(QStringLiteral("description")).toString()
                                 << refusalText(info.value(QStringLiteral("application")));
        // Treated as connected although refused: the shutdown() below, or the server's own close,
        // then reports Closed after Rejected and not Failed.
        state = State::Connected;
        timer.stop();
        const quint64 gen = generation;
        QPointer<NetConnection> guard(q);
        report(kRejected, level.isEmpty() ? QStringLiteral("error") : level, info);
        // A slot may have deleted, closed or reconnected this connection during the report; only
        // an untouched one is shut down.
        if (guard && gen == generation && state == State::Connected)
            shutdown({}, QStringLiteral("ended after the rejection"));
    });
    send(CommandChunkStream, CommandAmf0Message, 0, 0,
         encodeCommand(QStringLiteral("connect"), 1, object, connectArgs));
}

void NetConnection::Private::onReceived()
{
    // onSocketGone() drops the receiver before the generation changes, so there may be none left.
    if (receiver)
        handleReceived(receiver->take());
}

bool NetConnection::Private::handleReceived(Receiver::Batch batch)
{
    bool open = false;
    QString error;
    {
        // Copied out in one go under the lock, as the receiver's thread can change both.
        std::lock_guard lock(chunksMutex);
        open = chunks.isHandshakeDone();
        error = chunks.error();
    }
    if (batch.end == Receiver::End::Broken) {
        // What came before the fault is handled first, as it would have been on its own.
        if (batch.messages.empty()) {
            shutdown(error);
            return false;
        }
    } else if (open && !connectSent) {
        // Happens once for each connection, on the first batch after the handshake is done. The
        // flush sends what the handshake still had queued ahead of the connect command.
        connectSent = true;
        flush();
        sendConnect();
    }
    // Also sends what the chunk layer queued by itself on the receiver's thread, such as answers
    // to pings.
    flush();
    const quint64 gen = generation;
    QPointer<NetConnection> guard(q);
    for (const Message &m : batch.messages) {
        // False means that the connection was shut down, replaced or deleted by the message. The
        // rest of the batch belongs to nothing then, and no member may be touched if the guard is
        // null.
        if (!handle(m) || !guard || gen != generation)
            return false;
    }
    switch (batch.end) {
    case Receiver::End::None:
        // Sends the answers that the handlers queued.
        flush();
        return true;
    case Receiver::End::Broken:
        shutdown(error);
        return false;
    case Receiver::End::PeerClosed:
        onReceiveEnded({});
        return false;
    case Receiver::End::ReadFailed:
        onReceiveEnded(qt_error_string(batch.error));
        return false;
    }
    return false;
}

void NetConnection::Private::onReceiveEnded(const QString &readError)
{
    if (state != State::Connecting && state != State::Connected)
        return;
    // A read error becomes an ioError only on an open connection; while connecting it is just
    // logged. A plain close by the server between two messages leaves why empty, so netStatus
    // alone reports it.
    QString why = cutMessageReason();
    if (why.isEmpty() && state == State::Connected)
        why = readError;
    // The log says what the socket would have said had it read the end itself.
    const QString logged = !readError.isEmpty() ? readError
                                                : QCoreApplication::translate("QNativeSocketEngine",
                                                                              "The remote host closed the connection");
    shutdown(why, why.isEmpty() ? logged : QString());
}

QString NetConnection::Private::cutMessageReason()
{
    std::lock_guard lock(chunksMutex);
    return chunks.hasPartialMessage() ? QStringLiteral("the connection ended in the middle of a message") : QString();
}

void NetConnection::Private::onSocketGone()
{
    if (!socket || (state != State::Connecting && state != State::Connected))
        return;
    // Inside the socket's own report of its failure: a write now would fail and report again.
    socketFailing = true;
    if (receiver) {
        // What arrived before the socket went is handled first.
        receiver->stop();
        receiver->readRest();
        Receiver::Batch batch = receiver->take();
        receiver.reset();
        const quint64 gen = generation;
        QPointer<NetConnection> guard(q);
        // False covers a shutdown() that has already reported the end, so going on would handle it
        // twice.
        if (!handleReceived(std::move(batch)) || !guard || gen != generation || !socket)
            return;
    }
    QString why = cutMessageReason();
    // A close by the remote host is an ordinary end and gives no ioError; a reset or a network
    // failure on an open connection does.
    if (why.isEmpty() && state == State::Connected && socket->error() != QAbstractSocket::RemoteHostClosedError &&
        socket->error() != QAbstractSocket::UnknownSocketError)
        why = socket->errorString();
    shutdown(why);
}

void NetConnection::Private::onTimeout()
{
    if (state == State::Connecting)
        shutdown({}, QStringLiteral("no connection within %1 ms").arg(connectTimeoutMs));
}

void NetConnection::Private::shutdown(const QString &ioError, const QString &why)
{
    // The state on entry decides what is logged and emitted, and it is overwritten below. ioError
    // is both logged and emitted, while why goes to the log only.
    const State was = state;
    if (was == State::Connecting || was == State::Connected) {
        // One line that says why, for a room that failed or dropped; the connect arguments are
        // not logged.
        QString reason = !why.isEmpty() ? why : ioError;
        // The socket's error has to be read before the socket is given up below.
        if (reason.isEmpty() && socket && socket->error() != QAbstractSocket::UnknownSocketError)
            reason = socket->errorString();
        if (reason.isEmpty())
            reason = was == State::Connecting ? QStringLiteral("the server ended the handshake")
                                              : QStringLiteral("closed by the server");
        qCInfo(lcRtmp).noquote() << uri << (was == State::Connecting ? "could not connect:" : "closed:") << reason;
    } else if (was == State::Closed && socket) {
        qCDebug(lcRtmp).noquote() << uri << "closed by this side";
    }
    // All state is reset before the first signal, so a slot that calls connect() starts from a
    // clean object and nothing below undoes its work.
    state = State::Closed;
    timer.stop();
    ++generation;
    // Before abort(), because the receiver reads the socket's descriptor itself.
    stopReceiving();
    if (socket) {
        socket->disconnect(q);
        socket->abort();
        socket->deleteLater();
        socket = nullptr;
    }
    // Handlers still waiting are dropped without being called.
    pending.clear();
    for (const auto &s : std::as_const(streams)) {
        if (s)
            s->d->id = 0;
    }
    streams.clear();
    QPointer<NetConnection> guard(q);
    if (!ioError.isEmpty()) {
        Q_EMIT q->ioError(uri + QStringLiteral(": ") + ioError);
        if (!guard)
            return;
    }
    // Coming from Closed, as close() arranges, reports nothing.
    if (was == State::Connecting)
        report(kFailed, QStringLiteral("error"), statusInfo(QStringLiteral("error"), kFailed));
    else if (was == State::Connected)
        report(kClosed, QStringLiteral("status"), statusInfo(QStringLiteral("status"), kClosed));
}

void NetConnection::Private::report(const QString &code, const QString &level, const QVariantMap &info)
{
    QVariantMap full = info;
    // Fields of the server's own object win over the defaults. An empty info with kClosed and
    // "status" becomes {code: kClosed, level: "status"}.
    if (!full.contains(QStringLiteral("code")))
        full.insert(QStringLiteral("code"), code);
    if (!full.contains(QStringLiteral("level")))
        full.insert(QStringLiteral("level"), level);
    Q_EMIT q->netStatus(code, level, full);
}

bool NetConnection::Private::handle(const Message &m)
{
    switch (m.type) {
    case CommandAmf0Message:
    case CommandAmf3Message:
        return handleCommand(m);
    case AudioMessage:
    case VideoMessage:
    case DataAmf0Message:
    case DataAmf3Message:
        // Media for an id without a stream, for example one already closed, is ignored and the
        // connection goes on.
        if (NetStream *s = streams.value(m.streamId))
            return s->d->handle(m);
        return true;
    case AggregateMessage: {
        std::vector<Message> parts;
        if (!ChunkStream::splitAggregate(m, &parts)) {
            shutdown(QStringLiteral("a malformed aggregate message"));
            return false;
        }
        const quint64 gen = generation;
        // Each part goes through this same switch as if it had arrived alone, and the first one
        // that ends the connection stops the rest.
        for (const Message &part : parts) {
            if (!handle(part) || gen != generation)
                return false;
        }
        return true;
    }
    default:
        // User control events (stream begin, EOF, dry, recorded, buffer events) need nothing
        // here; pings were answered by the chunk layer. Shared objects are not used.
        return true;
    }
}

bool NetConnection::Private::handleCommand(const Message &m)
{
    Command c;
    QString error;
    // A malformed command ends the connection with an ioError instead of being skipped.
    if (!decodeCommand(m, &c, &error)) {
        shutdown(error);
        return false;
    }
    if (c.name == QLatin1String("_result") || c.name == QLatin1String("_error")) {
        // Taken out before it runs, since the connect handler can reach shutdown(), which clears
        // pending. A repeated or unknown id yields an empty handler and is ignored.
        Handler h = pending.take(qint64(c.transactionId));
        if (h)
            h(c.name == QLatin1String("_result"), c.values);
        return true;
    }
    // Checked before onStatus, so that a status sent on a stream goes to that stream and not to
    // netStatus here.
    if (m.streamId != 0) {
        if (NetStream *s = streams.value(m.streamId))
            return s->d->handle(m);
        return true;
    }
    if (c.name == QLatin1String("onStatus")) {
        const QVariantMap info = amf::asMap(c.values.value(1));
        qCDebug(lcRtmp).noquote() << uri << "status" << info.value(QStringLiteral("code")).toString();
        report(info.value(QStringLiteral("code")).toString(), info.value(QStringLiteral("level")).toString(), info);
        return true;
    }
    handleServerCall(m.streamId, c);
    return true;
}

void NetConnection::Private::handleServerCall(quint32 streamId, const Command &c)
{
    if (c.name == QLatin1String("onBWCheck")) {
        // With id 0 the server waits for no answer, so none is sent.
        if (c.transactionId != 0)
            send(CommandChunkStream, CommandAmf0Message, streamId, 0,
                 encodeCommand(QStringLiteral("_result"), c.transactionId, amfNull(), {0.0}));
        return;
    }
    if (c.name == QLatin1String("onBWDone"))
        return;
    // Stays empty when there is no client or the client does not know the method, which leads to
    // the _error below.
    std::optional<QVariant> result;
    if (client) {
        const quint64 gen = generation;
        QPointer<NetConnection> guard(q);
        result = client(c.name, c.args());
        // The client's code may have closed or replaced the connection, and the answer must not go
        // out on a new one.
        if (!guard || gen != generation)
            return;
    }
    if (result) {
        if (c.transactionId != 0)
            send(CommandChunkStream, CommandAmf0Message, streamId, 0,
                 encodeCommand(QStringLiteral("_result"), c.transactionId, amfNull(), {*result}));
        return;
    }
    // Sent for id 0 as well. An unknown "foo" with id 3 is answered by _error, 3, null and an
    // object described as "Method not found (foo)."; it leaves with the flush at the end of
    // handleReceived().
    send(CommandChunkStream, CommandAmf0Message, streamId, 0,
         encodeCommand(QStringLiteral("_error"), c.transactionId, amfNull(),
                       {statusInfo(QStringLiteral("error"), QStringLiteral("NetConnection.Call.Failed"),
                                   QStringLiteral("Method not found (%1).").arg(c.name))}));
}

} // namespace rtmp
