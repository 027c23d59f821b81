// A tap on a host row to the host's first picture drawn in the window, against ffplay reaching its
// first picture of the same stream from the same local media server, alternately in one run.
//   room-first-frame [RUNS] [--ffplay-shim PATH] [--aid AID] [--ffplay-options "OPTIONS"] [--screenshot PNG]
// Run by room-first-frame.sh under Xvfb (the window must be on an X server for the video to draw).
//
// The client: the whole client with its window (xcb), the local service in process on a thread of
// its own, on free ports. From the online list, a mouse click on the host's row (found by its
// accessible name) opens the host actions; a click on "視訊聊天" there enters the room. Timed from
// the row's click to the first frame swapped to the window after the room's video sink got its
// first picture, confirmed by a grab of the window in which the video area shows the host's
// picture (its background colour over a good part of it, not one flat colour). The time from the
// "視訊聊天" click is given too, and the first visit after start (it loads the decoders) apart.
//
// ffplay: `ffplay -autoexit` with the room's connect arguments (-rtmp_conn), so the media server
// lets it into the same room as a guest, and plays the same stream the client plays. Timed from
// just before the process is started to its first picture presented, found by ffplay-first-frame.so
// (LD_PRELOAD), which notes on the same monotonic clock the first SDL present that follows a
// texture copy; the time from its avformat_open_input() is given too.
//
// Both start with nobody in the room, so the host's stream starts for each as it joins.
// Prints every run, the medians, the ratio client/ffplay (aim <= 0.5) and where the client's time
// went; exits 1 when the aim is missed, 2 when the set-up fails.
#include "roomsupport.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcess>
#include <QVideoFrame>
#include <QVideoSink>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

using namespace roombench;

