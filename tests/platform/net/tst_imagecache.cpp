// The photo cache against a real HTTP server on loopback: one load per address, LRU eviction, retry after failure.
#include "platform/net/imagecache.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using nova::net::ImageCache;

namespace {

// A minimal HTTP/1.0 server: "/img/<n>" a small PNG, "/missing" 404, "/flaky" 500 until healed,
// "/huge" a body over the cache's limit, "/garbage" bytes that are no picture.
class PhotoServer : public QTcpServer
{
public:
    int hits = 0;
    bool healed = false;

    PhotoServer()
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(Qt::red);
        QBuffer buf(&m_png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] { serve(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString url(const QString &path) const { return u"http://127.0.0.1:" + QString::number(serverPort()) + path; }

private:
    void serve(QTcpSocket *s)
    {
        m_pending[s] += s->readAll();
        if (!m_pending[s].contains("\r\n\r\n"))
            return;
        const QByteArray path = m_pending.take(s).split(' ').value(1);
        ++hits;
        QByteArray status = "200 OK", body = m_png;
        if (path == "/missing") {
            status = "404 Not Found";
            body = "no";
        } else if (path == "/flaky" && !healed) {
            status = "500 Internal Server Error";
            body = "later";
        } else if (path == "/huge") {
            body = QByteArray(ImageCache::maxBodyBytes + 1024, 'x');
        } else if (path == "/garbage") {
            body = "this is not a picture";
        }
        s->write("HTTP/1.0 " + status + "\r\nContent-Type: image/png\r\nContent-Length: " +
                 QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QByteArray m_png;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

} // namespace

class TstImageCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_server = new PhotoServer;
        QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    }
    void cleanup() { delete m_server; }

    void loadsOncePerAddress();
    void failures_data();
    void failures();
    void failedLoadRetriedOnNextRequest();
    void leastRecentlyUsedIsEvicted();
    void unknownSchemeFails();

private:
    PhotoServer *m_server = nullptr;
};

void TstImageCache::loadsOncePerAddress()
{
    ImageCache cache;
    QSignalSpy loaded(&cache, &ImageCache::loaded);
    const QString a = m_server->url(QStringLiteral("/img/1"));
    QCOMPARE(cache.request(a), ImageCache::State::Loading);
    QCOMPARE(cache.request(a), ImageCache::State::Loading); // under way: nothing new
    QVERIFY(cache.contains(a));
    QTRY_COMPARE(loaded.size(), 1);
    QCOMPARE(cache.request(a), ImageCache::State::Ready);
    QCOMPARE(cache.image(a).size(), QSize(8, 8));
    QCOMPARE(m_server->hits, 1);
    QCOMPARE(cache.loadsStarted(), 1);
}

void TstImageCache::failures_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("404") << "/missing";
    QTest::newRow("server error") << "/flaky";
    QTest::newRow("not a picture") << "/garbage";
    QTest::newRow("body over the limit") << "/huge";
}

void TstImageCache::failures()
{
    QFETCH(QString, path);
    ImageCache cache;
    QSignalSpy failed(&cache, &ImageCache::failed);
    cache.request(m_server->url(path));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 10000);
    QCOMPARE(cache.state(m_server->url(path)), ImageCache::State::Failed);
    QVERIFY(cache.image(m_server->url(path)).isNull());
}

void TstImageCache::failedLoadRetriedOnNextRequest()
{
    ImageCache cache;
    QSignalSpy failed(&cache, &ImageCache::failed);
    QSignalSpy loaded(&cache, &ImageCache::loaded);
    const QString u = m_server->url(QStringLiteral("/flaky"));
    cache.request(u);
    QTRY_COMPARE(failed.size(), 1);
    m_server->healed = true;
    QCOMPARE(cache.request(u), ImageCache::State::Loading);
    QTRY_COMPARE(loaded.size(), 1);
    QCOMPARE(cache.state(u), ImageCache::State::Ready);
    QCOMPARE(m_server->hits, 2);
}

void TstImageCache::leastRecentlyUsedIsEvicted()
{
    ImageCache cache(300);
    QSignalSpy loaded(&cache, &ImageCache::loaded);
    for (int i = 0; i < 300; ++i)
        cache.request(m_server->url(u"/img/" + QString::number(i)));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 300, 20000);
    QCOMPARE(cache.size(), 300);
    // Touch the first so the second becomes the oldest.
    QCOMPARE(cache.request(m_server->url(QStringLiteral("/img/0"))), ImageCache::State::Ready);
    cache.request(m_server->url(QStringLiteral("/img/300")));
    QCOMPARE(cache.size(), 300);
    QVERIFY(cache.contains(m_server->url(QStringLiteral("/img/0"))));
    QVERIFY(!cache.contains(m_server->url(QStringLiteral("/img/1"))));
    QTRY_COMPARE(loaded.size(), 301);
    // Coming back to the dropped one asks the server again.
    const int before = m_server->hits;
    QCOMPARE(cache.request(m_server->url(QStringLiteral("/img/1"))), ImageCache::State::Loading);
    QTRY_COMPARE(m_server->hits, before + 1);
}

void TstImageCache::unknownSchemeFails()
{
    ImageCache cache;
    QSignalSpy failed(&cache, &ImageCache::failed);
    cache.request(QStringLiteral("ftp://127.0.0.1/x.png"));
    cache.request(QStringLiteral("not a url"));
    QTRY_COMPARE(failed.size(), 2);
}

QTEST_GUILESS_MAIN(TstImageCache)
#include "tst_imagecache.moc"
