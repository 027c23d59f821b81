// The RTMP chunk layer: handshake, message framing and protocol control.
#include "platform/rtmp/chunkstream.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cstring>

namespace rtmp {

namespace {

// Turns arriving bytes into whole messages and outgoing messages into chunks; input collects in
// m_in, output in m_output, and the owner moves both. After start(), feed() or the pair
// inputSpace() and feedWritten() drives the handshake and then parseChunk() in a loop, which
// gathers payload per chunk stream until deliver() applies a control message or queues the message
// for takeMessages(). Receiving can queue output too, so takeOutput() is due after feeding as well
// as after send(). fail() ends both directions for good, but what was queued before it can still
// be taken.
constexpr quint8 Version = 3;
// In the 24-bit time field this value means that the real one follows in 32 bits. A time of
// exactly 0xFFFFFF therefore has to take the long form too.
constexpr quint32 NoTimestamp = 0xFFFFFF;
// Partial messages of all chunk streams together; each one is at most MaxMessageSize, so this only
// bounds a peer that opens many chunk streams and finishes none.
constexpr qint64 MaxBuffered = 64 * 1024 * 1024;
// Room reserved for a message before its bytes arrive: a key frame of a fast stream fits.
constexpr qint64 MaxReservedAhead = 1024 * 1024;

quint32 be24(const uchar *p)
{
    return quint32(p[0]) << 16 | quint32(p[1]) << 8 | p[2];
}
quint32 be32(const uchar *p)
{
    return quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3];
}
// Little-endian is used for one field, the message stream id of a type 0 header; the other
// integers here are big-endian.
quint32 le32(const uchar *p)
{
    return quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0];
}

void put24(QByteArray &out, quint32 v)
{
    const char b[3] = {char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 3);
}
void put32(QByteArray &out, quint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}
void putLe32(QByteArray &out, quint32 v)
{
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.append(b, 4);
}

// A type outside this list breaks the stream in parseChunk(). Once chunk boundaries are lost,
// payload gets read as headers, and an impossible type is an early sign of that.
bool knownType(quint8 type)
{
    switch (type) {
    case SetChunkSizeMessage:
    case AbortMessage:
    case AcknowledgementMessage:
    case UserControlMessage:
    case WindowAckSizeMessage:
    case SetPeerBandwidthMessage:
    case AudioMessage:
    case VideoMessage:
    case DataAmf3Message:
    case SharedObjectAmf3Message:
    case CommandAmf3Message:
    case DataAmf0Message:
    case SharedObjectAmf0Message:
    case CommandAmf0Message:
    case AggregateMessage:
        return true;
    default:
        return false;
    }
}

} // namespace

ChunkStream::ChunkStream(Role role) : m_role(role) {}

// The first reason is kept. Clearing m_inStreams leaves references to its entries dangling, so
// after a failure callers return at once without touching their InStream again.
void ChunkStream::fail(const QString &why)
{
    if (m_state == State::Broken)
        return;
    m_state = State::Broken;
    m_error = why;
    m_in.clear();
    m_pos = 0;
    m_space = 0;
    m_inStreams.clear();
    m_buffered = 0;
    m_ahead = 0;
}

// Fills the 1528 bytes after the two 4-byte time fields, as 382 whole 32-bit words. The block is
// kept because the client compares the server's echo with it.
void ChunkStream::makeRandom()
{
    m_ownRandom.resize(HandshakeSize - 8);
    QRandomGenerator gen = m_seeded ? QRandomGenerator(m_seed) : QRandomGenerator::securelySeeded();
    auto *p = reinterpret_cast<quint32 *>(m_ownRandom.data());
    gen.fillRange(p, m_ownRandom.size() / 4);
}

void ChunkStream::start()
{
    // A second call does nothing, so the hello cannot be queued twice. For the client it comes to
    // 1 + 4 + 4 + 1528 = 1537 bytes.
    if (m_state != State::Idle)
        return;
    m_state = State::AwaitPeerHello;
    if (m_role == Role::Client) {
        makeRandom();
        m_output.append(char(Version));
        put32(m_output, 0); // our epoch
        put32(m_output, 0); // zero: the plain handshake, no digest
        m_output.append(m_ownRandom);
    }
}

// feedWritten() parses as far as it can, so bytes left behind m_pos belong to a chunk, or a
// handshake block, that is not complete yet.
bool ChunkStream::hasPartialMessage() const
{
    return m_pos < m_in.size() ||
           std::any_of(m_inStreams.begin(), m_inStreams.end(), [](const auto &kv) { return kv.second.inMessage; });
}

