// Independent RTMP peers for tests: nginx with the RTMP module, ffmpeg and ffprobe, on loopback.
#pragma once

#include "platform/rtmp/flvreader.h"
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"
#include "support/nginx.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace peers {

//! Video codec id and audio format of FLV tag bodies.
inline int videoCodec(const QByteArray &b)
{
    return b.isEmpty() ? -1 : uchar(b[0]) & 0x0f;
}
inline int audioFormat(const QByteArray &b)
{
    return b.isEmpty() ? -1 : uchar(b[0]) >> 4;
}

//! True when the timestamps never go back and do move on.
inline bool nonDecreasing(const QList<QPair<quint32, QByteArray>> &list)
{
    for (int i = 1; i < list.size(); ++i) {
        if (list[i].first < list[i - 1].first)
            return false;
    }
    return list.size() > 1 && list.last().first > list.first().first;
}

//! Whether an FLV tag is a video or audio frame: sequence headers and the end-of-sequence tag are none.
inline bool isFrame(const rtmp::FlvTag &t)
{
    return (t.type == 9 && !(videoCodec(t.body) == 7 && t.body.at(1) != 1)) ||
           (t.type == 8 && !(audioFormat(t.body) == 10 && t.body.at(1) == 0));
}

//! The video and audio frames among FLV tags.
inline QPair<int, int> countFrames(const QList<rtmp::FlvTag> &tags)
{
    int videoFrames = 0;
    int audioFrames = 0;
    for (const rtmp::FlvTag &t : tags) {
        if (isFrame(t))
            ++(t.type == 9 ? videoFrames : audioFrames);
    }
    return {videoFrames, audioFrames};
}

//! The video and audio frames that ffprobe, given probeArgs(url, true, all - 1), counts of a live
//! stream of these tags: every one but the last, whose coming ends it.
inline QPair<int, int> framesProbedToTheLast(const QList<rtmp::FlvTag> &tags)
{
    auto [videoFrames, audioFrames] = countFrames(tags);
    for (qsizetype i = tags.size() - 1; i >= 0; --i) {
        if (isFrame(tags.at(i))) {
            --(tags.at(i).type == 9 ? videoFrames : audioFrames);
            break;
        }
    }
    return {videoFrames, audioFrames};
}

//! The columns every peers test takes, with the cases most of them play through.
inline void addCodecRows()
{
    QTest::addColumn<QString>("codecs");
    QTest::addColumn<bool>("shifted");
    QTest::newRow("flv1 nellymoser") << QStringLiteral("flv1") << false;
    QTest::newRow("h264 aac") << QStringLiteral("h264") << false;
    QTest::newRow("h264 aac, timestamps past 2^24 ms") << QStringLiteral("h264") << true;
}

//! A child process that is always ended with the test.
struct Child : QProcess
{
    ~Child() override
    {
        if (state() != NotRunning) {
            kill();
            waitForFinished(3000);
        }
    }
};

//! nginx with the application our client connects to.
struct Nginx : support::Nginx
{
    Nginx() : support::Nginx(QStringLiteral("FCS_CHAT3/123"), QStringLiteral("ack_window 65536;")) {}
};

