// A small HTTP/1.0 photo server on loopback for the tests of the picture loader and of the views
// that show host photos: each request's path is answered by a handler, by default the files of a
// folder.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>

namespace testsupport {

class PhotoServer : public QTcpServer
{
public:
    struct Reply
    {
        QByteArray status = "200 OK";
        QByteArray body;
    };
    using Handler = std::function<Reply(const QByteArray &path)>;

    //! Answers with handler; listens on a free port of 127.0.0.1 at once.
    explicit PhotoServer(Handler handler) : m_handler(std::move(handler))
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { serve(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost, 0);
    }
    //! Serves the files of folder, 404 for any other path.
    static Handler folder(const QString &folder)
    {
        return [folder](const QByteArray &path) {
            QFile f(QDir(folder).filePath(QString::fromUtf8(QByteArray::fromPercentEncoding(path)).mid(1)));
            if (path.contains("..") || !f.open(QIODevice::ReadOnly))
                return Reply{"404 Not Found", "no"};
            return Reply{"200 OK", f.readAll()};
        };
    }

    int hits = 0;
    QByteArrayList paths;
    QString url(const QString &path = QString()) const
    {
        return u"http://127.0.0.1:" + QString::number(serverPort()) + path;
    }

private:
    void serve(QTcpSocket *s)
    {
        m_pending[s] += s->readAll();
        if (!m_pending[s].contains("\r\n\r\n"))
            return;
        const QByteArray path = m_pending.take(s).split(' ').value(1);
        ++hits;
        paths.append(path);
        const Reply r = m_handler(path);
        s->write("HTTP/1.0 " + r.status + "\r\nContent-Type: image/png\r\nContent-Length: " +
                 QByteArray::number(r.body.size()) + "\r\nConnection: close\r\n\r\n" + r.body);
        s->disconnectFromHost();
    }

    Handler m_handler;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

} // namespace testsupport
