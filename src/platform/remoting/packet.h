// The AMF remoting envelope: one packet of headers and messages, for both sides of a gateway.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace remoting {

//! Largest reply the client takes; a gateway that sends more is treated as broken.
inline constexpr qsizetype kMaxReplyBytes = 64 * 1024 * 1024;

struct Header
{
    QString name;
    bool mustUnderstand = false;
    QVariant value;
};

struct Message
{
    QString target;
    QString response;
    QVariant body;
};

//! Version 3 packets carry every value switched to AMF3 (0x11); version 0 packets plain AMF0.
struct Packet
{
    quint16 version = 3;
    QList<Header> headers;
    QList<Message> messages;
};

//! Each header and message value gets fresh AMF3 tables: no reference crosses from one to another.
QByteArray encodePacket(const Packet &packet);
//! Reads a whole packet. Versions 0 to 3 are accepted; AMF3 and AMF0 reference tables restart
//! with each header and message. Bytes after the last message are ignored (gateways written in
//! PHP often append a stray newline). False with *error set on anything malformed.
bool decodePacket(QByteArrayView data, Packet *out, QString *error);

//! One call as a client sends it: the body is a strict array whose elements are each switched
//! to AMF3 with fresh tables.
QByteArray encodeRequest(const QString &target, const QString &responseUri, const QVariantList &args);

struct Request
{
    QString target;
    QString responseUri;
    QVariantList args;
};

//! The calls of a request packet, for the server side. A message whose body is not an array
//! (strict, AMF3, or ECMA keyed 0..n-1) makes the packet invalid.
bool decodeRequest(QByteArrayView data, QList<Request> *out, QString *error);

struct Reply
{
    QString responseUri; //!< the request's "/N"
    QVariant value;
    bool fault = false; //!< answered as "/N/onStatus" instead of "/N/onResult"
};

QByteArray encodeReply(const QList<Reply> &replies, quint16 version = 3);
QByteArray encodeReply(const QString &responseUri, const QVariant &value, bool fault = false, quint16 version = 3);

//! Finds the answer to responseUri ("/1") in a reply packet: "/1/onResult" sets *fault false,
//! "/1/onStatus" sets it true. False with *error set when the packet is malformed or holds no
//! answer to responseUri.
bool decodeReply(QByteArrayView data, const QString &responseUri, bool *fault, QVariant *value, QString *error);

} // namespace remoting
