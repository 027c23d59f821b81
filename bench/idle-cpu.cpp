// What the client costs the processor while nothing happens on its screen: in a room whose host's
// stream never starts (the busy ring shown over the video band), in a room whose video plays, and
// on the main menu. Run by idle-cpu.sh under Xvfb with software OpenGL, as a machine without a GPU
// draws (virtual machines, remote desktops).
//   idle-cpu [SECONDS] [--aid AID] [--size WxH] [--screenshot PREFIX] [--check]
//                                             (default 20 s, a1003, 480x800)
//
// The client: the whole client with its window (xcb), the local service in process on a thread of
// its own, on free ports. The client's share is the process's processor time less the service
// thread's own (its media server and the host's stream run there), over SECONDS of wall time in
// each place, with the event loop left to itself (nothing here wakes it). The frames the window
// swapped meanwhile are counted too: each is a redraw of the whole window.
// --screenshot PREFIX saves the waiting room twice, 150 ms apart (PREFIX-1.png, PREFIX-2.png), to
// see the ring and that it turns.
// Prints "waiting room X % of one core; playing room Y %; menu Z %" and the frames per second of
// each; with --check exits 1 when the waiting room costs over 25 % of one core, and 2 when the
// set-up fails.
#include "roomsupport.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QVideoFrame>
#include <QVideoSink>
#include <atomic>
#include <ctime>
#include <sys/resource.h>

using namespace roombench;

namespace {

constexpr double kWaitingAim = 25; // % of one core

int fail(const char *what)
{
    std::fprintf(stderr, "idle-cpu: %s\n", what);
    return 2;
}

qint64 processCpuNs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (qint64(u.ru_utime.tv_sec) + u.ru_stime.tv_sec) * 1000000000 +
           (qint64(u.ru_utime.tv_usec) + u.ru_stime.tv_usec) * 1000;
}

qint64 threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

struct Place
{
    double percent = 0;
    double framesPerSecond = 0;
};

//! The client's processor time over the seconds given, the event loop running on its own.
Place measure(ServiceThread &service, const std::atomic<int> &frames, int seconds)
{
    qint64 serviceStart = 0, serviceEnd = 0;
    service.run([&] { serviceStart = threadCpuNs(); });
    const int framesStart = frames;
    const qint64 cpuStart = processCpuNs();
    const qint64 wallStart = nowNs();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const qint64 wall = nowNs() - wallStart;
    const qint64 cpu = processCpuNs() - cpuStart;
    service.run([&] { serviceEnd = threadCpuNs(); });
    Place p;
    p.percent = 100.0 * double(cpu - (serviceEnd - serviceStart)) / double(wall);
    p.framesPerSecond = (frames - framesStart) * 1e9 / double(wall);
    return p;
}

//! Lets what the last step started settle (a room's join, the first frames) before measuring.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    // --check is taken out, so that the rest reads as the other room benchmarks' arguments do.
    bool check = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--check") == 0)
            check = true;
        else
            argv[kept++] = argv[i];
    argc = kept;
    argv[argc] = nullptr;
    const int seconds = std::max(1, positional(argc, argv, QStringLiteral("20")).toInt());
    const QString aid = option(argc, argv, "aid", QStringLiteral("a1003"));
    const QStringList size = option(argc, argv, "size", QStringLiteral("480x800")).split(u'x');
    const QString shot = option(argc, argv, "screenshot");
    const QSize windowSize(size.value(0).toInt(), size.value(1).toInt());
    if (windowSize.isEmpty())
        return fail("--size is WIDTHxHEIGHT");
    prepareLikeTheClient();
    QGuiApplication app(argc, argv);
    nameLikeTheClient();

    ServiceThread service;
    if (!service.start())
        return 2;
    Place waiting, playing, menu;
    {
        Client client(service.baseUrl, windowSize);
        QQuickWindow *window = client.window();
        if (!window)
            return fail("no window");
        std::atomic<int> frames{0};
        QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; }, Qt::DirectConnection);
        if (!spin([&] { return client.home()->state() == u"FMS_MENU" && REMOTING::callsInFlight() == 0; }, 20000))
            return fail("the client did not reach the main menu");
        settle(2000);
        menu = measure(service, frames, seconds);

        // A room whose host's stream never starts: the media server leaves the play unanswered.
        Model::FMS->PORT_LIST = {QString::number(service.rtmpPort)};
        service.run([&] { service.media()->answerPlays(false); });
        Model::PUT_DATA = aid;
        Model::setValue(Model::CON_105);
        FMS_CHAT_FRAM *room = client.home()->FMS_CHAT_screen();
        if (!room || !spin([&] { return room->state().startsWith(u"DEFAULT") && room->overlayVisible(); }, 10000))
            return fail("the room was not entered, or it showed no wait");
        settle(2000);
        if (!shot.isEmpty()) {
            window->grabWindow().save(shot + u"-1.png");
            settle(150);
            window->grabWindow().save(shot + u"-2.png");
        }
        waiting = measure(service, frames, seconds);
        if (!room->overlayVisible() || room->videoSink()->videoFrame().isValid())
            return fail("the wait ended while it was measured");

        // Out to the host list and in again, the stream answered this time.
        room->FMS_LIST_ALL_UPDATE_BTN_CLICK();
        if (!spin([&] { return client.home()->state() == u"FMS_FRAM" && REMOTING::callsInFlight() == 0; }, 10000))
            return fail("the room was not left for the host list");
        service.run([&] { service.media()->answerPlays(true); });
        if (!spin([&] { return service.clientCount(aid) == 0; }, 10000))
            return fail("the first visit did not leave the room");
        Model::PUT_DATA = aid;
        Model::setValue(Model::CON_105);
        if (!spin([&] { return room->state().startsWith(u"DEFAULT") && room->videoSink()->videoFrame().isValid(); },
                  10000))
            return fail("the room's video did not start");
        settle(2000);
        int pictures = 0;
        QObject::connect(room->videoSink(), &QVideoSink::videoFrameChanged, room, [&pictures] { ++pictures; });
        playing = measure(service, frames, seconds);
        if (pictures < seconds)
            return fail("the room's video stopped while it was measured");
        room->DISCONNECT();
    }
    service.stop();
    std::printf("waiting room %.1f %% of one core; playing room %.1f %%; menu %.1f %%\n", waiting.percent,
                playing.percent, menu.percent);
    std::printf("frames drawn a second: waiting room %.1f; playing room %.1f; menu %.1f (window %dx%d, %d s each)\n",
                waiting.framesPerSecond, playing.framesPerSecond, menu.framesPerSecond, windowSize.width(),
                windowSize.height(), seconds);
    const bool holds = waiting.percent <= kWaitingAim;
    std::printf("aim: the waiting room at most %.0f %% of one core: %s\n", kWaitingAim, holds ? "holds" : "MISSED");
    return check && !holds ? 1 : 0;
}
