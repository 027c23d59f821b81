// Command and data messages of the RTMP command layer, shared by the client and the server side.
#pragma once

#include "platform/rtmp/chunkstream.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace rtmp {

//! Chunk streams used for what this layer sends; separate ones keep headers short.
enum ChunkStreamIds : quint32
{
    ControlChunkStream = 2,
    CommandChunkStream = 3,
    DataChunkStream = 5,
    AudioChunkStream = 6,
    VideoChunkStream = 7,
    StreamCommandChunkStream = 8,
};

struct Command
{
    QString name;
    double transactionId = 0;
    //! The command object (often null) followed by the arguments.
    QVariantList values;
    QVariant object() const { return values.value(0); }
    QVariantList args() const { return values.mid(1); }
};

//! AMF0 body: name, transaction id, command object, arguments.
QByteArray encodeCommand(const QString &name, double transactionId, const QVariant &object,
                         const QVariantList &args = {});
//! Reads a type 20 or type 17 command; false with *error set when malformed.
bool decodeCommand(const Message &message, Command *out, QString *error);

//! AMF0 body of a data message: the handler name and its values.
QByteArray encodeData(const QString &handler, const QVariantList &args);
//! Reads a type 18 or type 15 data message.
bool decodeData(const Message &message, QString *handler, QVariantList *args, QString *error);

//! The information object of an onStatus report or a connect answer.
QVariantMap statusInfo(const QString &level, const QString &code, const QString &description = {});

QVariant amfNull();

} // namespace rtmp
