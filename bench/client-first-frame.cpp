// The whole client from its process start, through the main menu and the online list, to the first
// frame that shows a host's picture in its room, against ffplay tuned for latency from its process
// start to its first picture of the same stream; alternately, each a new process every run.
//   client-first-frame [RUNS] [--client PATH] [--drive PATH] [--ffplay-shim PATH] [--aid AID]
//                      [--ffplay-options "OPTIONS"] [--screenshot PNG] [--check]
// Run by client-first-frame.sh under Xvfb (the windows must be on an X server for video to draw).
//
// The client: the shipped executable (build/.../src/NOVA528APP_FID_4826093), unchanged, on the X
// server, against the local service of this process (on a thread of its own) on the addresses the
// build gives the client (its web host, and the ten room ports, as `local-service --run`). The
// client-drive.so library, loaded into it by LD_PRELOAD, clicks "目前在線主持人" on the main menu,
// the host's row on the online list and "視訊聊天" in the host actions, each as soon as it shows,
// and notes the first frame swapped after the room's video sink got its first picture whose
// window pixels show that picture. Timed from just before the process is started. The client's
// folders (settings, caches) stay from run to run, as for a user who started it before: a warm-up
// run of each is made first and left out.
//
// ffplay: the host's stream of the same room on the same media server, with the room's connect
// arguments, from just before its process starts to its first SDL present after a texture copy
// (ffplay-first-frame.so). Default options: -fflags nobuffer -probesize 32 -analyzeduration 100000
// -sync ext (a shorter analysis finds no video stream in the first 32 bytes and never shows video).
//
// Both start with nobody in the room. Prints every pair, min / median / max of each, the ratio of
// the medians and of each pair (aim <= 1.0), and where the client's time went (the median of each
// step from the process start). Exits 2 when the set-up fails, and with --check 1 when the aim is
// missed.
#include "roomsupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

using namespace roombench;

namespace {

int fail(const char *what)
{
    std::fprintf(stderr, "client-first-frame: %s\n", what);
    return 2;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

QString spread(std::vector<double> v)
{
    if (v.empty())
        return QStringLiteral("-");
    std::sort(v.begin(), v.end());
    return QStringLiteral("%1 / %2 / %3").arg(v.front(), 0, 'f', 1).arg(median(v), 0, 'f', 1).arg(v.back(), 0, 'f', 1);
}

// The steps the driver notes, in the order they come.
const char *const kSteps[] = {"window", "menu", "list", "actions", "decoded", "frame"};
const char *const kStepNames[] = {"first frame of the window",       "目前在線主持人 clicked (main menu shown)",
                                  "host's row clicked (list shown)", "視訊聊天 clicked (host actions shown)",
                                  "first picture in the video sink", "first frame showing the picture"};

struct ClientRun
{
    std::map<QByteArray, double> at; //!< each step in ms from the process start
    double fromStart() const { return at.count("frame") ? at.at("frame") : -1; }
};

class Runner
{
public:
    Runner(ServiceThread &service, QString client, QString drive, QString aid, QString host)
        : m_service(service), m_client(std::move(client)), m_drive(std::move(drive)), m_aid(std::move(aid)),
          m_host(std::move(host))
    {}

    std::optional<ClientRun> clientRun(const QString &shot = {})
    {
        if (!spin([&] { return m_service.clientCount(m_aid) == 0; }, 5000))
            return std::nullopt;
        QTemporaryDir dir;
        const QString log = dir.filePath(QStringLiteral("drive.log"));
        QProcess client;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), m_drive);
        env.insert(QStringLiteral("CLIENT_DRIVE_LOG"), log);
        env.insert(QStringLiteral("CLIENT_DRIVE_HOST"), m_host);
        if (!shot.isEmpty())
            env.insert(QStringLiteral("CLIENT_DRIVE_SHOT"), shot);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        client.setProcessEnvironment(env);
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.setStandardOutputFile(QProcess::nullDevice());
        const qint64 t0 = nowNs();
        client.start(m_client, {});
        ClientRun run;
        const bool ok = spin(
            [&] {
                QFile f(log);
                if (!f.open(QIODevice::ReadOnly))
                    return client.state() == QProcess::NotRunning;
                for (const QByteArray &line : f.readAll().split('\n')) {
                    const QList<QByteArray> parts = line.split(' ');
                    if (parts.size() == 2)
                        run.at[parts[0]] = ms(parts[1].toLongLong() - t0);
                }
                return run.fromStart() >= 0 || client.state() == QProcess::NotRunning;
            },
            30000);
        client.terminate();
        if (!client.waitForFinished(3000)) {
            client.kill();
            client.waitForFinished(3000);
        }
        if (!ok || run.fromStart() < 0) {
            std::fprintf(stderr, "client-first-frame: the client showed no picture of the host (steps reached:");
            for (const auto &[k, v] : run.at)
                std::fprintf(stderr, " %s %.0f ms", k.constData(), v);
            std::fprintf(stderr, ")\n");
            return std::nullopt;
        }
        // Gone from the room before the next run starts.
        if (!spin([&] { return m_service.clientCount(m_aid) == 0; }, 5000))
            return std::nullopt;
        return run;
    }

private:
    ServiceThread &m_service;
    QString m_client, m_drive, m_aid, m_host;
};

} // namespace

