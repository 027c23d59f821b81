// The client's receiving thread against real peers: commands behind a stream, teardown while it
// waits, and a peer's claim of a huge message.
#include "peers/rtmppeers.h"
#include "platform/rtmp/chunkstream.h"
#include "platform/rtmp/command.h"
#include "platform/rtmp/rtmpserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <malloc.h>
#include <memory>
#include <sys/syscall.h>

#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ASAN 1
#endif
#endif
#ifndef UNDER_ASAN
#define UNDER_ASAN 0
#endif
#if UNDER_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace peers;

namespace {

// Hang bounds: far above what a healthy run takes (a few tens of ms), far below what a reader
// that waits for its low-water mark without a time limit would take on these streams (seconds).
constexpr int kCommandBoundMs = 2000;
constexpr int kTeardownBoundMs = 1000;

QString url(quint16 port)
{
    return QStringLiteral("rtmp://127.0.0.1:%1/FCS_CHAT3/123").arg(port);
}

bool waitStatus(const QStringList &statuses, const QString &code, int ms = 10000)
{
    return QTest::qWaitFor([&] { return statuses.contains(code); }, ms);
}

//! The threads of this process that read a connection, by their ids.
QSet<QString> readerThreads()
{
    QSet<QString> out;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &tid : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(tid));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "rtmp-receive")
            out.insert(tid);
    }
    return out;
}

