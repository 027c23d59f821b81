// Our client publishing to nginx's RTMP module, ffprobe reading the stream back.
#include "peers/rtmppeers.h"
#include "platform/amf/amf.h"
#include "platform/rtmp/flvreader.h"

using namespace peers;

class TstRtmpNginxPublish : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void publishesFlvTagsThatFfprobeReadsBack_data() { addCodecRows(); }
    void publishesFlvTagsThatFfprobeReadsBack()
    {
        QFETCH(QString, codecs);
        QFETCH(bool, shifted);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("in.flv"));
        QVERIFY(makeFlv(file, codecs, shifted, 3));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QList<rtmp::FlvTag> tags;
        QString error;
        QVERIFY2(rtmp::readFlv(f.readAll(), &tags, &error), qPrintable(error));
        const auto [videoFrames, audioFrames] = countFrames(tags);
        QVERIFY(videoFrames >= 40);
        // ffprobe counts every frame but the last, and ends once the last has reached it.
        const auto [videoProbed, audioProbed] = framesProbedToTheLast(tags);

        Nginx nginx;
        QVERIFY(nginx.start());
        Child probe;
        probe.start(QStringLiteral("ffprobe"),
                    probeArgs(nginx.url() + QStringLiteral("/pub"), true, videoFrames + audioFrames - 1));
        QVERIFY(probe.waitForStarted());
        // ffprobe plays before anything is published, so it counts every frame.
        QVERIFY2(QTest::qWaitFor([&] { return nginx.hasPlayer(QStringLiteral("pub")); }, 10000),
                 qPrintable(nginx.log()));

        rtmp::NetConnection nc;
        QStringList statuses;
        QObject::connect(&nc, &rtmp::NetConnection::netStatus,
                         [&](const QString &c, const QString &, const QVariantMap &) { statuses << c; });
        nc.connect(nginx.url());
        QVERIFY(QTest::qWaitFor([&] { return nc.isConnected(); }, 5000));
        rtmp::NetStream ns(&nc);
        QObject::connect(&ns, &rtmp::NetStream::netStatus,
                         [&](const QString &c, const QString &, const QVariantMap &) { statuses << c; });
        ns.publish(QStringLiteral("pub"));
        QVERIFY(QTest::qWaitFor([&] { return statuses.contains(QStringLiteral("NetStream.Publish.Start")); }, 5000));

        // A few tags at a time, so nginx's queue to the player never overflows.
        for (int i = 0; i < tags.size(); ++i) {
            const rtmp::FlvTag &t = tags[i];
            if (t.type == 8)
                ns.sendAudio(t.timestamp, t.body);
            else if (t.type == 9)
                ns.sendVideo(t.timestamp, t.body);
            else if (t.type == 18) {
                amf::Reader r(t.body);
                QVariant name, meta;
                QVERIFY(r.readAmf0(&name) && r.readAmf0(&meta));
                ns.send(QStringLiteral("@setDataFrame"), {name, meta});
            }
            if (i % 4 == 3)
                QTest::qWait(10);
        }
        // With a frame lost on the way ffprobe falls short of its count: it waits on, or counts
        // less when the stream ends. Once the server is gone it says what it got.
        const bool lastCame = QTest::qWaitFor([&] { return probe.state() == QProcess::NotRunning; }, 20000);
        ns.close();
        nginx.kill();
        QVERIFY2(probe.state() == QProcess::NotRunning || probe.waitForFinished(20000), "ffprobe did not end");
        const auto streams = probeStreams(probe.readAllStandardOutput());
        const QString wantVideo = codecs == QLatin1String("h264") ? QStringLiteral("h264") : QStringLiteral("flv1");
        const QString wantAudio =
            codecs == QLatin1String("h264") ? QStringLiteral("aac") : QStringLiteral("nellymoser");
        QCOMPARE(streams.value(QStringLiteral("video")).first, wantVideo);
        QCOMPARE(streams.value(QStringLiteral("audio")).first, wantAudio);
        QCOMPARE(streams.value(QStringLiteral("video")).second, videoProbed);
        QCOMPARE(streams.value(QStringLiteral("audio")).second, audioProbed);
        QVERIFY2(lastCame, "the last frame never reached ffprobe");
    }
};

QTEST_GUILESS_MAIN(TstRtmpNginxPublish)
#include "tst_rtmp_nginx_publish.moc"
