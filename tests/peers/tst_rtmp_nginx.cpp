// Our client playing from nginx's RTMP module what ffmpeg publishes.
#include "peers/rtmppeers.h"

using namespace peers;

// ffmpeg publishes, nginx relays and Player receives; the first messages are then checked for the
// codec and the last ones for timestamps. The test slot runs once for each row of its _data slot.
class TstRtmpNginx : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void playsWhatFfmpegPublishes_data()
    {
        addCodecRows();
        // A timestamp of 2^24 ms (16777216, about 4 h 40 min) no longer fits RTMP's 3-byte field
        // and needs the extended one.
        QTest::newRow("flv1 nellymoser, timestamps past 2^24 ms") << QStringLiteral("flv1") << true;
    }
    void playsWhatFfmpegPublishes()
    {
        QFETCH(QString, codecs);
        QFETCH(bool, shifted);
        Nginx nginx;
        QVERIFY(nginx.start());
        Child ffmpeg;
        ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        ffmpeg.start(QStringLiteral("ffmpeg"), publishArgs(codecs, shifted, nginx.url() + QStringLiteral("/live"), 30));
        QVERIFY(ffmpeg.waitForStarted());
        // waitForStarted() only shows that the process runs, so play() may reach nginx before the
        // stream is published; the 20 s wait below leaves time for that.
        Player p;
        p.play(nginx.url(), QStringLiteral("live"));
        QVERIFY2(QTest::qWaitFor([&] { return p.video.size() >= 30 && p.audio.size() >= 30; }, 20000),
                 qPrintable(p.statuses.join(QLatin1Char(' '))));
        QVERIFY(p.errors.isEmpty());
        QVERIFY(p.statuses.contains(QStringLiteral("NetStream.Play.Start")));
        QVERIFY(nonDecreasing(p.video));
        QVERIFY(nonDecreasing(p.audio));
        if (codecs == QLatin1String("h264")) {
            QCOMPARE(videoCodec(p.video.first().second), 7);
            QCOMPARE(p.video.first().second.at(1), char(0)); // the AVC sequence header
            QCOMPARE(audioFormat(p.audio.first().second), 10);
            QCOMPARE(p.audio.first().second.at(1), char(0)); // the AAC sequence header
        } else {
            QCOMPARE(videoCodec(p.video.first().second), 2);
            // FLV numbers the Nellymoser variants 4, 5 and 6, so each of them passes.
            QVERIFY(audioFormat(p.audio.first().second) >= 4 && audioFormat(p.audio.first().second) <= 6);
        }
        if (shifted) {
            // nginx passes the publisher's timestamps on; only the sequence headers it keeps go at 0.
            QVERIFY(p.video.last().first >= 20000000u);
            QVERIFY(p.audio.last().first >= 20000000u);
        } else {
            // 0xFFFFFF in the 3-byte field announces an extended timestamp, so an unshifted run
            // has to stay below it.
            QVERIFY(p.video.last().first < 0xFFFFFFu);
        }
    }
};

QTEST_GUILESS_MAIN(TstRtmpNginx)
#include "tst_rtmp_nginx.moc"