//! Whether the thread sleeps in poll(), as the kernel sees it: a reader waiting in its socket.
bool waitsInPoll(const QString &tid)
{
    QFile f(QStringLiteral("/proc/self/task/%1/syscall").arg(tid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bool ok = false;
    const long call = f.readAll().split(' ').value(0).toLong(&ok);
#ifdef SYS_poll
    if (ok && call == SYS_poll)
        return true;
#endif
    return ok && call == SYS_ppoll;
}

//! Bytes the allocator has handed out and not taken back. Under AddressSanitizer its own
//! allocator serves every block and glibc's statistics stand still, so it is asked instead.
size_t allocated()
{
#if UNDER_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

//! Our server with one publisher on it, sending a key frame of frameBytes every 10 ms.
struct Stream
{
    rtmp::Server server;
    rtmp::NetConnection publisher;
    rtmp::NetStream *pub = nullptr;
    QStringList pubStatuses;
    QTimer timer;
    quint32 timestamp = 0;

    bool start(int frameBytes)
    {
        if (!server.listen())
            return false;
        server.setConnectHandler([this](rtmp::ServerConnection *c) {
            clients << c;
            c->accept();
        });
        QObject::connect(&publisher, &rtmp::NetConnection::netStatus,
                         [this](const QString &c, const QString &, const QVariantMap &) { pubStatuses << c; });
        publisher.connect(url(server.serverPort()));
        if (!waitStatus(pubStatuses, QStringLiteral("NetConnection.Connect.Success")))
            return false;
        pub = new rtmp::NetStream(&publisher, &publisher);
        QObject::connect(pub, &rtmp::NetStream::netStatus,
                         [this](const QString &c, const QString &, const QVariantMap &) { pubStatuses << c; });
        pub->publish(QStringLiteral("live"));
        if (!waitStatus(pubStatuses, QStringLiteral("NetStream.Publish.Start")))
            return false;
        // Key frames only, so a player that joins at any point gets every one.
        const QByteArray frame = QByteArray(1, char(0x12)) + QByteArray(frameBytes - 1, 'v');
        QObject::connect(&timer, &QTimer::timeout, [this, frame] {
            pub->sendVideo(timestamp, frame);
            timestamp += 10;
        });
        timer.start(10);
        return true;
    }
    //! In the order they connected: the publisher first.
    QList<QPointer<rtmp::ServerConnection>> clients;
};

//! Does the handshake, answers the connect with success, then sends what the test hands it.
class ScriptedServer : public QObject
{
public:
    QTcpServer tcp;
    QPointer<QTcpSocket> peer;
    ScriptedServer()
    {
        tcp.listen(QHostAddress::LocalHost, 0);
        connect(&tcp, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = tcp.nextPendingConnection();
            auto got = std::make_shared<QByteArray>();
            auto stage = std::make_shared<int>(0);
            connect(s, &QTcpSocket::readyRead, s, [this, s, got, stage] {
                got->append(s->readAll());
                if (*stage == 0 && got->size() >= 1537) {
                    s->write(QByteArray(1, 3) + QByteArray(1536, 's') + got->mid(1, 1536));
                    *stage = 1;
                }
                if (*stage == 1 && got->size() > 1537 + 1536 + 12) {
                    *stage = 2;
                    s->write(wire.send(
                        3, rtmp::CommandAmf0Message, 0, 0,
                        rtmp::encodeCommand(QStringLiteral("_result"), 1, rtmp::amfNull(),
                                            {rtmp::statusInfo(QStringLiteral("status"),
                                                              QStringLiteral("NetConnection.Connect.Success"))})));
                    peer = s;
                }
            });
        });
    }
    quint16 port() const { return tcp.serverPort(); }

    //! The server's side of the chunk stream, for framing what it sends.
    struct Wire
    {
        rtmp::ChunkStream cs{rtmp::ChunkStream::Role::Server};
        Wire()
        {
            // Only the framing is wanted: a handshake with a local client opens it.
            rtmp::ChunkStream c(rtmp::ChunkStream::Role::Client);
            c.start();
            cs.start();
            cs.feed(c.takeOutput());
            c.feed(cs.takeOutput());
            cs.feed(c.takeOutput());
            cs.takeOutput();
        }
        QByteArray send(quint32 csid, quint8 type, quint32 streamId, quint32 ts, const QByteArray &body)
        {
            cs.send(csid, type, streamId, ts, body);
            return cs.takeOutput();
        }
    } wire;
};

} // namespace

class TstRtmpReceive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(Nginx::available(), "nginx with the RTMP module is not installed (scripts/install-deps)");
    }

    // Calls of the server come as soon as they are sent, in order, however the video flows: a
    // trickle far below the reader's low-water mark, or a stream that fills it many times a second.
    void serverCallsArriveWhileVideoFlows_data()
    {
        QTest::addColumn<int>("frameBytes");
        QTest::newRow("a trickle of 500-byte frames") << 500;
        QTest::newRow("64 KiB frames, 6 MB/s") << 64 * 1024;
    }
    void serverCallsArriveWhileVideoFlows()
    {
        QFETCH(int, frameBytes);
        Stream stream;
        QVERIFY(stream.start(frameBytes));
        Player p;
        QStringList calls;
        QElapsedTimer clock;
        QList<qint64> delays;
        p.nc.setClient([&](const QString &method, const QVariantList &args) -> std::optional<QVariant> {
            calls << method + QLatin1Char(':') + args.value(0).toString();
            delays << clock.elapsed();
            return QVariant(true);
        });
        p.play(url(stream.server.serverPort()), QStringLiteral("live"));
        QVERIFY2(QTest::qWaitFor([&] { return p.video.size() >= 30; }, 10000), qPrintable(p.statuses.join(u' ')));
        rtmp::ServerConnection *sc = stream.clients.value(1);
        QVERIFY(sc);
        for (int i = 0; i < 5; ++i) {
            const qsizetype before = p.video.size();
            QVERIFY(QTest::qWaitFor([&] { return p.video.size() > before + 3; }, 5000));
            const int seen = int(calls.size());
            clock.start();
            sc->call(QStringLiteral("onChat"), nullptr, {QString::number(i)});
            QVERIFY2(QTest::qWaitFor([&] { return calls.size() > seen; }, 10000), "the call never came");
            QVERIFY2(delays.last() < kCommandBoundMs, qPrintable(QString::number(delays.last())));
        }
        QCOMPARE(calls, (QStringList{QStringLiteral("onChat:0"), QStringLiteral("onChat:1"), QStringLiteral("onChat:2"),
                                     QStringLiteral("onChat:3"), QStringLiteral("onChat:4")}));
        QVERIFY(p.errors.isEmpty());
        QVERIFY(nonDecreasing(p.video));
    }

    // nginx's answer to a call comes at once while ffmpeg's stream flows through it.
    void nginxAnswersWhileFfmpegStreams()
    {
        Nginx nginx;
        QVERIFY(nginx.start());
        Child ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     publishArgs(QStringLiteral("h264"), false, nginx.url() + QStringLiteral("/live"), 30));
        QVERIFY(ffmpeg.waitForStarted());
        Player p;
        p.play(nginx.url(), QStringLiteral("live"));
        QVERIFY2(QTest::qWaitFor([&] { return p.video.size() >= 20 && p.audio.size() >= 20; }, 20000),
                 qPrintable(p.statuses.join(u' ')));
        for (int i = 0; i < 5; ++i) {
            const qsizetype before = p.video.size();
            QVERIFY(QTest::qWaitFor([&] { return p.video.size() > before + 2; }, 5000));
            QElapsedTimer clock;
            clock.start();
            qint64 answeredMs = -1;
            p.nc.call(QStringLiteral("createStream"), [&](bool ok, const QVariant &) {
                if (ok)
                    answeredMs = clock.elapsed();
            });
            QVERIFY2(QTest::qWaitFor([&] { return answeredMs >= 0; }, 10000), "nginx's answer never came");
            QVERIFY2(answeredMs < kCommandBoundMs, qPrintable(QString::number(answeredMs)));
        }
        QVERIFY(p.errors.isEmpty());
        QVERIFY(nonDecreasing(p.video));
        QVERIFY(nonDecreasing(p.audio));
    }

    // Ending a connection whose reader waits in the socket (for the next byte, or for its mark
    // while a stream flows) returns at once, reports as before and leaves nothing behind.
    void endingWhileTheReaderWaits_data()
    {
        QTest::addColumn<bool>("streaming");
        QTest::addColumn<bool>("destroy");
        QTest::newRow("idle, close()") << false << false;
        QTest::newRow("idle, deleted") << false << true;
        QTest::newRow("streaming, close()") << true << false;
        QTest::newRow("streaming, deleted") << true << true;
    }
    void endingWhileTheReaderWaits()
    {
        QFETCH(bool, streaming);
        QFETCH(bool, destroy);
        Stream stream;
        QVERIFY(stream.start(2000));
        const QSet<QString> readersBefore = readerThreads();
        auto p = std::make_unique<Player>();
        if (streaming) {
            p->play(url(stream.server.serverPort()), QStringLiteral("live"));
            QVERIFY(QTest::qWaitFor([&] { return p->video.size() >= 20; }, 10000));
        } else {
            QObject::connect(&p->nc, &rtmp::NetConnection::netStatus,
                             [&](const QString &c, const QString &, const QVariantMap &) { p->statuses << c; });
            p->nc.connect(url(stream.server.serverPort()));
            QVERIFY(waitStatus(p->statuses, QStringLiteral("NetConnection.Connect.Success")));
            // Its reader has taken all there was and waits in the socket for the next byte.
            QVERIFY(QTest::qWaitFor(
                [&] {
                    const QSet<QString> ours = readerThreads() - readersBefore;
                    return ours.size() == 1 && waitsInPoll(*ours.begin());
                },
                5000));
        }
        // A player that stays while this one is closed: the pictures it gets after that would have
        // reached this one too, were it still reading.
        std::unique_ptr<Player> witness;
        if (!destroy) {
            witness = std::make_unique<Player>();
            witness->play(url(stream.server.serverPort()), QStringLiteral("live"));
            QVERIFY(QTest::qWaitFor([&] { return witness->video.size() >= 5; }, 10000));
        }
        QElapsedTimer clock;
        clock.start();
        if (destroy) {
            p.reset();
            QVERIFY2(clock.elapsed() < kTeardownBoundMs, qPrintable(QString::number(clock.elapsed())));
            // The server sees the connection go.
            QVERIFY(QTest::qWaitFor([&] { return stream.server.connections().size() == 1; }, 5000));
            return;
        }
        p->nc.close();
        QVERIFY2(clock.elapsed() < kTeardownBoundMs, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!p->statuses.contains(QStringLiteral("NetConnection.Connect.Closed")));
        QVERIFY(waitStatus(p->statuses, QStringLiteral("NetConnection.Connect.Closed")));
        const qsizetype video = p->video.size();
        // Ten more pictures flow past, and none of them reaches the closed connection.
        const qsizetype witnessed = witness->video.size();
        QVERIFY(QTest::qWaitFor([&] { return witness->video.size() >= witnessed + 10; }, 5000));
        QCOMPARE(p->video.size(), video);
        QCOMPARE(p->statuses.count(QStringLiteral("NetConnection.Connect.Closed")), 1);
        QVERIFY(p->errors.isEmpty());
        QVERIFY(witness->errors.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return stream.server.connections().size() == 2; }, 5000));
    }

    // A chunk header that claims the largest message there is holds only what arrived: a command
    // on another chunk stream still gets through, and the end of the connection in the middle of
    // that message is reported as such.
    void hugeDeclaredLengthIsNoAllocation()
    {
        ScriptedServer server;
        rtmp::NetConnection nc;
        QStringList statuses;
        QStringList errors;
        QStringList calls;
        QObject::connect(&nc, &rtmp::NetConnection::netStatus,
                         [&](const QString &c, const QString &, const QVariantMap &) { statuses << c; });
        QObject::connect(&nc, &rtmp::NetConnection::ioError, [&](const QString &t) { errors << t; });
        nc.setClient([&](const QString &method, const QVariantList &) -> std::optional<QVariant> {
            calls << method;
            return QVariant();
        });
        nc.connect(url(server.port()));
        QVERIFY(waitStatus(statuses, QStringLiteral("NetConnection.Connect.Success")));
        QVERIFY(server.peer);
        const size_t before = allocated();
        // Chunk stream 6, type 0: video of 0xFFFFFF bytes, of which one 128-byte chunk comes.
        server.peer->write(QByteArray::fromHex("06000000ffffff0901000000") + QByteArray(128, 'v'));
        server.peer->write(server.wire.send(3, rtmp::CommandAmf0Message, 0, 0,
                                            rtmp::encodeCommand(QStringLiteral("onChat"), 0, rtmp::amfNull(), {})));
        QVERIFY(QTest::qWaitFor([&] { return calls.contains(QStringLiteral("onChat")); }, 5000));
        // Far less than the claimed 16 MiB is held for it.
        const size_t grown = allocated() > before ? allocated() - before : 0;
        QVERIFY2(grown < 4u * 1024 * 1024, qPrintable(QString::number(grown)));
        server.peer->disconnectFromHost();
        QVERIFY(waitStatus(statuses, QStringLiteral("NetConnection.Connect.Closed")));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first(),
                 url(server.port()) + QStringLiteral(": the connection ended in the middle of a message"));
        QCOMPARE(statuses.count(QStringLiteral("NetConnection.Connect.Closed")), 1);
    }
};

QTEST_GUILESS_MAIN(TstRtmpReceive)
#include "tst_rtmp_receive.moc"
