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
#include <cstdlib>

using namespace media;
using mediatest::count;

// Feeds FLV tags to Player, VideoDecoder and AudioDecoder and checks what comes out, what is
// dropped and why. Tags come from files that make() has ffmpeg write into a directory shared by
// the whole run, from stored fixtures, or from bytes put together here. Tests of Player push the
// tags at once with play() and then wait in settle(), because its results arrive while the event
// loop runs; tests of the bare decoders read each result straight from decode(). Several checks
// rest on the rule that a picture tag ends up either decoded or dropped, so the two counts
// together account for the input.
class TestDecode : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Files are kept by name alone: a second call with the same name returns the first file even
    // if args differ, so each set of arguments needs its own name. An empty result means that
    // ffmpeg failed.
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

    // Pushes everything without regard to timestamps, so a long list arrives as a burst. Tags that
    // are neither video nor audio, such as metadata, are passed over.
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
        // Drops count as activity too, so a player that refuses its input is seen to work through
        // it just as one that decodes it.
        auto total = [&] {
            return player.framesDecoded() + player.framesDropped() + player.audioPacketsDecoded() +
                   player.audioPacketsDropped();
        };
        QElapsedTimer clock;
        clock.start();
        // No real total is -1, so the first round counts as a change and starts the quiet period
        // afresh.
        int last = -1;
        QElapsedTimer quiet;
        quiet.start();
        // Success needs 300 ms without a change as well as both minimums. Reaching the minimums
        // alone is not enough, since more results may still be on their way. After 20 seconds the
        // answer is false.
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

    //! One colour in Y, U and V (limited range), as every picture of the size table shows it.
    static constexpr int SolidY = 81, SolidU = 90, SolidV = 240;

    //! The video tag bodies that bring one picture of a solid colour: the sequence header first
    //! for H.264. Sorenson H.263 and VP6 pictures of any size are made by rewriting the size in
    //! the picture header of a one-macroblock picture (or, for VP6, its crop byte), as a broken
    //! or hostile server may send them.
    QList<QByteArray> solidPicture(const QString &kind, const QSize &size)
    {
        if (kind.startsWith(u"vp6"))
            return {vp6Picture(kind == u"vp6a", size)};
        // Sorenson pictures are encoded at 16x16 whatever size is wanted, and the header is
        // rewritten afterwards. The file name carries the encoded size, so all of them share one
        // file.
        const QSize made = kind == u"flv1" ? QSize(16, 16) : size;
        const QString tag = QStringLiteral("solid-%1-%2x%3").arg(kind).arg(made.width()).arg(made.height());
        const QString raw = m_dir.filePath(tag + ".yuv");
        {
            // Three planes of full size (4:4:4) avoid rounding for odd sizes: 3x3 takes 27 bytes.
            // ffmpeg reduces the colour planes where the kind asks for it.
            const qsizetype n = qsizetype(made.width()) * made.height();
            QFile f(raw);
            if (!f.open(QIODevice::WriteOnly))
                return {};
            f.write(QByteArray(n, char(SolidY)) + QByteArray(n, char(SolidU)) + QByteArray(n, char(SolidV)));
        }
        // For the full-range kind the input is declared full range as well. Otherwise ffmpeg would
        // rescale the values on the way, and the colours checked later would no longer be the ones
        // written here.
        const bool full = kind == u"h264 yuvj420p";
        QStringList args{"-f",        "rawvideo",
                         "-pix_fmt",  full ? "yuvj444p" : "yuv444p",
                         "-s",        QStringLiteral("%1x%2").arg(made.width()).arg(made.height()),
                         "-r",        "10",
                         "-i",        raw,
                         "-frames:v", "1",
                         "-an"};
        if (kind == u"flv1")
            args << QStringList{"-c:v", "flv"};
        else
            args << QStringList{"-c:v",  "libx264",     "-preset",  "ultrafast",
                                "-tune", "zerolatency", "-pix_fmt", kind.mid(5)};
        // What follows the five characters of "h264 " in kind is the pixel format name given to
        // ffmpeg, so a new H.264 kind must keep that form.
        const QString path = make(tag, args);
        QList<QByteArray> bodies;
        for (const auto &t : mediatest::readTags(path))
            if (t.type == flv::Video)
                bodies << t.body;
        // Changes the copy in bodies; the file on disk keeps its 16x16 header for the next size.
        if (kind == u"flv1" && !bodies.isEmpty())
            setFlv1Size(&bodies.first(), size);
        return bodies;
    }

    //! Writes a picture size into a Sorenson H.263 picture header that carries one in a byte each.
    static void setFlv1Size(QByteArray *body, const QSize &size)
    {
        // After the frame byte: 17 bits of start code, 5 of version, 8 of picture number, 3 of size
        // format (0: a byte of width and a byte of height follow).
        auto put = [&](int bit, int bits, int value) {
            // Goes from the highest bit of value to the lowest, the order in which the header is
            // read. The first width bit, 33, lies at 8 + 33 = 41, which is byte 5 with mask 0x40,
            // so both fields straddle byte borders and cannot be stored as whole bytes.
            for (int i = 0; i < bits; ++i) {
                const int at = 8 + bit + i, mask = 0x80 >> (at % 8);
                const bool on = (value >> (bits - 1 - i)) & 1;
                (*body)[at / 8] = char(on ? quint8((*body)[at / 8]) | mask : quint8((*body)[at / 8]) & ~mask);
            }
        };
        put(33, 8, size.width());
        // The last height bit falls in byte 7, so the body must have at least eight bytes; put()
        // does not check.
        put(41, 8, size.height());
    }

    //! A VP6 key frame of one macroblock (with its alpha picture for VP6 with alpha), cropped to
    //! size by the byte before it. ffmpeg has no VP6 encoder: the picture's content is arbitrary.
    static QByteArray vp6Picture(bool alpha, const QSize &size)
    {
        QByteArray frame = QByteArray::fromHex("0030000801010101");
        // Fixed filler rather than random bytes, so that the picture is the same on each run. It
        // adds 65 bytes to the 8 above, 73 in all.
        for (int i = 7; i < 200; i += 3)
            frame.append(char(i));
        // The high half is what is cut from the width of 16, the low half from the height: 5x7
        // gives 11 and 9, so 0xB9. Sizes must lie between 1 and 16, or a value would not fit its
        // half.
        const char crop = char(((16 - size.width()) << 4) | (16 - size.height()));
        QByteArray body;
        // The high half, 1, marks a key frame; the low half is the codec, 4 for VP6 and 5 for VP6
        // with alpha.
        body.append(char(alpha ? 0x15 : 0x14)).append(crop);
        // With alpha, three bytes first give the length of the colour picture, high byte first,
        // here 0, 0 and 73, so that the decoder finds the alpha picture behind it. The same bytes
        // serve as both pictures.
        if (alpha)
            body.append(char(0)).append(char(frame.size() >> 8)).append(char(frame.size())).append(frame);
        return body.append(frame);
    }

    //! Checks that the frame as Qt lays it out holds the picture: every row of every plane that
    //! Qt reads lies in the plane, and in a picture of known colour, carries that colour.
    static QString checkPlanes(const QVideoFrame &frame, bool knownColour, bool grey)
    {
        // map() is not const, so it is called on a copy of the frame.
        QVideoFrame f = frame;
        if (!f.map(QVideoFrame::ReadOnly))
            return QStringLiteral("does not map");
        const int w = f.width(), h = f.height();
        QString problem;
        // Keeps the first problem found: once one is set, later planes are skipped and cannot
        // overwrite it.
        const auto plane = [&](int p, int bytes, int rows, int value) {
            if (!problem.isEmpty())
                return;
            const int bpl = f.bytesPerLine(p);
            // Must come before the pixels are read: it shows that all rows fit the mapped memory,
            // which the loop below relies on. The product is taken in 64 bits so that it cannot
            // overflow.
            if (bpl < bytes || qint64(bpl) * rows > f.mappedBytes(p)) {
                problem = QStringLiteral("plane %1 of %2 bytes by %3 rows has %4 bytes a row and %5 in all")
                              .arg(p)
                              .arg(bytes)
                              .arg(rows)
                              .arg(bpl)
                              .arg(f.mappedBytes(p));
                return;
            }
            if (!knownColour)
                return;
            for (int r = 0; r < rows; ++r)
                for (int x = 0; x < bytes; ++x) {
                    const int got = f.bits(p)[qsizetype(r) * bpl + x];
                    // Encoding is lossy and conversions round, so a difference of up to 10 passes.
                    // The colours lie far enough apart that a swapped U and V plane would still be
                    // found.
                    if (std::abs(got - value) > 10) {
                        problem = QStringLiteral("plane %1 has %2 at %3,%4 where %5 was sent")
                                      .arg(p)
                                      .arg(got)
                                      .arg(x)
                                      .arg(r)
                                      .arg(value);
                        return;
                    }
                }
        };
        switch (f.pixelFormat()) {
        case QVideoFrameFormat::Format_YUV420P:
        case QVideoFrameFormat::Format_YUV422P: {
            // Qt's layout of a 4:2:0 frame has half its rows, rounded down, in each colour plane.
            const int rows = f.pixelFormat() == QVideoFrameFormat::Format_YUV420P ? h / 2 : h;
            // A 5x7 picture in 4:2:0 needs 5 bytes by 7 rows here and 3 bytes by 3 rows in each
            // colour plane: the width is rounded up, the rows down.
            plane(0, w, h, SolidY);
            // A grey picture has no colour of its own, so both colour planes must hold the neutral
            // 128.
            plane(1, (w + 1) / 2, rows, grey ? 128 : SolidU);
            plane(2, (w + 1) / 2, rows, grey ? 128 : SolidV);
            break;
        }
        case QVideoFrameFormat::Format_BGRA8888:
            // Four bytes a pixel. The 0 is not compared with anything as long as BGRA comes from
            // VP6 with alpha, whose colours the caller declares unknown.
            plane(0, 4 * w, h, 0);
            break;
        default:
            problem = QStringLiteral("pixel format %1").arg(int(f.pixelFormat()));
        }
        f.unmap();
        return problem;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // A failure here makes QtTest skip all the tests, which gives one clear message instead of
        // a failure in each of them.
        QVERIFY2(mediatest::haveFfmpeg(), "ffmpeg is not installed (scripts/install-deps)");
        QVERIFY(m_dir.isValid());
    }

    void decodesEveryCodec_data()
    {
        QTest::addColumn<QStringList>("video");
        QTest::addColumn<QStringList>("audio");
        QTest::addColumn<QSize>("size");
        // Both codec columns hold the numbers of the FLV tag header: video 2 is Sorenson H.263 and
        // 7 is H.264. Nellymoser has three audio numbers, 4 for 16 kHz, 5 for 8 kHz and 6 for
        // other rates, hence its three rows.
        QTest::addColumn<int>("videoCodec");
        QTest::addColumn<int>("audioCodec");
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        // The source gives 30 pictures a second and this brings them down to 10, so two seconds
        // make about 20 pictures.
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
        // The row's name becomes the file name, so the names must differ from row to row.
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
        // A failed QCOMPARE in here leaves only the lambda, but the test is still marked as
        // failed.
        connect(&player, &Player::audioDecoded, this, [&](const QByteArray &pcm, int r, int ch) {
            QCOMPARE(r, rate);
            QCOMPARE(ch, channels);
            bytes += pcm.size();
        });
        play(player, tags);
        // H.264 is given room for tags that bring no picture, such as the sequence header, and for
        // pictures held back. Sound may fall two tags short.
        QVERIFY(settle(player, videoTags - (videoCodec == 7 ? 6 : 0), audioTags - 2));

        // Also shows that a sequence header, which yields no picture, is not counted as a drop.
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
        // Two bytes a sample for each channel: two seconds of 44100 Hz stereo are 352800 bytes.
        // Between 1.86 and 2.14 seconds pass, since codecs work in whole packets and may add or
        // hold back a little at the ends.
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
        // About 30 pictures are expected from three seconds at 10 a second. The indexes used below
        // go up to 14, and good pictures must remain after them.
        QVERIFY(videoIndexes.size() >= 25);
        // A garbled picture, a cut one, an empty one, a codec nobody has; and a garbled sound packet.
        auto &garbled = tags[videoIndexes[5]].body;
        // Byte 0 is left alone, so the tag still names Sorenson H.263 and the garbage reaches that
        // decoder instead of being refused by its codec number.
        for (int i = 1; i < garbled.size(); ++i)
            garbled[i] = char(QRandomGenerator::global()->bounded(256));
        garbled[1] = 0; // not a picture start code any more
        tags[videoIndexes[8]].body.truncate(1);
        tags[videoIndexes[12]].body = QByteArray();
        // The low half of the first byte is the codec number, here 3, which none of the other
        // pictures in the file uses.
        tags[videoIndexes[14]].body = QByteArray("\x23\x01\x02\x03", 4);
        for (int i = 0; i < tags.size(); ++i)
            if (tags[i].type == flv::Audio) {
                // Only the first sound packet is cut short, so exactly one sound drop is expected
                // below.
                tags[i].body.truncate(10);
                break;
            }

        Player player;
        player.setSoundOutputEnabled(false);
        QSignalSpy dropped(&player, &Player::tagDropped);
        QSignalSpy frames(&player, &Player::frameDecoded);
        play(player, tags);
        QVERIFY(settle(player, count(tags, flv::Video), count(tags, flv::Audio)));
        // At least four, not exactly four: pictures that build on a damaged one may be refused as
        // well. The sum checked below still has to match the number of tags.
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
        // Moves the second file behind the first, which lasts one second.
        for (auto &t : second)
            t.timestamp += 1000;
        Player player;
        player.setSoundOutputEnabled(false);
        QSignalSpy codecs(&player, &Player::codecChanged);
        QSignalSpy sizes(&player, &Player::videoSizeChanged);
        QList<int> rates;
        // Notes a rate only when it differs from the last one, which turns many packets into the
        // list of changes.
        connect(&player, &Player::audioDecoded, this, [&](const QByteArray &, int rate) {
            if (rates.isEmpty() || rates.last() != rate)
                rates << rate;
        });
        // The third part repeats the first with its old timestamps, so time jumps back as well as
        // the codec, and still nothing may be dropped.
        play(player, first + second + first);
        QVERIFY(settle(player, 2 * count(first, flv::Video), 2 * count(first, flv::Audio)));
        QCOMPARE(player.framesDropped(), 0);
        QCOMPARE(player.audioPacketsDropped(), 0);
        // One for the first size, one for 640x480 and one for the way back; a repeat of the same
        // size must not be signalled.
        QCOMPARE(sizes.count(), 3);
        QCOMPARE(sizes.at(1).at(0).toSize(), QSize(640, 480));
        QCOMPARE(rates, QList<int>({8000, 44100, 8000}));
        QList<int> videoCodecs;
        // The signal serves sound and video alike; its first argument is true for video.
        for (const auto &c : codecs)
            if (c.at(0).toBool())
                videoCodecs << c.at(1).toInt();
        QCOMPARE(videoCodecs, QList<int>({2, 7, 2}));
    }

    void avcWaitsForItsSequenceHeader()
    {
        // Without B-frames no picture waits for a later one, which lets the count at the end be
        // exact.
        const QString b = make("avc-late", {"-f", "lavfi", "-i", "testsrc=size=320x240:rate=10", "-t", "1", "-c:v",
                                            "libx264", "-preset", "ultrafast", "-bf", "0", "-g", "5"});
        auto tags = mediatest::readTags(b);
        QList<flv::Tag> video;
        for (const auto &t : tags)
            if (t.type == flv::Video)
                video << t;
        QCOMPARE(quint8(video[0].body[1]), quint8(0)); // the sequence header comes first
        VideoDecoder decoder;
        // The first picture comes before its header and must be dropped. It is sent again in the
        // loop below, so the early attempt must not spoil the decoder for it.
        auto r = decoder.decode(video[1].timestamp, video[1].body);
        QVERIFY(r.dropped);
        QVERIFY(r.frames.isEmpty());
        r = decoder.decode(video[0].timestamp, video[0].body);
        QVERIFY(!r.dropped);
        int frames = 0, pictures = 0;
        for (int i = 1; i < video.size(); ++i) {
            // A second byte of 1 marks a tag with picture data. Headers and the end of the
            // sequence have other values and are not expected to give a frame.
            pictures += quint8(video[i].body[1]) == 1;
            frames += int(decoder.decode(video[i].timestamp, video[i].body).frames.size());
        }
        QCOMPARE(frames, pictures);
    }

    void aDecoderBehindSkipsToTheNextKeyFrame()
    {
        // Ten seconds at 30 a second are about 300 pictures, with a key frame at least every 30,
        // so there are several places to pick up again.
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
        // Takes the pictures of the first two seconds without their sequence header, so the
        // decoder has to go on with the one it already has. Adding 20000 puts them after the ten
        // seconds already played.
        for (const auto &t : tags)
            if (t.type == flv::Video && t.timestamp < 2000 && quint8(t.body[1]) == 1)
                again << flv::Tag{t.type, t.timestamp + 20000, t.body};
        // A run that began with a dependent picture could lose its start while the player waits
        // for a key frame, and the exact counts below would not hold.
        QVERIFY(flv::isKeyFrame(again.first().body));
        play(player, again);
        QVERIFY(settle(player, decoded + droppedSoFar + int(again.size()), 0));
        QCOMPARE(player.framesDropped(), droppedSoFar);
        QCOMPARE(player.framesDecoded(), decoded + int(again.size()));
    }

    void impossiblePictureSizeIsRefused()
    {
        // 4200 is wider than the 4096 that the test with random bodies accepts as the largest
        // side. The height is kept small, so the width alone is at fault.
        const QString path = make("wide", {"-f", "lavfi", "-i", "testsrc=size=4200x16:rate=10", "-t", "1", "-c:v",
                                           "libx264", "-preset", "ultrafast"});
        const auto tags = mediatest::readTags(path);
        Player player;
        play(player, tags);
        // Asks for five results out of about ten pictures, since the wait only has to show that
        // the refusals are coming.
        QVERIFY(settle(player, 5, 0));
        QCOMPARE(player.framesDecoded(), 0);
        QVERIFY(player.framesDropped() >= 5);
    }

    void smallAndOddPicturesAreShownOrDropped_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("shown");
        // Qt lays a 4:2:0 picture's colour planes out at half its rows: of one row it makes none,
        // and cannot map the frame. Sorenson H.263 and VP6 hand on 4:2:0 as it is, H.264 4:2:0
        // (in either range) too; 4:4:4, grey and ten bits are converted to 4:2:0; 4:2:2 goes as it
        // is where Qt's layout holds it (one or two rows), else as 4:2:0; VP6 with alpha as BGRA.
        const QList<std::pair<QString, QList<QSize>>> kinds{
            {"flv1", {{1, 1}, {2, 1}, {16, 1}, {1, 2}, {2, 2}, {3, 3}, {1, 16}, {5, 7}, {15, 15}}},
            {"vp6", {{1, 1}, {16, 1}, {1, 2}, {2, 2}, {3, 3}, {1, 16}, {5, 7}}},
            {"vp6a", {{1, 1}, {2, 1}, {16, 1}, {1, 2}, {2, 2}, {3, 3}, {5, 7}, {16, 16}}},
            {"h264 yuv444p", {{1, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 3}, {1, 16}, {5, 7}, {17, 13}}},
            {"h264 gray", {{1, 1}, {16, 1}, {1, 2}, {3, 3}, {5, 7}}},
            {"h264 yuv422p", {{2, 1}, {16, 1}, {2, 2}, {4, 3}, {6, 5}, {16, 16}, {18, 13}}},
            {"h264 yuv420p10le", {{2, 2}, {4, 6}, {18, 14}}},
            {"h264 yuvj420p", {{2, 2}, {4, 6}, {18, 14}}},
        };
        // The 4:2:2 sizes have even widths, and those of the ten-bit and full-range 4:2:0 kinds
        // are even both ways, because libx264 refuses to encode others in these formats.
        for (const auto &[kind, sizes] : kinds)
            for (const QSize &s : sizes) {
                // So flv1 at 16x1 must be dropped, while vp6a and 4:2:2 at 16x1 must be shown.
                const bool oneRow420 = s.height() == 1 && kind != u"vp6a" && kind != u"h264 yuv422p";
                QTest::addRow("%s %dx%d", qPrintable(kind), s.width(), s.height()) << kind << s << !oneRow420;
            }
    }
    void smallAndOddPicturesAreShownOrDropped()
    {
        QFETCH(QString, kind);
        QFETCH(QSize, size);
        QFETCH(bool, shown);
        const QList<QByteArray> bodies = solidPicture(kind, size);
        QVERIFY(!bodies.isEmpty());
        VideoDecoder decoder;
        QList<QVideoFrame> frames;
        QStringList reasons;
        // For H.264 the first body is the sequence header, so one decoder has to see them all in
        // order.
        for (const QByteArray &body : bodies) {
            const auto r = decoder.decode(0, body);
            frames << r.frames;
            if (r.dropped)
                reasons << r.reason;
        }
        if (!shown) {
            QVERIFY2(frames.isEmpty(), "a picture Qt cannot map was handed on");
            // Exactly one reason: the picture is refused once, and the tags around it do not count
            // as drops.
            QCOMPARE(reasons.size(), 1);
            QVERIFY(!reasons.first().isEmpty());
            return;
        }
        QVERIFY2(reasons.isEmpty(), qPrintable(reasons.join(u", ")));
        QCOMPARE(frames.size(), 1);
        const QVideoFrame &f = frames.first();
        QCOMPARE(f.size(), size);
        // VP6 content is arbitrary, so for it only the layout of the planes is checked and not the
        // colour.
        const QString problem = checkPlanes(f, !kind.startsWith(u"vp6"), kind == u"h264 gray");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    void aPictureOfOneRowIsDroppedAndTheStreamGoesOn()
    {
        // A key frame that says 16x1, then two pictures of the stream's 17x13 (the last one broken),
        // then the pictures of a clean 17x13 stream.
        const QString corpus = QStringLiteral(NOVA_SOURCE_DIR "/tests/fixtures/flv-corpus/");
        const auto bad = mediatest::readTags(corpus + "video-flv1-one-row");
        auto clean = mediatest::readTags(corpus + "video-flv1-odd-size");
        QCOMPARE(count(bad, flv::Video), 3);
        QVERIFY(count(clean, flv::Video) >= 2);
        // Puts the good stream a second later than the broken one, so the last timestamp checked
        // below is that of its last picture.
        for (auto &t : clean)
            t.timestamp += 1000;
        Player player;
        player.setSoundOutputEnabled(false);
        QVideoSink sink;
        player.setVideoSink(&sink);
        QSignalSpy dropped(&player, &Player::tagDropped);
        QSignalSpy frames(&player, &Player::frameDecoded);
        play(player, bad + clean);
        // Sorenson has no header tags, so each video tag is one picture and the counts have to add
        // up exactly.
        const int pictures = count(bad, flv::Video) + count(clean, flv::Video);
        QVERIFY(settle(player, pictures, 0));
        QCOMPARE(player.framesDecoded() + player.framesDropped(), pictures);
        QVERIFY(!dropped.isEmpty());
        QCOMPARE(dropped.first().at(1).toString(), QStringLiteral("picture of one row cannot be shown"));
        // Each dropped picture is signalled once, neither silently lost nor reported twice.
        QCOMPARE(player.framesDropped(), int(dropped.size()));
        QVERIFY(frames.size() >= count(clean, flv::Video));
        // Shows that the stream ran to its very last picture and did not merely recover for a
        // while.
        QCOMPARE(frames.last().at(1).toUInt(), clean.last().timestamp);
        QCOMPARE(player.videoSize(), QSize(17, 13));
        QCOMPARE(sink.videoFrame().size(), QSize(17, 13));
    }

    void hostileBodiesNeverCrash()
    {
        // VP6 cannot be made here (no encoder); its decoders are opened and fed what a broken or
        // hostile server might send, as are the others.
        VideoDecoder video;
        AudioDecoder audio;
        // The fixed seed makes each run feed the same bytes, so a crash can be repeated.
        QRandomGenerator rng(7);
        int vp6Opened = 0;
        for (int i = 0; i < 3000; ++i) {
            QByteArray body(int(rng.bounded(1, 300)), Qt::Uninitialized);
            for (auto &c : body)
                c = char(rng.bounded(256));
            const quint8 videoCodecs[] = {2, 4, 5, 7};
            // The high half is a frame type from 1 to 3, as the upper bound is left out; the low
            // half goes through the four codecs in turn. A wholly random byte would often name no
            // known codec and never get as far as a decoder.
            body[0] = char((rng.bounded(1, 4) << 4) | videoCodecs[i % 4]);
            // i % 8 == 3 is every second H.264 body. Bodies of one byte are left as they are,
            // since they have no second byte to set.
            if (body.size() > 1 && i % 8 == 3)
                body[1] = 0; // AVC sequence headers too
            const auto r = video.decode(quint32(i), body);
            // Rounds 1 and 2 of each four carry VP6. Counting those after which the decoder
            // reports codec 4 or higher guards against a run that passes because VP6 was never
            // opened.
            if ((i % 4 == 1 || i % 4 == 2) && video.codec() >= 4)
                ++vp6Opened;
            for (const auto &f : r.frames)
                QVERIFY(f.width() <= 4096 && f.height() <= 4096);
            // The same bytes serve as a sound packet under a random codec, after the video decoder
            // has had them.
            body[0] = char(rng.bounded(256));
            audio.decode(body);
        }
        QVERIFY(vp6Opened > 0);
    }

    void noSoundDeviceDecodesDropsAndReports()
    {
        const QString path = make("nosound", {"-f", "lavfi", "-i", "sine=r=8000", "-t", "1", "-c:a", "nellymoser"});
        const auto tags = mediatest::readTags(path);
        // Sound output stays enabled here, so the player really tries to open a device; main() has
        // made sure that it finds no sound server.
        Player player;
        QSignalSpy unavailable(&player, &Player::soundUnavailable);
        play(player, tags);
        QVERIFY(settle(player, 0, count(tags, flv::Audio)));
        QCOMPARE(player.audioPacketsDropped(), 0);
        // One second at 8000 Hz, with 100 samples of room at the ends. The sound must be decoded
        // in full even though nobody can hear it.
        QVERIFY(player.samplesDecoded() >= 7900);
        // Told once for the whole stream, not once for each packet.
        QCOMPARE(unavailable.count(), 1);
        QVERIFY(!player.soundAvailable());
    }
};

// Written out instead of using QTEST_MAIN because the environment has to be set before the
// application object exists and before anything looks for a sound server. The temporary directory
// lives until the tests are over.
int main(int argc, char **argv)
{
    // No sound server for this test, whatever the machine has.
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    // Nothing creates a socket of this name in the new directory, so a connection to it fails.
    qputenv("PULSE_SERVER", "unix:" + runtime.filePath("none").toUtf8());
    QGuiApplication app(argc, argv);
    TestDecode test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_decode.moc"
