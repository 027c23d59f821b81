// One fuzz input as what a peer sends to either end's chunk layer after a good handshake, and
// the commands, data and aggregates it reassembles. Shared by the libFuzzer target and the test
// that replays the corpus.
#pragma once

#include "platform/rtmp/chunkstream.h"
#include "platform/rtmp/command.h"

#include <QString>
#include <cstring>

namespace chunksfuzz {

//! Returns a problem, or empty.
inline QString runOne(const quint8 *data, size_t size)
{
    if (size == 0)
        return {};
    // The top bit of the first byte picks the end: the client's parser, or the server's that the
    // local service runs on what clients send.
    const bool server = data[0] & 0x80;
    rtmp::ChunkStream client(server ? rtmp::ChunkStream::Role::Server : rtmp::ChunkStream::Role::Client);
    client.setHandshakeSeed(1);
    client.start();
    if (server) {
        QByteArray hello(1, 3);
        hello += QByteArray(rtmp::ChunkStream::HandshakeSize * 2, 'c');
        if (!client.feed(hello) || !client.isHandshakeDone())
            return QStringLiteral("the server refused a good hello");
    } else {
        const QByteArray c0c1 = client.takeOutput();
        QByteArray hello(1, 3);
        hello += QByteArray(rtmp::ChunkStream::HandshakeSize, 's');
        hello += c0c1.mid(1);
        if (!client.feed(hello) || !client.isHandshakeDone())
            return QStringLiteral("the client refused a good hello");
    }
    client.takeOutput();

    // The rest of the first byte picks how the input is cut into reads, so partial chunks are
    // exercised too.
    const size_t step = 1 + (data[0] & 0x7f) % 64;
    const auto *p = reinterpret_cast<const char *>(data + 1);
    size_t left = size - 1;
    bool straight = false;
    while (left > 0 && !client.isBroken()) {
        const size_t n = left < step ? left : step;
        // Every other read as a socket read does it: into room larger than what arrives.
        if ((straight = !straight)) {
            std::memcpy(client.inputSpace(qsizetype(2 * n)), p, n);
            client.feedWritten(qsizetype(n));
        } else {
            client.feed(QByteArrayView(p, qsizetype(n)));
        }
        p += n;
        left -= n;
        for (const rtmp::Message &m : client.takeMessages()) {
            rtmp::Command c;
            QString error;
            QString handler;
            QVariantList args;
            std::vector<rtmp::Message> parts;
            switch (m.type) {
            case rtmp::CommandAmf0Message:
            case rtmp::CommandAmf3Message:
                rtmp::decodeCommand(m, &c, &error);
                break;
            case rtmp::DataAmf0Message:
            case rtmp::DataAmf3Message:
                rtmp::decodeData(m, &handler, &args, &error);
                break;
            case rtmp::AggregateMessage:
                rtmp::ChunkStream::splitAggregate(m, &parts);
                break;
            default:
                break;
            }
        }
        client.takeOutput();
    }
    return {};
}

} // namespace chunksfuzz
