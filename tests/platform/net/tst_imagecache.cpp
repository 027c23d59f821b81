// The photo cache against a real HTTP server on loopback: one load per address, LRU eviction, retry after
// failure, and only http and https addresses loaded.
#include "platform/net/imagecache.h"
#include "support/photoserver.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

using nova::net::ImageCache;

namespace {

using testsupport::PhotoServer;

// Exercises ImageCache over real HTTP, with a server on loopback that picks its reply by path and
// counts the requests it gets. The picture made here is the reply for ordinary paths. A test asks
// the cache for an address, waits for its loaded or failed signal, then compares the cache's state
// with the server's count, which shows whether the network was used. The server and its healed
// flag are set up anew for each test or data row.
QByteArray png()
{
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray out;
    QBuffer buf(&out);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return out;
}

} // namespace

class TstImageCache : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // "/img/<n>" a small PNG, "/missing" 404, "/flaky" 500 until healed, "/huge" a body over the
        // cache's limit, "/garbage" bytes that are no picture.
        m_server = new PhotoServer([this](const QByteArray &path) -> PhotoServer::Reply {
            if (path == "/missing")
                return {"404 Not Found", "no"};
            if (path == "/flaky" && !m_healed)
                return {"500 Internal Server Error", "later"};
            if (path == "/huge")
                return {"200 OK", QByteArray(ImageCache::maxBodyBytes + 1024, 'x')};
            if (path == "/garbage")
                return {"200 OK", "this is not a picture"};
            return {"200 OK", png()};
        });
        QVERIFY(m_server->isListening());
        m_healed = false;
    }
    // Runs after the test's local cache is destroyed, so no load is still using the server.
    void cleanup() { delete m_server; }

    void loadsOncePerAddress();
    void failures_data();
    void failures();
    void failedLoadRetriedOnNextRequest();
    void leastRecentlyUsedIsEvicted();
    void onlyWebAddressesLoad_data();
    void onlyWebAddressesLoad();

private:
    PhotoServer *m_server = nullptr;
    bool m_healed = false;
};

void TstImageCache::loadsOncePerAddress()
{
    ImageCache cache;
    QSignalSpy loaded(&cache, &ImageCache::loaded);
    const QString a = m_server->url(QStringLiteral("/img/1"));
    QCOMPARE(cache.request(a), ImageCache::State::Loading);
    QCOMPARE(cache.request(a), ImageCache::State::Loading); // under way: nothing new
    // An address counts as held from the first request on, while its picture is still loading.
    QVERIFY(cache.contains(a));
    QTRY_COMPARE(loaded.size(), 1);
    QCOMPARE(cache.request(a), ImageCache::State::Ready);
    QCOMPARE(cache.image(a).size(), QSize(8, 8));
    // Three requests, one hit: the second joined the load under way and the third was answered
    // from memory.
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
    // The longer limit leaves time to transfer the body that is over the size limit.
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
    // The failure must be in before the server heals, or the first load could succeed and there
    // would be no retry to see.
    QTRY_COMPARE(failed.size(), 1);
    m_healed = true;
    // A failed entry is not final: asking again starts a new load. The hit count of 2 below is the
    // failed load plus this one.
    QCOMPARE(cache.request(u), ImageCache::State::Loading);
    QTRY_COMPARE(loaded.size(), 1);
    QCOMPARE(cache.state(u), ImageCache::State::Ready);
    QCOMPARE(m_server->hits, 2);
}

void TstImageCache::leastRecentlyUsedIsEvicted()
{
    ImageCache cache(300);
    QSignalSpy loaded(&cache, &ImageCache::loaded);
    // Requested in rising order, so "/img/0" is the least recently used once the cache is full.
    for (int i = 0; i < 300; ++i)
        cache.request(m_server->url(u"/img/" + QString::number(i)));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 300, 20000);
    QCOMPARE(cache.size(), 300);
    // Touch the first so the second becomes the oldest.
    QCOMPARE(cache.request(m_server->url(QStringLiteral("/img/0"))), ImageCache::State::Ready);
    // One address over the limit of 300. Room is made at the time of the request, not when the
    // picture arrives: size and contents are checked before the event loop turns again.
    cache.request(m_server->url(QStringLiteral("/img/300")));
    QCOMPARE(cache.size(), 300);
    QVERIFY(cache.contains(m_server->url(QStringLiteral("/img/0"))));
    QVERIFY(!cache.contains(m_server->url(QStringLiteral("/img/1"))));
    // Lets the load of "/img/300" finish, so that its hit is not mistaken for the reload counted
    // below.
    QTRY_COMPARE(loaded.size(), 301);
    // Coming back to the dropped one asks the server again.
    const int before = m_server->hits;
    QCOMPARE(cache.request(m_server->url(QStringLiteral("/img/1"))), ImageCache::State::Loading);
    QTRY_COMPARE(m_server->hits, before + 1);
}

void TstImageCache::onlyWebAddressesLoad_data()
{
    QTest::addColumn<QString>("address"); // "@" stands for the test server's http://127.0.0.1:port
    QTest::addColumn<bool>("loads");
    QTest::newRow("http") << "@/img/1" << true;
    QTest::newRow("upper-case scheme") << "HTTP://127.0.0.1" << true;
    QTest::newRow("https") << "https://photo.test/A_PH/A1/1-135x135.jpg" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("file with host") << "file://localhost/etc/hosts" << false;
    QTest::newRow("qrc") << "qrc:/Nova/comps/assets/default_icon.svg" << false;
    QTest::newRow("resource path") << ":/Nova/comps/assets/default_icon.svg" << false;
    QTest::newRow("local path") << "/etc/passwd" << false;
    QTest::newRow("relative") << "A_PH/A1/1-135x135.jpg" << false;
    QTest::newRow("scheme-relative") << "//127.0.0.1/img/1" << false;
    QTest::newRow("data") << "data:image/png;base64,iVBORw0KGgo=" << false;
    QTest::newRow("ftp") << "ftp://127.0.0.1/x.png" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("no host") << "http:///img/1" << false;
    QTest::newRow("no slashes") << "http:img/1" << false;
    QTest::newRow("not a url") << "not a url" << false;
    QTest::newRow("empty") << "" << false;
}

void TstImageCache::onlyWebAddressesLoad()
{
    QFETCH(QString, address);
    QFETCH(bool, loads);
    // url() without a path gives the server's base address; rows without "@" stay as they are.
    address.replace(u'@', m_server->url());
    QCOMPARE(ImageCache::isLoadable(address), loads);
    // Rows that may load end here, so the test never contacts hosts other than its own server.
    if (loads)
        return;
    // A refused address fails as a download would, on a later turn, and starts nothing.
    ImageCache cache;
    QSignalSpy failed(&cache, &ImageCache::failed);
    // The caller sees Loading even for a refused address, so it needs no separate path for it.
    // With no turn of the event loop yet, failed cannot have been seen at the next check.
    QCOMPARE(cache.request(address), ImageCache::State::Loading);
    QCOMPARE(failed.size(), 0);
    QTRY_COMPARE(failed.size(), 1);
    QCOMPARE(cache.state(address), ImageCache::State::Failed);
    QCOMPARE(cache.loadsStarted(), 0);
    QCOMPARE(m_server->hits, 0);
}

// QImage works without a GUI application; the core application made here supplies the event loop
// that the network needs.
QTEST_GUILESS_MAIN(TstImageCache)
#include "tst_imagecache.moc"
