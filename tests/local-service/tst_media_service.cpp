// The local media server under hostile and slow clients, the host streams a player joins, and the
// media side scripted over the script endpoint and from the command line.
#include "localservice.h"
#include "mediaservice.h"
#include "platform/rtmp/chunkstream.h"
#include "platform/rtmp/command.h"
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using localservice::MediaService;

namespace {

const QString kHost = "a1001";
const QString kWitnessHost = "a1003";

//! A client that speaks RTMP by hand: only what the test makes it send goes out, and it answers
//! nothing (no acknowledgements, no pings) unless pumped.
struct RawClient
{
    QTcpSocket socket;
    rtmp::ChunkStream chunks{rtmp::ChunkStream::Role::Client};
    bool closed = false;

    // The connect blocks without the event loop. That works against a server in this same process
    // because the system completes a loopback connect to a listening socket before the server has
    // accepted it.
    explicit RawClient(quint16 port)
    {
        QObject::connect(&socket, &QTcpSocket::disconnected, [this] { closed = true; });
        socket.connectToHost(QHostAddress::LocalHost, port);
        socket.waitForConnected(5000);
    }
    // Sends the client's opening bytes, then pumps until the chunk stream has seen the server's
    // side and sent its own closing part. False after 5 seconds without that.
    bool handshake()
    {
        chunks.start();
        socket.write(chunks.takeOutput());
        return QTest::qWaitFor(
            [this] {
                pump();
                return chunks.isHandshakeDone();
            },
            5000);
    }
    // One read and one write: bytes from the server go into the chunk stream, and whatever it
    // wants to say in return goes out. enter() and roundTrip() read for themselves and write
    // nothing back, so pings that arrive there stay unanswered.
    void pump()
    {
        chunks.feed(socket.readAll());
        // Messages taken here are thrown away, so a reply that matters has to be waited for in
        // enter() or roundTrip().
        chunks.takeMessages();
        if (chunks.hasOutput())
            socket.write(chunks.takeOutput());
    }
    //! Connects as a guest of the room; true once accepted.
    bool enter(const QString &name, const QString &connectId)
    {
        if (!handshake())
            return false;
        // The room's name is the last part of the app path. The arguments sent after this object
        // stand in the same order as in Viewer::enter(); the fourth, the uid there, is empty for a
        // guest.
        const QVariantMap object{{"app", QString("FCS_CHAT3/" + kHost)},
                                 {"tcUrl", QString("rtmp://127.0.0.1/FCS_CHAT3/" + kHost)}};
        chunks.send(3, rtmp::CommandAmf0Message, 0, 0,
                    rtmp::encodeCommand("connect", 1, object, {name, "", "", "", connectId, "0"}));
        socket.write(chunks.takeOutput());
        bool accepted = false;
        return QTest::qWaitFor(
            [&] {
                chunks.feed(socket.readAll());
                // The transaction number is not looked at: connect is the only call made so far,
                // so a "_result" can only belong to it.
                for (const rtmp::Message &m : chunks.takeMessages()) {
                    rtmp::Command c;
                    QString error;
                    if (m.type == rtmp::CommandAmf0Message && rtmp::decodeCommand(m, &c, &error) &&
                        c.name == u"_result")
                        accepted = true;
                }
                return accepted;
            },
            5000);
    }
    //! A call answered: the server has handled everything sent before it and kept the client.
    bool roundTrip()
    {
        // The number 2 is what ties the answer to this call, whether it is a result or an error.
        // It is the same each time, so the earlier answer must have been taken before a second
        // call.
        chunks.send(3, rtmp::CommandAmf0Message, 0, 0, rtmp::encodeCommand("CHECK_ONLINE", 2, rtmp::amfNull(), {}));
        socket.write(chunks.takeOutput());
        bool answered = false;
        return QTest::qWaitFor(
                   [&] {
                       chunks.feed(socket.readAll());
                       for (const rtmp::Message &m : chunks.takeMessages()) {
                           rtmp::Command c;
                           QString error;
                           if (m.type == rtmp::CommandAmf0Message && rtmp::decodeCommand(m, &c, &error) &&
                               c.transactionId == 2)
                               answered = true;
                       }
                       // A closed connection ends the wait early, but the test after the wait then
                       // makes the result false: an answer followed by a drop is no success.
                       return answered || closed;
                   },
                   5000) &&
               answered && !closed;
    }
    // Waits with the event loop running, which the socket needs to notice the close. Nothing is
    // pumped meanwhile, so pings from the server go unanswered.
    bool waitClosed(int ms)
    {
        return QTest::qWaitFor([this] { return closed || socket.state() == QAbstractSocket::UnconnectedState; }, ms);
    }
};

//! A room client on the client's own connection, with what it was called and the video it got.
struct Viewer
{
    rtmp::NetConnection connection;
    rtmp::NetStream *stream = nullptr;
    // The latest code only; statuses keeps them all in order, for checks where a later code may
    // have replaced the one that matters.
    QString status;
    QStringList statuses;
    QList<QVariantList> stats; //!< FCS_STAT arguments
    QStringList methods;
    struct Video
    {
        quint32 timestamp;
        bool key;
    };
    QList<Video> video;

