// Plays an RTMP stream through the media player to a video sink with no window, for the benchmarks.
//   media-play URL STREAM SECONDS [--gaps] [--rss-every S] [--sound]
// Prints one line of key=value figures at the end; --rss-every also prints the resident size
// every S seconds.
#include "platform/media/player.h"
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <QVideoSink>
#include <algorithm>
#include <cstdio>

namespace {
// Finds the line of /proc/self/status that starts with field and returns its first number: "VmRSS:
// 51200 kB" gives 51200. The field must include the colon, since the label is cut off by its
// length. Returns -1 when the file won't open or no line matches.
long statusKb(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    return -1;
}
} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: media-play URL STREAM SECONDS [--gaps] [--rss-every S] [--sound]\n");
        return 2;
    }
    const QString url = args[1], name = args[2];
    // Text that isn't a number gives 0, and the run then ends as soon as the event loop starts.
    const int seconds = args[3].toInt();
    const bool gaps = args.contains(QStringLiteral("--gaps"));
    const bool sound = args.contains(QStringLiteral("--sound"));
    const int rssIdx = int(args.indexOf(QStringLiteral("--rss-every")));
    // With nothing after --rss-every, value() yields an empty string and so 0, which leaves the
    // timer below off.
    const int rssEvery = rssIdx > 0 ? args.value(rssIdx + 1).toInt() : 0;

    // Locals are destroyed in reverse order, so the player goes before the stream it was given,
    // and the stream before its connection.
    rtmp::NetConnection nc;
    rtmp::NetStream ns(&nc);
    media::Player player;
    player.setSoundOutputEnabled(sound);
    QVideoSink sink;
    player.setVideoSink(&sink);

    QElapsedTimer clock;
    // -1 means no picture yet; the gap probe below also uses this as its gate.
    qint64 firstFrameMs = -1;
    // With --no-player the stream is never handed to the player, and the first video message
    // stands in for the first decoded frame.
    if (!args.contains(QStringLiteral("--no-player"))) {
        player.setVideoStream(&ns);
        player.setAudioStream(&ns);
    } else {
        QObject::connect(&ns, &rtmp::NetStream::videoMessage, &app, [&] {
            if (firstFrameMs < 0)
                firstFrameMs = clock.elapsed();
        });
    }
    QObject::connect(&player, &media::Player::frameDecoded, &app, [&] {
        if (firstFrameMs < 0)
            firstFrameMs = clock.elapsed();
    });
    // Any status but success ends the loop with code 1, even one that comes after play has begun;
    // the figures are still printed.
    QObject::connect(&nc, &rtmp::NetConnection::netStatus, &app, [&](const QString &code) {
        if (code == QStringLiteral("NetConnection.Connect.Success")) {
            ns.play(name);
        } else {
            std::fprintf(stderr, "connection: %s\n", qPrintable(code));
            app.exit(1);
        }
    });

    // The event loop's turns, seen through a timer that should fire every 2 ms.
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QElapsedTimer sinceTick;
    qint64 maxGapUs = 0;
    QList<qint64> gapList;
    QObject::connect(&tick, &QTimer::timeout, &app, [&] {
        const qint64 gap = sinceTick.nsecsElapsed() / 1000;
        sinceTick.restart();
        // Gaps count only once a picture has come, which keeps connecting and start-up out of the
        // figures.
        if (firstFrameMs >= 0) {
            maxGapUs = std::max(maxGapUs, gap);
            gapList.append(gap);
        }
        if (firstFrameMs >= 0 && gap > 6000 && qEnvironmentVariableIsSet("MEDIA_PLAY_GAPS"))
            std::fprintf(stderr, "gap %lld us at %lld ms\n", gap, clock.elapsed());
    });
    if (gaps) {
        // Must run before the timer starts, because the first timeout already reads it.
        sinceTick.start();
        tick.start(2);
    }

    QTimer rss;
    QObject::connect(&rss, &QTimer::timeout, &app, [&] {
        std::printf("t=%lld rss_kb=%ld\n", clock.elapsed() / 1000, statusKb("VmRSS:"));
        std::fflush(stdout);
    });
    if (rssEvery > 0)
        rss.start(rssEvery * 1000);

    // The seconds run from before the connection is made, so connecting uses up part of them.
    QTimer::singleShot(seconds * 1000, &app, [&] { app.quit(); });
    clock.start();
    // "idle" instead of a URL: the loop with nothing to do, the baseline the gaps compare with.
    if (url == QStringLiteral("idle"))
        firstFrameMs = 0;
    else
        nc.connect(url);
    const int rc = app.exec();
    // The p99 below is read by index, so the list must be sorted: 500 gaps give index 495. Its 2.0
    // is the timer's own period, so a 7000 us gap counts as 5 ms late, and 12000 us is the 10 ms
    // limit.
    std::sort(gapList.begin(), gapList.end());
    if (gaps && !gapList.isEmpty())
        std::printf("loop_gap_p99_ms=%.2f loop_gaps_over_10ms=%lld ", gapList[gapList.size() * 99 / 100] / 1000.0 - 2.0,
                    qlonglong(std::count_if(gapList.begin(), gapList.end(), [](qint64 g) { return g > 12000; })));
    // first_frame_ms stays -1 if no picture came, and max_loop_gap_ms is -1 without --gaps. VmHWM
    // is the peak over the whole process, start-up included.
    std::printf("frames=%d dropped=%d audio_packets=%d samples=%lld size=%dx%d first_frame_ms=%lld "
                "max_loop_gap_ms=%.2f peak_rss_kb=%ld\n",
                player.framesDecoded(), player.framesDropped(), player.audioPacketsDecoded(), player.samplesDecoded(),
                player.videoSize().width(), player.videoSize().height(), firstFrameMs,
                gaps ? maxGapUs / 1000.0 - 2.0 : -1.0, statusKb("VmHWM:"));
    return rc;
}
