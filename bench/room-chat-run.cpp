// A long stay in a room: the host's video plays while other users' chat lines arrive, as many a
// second as asked, through the local service's chat relay. Run by room-chat-run.sh under Xvfb.
//   room-chat-run [SECONDS] [--rate LINES_PER_SECOND] [--aid AID]     (default 600 s, 20 a second, a1003)
//
// The client: the whole client with its window (xcb), the local service in process on a thread of
// its own, so the client's UI thread carries the client alone. The lines come from guests the
// service's thread connects to the same room, each sending a line a little over once a second
// (the relay takes one a second from each), staggered so that the room gets the rate asked.
//
// Measured on the client's UI thread, from the first line on:
// - the longest gap of a 1 ms timer (what the UI thread could not answer for), and how often it
//   went over 16 ms; the part of each gap the thread spent waiting for a CPU (the machine's, read
//   from /proc/thread-self/schedstat) is told apart; an event posted from another thread every
//   5 ms, its longest wait, as a second probe; the longest events, with their receivers;
// - the time to add a line: the UI thread's time in the event that brought the line in (the RTMP
//   read, the call, the bus, the log's model), per line, for the first thousand and the last;
// - the frames: the UI thread's part of each (animation, polish, sync), longest, first and last
//   thousand; pictures decoded per second, so the video is seen to play throughout;
// - memory (RSS) at the end of the first minute and at the end, and each minute between.
// Prints each figure with its aim; exits 1 when an aim is missed, 2 when the set-up fails.
#include "comps/WEBVIEW_RICHTEXT.h"
#include "platform/rtmp/netconnection.h"
#include "roomsupport.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QGuiApplication>
#include <QVideoFrame>
#include <QVideoSink>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <numeric>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace roombench;

namespace {

int fail(const char *what)
{
    std::fprintf(stderr, "room-chat-run: %s\n", what);
    return 2;
}

//! The calling thread's time on a CPU and time waiting for one (ns), from /proc/thread-self/schedstat:
//! a gap the thread spent waiting for a CPU is the machine's, not the client's.
class SchedStat
{
public:
    SchedStat() : m_fd(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC)) {}
    ~SchedStat()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    //! Time waiting for a CPU so far; -1 when unknown.
    qint64 waitNs() const
    {
        char buf[128];
        const ssize_t n = m_fd >= 0 ? ::pread(m_fd, buf, sizeof buf - 1, 0) : -1;
        if (n <= 0)
            return -1;
        buf[n] = 0;
        long long run = 0, wait = 0;
        return std::sscanf(buf, "%lld %lld", &run, &wait) == 2 ? wait : -1;
    }

private:
    int m_fd;
};

//! One of the longest events the UI thread handled.
struct LongEvent
{
    qint64 ns = 0, waitNs = 0;
    int type = 0, lines = 0;
    QByteArray receiver;
};

//! Times every event the UI thread handles at the top level, and the lines that came in with it.
class TimedApp : public QGuiApplication
{
public:
    using QGuiApplication::QGuiApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Other threads' events pass through here too; only the UI thread's are timed.
        if (QThread::currentThread() != thread())
            return QGuiApplication::notify(receiver, event);
        if (!measuring || depth > 0) {
            ++depth;
            const bool r = QGuiApplication::notify(receiver, event);
            --depth;
            return r;
        }
        ++depth;
        linesNow = 0;
        const int type = event->type();
        const QByteArray name = receiver->metaObject()->className();
        const qint64 w = sched.waitNs();
        const qint64 t = nowNs();
        const bool r = QGuiApplication::notify(receiver, event);
        const qint64 d = nowNs() - t;
        --depth;
        if (d > 4'000'000) {
            longEvents.push_back({d, sched.waitNs() - w, type, linesNow, name});
            std::sort(longEvents.begin(), longEvents.end(), [](auto &a, auto &b) { return a.ns > b.ns; });
            if (longEvents.size() > 8)
                longEvents.pop_back();
        }
        for (int i = 0; i < linesNow; ++i)
            perLineNs.push_back(d / linesNow);
        longestEventNs = std::max(longestEventNs, d);
        return r;
    }

    bool measuring = false;
    int depth = 0;
    int linesNow = 0;
    qint64 longestEventNs = 0;
    SchedStat sched; //!< made on the UI thread, so it reads the UI thread's figures
    std::vector<LongEvent> longEvents;
    std::vector<qint64> perLineNs;
};