namespace {

int fail(const char *what)
{
    std::fprintf(stderr, "room-first-frame: %s\n", what);
    return 2;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

//! The frames the window swaps once the room's sink holds a picture. The render thread notes them.
struct FrameWatch
{
    std::atomic<bool> armed{false};
    std::atomic<bool> synced{false};
    std::atomic<qint64> swapNs{0};
    //! The first swap after the room was entered, picture or not.
    std::atomic<bool> entering{false};
    std::atomic<qint64> firstSwapNs{0};
    //! Frames swapped since the start.
    std::atomic<int> frames{0};

    void reset()
    {
        entering = false;
        firstSwapNs = 0;
        armed = false;
        synced = false;
        swapNs = 0;
    }
};

struct ClientRun
{
    double fromRow = -1, fromChat = -1;
    //! Bus keys and milestones, in ms from the row's click, in order.
    std::vector<std::pair<QString, double>> steps;
};

class Bench
{
public:
    Bench(ServiceThread &service, Client &client, QString aid, QString shim, QStringList ffplayOptions)
        : m_service(service), m_client(client), m_aid(std::move(aid)), m_shim(std::move(shim)),
          m_ffplayOptions(std::move(ffplayOptions))
    {
        QQuickWindow *w = client.window();
        QObject::connect(
            w, &QQuickWindow::beforeSynchronizing, w,
            [this] {
                if (m_watch.armed)
                    m_watch.synced = true;
            },
            Qt::DirectConnection);
        QObject::connect(
            w, &QQuickWindow::frameSwapped, w,
            [this] {
                ++m_watch.frames;
                qint64 none = 0;
                if (m_watch.entering)
                    m_watch.firstSwapNs.compare_exchange_strong(none, nowNs());
                none = 0;
                if (m_watch.synced)
                    m_watch.swapNs.compare_exchange_strong(none, nowNs());
            },
            Qt::DirectConnection);
        for (const QString &key : Model::allKeys())
            Model::getModel()->addEventListener(key, this, "room-first-frame", [this](const QString &k) {
                if (m_t0 && !m_seen.contains(k)) {
                    m_seen.insert(k);
                    m_steps.emplace_back(k, ms(nowNs() - m_t0));
                }
            });
    }
    ~Bench()
    {
        for (const QString &key : Model::allKeys())
            Model::getModel()->removeEventListener(key, this, "room-first-frame");
    }

    QString hostName() const { return m_hostName; }
    void setHostName(const QString &n) { m_hostName = n; }

    bool toOnlineList()
    {
        if (!spin([&] { return m_client.home()->state() == u"FMS_MENU"; }, 20000))
            return false;
        if (!m_client.waitFor(QStringLiteral("目前在線主持人"), QAccessible::NoRole, 10000) ||
            !m_client.click(QStringLiteral("目前在線主持人")))
            return false;
        return m_client.waitFor(m_hostName, QAccessible::Button, 10000);
    }

    std::optional<ClientRun> clientRun()
    {
        FMS_CHAT_FRAM *room = m_client.home()->FMS_CHAT_screen();
        if (room && room->isOpen())
            return std::nullopt;
        // The row shows and nothing is moving under the finger.
        if (!m_client.waitFor(m_hostName, QAccessible::Button, 10000))
            return std::nullopt;
        spin([] { return false; }, 300);
        m_watch.reset();
        m_steps.clear();
        m_seen.clear();
        QMetaObject::Connection frames;
        QRgb background = 0;
        QVideoFrame picture;
        bool backgroundRead = false;
        ClientRun run;
        m_t0 = nowNs();
        if (!m_client.click(m_hostName, QAccessible::Button))
            return std::nullopt;
        if (!m_client.waitFor(QStringLiteral("視訊聊天"), QAccessible::Button, 5000)) {
            std::fprintf(stderr, "room-first-frame: no host actions after the row's tap\n");
            return std::nullopt;
        }
        // Tapped where a frame has drawn it, as a finger would: a dialog made before may show its
        // controls before its layout for this host is done.
        if (!spin(
                [&] {
                    QAccessibleInterface *button = m_client.find(QStringLiteral("視訊聊天"), QAccessible::Button);
                    const QRect at = button ? button->rect() : QRect();
                    const int frames = m_watch.frames;
                    if (at != m_lastRect || !at.isValid()) {
                        m_lastRect = at;
                        m_lastFrames = frames;
                        return false;
                    }
                    return frames > m_lastFrames;
                },
                5000)) {
            std::fprintf(stderr, "room-first-frame: the host actions were never drawn\n");
            return std::nullopt;
        }
        m_lastRect = QRect();
        const qint64 t1 = nowNs();
        m_steps.emplace_back(QStringLiteral("(tap 視訊聊天)"), ms(t1 - m_t0));
        if (!m_client.click(QStringLiteral("視訊聊天"), QAccessible::Button))
            return std::nullopt;
        // The click is handled within the call: the room's entry and, the first time, its screen made.
        m_steps.emplace_back(QStringLiteral("(視訊聊天 handled)"), ms(nowNs() - m_t0));
        m_watch.entering = true;
        room = m_client.home()->FMS_CHAT_screen();
        if (!room)
            return std::nullopt;
        QVideoSink *sink = room->videoSink();
        frames = QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [&](const QVideoFrame &f) {
            if (!f.isValid() || m_watch.armed)
                return;
            m_steps.emplace_back(QStringLiteral("(first picture decoded)"), ms(nowNs() - m_t0));
            // Its colour is read once a frame has swapped: the first conversion to an image sets up
            // a renderer of its own, the benchmark's work and not the client's.
            picture = f;
            m_watch.armed = true;
        });
        if (sink->videoFrame().isValid())
            std::fprintf(stderr, "room-first-frame: the sink held a picture before the room was entered\n");
        // A swap after the picture came, confirmed by the window's pixels; a swap whose grab does not
        // show it yet (the picture hidden still) is passed over for the next.
        qint64 shown = 0;
        const bool ok = spin(
            [&] {
                const qint64 swap = m_watch.swapNs;
                if (!swap)
                    return false;
                if (!backgroundRead) {
                    const QImage img = picture.toImage();
                    background = img.isNull() ? 0 : img.pixel(4, 4);
                    backgroundRead = true;
                }
                const QImage grab = m_client.window()->grabWindow();
                if (showsPicture(itemPixels(m_client.window(), grab, QStringLiteral("VIDEO1")), background)) {
                    shown = swap;
                    m_lastGrab = grab;
                    return true;
                }
                m_watch.synced = false;
                m_watch.swapNs = 0;
                m_client.window()->update();
                return false;
            },
            15000);
        QObject::disconnect(frames);
        if (!ok) {
            std::fprintf(stderr, "room-first-frame: no picture of the host in the window within 15 s\n");
            return std::nullopt;
        }
        run.fromRow = ms(shown - m_t0);
        run.fromChat = ms(shown - t1);
        m_steps.emplace_back(QStringLiteral("(first frame with the picture swapped)"), run.fromRow);
        if (const qint64 first = m_watch.firstSwapNs)
            m_steps.emplace_back(QStringLiteral("(first frame of the room swapped)"), ms(first - m_t0));
        std::stable_sort(m_steps.begin(), m_steps.end(), [](auto &a, auto &b) { return a.second < b.second; });
        run.steps = m_steps;
        m_t0 = 0;
        // Back to the list, and nobody left in the room.
        if (!m_client.click(QStringLiteral("主持人列表"), QAccessible::Button))
            return std::nullopt;
        if (!spin([&] { return m_client.home()->state() == u"FMS_FRAM" && !room->isOpen(); }, 5000) ||
            !spin([&] { return m_service.clientCount(m_aid) == 0; }, 5000))
            return std::nullopt;
        return run;
    }

    std::optional<FfplayRun> ffplayRun(int n) { return runFfplay(m_service, m_aid, m_shim, m_ffplayOptions, n); }

    QImage lastGrab() const { return m_lastGrab; }

private:
    ServiceThread &m_service;
    Client &m_client;
    QString m_aid, m_shim, m_hostName;
    QStringList m_ffplayOptions;
    FrameWatch m_watch;
    qint64 m_t0 = 0;
    QSet<QString> m_seen;
    std::vector<std::pair<QString, double>> m_steps;
    QImage m_lastGrab;
    QRect m_lastRect;
    int m_lastFrames = 0;
};

void printSteps(const ClientRun &r)
{
    for (const auto &[what, at] : r.steps)
        std::printf("    %8.1f ms  %s\n", at, qPrintable(what));
}

} // namespace

