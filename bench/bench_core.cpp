// Loading the online host list and sorting it once, and firing a key heard by three listeners.
#include "model/HostLists.h"
#include "model/Model.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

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

// The steps of one run: a fresh online list gets n hosts with SET_FMS_LIST_DATA, is sorted once by
// name, and then gets every host again with a changed room mode (the refresh of a sorted list).
// Each benchmark times some of the steps and runs the others untimed.
enum Step : unsigned
{
    Load = 1,
    Sort = 2,
    Reload = 4
};

void run(benchmark::State &state, unsigned timed, unsigned steps)
{
    const QList<RoomPtr> rooms = hosts(int(state.range(0)));
    QList<RoomPtr> again;
    if (steps & Reload) {
        for (const RoomPtr &r : rooms) {
            auto copy = RoomPtr::create(*r);
            copy->PAY5 = (r->PAY5 + 1) % 4;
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
    for (auto _ : state) {
        state.PauseTiming();
        Model::resetForTest();
        state.ResumeTiming();
        step(Load, [&] {
            for (const RoomPtr &r : rooms)
                Model::SET_FMS_LIST_DATA(r);
        });
        step(Sort, [] { Model::FMS_LIST_DATA().sortBy(QStringLiteral("NAME"), true); });
        step(Reload, [&] {
            for (const RoomPtr &r : again)
                Model::SET_FMS_LIST_DATA(r);
        });
        benchmark::DoNotOptimize(Model::FMS_LIST_DATA().length());
    }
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
void BM_ReloadSortedList(benchmark::State &state)
{
    run(state, Reload, Load | Sort | Reload);
}

#define NOVA_SIZES(bm) BENCHMARK(bm)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
NOVA_SIZES(BM_LoadThenSort)->Complexity(benchmark::oNLogN);
NOVA_SIZES(BM_LoadOnly)->Complexity();
NOVA_SIZES(BM_SortOnly)->Complexity(benchmark::oNLogN);
NOVA_SIZES(BM_ReloadSortedList)->Complexity();
#undef NOVA_SIZES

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