// True means only that nothing is wrong, also when more bytes are needed; the caller looks at
// m_state to learn whether the handshake is finished.
bool ChunkStream::feedHandshake()
{
    const auto *p = reinterpret_cast<const uchar *>(m_in.constData()) + m_pos;
    const qsizetype avail = m_in.size() - m_pos;
    if (m_state == State::AwaitPeerHello) {
        if (avail < 1 + HandshakeSize)
            return true;
        if (p[0] != Version) {
            fail(QStringLiteral("the peer speaks RTMP version %1, not 3").arg(p[0]));
            return false;
        }
        const QByteArrayView hello(p + 1, HandshakeSize);
        if (m_role == Role::Client) {
            // C2 echoes S1; its second time field is ours, left at zero like the epoch we sent.
            m_output.append(hello.first(4));
            put32(m_output, 0);
            m_output.append(hello.sliced(8));
        } else {
            // The server answers the hello with its version byte, its own block and the echo in
            // one go, without waiting for the client's echo.
            makeRandom();
            m_output.append(char(Version));
            put32(m_output, 0);
            put32(m_output, 0);
            m_output.append(m_ownRandom);
            m_output.append(hello.first(4));
            put32(m_output, 0);
            m_output.append(hello.sliced(8));
        }
        m_pos += 1 + HandshakeSize;
        m_state = State::AwaitPeerEcho;
        // Hello and echo often arrive in one read. Calling again recomputes p and avail from the
        // new m_pos, and the changed state keeps this to one extra level.
        return feedHandshake();
    }
    if (m_state == State::AwaitPeerEcho) {
        if (avail < HandshakeSize)
            return true;
        // The server checks nothing in C2: players that use the digest handshake answer with
        // their own block, and an echo proves nothing the connect command does not.
        if (m_role == Role::Client && QByteArrayView(p + 8, HandshakeSize - 8) != QByteArrayView(m_ownRandom)) {
            fail(QStringLiteral("the server's handshake does not echo ours"));
            return false;
        }
        m_pos += HandshakeSize;
        m_state = State::Open;
    }
    return true;
}

bool ChunkStream::feed(QByteArrayView bytes)
{
    // An empty view may have a null data pointer, which memcpy() must not be given even for zero
    // bytes.
    if (!bytes.isEmpty())
        std::memcpy(inputSpace(bytes.size()), bytes.data(), size_t(bytes.size()));
    return feedWritten(bytes.size());
}

char *ChunkStream::inputSpace(qsizetype size)
{
    // Handed out before and not taken: given up.
    m_in.resize(m_in.size() - m_space);
    m_space = 0;
    // Compacting only once at least half is consumed keeps the cost in proportion: the bytes moved
    // are no more than those already parsed. With 1000 bytes held and m_pos at 600, the last 400
    // move to the front.
    if (m_pos > 0 && m_pos >= m_in.size() / 2) {
        // Moved down by hand: QByteArray::remove() at the front only moves its start, and the
        // array is then reallocated when it grows at the end.
        const qsizetype rest = m_in.size() - m_pos;
        std::memmove(m_in.data(), m_in.constData() + m_pos, size_t(rest));
        m_in.resize(rest);
        m_pos = 0;
    }
    const qsizetype old = m_in.size();
    m_in.resize(old + size);
    m_space = size;
    return m_in.data() + old;
}

bool ChunkStream::feedWritten(qsizetype n)
{
    // A count larger than the room handed out is cut to it. The rest of the room is then trimmed:
    // after inputSpace(4096) and a read of 100 bytes, 3996 go, so parsing cannot run into bytes
    // that were not written.
    n = std::clamp<qsizetype>(n, 0, m_space);
    m_in.resize(m_in.size() - (m_space - n));
    m_space = 0;
    if (m_state == State::Broken) {
        // The new bytes are dropped again, so feeding a broken stream does not pile up input.
        m_in.resize(m_in.size() - n);
        return false;
    }
    if (m_state == State::Idle) {
        fail(QStringLiteral("bytes arrived before the handshake started"));
        return false;
    }
    qsizetype fresh = n;
    if (m_state != State::Open) {
        if (!feedHandshake())
            return false;
        if (m_state != State::Open)
            return true;
        // Handshake bytes do not count as received. When this call completes the handshake, only
        // what lies behind it counts: a client given 3073 handshake bytes and 200 more starts at
        // 200.
        fresh = m_in.size() - m_pos;
    }
    m_bytesIn += quint32(fresh);
    m_sinceAck += quint32(fresh);
    // At most one acknowledgement goes out per call, however many windows the bytes span, since it
    // carries the running total. Counting comes before parsing, so a window announced in these
    // bytes applies from the next call.
    if (m_ackWindow > 0 && m_sinceAck >= m_ackWindow) {
        m_sinceAck = 0;
        QByteArray body;
        put32(body, m_bytesIn);
        send(2, AcknowledgementMessage, 0, 0, body);
    }
    for (;;) {
        const int r = parseChunk();
        if (r < 0)
            return false;
        if (r == 0)
            break;
    }
    return true;
}

