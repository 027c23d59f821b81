// The player against FLV files that ffmpeg writes: every codec the hosts may send, bad tags, codec changes.
#include "mediatest.h"
#include "platform/media/audiodecoder.h"
#include "platform/media/player.h"
#include "platform/media/videodecoder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QVideoSink>

using namespace media;
using mediatest::count;

class TestDecode : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString make(const QString &name, const QStringList &args)
    {
        const QString path = m_dir.filePath(name + ".flv");
        if (!QFile::exists(path)) {
            const QString err = mediatest::runFfmpeg(args + QStringList{"-f", "flv", path});
            if (!err.isEmpty()) {
                qWarning() << err;
                return {};
            }
        }
        return path;
    }

    static void play(Player &player, const QList<flv::Tag> &tags)
    {
        for (const auto &t : tags) {
            if (t.type == flv::Video)
                player.pushVideo(t.timestamp, t.body);
            else if (t.type == flv::Audio)
                player.pushAudio(t.timestamp, t.body);
        }
    }

    //! Waits until the player has stopped giving anything for a moment (decoders may hold back a
    //! few pictures, and a sequence header gives none) and at least the given counts came out.
    static bool settle(Player &player, int minVideo, int minAudio)
    {
        auto total = [&] {
            return player.framesDecoded() + player.framesDropped() + player.audioPacketsDecoded() +
                   player.audioPacketsDropped();
        };
        QElapsedTimer clock;
        clock.start();
        int last = -1;
        QElapsedTimer quiet;
        quiet.start();
        while (clock.elapsed() < 20000) {
            QTest::qWait(20);
            if (total() != last) {
                last = total();
                quiet.restart();
            } else if (quiet.elapsed() > 300 && player.framesDecoded() + player.framesDropped() >= minVideo &&
                       player.audioPacketsDecoded() + player.audioPacketsDropped() >= minAudio) {
                return true;
            }
        }
        return false;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(mediatest::haveFfmpeg(), "ffmpeg is not installed (scripts/install-deps)");
        QVERIFY(m_dir.isValid());
    }

    void decodesEveryCodec_data()
    {
        QTest::addColumn<QStringList>("video");
        QTest::addColumn<QStringList>("audio");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("videoCodec");
        QTest::addColumn<int>("audioCodec");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        const QStringList h263{"-c:v", "flv", "-s", "320x240", "-r", "10"};
        const QStringList avc{"-c:v", "libx264", "-preset", "ultrafast", "-s", "640x480", "-r", "30"};
        QTest::newRow("sorenson+nellymoser 8k")
            << h263 << QStringList{"-c:a", "nellymoser", "-ar", "8000"} << QSize(320, 240) << 2 << 5 << 8000 << 1;
        QTest::newRow("sorenson+nellymoser 16k")
            << h263 << QStringList{"-c:a", "nellymoser", "-ar", "16000"} << QSize(320, 240) << 2 << 4 << 16000 << 1;
        QTest::newRow("sorenson+nellymoser 22k")
            << h263 << QStringList{"-c:a", "nellymoser", "-ar", "22050"} << QSize(320, 240) << 2 << 6 << 22050 << 1;
        QTest::newRow("h264+aac") << avc << QStringList{"-c:a", "aac", "-ar", "44100", "-ac", "2"} << QSize(640, 480)
                                  << 7 << 10 << 44100 << 2;
        QTest::newRow("h264 4:2:0+aac") << avc + QStringList{"-pix_fmt", "yuv420p"}
                                        << QStringList{"-c:a", "aac", "-ar", "22050", "-ac", "1"} << QSize(640, 480)
                                        << 7 << 10 << 22050 << 1;
        QTest::newRow("h264 4:2:2+aac") << avc + QStringList{"-pix_fmt", "yuv422p"}
                                        << QStringList{"-c:a", "aac", "-ar", "22050", "-ac", "1"} << QSize(640, 480)
                                        << 7 << 10 << 22050 << 1;
        QTest::newRow("sorenson+mp3") << h263 << QStringList{"-c:a", "libmp3lame", "-ar", "22050"} << QSize(320, 240)
                                      << 2 << 2 << 22050 << 1;
        QTest::newRow("h264+speex") << avc << QStringList{"-c:a", "libspeex", "-ar", "16000"} << QSize(640, 480) << 7
                                    << 11 << 16000 << 1;
        QTest::newRow("pcm s16") << h263 << QStringList{"-c:a", "pcm_s16le", "-ar", "11025"} << QSize(320, 240) << 2
                                 << 3 << 11025 << 1;
        QTest::newRow("pcm u8 stereo") << h263 << QStringList{"-c:a", "pcm_u8", "-ar", "22050", "-ac", "2"}
                                       << QSize(320, 240) << 2 << 0 << 22050 << 2;
        QTest::newRow("g711 a-law") << h263 << QStringList{"-c:a", "pcm_alaw", "-ar", "8000"} << QSize(320, 240) << 2
                                    << 7 << 8000 << 1;
        QTest::newRow("g711 mu-law") << h263 << QStringList{"-c:a", "pcm_mulaw", "-ar", "8000"} << QSize(320, 240) << 2
                                     << 8 << 8000 << 1;
        QTest::newRow("adpcm") << h263 << QStringList{"-c:a", "adpcm_swf", "-ar", "22050"} << QSize(320, 240) << 2 << 1
                               << 22050 << 1;
    }
    void decodesEveryCodec()
    {
        QFETCH(QStringList, video);
        QFETCH(QStringList, audio);
        QFETCH(QSize, size);
        QFETCH(int, videoCodec);
        QFETCH(int, audioCodec);
        QFETCH(int, rate);
        QFETCH(int, channels);
        const int seconds = 2;
        const QString path = make(QTest::currentDataTag(),
                                  QStringList{"-f", "lavfi", "-i",
                                              "testsrc=size=" + QString::number(size.width()) + "x" +
                                                  QString::number(size.height()) + ":rate=30",
                                              "-f", "lavfi", "-i", "sine=f=440:r=" + QString::number(rate), "-t",
                                              QString::number(seconds), "-ac", QString::number(channels)} +
                                      video + audio);
        QVERIFY(!path.isEmpty());
        const auto tags = mediatest::readTags(path);
        const int videoTags = count(tags, flv::Video), audioTags = count(tags, flv::Audio);
        QVERIFY(videoTags > 0 && audioTags > 0);

        Player player;
        player.setSoundOutputEnabled(false);
        QVideoSink sink;
        player.setVideoSink(&sink);
        QSignalSpy frames(&player, &Player::frameDecoded);
        qint64 bytes = 0;
        connect(&player, &Player::audioDecoded, this, [&](const QByteArray &pcm, int r, int ch) {
            QCOMPARE(r, rate);
            QCOMPARE(ch, channels);
            bytes += pcm.size();
        });
        play(player, tags);
        QVERIFY(settle(player, videoTags - (videoCodec == 7 ? 6 : 0), audioTags - 2));

        QCOMPARE(player.framesDropped(), 0);
        QCOMPARE(player.audioPacketsDropped(), 0);
        QCOMPARE(player.videoCodec(), videoCodec);
        QCOMPARE(player.audioCodec(), audioCodec);
        QCOMPARE(player.videoSize(), size);
        QCOMPARE(sink.videoFrame().size(), size);
        // H.264 holds its last pictures back until more come; everything else gives one per tag.
        QVERIFY2(frames.count() >= videoTags - (videoCodec == 7 ? 4 : 0), qPrintable(QString::number(frames.count())));
        QCOMPARE(player.sampleRate(), rate);
        QCOMPARE(player.channels(), channels);
        const double decodedSeconds = double(bytes) / (2 * channels) / rate;
        QVERIFY2(decodedSeconds > seconds * 0.93 && decodedSeconds < seconds * 1.07,
                 qPrintable(QString::number(decodedSeconds)));
    }

    void corruptTagsAreDroppedAndPlaybackGoesOn()
    {
        const QString path =
            make("corrupt", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-f", "lavfi", "-i", "sine=r=8000",
                             "-t", "3", "-c:v", "flv", "-g", "10", "-c:a", "nellymoser"});
        auto tags = mediatest::readTags(path);
        QVERIFY(!tags.isEmpty());
        QList<int> videoIndexes;
        for (int i = 0; i < tags.size(); ++i)
            if (tags[i].type == flv::Video)
                videoIndexes << i;
        QVERIFY(videoIndexes.size() >= 25);
        // A garbled picture, a cut one, an empty one, a codec nobody has; and a garbled sound packet.
        auto &garbled = tags[videoIndexes[5]].body;
        for (int i = 1; i < garbled.size(); ++i)
            garbled[i] = char(QRandomGenerator::global()->bounded(256));
        garbled[1] = 0; // not a picture start code any more
        tags[videoIndexes[8]].body.truncate(1);
        tags[videoIndexes[12]].body = QByteArray();
        tags[videoIndexes[14]].body = QByteArray("\x23\x01\x02\x03", 4);
        for (int i = 0; i < tags.size(); ++i)
            if (tags[i].type == flv::Audio) {
                tags[i].body.truncate(10);
                break;
            }

        Player player;
        player.setSoundOutputEnabled(false);
        QSignalSpy dropped(&player, &Player::tagDropped);
        QSignalSpy frames(&player, &Player::frameDecoded);
        play(player, tags);
        QVERIFY(settle(player, count(tags, flv::Video), count(tags, flv::Audio)));
        QVERIFY2(player.framesDropped() >= 4, qPrintable(QString::number(player.framesDropped())));
        QCOMPARE(player.audioPacketsDropped(), 1);
        QCOMPARE(player.framesDecoded() + player.framesDropped(), count(tags, flv::Video));
        // The pictures after the bad ones still come.
        QVERIFY(frames.last().at(1).toUInt() >= tags[videoIndexes.last()].timestamp);
        QCOMPARE(player.videoSize(), QSize(320, 240));
    }

    void codecChangeMidStreamIsFollowed()
    {
        const QString a = make("switch-a", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-f", "lavfi", "-i",
                                            "sine=r=8000", "-t", "1", "-c:v", "flv", "-c:a", "nellymoser"});
        const QString b =
            make("switch-b", {"-f", "lavfi", "-i", "testsrc=size=640x480:rate=10", "-f", "lavfi", "-i", "sine=r=44100",
                              "-t", "1", "-c:v", "libx264", "-preset", "ultrafast", "-bf", "0", "-c:a", "aac"});
        auto first = mediatest::readTags(a), second = mediatest::readTags(b);
        for (auto &t : second)
            t.timestamp += 1000;
        Player player;
        player.setSoundOutputEnabled(false);
        QSignalSpy codecs(&player, &Player::codecChanged);
        QSignalSpy sizes(&player, &Player::videoSizeChanged);
        QList<int> rates;
        connect(&player, &Player::audioDecoded, this, [&](const QByteArray &, int rate) {
            if (rates.isEmpty() || rates.last() != rate)
                rates << rate;
        });
        play(player, first + second + first);
        QVERIFY(settle(player, 2 * count(first, flv::Video), 2 * count(first, flv::Audio)));
        QCOMPARE(player.framesDropped(), 0);
        QCOMPARE(player.audioPacketsDropped(), 0);
        QCOMPARE(sizes.count(), 3);
        QCOMPARE(sizes.at(1).at(0).toSize(), QSize(640, 480));
        QCOMPARE(rates, QList<int>({8000, 44100, 8000}));
        QList<int> videoCodecs;
        for (const auto &c : codecs)
            if (c.at(0).toBool())
                videoCodecs << c.at(1).toInt();
        QCOMPARE(videoCodecs, QList<int>({2, 7, 2}));
    }

    void avcWaitsForItsSequenceHeader()
    {
        const QString b = make("avc-late", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-t", "1", "-c:v",
                                            "libx264", "-preset", "ultrafast", "-bf", "0", "-g", "5"});
        auto tags = mediatest::readTags(b);
        QList<flv::Tag> video;
        for (const auto &t : tags)
            if (t.type == flv::Video)
                video << t;
        QCOMPARE(quint8(video[0].body[1]), quint8(0)); // the sequence header comes first
        VideoDecoder decoder;
        auto r = decoder.decode(video[1].timestamp, video[1].body);
        QVERIFY(r.dropped);
        QVERIFY(r.frames.isEmpty());
        r = decoder.decode(video[0].timestamp, video[0].body);
        QVERIFY(!r.dropped);
        int frames = 0, pictures = 0;
        for (int i = 1; i < video.size(); ++i) {
            pictures += quint8(video[i].body[1]) == 1;
            frames += int(decoder.decode(video[i].timestamp, video[i].body).frames.size());
        }
        QCOMPARE(frames, pictures);
    }

    void aDecoderBehindSkipsToTheNextKeyFrame()
    {
        const QString path =
            make("burst", {"-f", "lavfi", "-i", "testsrc=size=640x480:rate=30", "-t", "10", "-pix_fmt", "yuv420p",
                           "-c:v", "libx264", "-preset", "ultrafast", "-bf", "0", "-g", "30"});
        const auto tags = mediatest::readTags(path);
        Player player;
        QSignalSpy frames(&player, &Player::frameDecoded);
        QSignalSpy dropped(&player, &Player::tagDropped);
        play(player, tags); // ten seconds at once: far more than the decoder can hold
        QVERIFY(settle(player, 1, 0));
        QVERIFY(player.framesDropped() > 0);
        QVERIFY(!dropped.isEmpty());
        QVERIFY(dropped.first().at(1).toString().contains("behind"));
        // No picture is decoded from a broken reference chain: nothing was dropped by the decoder.
        for (const auto &d : dropped)
            QVERIFY2(d.at(1).toString().contains("behind") || d.at(1).toString().isEmpty(),
                     qPrintable(d.at(1).toString()));
        // Once it has caught up, the next key frame starts the picture again.
        const int decoded = player.framesDecoded(), droppedSoFar = player.framesDropped();
        QList<flv::Tag> again;
        for (const auto &t : tags)
            if (t.type == flv::Video && t.timestamp < 2000 && quint8(t.body[1]) == 1)
                again << flv::Tag{t.type, t.timestamp + 20000, t.body};
        QVERIFY(flv::isKeyFrame(again.first().body));
        play(player, again);
        QVERIFY(settle(player, decoded + droppedSoFar + int(again.size()), 0));
        QCOMPARE(player.framesDropped(), droppedSoFar);
        QCOMPARE(player.framesDecoded(), decoded + int(again.size()));
    }

    void impossiblePictureSizeIsRefused()
    {
        const QString path = make("wide", {"-f", "lavfi", "-i", "testsrc=size=4200x16:rate=10", "-t", "1", "-c:v",
                                           "libx264", "-preset", "ultrafast"});
        const auto tags = mediatest::readTags(path);
        Player player;
        play(player, tags);
        QVERIFY(settle(player, 5, 0));
        QCOMPARE(player.framesDecoded(), 0);
        QVERIFY(player.framesDropped() >= 5);
    }

    void hostileBodiesNeverCrash()
    {
        // VP6 cannot be made here (no encoder); its decoders are opened and fed what a broken or
        // hostile server might send, as are the others.
        VideoDecoder video;
        AudioDecoder audio;
        QRandomGenerator rng(7);
        int vp6Opened = 0;
        for (int i = 0; i < 3000; ++i) {
            QByteArray body(int(rng.bounded(1, 300)), Qt::Uninitialized);
            for (auto &c : body)
                c = char(rng.bounded(256));
            const quint8 videoCodecs[] = {2, 4, 5, 7};
            body[0] = char((rng.bounded(1, 4) << 4) | videoCodecs[i % 4]);
            if (body.size() > 1 && i % 8 == 3)
                body[1] = 0; // AVC sequence headers too
            const auto r = video.decode(quint32(i), body);
            if ((i % 4 == 1 || i % 4 == 2) && video.codec() >= 4)
                ++vp6Opened;
            for (const auto &f : r.frames)
                QVERIFY(f.width() <= 4096 && f.height() <= 4096);
            body[0] = char(rng.bounded(256));
            audio.decode(body);
        }
        QVERIFY(vp6Opened > 0);
    }

    void noSoundDeviceDecodesDropsAndReports()
    {
        const QString path = make("nosound", {"-f", "lavfi", "-i", "sine=r=8000", "-t", "1", "-c:a", "nellymoser"});
        const auto tags = mediatest::readTags(path);
        Player player;
        QSignalSpy unavailable(&player, &Player::soundUnavailable);
        play(player, tags);
        QVERIFY(settle(player, 0, count(tags, flv::Audio)));
        QCOMPARE(player.audioPacketsDropped(), 0);
        QVERIFY(player.samplesDecoded() >= 7900);
        QCOMPARE(unavailable.count(), 1);
        QVERIFY(!player.soundAvailable());
    }
};

int main(int argc, char **argv)
{
    // No sound server for this test, whatever the machine has.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    qputenv("PULSE_SERVER", "unix:" + runtime.filePath("none").toUtf8());
    QGuiApplication app(argc, argv);
    TestDecode test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_decode.moc"
