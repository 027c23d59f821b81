// The local service's guarded HTTP listener.
#include "httpguard.h"

#include <QTcpSocket>
#include <QTimer>

namespace localservice {

namespace {

//! Follows one connection's requests byte by byte, ahead of the parser that answers them. It
//! only peeks: each readyRead reaches it first, before the parser reads the same bytes.
class ConnectionGuard : public QObject
{
public:
    ConnectionGuard(QTcpSocket *socket, const HttpLimits &limits) : QObject(socket), m_socket(socket), m_limits(limits)
    {
        // A backstop below the checks: the socket never buffers more than one whole request.
        socket->setReadBufferSize(limits.maxHeader + limits.maxBody + 64 * 1024);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { m_socket->abort(); });
        connect(socket, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this] { onBytesWritten(); });
        m_timer.start(m_limits.idleMs);
    }

private:
    enum class Phase
    {
        Idle,      //!< between requests
        Header,    //!< request line and headers arriving
        Body,      //!< the body arriving
        Answering, //!< the whole request is in; the service answers when it will
    };

    void onReadyRead()
    {
        if (m_refused)
            return;
        const QByteArray fresh = m_socket->peek(m_socket->bytesAvailable());
        qsizetype i = 0;
        while (i < fresh.size() && !m_refused) {
            switch (m_phase) {
            case Phase::Idle:
            case Phase::Answering:
                // A request may follow another before its answer; it is watched the same way.
                m_phase = Phase::Header;
                m_header.clear();
                m_timer.start(m_limits.requestMs);
                break;
            case Phase::Header: {
                // The blank line may straddle two reads: search again from three bytes back.
                const qsizetype from = m_header.size();
                m_header.append(fresh.constData() + i, fresh.size() - i);
                const qsizetype found = m_header.indexOf("\r\n\r\n", qMax<qsizetype>(0, from - 3));
                if (found < 0) {
                    if (m_header.size() > m_limits.maxHeader)
                        return refuse(431, "Request Header Fields Too Large");
                    i = fresh.size();
                    break;
                }
                if (found + 4 > m_limits.maxHeader)
                    return refuse(431, "Request Header Fields Too Large");
                i += found + 4 - from;
                m_header.truncate(found + 4);
                if (!headerDone())
                    return;
                break;
            }
            case Phase::Body: {
                const qint64 take = qMin<qint64>(m_bodyLeft, fresh.size() - i);
                m_bodyLeft -= take;
                i += take;
                if (m_bodyLeft == 0)
                    requestDone();
                break;
            }
            }
        }
    }

    //! false when the request was refused.
    bool headerDone()
    {
        m_bodyLeft = 0;
        const QList<QByteArray> lines = m_header.split('\n');
        // HTTP/1.0 closes after each answer unless it asks to keep the connection.
        m_closeAfter = lines.first().trimmed().endsWith("HTTP/1.0");
        for (qsizetype n = 1; n < lines.size(); ++n) {
            const QByteArray line = lines.at(n).trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length") {
                bool ok = false;
                const qint64 length = value.toLongLong(&ok);
                if (!ok || length < 0) {
                    refuse(400, "Bad Request");
                    return false;
                }
                if (length > m_limits.maxBody) {
                    refuse(413, "Payload Too Large");
                    return false;
                }
                m_bodyLeft = length;
            } else if (name == "transfer-encoding") {
                // A body of unknown length cannot be refused early: ask for its length instead.
                refuse(411, "Length Required");
                return false;
            } else if (name == "connection") {
                const QByteArray v = value.toLower();
                if (v.contains("close"))
                    m_closeAfter = true;
                else if (v.contains("keep-alive"))
                    m_closeAfter = false;
            }
        }
        if (m_bodyLeft > 0)
            m_phase = Phase::Body;
        else
            requestDone();
        return true;
    }

    void requestDone()
    {
        m_phase = Phase::Answering;
        m_timer.stop();
    }

    void onBytesWritten()
    {
        if (m_refused || m_phase != Phase::Answering || m_socket->bytesToWrite() > 0)
            return;
        if (m_closeAfter) {
            m_socket->disconnectFromHost();
            return;
        }
        m_phase = Phase::Idle;
        m_timer.start(m_limits.idleMs);
    }

    void refuse(int status, const char *reason)
    {
        m_refused = true;
        m_timer.stop();
        // The parser behind this guard must not see the request: it would buffer it whole.
        disconnect(m_socket, &QTcpSocket::readyRead, nullptr, nullptr);
        m_socket->setReadBufferSize(1);
        const QByteArray text = QByteArray(reason) + '\n';
        m_socket->write("HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
                        "\r\nContent-Type: text/plain\r\nContent-Length: " + QByteArray::number(text.size()) +
                        "\r\nConnection: close\r\n\r\n" + text);
        m_socket->disconnectFromHost();
        // A peer that never reads the refusal does not keep the socket.
        QTimer::singleShot(m_limits.requestMs, m_socket, [socket = m_socket] { socket->abort(); });
    }

    QTcpSocket *m_socket;
    HttpLimits m_limits;
    QTimer m_timer;
    Phase m_phase = Phase::Idle;
    QByteArray m_header;
    qint64 m_bodyLeft = 0;
    bool m_closeAfter = false;
    bool m_refused = false;
};

} // namespace

HttpGuardServer::HttpGuardServer(HttpLimits limits, QObject *parent) : QTcpServer(parent), m_limits(limits) {}

void HttpGuardServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    // Connected before the parser's own slot, so the guard sees every byte first.
    new ConnectionGuard(socket, m_limits);
    addPendingConnection(socket);
}

} // namespace localservice