// A return of 0 leaves m_pos and the chunk stream's state as they were, and the next call reads
// the same header from its start. That is why everything is worked out in locals first and stored
// only once the whole chunk is present.
int ChunkStream::parseChunk()
{
    const auto *p = reinterpret_cast<const uchar *>(m_in.constData()) + m_pos;
    const qsizetype avail = m_in.size() - m_pos;
    if (avail < 1)
        return 0;
    const quint8 fmt = p[0] >> 6;
    quint32 csid = p[0] & 0x3f;
    qsizetype n = 1;
    // Ids 0 and 1 are escapes for longer forms. One extra byte reaches 64 to 319; two, low byte
    // first, reach 65599: the bytes 01 05 02 give 64 + 5 + 2 * 256 = 581.
    if (csid == 0) {
        if (avail < 2)
            return 0;
        csid = 64 + p[1];
        n = 2;
    } else if (csid == 1) {
        if (avail < 3)
            return 0;
        csid = 64 + p[1] + 256u * p[2];
        n = 3;
    }
    auto it = m_inStreams.find(csid);
    InStream *st = it == m_inStreams.end() ? nullptr : &it->second;
    // Types 1 to 3 leave out fields that are taken from the previous header, so a chunk stream has
    // to begin with type 0.
    if (fmt != 0 && !st) {
        fail(QStringLiteral("chunk of type %1 on chunk stream %2, which has no message yet").arg(fmt).arg(csid));
        return -1;
    }
    static constexpr int headerSize[] = {11, 7, 3, 0};
    if (avail < n + headerSize[fmt])
        return 0;
    quint32 field = 0;
    // Fields missing from this header keep their last values. The full 11 bytes are time (3),
    // length (3), type (1) and stream id (4); each higher header type drops some from the end.
    quint32 length = st ? st->length : 0;
    quint8 type = st ? st->type : 0;
    quint32 streamId = st ? st->streamId : 0;
    if (fmt <= 2)
        field = be24(p + n);
    if (fmt <= 1) {
        length = be24(p + n + 3);
        type = p[n + 6];
    }
    if (fmt == 0)
        streamId = le32(p + n + 7);
    n += headerSize[fmt];

    bool extended = false;
    quint32 extendedValue = 0;
    if (fmt <= 2) {
        if (field == NoTimestamp) {
            if (avail < n + 4)
                return 0;
            extended = true;
            extendedValue = be32(p + n);
            n += 4;
        }
    } else if (st->extended) {
        // Some senders leave the field out of type 3 chunks: it is there when the bytes repeat it.
        if (avail < n + 4)
            return 0;
        const quint32 v = be32(p + n);
        // The bytes may repeat either the header's extended value or the message's absolute time.
        // The second test is limited to the middle of a message because at a new one st->timestamp
        // is still that of the message before. If neither matches, the four bytes are payload.
        if (v == st->extendedValue || (st->inMessage && v == st->timestamp))
            n += 4;
    }

    if (fmt <= 1) {
        if (!knownType(type)) {
            fail(QStringLiteral("unknown message type %1 on chunk stream %2").arg(type).arg(csid));
            return -1;
        }
        if (length > MaxMessageSize) {
            fail(QStringLiteral("a message of %1 bytes is larger than %2").arg(length).arg(MaxMessageSize));
            return -1;
        }
    }
    // Only type 3 may continue a message. An Abort clears inMessage, so a fresh header is accepted
    // after one.
    if (fmt != 3 && st && st->inMessage) {
        fail(QStringLiteral("a new message header on chunk stream %1 in the middle of a message").arg(csid));
        return -1;
    }

    const quint32 have = st && st->inMessage ? quint32(st->partial.size()) : 0;
    // A message of 300 bytes at chunk size 128 arrives as 128, 128 and 44. The current size is
    // read for every chunk, so a Set Chunk Size interleaved on another chunk stream takes effect
    // in the middle of a message.
    const quint32 payload = std::min(m_inChunkSize, length - have);
    if (avail < n + qsizetype(payload))
        return 0;
    if (m_buffered + payload > MaxBuffered) {
        fail(QStringLiteral("more than %1 bytes of unfinished messages").arg(MaxBuffered));
        return -1;
    }

    // The chunk is now complete and accepted, so the entry can be created without leaving a
    // half-known stream behind. unordered_map keeps references to its elements valid when it
    // grows.
    if (!st)
        st = &m_inStreams[csid];
    const bool starting = !st->inMessage;
    const quint32 value = extended ? extendedValue : field;
    switch (fmt) {
    case 0:
        st->known = true;
        st->timestamp = value;
        // A type 3 header right after a type 0 one repeats the whole timestamp as its delta,
        // as ffmpeg and librtmp write it.
        st->delta = value;
        st->streamId = streamId;
        [[fallthrough]];
    case 1:
        st->length = length;
        st->type = type;
        [[fallthrough]];
    case 2:
        // Type 0 falls through to here with an absolute time already stored, so the delta must not
        // be added. For the others, 1000 followed by a type 2 delta of 40 gives 1040, modulo 2^32.
        if (fmt != 0) {
            st->delta = value;
            st->timestamp += value;
        }
        st->extended = extended;
        st->extendedValue = extendedValue;
        break;
    default:
        // Only the type 3 chunk that starts a message advances the time; continuation chunks
        // belong to the time already set.
        if (starting)
            st->timestamp += st->delta;
        break;
    }
    st->inMessage = true;
    if (starting && payload < st->length) {
        // The whole message at once, not regrown chunk by chunk. A declared length costs the peer
        // nothing, so what is reserved ahead is bounded per message and, with the bytes that
        // arrived, in all; a longer message grows as it arrives.
        const qint64 extra = std::min<qint64>(st->length, MaxReservedAhead) - payload;
        if (extra > 0 && m_buffered + m_ahead + payload + extra <= MaxBuffered) {
            st->partial.reserve(payload + extra);
            st->ahead = extra;
            m_ahead += extra;
        }
    } else if (st->ahead > 0) {
        // Arriving bytes fill reserved room, so they move from m_ahead to m_buffered and are not
        // counted twice.
        const qint64 used = std::min<qint64>(st->ahead, payload);
        st->ahead -= used;
        m_ahead -= used;
    }
    st->partial.append(reinterpret_cast<const char *>(p + n), payload);
    m_buffered += payload;
    m_pos += n + payload;
    // A zero-length message completes with its first chunk. deliver() comes last because a failure
    // in it clears both m_in and the entry st points to.
    if (quint32(st->partial.size()) == st->length) {
        if (!deliver(*st, csid))
            return -1;
    }
    return 1;
}

