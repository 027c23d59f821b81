// The scripted camera and microphone through our encoders, read back by ffprobe and ffmpeg.
#include "mediatest.h"
#include "platform/capture/camera.h"
#include "platform/capture/microphone.h"
#include "platform/capture/scripted.h"
#include "platform/media/audioencoder.h"
#include "platform/media/player.h"
#include "platform/media/publisher.h"
#include "platform/media/videodecoder.h"
#include "platform/media/videoencoder.h"
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"
#include "platform/rtmp/rtmpserver.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <numeric>

using namespace media;

// Apart from the quantiser table, the tests attach scripted devices to a Publisher and judge what
// comes out, either as an FLV file written by record() and read back by ffprobe, ffmpeg and our
// Player, or as tags and messages counted on arrival. The order matters: install() comes before
// getCamera() and getMicrophone(), and slots are connected before a device is attached, so that no
// tag is missed. cleanup() takes the devices away after each test, a failed one too, so none
// reaches the next.
class TestPublish : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // -count_frames makes ffprobe decode the whole file, which is what fills nb_read_frames. It
    // writes that count and the sample rate as strings, hence the toString() in the callers. If
    // its output is not JSON the object is empty, and the callers fail on the number of streams.
    static QJsonObject probe(const QString &path)
    {
        QProcess p;
        p.start("ffprobe", {"-v", "error", "-count_frames", "-show_streams", "-of", "json", path});
        p.waitForFinished(30000);
        return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    }

    // Empty when ffmpeg had nothing to report. The null output decodes everything and keeps
    // nothing, -v error leaves only errors on stderr, and the exit code is added so that a failure
    // without a message still gives a non-empty string.
    static QString decodeErrors(const QString &path)
    {
        QProcess p;
        p.start("ffmpeg", {"-v", "error", "-nostdin", "-i", path, "-f", "null", "-"});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardError()) + (p.exitCode() ? "exit code" : "");
    }

    //! Publishes into an FLV file until enough() holds, then detaches the devices; returns its
    //! path, and in *ms how long it published. A late device gives what was asked for later.
    QString record(Publisher &publisher, const std::function<bool()> &enough, const QString &name, qint64 *ms)
    {
        // All tests share m_dir, and opening for writing truncates, so each recording needs a name
        // of its own.
        const QString path = m_dir.filePath(name + ".flv");
        QFile f(path);
        // An empty path is the sign of failure. *ms is not written here, so callers set it to 0
        // first.
        if (!f.open(QIODevice::WriteOnly))
            return {};
        flv::FileWriter writer(&f);
        // The header is made from the devices attached at this moment, so they must be attached
        // before record() is called.
        writer.writeHeader(publisher.microphone(), publisher.camera());
        // Sound and pictures go through one writer, in the order the publisher emits them.
        auto c1 = connect(&publisher, &Publisher::videoTag, this, [&](quint32 ts, const QByteArray &body) {
            writer.write({flv::Video, ts, body});
        });
        auto c2 = connect(&publisher, &Publisher::audioTag, this, [&](quint32 ts, const QByteArray &body) {
            writer.write({flv::Audio, ts, body});
        });
        QElapsedTimer clock;
        clock.start();
        // The devices deliver while this wait runs the event loop. The result is kept instead of
        // returning at once, so that a timeout also detaches the devices and cuts the connections.
        const bool enoughCame = QTest::qWaitFor(enough, 20000);
        *ms = clock.elapsed();
        // Detached, the publisher drops what its encoder still hands back.
        publisher.attachCamera(nullptr);
        publisher.attachMicrophone(nullptr);
        // The slots hold writer by reference, and the publisher outlives this function: a
        // connection left in place would call into a writer that is gone.
        disconnect(c1);
        disconnect(c2);
        return enoughCame ? path : QString();
    }

