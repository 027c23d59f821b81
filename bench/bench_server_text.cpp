// What the chat log and the profile cost for the longest text they lay out: a line whose words and
// names are at the bounds the log cuts server text to, a line of a megabyte that the log cuts
// first, and a self-introduction of a megabyte as the profile cuts it.  [--check]
#include "benchsupport.h"
#include "comps/ServerText.h"
#include "comps/WEBVIEW_RICHTEXT.h"
#include "model/Model.h"
#include "views/View.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTextDocument>
#include <algorithm>
#include <benchmark/benchmark.h>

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

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Model::getModel();
    return bench::runAll(argc, argv);
}
