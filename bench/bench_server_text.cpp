// What the chat log costs for the longest line it lays out: a line whose words and names are at
// the bounds the log cuts server text to, and a line of a megabyte that the log cuts first.
#include "benchsupport.h"
#include "comps/ServerText.h"
#include "comps/WEBVIEW_RICHTEXT.h"
#include "model/Model.h"

#include <QGuiApplication>
#include <QTextDocument>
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

// Laying out that line's block as the log's text item does, in a 320-wide phone log.
void BM_LayOutLongestLine(benchmark::State &state)
{
    const QString markup =
        WEBVIEW_RICHTEXT::markup(*lineOf(ServerText::kSay, ServerText::kField), QStringLiteral("12:00:00"));
    for (auto _ : state) {
        QTextDocument doc;
        doc.setHtml(markup);
        doc.setTextWidth(312);
        benchmark::DoNotOptimize(doc.size());
    }
}
BENCHMARK(BM_LayOutLongestLine)->Unit(benchmark::kMicrosecond);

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