private Q_SLOTS:
    // When this fails Qt Test runs none of the tests, so a missing tool is reported once and by
    // name.
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable("ffprobe").isEmpty(),
                 "ffprobe is not installed (scripts/install-deps)");
    }
    void cleanup() { capture::ScriptedDevices::uninstall(); }

    // Higher quality means a smaller quantiser, from 31 at quality 1 down to 2 at quality 100. The
    // rows lie on a straight line, rounded: quality 50 gives 2 + 29 * 50 / 100 = 16.5, so 17.
    void quantiserFollowsQuality_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("quantiser");
        QTest::newRow("100") << 100 << 2;
        QTest::newRow("90") << 90 << 5;
        QTest::newRow("50") << 50 << 17;
        QTest::newRow("1") << 1 << 31;
    }
    void quantiserFollowsQuality()
    {
        QFETCH(int, quality);
        QFETCH(int, quantiser);
        QCOMPARE(quantiserForQuality(quality), quantiser);
    }

    // One recording is judged three ways: by the tags as they were emitted, by ffprobe and ffmpeg
    // reading the file, and by our own player.
    void cameraPublishesSorensonAtItsMode()
    {
        capture::ScriptedDevices::install({{"cam"}}, {{"mic"}});
        std::unique_ptr<capture::Camera> cam(capture::Camera::getCamera(0));
        std::unique_ptr<capture::Microphone> mic(capture::Microphone::getMicrophone(0));
        cam->setMode(320, 240, 10);
        // At 10 pictures a second this leaves 32768 bytes for each, against the 200 a picture in
        // bandwidthHoldsQualityBySkipping().
        cam->setQuality(327680, 90);
        cam->setKeyFrameInterval(15);
        Publisher publisher;
        QSignalSpy meta(&publisher, &Publisher::metaData);
        QList<std::pair<quint32, bool>> frames;
        // Stays connected beside the slot in record(). Both see the same tags, which is why
        // frames.size() can be compared with ffprobe's count further down.
        connect(&publisher, &Publisher::videoTag, this, [&](quint32 ts, const QByteArray &body) {
            frames.append({ts, flv::isKeyFrame(body)});
        });
        publisher.attachCamera(cam.get());
        publisher.attachMicrophone(mic.get());
        QVERIFY(cam->isActive());
        qint64 ms = 0;
        const QString path = record(
            publisher, [&] { return frames.size() >= 30; }, "camera", &ms);
        QVERIFY(!path.isEmpty());
        // record() has detached both devices, and that must also have stopped them.
        QVERIFY(!cam->isActive());
        QVERIFY(!mic->isActive());

        QCOMPARE(meta.count(), 1);
        QCOMPARE(meta.at(0).at(0).toMap().value("width").toInt(), 320);
        // The scripted camera's timer may run late on a loaded machine, never early: never more
        // pictures than the set rate allows in the time published.
        QVERIFY2(frames.size() <= 10 * ms / 1000 + 2,
                 qPrintable(QStringLiteral("%1 pictures in %2 ms").arg(frames.size()).arg(ms)));
        // A picture that builds on an earlier one could not be decoded at the start of the file.
        QVERIFY(frames.first().second);
        quint32 lastKey = 0, lastTs = 0;
        // Counts the pictures since the last key frame. With an interval of 15, at most 14 may
        // follow one: the fourteenth brings the count to 14 and passes, and a fifteenth without a
        // key frame would fail.
        int sinceKey = 0;
        for (const auto &[ts, key] : frames) {
            // Equal stamps are allowed, falling ones are not. This also keeps the unsigned ts -
            // lastKey below from wrapping.
            QVERIFY(ts >= lastTs);
            lastTs = ts;
            if (key) {
                lastKey = ts;
                sinceKey = 0;
            } else {
                QVERIFY(++sinceKey < 15);
                // Fourteen pictures 100 ms apart end 1400 ms after the key frame; the rest up to
                // 2000 allows for a late timer.
                QVERIFY(ts - lastKey < 2000);
            }
        }

        const auto streams = probe(path).value("streams").toArray();
        QCOMPARE(streams.size(), 2);
        for (const auto &v : streams) {
            const auto s = v.toObject();
            if (s.value("codec_type") == "video") {
                QCOMPARE(s.value("codec_name").toString(), QString("flv1"));
                QCOMPARE(s.value("width").toInt(), 320);
                QCOMPARE(s.value("height").toInt(), 240);
                // Equal counts mean that each video tag decoded to one picture.
                QCOMPARE(s.value("nb_read_frames").toString().toInt(), frames.size());
                // record() writes no metadata tag, so ffprobe has to work the rate out from the
                // timestamps of the tags.
                QCOMPARE(s.value("r_frame_rate").toString(), QString("10/1"));
            } else {
                QCOMPARE(s.value("codec_name").toString(), QString("nellymoser"));
                // The test sets no microphone rate, so this is the default one.
                QCOMPARE(s.value("sample_rate").toString(), QString("8000"));
            }
        }
        QCOMPARE(decodeErrors(path), QString());
        // Our own player reads it back too.
        Player player;
        player.setSoundOutputEnabled(false);
        for (const auto &tag : mediatest::readTags(path))
            tag.type == flv::Video ? player.pushVideo(tag.timestamp, tag.body)
                                   : player.pushAudio(tag.timestamp, tag.body);
        // Retried with the event loop running, as the pictures need not be decoded when
        // pushVideo() returns.
        QTRY_COMPARE(player.framesDecoded(), frames.size());
        QCOMPARE(player.videoSize(), QSize(320, 240));
        QCOMPARE(player.framesDropped(), 0);
    }

    void aStreamStartedLateGetsAKeyFrameFirst()
    {
        // The camera runs before the stream is publishing on the server (its id is asked for after
        // the device is attached): what the server gets first must still be a picture to start from.
        capture::ScriptedDevices::install({{"cam"}}, {{"mic"}});
        std::unique_ptr<capture::Camera> cam(capture::Camera::getCamera(0));
        std::unique_ptr<capture::Microphone> mic(capture::Microphone::getMicrophone(0));
        cam->setMode(160, 120, 15);
        // At 15 pictures a second the next regular key frame would be more than 6 s away. The
        // first one is among the skipped pictures, so a key frame at the start of the stream must
        // come from the publisher noticing that it can send.
        cam->setKeyFrameInterval(100);
        rtmp::Server server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        // RTMP message type and body: 8 is sound, 9 is video.
        QList<std::pair<int, QByteArray>> received;
        connect(&server, &rtmp::Server::mediaReceived, this,
                [&](const QString &, const QString &, int type, quint32, const QByteArray &body) {
                    received.append({type, body});
                });
        rtmp::NetConnection connection;
        connection.connect(QStringLiteral("rtmp://127.0.0.1:%1/app").arg(server.serverPort()), {});
        QTRY_VERIFY(connection.isConnected());
        rtmp::NetStream stream(&connection);
        Publisher publisher(&stream);
        publisher.attachCamera(cam.get());
        publisher.attachMicrophone(mic.get());
        // Pictures that no stream on the server can carry yet: the publisher leaves them out.
        QVERIFY(QTest::qWaitFor([&] { return publisher.framesSkipped() >= 3; }, 5000));
        // Skipped pictures must not count as sent.
        QCOMPARE(publisher.videoTagsSent(), 0);
        stream.publish("me");
        QTRY_VERIFY(server.isPublished("app", "me"));
        // Collected afresh on each call, because received grows while the QTRY macros run the
        // event loop.
        const auto videos = [&] {
            QList<QByteArray> v;
            for (const auto &[type, body] : received)
                if (type == 9)
                    v << body;
            return v;
        };
        QTRY_VERIFY(videos().size() >= 3);
        QVERIFY(flv::isKeyFrame(videos().first()));
        // A new decoder has no earlier picture to build on, so a frame from the first body alone
        // proves that it stands by itself.
        VideoDecoder decoder;
        const VideoDecoder::Result first = decoder.decode(0, videos().first());
        QCOMPARE(first.frames.size(), 1);
        QCOMPARE(first.frames.first().size(), QSize(160, 120));
        QTRY_VERIFY(std::any_of(received.begin(), received.end(), [](const auto &m) { return m.first == 8; }));
        publisher.attachCamera(nullptr);
        publisher.attachMicrophone(nullptr);
    }

    // With the quality fixed at 100 the encoder cannot save bytes by coarser pictures, so the only
    // way to stay within the bandwidth is to leave pictures out.
    void bandwidthHoldsQualityBySkipping()
    {
        capture::ScriptedDevices::install({{"cam"}}, {});
        std::unique_ptr<capture::Camera> cam(capture::Camera::getCamera(0));
        cam->setMode(320, 240, 20);
        cam->setQuality(4000, 100); // far too little for the finest quantiser at 20 pictures a second
        Publisher publisher;
        QList<int> sizes;
        connect(&publisher, &Publisher::videoTag, this, [&](quint32, const QByteArray &b) { sizes << int(b.size()); });
        publisher.attachCamera(cam.get());
        // At 20 pictures a second about 60 fall due in this time.
        QTest::qWait(3000);
        publisher.attachCamera(nullptr);
        // Relative to what was sent, since a loaded machine delivers fewer pictures in 3 s.
        QVERIFY2(publisher.framesSkipped() > 3 * sizes.size(),
                 qPrintable(QStringLiteral("%1 skipped, %2 sent").arg(publisher.framesSkipped()).arg(sizes.size())));
        // Every picture sent is at the set quality, so each is large; only the bandwidth's worth go.
        QVERIFY(!sizes.isEmpty());
        const qint64 bytes = std::accumulate(sizes.begin(), sizes.end(), qint64(0));
        // Three seconds at 4000 bytes allow 12000, and the fourth is margin. The last picture is
        // left out of the sum because it may run past what was left of the budget.
        QVERIFY2(bytes - sizes.last() <= 4000 * 4, qPrintable(QString::number(bytes)));
    }

    // The format is FLV's sound code: 5 and 4 are Nellymoser at 8 and 16 kHz, 6 is Nellymoser at
    // the rate given in the tag's rate bits. Those bits know 11025, 22050 and 44100 but not 48000,
    // so 48 kHz sound has to be resampled.
    void microphoneRateSetsTheSoundFormat_data()
    {
        QTest::addColumn<int>("kHz");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("probedRate");
        QTest::newRow("8 kHz") << 8 << 5 << 8000;
        QTest::newRow("16 kHz") << 16 << 4 << 16000;
        QTest::newRow("11 kHz") << 11 << 6 << 11025;
        QTest::newRow("22 kHz") << 22 << 6 << 22050;
        QTest::newRow("48 kHz resampled") << 48 << 6 << 44100;
    }
    void microphoneRateSetsTheSoundFormat()
    {
        QFETCH(int, kHz);
        QFETCH(int, format);
        QFETCH(int, probedRate);
        capture::ScriptedDevices::install({}, {{"mic"}});
        std::unique_ptr<capture::Microphone> mic(capture::Microphone::getMicrophone(0));
        mic->setRate(kHz);
        // The microphone keeps reporting the rate it was given, even 48, where the stream carries
        // 44100.
        QCOMPARE(mic->rate(), kHz);
        Publisher publisher;
        QList<quint32> stamps;
        // No tag gives -1, so a run without sound fails the comparison below.
        int formatSeen = -1;
        connect(&publisher, &Publisher::audioTag, this, [&](quint32 ts, const QByteArray &body) {
            stamps << ts;
            formatSeen = flv::soundFormat(body);
        });
        publisher.attachMicrophone(mic.get());
        // 256 samples a packet: the packets cover the time published, and never more.
        const auto covered = [&] { return stamps.size() * 256.0 / probedRate; };
        qint64 ms = 0;
        // At 8 kHz a packet covers 32 ms, so 47 packets reach 1.5 s; at 44.1 kHz it takes 259.
        const QString path = record(
            publisher, [&] { return covered() >= 1.5; }, QString("mic%1").arg(kHz), &ms);
        QVERIFY(!path.isEmpty());
        QCOMPARE(formatSeen, format);
        QVERIFY(std::is_sorted(stamps.begin(), stamps.end()));
        // Sound may come late but not faster than time passes, give or take one packet. 48 kHz
        // samples merely labelled 44100 would cover 1.5 s after about 1.38 s and fail here.
        QVERIFY2(covered() <= ms / 1000.0 + 256.0 / probedRate,
                 qPrintable(QStringLiteral("%1 s of sound in %2 ms").arg(covered()).arg(ms)));
        const auto streams = probe(path).value("streams").toArray();
        // No camera was attached, so the file must not announce a video stream.
        QCOMPARE(streams.size(), 1);
        QCOMPARE(streams[0].toObject().value("codec_name").toString(), QString("nellymoser"));
        QCOMPARE(streams[0].toObject().value("sample_rate").toString().toInt(), probedRate);
        QCOMPARE(decodeErrors(path), QString());
    }
};

// The application object has to exist before the tests run, since their waits, timers and sockets
// depend on its event loop.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    TestPublish test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_publish.moc"
