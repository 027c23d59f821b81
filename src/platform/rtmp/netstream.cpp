// A play or publish stream on an RTMP connection.
#include "platform/rtmp/netstream.h"

#include "platform/amf/amf.h"
#include "platform/rtmp/netconnection_p.h"

namespace rtmp {

// Turns play and publish requests into RTMP commands on a connection shared with other streams,
// and messages from the server into signals. play() and publish() record what is wanted, then call
// begin() at once if the server has already given an id, or go through create(), whose answer
// stores the id, enters the stream in the connection's table and calls begin(). An id of 0 means
// there is no stream on the server: settings are then just stored, and media is dropped. close()
// gives the id back, after which the object can play or publish again.
NetStream::NetStream(NetConnection *connection, QObject *parent) : QObject(parent), d(new Private(this))
{
    d->connection = connection;
}

NetStream::~NetStream()
{
    close();
    delete d;
}

// Negative times become 0. Before playback has an id the value is just stored, and begin() sends
// it ahead of the play command.
void NetStream::setBufferTime(double seconds)
{
    d->bufferTime = std::max(0.0, seconds);
    if (d->id != 0 && d->mode == Private::Mode::Play) {
        d->sendBufferLength();
        d->connection->d->flush();
    }
}

double NetStream::bufferTime() const
{
    return d->bufferTime;
}

// Asks the server for a stream id unless one is there or on its way; false when the connection
// cannot carry streams.
bool NetStream::Private::create()
{
    // A second request while createStream is on its way adds no other: begin() reads mode and name
    // when the answer comes, so the last request wins.
    if (id != 0 || creating)
        return true;
    NetConnection *nc = connection;
    if (!nc || !nc->isConnected())
        return false;
    creating = true;
    // The answer can arrive after either object was deleted, so the callback holds guarded
    // pointers instead of this.
    QPointer<NetStream> guard(q);
    QPointer<NetConnection> ncGuard(nc);
    // An answer that belongs to an earlier connection must not give its id to a stream of the
    // present one; the callback compares this number first.
    const quint64 gen = nc->d->generation;
    nc->d->sendCommand(0, QStringLiteral("createStream"), [guard, ncGuard, gen](bool ok, const QVariantList &values) {
        if (!ncGuard || ncGuard->d->generation != gen)
            return;
        // A missing value converts to 0, which the range check below refuses, since 0 cannot name
        // a stream.
        const double id = values.value(1).toDouble();
        if (!ok || id < 1 || id > 0xffffffffu)
            return;
        // Mode None means close() ran while the request was under way. It had no id to delete
        // then, so the server's new stream is released here.
        if (!guard || guard->d->mode == NetStream::Private::Mode::None) {
            // Nobody wants it any more: give it back.
            if (guard)
                guard->d->creating = false;
            ncGuard->d->sendCommand(0, QStringLiteral("deleteStream"), {}, {id});
            return;
        }
        guard->d->creating = false;
        guard->d->id = quint32(id);
        // Registered before begin() sends anything, so the id is in the table by the time the
        // server reacts to play or publish.
        ncGuard->d->streams.insert(quint32(id), guard.data());
        guard->d->begin();
    });
    nc->d->flush();
    return true;
}

void NetStream::play(const QString &name)
{
    d->mode = Private::Mode::Play;
    d->name = name;
    if (d->id != 0)
        d->begin();
    else
        d->create();
}

void NetStream::receiveAudio(bool on)
{
    // Kept for begin() as well, and handle() checks it too, so audio already under way when it is
    // switched off is not reported.
    d->audio = on;
    if (d->id != 0 && d->mode == Private::Mode::Play) {
        d->connection->d->sendCommand(d->id, QStringLiteral("receiveAudio"), {}, {on}, StreamCommandChunkStream);
        d->connection->d->flush();
    }
}

void NetStream::receiveVideo(bool on)
{
    d->video = on;
    if (d->id != 0 && d->mode == Private::Mode::Play) {
        d->connection->d->sendCommand(d->id, QStringLiteral("receiveVideo"), {}, {on}, StreamCommandChunkStream);
        d->connection->d->flush();
    }
}

void NetStream::publish(const QString &name, const QString &type)
{
    d->mode = Private::Mode::Publish;
    d->name = name;
    d->publishType = type;
    if (d->id != 0)
        d->begin();
    else
        d->create();
}

void NetStream::sendAudio(quint32 timestamp, const QByteArray &body)
{
    // Dropped, not queued, until the id has arrived; isPublishing() makes the same test for
    // callers that want to know first.
    if (d->id == 0 || d->mode != Private::Mode::Publish)
        return;
    d->connection->d->send(AudioChunkStream, AudioMessage, d->id, timestamp, body);
    d->connection->d->flush();
}

bool NetStream::isPublishing() const
{
    return d->id != 0 && d->mode == Private::Mode::Publish;
}

void NetStream::sendVideo(quint32 timestamp, const QByteArray &body)
{
    if (d->id == 0 || d->mode != Private::Mode::Publish)
        return;
    d->connection->d->send(VideoChunkStream, VideoMessage, d->id, timestamp, body);
    d->connection->d->flush();
}

void NetStream::send(const QString &handler, const QVariantList &args)
{
    if (d->id == 0 || d->mode != Private::Mode::Publish)
        return;
    d->connection->d->send(DataChunkStream, DataAmf0Message, d->id, 0, encodeData(handler, args));
    d->connection->d->flush();
}

void NetStream::close()
{
    // Cleared even when there is no id yet: the createStream answer looks at the mode to see that
    // the stream is no longer wanted.
    d->mode = Private::Mode::None;
    if (d->id == 0)
        return;
    NetConnection::Private *nc = d->connection->d;
    // closeStream travels on the stream itself, while deleteStream travels on stream 0 and names
    // the id as its argument.
    nc->sendCommand(d->id, QStringLiteral("closeStream"), {}, {}, StreamCommandChunkStream);
    nc->sendCommand(0, QStringLiteral("deleteStream"), {}, {double(d->id)});
    nc->flush();
    nc->streams.remove(d->id);
    // With the id back at 0 a second close(), such as the destructor's, sends nothing.
    d->id = 0;
}

// --- Private ---------------------------------------------------------------------------------

void NetStream::Private::sendBufferLength()
{
    // Seconds become whole milliseconds: the default 0.1 is sent as 100.
    connection->d->sendUserControl(SetBufferLengthEvent, id, quint32(bufferTime * 1000));
}

void NetStream::Private::begin()
{
    NetConnection::Private *nc = connection->d;
    if (mode == Mode::Play) {
        sendBufferLength();
        nc->sendCommand(id, QStringLiteral("play"), {}, {name, -2.0}, StreamCommandChunkStream);
        // Just the switched-off kinds are sent, as a new stream starts with both on.
        if (!audio)
            nc->sendCommand(id, QStringLiteral("receiveAudio"), {}, {false}, StreamCommandChunkStream);
        if (!video)
            nc->sendCommand(id, QStringLiteral("receiveVideo"), {}, {false}, StreamCommandChunkStream);
    } else if (mode == Mode::Publish) {
        nc->sendCommand(id, QStringLiteral("publish"), {}, {name, publishType}, StreamCommandChunkStream);
    }
    nc->flush();
}

bool NetStream::Private::handle(const Message &m)
{
    // A slot connected to one of the signals below may delete this stream, and this object with
    // it.
    QPointer<NetStream> guard(q);
    switch (m.type) {
    case AudioMessage:
        if (audio && mode == Mode::Play)
            Q_EMIT q->audioMessage(m.timestamp, m.body);
        break;
    case VideoMessage:
        if (video && mode == Mode::Play)
            Q_EMIT q->videoMessage(m.timestamp, m.body);
        break;
    case DataAmf0Message:
    case DataAmf3Message: {
        QString handler;
        QVariantList args;
        QString error;
        // A body that does not decode ends the whole connection, not just this stream; false tells
        // the caller to stop.
        if (!decodeData(m, &handler, &args, &error)) {
            connection->d->shutdown(error);
            return false;
        }
        Q_EMIT q->dataMessage(handler, args);
        break;
    }
    case CommandAmf0Message:
    case CommandAmf3Message: {
        Command c;
        QString error;
        if (!decodeCommand(m, &c, &error)) {
            connection->d->shutdown(error);
            return false;
        }
        if (c.name == QLatin1String("onStatus")) {
            const QVariantMap info = amf::asMap(c.values.value(1));
            Q_EMIT q->netStatus(info.value(QStringLiteral("code")).toString(),
                                info.value(QStringLiteral("level")).toString(), info);
        }
        break;
    }
    default:
        break;
    }
    // guard is a local and is tested first: if the stream was deleted, the member connection is
    // gone too and must not be read.
    return guard && connection;
}

} // namespace rtmp
