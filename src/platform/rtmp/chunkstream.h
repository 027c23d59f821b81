// The RTMP chunk layer: handshake, message framing and protocol control, fed bytes, no sockets.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace rtmp {

//! Message type ids of the chunk and command layers.
enum MessageType : quint8
{
    SetChunkSizeMessage = 1,
    AbortMessage = 2,
    AcknowledgementMessage = 3,
    UserControlMessage = 4,
    WindowAckSizeMessage = 5,
    SetPeerBandwidthMessage = 6,
    AudioMessage = 8,
    VideoMessage = 9,
    DataAmf3Message = 15,
    SharedObjectAmf3Message = 16,
    CommandAmf3Message = 17,
    DataAmf0Message = 18,
    SharedObjectAmf0Message = 19,
    CommandAmf0Message = 20,
    AggregateMessage = 22,
};

//! User control event types.
enum UserControlEvent : quint16
{
    StreamBeginEvent = 0,
    StreamEofEvent = 1,
    StreamDryEvent = 2,
    SetBufferLengthEvent = 3,
    StreamIsRecordedEvent = 4,
    PingRequestEvent = 6,
    PingResponseEvent = 7,
    BufferEmptyEvent = 31,
    BufferReadyEvent = 32,
};

//! One reassembled message.
struct Message
{
    quint8 type = 0;
    quint32 streamId = 0;
    //! Milliseconds, modulo 2^32.
    quint32 timestamp = 0;
    quint32 chunkStreamId = 0;
    QByteArray body;
};

//! Both directions of one RTMP connection's chunk stream, for either end.
//!
//! Feed it the bytes that arrive; take the bytes it wants sent and the messages it has
//! reassembled. Set Chunk Size, Abort, Acknowledgement, Window Acknowledgement Size and Set Peer
//! Bandwidth are applied here and not passed on; Ping Requests are answered here and, like every
//! other user control event, also passed on. Once broken (malformed input) it stays broken:
//! feed() returns false and error() says why, and the owner closes the connection.
class ChunkStream
{
public:
    enum class Role
    {
        Client,
        Server
    };

    //! No message is longer than this; a longer declared length breaks the stream.
    static constexpr quint32 MaxMessageSize = 16 * 1024 * 1024;
    static constexpr int HandshakeSize = 1536;

    explicit ChunkStream(Role role);

    //! The client queues C0 and C1; the server waits for them.
    void start();
    //! false once broken, now or before.
    bool feed(QByteArrayView bytes);
    //! Room for up to size more input bytes, for a reader that writes them straight in (a socket's
    //! read), saving the copy feed() makes; feedWritten(n) then takes the first n of them exactly as
    //! feed() would. The pointer is valid until the next call on this object.
    char *inputSpace(qsizetype size);
    bool feedWritten(qsizetype n);
    bool isHandshakeDone() const { return m_state == State::Open; }
    bool isBroken() const { return m_state == State::Broken; }
    QString error() const { return m_error; }
    //! True while part of a chunk or of a message has arrived and the rest has not.
    bool hasPartialMessage() const;

    std::vector<Message> takeMessages();
    bool hasMessages() const { return !m_messages.empty(); }
    QByteArray takeOutput();
    bool hasOutput() const { return !m_output.isEmpty(); }

    //! Queues one message, cut into chunks of the current outgoing chunk size. A body longer than
    //! the 24-bit length field (16 MiB - 1) is not sent.
    void send(quint32 chunkStreamId, quint8 type, quint32 streamId, quint32 timestamp, QByteArrayView body);
    //! Tells the peer and uses the size from the next message on (1 to 0x7fffffff).
    void setChunkSize(quint32 size);
    //! Tells the peer after how many bytes it should acknowledge.
    void setWindowAckSize(quint32 size);
    //! limit: 0 hard, 1 soft, 2 dynamic.
    void setPeerBandwidth(quint32 size, quint8 limit);
    void sendUserControl(quint16 event, quint32 value, std::optional<quint32> extra = {});
    void abortMessage(quint32 chunkStreamId);

    quint32 inChunkSize() const { return m_inChunkSize; }
    quint32 outChunkSize() const { return m_outChunkSize; }
    //! The window the peer asked us to acknowledge by (0: none asked).
    quint32 peerWindow() const { return m_ackWindow; }
    //! Bytes received after the handshake, modulo 2^32, as sent in Acknowledgements.
    quint32 bytesReceived() const { return m_bytesIn; }
    //! The last sequence number the peer acknowledged.
    quint32 peerAcknowledged() const { return m_peerAcked; }
    //! Starts the received count elsewhere, so the 2^32 wrap can be reached without sending 4 GiB.
    void setBytesReceived(quint32 count) { m_bytesIn = count; }
    //! Makes the handshake's random bytes reproducible (fuzzing and tests).
    void setHandshakeSeed(quint32 seed)
    {
        m_seed = seed;
        m_seeded = true;
    }
    //! The random block this end sends (bytes 8 to 1535 of C1 or S1).
    QByteArray handshakeRandom() const { return m_ownRandom; }

    //! Splits an aggregate message into the messages it carries; false when malformed.
    static bool splitAggregate(const Message &aggregate, std::vector<Message> *out);

private:
    enum class State
    {
        Idle,
        AwaitPeerHello,
        AwaitPeerEcho,
        Open,
        Broken
    };

    struct InStream
    {
        bool known = false;
        quint8 type = 0;
        quint32 streamId = 0;
        quint32 length = 0;
        quint32 timestamp = 0;
        quint32 delta = 0;
        //! The last type 0, 1 or 2 header had the extended field, whose value this is.
        bool extended = false;
        quint32 extendedValue = 0;
        QByteArray partial;
        //! Room reserved in partial beyond what has arrived, counted in m_ahead.
        qint64 ahead = 0;
        bool inMessage = false;
    };
    struct OutStream
    {
        bool known = false;
        bool deltaValid = false;
        quint8 type = 0;
        quint32 streamId = 0;
        quint32 length = 0;
        quint32 timestamp = 0;
        quint32 delta = 0;
    };

    void fail(const QString &why);
    void makeRandom();
    bool feedHandshake();
    //! 1: a chunk was consumed, 0: more bytes needed, -1: broken.
    int parseChunk();
    bool deliver(InStream &st, quint32 csid);
    void dropPartial(InStream &st);
    bool handleControl(const Message &m);
    void writeBasicHeader(quint8 fmt, quint32 csid);

    Role m_role;
    State m_state = State::Idle;
    QString m_error;
    QByteArray m_in;
    qsizetype m_pos = 0;
    QByteArray m_output;
    std::vector<Message> m_messages;
    QByteArray m_ownRandom;
    quint32 m_seed = 0;
    bool m_seeded = false;

    std::unordered_map<quint32, InStream> m_inStreams;
    std::unordered_map<quint32, OutStream> m_outStreams;
    qint64 m_buffered = 0;
    qint64 m_ahead = 0;
    //! Input bytes handed out by inputSpace() and not yet taken by feedWritten().
    qsizetype m_space = 0;
    quint32 m_inChunkSize = 128;
    quint32 m_outChunkSize = 128;
    quint32 m_ackWindow = 0;
    quint32 m_bytesIn = 0;
    quint32 m_sinceAck = 0;
    quint32 m_peerAcked = 0;
    quint32 m_ownWindow = 0;
};

} // namespace rtmp
