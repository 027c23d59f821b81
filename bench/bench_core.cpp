// Loading, sorting and reloading the online host list, and firing a key heard by three listeners.
//   bench_core [--check] [google-benchmark options]
// After the runs it prints how each host-list step grows from 10k to 100k hosts against N log N
// (12.5 x); the reload's growth is the aim (at most 1.5 x N log N's), and with --check a miss ends
// the program with status 1.
#include "benchsupport.h"
#include "model/HostLists.h"
#include "model/Model.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

QList<RoomPtr> hosts(int n)
{
    QRandomGenerator rng(528);
    QList<RoomPtr> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) {
        auto r = RoomPtr::create();
        r->AID = QString::number(100000 + i);
        r->NAME = QString::number(rng.generate(), 36);
        r->R4 = QString::number(1 + rng.bounded(3));
        r->PAY5 = rng.bounded(4u);
        out.append(r);
    }
    return out;
}

// The steps of one run, each handing a whole reply to the store as the remoting client does: a
// fresh online list gets n hosts, is sorted once by host state (the list screens' first kind), and
// then gets every host again with its state changed, so that every host changes its sorted place
// (the refresh of a sorted list). SortFirst sorts the empty list before the load, as a list screen
// that is shown before its first reply does. Each benchmark times some steps and runs the others
// untimed.
enum Step : unsigned
{
    Load = 1,
    Sort = 2,
    Reload = 4,
    SortFirst = 8
};

void run(benchmark::State &state, unsigned timed, unsigned steps)
{
    const QList<RoomPtr> rooms = hosts(int(state.range(0)));
    QList<RoomPtr> again;
    if (steps & Reload) {
        for (const RoomPtr &r : rooms) {
            auto copy = RoomPtr::create(*r);
            copy->R4 = QString::number(r->R4.toInt() % 3 + 1);
            again.append(copy);
        }
    }
    auto step = [&](Step which, auto &&body) {
        if (!(steps & which))
            return;
        if (!(timed & which))
            state.PauseTiming();
        body();
        if (!(timed & which))
            state.ResumeTiming();
    };
    const auto sort = [] { Model::FMS_LIST_DATA().sortBy(QStringLiteral("R4"), true); };
    for (auto _ : state) {
        state.PauseTiming();
        Model::resetForTest();
        state.ResumeTiming();
        step(SortFirst, sort);
        step(Load, [&] { Model::SET_FMS_LIST_DATA(rooms); });
        step(Sort, sort);
        step(Reload, [&] { Model::SET_FMS_LIST_DATA(again); });
        benchmark::DoNotOptimize(Model::FMS_LIST_DATA().length());
    }
    if (Model::FMS_LIST_DATA().length() != int(state.range(0)))
        state.SkipWithError("the list does not hold every host");
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadThenSort(benchmark::State &state)
{
    run(state, Load | Sort, Load | Sort);
}
void BM_LoadOnly(benchmark::State &state)
{
    run(state, Load, Load);
}
void BM_SortOnly(benchmark::State &state)
{
    run(state, Sort, Load | Sort);
}
void BM_LoadIntoSortedList(benchmark::State &state)
{
    run(state, Load, SortFirst | Load);
}
void BM_ReloadSortedList(benchmark::State &state)
{
    run(state, Reload, Load | Sort | Reload);
}

// 1k to 100k hosts. The fit is left to the library (a curve named in advance is always the one
// reported), and is only the best of its curves; the growth itself is checked after the runs.
void hostCounts(benchmark::internal::Benchmark *b)
{
    for (int n : {1000, 3000, 10000, 30000, 100000})
        b->Arg(n);
    b->Unit(benchmark::kMillisecond)->Complexity();
}
BENCHMARK(BM_LoadThenSort)->Apply(hostCounts);
BENCHMARK(BM_LoadOnly)->Apply(hostCounts);
BENCHMARK(BM_SortOnly)->Apply(hostCounts);
BENCHMARK(BM_LoadIntoSortedList)->Apply(hostCounts);
BENCHMARK(BM_ReloadSortedList)->Apply(hostCounts);

void BM_SetValueThreeListeners(benchmark::State &state)
{
    Model::resetForTest();
    int heard = 0;
    int tags[3];
    for (int &t : tags)
        Model::getModel()->addEventListener(Model::CON_104, &t, "bench",
                                            [&heard](const QString &k) { heard += Model::getValue(k).toInt(); });
    int i = 0;
    for (auto _ : state)
        Model::setValue(Model::CON_104, ++i);
    benchmark::DoNotOptimize(heard);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetValueThreeListeners);

//! The console's report, with every run's time per iteration kept by benchmark and host count.
class TimesKept : public benchmark::ConsoleReporter
{
public:
    // Colours only on a terminal: a report kept in a file stays readable.
    TimesKept() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration && !r.error_occurred && r.iterations > 0)
                m_times[r.run_name.function_name][r.run_name.args].push_back(r.real_accumulated_time /
                                                                             double(r.iterations));
        ConsoleReporter::ReportRuns(runs);
    }

    //! The median time of that benchmark at that argument, or a negative number when it did not run.
    double time(const std::string &function, const std::string &args) const
    {
        const auto f = m_times.find(function);
        if (f == m_times.end())
            return -1;
        const auto a = f->second.find(args);
        if (a == f->second.end() || a->second.empty())
            return -1;
        std::vector<double> v = a->second;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }

private:
    std::map<std::string, std::map<std::string, std::vector<double>>> m_times;
};

//! Each host-list step's growth from 10k to 100k hosts next to N log N's; the reload's is the aim.
void reportGrowth(const TimesKept &times)
{
    const double nlogn = (100000 * std::log(100000.0)) / (10000 * std::log(10000.0));
    const double allowed = 1.5;
    for (const char *name :
         {"BM_LoadThenSort", "BM_LoadOnly", "BM_SortOnly", "BM_LoadIntoSortedList", "BM_ReloadSortedList"}) {
        const double small = times.time(name, "10000"), large = times.time(name, "100000");
        if (small <= 0 || large <= 0)
            continue;
        const double growth = large / small;
        const bool isAim = std::string(name) == "BM_ReloadSortedList";
        const bool holds = growth <= allowed * nlogn;
        if (isAim && !holds)
            ++bench::missedAims();
        std::printf("%-22s 10k -> 100k hosts: %.3f ms -> %.3f ms, %.1f x (N log N: %.1f x, ratio %.2f)%s\n", name,
                    small * 1e3, large * 1e3, growth, nlogn, growth / nlogn,
                    isAim ? (holds ? "; aim <= 1.5: holds" : "; aim <= 1.5: MISSED") : "");
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TimesKept times;
    return bench::runAll(argc, argv, &times, [&times] { reportGrowth(times); });
}