    Viewer()
    {
        // Accepts whatever the server calls: the optional holds an empty value even for a method
        // no test expects. The name is noted for every call, the arguments for FCS_STAT alone.
        connection.setClient([this](const QString &method, const QVariantList &args) -> std::optional<QVariant> {
            methods << method;
            if (method == u"FCS_STAT")
                stats << args;
            return QVariant();
        });
        QObject::connect(&connection, &rtmp::NetConnection::netStatus, &connection,
                         [this](const QString &code, const QString &, const QVariantMap &) {
                             status = code;
                             statuses << code;
                         });
    }
    // The body of a destructor runs before the members go, so the stream is deleted while its
    // connection still exists. Without a play() the pointer is null and the delete does nothing.
    ~Viewer() { delete stream; }
    // Waits for the first status of whatever kind and then compares it, so a refusal returns false
    // at once and not after 5 seconds. The status is never cleared, which makes this good for one
    // connect per Viewer.
    bool enter(quint16 port, const QString &name, const QString &connectId, const QString &uid = {},
               const QString &aid = kHost)
    {
        // Kept so that play() asks for the host of the room entered, not for the default one.
        m_aid = aid;
        connection.connect(QStringLiteral("rtmp://127.0.0.1:%1/FCS_CHAT3/%2").arg(port).arg(aid),
                           {name, "", "", uid, connectId, "0"});
        return QTest::qWaitFor([this] { return !status.isEmpty(); }, 5000) &&
               status == u"NetConnection.Connect.Success";
    }
    // Needs enter() first, and is meant to be called once: a second call would replace the pointer
    // to the first stream. To play again, use the existing stream's own play().
    void play()
    {
        stream = new rtmp::NetStream(&connection);
        // The upper four bits of a video body's first byte are its frame type, and 1 is a key
        // frame: 0x17 gives 1, while 0x27 gives 2. An empty body has no such byte and is left out.
        QObject::connect(stream, &rtmp::NetStream::videoMessage, stream, [this](quint32 ts, const QByteArray &b) {
            if (!b.isEmpty())
                video << Video{ts, (uchar(b[0]) >> 4) == 1};
        });
        stream->play(MediaService::hostStreamName(m_aid));
    }
    //! A call answered: by then everything the server sent before it has arrived, and it has
    //! handled everything sent before the call.
    bool roundTrip()
    {
        bool answered = false;
        connection.call("CHECK_ONLINE", [&](bool, const QVariant &) { answered = true; }, {});
        return QTest::qWaitFor([&] { return answered; }, 5000);
    }
    // Looks only at the first argument, as text, so a code sent as a number can match too. A call
    // without arguments counts as an empty code.
    int statCount(const QString &code) const
    {
        return int(std::count_if(stats.begin(), stats.end(),
                                 [&](const QVariantList &a) { return a.value(0).toString() == code; }));
    }

private:
    QString m_aid = kHost;
};

} // namespace

// Every test gets a fresh data directory and web service from init(), but no media server: each
// test calls start() with the options it needs. Clients made in a test are locals, so they are
// gone before cleanup() takes the servers down.
class TstMediaService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void slowAndSilentClientsAreDropped_data();
    void slowAndSilentClientsAreDropped();
    void aLiveClientStaysPastTheIdleLimit();
    void anUnfinishedMessageIsBounded();
    void theFirstFrameGoesOutAsTheStreamStarts();
    void aJoiningPlayerGetsTheLastKeyFrameAtOnce();
    void theHostPlaysByEveryPort_data();
    void theHostPlaysByEveryPort();
    void callsAreKeptOnlyWhenAsked();
    void ownStreamsAreKeptOnlyWhenAskedAndBounded();
    void mediaStepsOverTheScriptEndpoint_data();
    void mediaStepsOverTheScriptEndpoint();
    void billedMinuteIsACommandLineSetting_data();
    void billedMinuteIsACommandLineSetting();
    void aServerThatGoesEndsItsPaidVideo();
    void misbehaviourOnRequest_data();
    void misbehaviourOnRequest();

private:
    // To be called before port() or any other use of m_media, which is null until then. A test may
    // call it again to put a new media server in place of the old.
    void start(MediaService::Options o);
    // The port really bound, which is what clients need when the options leave the choice to the
    // system.
    quint16 port() const { return m_media->ports().first(); }

    // Members are destroyed in reverse order: the media server, which holds a pointer into the
    // service's state, then the service, then the directory with its data.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<localservice::LocalService> m_service;
    std::unique_ptr<MediaService> m_media;
};

// Runs before every data row, not just every test function, so no row sees what another one
// stored.
void TstMediaService::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    localservice::LocalService::Options o;
    o.dataDir = m_dir->path();
    o.fastHash = true;
    m_service = std::make_unique<localservice::LocalService>(o);
    QString error;
    QVERIFY2(m_service->start(&error), qPrintable(error));
}

