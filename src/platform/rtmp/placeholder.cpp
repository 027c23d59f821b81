// Inert stand-in so the layers above link while the RTMP layer is written; replaced by it.
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"

namespace rtmp {

// An inert implementation of the two client classes. The calls that would act do nothing,
// isConnected() returns false, uri() is empty and bufferTime() is 0 whatever was set before. No
// signal is emitted here, so a caller that waits for a status report after connect() or play()
// gets none. The private pointers stay null, and there is nothing to free.
struct NetConnection::Private {};
NetConnection::NetConnection(QObject *parent) : QObject(parent) {}
NetConnection::~NetConnection() = default;
void NetConnection::setClient(ClientObject) {}
void NetConnection::connect(const QString &, const QVariantList &) {}
void NetConnection::call(const QString &, Responder, const QVariantList &) {}
void NetConnection::close() {}
bool NetConnection::isConnected() const { return false; }
QString NetConnection::uri() const { return {}; }

struct NetStream::Private {};
NetStream::NetStream(NetConnection *, QObject *parent) : QObject(parent) {}
NetStream::~NetStream() = default;
void NetStream::setBufferTime(double) {}
double NetStream::bufferTime() const { return 0; }
void NetStream::play(const QString &) {}
void NetStream::receiveAudio(bool) {}
void NetStream::receiveVideo(bool) {}
void NetStream::publish(const QString &, const QString &) {}
void NetStream::sendAudio(quint32, const QByteArray &) {}
void NetStream::sendVideo(quint32, const QByteArray &) {}
void NetStream::send(const QString &, const QVariantList &) {}
void NetStream::close() {}

} // namespace rtmp
