// A host list of many hosts, as the user meets it: the call, the sort and the first frame of the
// list, then the list scrolled from end to end one screen a frame, with each frame's time and the
// memory before and after. Runs the whole client offscreen against a local service in process.
//   list-scroll [HOSTS]      (default 5000)
// Prints each figure next to its aim and exits 1 when an aim is missed, 2 when the set-up fails.
#include "NOVA528APP_FID_4826093.h"
#include "localservice.h"
#include "model/AppModel.h"
#include "model/Comp.h"
#include "model/HostLists.h"
#include "model/Model.h"
#include "servicestate.h"
#include "views/View.h"
#include "views_web/NOVA528APP_HOME.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

namespace {

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *c : root->childItems())
        if (QQuickItem *hit = findItem(c, name))
            return hit;
    return nullptr;
}

//! Runs the event loop until done() holds or the time is up; false on time-out.
bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // Outside exec() the loop never deletes what was let go; the running client's loop does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

int fail(const char *what)
{
    std::fprintf(stderr, "list-scroll: %s\n", what);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int hosts = argc > 1 ? std::max(1, atoi(argv[1])) : 5000;
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toUtf8());

    localservice::LocalService::Options o;
    o.fastHash = true;
    localservice::LocalService service(o);
    QString error;
    if (!service.start(&error))
        return fail("the local service did not start");
    for (int i = 0; i < hosts; ++i) {
        localservice::Host h;
        h.aid = QStringLiteral("b%1").arg(i, 5, 10, QLatin1Char('0'));
        h.name = QStringLiteral("主持人%1").arg(i);
        h.r4 = QString::number(1 + i % 3);
        h.pay5 = quint32(i % 7);
        h.pay6 = 10 + quint32(i % 50);
        h.pay7 = 30 + quint32(i % 90);
        service.state().addHost(h);
    }
    const QString base = service.baseUrl();
    NOVA528APP_FID_4826093::setServiceForTest(base, base, base + u"/probe");

    NOVA528APP_FID_4826093 client;
    client.start(true);
    if (!client.engine() || client.engine()->rootObjects().isEmpty())
        return fail("no window");
    auto *window = qobject_cast<QQuickWindow *>(client.engine()->rootObjects().first());
    window->resize(320, 480);
    NOVA528APP_HOME *home = client.home();
    if (!waitUntil([&] { return home->state() == u"FMS_MENU"; }, 10000))
        return fail("the client did not reach the main menu");

    if (qEnvironmentVariableIsSet("LIST_SCROLL_NO_PHOTOS"))
        Model::APP->A_PH_URL = QStringLiteral("");
    int frames = 0;
    QElapsedTimer frameClock;
    QObject::connect(window, &QQuickWindow::frameSwapped, [&] { ++frames; });

    // The call, the sort and the first frame that shows the list's rows.
    bool loaded = false;
    Model::getModel()->addEventListener(Model::NET_107, &loaded, "bench", [&](const QString &) { loaded = true; });
    QElapsedTimer t;
    t.start();
    Model::setValue(Model::CON_104);
    if (!waitUntil([&] { return loaded; }, 30000))
        return fail("the host list never loaded");
    const double callMs = t.nsecsElapsed() / 1e6;
    QQuickItem *list = nullptr;
    if (!waitUntil([&] { return (list = findItem(window->contentItem(), QStringLiteral("HOST_LIST"))) != nullptr; },
                   10000))
        return fail("no HOST_LIST on the host-list screen");
    // The online list's tab holds the free hosts: the reply's busy ones (state 2 or 3, seen within a
    // minute) go on to the busy list's tab as the list loads.
    const int expected = Model::FMS_LIST_DATA().length();
    const int before = frames;
    if (!waitUntil([&] { return frames > before && list->property("count").toInt() >= expected && expected > 0; },
                   10000)) {
        std::fprintf(stderr, "list-scroll: %d rows in the list, %d in the store\n", list->property("count").toInt(),
                     expected);
        return fail("the list never showed its rows");
    }
    const double firstFrameMs = t.nsecsElapsed() / 1e6;
    const int rows = list->property("count").toInt();

    // End to end, a screen a frame: each step is one update of the list and one frame.
    waitUntil([] { return false; }, 300);
    const long rssStart = rssKb();
    std::vector<double> frameMs;
    const double height = list->height();
    std::vector<long> passRss;
    // Pass 0 at a fast fling's speed (80 px a frame, about 4800 px/s at 60 Hz) times each frame;
    // then three passes a screen a frame show whether memory grows with what has been passed.
    for (int pass = 0; pass < 4; ++pass) {
        const double step = pass == 0 ? 80.0 : height;
        list->setProperty("contentY", 0.0);
        waitUntil([] { return false; }, 50);
        for (;;) {
            const double y = list->property("contentY").toDouble();
            const double end = list->property("contentHeight").toDouble() - height;
            if (y >= end - 0.5)
                break;
            const int seen = frames;
            frameClock.start();
            list->setProperty("contentY", std::min(end, y + step));
            if (!waitUntil([&] { return frames > seen; }, 5000))
                return fail("a scroll step drew no frame");
            if (pass == 0)
                frameMs.push_back(frameClock.nsecsElapsed() / 1e6);
            if (frameMs.size() > 200000)
                return fail("the list never reached its end");
        }
        waitUntil([] { return false; }, 500);
        malloc_trim(0);
        passRss.push_back(rssKb());
    }
    std::printf("memory after each pass: %ld (fling) %ld %ld %ld MB\n", passRss[0] / 1024, passRss[1] / 1024,
                passRss[2] / 1024, passRss[3] / 1024);
    // Let the photo loads that the scroll asked for end, then collect what the rows left behind.
    waitUntil([] { return false; }, 1500);
    const long rssBeforeGc = rssKb();
    client.engine()->collectGarbage();
    waitUntil([] { return false; }, 300);
    const long rssEnd = rssKb();
    std::printf("memory right after the scroll, before collecting garbage: %ld MB\n", rssBeforeGc / 1024);
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    const double worst = sorted.empty() ? 0 : sorted.back();
    const double p99 = sorted.empty() ? 0 : sorted[size_t(double(sorted.size() - 1) * 0.99)];
    const double median = sorted.empty() ? 0 : sorted[sorted.size() / 2];
    // The first pass fills the photo cache (300 photos) and the delegate pool; growth is what the
    // later passes add on top.
    const double growth = double(passRss[3] - passRss[1]) / double(passRss[1]);

    const bool frameAim = worst <= 16.0;
    const bool memAim = growth <= 0.05;
    std::printf("hosts %d and the service's own, rows shown %d on the online tab (free hosts), %d on the busy tab\n",
                hosts, rows, int(Model::FMS_BUSY_DATA().length()));
    std::printf("call to list loaded: %.1f ms; to the first frame of the list: %.1f ms\n", callMs, firstFrameMs);
    std::printf("scroll end to end at 80 px a frame: %zu frames, median %.2f ms, p99 %.2f ms, worst %.2f ms (aim: none "
                "over 16 ms: %s)\n",
                frameMs.size(), median, p99, worst, frameAim ? "holds" : "MISSED");
    std::printf(
        "memory: %ld MB before the scroll, %ld MB after; passes 2 to 4 add %+.1f %% (aim: flat, within 5 %%: %s)\n",
        rssStart / 1024, rssEnd / 1024, growth * 100, memAim ? "holds" : "MISSED");
    std::fflush(stdout);
    // The client and the service stop with the process.
    std::_Exit(frameAim && memAim ? 0 : 1);
}