void TstMediaService::start(MediaService::Options o)
{
    // The media server works on the web service's own state through this pointer, so it must never
    // outlive m_service.
    m_media = std::make_unique<MediaService>(&m_service->state(), o);
    QString error;
    QVERIFY2(m_media->start(&error), qPrintable(error));
    m_service->attachMedia(m_media.get());
}

void TstMediaService::cleanup()
{
    // The order matters: the media server points into the service's state, and the service uses
    // the directory.
    m_media.reset();
    m_service.reset();
    m_dir.reset();
}

void TstMediaService::slowAndSilentClientsAreDropped_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("a short C1") << "short C1";
    QTest::newRow("a handshake with no connect") << "no connect";
    QTest::newRow("a message begun and never finished") << "unfinished";
    QTest::newRow("accepted, then silent and deaf to pings") << "silent";
}

void TstMediaService::slowAndSilentClientsAreDropped()
{
    QFETCH(QString, how);
    MediaService::Options o;
    o.hostStreams = false;
    // All three limits are far below the 5 seconds the test waits at the end, so a slow machine
    // has room while a client that is not dropped still fails the row.
    o.limits.handshakeMs = 300;
    o.limits.idleMs = 400;
    o.limits.unfinishedMs = 300;
    start(o);
    RawClient raw(port());
    if (how == u"short C1") {
        // The version byte 3 and 100 of the 1536 bytes that C1 has, so the handshake can never
        // complete.
        raw.socket.write(QByteArray(1, '\x03') + QByteArray(100, 'x'));
    } else if (how == u"no connect") {
        QVERIFY(raw.handshake());
    } else {
        // For "silent" this is all: once accepted, the client is not pumped again, so it neither
        // speaks nor answers a ping.
        QVERIFY(raw.enter("raw", "RAW001"));
        // The header reads: a full header on chunk stream 6 with timestamp 0, length 0x0003e8 =
        // 1000, type 9 for video, message stream 1 in little-endian order. Ten bytes are less than
        // even the first chunk of the default 128.
        if (how == u"unfinished") {
            // A video message of 1000 bytes on chunk stream 6, of which 10 arrive.
            raw.socket.write(QByteArray::fromHex("06000000"
                                                 "0003e8"
                                                 "09"
                                                 "01000000") +
                             QByteArray(10, 'v'));
        }
    }
    QVERIFY(raw.waitClosed(5000));
}

void TstMediaService::aLiveClientStaysPastTheIdleLimit()
{
    MediaService::Options o;
    o.hostStreams = false;
    o.limits.idleMs = 300;
    start(o);
    // The client's own connection sends nothing of itself here, but answers the server's pings.
    Viewer v;
    QVERIFY(v.enter(port(), "quiet", "QUIET1"));
    // With exactly one connection, first() below is surely this client's.
    QCOMPARE(m_media->server()->connections().size(), 1);
    // Turns null if the server deletes the connection. The wait below then ends at once, and the
    // check after it fails with the client's statuses instead of running out its 10 seconds. With
    // a limit of 300 ms a ping is due after about 150 ms of quiet, so three take about 450 ms.
    const QPointer<rtmp::ServerConnection> quiet = m_media->server()->connections().first();
    // The server pings a client once it has been quiet for half the limit. Three pings answered
    // and nothing else sent: the limit has passed since the client last spoke of itself, and an
    // answer that did not count as life would have had it dropped after the first.
    QVERIFY2(QTest::qWaitFor([&] { return !quiet || quiet->pingsAnswered() >= 3; }, 10000),
             qPrintable(quiet ? QString::number(quiet->pingsAnswered()) + u" pings answered" : v.statuses.join(u' ')));
    QVERIFY2(quiet, qPrintable(v.statuses.join(u' ')));
    QVERIFY(v.connection.isConnected());
    QCOMPARE(m_media->clientCount(kHost), 1);
}

void TstMediaService::anUnfinishedMessageIsBounded()
{
    MediaService::Options o;
    o.hostStreams = false;
    o.limits.unfinishedMs = 60000; // only the size may end it
    start(o);
    const auto bigChunks = [](RawClient &raw) {
        // Chunks then never need splitting. This matters for the bytes written by hand below: at
        // the default size the server would look for a chunk header after every 128 bytes and read
        // payload as one. The setting goes out on the same connection ahead of them, so it is in
        // force by then.
        raw.chunks.setChunkSize(0x7fffffff);
        raw.socket.write(raw.chunks.takeOutput());
    };
    {
        // A whole message of 3 MiB is fine.
        RawClient raw(port());
        QVERIFY(raw.enter("whole", "WHOLE1"));
        bigChunks(raw);
        raw.chunks.send(6, rtmp::VideoMessage, 1, 0, QByteArray(3 * 1024 * 1024, 'v'));
        raw.socket.write(raw.chunks.takeOutput());
        // An answer after the big message shows both that the server took it whole and that it
        // kept the client.
        QVERIFY(raw.roundTrip());
    }
    // 6 MiB of a message declared at 16 MiB, and no more: the server does not keep waiting with it.
    RawClient raw(port());
    QVERIFY(raw.enter("big", "BIG001"));
    bigChunks(raw);
    // The length ffffff is 16777215 bytes, and the 6291456 that follow can never complete it. Time
    // cannot end it either, with 60 seconds allowed and 5 waited, so a close here comes from the
    // amount held.
    raw.socket.write(QByteArray::fromHex("06000000"
                                         "ffffff"
                                         "09"
                                         "01000000"));
    raw.socket.write(QByteArray(6 * 1024 * 1024, 'v'));
    QVERIFY(raw.waitClosed(5000));
}

