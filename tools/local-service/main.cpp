// The local stand-in for the service's servers: prints "local-service http 127.0.0.1:PORT" once
// it listens, then serves until it is stopped.
#include "localservice.h"
#include "mediaservice.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv)
{
    // It never shows a window; it only draws photos.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("local-service"));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Local stand-in for the video-chat service's servers."));
    cli.addHelpOption();
    const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("HTTP port (0: any free port)."),
                                     QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption runOpt(QStringLiteral("run"), QStringLiteral("Listen on 8088, the client's default."));
    const QCommandLineOption dataOpt(QStringLiteral("data"), QStringLiteral("Folder of the SQLite store."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption fastOpt(QStringLiteral("fast-hash"),
                                     QStringLiteral("Cheapest password hashing (tests only)."));
    const QCommandLineOption rtmpOpt(QStringLiteral("rtmp-port"),
                                     QStringLiteral("Media server port (0: any free port; --run: the ten room ports)."),
                                     QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption demoOpt(QStringLiteral("demo-password"),
                                     QStringLiteral("Password of the demo member seeded into a new store."),
                                     QStringLiteral("PASSWORD"), QStringLiteral("demo1234"));
    cli.addOptions({portOpt, runOpt, dataOpt, fastOpt, rtmpOpt, demoOpt});
    cli.process(app);

    localservice::LocalService::Options options;
    bool ok = false;
    const uint port = cli.value(portOpt).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "local-service: bad port %s\n", qPrintable(cli.value(portOpt)));
        return 2;
    }
    options.port = cli.isSet(runOpt) ? 8088 : quint16(port);
    options.dataDir = cli.value(dataOpt);
    options.fastHash = cli.isSet(fastOpt);
    options.demoPassword = cli.value(demoOpt);
    if (options.demoPassword.isEmpty()) {
        std::fprintf(stderr, "local-service: the demo password may not be empty\n");
        return 2;
    }

    localservice::LocalService service(options);
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "local-service: %s\n", qPrintable(error));
        return 1;
    }
    localservice::MediaService::Options mediaOptions;
    if (cli.isSet(runOpt))
        mediaOptions.ports = {1935, 80, 81, 443, 554, 1626, 5500, 7070, 8000, 8080};
    else
        mediaOptions.ports = {quint16(cli.value(rtmpOpt).toUInt())};
    localservice::MediaService media(&service.state(), mediaOptions);
    if (!media.start(&error)) {
        std::fprintf(stderr, "local-service: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("local-service http 127.0.0.1:%u\n", unsigned(service.port()));
    for (quint16 p : media.ports())
        std::printf("local-service rtmp 127.0.0.1:%u\n", unsigned(p));
    std::fflush(stdout);
    return app.exec();
}