struct Stats
{
    double mean = 0, p99 = 0, max = 0;
};

Stats statsOf(std::vector<qint64> v)
{
    Stats s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.mean = ms(std::accumulate(v.begin(), v.end(), qint64(0))) / double(v.size());
    s.p99 = ms(v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))]);
    s.max = ms(v.back());
    return s;
}

//! Guests in the room that send lines through the relay; they live on the service's thread.
class Senders : public QObject
{
public:
    Senders(QString url, QString aid, int count, double rate, QObject *parent)
        : QObject(parent), m_url(std::move(url)), m_aid(std::move(aid)), m_count(count), m_rate(rate)
    {}

    void connectAll()
    {
        for (int i = 0; i < m_count; ++i) {
            auto *nc = new rtmp::NetConnection(this);
            nc->setClient([this](const QString &method, const QVariantList &args) -> std::optional<QVariant> {
                if (method == u"CHAT_STAT" && args.value(0).toString() == u"-101")
                    ++refused;
                return QVariant();
            });
            QObject::connect(nc, &rtmp::NetConnection::netStatus, this,
                             [this](const QString &code, const QString &, const QVariantMap &) {
                                 if (code == u"NetConnection.Connect.Success")
                                     ++connected;
                             });
            const QString id = QStringLiteral("cs%1").arg(i, 4, 10, QLatin1Char('0'));
            nc->connect(m_url, {QStringLiteral("聊天%1").arg(i), QStringLiteral("UU_APP"), m_aid, QString(), id,
                                QStringLiteral("1")});
            m_connections << nc;
        }
    }

    //! Each guest sends every count/rate seconds, the i-th starting i/rate seconds in.
    void startSending()
    {
        const int period = int(std::lround(1000.0 * m_count / m_rate));
        for (int i = 0; i < m_connections.size(); ++i) {
            auto *timer = new QTimer(this);
            timer->setTimerType(Qt::PreciseTimer);
            rtmp::NetConnection *nc = m_connections.at(i);
            QObject::connect(timer, &QTimer::timeout, this, [this, nc, i] {
                const int n = ++sent;
                nc->call(QStringLiteral("SENT"), nullptr,
                         {QStringLiteral("33CC99"),
                          QStringLiteral("第%1行 from guest %2, a line of ordinary length").arg(n).arg(i), QString(),
                          QStringLiteral("0"), QString(), QString(), QString(), QString()});
            });
            QTimer::singleShot(int(std::lround(1000.0 * i / m_rate)), timer, [timer, period] { timer->start(period); });
        }
    }

    std::atomic<int> connected{0}, sent{0}, refused{0};

private:
    QString m_url, m_aid;
    int m_count;
    double m_rate;
    QList<rtmp::NetConnection *> m_connections;
};

} // namespace

