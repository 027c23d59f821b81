// The local service's listening socket: every HTTP connection is watched before Qt's request
// parser reads it, so that a client cannot make the service hold an endless header, a huge body or
// an idle connection.
#pragma once

#include <QTcpServer>

namespace localservice {

struct HttpLimits
{
    qint64 maxHeader = 16 * 1024; //!< request line and headers together
    qint64 maxBody = 1024 * 1024; //!< by Content-Length; no chunked bodies
    int requestMs = 10000;        //!< from a request's first byte to its last
    int idleMs = 30000;           //!< an open connection with no request in it
};

//! Refuses a request whose header outgrows maxHeader (431) or whose Content-Length exceeds maxBody
//! (413, before any of the body is read), closes a connection whose request is not complete
//! within requestMs or which carries no request for idleMs, and closes a connection after the
//! answer to a request that said "Connection: close". While the service works on an answer (or
//! holds it back on purpose) the connection is left alone.
class HttpGuardServer : public QTcpServer
{
    Q_OBJECT

public:
    explicit HttpGuardServer(HttpLimits limits, QObject *parent = nullptr);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    HttpLimits m_limits;
};

} // namespace localservice
