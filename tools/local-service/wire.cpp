// The gateway's side of the remoting envelope.
#include "wire.h"

#include "platform/amf/amf.h"

namespace localservice {

namespace {
// Far more than any client sends in one request.
constexpr quint16 kMaxMessages = 64;
} // namespace

// Appends each call as it is parsed, so after a false return the list may still hold the calls
// read before the failure.
bool readRequest(const QByteArray &body, QList<WireCall> *calls, QString *error)
{
    amf::Reader r(body);
    quint16 version = 0, headers = 0, messages = 0;
    if (!r.readU16(&version) || (version != 0 && version != 3)) {
        *error = QStringLiteral("not a remoting packet");
        return false;
    }
    if (!r.readU16(&headers)) {
        *error = r.error();
        return false;
    }
    // Headers are decoded only to move the reader on to the message count; their values are
    // dropped.
    for (quint16 i = 0; i < headers; ++i) {
        QString name;
        quint8 must = 0;
        quint32 length = 0;
        QVariant value;
        if (!r.readUtf8(&name) || !r.readU8(&must) || !r.readU32(&length) || !r.readAmf0(&value)) {
            *error = r.error();
            return false;
        }
    }
    // A count of 65 reads fine, leaving the reader without an error of its own, hence the separate
    // text.
    if (!r.readU16(&messages) || messages > kMaxMessages) {
        *error = r.failed() ? r.error() : QStringLiteral("too many messages");
        return false;
    }
    for (quint16 i = 0; i < messages; ++i) {
        WireCall call;
        quint32 length = 0;
        QVariant value;
        if (!r.readUtf8(&call.target) || !r.readUtf8(&call.response) || !r.readU32(&length) || !r.readAmf0(&value)) {
            *error = r.error();
            return false;
        }
        call.args = value.metaType().id() == QMetaType::QVariantList ? value.toList() : amf::asList(value);
        calls->append(call);
        // AMF3 references count from the start of each message, so entries must not carry over to
        // the next.
        r.resetAmf3Tables();
    }
    return true;
}

QByteArray writeReply(const QList<WireReply> &replies)
{
    amf::Writer w;
    w.writeU16(3);
    w.writeU16(0);
    w.writeU16(quint16(replies.size()));
    for (const WireReply &reply : replies) {
        // The client matches replies by this target: "/1" becomes "/1/onResult", or "/1/onStatus"
        // for a fault.
        w.writeUtf8(reply.response + (reply.fault ? QStringLiteral("/onStatus") : QStringLiteral("/onResult")));
        w.writeUtf8(QStringLiteral("null"));
        // The length precedes the body, so the value is encoded apart to learn its size, marker
        // byte included.
        amf::Writer value;
        // AMF0 marker that switches the value to AMF3.
        value.writeU8(0x11);
        value.writeAmf3(reply.value);
        w.writeU32(quint32(value.size()));
        w.writeRaw(value.data());
    }
    return w.data();
}

} // namespace localservice
