// Command-line player for the RTMP benchmark: plays a live stream and reports timing and counts.
//   rtmp-probe URL STREAM [--first-video] [--seconds N] [--verbose]
// Prints "first_video_ms=..." (from the start of the TCP connect) and totals when it ends.
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 3) {
        std::fprintf(stderr, "usage: rtmp-probe URL STREAM [--first-video] [--seconds N]\n");
        return 2;
    }
    const bool firstVideo = a.contains(QStringLiteral("--first-video"));
    const bool verbose = a.contains(QStringLiteral("--verbose"));
    int seconds = 0;
    if (const int i = a.indexOf(QStringLiteral("--seconds")); i > 0 && i + 1 < a.size())
        seconds = a.at(i + 1).toInt();

    rtmp::NetConnection nc;
    rtmp::NetStream *ns = nullptr;
    QElapsedTimer clock;
    qint64 videoCount = 0, audioCount = 0, bytes = 0;
    auto finish = [&](int code) {
        std::printf("video=%lld audio=%lld bytes=%lld elapsed_ms=%lld\n", videoCount, audioCount, bytes,
                    clock.elapsed());
        std::fflush(stdout);
        QCoreApplication::exit(code);
    };
    QObject::connect(&nc, &rtmp::NetConnection::netStatus,
                     [&](const QString &code, const QString &, const QVariantMap &) {
                         if (verbose)
                             std::fprintf(stderr, "%.3f %s\n", clock.nsecsElapsed() / 1e6, qPrintable(code));
                         if (code == QLatin1String("NetConnection.Connect.Success")) {
                             ns = new rtmp::NetStream(&nc, &nc);
                             ns->setBufferTime(0);
                             if (verbose)
                                 QObject::connect(ns, &rtmp::NetStream::netStatus, [&](const QString &c) {
                                     std::fprintf(stderr, "%.3f %s\n", clock.nsecsElapsed() / 1e6, qPrintable(c));
                                 });
                             QObject::connect(ns, &rtmp::NetStream::videoMessage, [&](quint32, const QByteArray &body) {
                                 if (videoCount++ == 0 && firstVideo) {
                                     std::printf("first_video_ms=%.3f\n", clock.nsecsElapsed() / 1e6);
                                     finish(0);
                                 }
                                 bytes += body.size();
                             });
                             QObject::connect(ns, &rtmp::NetStream::audioMessage, [&](quint32, const QByteArray &body) {
                                 if (verbose && audioCount == 0)
                                     std::fprintf(stderr, "%.3f first audio\n", clock.nsecsElapsed() / 1e6);
                                 ++audioCount;
                                 bytes += body.size();
                             });
                             ns->play(a.at(2));
                         } else {
                             std::fprintf(stderr, "status %s\n", qPrintable(code));
                             finish(1);
                         }
                     });
    QObject::connect(&nc, &rtmp::NetConnection::ioError,
                     [&](const QString &text) { std::fprintf(stderr, "io error %s\n", qPrintable(text)); });
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, [&] { finish(0); });
    clock.start();
    nc.connect(a.at(1));
    return app.exec();
}