bool ChunkStream::deliver(InStream &st, quint32 csid)
{
    Message m;
    m.type = st.type;
    m.streamId = st.streamId;
    m.timestamp = st.timestamp;
    m.chunkStreamId = csid;
    // The stream is reset before the message is handled, so an Abort that names its own chunk
    // stream finds nothing to drop. Length, type, time and delta stay, since later short headers
    // build on them.
    m.body = std::move(st.partial);
    st.partial = QByteArray();
    st.inMessage = false;
    m_ahead -= st.ahead;
    st.ahead = 0;
    m_buffered -= m.body.size();
    switch (m.type) {
    case SetChunkSizeMessage:
    case AbortMessage:
    case AcknowledgementMessage:
    case WindowAckSizeMessage:
    case SetPeerBandwidthMessage:
        return handleControl(m);
    case UserControlMessage: {
        const auto *b = reinterpret_cast<const uchar *>(m.body.constData());
        if (m.body.size() < 2) {
            fail(QStringLiteral("a user control message of %1 bytes").arg(m.body.size()));
            return false;
        }
        const quint16 event = quint16(b[0] << 8 | b[1]);
        // A ping needs 2 bytes of event and 4 of value, and the answer returns the same value. A
        // shorter one is passed on unanswered.
        if (event == PingRequestEvent && m.body.size() >= 6)
            sendUserControl(PingResponseEvent, be32(b + 2));
        break;
    }
    default:
        break;
    }
    m_messages.push_back(std::move(m));
    return true;
}

