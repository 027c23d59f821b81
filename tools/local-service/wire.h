// The gateway's side of the remoting envelope: read a request packet, write its replies.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace localservice {

struct WireCall
{
    QString target;   //!< the service name
    QString response; //!< "/1", "/2", ...
    QVariantList args;
};

struct WireReply
{
    QString response;
    bool fault = false;
    QVariant value;
};

//! The calls of a request packet; false with a reason when the bytes are no packet.
bool readRequest(const QByteArray &body, QList<WireCall> *calls, QString *error);
//! One reply packet answering the given calls in order.
QByteArray writeReply(const QList<WireReply> &replies);

} // namespace localservice
