// What the chat log and the profile cost for the longest text they lay out: a line whose words and
// names are at the bounds the log cuts server text to, a line of a megabyte that the log cuts
// first, a self-introduction of a megabyte as the profile cuts it, and a host's profile with
// twenty thousand gifts opened in the whole client's window and scrolled to its last gift.
// [--check]
#include "benchsupport.h"
#include "comps/ServerText.h"
#include "comps/WEBVIEW_RICHTEXT.h"
#include "model/Model.h"
#include "roomsupport.h"
#include "views/A_SHOW_FORM.h"
#include "views/View.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

SayPtr lineOf(qsizetype say, qsizetype field)
{
    auto l = SayPtr::create();
    l->LTIME = QString(field, u'9');
    l->SEX = QStringLiteral("1");
    l->NAME = QString(field, u'名');
    l->TONAME = QString(field, u'主');
    l->COLOR = QStringLiteral("FF0000");
    QString words;
    while (words.size() < say)
        words += QStringLiteral("字字字 <b>&amp; ");
    words.truncate(say);
    l->SAY = words;
    return l;
}

// Adding the longest line the log keeps whole: its fields cut (nothing to cut here), escaped and
// built into the block's markup.
void BM_AddLongestLine(benchmark::State &state)
{
    WEBVIEW_RICHTEXT log;
    const SayPtr line = lineOf(ServerText::kSay, ServerText::kField);
    for (auto _ : state)
        log.R1(nullptr, line);
    state.SetLabel("words of " + std::to_string(ServerText::kSay) + ", names of " + std::to_string(ServerText::kField));
}
BENCHMARK(BM_AddLongestLine)->Unit(benchmark::kMicrosecond);

// The window must answer within 100 ms while the longest text it keeps is laid out; the layout
// of one rich-text block is the whole of that work, done on the window's thread.
constexpr double kAnswerMs = 100;

void layOut(benchmark::State &state, const QString &markup, qreal width)
{
    double longestMs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QTextDocument doc;
        doc.setHtml(markup);
        doc.setTextWidth(width);
        benchmark::DoNotOptimize(doc.size());
        longestMs = std::max(longestMs, t.nsecsElapsed() / 1e6);
    }
    bench::aim(state, longestMs <= kAnswerMs, "aim: the longest layout <= 100 ms");
}

// Laying out that line's block as the log's text item does, in a 320-wide phone log.
void BM_LayOutLongestLine(benchmark::State &state)
{
    layOut(state, WEBVIEW_RICHTEXT::markup(*lineOf(ServerText::kSay, ServerText::kField), QStringLiteral("12:00:00")),
           312);
}
BENCHMARK(BM_LayOutLongestLine)->Unit(benchmark::kMicrosecond);

// A self-introduction of a megabyte, cut as the profile cuts it, laid out as its block in a
// 300-wide phone profile.
void BM_LayOutLongestMemo(benchmark::State &state)
{
    QString words;
    while (words.size() < (1 << 20))
        words += QStringLiteral("字字字 abc <b>&amp; ");
    const QString cut = ServerText::cut(words, ServerText::kMemo);
    layOut(state, u"<span style=\"font-size:15px;color:#000000\">" + View::markupText(cut) + u"</span>", 300);
}
BENCHMARK(BM_LayOutLongestMemo)->Unit(benchmark::kMicrosecond);

// A line of a megabyte from a server: cut before anything is built from it.
void BM_AddLineOfAMegabyte(benchmark::State &state)
{
    WEBVIEW_RICHTEXT log;
    const SayPtr line = lineOf(1 << 20, 1 << 16);
    for (auto _ : state)
        log.R1(nullptr, line);
}
BENCHMARK(BM_AddLineOfAMegabyte)->Unit(benchmark::kMicrosecond);

//! The longest stretch the window's thread was away from its events: a 1 ms timer notes each turn
//! of the event loop, and the part of a gap the thread spent waiting for a processor (read from
//! /proc/thread-self/schedstat) is the machine's load, not the client's work, and is left out.
class Turns
{
public:
    Turns() : m_sched(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC))
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        m_tick.setInterval(1);
        QObject::connect(&m_tick, &QTimer::timeout, [this] { turn(); });
    }
    ~Turns()
    {
        if (m_sched >= 0)
            ::close(m_sched);
    }
    void start()
    {
        m_lastNs = roombench::nowNs();
        m_lastWaitNs = waitNs();
        m_longestNs = 0;
        m_tick.start();
    }
    //! In milliseconds, the stretch up to now counted too.
    double stop()
    {
        turn();
        m_tick.stop();
        return m_longestNs / 1e6;
    }

private:
    qint64 waitNs() const
    {
        char buf[128];
        const ssize_t n = m_sched >= 0 ? ::pread(m_sched, buf, sizeof buf - 1, 0) : -1;
        if (n <= 0)
            return 0;
        buf[n] = 0;
        long long run = 0, wait = 0;
        return std::sscanf(buf, "%lld %lld", &run, &wait) == 2 ? wait : 0;
    }
    void turn()
    {
        const qint64 now = roombench::nowNs();
        const qint64 wait = waitNs();
        m_longestNs = std::max(m_longestNs, (now - m_lastNs) - (wait - m_lastWaitNs));
        m_lastNs = now;
        m_lastWaitNs = wait;
    }
    int m_sched;
    QTimer m_tick;
    qint64 m_lastNs = 0, m_lastWaitNs = 0, m_longestNs = 0;
};