// Gives back both the received bytes and the unused reservation; otherwise aborted messages would
// slowly use up MaxBuffered. The header fields stay for the next message.
void ChunkStream::dropPartial(InStream &st)
{
    m_buffered -= st.partial.size();
    m_ahead -= st.ahead;
    st.ahead = 0;
    st.partial = QByteArray();
    st.inMessage = false;
}

bool ChunkStream::handleControl(const Message &m)
{
    if (m.body.size() < 4) {
        fail(QStringLiteral("a control message of type %1 with %2 bytes").arg(m.type).arg(m.body.size()));
        return false;
    }
    const quint32 v = be32(reinterpret_cast<const uchar *>(m.body.constData()));
    switch (m.type) {
    case SetChunkSizeMessage:
        // A size of 0 would make every payload empty, so no message with a body could complete.
        if (v == 0 || v > 0x7fffffffu) {
            fail(QStringLiteral("chunk size %1 is out of range").arg(v));
            return false;
        }
        m_inChunkSize = v;
        break;
    case AbortMessage:
        // An Abort for an unknown chunk stream, or one between messages, is ignored.
        if (auto it = m_inStreams.find(v); it != m_inStreams.end() && it->second.inMessage)
            dropPartial(it->second);
        break;
    case AcknowledgementMessage:
        m_peerAcked = v;
        break;
    case WindowAckSizeMessage:
        m_ackWindow = v;
        break;
    case SetPeerBandwidthMessage:
        // The peer is told our window only when it differs from the last one announced, so
        // repeated requests for the same value get no further answer.
        if (v != m_ownWindow)
            setWindowAckSize(v);
        break;
    }
    return true;
}

std::vector<Message> ChunkStream::takeMessages()
{
    std::vector<Message> out;
    out.swap(m_messages);
    return out;
}

QByteArray ChunkStream::takeOutput()
{
    QByteArray out;
    out.swap(m_output);
    return out;
}

// The reverse of the id parsing in parseChunk(): 581 is sent as 581 - 64 = 517, low byte 05, then
// high byte 02. Expects an id from 2 to 65599, which send() ensures.
void ChunkStream::writeBasicHeader(quint8 fmt, quint32 csid)
{
    const char top = char(fmt << 6);
    if (csid < 64) {
        m_output.append(char(top | char(csid)));
    } else if (csid < 320) {
        m_output.append(top);
        m_output.append(char(csid - 64));
    } else {
        m_output.append(char(top | 1));
        m_output.append(char((csid - 64) & 0xff));
        m_output.append(char((csid - 64) >> 8));
    }
}

// The chunks go straight behind what m_output holds, so this end's handshake blocks have to be
// queued before the first message.
void ChunkStream::send(quint32 csid, quint8 type, quint32 streamId, quint32 timestamp, QByteArrayView body)
{
    if (m_state == State::Broken)
        return;
    // The header's length field has 24 bits: a longer message cannot be sent at all.
    if (body.size() > 0xFFFFFF)
        return;
    csid = std::clamp<quint32>(csid, 2, 65599);
    const quint32 length = quint32(body.size());
    OutStream &os = m_outStreams[csid];
    // Unsigned subtraction carries the clock over its wrap: from 0xFFFFFFF0 to 0x10 is a delta of
    // 32. Going back from 1000 to 900 gives 0xFFFFFF9C, which lies in the upper half and forces
    // type 0 below.
    const quint32 delta = timestamp - os.timestamp;
    quint8 fmt;
    // Picks the shortest header the peer can complete from the previous one. Equal-sized audio at
    // 0, 23 and 46 ms on one chunk stream goes out as type 0, then 2, then 3.
    if (!os.known || os.streamId != streamId || delta >= 0x80000000u)
        fmt = 0; // also for a timestamp that went back: a delta cannot say so
    else if (os.type != type || os.length != length)
        fmt = 1;
    else if (!os.deltaValid || os.delta != delta)
        fmt = 2;
    else
        fmt = 3;
    const quint32 field = fmt == 0 ? timestamp : delta;
    const bool extended = field >= NoTimestamp;

    // Room for the worst case: 18 is a 3-byte basic header, 11 header bytes and 4 of extended
    // time; each further chunk adds at most 3 + 4. For 300 bytes at chunk size 128 that is 300 +
    // 18 + 2 * 7 = 332.
    m_output.reserve(m_output.size() + length + 18 + (length / m_outChunkSize) * 7);
    writeBasicHeader(fmt, csid);
    if (fmt <= 2)
        put24(m_output, extended ? NoTimestamp : field);
    if (fmt <= 1) {
        put24(m_output, length);
        m_output.append(char(type));
    }
    if (fmt == 0)
        putLe32(m_output, streamId);
    if (extended)
        put32(m_output, field);

    quint32 done = 0;
    // The body runs at least once, so an empty message still sends its header. The test sits
    // before the next header, so a body of exactly one chunk is not followed by an empty one.
    for (;;) {
        const quint32 piece = std::min(m_outChunkSize, length - done);
        m_output.append(body.data() + done, piece);
        done += piece;
        if (done >= length)
            break;
        // Type 3 chunks repeat the extended timestamp whenever the header had one.
        writeBasicHeader(3, csid);
        if (extended)
            put32(m_output, field);
    }

    os.known = true;
    os.streamId = streamId;
    os.type = type;
    os.length = length;
    os.timestamp = timestamp;
    os.delta = fmt == 0 ? 0 : delta;
    // A type 3 header right after a type 0 one is read differently by different peers, so none
    // is written: the next message on this chunk stream carries at least its delta.
    os.deltaValid = fmt != 0;
}

