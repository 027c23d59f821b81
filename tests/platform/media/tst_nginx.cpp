// Playing and publishing through nginx's RTMP module, with ffmpeg and ffprobe at the other end.
#include "mediatest.h"
#include "nginx.h"
#include "platform/capture/camera.h"
#include "platform/capture/microphone.h"
#include "platform/capture/scripted.h"
#include "platform/media/player.h"
#include "platform/media/publisher.h"
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QVideoSink>

using namespace media;

class TestNginx : public QObject
{
    Q_OBJECT

    std::unique_ptr<mediatest::Nginx> m_nginx;

    // The spy is set up before connect is called, so a status that comes early is still caught.
    // Only the first status counts: a refusal returns false at once, and silence returns false
    // after 5 s.
    bool connectTo(rtmp::NetConnection &nc)
    {
        QSignalSpy status(&nc, &rtmp::NetConnection::netStatus);
        nc.connect(m_nginx->url());
        return QTest::qWaitFor([&] { return !status.isEmpty(); }, 5000) &&
               status.first().at(0).toString() == "NetConnection.Connect.Success";
    }

    //! ffmpeg publishing a test picture and tone live, for seconds.
    static QStringList source(const QString &size, int fps, int rate, int seconds)
    {
        return {"-re",
                "-f",
                "lavfi",
                "-i",
                QString("testsrc=size=%1:rate=%2").arg(size).arg(fps),
                "-re",
                "-f",
                "lavfi",
                "-i",
                QString("sine=f=440:r=%1").arg(rate),
                "-t",
                QString::number(seconds)};
    }
    //! A key frame every second of pictures, whatever the encoder's own habit (x264 waits 250
    //! pictures): nginx hands a player the stream from where it is, and the player shows nothing
    //! until the next key frame.
    static QStringList keyEverySecond(int fps) { return {"-g", QString::number(fps)}; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(mediatest::Nginx::available() && mediatest::haveFfmpeg(),
                 "nginx with the RTMP module, or ffmpeg, is not installed (scripts/install-deps)");
    }
    void init()
    {
        m_nginx = std::make_unique<mediatest::Nginx>();
        QVERIFY(m_nginx->start());
    }
    void cleanup()
    {
        m_nginx.reset();
        capture::ScriptedDevices::uninstall();
    }

    void playsWhatFfmpegPublishes_data()
    {
        QTest::addColumn<QStringList>("codecs");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("fps");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("videoCodec");
        QTest::addColumn<int>("audioCodec");
        QTest::newRow("sorenson+nellymoser")
            << QStringList{"-c:v", "flv", "-c:a", "nellymoser"} << QSize(320, 240) << 10 << 8000 << 2 << 5;
        QTest::newRow("h264+aac") << QStringList{"-c:v",  "libx264",     "-preset", "ultrafast",
                                                 "-tune", "zerolatency", "-c:a",    "aac"}
                                  << QSize(640, 480) << 30 << 44100 << 7 << 10;
        // ffmpeg has no VP6 encoder: Sorenson with MP3 stands in for the VP6+MP3 pairing.
        QTest::newRow("sorenson+mp3") << QStringList{"-c:v", "flv", "-c:a", "libmp3lame"} << QSize(320, 240) << 15
                                      << 22050 << 2 << 2;
    }
    void playsWhatFfmpegPublishes()
    {
        QFETCH(QStringList, codecs);
        QFETCH(QSize, size);
        QFETCH(int, fps);
        QFETCH(int, rate);
        QFETCH(int, videoCodec);
        QFETCH(int, audioCodec);
        const int seconds = 6;
        rtmp::NetConnection nc;
        QVERIFY(connectTo(nc));
        mediatest::Background ffmpeg(source(QString("%1x%2").arg(size.width()).arg(size.height()), fps, rate, seconds) +
                                     codecs + keyEverySecond(fps) + QStringList{"-f", "flv", m_nginx->url("host")});
        // Joined while live, as a room's player joins its host.
        QVERIFY2(QTest::qWaitFor([&] { return m_nginx->hasPublisher("host"); }, 10000), qPrintable(m_nginx->log()));
        rtmp::NetStream ns(&nc);
        Player player;
        QVideoSink sink;
        player.setVideoSink(&sink);
        player.setVideoStream(&ns);
        player.setAudioStream(&ns);
        QSignalSpy frames(&player, &Player::frameDecoded);
        ns.play("host");
        QVERIFY2(frames.wait(5000), qPrintable(m_nginx->log()));
        const qint64 firstSamples = player.samplesDecoded();
        QElapsedTimer clock;
        clock.start();
        QTest::qWait(3000);
        const double elapsed = clock.elapsed() / 1000.0;
        QCOMPARE(player.videoCodec(), videoCodec);
        QCOMPARE(player.audioCodec(), audioCodec);
        QCOMPARE(player.videoSize(), size);
        QCOMPARE(sink.videoFrame().size(), size);
        QCOMPARE(player.sampleRate(), rate);
        QCOMPARE(player.framesDropped(), 0);
        QCOMPARE(player.audioPacketsDropped(), 0);
        // Live at its own pace: as many pictures and samples as the time played holds. The bounds
        // are loose because ffmpeg, nginx and we share a machine that CI loads with other tests.
        const int framesInWindow =
            int(std::count_if(frames.begin(), frames.end(), [&](const QList<QVariant> &) { return true; }));
        QVERIFY2(framesInWindow >= fps * elapsed * 0.5, qPrintable(QString::number(framesInWindow)));
        const double soundSeconds = double(player.samplesDecoded() - firstSamples) / rate;
        QVERIFY2(soundSeconds > elapsed * 0.5 && soundSeconds < elapsed * 1.5,
                 qPrintable(QString::number(soundSeconds)));
        ns.close();
    }