int main(int argc, char *argv[])
{
    const int seconds = std::max(5, positional(argc, argv, QStringLiteral("600")).toInt());
    const double rate = std::max(0.1, option(argc, argv, "rate", QStringLiteral("20")).toDouble());
    const QString aid = option(argc, argv, "aid", QStringLiteral("a1003"));
    prepareLikeTheClient();
    TimedApp app(argc, argv);
    nameLikeTheClient();

    ServiceThread service;
    if (!service.start())
        return 2;
    int status = 0;
    {
        Client client(service.baseUrl, QSize(320, 480));
        QQuickWindow *window = client.window();
        if (!window)
            return fail("no window");
        if (!spin([&] { return client.home()->state() == u"FMS_MENU"; }, 20000))
            return fail("the client did not reach the main menu");
        Model::FMS->PORT_LIST = {QString::number(service.rtmpPort)};
        // In the room, as the host actions' chat button enters it.
        Model::PUT_DATA = aid;
        Model::setValue(Model::CON_105);
        FMS_CHAT_FRAM *room = client.home()->FMS_CHAT_screen();
        if (!room || !spin([&] { return room->state().startsWith(u"DEFAULT"); }, 10000))
            return fail("the room was not entered");
        QVideoSink *sink = room->videoSink();
        if (!spin([&] { return sink->videoFrame().isValid(); }, 10000))
            return fail("no picture of the host");

        // The senders join; their entry lines come in before the timing starts.
        const int count = int(std::ceil(rate * 1.05));
        Senders *senders = nullptr;
        const QString url = u"rtmp://127.0.0.1:" + QString::number(service.rtmpPort) + u"/FCS_CHAT3/" + aid;
        service.run([&] {
            senders = new Senders(url, aid, count, rate, service.context());
            senders->connectAll();
        });
        if (!spin([&] { return senders->connected == count; }, 20000))
            return fail("the senders did not all get into the room");
        spin([] { return false; }, 1000);

        int lines = 0;
        QObject::connect(room->log(), &QAbstractItemModel::rowsInserted, room->log(), [&] {
            ++app.linesNow;
            ++lines;
        });
        int pictures = 0;
        QObject::connect(sink, &QVideoSink::videoFrameChanged, sink, [&] { ++pictures; });

        // The UI thread's probes.
        qint64 lastTick = 0, lastWait = 0, longestGap = 0, longestOwnGap = 0, longestGapWait = 0;
        int over16 = 0, over8 = 0, ownOver16 = 0;
        QTimer tick;
        tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const qint64 now = nowNs();
            const qint64 wait = app.sched.waitNs();
            if (lastTick) {
                const qint64 gap = now - lastTick;
                // The part of the gap the thread was not kept waiting for a CPU by the machine.
                const qint64 own = wait >= 0 && lastWait >= 0 ? gap - (wait - lastWait) : gap;
                if (gap > longestGap) {
                    longestGap = gap;
                    longestGapWait = gap - own;
                }
                longestOwnGap = std::max(longestOwnGap, own);
                over16 += gap > 16'000'000;
                over8 += gap > 8'000'000;
                ownOver16 += own > 16'000'000;
            }
            lastTick = now;
            lastWait = wait;
        });
        // An event posted from another thread every 5 ms: how long it waits for the UI thread.
        std::atomic<qint64> longestPostWait{0};
        std::atomic<bool> posting{false};
        QObject postTarget;
        std::thread poster([&] {
            while (!posting)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            while (posting) {
                const qint64 posted = nowNs();
                QMetaObject::invokeMethod(
                    &postTarget,
                    [&longestPostWait, posted] {
                        const qint64 wait = nowNs() - posted;
                        if (wait > longestPostWait)
                            longestPostWait = wait;
                    },
                    Qt::QueuedConnection);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        // A frame's UI-thread part: from the animation step to the end of the sync (the UI thread
        // waits for the sync in the threaded render loop). Its two halves: the polish and the wait
        // for the render thread to take the sync (it finishes drawing the last frame first), then
        // the sync itself.
        std::atomic<qint64> frameStart{0}, syncStart{0};
        std::vector<qint64> frameNs;
        qint64 longestBeforeSync = 0, longestSync = 0, longestFrameBeforeSync = 0;
        std::mutex frameLock;
        QObject::connect(
            window, &QQuickWindow::afterAnimating, window, [&] { frameStart = nowNs(); }, Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::beforeSynchronizing, window, [&] { syncStart = nowNs(); }, Qt::DirectConnection);
        QObject::connect(
            window, &QQuickWindow::afterSynchronizing, window,
            [&] {
                const qint64 s = frameStart.exchange(0), m = syncStart.exchange(0);
                if (!s || m < s)
                    return;
                const qint64 end = nowNs();
                std::lock_guard<std::mutex> g(frameLock);
                if (frameNs.empty() || end - s > *std::max_element(frameNs.begin(), frameNs.end()))
                    longestFrameBeforeSync = m - s;
                frameNs.push_back(end - s);
                longestBeforeSync = std::max(longestBeforeSync, m - s);
                longestSync = std::max(longestSync, end - m);
            },
            Qt::DirectConnection);

        std::vector<long> rssByMinute;
        std::vector<int> picturesByMinute;
        int picturesBefore = 0;
        QTimer minute;
        QObject::connect(&minute, &QTimer::timeout, [&] {
            rssByMinute.push_back(rssKb());
            picturesByMinute.push_back(pictures - picturesBefore);
            picturesBefore = pictures;
        });

        const long rssStart = rssKb();
        service.run([&] { senders->startSending(); });
        app.measuring = true;
        tick.start(1);
        posting = true;
        minute.start(std::min(60000, seconds * 1000));
        QTimer::singleShot(seconds * 1000, &app, [&] { QCoreApplication::quit(); });
        QCoreApplication::exec();
        app.measuring = false;
        tick.stop();
        posting = false;
        poster.join();
        QCoreApplication::sendPostedEvents(&postTarget);
        minute.stop();
        const long rssEnd = rssKb();
        const int sent = senders->sent, refused = senders->refused;
        service.run([&] { delete senders; });

        const size_t n = app.perLineNs.size();
        const size_t k = std::min<size_t>(1000, n / 2);
        const Stats first = statsOf({app.perLineNs.begin(), app.perLineNs.begin() + qsizetype(k)});
        const Stats last = statsOf({app.perLineNs.end() - qsizetype(k), app.perLineNs.end()});
        std::vector<qint64> frames;
        {
            std::lock_guard<std::mutex> g(frameLock);
            frames = frameNs;
        }
        const size_t fk = std::min<size_t>(1000, frames.size() / 2);
        const Stats framesFirst = statsOf({frames.begin(), frames.begin() + qsizetype(fk)});
        const Stats framesLast = statsOf({frames.end() - qsizetype(fk), frames.end()});
        const Stats framesAll = statsOf(frames);

        std::printf("%d s at %.1f lines a second in %s: %d lines sent by %d guests, %d refused by the relay, "
                    "%d lines added to the log (%d rows in it at the end)\n",
                    seconds, rate, qPrintable(aid), sent, count, refused, lines, room->log()->rowCount());
        const bool gapOk = ms(longestGap) <= 16;
        std::printf(
            "longest UI-thread gap (1 ms timer): %.1f ms (aim <= 16: %s), of which %.1f ms waiting for a CPU; "
            "gaps over 16 ms: %d, over 8 ms: %d; longest gap less the waits for a CPU: %.1f ms (%d over 16 ms); "
            "longest wait of an event posted from another thread: %.1f ms\n",
            ms(longestGap), gapOk ? "holds" : "MISSED", ms(longestGapWait), over16, over8, ms(longestOwnGap), ownOver16,
            ms(longestPostWait));
        std::printf("longest events on the UI thread (ms, of it waiting for a CPU, event type, receiver, lines):\n");
        for (const LongEvent &e : app.longEvents)
            std::printf("    %6.1f  %5.1f  %4d  %s  %d\n", ms(e.ns), ms(e.waitNs), e.type, e.receiver.constData(),
                        e.lines);
        // Constant: the last thousand within a quarter (and 20 us) of the first.
        const bool lineOk = last.mean <= first.mean * 1.25 + 0.02;
        std::printf("time to add a line, first %zu: mean %.3f ms, p99 %.3f, max %.3f; last %zu: mean %.3f ms, "
                    "p99 %.3f, max %.3f (aim constant: %s)\n",
                    k, first.mean, first.p99, first.max, k, last.mean, last.p99, last.max, lineOk ? "holds" : "MISSED");
        std::printf("a frame's UI-thread part (%zu frames): mean %.3f ms, p99 %.3f, max %.3f; first %zu mean %.3f, "
                    "last %zu mean %.3f\n",
                    frames.size(), framesAll.mean, framesAll.p99, framesAll.max, fk, framesFirst.mean, fk,
                    framesLast.mean);
        std::printf(
            "  its halves: polish and the wait for the render thread longest %.3f ms, the sync longest %.3f ms; "
            "the longest frame spent %.3f ms before its sync\n",
            ms(longestBeforeSync), ms(longestSync), ms(longestFrameBeforeSync));
        const long rssMinute = rssByMinute.empty() ? rssEnd : rssByMinute.front();
        // Flat: the end within 5 % (and 4 MB) of the first minute.
        const bool memOk = rssEnd <= rssMinute * 105 / 100 + 4096;
        std::printf("memory (RSS): %ld MB before the lines, %ld MB after the first minute, %ld MB at the end "
                    "(aim flat: %s)\n",
                    rssStart / 1024, rssMinute / 1024, rssEnd / 1024, memOk ? "holds" : "MISSED");
        std::printf("RSS each minute (MB):");
        for (long r : rssByMinute)
            std::printf(" %ld", r / 1024);
        std::printf("\npictures of the host each minute:");
        for (int p : picturesByMinute)
            std::printf(" %d", p);
        std::printf(" (%d in all)\n", pictures);
        status = gapOk && lineOk && memOk ? 0 : 1;
        room->DISCONNECT();
    }
    service.stop();
    return status;
}
