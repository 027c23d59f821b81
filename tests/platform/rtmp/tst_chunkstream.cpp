// The chunk layer alone: handshake, framing both ways, protocol control and malformed input.
#include "platform/rtmp/chunkstream.h"

#include <QTest>
#include <cstring>

using rtmp::ChunkStream;
using rtmp::Message;

namespace {

// Two endpoints joined in memory, with no socket between them. The constructor has already run the
// handshake when it returns, so a test can send or feed chunk data straight away.
struct Pair
{
    ChunkStream client{ChunkStream::Role::Client};
    ChunkStream server{ChunkStream::Role::Server};
    Pair()
    {
        client.start();
        server.start();
        pump();
    }
    // Each pass carries the client's bytes across first and then the server's, so an answer the
    // client gives to the server travels in the next pass. The limit of 10 passes keeps two ends
    // that go on answering each other from hanging the test.
    void pump()
    {
        for (int i = 0; i < 10 && (client.hasOutput() || server.hasOutput()); ++i) {
            server.feed(client.takeOutput());
            client.feed(server.takeOutput());
        }
    }
};

// fromHex skips characters that are not hex digits, so a typing error in a literal shortens the
// bytes instead of failing here.
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}

// Network byte order: 0x01234567 becomes 01 23 45 67.
QByteArray be32(quint32 v)
{
    QByteArray b(4, 0);
    b[0] = char(v >> 24);
    b[1] = char(v >> 16);
    b[2] = char(v >> 8);
    b[3] = char(v);
    return b;
}

// Byte i is i * 7 + 3 modulo 256. As 7 is odd, the sequence repeats only after 256 bytes, so
// neighbouring 128-byte chunks differ (byte 0 is 3, byte 128 is 131) and a chunk lost, doubled or
// swapped shows up in a comparison.
QByteArray pattern(int n)
{
    QByteArray b(n, 0);
    for (int i = 0; i < n; ++i)
        b[i] = char(i * 7 + 3);
    return b;
}

// A type 0 header for chunk stream 3, stream 1.
QByteArray type0(quint32 ts, quint32 length, quint8 type)
{
    QByteArray h;
    // The top two bits hold the header type, 0 here, and the low six the chunk stream id, 3.
    h.append(char(0x03));
    // 0xFFFFFF in the 24-bit field is the marker for an extended timestamp, so a time of exactly
    // 0xFFFFFF needs the extra four bytes as well. They follow the whole header, after the stream
    // id.
    const quint32 field = ts >= 0xFFFFFF ? 0xFFFFFF : ts;
    h.append(char(field >> 16)).append(char(field >> 8)).append(char(field));
    h.append(char(length >> 16)).append(char(length >> 8)).append(char(length));
    h.append(char(type));
    // The message stream id is the one little-endian field of the header: 01 00 00 00 is stream 1.
    h.append(hex("01000000"));
    if (ts >= 0xFFFFFF)
        h.append(be32(ts));
    return h;
}

} // namespace

