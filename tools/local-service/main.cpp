// The local stand-in for the service's servers: prints "local-service http 127.0.0.1:PORT" once
// it listens, then serves until it is stopped.
#include "localservice.h"
#include "mediaservice.h"
#include "nova/version.h"

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <cstdio>

namespace {

//! The demo member's password: from a file or the environment, which others on the machine
//! cannot read as they read a command line; the option itself is kept for a throwaway one.
bool demoPassword(const QCommandLineParser &cli, const QCommandLineOption &file, const QCommandLineOption &plain,
                  QString *out)
{
    // Sources are tried in a fixed order: file, option, environment variable, built-in default.
    // The first one that is set decides, even when it is unusable: a file that cannot be opened
    // ends the start instead of falling back to the next source.
    if (cli.isSet(file)) {
        QFile f(cli.value(file));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "local-service: cannot read %s\n", qPrintable(cli.value(file)));
            return false;
        }
        // The first line, without its line end.
        *out = QString::fromUtf8(f.read(4096).split('\n').first()).remove(u'\r');
    } else if (cli.isSet(plain)) {
        *out = cli.value(plain);
    } else if (qEnvironmentVariableIsSet("LOCAL_SERVICE_DEMO_PASSWORD")) {
        *out = qEnvironmentVariable("LOCAL_SERVICE_DEMO_PASSWORD");
    } else {
        *out = QStringLiteral("demo1234");
    }
    // Reached by an empty first line in the file, an empty option value, or a variable that is set
    // to nothing. The last counts as set above, so it ends here and does not turn into the default
    // password.
    if (out->isEmpty()) {
        std::fprintf(stderr, "local-service: the demo password may not be empty\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // It never shows a window; it only draws photos.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable must be in
    // the environment before this line. A platform the user has already chosen is kept.
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("local-service"));
    QCoreApplication::setApplicationVersion(QStringLiteral(NOVA_VERSION));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Local stand-in for the video-chat service's servers."));
    cli.addHelpOption();
    cli.addVersionOption();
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
    const QCommandLineOption demoOpt(
        QStringLiteral("demo-password"),
        QStringLiteral("Password of the demo member seeded into a new store (seen by others in ps: "
                       "prefer --demo-password-file or LOCAL_SERVICE_DEMO_PASSWORD)."),
        QStringLiteral("PASSWORD"));
    const QCommandLineOption demoFileOpt(QStringLiteral("demo-password-file"),
                                         QStringLiteral("File whose first line is the demo member's password."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption minuteOpt(
        QStringLiteral("minute-ms"),
        QStringLiteral("Length of a billed minute of paid video, in milliseconds (100 to 3600000; "
                       "also LOCAL_SERVICE_MINUTE_MS)."),
        QStringLiteral("MS"), QStringLiteral("60000"));
    cli.addOptions({portOpt, runOpt, dataOpt, fastOpt, rtmpOpt, demoOpt, demoFileOpt, minuteOpt});
    // process() ends the program itself for --help, --version and an unknown option, so the code
    // below sees only a command line that parsed.
    cli.process(app);

    localservice::LocalService::Options options;
    bool ok = false;
    // The range is checked before the value is narrowed to quint16: 65536 would wrap to 0, which
    // means "any free port". Exit code 2 is for bad arguments, 1 for a server that could not
    // start.
    const uint port = cli.value(portOpt).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "local-service: bad port %s\n", qPrintable(cli.value(portOpt)));
        return 2;
    }
    // --run wins over --port, but the port text has been checked by then, so a malformed --port
    // still stops the program.
    options.port = cli.isSet(runOpt) ? 8088 : quint16(port);
    options.dataDir = cli.value(dataOpt);
    options.fastHash = cli.isSet(fastOpt);
    if (!demoPassword(cli, demoFileOpt, demoOpt, &options.demoPassword))
        return 2;
    // The environment reaches the service under ./run, whose own arguments go to the client.
    const QString minuteText = !cli.isSet(minuteOpt) && qEnvironmentVariableIsSet("LOCAL_SERVICE_MINUTE_MS")
                                   ? qEnvironmentVariable("LOCAL_SERVICE_MINUTE_MS")
                                   : cli.value(minuteOpt);
    // The text comes from the option if given, else from the variable, else from the option's
    // default of 60000, so there is a value to parse even when nothing was set. The limits match
    // those of the "media.minuteMs" script step.
    const int minuteMs = minuteText.toInt(&ok);
    if (!ok || minuteMs < 100 || minuteMs > 3600 * 1000) {
        std::fprintf(stderr, "local-service: bad billed minute %s\n", qPrintable(minuteText));
        return 2;
    }

    // Declared before the media server, and so destroyed after it: the media server holds a
    // pointer to the state this object owns and still writes to it in its destructor.
    localservice::LocalService service(options);
    QString error;
    if (!service.start(&error)) {
        std::fprintf(stderr, "local-service: %s\n", qPrintable(error));
        return 1;
    }
    // With --run the ten fixed ports are asked for and --rtmp-port is not read. Otherwise the list
    // has the one port from --rtmp-port.
    localservice::MediaService::Options mediaOptions;
    if (cli.isSet(runOpt))
        mediaOptions.ports = {1935, 80, 81, 443, 554, 1626, 5500, 7070, 8000, 8080};
    else
        mediaOptions.ports = {quint16(cli.value(rtmpOpt).toUInt())};
    mediaOptions.minuteMs = minuteMs;
    localservice::MediaService media(&service.state(), mediaOptions);
    service.attachMedia(&media);
    if (!media.start(&error)) {
        std::fprintf(stderr, "local-service: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("local-service http 127.0.0.1:%u\n", unsigned(service.port()));
    // These are the ports really bound. start() succeeds when at least one could be opened, so
    // under --run fewer than ten lines may appear.
    for (quint16 p : media.ports())
        std::printf("local-service rtmp 127.0.0.1:%u\n", unsigned(p));
    // Output to a pipe is held in a buffer. Without the flush, a program waiting for these lines
    // to learn the ports could wait as long as the event loop runs.
    std::fflush(stdout);
    return app.exec();
}