void TstMediaService::theFirstFrameGoesOutAsTheStreamStarts()
{
    // Default options: unlike most tests here, this one leaves the host streams as they are by
    // default, since it needs their pictures.
    start({});
    Viewer v;
    QVERIFY(v.enter(port(), "first", "FIRST1"));
    v.play();
    QVERIFY(QTest::qWaitFor([&] { return !v.video.isEmpty(); }, 5000));
    // A player can draw nothing before a key frame, so the first picture sent has to be one.
    QVERIFY(v.video.first().key);
    // The stream's clock starts with it: a frame drawn at once, not a tick later.
    QVERIFY2(v.video.first().timestamp < 50, qPrintable(QString::number(v.video.first().timestamp)));
}

void TstMediaService::aJoiningPlayerGetsTheLastKeyFrameAtOnce()
{
    start({});
    Viewer first;
    QVERIFY(first.enter(port(), "first", "FIRST1"));
    first.play();
    // Searches from the newest picture back and gives the index, or -1 when no key frame has come.
    // The wait below wants the key frame and two more: with 7 pictures and the last key frame at
    // index 4, 7 - 4 = 3 is enough.
    const auto lastKey = [&]() -> int {
        for (int i = int(first.video.size()) - 1; i >= 0; --i)
            if (first.video.at(i).key)
                return i;
        return -1;
    };
    // A key frame and two pictures after it have gone out. Then the stream carries nothing, so
    // what the next viewer gets is what the server kept, not a key frame that came meanwhile.
    QVERIFY(QTest::qWaitFor([&] { return lastKey() >= 0 && first.video.size() - lastKey() >= 3; }, 5000));
    m_media->freezeHostStream(kHost, true);

    Viewer second;
    QVERIFY(second.enter(port(), "second", "SECOND"));
    second.play();
    // Three is the least the server can have kept: the key frame and the two pictures the first
    // viewer already had.
    QVERIFY(QTest::qWaitFor([&] { return second.video.size() >= 3; }, 5000));
    // The wait may end with more pictures still on their way. After an answered call on each
    // connection, both lists are complete and can be compared.
    QVERIFY(second.roundTrip());
    QVERIFY(first.roundTrip());
    // It starts from the first viewer's last key frame, and has every picture after it, in order.
    QVERIFY(second.video.first().key);
    // Timestamps stand for the pictures. lastKey() is asked again here and not remembered from
    // before, because a newer key frame may have been under way as the stream froze.
    QList<quint32> had, got;
    for (qsizetype i = lastKey(); i < first.video.size(); ++i)
        had << first.video.at(i).timestamp;
    for (const Viewer::Video &v : std::as_const(second.video))
        got << v.timestamp;
    QCOMPARE(got, had);
}

void TstMediaService::theHostPlaysByEveryPort_data()
{
    // Both columns hold indexes into the server's list of ten ports: "alone" for the viewer being
    // tested, "viewers" for those who are in the room before it.
    QTest::addColumn<int>("alone");
    QTest::addColumn<QList<int>>("viewers");
    QTest::newRow("alone, by the first port") << 0 << QList<int>{};
    QTest::newRow("alone, by another port") << 7 << QList<int>{};
    QTest::newRow("by the last port, with others by the first and another") << 9 << QList<int>{0, 4};
}

void TstMediaService::theHostPlaysByEveryPort()
{
    QFETCH(int, alone);
    QFETCH(QList<int>, viewers);
    MediaService::Options o;
    // Port 0 lets the system pick a free one, so ten zeros give ten listeners without a clash with
    // other programs. ports() then tells the numbers.
    o.ports = QList<quint16>(10, 0);
    start(o);
    const QList<quint16> ports = m_media->ports();
    QCOMPARE(ports.size(), 10);
    // A set drops duplicates, so a size of 10 shows that the ports all differ.
    QCOMPARE(QSet<quint16>(ports.begin(), ports.end()).size(), 10);
    // Whoever is in the room already came in by other ports.
    std::vector<std::unique_ptr<Viewer>> others;
    for (int i : viewers) {
        // Held by pointer because the callbacks inside a Viewer capture its address, which must
        // stay the same while the vector grows.
        others.push_back(std::make_unique<Viewer>());
        const QString n = QString::number(i);
        QVERIFY(others.back()->enter(ports.at(i), u"other" + n, u"OTHER" + n));
        others.back()->play();
    }
    Viewer v;
    QVERIFY(v.enter(ports.at(alone), "viewer", "VIEWER"));
    v.play();
    QVERIFY2(QTest::qWaitFor([&] { return v.video.size() >= 3; }, 5000), qPrintable(v.statuses.join(u' ')));
    QVERIFY(v.video.first().key);
    // The latecomer must not be served at the cost of the others: they have to get their pictures
    // too.
    for (const auto &other : others)
        QVERIFY(QTest::qWaitFor([&] { return other->video.size() >= 3; }, 5000));
}

