// The AMF remoting envelope.
#include "packet.h"

#include "platform/amf/amf.h"

using namespace Qt::StringLiterals;

namespace remoting {

namespace {

// Builds and reads whole packets in memory, for both the calling and the answering side.
// decodeRequest() and decodeReply() start from decodePacket(), and encodeReply() ends in
// encodePacket(), while encodeRequest() writes the envelope itself because its arguments are
// encoded differently. Each value travels behind a 32-bit byte length, which writeValue() and
// readValue() handle. The decoders fill their results only on success.
constexpr quint8 kAvmPlus = 0x11;
constexpr quint8 kStrictArray = 0x0A;
// Writers that cannot know a value's length before writing it send one of these.
constexpr quint32 kUnknownLength = 0xFFFFFFFF;

// The value gets a buffer of its own so that its size is known when writeValue() puts the length
// in front. Versions 1 and 2 are written as AMF0, like 0.
QByteArray valueBytes(const QVariant &value, quint16 version)
{
    amf::Writer w;
    if (version == 3) {
        w.writeU8(kAvmPlus);
        w.writeAmf3(value);
    } else {
        w.writeAmf0(value);
    }
    return w.data();
}

void writeValue(amf::Writer &w, const QByteArray &bytes)
{
    w.writeU32(quint32(bytes.size()));
    w.writeRaw(bytes);
}

bool readValue(QByteArrayView data, amf::Reader &r, QVariant *out, QString *error)
{
    quint32 len;
    if (!r.readU32(&len)) {
        *error = r.error();
        return false;
    }
    // Without a usable length the value is read in place, and its own end marks where the next
    // item begins. r serves the whole packet, so its reference tables are cleared first; the sized
    // branch below starts a new reader instead.
    if (len == kUnknownLength || len == 0) {
        r.resetAmf0Table();
        r.resetAmf3Tables();
        if (!r.readAmf0(out)) {
            *error = r.error();
            return false;
        }
        return true;
    }
    if (qsizetype(len) > r.remaining()) {
        *error = u"a value of %1 bytes with %2 left"_s.arg(len).arg(r.remaining());
        return false;
    }
    // Read inside the declared length, so a broken value cannot run into the next message.
    amf::Reader value(data.sliced(r.pos(), qsizetype(len)));
    if (!value.readAmf0(out)) {
        *error = value.error();
        return false;
    }
    // Moves by the declared length, not by what the value used: a value that ends after 8 of 10
    // declared bytes still leaves r at the next item.
    r.skip(len);
    return true;
}

bool isArray(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::QVariantList || t == qMetaTypeId<amf::Amf3Array>() || t == qMetaTypeId<amf::EcmaArray>();
}

} // namespace

QByteArray encodePacket(const Packet &packet)
{
    amf::Writer w;
    w.writeU16(packet.version);
    // The count and the loop share the 16-bit limit, so the count matches what follows; entries
    // past 65535 are left out.
    w.writeU16(quint16(qMin<qsizetype>(packet.headers.size(), 0xFFFF)));
    for (qsizetype i = 0; i < packet.headers.size() && i < 0xFFFF; ++i) {
        const Header &h = packet.headers.at(i);
        w.writeUtf8(h.name);
        w.writeU8(h.mustUnderstand ? 1 : 0);
        writeValue(w, valueBytes(h.value, packet.version));
    }
    w.writeU16(quint16(qMin<qsizetype>(packet.messages.size(), 0xFFFF)));
    for (qsizetype i = 0; i < packet.messages.size() && i < 0xFFFF; ++i) {
        const Message &m = packet.messages.at(i);
        w.writeUtf8(m.target);
        w.writeUtf8(m.response);
        writeValue(w, valueBytes(m.body, packet.version));
    }
    return w.data();
}

bool decodePacket(QByteArrayView data, Packet *out, QString *error)
{
    QString why;
    // error may be null here, but readValue() needs somewhere to write, hence the local why.
    auto bad = [&](const QString &what) {
        if (error)
            *error = u"not an AMF packet: "_s + what;
        return false;
    };
    amf::Reader r(data);
    Packet p;
    quint16 count;
    if (!r.readU16(&p.version))
        return bad(u"%1 bytes"_s.arg(data.size()));
    // This also turns away bodies that are no AMF at all: an HTML page beginning with "<!" reads
    // as version 0x3C21 and is reported as version 15393.
    if (p.version > 3)
        return bad(u"version %1"_s.arg(p.version));
    if (!r.readU16(&count))
        return bad(r.error());
    for (quint16 i = 0; i < count; ++i) {
        Header h;
        quint8 must;
        if (!r.readUtf8(&h.name) || !r.readU8(&must))
            return bad(r.error());
        h.mustUnderstand = must != 0;
        if (!readValue(data, r, &h.value, &why))
            return bad(u"header \"%1\": %2"_s.arg(h.name, why));
        p.headers.append(h);
    }
    if (!r.readU16(&count))
        return bad(r.error());
    for (quint16 i = 0; i < count; ++i) {
        Message m;
        if (!r.readUtf8(&m.target) || !r.readUtf8(&m.response))
            return bad(r.error());
        if (!readValue(data, r, &m.body, &why))
            return bad(u"message \"%1\": %2"_s.arg(m.target, why));
        p.messages.append(m);
    }
    *out = p;
    return true;
}

// Not built through encodePacket(), which would put one AMF3 switch before the whole array instead
// of one before each argument. With no arguments the body is the marker and a zero count, 5 bytes.
QByteArray encodeRequest(const QString &target, const QString &responseUri, const QVariantList &args)
{
    amf::Writer body;
    body.writeU8(kStrictArray);
    body.writeU32(quint32(args.size()));
    for (const QVariant &arg : args) {
        // Every peer reads an argument on its own; a reference into an earlier one would break.
        body.resetAmf3Tables();
        body.writeU8(kAvmPlus);
        body.writeAmf3(arg);
    }
    amf::Writer w;
    w.writeU16(3);
    w.writeU16(0);
    w.writeU16(1);
    w.writeUtf8(target);
    w.writeUtf8(responseUri);
    writeValue(w, body.data());
    return w.data();
}

bool decodeRequest(QByteArrayView data, QList<Request> *out, QString *error)
{
    Packet p;
    if (!decodePacket(data, &p, error))
        return false;
    QList<Request> calls;
    for (const Message &m : std::as_const(p.messages)) {
        QVariantList args = amf::asList(m.body);
        // An empty list beside a non-empty map means the keys are not positions; without this test
        // such a body would pass as a call with no arguments. One bad message rejects the whole
        // packet.
        if (!isArray(m.body) || (args.isEmpty() && !amf::asMap(m.body).isEmpty())) {
            if (error)
                *error = u"the call to \"%1\" has no argument array"_s.arg(m.target);
            return false;
        }
        calls.append(Request{m.target, m.response, args});
    }
    *out = calls;
    return true;
}

QByteArray encodeReply(const QList<Reply> &replies, quint16 version)
{
    Packet p;
    p.version = version;
    for (const Reply &r : replies)
        p.messages.append(Message{r.responseUri + (r.fault ? u"/onStatus"_s : u"/onResult"_s), u"null"_s, r.value});
    return encodePacket(p);
}

QByteArray encodeReply(const QString &responseUri, const QVariant &value, bool fault, quint16 version)
{
    return encodeReply(QList<Reply>{Reply{responseUri, value, fault}}, version);
}

bool decodeReply(QByteArrayView data, const QString &responseUri, bool *fault, QVariant *value, QString *error)
{
    Packet p;
    if (!decodePacket(data, &p, error))
        return false;
    const QString onResult = responseUri + u"/onResult"_s;
    const QString onStatus = responseUri + u"/onStatus"_s;
    // The first match wins. Messages for other response URIs are passed over, so the answer may
    // stand anywhere in the packet.
    for (const Message &m : std::as_const(p.messages)) {
        if (m.target == onResult || m.target == onStatus) {
            *fault = m.target == onStatus;
            *value = m.body;
            return true;
        }
    }
    if (error)
        *error = u"the reply holds no answer to %1"_s.arg(responseUri);
    return false;
}

} // namespace remoting
