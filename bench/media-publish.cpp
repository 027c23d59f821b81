// Publishes the scripted camera and microphone through our encoders to an RTMP server, for the
// benchmarks.   media-publish URL STREAM SECONDS [WIDTH HEIGHT FPS]
#include "platform/capture/camera.h"
#include "platform/capture/microphone.h"
#include "platform/capture/scripted.h"
#include "platform/media/publisher.h"
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"

#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

// The work is chained through status events: a successful connection starts the publish, the
// publish's start attaches the devices, and a timer ends the loop, after which the counts are
// printed.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: media-publish URL STREAM SECONDS [WIDTH HEIGHT FPS]\n");
        return 2;
    }
    // The defaults apply only to arguments left out; one that isn't a number becomes 0.
    const int width = args.value(4, QStringLiteral("320")).toInt();
    const int height = args.value(5, QStringLiteral("240")).toInt();
    const double fps = args.value(6, QStringLiteral("10")).toDouble();

    // This machine has no camera: the benchmark times the encoders on the test pattern.
    capture::ScriptedDevices::install({{QStringLiteral("pattern")}}, {{QStringLiteral("tone")}});
    // The camera and microphone are owned here and declared before the publisher, which gets bare
    // pointers, so they outlive it.
    std::unique_ptr<capture::Camera> cam(capture::Camera::getCamera(0));
    std::unique_ptr<capture::Microphone> mic(capture::Microphone::getMicrophone(0));
    cam->setMode(width, height, fps);
    cam->setQuality(327680, 90);
    cam->setMotionLevel(100);
    mic->setUseEchoSuppression(true);

    rtmp::NetConnection nc;
    rtmp::NetStream ns(&nc);
    media::Publisher publisher(&ns);
    QObject::connect(&nc, &rtmp::NetConnection::netStatus, &app, [&](const QString &code) {
        if (code == QStringLiteral("NetConnection.Connect.Success")) {
            ns.publish(args[2]);
        } else {
            std::fprintf(stderr, "connection: %s\n", qPrintable(code));
            app.exit(1);
        }
    });
    // Nothing is attached until the server confirms the publish; if it never does, the run just
    // lasts out its time with no devices attached.
    QObject::connect(&ns, &rtmp::NetStream::netStatus, &app, [&](const QString &code) {
        if (code == QStringLiteral("NetStream.Publish.Start")) {
            publisher.attachCamera(cam.get());
            publisher.attachMicrophone(mic.get());
        }
    });
    // Connecting counts towards the time: if it takes 1 s of a 30 s run, 29 s are left for
    // publishing.
    QTimer::singleShot(args[3].toInt() * 1000, &app, [&] { app.quit(); });
    nc.connect(args[1]);
    const int rc = app.exec();
    std::printf("video_tags=%d audio_tags=%d skipped=%d\n", publisher.videoTagsSent(), publisher.audioTagsSent(),
                publisher.framesSkipped());
    // 0 when the time ran out, whatever the counts say; 1 when the connection reported anything
    // but success.
    return rc;
}