void ChunkStream::setChunkSize(quint32 size)
{
    // At least 1, because send() divides by the chunk size and advances by it.
    size = std::clamp<quint32>(size, 1, 0x7fffffff);
    QByteArray body;
    put32(body, size);
    send(2, SetChunkSizeMessage, 0, 0, body);
    // Set after sending: the announcement itself is still cut by the old size, which the peer uses
    // until it has read it.
    m_outChunkSize = size;
}

void ChunkStream::setWindowAckSize(quint32 size)
{
    // Remembered so that handleControl() can tell whether a Set Peer Bandwidth asks for anything
    // new.
    m_ownWindow = size;
    QByteArray body;
    put32(body, size);
    send(2, WindowAckSizeMessage, 0, 0, body);
}

void ChunkStream::setPeerBandwidth(quint32 size, quint8 limit)
{
    QByteArray body;
    put32(body, size);
    body.append(char(limit));
    send(2, SetPeerBandwidthMessage, 0, 0, body);
}

// The body is 6 bytes, or 10 with extra, as Set Buffer Length needs for its stream id and its
// milliseconds.
void ChunkStream::sendUserControl(quint16 event, quint32 value, std::optional<quint32> extra)
{
    QByteArray body;
    body.append(char(event >> 8));
    body.append(char(event));
    put32(body, value);
    if (extra)
        put32(body, *extra);
    send(2, UserControlMessage, 0, 0, body);
}

void ChunkStream::abortMessage(quint32 chunkStreamId)
{
    QByteArray body;
    put32(body, chunkStreamId);
    send(2, AbortMessage, 0, 0, body);
}

// Messages are appended to out, and those found before a malformed part stay there when this
// returns false. An empty body is valid and adds nothing.
bool ChunkStream::splitAggregate(const Message &aggregate, std::vector<Message> *out)
{
    const auto *p = reinterpret_cast<const uchar *>(aggregate.body.constData());
    const qsizetype size = aggregate.body.size();
    qsizetype pos = 0;
    bool first = true;
    quint32 base = 0;
    while (pos < size) {
        if (size - pos < 11)
            return false;
        const quint8 type = p[pos];
        const quint32 length = be24(p + pos + 1);
        // The time is stored as its low 24 bits followed by the top byte: 00 00 01 02 reads as
        // 0x02000001.
        const quint32 ts = be24(p + pos + 4) | quint32(p[pos + 7]) << 24;
        pos += 11;
        // Each part needs its payload and the 4-byte back pointer, which is stepped over without
        // being compared.
        if (size - pos < qsizetype(length) + 4)
            return false;
        if (type != AudioMessage && type != VideoMessage && type != DataAmf0Message)
            return false;
        if (first) {
            base = ts;
            first = false;
        }
        Message m;
        m.type = type;
        m.streamId = aggregate.streamId;
        // The parts keep their spacing but start at the aggregate's own time: with the aggregate
        // at 5000, parts at 100 and 140 become 5000 and 5040.
        m.timestamp = aggregate.timestamp + (ts - base);
        m.chunkStreamId = aggregate.chunkStreamId;
        m.body = aggregate.body.mid(pos, length);
        out->push_back(std::move(m));
        pos += length + 4; // the back pointer
    }
    return true;
}

} // namespace rtmp