void TstMediaService::callsAreKeptOnlyWhenAsked()
{
    MediaService::Options o;
    o.hostStreams = false;
    start(o);
    Viewer v;
    QVERIFY(v.enter(port(), "caller", "CALL01"));
    // Sends n calls, numbered 0 to n - 1 in their argument, and waits for nothing. The call with a
    // callback that follows each batch is the barrier: once it is answered, the server has handled
    // the batch as well.
    const auto check = [&](int n) {
        for (int i = 0; i < n; ++i)
            v.connection.call("CHECK_ONLINE", {}, {double(i)});
    };
    check(3);
    int answered = 0;
    v.connection.call("CHECK_ONLINE", [&](bool, const QVariant &) { ++answered; }, {99.0});
    QVERIFY(QTest::qWaitFor([&] { return answered == 1; }, 5000));
    // The four calls so far came before recording was asked for, so none may show up.
    QVERIFY(m_media->calls().isEmpty());
    m_media->recordCalls(2);
    check(5);
    v.connection.call("CHECK_ONLINE", [&](bool, const QVariant &) { ++answered; }, {100.0});
    QVERIFY(QTest::qWaitFor([&] { return answered == 2; }, 5000));
    // Six calls came after recordCalls(2), with the arguments 0, 1, 2, 3, 4 and 100. Only the
    // newest two stay, oldest first: 4 and 100.
    QCOMPARE(m_media->calls().size(), 2);
    QCOMPARE(m_media->calls().at(0).args.value(0).toDouble(), 4.0);
    QCOMPARE(m_media->calls().at(1).args.value(0).toDouble(), 100.0);
}

void TstMediaService::ownStreamsAreKeptOnlyWhenAskedAndBounded()
{
    start({});
    Viewer v;
    QVERIFY(v.enter(port(), "sender", "SEND01"));
    v.play(); // the host's stream runs meanwhile and is never kept
    QVERIFY(QTest::qWaitFor([&] { return !v.video.isEmpty(); }, 5000));
    // These two have the connection as their parent and go with it, unlike the Viewer's own
    // stream, which its destructor deletes.
    auto *cam = new rtmp::NetStream(&v.connection, &v.connection);
    auto *mic = new rtmp::NetStream(&v.connection, &v.connection);
    int started = 0;
    for (rtmp::NetStream *ns : {cam, mic})
        QObject::connect(ns, &rtmp::NetStream::netStatus, ns,
                         [&](const QString &code, const QString &, const QVariantMap &) {
                             // Adds 1 for a start and 0 for other codes. Both streams must have
                             // started before anything is sent on them.
                             started += code == u"NetStream.Publish.Start";
                         });
    cam->publish("USEND01");
    mic->publish("USEND01_MIC");
    QVERIFY(QTest::qWaitFor([&] { return started == 2; }, 5000));
    const auto send = [&](quint32 from, int n) {
        for (int i = 0; i < n; ++i) {
            // The escape \x22 ends at the "p" since that is no hex digit; a text starting with a
            // to f would be swallowed into it. The same holds for \x62 and the "s" below.
            cam->sendVideo(from + i, QByteArray("\x22picture") + QByteArray::number(from + i));
            mic->sendAudio(from + i, QByteArray("\x62sound"));
        }
    };
    int answered = 0;
    // Here the counter lives as long as the test. The expected value is worked out after the call
    // is made, which relies on the answer arriving during the wait and not inside call().
    const auto roundTrip = [&] {
        v.connection.call("CHECK_ONLINE", [&](bool, const QVariant &) { ++answered; }, {});
        const int want = answered + 1;
        return QTest::qWaitFor([&] { return answered == want; }, 5000);
    };
    send(1, 3);
    QVERIFY(roundTrip());
    QVERIFY(m_media->published().isEmpty());
    m_media->recordPublished(3);
    // Eight messages go out, picture and sound in turn for 100 to 103. The newest three are the
    // sound of 102, then the picture and the sound of 103, which is the order checked below.
    send(100, 4);
    QVERIFY(roundTrip());
    const QList<localservice::PublishedMedia> kept = m_media->published();
    QCOMPARE(kept.size(), 3);
    // The newest three, in order, each of the client's own streams; none of the host's.
    QCOMPARE(kept.at(0).name, QString("USEND01_MIC"));
    QCOMPARE(kept.at(0).timestamp, 102u);
    QCOMPARE(kept.at(1).name, QString("USEND01"));
    QVERIFY(kept.at(1).video);
    QCOMPARE(kept.at(1).body, QByteArray("\x22picture103"));
    QCOMPARE(kept.at(1).aid, kHost);
    QCOMPARE(kept.at(2).name, QString("USEND01_MIC"));
    QVERIFY(!kept.at(2).video);
    // Zero both stops the recording and forgets what was kept.
    m_media->recordPublished(0);
    QVERIFY(m_media->published().isEmpty());
}