    void hostPictureAndSoundOnTwoStreams()
    {
        // nginx gives every stream of a connection the same id, so each stream has its own here;
        // the media server of the service carries both on one.
        rtmp::NetConnection nc, nc2;
        QVERIFY(connectTo(nc));
        QVERIFY(connectTo(nc2));
        mediatest::Background ffmpeg(source("320x240", 10, 8000, 8) + QStringList{"-map", "0:v", "-c:v", "flv"} +
                                     keyEverySecond(10) +
                                     QStringList{"-f", "flv", m_nginx->url("AV"), "-map", "1:a", "-c:a", "nellymoser",
                                                 "-f", "flv", m_nginx->url("AV_MIC")});
        QVERIFY2(QTest::qWaitFor([&] { return m_nginx->hasPublisher("AV") && m_nginx->hasPublisher("AV_MIC"); }, 10000),
                 qPrintable(m_nginx->log()));
        rtmp::NetStream video(&nc), sound(&nc2);
        sound.setBufferTime(0.3);
        Player player;
        player.setVideoStream(&video);
        player.setAudioStream(&sound);
        QCOMPARE(player.bufferTime(), 0.3);
        QSignalSpy frames(&player, &Player::frameDecoded);
        QSignalSpy pcm(&player, &Player::audioDecoded);
        video.play("AV");
        sound.play("AV_MIC");
        QVERIFY(frames.wait(5000));
        QTRY_VERIFY_WITH_TIMEOUT(pcm.count() > 10, 5000);
        QCOMPARE(player.videoSize(), QSize(320, 240));
        QCOMPARE(player.sampleRate(), 8000);

        // Either alone: the sound goes on without the picture.
        player.setVideoStream(nullptr);
        video.close();
        // Pictures the decoder was given before still come out; a sound that arrives from now on
        // comes out after them.
        QSignalSpy arriving(&sound, &rtmp::NetStream::audioMessage);
        const auto soundClock = [&] { return pcm.last().at(3).toUInt(); };
        QTRY_VERIFY_WITH_TIMEOUT(!arriving.isEmpty() && soundClock() >= arriving.first().at(0).toUInt(), 5000);
        const int seen = frames.count();
        // A second of the stream's sound is the time in which ten pictures would have come.
        const quint32 from = soundClock();
        QTRY_VERIFY_WITH_TIMEOUT(soundClock() >= from + 1000, 5000);
        QCOMPARE(frames.count(), seen);
    }

