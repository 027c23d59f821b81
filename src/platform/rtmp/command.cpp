// Command and data messages of the RTMP command layer.
#include "platform/rtmp/command.h"

#include "platform/amf/amf.h"

namespace rtmp {

// Builds the bodies of RTMP command and data messages as AMF0 and takes received ones apart again.
// Both directions keep the same order of values: the name first, then for a command the
// transaction id, the command object and the arguments. The decoders return false with *error set
// on a malformed body, and what was read before the fault stays in the out parameters. No state is
// kept between calls.
QVariant amfNull()
{
    return QVariant::fromValue(nullptr);
}

QByteArray encodeCommand(const QString &name, double transactionId, const QVariant &object, const QVariantList &args)
{
    amf::Writer w;
    w.writeAmf0(name);
    w.writeAmf0(transactionId);
    w.writeAmf0(object);
    for (const QVariant &a : args)
        w.writeAmf0(a);
    return w.data();
}

namespace {

// Type 17 and type 15 bodies start with a format byte, then AMF0 values that may switch to AMF3.
QByteArrayView amf0Part(const Message &message, bool amf3Type)
{
    // The view points into message.body, so the message has to stay unchanged while it is used.
    QByteArrayView body(message.body);
    // An AMF0 string starts with the marker 2, so a leading 0 can only be the format byte: 00 02
    // ... becomes 02 ..., and a body without that byte passes as it is.
    if (amf3Type && !body.isEmpty() && body.front() == 0)
        body = body.sliced(1);
    return body;
}

} // namespace

bool decodeCommand(const Message &message, Command *out, QString *error)
{
    amf::Reader r(amf0Part(message, message.type == CommandAmf3Message));
    QVariant name;
    QVariant tx;
    if (!r.readAmf0(&name) || name.typeId() != QMetaType::QString) {
        *error = QStringLiteral("a command without a name");
        return false;
    }
    out->name = name.toString();
    if (!r.readAmf0(&tx) || tx.typeId() != QMetaType::Double) {
        // Some senders end a notification after the name; that is a call without an answer.
        if (r.atEnd() && !r.failed()) {
            out->transactionId = 0;
            return true;
        }
        *error = QStringLiteral("command %1 without a transaction id").arg(out->name);
        return false;
    }
    out->transactionId = tx.toDouble();
    while (!r.atEnd()) {
        QVariant v;
        if (!r.readAmf0(&v)) {
            *error = QStringLiteral("command %1: %2").arg(out->name, r.error());
            return false;
        }
        // Appended without clearing first: values left in *out from before would shift what
        // object() and args() return.
        out->values.append(v);
    }
    return true;
}

QByteArray encodeData(const QString &handler, const QVariantList &args)
{
    amf::Writer w;
    w.writeAmf0(handler);
    for (const QVariant &a : args)
        w.writeAmf0(a);
    return w.data();
}

bool decodeData(const Message &message, QString *handler, QVariantList *args, QString *error)
{
    amf::Reader r(amf0Part(message, message.type == DataAmf3Message));
    QVariant name;
    if (!r.readAmf0(&name) || name.typeId() != QMetaType::QString) {
        *error = QStringLiteral("a data message without a handler name");
        return false;
    }
    *handler = name.toString();
    // A handler name alone is valid and leaves *args as it was.
    while (!r.atEnd()) {
        QVariant v;
        if (!r.readAmf0(&v)) {
            *error = QStringLiteral("data message %1: %2").arg(*handler, r.error());
            return false;
        }
        args->append(v);
    }
    return true;
}

QVariantMap statusInfo(const QString &level, const QString &code, const QString &description)
{
    QVariantMap info;
    info.insert(QStringLiteral("level"), level);
    info.insert(QStringLiteral("code"), code);
    if (!description.isEmpty())
        info.insert(QStringLiteral("description"), description);
    return info;
}

} // namespace rtmp