int main(int argc, char *argv[])
{
    const int runs = std::max(1, positional(argc, argv, QStringLiteral("7")).toInt());
    QString shim = option(argc, argv, "ffplay-shim");
    const QString aid = option(argc, argv, "aid", QStringLiteral("a1004"));
    const QString shot = option(argc, argv, "screenshot");
    const QStringList ffplayOptions = option(argc, argv, "ffplay-options").split(u' ', Qt::SkipEmptyParts);
    prepareLikeTheClient();
    QGuiApplication app(argc, argv);
    nameLikeTheClient();
    if (shim.isEmpty())
        shim = QCoreApplication::applicationDirPath() + u"/libffplay-first-frame.so";
    if (!QFile::exists(shim))
        return fail("ffplay-first-frame.so is missing (--ffplay-shim PATH)");

    ServiceThread service;
    if (!service.start())
        return 2;
    int status = 0;
    {
        Client client(service.baseUrl, QSize(320, 480));
        if (!client.window())
            return fail("no window");
        Model::FMS->PORT_LIST = {QString::number(service.rtmpPort)};
        Bench bench(service, client, aid, shim, ffplayOptions);
        // The host's name is its row's accessible name.
        const QString name = service.hostName(aid);
        if (name.isEmpty())
            return fail("no such host");
        bench.setHostName(name);
        if (!bench.toOnlineList())
            return fail("the online list with the host never showed");

        // The first of each: the client's first room after start loads the decoders and the media
        // framework; ffplay's first start warms the file cache.
        const auto coldClient = bench.clientRun();
        if (!coldClient)
            return fail("the first room visit failed");
        if (!shot.isEmpty())
            bench.lastGrab().save(shot);
        const auto coldFfplay = bench.ffplayRun(0);
        if (!coldFfplay)
            return fail("the first ffplay run failed");
        std::printf("first after start: client %.1f ms from the row's tap (%.1f ms from 視訊聊天); ffplay %.1f ms\n",
                    coldClient->fromRow, coldClient->fromChat, coldFfplay->fromStart);
        printSteps(*coldClient);

        std::vector<ClientRun> clients;
        std::vector<FfplayRun> ffplays;
        for (int i = 0; i < runs; ++i) {
            // Alternately first, so neither always follows the other.
            for (int k = 0; k < 2; ++k) {
                if ((k == 0) == (i % 2 == 0)) {
                    const auto r = bench.clientRun();
                    if (!r)
                        return fail("a room visit failed");
                    clients.push_back(*r);
                } else {
                    const auto r = bench.ffplayRun(i + 1);
                    if (!r)
                        return fail("an ffplay run failed");
                    ffplays.push_back(*r);
                }
            }
            std::printf("run %d: client %.1f ms (%.1f from 視訊聊天), ffplay %.1f ms (%.1f from its open)\n", i + 1,
                        clients.back().fromRow, clients.back().fromChat, ffplays.back().fromStart,
                        ffplays.back().fromOpen);
            std::fflush(stdout);
        }
        std::vector<double> cRow, cChat, fStart, fOpen;
        for (const auto &r : clients) {
            cRow.push_back(r.fromRow);
            cChat.push_back(r.fromChat);
        }
        for (const auto &r : ffplays) {
            fStart.push_back(r.fromStart);
            fOpen.push_back(r.fromOpen);
        }
        const double ratio = median(cRow) / median(fStart);
        std::printf("a later room's first frame, median of %d: client from the row's tap %.1f ms, from 視訊聊天 %.1f "
                    "ms; ffplay from its start "
                    "%.1f ms, from its open %.1f ms\n",
                    runs, median(cRow), median(cChat), median(fStart), median(fOpen));
        std::printf("ratio client/ffplay %.3f (aim <= 0.5: %s); from 視訊聊天 against ffplay's open: %.3f\n", ratio,
                    ratio <= 0.5 ? "holds" : "MISSED", median(cChat) / median(fOpen));
        const double first = coldClient->fromRow / median(cRow);
        std::printf("first room visit after start against a later one: %.1f ms / %.1f ms = %.2f (aim <= 2: %s)\n",
                    coldClient->fromRow, median(cRow), first, first <= 2 ? "holds" : "MISSED");
        // The run nearest the median, step by step.
        const double m = median(cRow);
        const auto nearest = std::min_element(clients.begin(), clients.end(), [m](auto &a, auto &b) {
            return std::abs(a.fromRow - m) < std::abs(b.fromRow - m);
        });
        std::printf("where the client's time goes (the run nearest the median, ms from the row's tap):\n");
        printSteps(*nearest);
        status = ratio <= 0.5 ? 0 : 1;
    }
    service.stop();
    return status;
}