class TstChunkStream : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handshakeOpensBothEnds()
    {
        Pair p;
        QVERIFY(p.client.isHandshakeDone());
        QVERIFY(p.server.isHandshakeDone());
    }

    // Each row spoils one thing and leaves the other right, so a refusal can only come from the
    // check the row is named after.
    void handshakeChecksVersionAndEcho_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<bool>("echo");
        QTest::newRow("version 6") << 6 << true;
        QTest::newRow("no echo") << 3 << false;
    }
    void handshakeChecksVersionAndEcho()
    {
        QFETCH(int, version);
        QFETCH(bool, echo);
        ChunkStream c(ChunkStream::Role::Client);
        c.start();
        // The client's first output is the version byte followed by its random block. Dropping the
        // first byte leaves the block that the server has to echo.
        const QByteArray c1 = c.takeOutput().mid(1);
        // The reply is laid out as version byte, the server's own block, then the echo of the
        // client's block, all fed in one piece.
        QByteArray reply(1, char(version));
        reply += QByteArray(ChunkStream::HandshakeSize, 'x');
        reply += echo ? c1 : QByteArray(ChunkStream::HandshakeSize, 'y');
        QVERIFY(!c.feed(reply));
        QVERIFY(c.isBroken());
        QVERIFY(!c.error().isEmpty());
    }

    void messagesRoundTrip_data()
    {
        QTest::addColumn<quint32>("chunkSize");
        QTest::addColumn<quint32>("csid");
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<QList<quint32>>("timestamps");
        // 0: all at once, 1: byte by byte, 2: read straight in, in pieces smaller than asked for
        QTest::addColumn<int>("feeding");
        // The sizes sit around the default chunk size of 128: one below, exactly one full chunk,
        // and one byte over, which needs a second chunk. 0 is a message without a body, and 70000
        // needs the third byte of the length field. The closing run of 300s repeats length and
        // type, the case in which the protocol lets headers shrink.
        const QList<int> sizes{0, 1, 127, 128, 129, 300, 70000, 300, 300, 300};
        const QList<quint32> rising{0, 40, 80, 120, 160, 200, 240, 280, 320, 360};
        // The first value is 16797215, already past 24 bits, so every absolute time here needs the
        // extended field while the step between messages is only 33.
        QList<quint32> extended;
        for (int i = 0; i < 10; ++i)
            extended << 16777215u + 20000u + quint32(i) * 33u;
        // 16777215 is the marker value 0xFFFFFF itself. From 0xFFFFFFF0 to 0x10 the clock wraps,
        // and the difference modulo 2^32 is 32.
        const QList<quint32> across{16777000, 16777215, 16777300, 16777400, 0xFFFFFFF0u, 0x10, 0x40, 0x70, 0xa0, 0xd0};
        QTest::newRow("default chunks") << 128u << 3u << sizes << rising << 0;
        // Every body byte travels in a chunk of its own, so the 300-byte message takes 300 chunks.
        QTest::newRow("chunk size 1") << 1u << 4u << QList<int>{0, 1, 5, 300} << QList<quint32>{0, 1, 2, 3} << 0;
        // The chunk size is a 31-bit number, and this is the largest it can hold. Even the
        // 70000-byte body then fits in a single chunk.
        QTest::newRow("chunk size max") << 0x7fffffffu << 6u << sizes << rising << 0;
        QTest::newRow("extended timestamps") << 128u << 7u << sizes << extended << 0;
        // 63 is the highest chunk stream id that fits in the first header byte. Above it the id is
        // stored less 64: one extra byte reaches 64 + 255 = 319 and two extra bytes reach 64 +
        // 65535 = 65599, which is why the rows below test both edges of each form.
        QTest::newRow("across 24 bits and the 2^32 wrap") << 128u << 63u << sizes << across << 0;
        QTest::newRow("two-byte chunk stream id") << 4096u << 64u << sizes << rising << 0;
        QTest::newRow("two-byte id, top") << 4096u << 319u << sizes << extended << 0;
        QTest::newRow("three-byte chunk stream id") << 128u << 320u << sizes << rising << 0;
        QTest::newRow("three-byte id, top") << 128u << 65599u << sizes << extended << 0;
        QTest::newRow("byte by byte") << 128u << 3u << sizes << extended << 1;
        QTest::newRow("read straight in") << 128u << 3u << sizes << extended << 2;
        QTest::newRow("read straight in, large chunks") << 0x7fffffffu << 5u << sizes << rising << 2;
    }
    void messagesRoundTrip()
    {
        QFETCH(quint32, chunkSize);
        QFETCH(quint32, csid);
        QFETCH(QList<int>, sizes);
        QFETCH(QList<quint32>, timestamps);
        QFETCH(int, feeding);
        Pair p;
        // Set before the sends, so the client has to take over the new size from the same run of
        // bytes before it can cut the first message correctly.
        p.server.setChunkSize(chunkSize);
        for (int i = 0; i < sizes.size(); ++i)
            p.server.send(csid, rtmp::VideoMessage, 1, timestamps[i], pattern(sizes[i] + i).left(sizes[i]));
        const QByteArray wire = p.server.takeOutput();
        if (feeding == 1) {
            // Single bytes put a break at every position, inside headers and extended timestamps
            // too. Each call must succeed, because incomplete input is not an error.
            for (char b : wire)
                QVERIFY(p.client.feed(QByteArrayView(&b, 1)));
        } else if (feeding == 2) {
            // As a socket read does it: room for more than arrives, and sometimes asked for twice.
            for (qsizetype at = 0, i = 0; at < wire.size(); ++i) {
                // On every third round space is requested and then requested again without
                // anything being reported as written. The unused request must leave no gap or
                // stray bytes in the input.
                if (i % 3 == 0)
                    p.client.inputSpace(64);
                // Pieces of 1000 to 1006 bytes, less than the 4096 asked for. The changing size
                // moves the breaks to different places within the messages.
                const qsizetype n = std::min<qsizetype>(wire.size() - at, 1000 + i % 7);
                // The bytes go directly into the stream's own buffer, and feedWritten then says
                // how many of them are real. No other call on the client may come between the two.
                std::memcpy(p.client.inputSpace(4096), wire.constData() + at, size_t(n));
                QVERIFY2(p.client.feedWritten(n), qPrintable(p.client.error()));
                at += n;
            }
        } else {
            QVERIFY2(p.client.feed(wire), qPrintable(p.client.error()));
        }
        QCOMPARE(p.client.inChunkSize(), chunkSize);
        const auto got = p.client.takeMessages();
        // The count covers only the messages sent above: the chunk size change was acted on by the
        // client and is not handed out.
        QCOMPARE(int(got.size()), sizes.size());
        for (int i = 0; i < sizes.size(); ++i) {
            QCOMPARE(got[i].type, quint8(rtmp::VideoMessage));
            QCOMPARE(got[i].streamId, 1u);
            QCOMPARE(got[i].chunkStreamId, csid);
            QCOMPARE(got[i].timestamp, timestamps[i]);
            QCOMPARE(got[i].body, pattern(sizes[i] + i).left(sizes[i]));
        }
        QVERIFY(!p.client.hasPartialMessage());
    }

    // The time is one more than 24 bits can hold. The body of 300 bytes splits into 128 + 128 +
    // 44, so two type 3 chunks follow the first, each with one header byte and four bytes of
    // repeated timestamp; those are the 10 extra bytes in the final size.
    void writerRepeatsExtendedTimestampInType3Chunks()
    {
        Pair p;
        p.server.send(3, rtmp::VideoMessage, 1, 0x01000000, pattern(300));
        const QByteArray wire = p.server.takeOutput();
        // 12-byte header, 4-byte extended field, 128 bytes, then a type 3 chunk with the field.
        QCOMPARE(wire.mid(1, 3), hex("ffffff"));
        QCOMPARE(wire.mid(12, 4), hex("01000000"));
        // c3 is header type 3 on chunk stream 3. It stands at 16 + 128 = 144, right after the
        // first chunk's body, and the next one 5 + 128 bytes later.
        QCOMPARE(wire.mid(16 + 128, 5), hex("c301000000"));
        QCOMPARE(wire.mid(16 + 128 + 5 + 128, 5), hex("c301000000"));
        QCOMPARE(wire.size(), 16 + 300 + 10);
    }

    // Peers differ on whether a type 3 chunk repeats the extended timestamp, so both forms have to
    // give the same message.
    void readerAcceptsType3WithAndWithoutExtendedField_data()
    {
        QTest::addColumn<bool>("withField");
        QTest::newRow("with the field") << true;
        QTest::newRow("without it") << false;
    }
    void readerAcceptsType3WithAndWithoutExtendedField()
    {
        QFETCH(bool, withField);
        Pair p;
        const quint32 ts = 0x01234567;
        const QByteArray body = pattern(200);
        // After c3 come either the timestamp bytes 01 23 45 67 or the next body bytes, which are
        // 83 8a 91 98. Taking the one for the other would lose four bytes of the body or put four
        // foreign ones into it.
        QByteArray wire = type0(ts, 200, rtmp::AudioMessage) + body.left(128) + hex("c3");
        if (withField)
            wire += be32(ts);
        wire += body.mid(128);
        QVERIFY(p.client.feed(wire));
        const auto got = p.client.takeMessages();
        QCOMPARE(int(got.size()), 1);
        QCOMPARE(got[0].timestamp, ts);
        QCOMPARE(got[0].body, body);
    }

    void type3StartingAMessageAddsThePreviousDelta()
    {
        Pair p;
        // type 0 at 1000, type 2 with delta 40, then two type 3 messages: 1040, 1080, 1120.
        QByteArray wire = type0(1000, 2, rtmp::AudioMessage) + hex("aaaa");
        // 83 is header type 2 on chunk stream 3, which carries only a delta, here 0x28 = 40.
        // Length and message type are kept from the type 0 header, so the body is again 2 bytes
        // long.
        wire += hex("83000028") + hex("bbbb");
        // With no message in progress, a type 3 header begins a new one instead of continuing the
        // last. It takes over length, type and the delta of 40, so the time moves on with each
        // message.
        wire += hex("c3") + hex("cccc") + hex("c3") + hex("dddd");
        QVERIFY(p.client.feed(wire));
        const auto got = p.client.takeMessages();
        QCOMPARE(int(got.size()), 4);
        QCOMPARE(got[1].timestamp, 1040u);
        QCOMPARE(got[2].timestamp, 1080u);
        QCOMPARE(got[3].timestamp, 1120u);
        QCOMPARE(got[3].body, hex("dddd"));
    }

    void interleavedStreamsAndAbort()
    {
        Pair p;
        // Chunk stream 3 carries 200 bytes in two chunks; chunk stream 4 a short message between
        // them; chunk stream 5 starts a message that an Abort drops.
        const QByteArray a = pattern(200);
        QByteArray wire = type0(10, 200, rtmp::VideoMessage) + a.left(128);
        // A complete message on chunk stream 4: time 20, length 3, type 8, stream 1.
        wire += hex("04") + hex("000014") + hex("000003") + hex("08") + hex("01000000") + hex("010203");
        // Chunk stream 5 declares 0x100 = 256 bytes and delivers 128, so its message is still open
        // when the Abort arrives.
        wire += hex("05") + hex("000000") + hex("000100") + hex("09") + hex("01000000") + pattern(128);
        wire += hex("02000000000004020000000000000005"); // Abort chunk stream 5
        // The remaining 72 bytes of the first message. Chunk stream 3 must have kept its place
        // while others were served.
        wire += hex("c3") + a.mid(128);
        QVERIFY2(p.client.feed(wire), qPrintable(p.client.error()));
        const auto got = p.client.takeMessages();
        // Messages come out in the order they are completed, so the short one on chunk stream 4
        // precedes the one that began before it.
        QCOMPARE(int(got.size()), 2);
        QCOMPARE(got[0].chunkStreamId, 4u);
        QCOMPARE(got[0].body, hex("010203"));
        QCOMPARE(got[1].chunkStreamId, 3u);
        QCOMPARE(got[1].body, a);
        // Chunk stream 5 was left half filled, so this holds only if the Abort discarded its
        // bytes.
        QVERIFY(!p.client.hasPartialMessage());
    }

    void acknowledgesEachWindow_data()
    {
        QTest::addColumn<quint32>("start");
        QTest::addColumn<quint32>("expected");
        // The second row starts the byte counter 256 short of 2^32, so it passes zero within the
        // first message.
        QTest::newRow("plain") << 0u << 0u;
        QTest::newRow("wraps past 2^32") << 0xFFFFFF00u << 0xFFFFFF00u;
    }
    void acknowledgesEachWindow()
    {
        QFETCH(quint32, start);
        QFETCH(quint32, expected);
        Pair p;
        p.server.setWindowAckSize(1000);
        p.pump();
        QCOMPARE(p.client.peerWindow(), 1000u);
        // Moves the counter after the handshake and the window message have been counted, so that
        // the acknowledged values start from a known point.
        p.client.setBytesReceived(start);
        quint32 sent = 0;
        QList<quint32> acks;
        for (int i = 0; i < 20; ++i) {
            p.server.send(3, rtmp::AudioMessage, 1, quint32(i), pattern(300));
            const QByteArray w = p.server.takeOutput();
            sent += quint32(w.size());
            p.client.feed(w);
            p.server.feed(p.client.takeOutput());
            // An acknowledgement is noticed by the value changing. Before the first one the server
            // reports 0, so that is what the empty list compares against.
            if (acks.isEmpty() ? p.server.peerAcknowledged() != 0 : p.server.peerAcknowledged() != acks.last())
                acks << p.server.peerAcknowledged();
        }
        // One Acknowledgement per window crossed, each counting every byte so far modulo 2^32.
        QVERIFY2(acks.size() >= int(sent / 1000) - 1 && acks.size() <= int(sent / 1000),
                 qPrintable(QString::number(acks.size())));
        quint32 previous = expected;
        for (quint32 a : acks) {
            // Unsigned subtraction stays right across the wrap: from 0xFFFFFF00 to 1000 is 1256.
            QVERIFY(a - previous >= 1000u);
            previous = a;
        }
        QVERIFY(acks.last() - expected <= sent);
        if (start != 0)
            QVERIFY(acks.last() < start); // it wrapped
    }

    void answersPingAndPassesUserControlOn()
    {
        Pair p;
        p.server.sendUserControl(rtmp::PingRequestEvent, 123456);
        p.server.sendUserControl(rtmp::BufferEmptyEvent, 1);
        p.server.sendUserControl(77, 1);
        p.client.feed(p.server.takeOutput());
        // All three events are handed out, the ping that the client answers itself and the event
        // number 77 included.
        QCOMPARE(int(p.client.takeMessages().size()), 3);
        p.server.feed(p.client.takeOutput());
        const auto got = p.server.takeMessages();
        QCOMPARE(int(got.size()), 1);
        // Only the ping request is answered. The reply is event 7 with the same four-byte value
        // sent back.
        QCOMPARE(got[0].body, hex("0007") + be32(123456));
    }

    void peerBandwidthIsAnsweredWithWindow()
    {
        Pair p;
        p.server.setPeerBandwidth(2500000, 2);
        // This takes two passes of the pump: the first brings the request to the client, the
        // second brings the client's window size back.
        p.pump();
        QCOMPARE(p.server.peerWindow(), 2500000u);
    }

    void malformedInputBreaksTheStream_data()
    {
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("unknown message type") << type0(0, 1, 7) + hex("00");
        // 4a is header type 1 on chunk stream 10. Types 1 to 3 borrow fields from an earlier
        // header on the same chunk stream, and here there is none.
        QTest::newRow("type 1 on an unused chunk stream") << hex("4a000000000001140000");
        QTest::newRow("type 3 on an unused chunk stream") << hex("c9");
        QTest::newRow("chunk size 0") << hex("020000000000040100000000") + hex("00000000");
        // The top bit of the chunk size must be zero, so 0x80000000 is refused and not read as a
        // huge size.
        QTest::newRow("chunk size with top bit") << hex("020000000000040100000000") + hex("80000000");
        // Both rows declare a length too small for their message type: a window size needs four
        // bytes and gets two, and a user control event needs two for its event number alone and
        // gets one.
        QTest::newRow("short control message") << hex("020000000000020500000000") + hex("0000");
        QTest::newRow("short user control") << hex("020000000000010400000000") + hex("00");
        // The first message declares 300 bytes and has 128 when a full header for the same chunk
        // stream appears, so the old message can no longer be completed.
        QTest::newRow("new header inside a message")
            << type0(0, 300, rtmp::VideoMessage) + pattern(128) + type0(0, 10, rtmp::VideoMessage);
    }
    void malformedInputBreaksTheStream()
    {
        QFETCH(QByteArray, wire);
        Pair p;
        QVERIFY(!p.client.feed(wire));
        QVERIFY(p.client.isBroken());
        QVERIFY(!p.client.error().isEmpty());
        // A broken stream stays broken: after the first error further input is refused, whatever
        // it holds.
        QVERIFY(!p.client.feed(hex("00")));
    }

    void hugeDeclaredLengthHoldsOnlyWhatArrived()
    {
        Pair p;
        // With the largest chunk size the declared 16777215 bytes would form a single chunk, so no
        // chunk boundary comes before the input runs out. That input is unfinished, not malformed.
        p.client.feed(QByteArray(hex("020000000000040100000000") + be32(0x7fffffff)));
        QVERIFY(p.client.feed(QByteArray(type0(0, 0xFFFFFF, rtmp::VideoMessage) + pattern(1000))));
        QVERIFY(p.client.hasPartialMessage());
        QVERIFY(p.client.takeMessages().empty());
    }

    void bodyBeyondTheLengthFieldIsNotSent()
    {
        Pair p;
        // 0x1000000 is one more than the 24-bit length field can hold. The message is dropped
        // whole, without so much as a header, and the next one, at the exact limit, still goes
        // through on the same stream.
        p.server.send(3, rtmp::VideoMessage, 1, 0, QByteArray(0x1000000, 'x'));
        QVERIFY(!p.server.hasOutput());
        p.server.send(3, rtmp::VideoMessage, 1, 0, QByteArray(0xFFFFFF, 'x'));
        QVERIFY(p.client.feed(p.server.takeOutput()));
        QCOMPARE(p.client.takeMessages().front().body.size(), 0xFFFFFF);
    }

    void aggregateSplits()
    {
        // Two FLV tags: audio at 100 and video at 140, each with its back pointer.
        QByteArray body = hex("08000002") + hex("000064") + hex("00") + hex("000000") + hex("aabb") + be32(13);
        // Each tag is 11 header bytes plus its body, so the back pointers are 11 + 2 = 13 and 11 +
        // 1 = 12. The time 0x8c is 140.
        body += hex("09000001") + hex("00008c") + hex("00") + hex("000000") + hex("cc") + be32(12);
        Message agg;
        agg.type = rtmp::AggregateMessage;
        agg.streamId = 1;
        // The aggregate's own time replaces that of the first tag, and later tags keep their
        // distance from it: 5000 + (140 - 100) = 5040.
        agg.timestamp = 5000;
        agg.body = body;
        std::vector<Message> out;
        QVERIFY(ChunkStream::splitAggregate(agg, &out));
        QCOMPARE(int(out.size()), 2);
        QCOMPARE(out[0].timestamp, 5000u);
        QCOMPARE(out[1].timestamp, 5040u);
        QCOMPARE(out[1].body, hex("cc"));
        // The second tag takes 11 + 1 + 4 = 16 bytes. Removing 6 leaves 10, so it ends inside its
        // own header and the split must report failure.
        agg.body.chop(6);
        out.clear();
        QVERIFY(!ChunkStream::splitAggregate(agg, &out));
    }
};

QTEST_APPLESS_MAIN(TstChunkStream)
#include "tst_chunkstream.moc"
