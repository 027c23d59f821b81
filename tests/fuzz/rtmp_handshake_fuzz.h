// One fuzz input as what a peer sends from its first byte: the handshake, then chunks. Shared by
// the libFuzzer target and the test that replays the corpus.
#pragma once

#include "platform/rtmp/chunkstream.h"

#include <QByteArray>
#include <QString>

namespace handshakefuzz {

struct Run
{
    bool broken = false;
    bool open = false;
    QString error;
    QByteArray output;
    std::vector<rtmp::Message> messages;
};

//! Feeds input in reads of step bytes (0: all at once).
inline Run feed(rtmp::ChunkStream::Role role, const QByteArray &input, qsizetype step, QString *problem)
{
    rtmp::ChunkStream stream(role);
    stream.setHandshakeSeed(7);
    stream.start();
    Run run;
    run.output = stream.takeOutput();
    qsizetype pos = 0;
    do {
        const qsizetype n = step == 0 ? input.size() : qMin(step, input.size() - pos);
        const bool ok = stream.feed(QByteArrayView(input).sliced(pos, n));
        pos += n;
        if (ok == stream.isBroken() && problem->isEmpty())
            *problem =
                QStringLiteral("feed() returned %1 on a stream that is%2 broken").arg(ok).arg(ok ? u"" : u" not");
        if (stream.isBroken() && stream.error().isEmpty() && problem->isEmpty())
            *problem = QStringLiteral("broken without a reason");
        run.output += stream.takeOutput();
        for (rtmp::Message &m : stream.takeMessages())
            run.messages.push_back(std::move(m));
    } while (pos < input.size() && !stream.isBroken());
    run.broken = stream.isBroken();
    run.open = stream.isHandshakeDone();
    run.error = stream.error();
    return run;
}

//! The first byte: the top bit picks the end (set: the server, reading C0 C1 C2), the next bit,
//! for the client, puts its own random block where S2 echoes it, so that input gets past the
//! echo check; the low six bits pick the read size. The rest is fed from its first byte.
inline QString runOne(const quint8 *data, size_t size)
{
    if (size == 0)
        return {};
    using rtmp::ChunkStream;
    constexpr qsizetype H = ChunkStream::HandshakeSize;
    const bool server = data[0] & 0x80;
    const auto role = server ? ChunkStream::Role::Server : ChunkStream::Role::Client;
    QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (!server && (data[0] & 0x40) && input.size() >= 1 + 2 * H) {
        ChunkStream probe(role);
        probe.setHandshakeSeed(7);
        probe.start();
        input.replace(1 + H + 8, H - 8, probe.handshakeRandom());
    }

    QString problem;
    const Run all = feed(role, input, 0, &problem);
    const Run parts = feed(role, input, 1 + (data[0] & 0x3f), &problem);
    if (!problem.isEmpty())
        return problem;
    if (all.broken != parts.broken || all.open != parts.open)
        return QStringLiteral("the state depends on how the bytes were cut");
    if (all.messages.size() != parts.messages.size())
        return QStringLiteral("%1 messages at once, %2 in parts").arg(all.messages.size()).arg(parts.messages.size());
    for (size_t i = 0; i < all.messages.size(); ++i) {
        const rtmp::Message &a = all.messages[i], &b = parts.messages[i];
        if (a.type != b.type || a.streamId != b.streamId || a.timestamp != b.timestamp || a.body != b.body)
            return QStringLiteral("message %1 differs with how the bytes were cut").arg(i);
    }
    if (all.broken && all.error.isEmpty())
        return QStringLiteral("broken without a reason");

    // What this end answered to the hello it read.
    const bool helloRead = input.size() >= 1 + H && quint8(input[0]) == 3;
    if (!helloRead && !all.broken && all.output.size() != (server ? 0 : 1 + H))
        return QStringLiteral("%1 bytes sent before a hello was read").arg(all.output.size());
    if (helloRead) {
        const qsizetype answer = server ? 1 + 2 * H : 2 * H + 1;
        if (all.output.size() < answer || parts.output.left(answer) != all.output.left(answer))
            return QStringLiteral("the handshake answer is %1 bytes").arg(all.output.size());
        const QByteArray echo = all.output.mid(1 + H, H);
        if (echo.left(4) != input.mid(1, 4) || echo.mid(4, 4) != QByteArray(4, 0) || echo.mid(8) != input.mid(9, H - 8))
            return QStringLiteral("the echo is not the peer's hello");
        if (server && quint8(all.output[0]) != 3)
            return QStringLiteral("the server answered version %1").arg(quint8(all.output[0]));
    }
    if (all.open && input.size() < 1 + 2 * H)
        return QStringLiteral("open before the peer's echo arrived");
    if (!all.open && !all.broken && input.size() >= 1 + 2 * H)
        return QStringLiteral("a whole handshake left the stream neither open nor broken");
    return {};
}

} // namespace handshakefuzz
