// What the Google Benchmark programs share: a set-up that fails stops the benchmark with an error
// (and the program with a non-zero status), and every wait on the event loop has a time limit.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace bench {

inline bool &anyFailed()
{
    static bool failed = false;
    return failed;
}

//! Stops this benchmark: whatever it measured after this would be a set-up that did not happen.
inline void fail(benchmark::State &state, const char *why)
{
    anyFailed() = true;
    state.SkipWithError(why);
}

//! Runs the event loop until done() holds; false when the limit came first. It sleeps between
//! events, so the CPU it costs is only what the events themselves cost.
template<typename Done>
bool waitFor(Done done, int limitMs)
{
    bool expired = false;
    QTimer limit;
    limit.setSingleShot(true);
    // A coarse timer may fire up to 5 % early, and some waits are themselves what is measured
    // against (the server takes one chat line a second).
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(&limit, &QTimer::timeout, [&expired] { expired = true; });
    limit.start(limitMs);
    while (!done() && !expired)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return done();
}

//! The body of main() once the application object exists.
inline int runAll(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return anyFailed() ? 1 : 0;
}

} // namespace bench