void TstMediaService::mediaStepsOverTheScriptEndpoint_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("status");
    // The effect's first word selects the check in the test, and what follows it is the code or
    // method to look for. Rows the endpoint must refuse have none and end after the HTTP status.
    QTest::addColumn<QString>("effect");
    QTest::newRow("refuse the next connect")
        << QByteArray(R"({"kind":"media.refuse","stat":"-99"})") << 200 << "refused -99";
    QTest::newRow("drop every connection") << QByteArray(R"({"kind":"media.drop"})") << 200 << "dropped";
    QTest::newRow("send a status code") << QByteArray(R"({"kind":"media.status","aid":"a1001","code":"-300"})") << 200
                                        << "status -300";
    QTest::newRow("call a method") << QByteArray(R"({"kind":"media.call","aid":"a1001","method":"CHAT_STAT",)"
                                                 R"("args":["-101","",""]})")
                                   << 200 << "called CHAT_STAT";
    QTest::newRow("stall the next connect") << QByteArray(R"({"kind":"media.stall"})") << 200 << "stalled";
    QTest::newRow("unknown kind") << QByteArray(R"({"kind":"media.nothing"})") << 400 << "";
    QTest::newRow("refusal without a code") << QByteArray(R"({"kind":"media.refuse"})") << 400 << "";
    QTest::newRow("no such room") << QByteArray(R"({"kind":"media.status","aid":"zzz","code":"1"})") << 400 << "";
    QTest::newRow("minute too short") << QByteArray(R"({"kind":"media.minuteMs","value":5})") << 400 << "";
}

void TstMediaService::mediaStepsOverTheScriptEndpoint()
{
    QFETCH(QByteArray, json);
    QFETCH(int, status);
    QFETCH(QString, effect);
    MediaService::Options o;
    o.hostStreams = false;
    start(o);
    // In the room before the step is posted, so that dropping, a status code or a method call has
    // someone to reach.
    Viewer inRoom;
    QVERIFY(inRoom.enter(port(), "inroom", "INROOM"));
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(m_service->baseUrl() + "/_script"));
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = nam.post(req, json);
    QVERIFY(QTest::qWaitFor([&] { return reply->isFinished(); }, 5000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    delete reply;
    if (effect.isEmpty())
        return;
    // These two act on the next connect, so they need a new client; the one already in the room
    // would notice nothing.
    if (effect.startsWith(u"refused") || effect == u"stalled") {
        Viewer next;
        // A stalled server never answers, so it is the client's own timeout that gives the Failed
        // status. One second keeps that well inside the wait of 5.
        next.connection.setConnectTimeout(1000);
        next.connection.connect(QStringLiteral("rtmp://127.0.0.1:%1/FCS_CHAT3/%2").arg(port()).arg(kHost),
                                {"next", "", "", "", "NEXT01", "0"});
        QVERIFY(QTest::qWaitFor([&] { return !next.status.isEmpty(); }, 5000));
        // The first code is compared, not the latest, because another one may follow as the
        // connection ends.
        QCOMPARE(next.statuses.first(), effect == u"stalled" ? QStringLiteral("NetConnection.Connect.Failed")
                                                             : QStringLiteral("NetConnection.Connect.Rejected"));
    } else if (effect == u"dropped") {
        QVERIFY(QTest::qWaitFor([&] { return inRoom.status == u"NetConnection.Connect.Closed"; }, 5000));
    } else if (effect.startsWith(u"status")) {
        // Both "status " and "called " are 7 characters long, so mid(7) leaves the bare code or
        // method: "status -300" gives "-300".
        QVERIFY(QTest::qWaitFor([&] { return inRoom.statCount(effect.mid(7)) == 1; }, 5000));
    } else if (effect.startsWith(u"called")) {
        QVERIFY(QTest::qWaitFor([&] { return inRoom.methods.contains(effect.mid(7)); }, 5000));
    }
}

void TstMediaService::billedMinuteIsACommandLineSetting_data()
{
    QTest::addColumn<bool>("fromEnvironment");
    QTest::newRow("option") << false;
    QTest::newRow("environment, as under ./run") << true;
}

void TstMediaService::billedMinuteIsACommandLineSetting()
{
    QFETCH(bool, fromEnvironment);
    // The program started below runs on the same data directory, so the service in this process
    // lets go of it first. The directory itself stays, and cleanup() copes with the empty pointer.
    m_service.reset();
    // The macro must be a string literal for the two to join into one path, and the program must
    // have been built before this test runs.
    const QString exe = QStringLiteral(NOVA_BINARY_DIR "/tools/local-service/local-service");
    {
        QProcess bad;
        bad.start(exe, {"--minute-ms", "5"});
        // A minute of 5 ms must be refused: the program has to end by itself with an error, not
        // start up with some other value.
        QVERIFY(bad.waitForFinished(5000));
        QVERIFY(bad.exitCode() != 0);
    }
    QProcess p;
    QStringList args{"--data", m_dir->path(), "--fast-hash"};
    if (fromEnvironment) {
        // A process environment replaces the inherited one entirely, so the variable is added to a
        // copy of the current one.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LOCAL_SERVICE_MINUTE_MS", "300");
        p.setProcessEnvironment(env);
    } else {
        args << "--minute-ms"
             << "300";
    }
    p.start(exe, args);
    QVERIFY(p.waitForStarted(5000));
    QString out;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     // Output may arrive in several pieces, so it is gathered until the line
                     // naming the RTMP port has shown up. The port is picked by the program and
                     // can only be learned from there.
                     out += QString::fromUtf8(p.readAllStandardOutput());
                     return out.contains(u"local-service rtmp ");
                 },
                 10000),
             p.readAllStandardError().constData());
    const auto m = QRegularExpression("local-service rtmp 127\\.0\\.0\\.1:([0-9]+)").match(out);
    QVERIFY(m.hasMatch());
    // The seeded demo member, number 1, asks for one-to-many and is billed each short minute.
    Viewer member;
    QVERIFY(member.enter(quint16(m.captured(1).toUInt()), "示範會員", "PAY001", "1"));
    member.connection.call("UID_LOGON", {}, {"demo", "", "demo1234"});
    QVERIFY(QTest::qWaitFor([&] { return member.statCount("1") == 1; }, 5000));
    member.connection.call("PAY_ACTION", {}, {"", 2.0});
    QVERIFY(QTest::qWaitFor([&] { return member.statCount("2000") == 1; }, 5000));
    // This is what proves the setting took effect: at 300 ms a minute, four of these fit easily
    // into the 5 seconds, while four full minutes would not.
    QVERIFY(QTest::qWaitFor([&] { return member.statCount("202") >= 4; }, 5000));
    // Asks politely first and kills only if that fails. The last wait collects a killed process
    // before the QProcess is destroyed, and returns at once if it has already ended.
    p.terminate();
    if (!p.waitForFinished(5000))
        p.kill();
    p.waitForFinished(5000);
}