    void publishesTheScriptedDevicesToNginx()
    {
        capture::ScriptedDevices::install({{"cam"}}, {{"mic"}});
        std::unique_ptr<capture::Camera> cam(capture::Camera::getCamera(0));
        std::unique_ptr<capture::Microphone> mic(capture::Microphone::getMicrophone(0));
        cam->setMode(320, 240, 10);
        cam->setQuality(327680, 90);
        // One a second: ffprobe and ffmpeg join the stream where it is.
        cam->setKeyFrameInterval(10);
        mic->setUseEchoSuppression(true);

        rtmp::NetConnection nc;
        QVERIFY(connectTo(nc));
        rtmp::NetStream ns(&nc);
        QSignalSpy status(&ns, &rtmp::NetStream::netStatus);
        ns.publish("me");
        QTRY_VERIFY_WITH_TIMEOUT(!status.isEmpty(), 5000);
        QCOMPARE(status.first().at(0).toString(), QString("NetStream.Publish.Start"));
        Publisher publisher(&ns);
        publisher.attachCamera(cam.get());
        publisher.attachMicrophone(mic.get());

        QProcess probe;
        probe.start("ffprobe", {"-v", "error", "-show_streams", "-of", "json", m_nginx->url("me")});
        QProcess decode;
        decode.start("ffmpeg", {"-v", "error", "-nostdin", "-i", m_nginx->url("me"), "-t", "4", "-f", "null", "-"});
        QVERIFY(QTest::qWaitFor([&] { return probe.state() == QProcess::NotRunning; }, 20000));
        QVERIFY(QTest::qWaitFor([&] { return decode.state() == QProcess::NotRunning; }, 30000));
        const QString decodeErrors = QString::fromUtf8(decode.readAllStandardError());
        QCOMPARE(decode.exitCode(), 0);
        QCOMPARE(decodeErrors, QString());

        const auto streams = QJsonDocument::fromJson(probe.readAllStandardOutput()).object().value("streams").toArray();
        QCOMPARE(streams.size(), 2);
        bool sawVideo = false, sawSound = false;
        for (const auto &v : streams) {
            const auto s = v.toObject();
            if (s.value("codec_type") == "video") {
                sawVideo = true;
                QCOMPARE(s.value("codec_name").toString(), QString("flv1"));
                QCOMPARE(s.value("width").toInt(), 320);
                QCOMPARE(s.value("height").toInt(), 240);
                QCOMPARE(s.value("r_frame_rate").toString(), QString("10/1"));
            } else {
                sawSound = true;
                QCOMPARE(s.value("codec_name").toString(), QString("nellymoser"));
                QCOMPARE(s.value("sample_rate").toString(), QString("8000"));
            }
        }
        QVERIFY(sawVideo && sawSound);
        QVERIFY2(publisher.videoTagsSent() > 20, qPrintable(QString::number(publisher.videoTagsSent())));
        ns.close();
    }

    void badPictureAndCodecSwitchThroughNginx()
    {
        // One publisher sends Sorenson, a garbled picture, then H.264: the player follows.
        QTemporaryDir tmp;
        const QString a = tmp.filePath("a.flv"), b = tmp.filePath("b.flv");
        QCOMPARE(
            mediatest::runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-t", "1", "-c:v", "flv", a}),
            QString());
        QCOMPARE(mediatest::runFfmpeg({"-f", "lavfi", "-i", "testsrc=size=640x480:rate=10", "-t", "1", "-c:v",
                                       "libx264", "-preset", "ultrafast", "-bf", "0", b}),
                 QString());
        auto tags = mediatest::readTags(a);
        QList<flv::Tag> pictures;
        for (const auto &t : tags)
            if (t.type == flv::Video)
                pictures << t;
        pictures[4].body = QByteArray("\x22\x00\x00\x00\x00\xff\xff\xff", 8);
        for (auto t : mediatest::readTags(b))
            if (t.type == flv::Video && quint8(t.body[1]) != 2) {
                t.timestamp += 1000;
                pictures << t;
            }

        rtmp::NetConnection publisherNc, playerNc;
        QVERIFY(connectTo(publisherNc));
        QVERIFY(connectTo(playerNc));
        rtmp::NetStream out(&publisherNc), in(&playerNc);
        QSignalSpy published(&out, &rtmp::NetStream::netStatus);
        out.publish("switch");
        QTRY_VERIFY_WITH_TIMEOUT(!published.isEmpty(), 5000);
        Player player;
        player.setVideoStream(&in);
        QSignalSpy sizes(&player, &Player::videoSizeChanged);
        QSignalSpy playing(&in, &rtmp::NetStream::netStatus);
        in.play("switch");
        // nginx answers the play once the player is among the stream's, so it gets every picture
        // sent from now on, the first key frame too.
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(playing.cbegin(), playing.cend(),
                        [](const QList<QVariant> &s) { return s.at(0).toString() == "NetStream.Play.Start"; }),
            5000);
        for (const auto &t : pictures) {
            out.sendVideo(t.timestamp, t.body);
            QTest::qWait(20);
        }
        QTRY_COMPARE_WITH_TIMEOUT(player.videoSize(), QSize(640, 480), 5000);
        QTRY_VERIFY(player.framesDecoded() >= pictures.size() - 3);
        QCOMPARE(player.framesDropped(), 1);
        QCOMPARE(sizes.first().at(0).toSize(), QSize(320, 240));
    }
};

int main(int argc, char **argv)
{
    // Sound is decoded here, not heard.
    QTemporaryDir runtime;
    // Set before the application exists, so that whatever looks for a sound server sees them. The
    // folder is empty and the socket named below does not exist, so no running server is found.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("PULSE_SERVER", "unix:" + runtime.filePath("none").toUtf8());
    QGuiApplication app(argc, argv);
    TestNginx test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_nginx.moc"
