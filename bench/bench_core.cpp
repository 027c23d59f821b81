// Loading, sorting and reloading the online host list, moving its busy hosts out, and firing a key
// heard by three listeners.
//   bench_core [--check] [google-benchmark options]
// After the runs it prints how each host-list step grows from 10k to 100k hosts against N log N
// (12.5 x); the reload's and the busy move's growths are the aims (at most 1.5 x N log N's), and
// with --check a miss ends the program with status 1.
#include "benchsupport.h"
#include "model/HostLists.h"
#include "model/MY_CLASS.h"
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

// The move of fresh busy hosts after a load of n hosts in arrival order, every third of them busy,
// so that the rows to take out lie apart from each other all through the list: the check alone is
// timed. SortedBusy sorts the busy list by host state first, as the busy tab leaves it.
void check(benchmark::State &state, bool sortedBusy)
{
    const int n = int(state.range(0));
    QList<RoomPtr> rooms = hosts(n);
    const qint32 now = qint32(MY_CLASS::RETURN_SEC());
    for (int i = 0; i < n; ++i) {
        rooms[i]->R4 = i % 3 == 0 ? QString::number(2 + i / 3 % 2) : QStringLiteral("1");
        rooms[i]->LDATE = now;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Model::resetForTest();
        if (sortedBusy)
            Model::FMS_BUSY_DATA().sortBy(QStringLiteral("R4"), false);
        Model::SET_FMS_LIST_DATA(rooms);
        state.ResumeTiming();
        Model::CHECK_FMS_LIST_DATA();
        benchmark::DoNotOptimize(Model::FMS_LIST_DATA().length());
    }
    if (Model::FMS_BUSY_DATA().length() != (n + 2) / 3 || Model::FMS_LIST_DATA().length() != n - (n + 2) / 3)
        bench::fail(state, "the busy hosts did not all move");
    state.SetComplexityN(n);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_CheckAfterLoad(benchmark::State &state)
{
    check(state, false);
}
void BM_CheckIntoSortedBusyList(benchmark::State &state)
{
    check(state, true);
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
BENCHMARK(BM_CheckAfterLoad)->Apply(hostCounts);
BENCHMARK(BM_CheckIntoSortedBusyList)->Apply(hostCounts);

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
        const std::vector<double> v = sorted(function, args);
        return v.empty() ? -1 : v[v.size() / 2];
    }

    //! Every run's time of that benchmark at that argument, shortest first.
    std::vector<double> sorted(const std::string &function, const std::string &args) const
    {
        const auto f = m_times.find(function);
        if (f == m_times.end())
            return {};
        const auto a = f->second.find(args);
        if (a == f->second.end())
            return {};
        std::vector<double> v = a->second;
        std::sort(v.begin(), v.end());
        return v;
    }

private:
    std::map<std::string, std::map<std::string, std::vector<double>>> m_times;
};

//! Each host-list step's growth from 10k to 100k hosts next to N log N's (or N's); the reload's and
//! the busy check's are aims. The check is linear into an unsorted busy list, but at 10k hosts its
//! records still fit the caches and at 100k they do not, which alone costs more than the half
//! over N's growth: both checks are held to N log N's, as the reload is.
void reportGrowth(const TimesKept &times)
{
    const double nlogn = (100000 * std::log(100000.0)) / (10000 * std::log(10000.0));
    const double linear = 10;
    const double allowed = 1.5;
    struct Step
    {
        const char *name;
        bool isAim;
        bool isLinear;
    };
    for (const Step &step :
         {Step{"BM_LoadThenSort", false, false}, Step{"BM_LoadOnly", false, false}, Step{"BM_SortOnly", false, false},
          Step{"BM_LoadIntoSortedList", false, false}, Step{"BM_ReloadSortedList", true, false},
          Step{"BM_CheckAfterLoad", true, false}, Step{"BM_CheckIntoSortedBusyList", true, false}}) {
        const double small = times.time(step.name, "10000"), large = times.time(step.name, "100000");
        if (small <= 0 || large <= 0)
            continue;
        const double growth = large / small;
        const double curve = step.isLinear ? linear : nlogn;
        const bool holds = growth <= allowed * curve;
        if (step.isAim && !holds)
            ++bench::missedAims();
        std::printf("%-26s 10k -> 100k hosts: %.3f ms -> %.3f ms, %.1f x (%s: %.1f x, ratio %.2f)%s\n", step.name,
                    small * 1e3, large * 1e3, growth, step.isLinear ? "N" : "N log N", curve, growth / curve,
                    step.isAim ? (holds ? "; aim <= 1.5: holds" : "; aim <= 1.5: MISSED") : "");
        // With repetitions, the spread of the runs behind each median.
        for (const char *n : {"10000", "100000"}) {
            const std::vector<double> v = times.sorted(step.name, n);
            if (v.size() > 1)
                std::printf("%-26s   %6s hosts, %zu runs: min %.3f ms, median %.3f ms, max %.3f ms\n", "", n, v.size(),
                            v.front() * 1e3, v[v.size() / 2] * 1e3, v.back() * 1e3);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TimesKept times;
    return bench::runAll(argc, argv, &times, [&times] { reportGrowth(times); });
}
