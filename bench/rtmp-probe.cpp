// Command-line player for the RTMP benchmark: plays a live stream and reports timing and counts.
//   rtmp-probe URL STREAM [--seconds N] [--limit MS] [--verbose]
//   rtmp-probe-decode URL STREAM --first-frame [--limit MS] [--verbose]
// --seconds: receives for N seconds and prints totals. --first-frame (the decoding build only):
// decodes the video until the first picture comes out, prints "first_frame_ms=..." (from the
// start of the TCP connect; a sequence header is not a picture) and ends.
// Exits 1 when the connection is not made, breaks, or nothing arrives: within --limit (default
// 10 s) for the first picture or the first video message, over the whole run for --seconds.
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"
#ifdef RTMP_PROBE_DECODE
#include "platform/media/videodecoder.h"
#endif

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3) {
        std::fprintf(stderr, "usage: rtmp-probe URL STREAM [--first-frame] [--seconds N] [--limit MS]\n");
        return 2;
    }
    const bool firstFrame = a.contains(QStringLiteral("--first-frame"));
    const bool verbose = a.contains(QStringLiteral("--verbose"));
    auto option = [&](const char *name, int fallback) {
        const int i = int(a.indexOf(QLatin1String(name)));
        return i > 0 && i + 1 < a.size() ? a.at(i + 1).toInt() : fallback;
    };
    const int seconds = option("--seconds", 0);
    const int limitMs = option("--limit", 10000);
#ifdef RTMP_PROBE_DECODE
    media::VideoDecoder decoder;
#else
    if (firstFrame) {
        std::fprintf(stderr, "--first-frame needs rtmp-probe-decode\n");
        return 2;
    }
#endif

    rtmp::NetConnection nc;
    rtmp::NetStream *ns = nullptr;
    QElapsedTimer clock;
    qint64 videoCount = 0, audioCount = 0, bytes = 0;
    bool done = false;
    auto finish = [&](int code, const char *why = nullptr) {
        if (done)
            return;
        done = true;
        if (why)
            std::fprintf(stderr, "rtmp-probe: %s\n", why);
        std::printf("video=%lld audio=%lld bytes=%lld elapsed_ms=%lld\n", videoCount, audioCount, bytes,
                    clock.elapsed());
        std::fflush(stdout);
        QCoreApplication::exit(code);
    };
    QObject::connect(
        &nc, &rtmp::NetConnection::netStatus, [&](const QString &code, const QString &, const QVariantMap &) {
            if (verbose)
                std::fprintf(stderr, "%.3f %s\n", clock.nsecsElapsed() / 1e6, qPrintable(code));
            if (code != QLatin1String("NetConnection.Connect.Success")) {
                std::fprintf(stderr, "status %s\n", qPrintable(code));
                finish(1, "the connection failed or closed");
                return;
            }
            ns = new rtmp::NetStream(&nc, &nc);
            ns->setBufferTime(0);
            if (verbose)
                QObject::connect(ns, &rtmp::NetStream::netStatus, [&](const QString &c) {
                    std::fprintf(stderr, "%.3f %s\n", clock.nsecsElapsed() / 1e6, qPrintable(c));
                });
            QObject::connect(ns, &rtmp::NetStream::videoMessage, [&](quint32 timestamp, const QByteArray &body) {
                ++videoCount;
                bytes += body.size();
#ifdef RTMP_PROBE_DECODE
                if (firstFrame && !decoder.decode(timestamp, body).frames.isEmpty()) {
                    std::printf("first_frame_ms=%.3f\n", clock.nsecsElapsed() / 1e6);
                    finish(0);
                }
#else
                                              Q_UNUSED(timestamp);
#endif
            });
            QObject::connect(ns, &rtmp::NetStream::audioMessage, [&](quint32, const QByteArray &body) {
                if (verbose && audioCount == 0)
                    std::fprintf(stderr, "%.3f first audio\n", clock.nsecsElapsed() / 1e6);
                ++audioCount;
                bytes += body.size();
            });
            ns->play(a.at(2));
        });
    QObject::connect(&nc, &rtmp::NetConnection::ioError, [&](const QString &text) {
        std::fprintf(stderr, "io error %s\n", qPrintable(text));
        finish(1, "the connection broke");
    });
    // Every wait ends: no picture, or no video at all, within the limit is a failure.
    QTimer::singleShot(limitMs, [&] {
        if (firstFrame)
            finish(1, "no picture decoded within the limit");
        else if (videoCount == 0)
            finish(1, "no video message within the limit");
    });
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, [&] { finish(0); });
    clock.start();
    nc.connect(a.at(1));
    return app.exec();
}