void TstMediaService::aServerThatGoesEndsItsPaidVideo()
{
    // The host is busy while the member's one-to-many runs. The media server then goes without a
    // word to anyone: the host must not stay busy in the lists the service answers, or no one
    // could enter the room of a media server started again.
    MediaService::Options o;
    o.hostStreams = false;
    o.minuteMs = 300;
    o.hostAnswerMs = 20;
    start(o);
    Viewer member;
    QVERIFY(member.enter(port(), "示範會員", "PAY001", "1"));
    member.connection.call("UID_LOGON", {}, {"demo", "", "demo1234"});
    QVERIFY(QTest::qWaitFor([&] { return member.statCount("1") == 1; }, 5000));
    member.connection.call("PAY_ACTION", {}, {"", 2.0});
    QVERIFY(QTest::qWaitFor([&] { return member.statCount("2000") == 1; }, 5000));
    QCOMPARE(m_service->state().host(kHost)->r4, QStringLiteral("2"));
    // Read now, since port() goes through m_media, which is null after the reset.
    const quint16 was = port();
    // The state is checked straight after this with no waiting, so it must be put right by the
    // time the destructor returns; nothing may be left to a later event.
    m_media.reset();
    QCOMPARE(m_service->state().host(kHost)->r4, QStringLiteral("1"));

    // Started again on the same port, it admits the member again.
    o.ports = {was};
    // This also attaches the new server to the same web service, whose state has lived on through
    // the gap.
    start(o);
    QCOMPARE(port(), was);
    // The old client learns that its server is gone only when events are handled, hence the wait.
    QVERIFY(QTest::qWaitFor([&] { return !member.connection.isConnected(); }, 5000));
    Viewer again;
    QVERIFY(again.enter(port(), "示範會員", "PAY002", "1"));
}

void TstMediaService::misbehaviourOnRequest_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("plays left unanswered") << "play";
    QTest::newRow("the host's stream frozen") << "freeze";
    QTest::newRow("a command the client cannot decode") << "malformed";
}