//! ffmpeg's test pattern and tone as a live publisher: "flv1" (Sorenson and Nellymoser) or
//! "h264" (H.264 and AAC); shifted puts every timestamp past 2^24 ms.
inline QStringList publishArgs(const QString &codecs, bool shifted, const QString &target, double seconds,
                               bool realtime = true)
{
    QStringList a{QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-nostdin")};
    if (realtime)
        a << QStringLiteral("-re");
    // The duration goes on the inputs: on the output it would count from zero and cut a
    // shifted stream at once.
    const QString t = QString::number(seconds);
    a << QStringLiteral("-t") << t << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
      << QStringLiteral("testsrc=size=160x120:rate=15") << QStringLiteral("-t") << t << QStringLiteral("-f")
      << QStringLiteral("lavfi") << QStringLiteral("-i") << QStringLiteral("sine=frequency=440:sample_rate=22050");
    if (shifted)
        a << QStringLiteral("-vf") << QStringLiteral("setpts=PTS+20000/TB") << QStringLiteral("-af")
          << QStringLiteral("asetpts=PTS+20000/TB");
    if (codecs == QLatin1String("h264"))
        a << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
          << QStringLiteral("ultrafast") << QStringLiteral("-g") << QStringLiteral("15") << QStringLiteral("-c:a")
          << QStringLiteral("aac");
    else
        a << QStringLiteral("-c:v") << QStringLiteral("flv") << QStringLiteral("-g") << QStringLiteral("15")
          << QStringLiteral("-c:a") << QStringLiteral("nellymoser");
    a << QStringLiteral("-f") << QStringLiteral("flv") << target;
    return a;
}

//! A player that records what it gets.
struct Player
{
    rtmp::NetConnection nc;
    rtmp::NetStream *ns = nullptr;
    QStringList statuses;
    QList<QPair<quint32, QByteArray>> video;
    QList<QPair<quint32, QByteArray>> audio;
    QStringList errors;

    void play(const QString &url, const QString &name)
    {
        QObject::connect(&nc, &rtmp::NetConnection::ioError, [this](const QString &t) { errors << t; });
        QObject::connect(
            &nc, &rtmp::NetConnection::netStatus,
            [this, name](const QString &code, const QString &, const QVariantMap &) {
                statuses << code;
                if (code != QLatin1String("NetConnection.Connect.Success"))
                    return;
                ns = new rtmp::NetStream(&nc, &nc);
                QObject::connect(ns, &rtmp::NetStream::netStatus,
                                 [this](const QString &c, const QString &, const QVariantMap &) { statuses << c; });
                QObject::connect(ns, &rtmp::NetStream::videoMessage, [this](quint32 t, const QByteArray &b) {
                    video.append({t, b});
                });
                QObject::connect(ns, &rtmp::NetStream::audioMessage, [this](quint32 t, const QByteArray &b) {
                    audio.append({t, b});
                });
                ns->play(name);
            });
        nc.connect(url);
    }
};

} // namespace peers

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace peers {

//! ffprobe's streams as "codec_type" -> {codec_name, nb_read_frames}.
inline QHash<QString, QPair<QString, int>> probeStreams(const QByteArray &json)
{
    QHash<QString, QPair<QString, int>> out;
    const QJsonArray streams = QJsonDocument::fromJson(json).object().value(QStringLiteral("streams")).toArray();
    for (const QJsonValue &v : streams) {
        const QJsonObject s = v.toObject();
        out.insert(s.value(QStringLiteral("codec_type")).toString(),
                   {s.value(QStringLiteral("codec_name")).toString(),
                    s.value(QStringLiteral("nb_read_frames")).toString().toInt()});
    }
    return out;
}

//! ffprobe on url: each stream's codec and, with countFrames, its frames decoded. A live stream has
//! no end of its own; given packets, ffprobe reads that many and ends once the one after them has
//! come (it reads one past its count).
inline QStringList probeArgs(const QString &url, bool countFrames, int packets = 0)
{
    QStringList a{QStringLiteral("-v"),
                  QStringLiteral("error"),
                  QStringLiteral("-of"),
                  QStringLiteral("json"),
                  QStringLiteral("-show_entries"),
                  QStringLiteral("stream=codec_type,codec_name,nb_read_frames")};
    if (countFrames)
        a << QStringLiteral("-count_frames");
    if (packets > 0)
        a << QStringLiteral("-read_intervals") << QStringLiteral("%+#") + QString::number(packets);
    a << url;
    return a;
}

//! Makes an FLV file with ffmpeg; false when ffmpeg failed.
inline bool makeFlv(const QString &path, const QString &codecs, bool shifted, double seconds)
{
    Child ff;
    ff.start(QStringLiteral("ffmpeg"),
             QStringList{QStringLiteral("-y")} + publishArgs(codecs, shifted, path, seconds, false));
    return ff.waitForFinished(30000) && ff.exitCode() == 0;
}

} // namespace peers
