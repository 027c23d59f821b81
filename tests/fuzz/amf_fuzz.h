// One fuzz input through the AMF decoders and the remoting envelope. Shared by the libFuzzer
// target and the unit test that replays the checked-in corpus.
#pragma once

#include "platform/amf/amf.h"
#include "platform/remoting/packet.h"

#include <QByteArray>
#include <QString>

namespace amffuzz {

//! Re-encoding what was decoded must read back, and a second round must give the same bytes.
inline QString checkStable(const QVariant &value, bool amf3)
{
    auto encode = [amf3](const QVariant &v) {
        amf::Writer w;
        if (amf3)
            w.writeAmf3(v);
        else
            w.writeAmf0(v);
        return w.data();
    };
    const QByteArray first = encode(value);
    amf::Reader r(first);
    QVariant again;
    if (!(amf3 ? r.readAmf3(&again) : r.readAmf0(&again)))
        return QStringLiteral("re-encoded value does not decode: ") + r.error();
    if (!r.atEnd())
        return QStringLiteral("re-encoded value leaves bytes");
    const QByteArray second = encode(again);
    if (second != first)
        return QStringLiteral("second round differs: ") + QString::fromLatin1(first.toHex()) + QStringLiteral(" vs ") +
               QString::fromLatin1(second.toHex());
    return {};
}

//! The first byte picks the decoder; the rest is its input. Returns a problem, or empty.
inline QString runOne(const quint8 *data, size_t size)
{
    if (size == 0)
        return {};
    const QByteArray input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // Re-encoding expands references; keep that affordable.
    constexpr qint64 kCheckLimit = 200000;
    switch (data[0] % 3) {
    case 0:
    case 1: {
        const bool amf3 = data[0] % 3 == 1;
        amf::Reader r(input);
        QVariant v;
        while (!r.atEnd()) {
            const qsizetype before = r.pos();
            const qint64 expandedBefore = r.expandedValues();
            if (!(amf3 ? r.readAmf3(&v) : r.readAmf0(&v))) {
                if (r.error().isEmpty())
                    return QStringLiteral("failure without an error text");
                break;
            }
            if (r.pos() <= before || r.pos() > input.size())
                return QStringLiteral("reader position did not advance within the input");
            if (r.expandedValues() - expandedBefore < kCheckLimit) {
                const QString problem = checkStable(v, amf3);
                if (!problem.isEmpty())
                    return problem;
            }
        }
        return {};
    }
    default: {
        remoting::Packet p;
        QString error;
        if (remoting::decodePacket(input, &p, &error)) {
            const QByteArray again = remoting::encodePacket(p);
            remoting::Packet q;
            if (!remoting::decodePacket(again, &q, &error))
                return QStringLiteral("re-encoded packet does not decode: ") + error;
        } else if (error.isEmpty()) {
            return QStringLiteral("packet failure without an error text");
        }
        bool fault = false;
        QVariant value;
        remoting::decodeReply(input, QStringLiteral("/1"), &fault, &value, &error);
        QList<remoting::Request> calls;
        remoting::decodeRequest(input, &calls, &error);
        return {};
    }
    }
}

} // namespace amffuzz
