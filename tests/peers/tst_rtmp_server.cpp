// Our server side with ffmpeg publishing, ffprobe and our client playing, by one port or several.
#include "peers/rtmppeers.h"
#include "platform/rtmp/flvreader.h"
#include "platform/rtmp/rtmpserver.h"

#include <QTcpSocket>

using namespace peers;

namespace {

// Waits with the event loop running: the server under test lives in this thread.
bool finishes(QProcess &p)
{
    // A child that failed to start is NotRunning too, so a true result alone proves little: the
    // callers go on to check the output or the exit code. After 20 s the result is false and the
    // child is left running.
    return QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 20000);
}

QString serverUrl(const rtmp::Server &s)
{
    return QStringLiteral("rtmp://127.0.0.1:%1/FCS_CHAT3/123").arg(s.serverPort());
}

QString portUrl(quint16 port)
{
    return QStringLiteral("rtmp://127.0.0.1:%1/FCS_CHAT3/123").arg(port);
}

} // namespace

// Each test owns its server and runs it on the event loop that QTest::qWaitFor turns. A blocking
// wait on a child process would stall the server that child is talking to, and both would hang
// until the timeout.
class TstRtmpServer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ffmpegPublishesThroughOurServer_data() { addCodecRows(); }
    void ffmpegPublishesThroughOurServer()
    {
        QFETCH(QString, codecs);
        QFETCH(bool, shifted);
        rtmp::Server server;
        QVERIFY(server.listen());
        Child ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     publishArgs(codecs, shifted, serverUrl(server) + QStringLiteral("/live"), 30));
        // The two names are the path of the URL and the stream under it. Waiting for them here
        // means that the player and ffprobe below join a stream that already has its publisher.
        QVERIFY(QTest::qWaitFor(
            [&] { return server.isPublished(QStringLiteral("FCS_CHAT3/123"), QStringLiteral("live")); }, 10000));

        Player p;
        p.play(serverUrl(server), QStringLiteral("live"));
        Child probe;
        probe.start(QStringLiteral("ffprobe"), probeArgs(serverUrl(server) + QStringLiteral("/live"), false));
        QVERIFY(QTest::qWaitFor([&] { return p.video.size() >= 30 && p.audio.size() >= 30; }, 20000));
        QVERIFY(p.errors.isEmpty());
        QVERIFY(nonDecreasing(p.video));
        QVERIFY(nonDecreasing(p.audio));
        // A player that comes later gets the sequence headers first, then video from a key frame.
        if (codecs == QLatin1String("h264")) {
            // In an FLV video tag the first byte holds the frame type in its high half and the
            // codec in its low half: 0x17 is a key frame (1) of H.264 (7). A second byte of 0
            // marks the sequence header, without which no later frame can be decoded. AAC, format
            // 10, marks its header the same way.
            QCOMPARE(videoCodec(p.video.first().second), 7);
            QCOMPARE(p.video.first().second.at(1), char(0));
            QCOMPARE(uchar(p.video.at(1).second.at(0)) >> 4, 1);
            QCOMPARE(audioFormat(p.audio.first().second), 10);
            QCOMPARE(p.audio.first().second.at(1), char(0));
        } else {
            // Codec 2 is Sorenson H.263, which has no sequence header, so the very first message
            // has to be the key frame.
            QCOMPARE(videoCodec(p.video.first().second), 2);
            QCOMPARE(uchar(p.video.first().second.at(0)) >> 4, 1);
        }
        if (shifted) {
            // An RTMP chunk header has 24 bits for the time, up to 16777215, and larger values go
            // into an extended field. Were the upper bits lost, 20000000 would arrive as 3222784
            // and fail here.
            QVERIFY(p.video.last().first >= 20000000u);
            QVERIFY(p.audio.last().first >= 20000000u);
        }

        QVERIFY(finishes(probe));
        const auto streams = probeStreams(probe.readAllStandardOutput());
        QCOMPARE(streams.value(QStringLiteral("video")).first,
                 codecs == QLatin1String("h264") ? QStringLiteral("h264") : QStringLiteral("flv1"));
        QCOMPARE(streams.value(QStringLiteral("audio")).first,
                 codecs == QLatin1String("h264") ? QStringLiteral("aac") : QStringLiteral("nellymoser"));
    }

    void aStreamPublishedByOnePortPlaysByEveryOther()
    {
        rtmp::Server server;
        // Each listen() adds one more port to the same server instead of replacing the last.
        for (int i = 0; i < 3; ++i)
            QVERIFY(server.listen());
        const QList<quint16> ports = server.serverPorts();
        QCOMPARE(ports.size(), 3);
        QCOMPARE(server.serverPort(), ports.first());
        QVERIFY(ports.at(0) != ports.at(1) && ports.at(1) != ports.at(2) && ports.at(0) != ports.at(2));
        Child ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The publisher takes the third port, our player the first and ffprobe the second, so both
        // players depend on streams being shared between ports.
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     publishArgs(QStringLiteral("flv1"), false, portUrl(ports.at(2)) + QStringLiteral("/live"), 30));
        QVERIFY(QTest::qWaitFor(
            [&] { return server.isPublished(QStringLiteral("FCS_CHAT3/123"), QStringLiteral("live")); }, 10000));
        Player ours;
        ours.play(portUrl(ports.at(0)), QStringLiteral("live"));
        Child probe;
        probe.start(QStringLiteral("ffprobe"), probeArgs(portUrl(ports.at(1)) + QStringLiteral("/live"), false));
        QVERIFY(QTest::qWaitFor([&] { return ours.video.size() >= 10 && ours.audio.size() >= 10; }, 20000));
        QVERIFY(ours.errors.isEmpty());
        QCOMPARE(uchar(ours.video.first().second.at(0)) >> 4, 1); // from a key frame
        QVERIFY(finishes(probe));
        QCOMPARE(probeStreams(probe.readAllStandardOutput()).value(QStringLiteral("video")).first,
                 QStringLiteral("flv1"));
        // Closed, it answers on none of its ports.
        server.close();
        QVERIFY(server.serverPorts().isEmpty());
        // The list was taken before close(), since the server's own is empty by now. The kernel
        // completes a connection to a listening socket without the server's event loop, so a port
        // left open would be caught even though waitForConnected() blocks this thread.
        for (quint16 port : ports) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(!socket.waitForConnected(2000));
        }
    }

    void ffprobeCountsEveryFrameThroughOurServer_data()
    {
        QTest::addColumn<QString>("codecs");
        QTest::addColumn<bool>("shifted");
        QTest::newRow("flv1 nellymoser") << QStringLiteral("flv1") << false;
        QTest::newRow("h264 aac, timestamps past 2^24 ms") << QStringLiteral("h264") << true;
    }
    void ffprobeCountsEveryFrameThroughOurServer()
    {
        QFETCH(QString, codecs);
        QFETCH(bool, shifted);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("in.flv"));
        // The clip is made and counted first, so the expected numbers come from the file itself
        // and not from the stream under test.
        QVERIFY(makeFlv(file, codecs, shifted, 3));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QList<rtmp::FlvTag> tags;
        QString error;
        QVERIFY(rtmp::readFlv(f.readAll(), &tags, &error));
        const auto [videoFrames, audioFrames] = countFrames(tags);
        // ffprobe counts every frame but the last, and ends once the last has reached it.
        const auto [videoProbed, audioProbed] = framesProbedToTheLast(tags);

        rtmp::Server server;
        QVERIFY(server.listen());
        Child probe;
        // The limit is the total less one: 90 video and 120 audio frames would give 209.
        probe.start(QStringLiteral("ffprobe"),
                    probeArgs(serverUrl(server) + QStringLiteral("/pub"), true, videoFrames + audioFrames - 1));
        // ffprobe must be registered as a player before ffmpeg starts, or it could miss the first
        // frames and the counts would not match.
        QVERIFY(QTest::qWaitFor(
            [&] { return server.playerCount(QStringLiteral("FCS_CHAT3/123"), QStringLiteral("pub")) == 1; }, 10000));
        Child ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Copying the streams without encoding them keeps the frame counts taken from the file
        // valid.
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                      QStringLiteral("-nostdin"), QStringLiteral("-i"), file, QStringLiteral("-c"),
                      QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("flv"),
                      serverUrl(server) + QStringLiteral("/pub")});
        QVERIFY(finishes(ffmpeg));
        QCOMPARE(ffmpeg.exitCode(), 0);
        // With a frame lost on the way ffprobe falls short of its count: it waits on, or counts
        // less when the stream ends. Once the server is gone it says what it got.
        const bool lastCame = finishes(probe);
        // This releases an ffprobe that still waits for a lost frame, so its output can be read.
        server.close();
        QVERIFY(finishes(probe));
        const auto streams = probeStreams(probe.readAllStandardOutput());
        QCOMPARE(streams.value(QStringLiteral("video")).second, videoProbed);
        QCOMPARE(streams.value(QStringLiteral("audio")).second, audioProbed);
        // Checked last, so that a lost frame shows up first as a wrong count of its kind.
        QVERIFY2(lastCame, "the last frame never reached ffprobe");
    }
};

QTEST_GUILESS_MAIN(TstRtmpServer)
#include "tst_rtmp_server.moc"