//! Waits for the next frame the window draws; false when none comes within a second.
bool nextFrame(QQuickWindow *window)
{
    bool drawn = false;
    const QMetaObject::Connection c =
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [&drawn] { drawn = true; });
    window->update();
    const bool ok = bench::waitFor([&] { return drawn; }, 1000);
    QObject::disconnect(c);
    return ok;
}

// A host's profile with twenty thousand gifts in the whole client's window (offscreen, 320 x 480),
// the gateway on a thread of its own: from the request the profile's button sends to its first
// gift shown, then the scroll bar pulled from the top to the bottom in 40 moves, each drawn, and End
// until the last gift shows. The window must answer within 100 ms throughout.
void BM_ProfileOf20000Gifts(benchmark::State &state)
{
    constexpr int kGiftRows = 20000;
    roombench::ServiceThread service;
    if (!service.start()) {
        bench::fail(state, "the local service did not start");
        return;
    }
    double longestMs = 0, openMs = 0, scrollMs = 0;
    {
        roombench::Client client(service.baseUrl, QSize(320, 480));
        QQuickWindow *window = client.window();
        // The menu, with the start-up's own calls answered: the scripted reply is for the profile.
        if (!window || !roombench::spin([&] { return client.home()->state() == u"FMS_MENU"; }, 20000) ||
            !roombench::spin([] { return REMOTING::callsInFlight() == 0; }, 20000)) {
            bench::fail(state, "the client did not reach the main menu");
            return;
        }
        const QString aid = QStringLiteral("a1001");
        QVariantMap reply{{QStringLiteral("AID"), aid},
                          {QStringLiteral("A_NAME"), QStringLiteral("小雨")},
                          {QStringLiteral("A_SEX"), QStringLiteral("0")},
                          {QStringLiteral("A_SEX_TYPE"), QStringLiteral("10")},
                          {QStringLiteral("A_AGE"), QStringLiteral("24")},
                          {QStringLiteral("A_MEMO"), QStringLiteral("hello")},
                          {QStringLiteral("A_STAT"), QStringLiteral("1")}};
        QVariantList aids, uids, pays, dates, names, memos;
        for (int i = 0; i < kGiftRows; ++i) {
            aids << aid;
            uids << QStringLiteral("u1");
            pays << QStringLiteral("100");
            dates << QStringLiteral("2026-02-01");
            names << QString(u"送禮者" + QString::number(i));
            memos << QString();
        }
        reply.insert(QStringLiteral("GIFT_AID"), aids);
        reply.insert(QStringLiteral("GIFT_UID"), uids);
        reply.insert(QStringLiteral("GIFT_TYPE_PAY"), pays);
        reply.insert(QStringLiteral("GIFT_SDATE"), dates);
        reply.insert(QStringLiteral("GIFT_NAME"), names);
        reply.insert(QStringLiteral("GIFT_MEMO"), memos);
        const QString first = QStringLiteral("網名:送禮者0 送 鮮花(2026-02-01)");
        const QString last = u"網名:送禮者" + QString::number(kGiftRows - 1) + u" 送 鮮花(2026-02-01)";
        Turns turns;
        for (auto _ : state) {
            // Each showing starts from the menu, as a tap on a host's details does.
            Model::setValue(Model::CON_280);
            roombench::spin([&] { return client.home()->state() == u"FMS_MENU" && REMOTING::callsInFlight() == 0; },
                            5000);
            service.run([&] {
                localservice::Scripted s;
                s.kind = localservice::Scripted::Reply;
                s.value = reply;
                service.gateway()->scriptNext(s);
            });
            QElapsedTimer t;
            t.start();
            turns.start();
            Model::PUT_DATA = aid;
            Model::setValue(Model::CON_240);
            if (!roombench::spin([&] { return client.find(first, QAccessible::StaticText) != nullptr; }, 20000) ||
                !nextFrame(window)) {
                bench::fail(state, "the profile's first gift did not show");
                return;
            }
            openMs = std::max(openMs, t.nsecsElapsed() / 1e6);
            t.restart();
            QQuickItem *show = clientharness::findVisibleItem(window->contentItem(), QStringLiteral("SHOW"));
            if (!show) {
                bench::fail(state, "no scroller");
                return;
            }
            // The scroll bar's handle, at the right edge near the top, pulled down to the bottom.
            const QPoint from = show->mapToScene(QPointF(show->width() - 3, 6)).toPoint();
            const QPoint to = show->mapToScene(QPointF(show->width() - 3, show->height() - 2)).toPoint();
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
            for (int step = 1; step <= 40; ++step) {
                QTest::mouseMove(window, from + (to - from) * step / 40);
                nextFrame(window);
            }
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
            // The estimated length may have put the end further on: End goes the rest of the way.
            show->forceActiveFocus();
            for (int i = 0; i < 10 && !client.find(last, QAccessible::StaticText); ++i) {
                QTest::keyClick(window, Qt::Key_End);
                nextFrame(window);
            }
            if (!client.find(last, QAccessible::StaticText)) {
                bench::fail(state, "the last gift did not show at the end");
                return;
            }
            scrollMs = std::max(scrollMs, t.nsecsElapsed() / 1e6);
            longestMs = std::max(longestMs, turns.stop());
        }
    }
    state.counters["longest_ms"] = longestMs;
    state.counters["open_ms"] = openMs;
    state.counters["scroll_ms"] = scrollMs;
    bench::aim(state, longestMs <= kAnswerMs, "aim: the window answers within 100 ms throughout");
}
BENCHMARK(BM_ProfileOf20000Gifts)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    roombench::prepareLikeTheClient();
    QGuiApplication app(argc, argv);
    roombench::nameLikeTheClient();
    Model::getModel();
    return bench::runAll(argc, argv);
}