int main(int argc, char *argv[])
{
    bool check = false;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--check") == 0) {
            check = true;
            for (int k = i; k + 1 < argc; ++k)
                argv[k] = argv[k + 1];
            --argc;
            break;
        }
    const int runs = std::max(1, positional(argc, argv, QStringLiteral("7")).toInt());
    const QString aid = option(argc, argv, "aid", QStringLiteral("a1004"));
    const QString shot = option(argc, argv, "screenshot");
    const QStringList ffplayOptions =
        option(argc, argv, "ffplay-options",
               QStringLiteral("-fflags nobuffer -probesize 32 -analyzeduration 100000 -sync ext"))
            .split(u' ', Qt::SkipEmptyParts);
    // This process draws nothing; the client and ffplay go to the X server.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString here = QCoreApplication::applicationDirPath();
    const QString client = option(argc, argv, "client", QStringLiteral(NOVA_BINARY_DIR "/src/NOVA528APP_FID_4826093"));
    const QString drive = option(argc, argv, "drive", here + u"/libclient-drive.so");
    const QString shim = option(argc, argv, "ffplay-shim", here + u"/libffplay-first-frame.so");
    for (const QString &f : {client, drive, shim})
        if (!QFile::exists(f))
            return fail(qPrintable(f + u" is missing"));

    // The addresses the shipped client talks to: the build's web host, and its room ports.
    const QUrl web(QStringLiteral(NOVA_WEB_HOST));
    if (web.host() != u"127.0.0.1" || web.port() <= 0)
        return fail("the build's web host is not a port of 127.0.0.1 (NOVA_WEB_HOST)");
    const QList<quint16> roomPorts = {1935, 80, 81, 443, 554, 1626, 5500, 7070, 8000, 8080};
    ServiceThread service;
    if (!service.start(quint16(web.port()), roomPorts))
        return fail("the local service did not start on the client's addresses (is another one running?)");
    const QString host = service.hostName(aid);
    if (host.isEmpty())
        return fail("no such host");
    Runner runner(service, client, drive, aid, host);

    std::printf("client: %s; ffplay %s\n", qPrintable(client), qPrintable(ffplayOptions.join(u' ')));
    // Warm-ups: the file cache for both, and the client's own caches, as after an earlier start.
    const auto warmClient = runner.clientRun(shot);
    if (!warmClient)
        return fail("the warm-up client run failed");
    const auto warmFfplay = runFfplay(service, aid, shim, ffplayOptions, 0);
    if (!warmFfplay)
        return fail("the warm-up ffplay run failed");
    std::printf("warm-up (left out): client %.1f ms, ffplay %.1f ms\n", warmClient->fromStart(), warmFfplay->fromStart);

    std::vector<ClientRun> clients;
    std::vector<double> cStart, fStart, fOpen, pairs;
    for (int i = 0; i < runs; ++i) {
        // Alternately first, so neither always follows the other.
        for (int k = 0; k < 2; ++k) {
            if ((k == 0) == (i % 2 == 0)) {
                const auto r = runner.clientRun();
                if (!r)
                    return fail("a client run failed");
                clients.push_back(*r);
                cStart.push_back(r->fromStart());
            } else {
                const auto r = runFfplay(service, aid, shim, ffplayOptions, i + 1);
                if (!r)
                    return fail("an ffplay run failed");
                fStart.push_back(r->fromStart);
                fOpen.push_back(r->fromOpen);
            }
        }
        pairs.push_back(cStart.back() / fStart.back());
        std::printf("pair %d: client %.1f ms, ffplay %.1f ms (%.1f from its open), ratio %.3f\n", i + 1, cStart.back(),
                    fStart.back(), fOpen.back(), pairs.back());
        std::fflush(stdout);
    }
    const double ratio = median(cStart) / median(fStart);
    const bool holds = ratio <= 1.0;
    std::printf("process start to the first frame of the host's picture, ms (min / median / max of %d):\n", runs);
    std::printf("  client %s\n  ffplay %s (from its open: %s)\n", qPrintable(spread(cStart)),
                qPrintable(spread(fStart)), qPrintable(spread(fOpen)));
    std::printf("ratio client/ffplay of the medians %.3f (aim <= 1.0: %s)\n", ratio, holds ? "holds" : "MISSED");
    std::printf("  ratio in each pair, min / median / max: %s\n",
                qPrintable(QStringLiteral("%1 / %2 / %3")
                               .arg(*std::min_element(pairs.begin(), pairs.end()), 0, 'f', 3)
                               .arg(median(pairs), 0, 'f', 3)
                               .arg(*std::max_element(pairs.begin(), pairs.end()), 0, 'f', 3)));
    std::printf("where the client's time goes (median of each step, ms from the process start):\n");
    for (size_t s = 0; s < std::size(kSteps); ++s) {
        std::vector<double> v;
        for (const ClientRun &r : clients)
            if (r.at.count(kSteps[s]))
                v.push_back(r.at.at(kSteps[s]));
        std::printf("  %8.1f  %s\n", median(v), kStepNames[s]);
    }
    service.stop();
    return check && !holds ? 1 : 0;
}