void TstMediaService::misbehaviourOnRequest()
{
    QFETCH(QString, fault);
    start({});
    Viewer v;
    QVERIFY(v.enter(port(), "first", "FIRST1"));
    QString ioError;
    QObject::connect(&v.connection, &rtmp::NetConnection::ioError, &v.connection,
                     [&](const QString &text) { ioError = text; });
    // Set before play(), so that the very first request already goes unanswered.
    if (fault == u"play")
        m_media->answerPlays(false);
    v.play();
    QStringList played;
    // Connected only now because play() creates the stream. No answer is missed: one can arrive
    // only once the event loop runs again.
    QObject::connect(v.stream, &rtmp::NetStream::netStatus, v.stream,
                     [&](const QString &code, const QString &, const QVariantMap &) { played << code; });

    if (fault == u"play") {
        // No word and no picture, while the connection stays up; answered again once asked to.
        // The play goes out once its stream is made; an answer to it would come before a call
        // made after it, and so would a key frame the host's stream sent on after that.
        QVERIFY(v.roundTrip());
        // One trip is not enough. The stream must first be made by the server, and the play leaves
        // only when that answer comes back during the first trip; the second call is sure to
        // follow it.
        QVERIFY(v.roundTrip());
        // Set up after the play has been handled, so a key frame seen by the spy is one this
        // client would have been sent. In the signal's arguments, 1 is the stream name, 2 the
        // message type and 4 the body.
        QSignalSpy passing(m_media->server(), &rtmp::Server::mediaReceived);
        const QString hostStream = MediaService::hostStreamName(kHost);
        QVERIFY(QTest::qWaitFor(
            [&] {
                return std::any_of(passing.cbegin(), passing.cend(), [&](const QList<QVariant> &m) {
                    const QByteArray body = m.at(4).toByteArray();
                    return m.at(1).toString() == hostStream && m.at(2).toInt() == rtmp::VideoMessage &&
                           !body.isEmpty() && (uchar(body[0]) >> 4) == 1;
                });
            },
            5000));
        // Had the key frame been passed on to this client, it would have arrived ahead of this
        // answer, so the empty lists below are proof and not just a matter of timing.
        QVERIFY(v.roundTrip());
        QVERIFY2(played.isEmpty(), qPrintable(played.join(u' ')));
        QVERIFY(v.video.isEmpty());
        QCOMPARE(v.status, QStringLiteral("NetConnection.Connect.Success"));
        m_media->answerPlays(true);
        // Asks again on the same stream; Viewer::play() would make a second one, and the codes
        // gathered in "played" come from this one.
        v.stream->play(MediaService::hostStreamName(kHost));
        QVERIFY(QTest::qWaitFor([&] { return played.contains(u"NetStream.Play.Start"); }, 5000));
        QVERIFY(QTest::qWaitFor([&] { return !v.video.isEmpty(); }, 5000));
        return;
    }
    // The other two faults strike a stream that is already running, so pictures have to be coming
    // first.
    QVERIFY(QTest::qWaitFor([&] { return v.video.size() >= 2; }, 5000));
    if (fault == u"freeze") {
        // Another host's stream, made on the same clock, as a witness: the pictures it gets
        // meanwhile are those this one would have got.
        Viewer witness;
        QVERIFY(witness.enter(port(), "witness", "WITNES", {}, kWitnessHost));
        witness.play();
        QVERIFY(QTest::qWaitFor([&] { return !witness.video.isEmpty(); }, 5000));
        m_media->freezeHostStream(kHost, true);
        // What was on its way as the stream froze arrives within the next few pictures.
        qsizetype seen = witness.video.size();
        // Counted in the witness's pictures and not in milliseconds, so a slow machine stretches
        // both streams alike. If the witness has 5, this waits for 8, and the count that must not
        // change is taken only then.
        QVERIFY(QTest::qWaitFor([&] { return witness.video.size() >= seen + 3; }, 5000));
        const qsizetype before = v.video.size();
        seen = witness.video.size();
        // Ten more pictures for the witness are ten this viewer would have had from a running
        // stream.
        QVERIFY(QTest::qWaitFor([&] { return witness.video.size() >= seen + 10; }, 5000));
        QVERIFY(v.roundTrip());
        QCOMPARE(v.video.size(), before);
        // Still published and playing: only the pictures stopped.
        QVERIFY(
            m_media->server()->isPublished(QStringLiteral("FCS_CHAT3/") + kHost, MediaService::hostStreamName(kHost)));
        QVERIFY(!played.contains(u"NetStream.Play.UnpublishNotify"));
        // Pictures must come back without a new play, on the subscription that stayed in place.
        m_media->freezeHostStream(kHost, false);
        QVERIFY(QTest::qWaitFor([&] { return v.video.size() > before; }, 5000));
    } else {
        m_media->sendMalformed(kHost);
        // It is the client that gives up here: it reports an error and closes its own connection.
        QVERIFY(QTest::qWaitFor([&] { return v.status == u"NetConnection.Connect.Closed"; }, 5000));
        QVERIFY2(!ioError.isEmpty(), qPrintable(v.statuses.join(u' ')));
        // Retried, because the server notices the client's departure some time after the client
        // itself has closed.
        QTRY_COMPARE(m_media->clientCount(kHost), 0);
    }
}

// Provides main() and runs the private slots as tests. The include after it is needed because the
// class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(TstMediaService)
#include "tst_media_service.moc"
