// One fuzz input as the whole HTTP answer of a gateway on loopback: status line, headers, framing,
// content coding and the remoting envelope in the body, read by a real remoting call. Shared by
// the libFuzzer target and the test that replays the corpus. Needs a QCoreApplication.
#pragma once

#include "platform/remoting/gateway.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace gatewayfuzz {

//! Answers each connection with the bytes it is given, once the whole request has arrived, and
//! closes it.
class Answerer : public QObject
{
public:
    Answerer()
    {
        if (!m_server.listen(QHostAddress::LocalHost))
            qFatal("cannot listen on loopback");
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { onRequest(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/gateway").arg(m_server.serverPort())); }
    void setAnswer(const QByteArray &answer) { m_answer = answer; }

private:
    void onRequest(QTcpSocket *s)
    {
        QByteArray &in = m_requests[s];
        in += s->readAll();
        const qsizetype end = in.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        qsizetype length = 0;
        for (const QByteArray &line : in.left(end).split('\n')) {
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        }
        if (in.size() < end + 4 + length)
            return;
        m_requests.remove(s);
        s->write(m_answer);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_answer;
    QHash<QTcpSocket *, QByteArray> m_requests;
};

inline Answerer &answerer()
{
    static Answerer *a = new Answerer; // lives as long as the process, like the event loop
    return *a;
}

//! Returns a problem, or empty.
inline QString runOne(const quint8 *data, size_t size)
{
    Answerer &server = answerer();
    server.setAnswer(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));

    remoting::Gateway gateway(server.url());
    remoting::PendingCall *call = gateway.call(QStringLiteral("fuzz.answer"), {QStringLiteral("one"), 2});
    int outcomes = 0;
    QString problem;
    QEventLoop loop;
    auto ended = [&](const QString &reason, bool needsReason) {
        ++outcomes;
        if (needsReason && reason.isEmpty())
            problem = QStringLiteral("a call ended without a reason");
        loop.quit();
    };
    QObject::connect(call, &remoting::PendingCall::result, &loop, [&](const QVariant &) { ended({}, false); });
    QObject::connect(call, &remoting::PendingCall::fault, &loop, [&](const QVariant &) { ended({}, false); });
    QObject::connect(call, &remoting::PendingCall::failed, &loop, [&](const QString &r) { ended(r, true); });
    QObject::connect(call, &remoting::PendingCall::refused, &loop, [&](const QString &r) { ended(r, true); });
    // The server closes the connection after its answer, so every call has an end well within this.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    loop.exec();
    if (outcomes == 0)
        return QStringLiteral("no outcome after %1 ms").arg(clock.elapsed());
    // Let the call and its reply delete themselves, and see that nothing more is emitted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (outcomes != 1)
        return QStringLiteral("%1 outcomes for one call").arg(outcomes);
    return problem;
}

} // namespace gatewayfuzz
