// What the Google Benchmark programs share: a set-up that fails stops the benchmark with an error
// (and the program with a non-zero status), every wait on the event loop has a time limit, and with
// --check a missed aim makes the program end with status 1 too.
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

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

//! Aims that were missed in this run; with --check any of them fails the program.
inline int &missedAims()
{
    static int missed = 0;
    return missed;
}

//! Says whether an aim holds, on stdout and in the benchmark's label, and counts it when missed.
inline void aim(benchmark::State &state, bool holds, const char *what)
{
    if (!holds)
        ++missedAims();
    state.SetLabel(std::string(what) + (holds ? ": holds" : ": MISSED"));
}

//! Takes --check out of the arguments (the library refuses options it does not know).
inline bool takeCheck(int &argc, char **argv)
{
    bool check = false;
    int out = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--check") == 0)
            check = true;
        else
            argv[out++] = argv[i];
    }
    argc = out;
    argv[argc] = nullptr;
    return check;
}

//! Runs the event loop until done() holds; false when the limit came first. It sleeps between
//! events, so the CPU it costs is only what the events themselves cost.
template <typename Done> bool waitFor(Done done, int limitMs)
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

//! The body of main() once the application object exists. [--check]: a missed aim ends it with
//! status 1, as a failed set-up does; without it a missed aim is only reported. finish() runs after
//! the benchmarks, for checks made over several of them.
template <typename Finish> int runAll(int argc, char **argv, benchmark::BenchmarkReporter *reporter, Finish finish)
{
    const bool check = takeCheck(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 2;
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    finish();
    benchmark::Shutdown();
    if (anyFailed())
        return 1;
    if (missedAims() > 0) {
        std::printf("%d aim(s) missed%s\n", missedAims(), check ? "" : " (only reported: no --check)");
        return check ? 1 : 0;
    }
    return 0;
}
inline int runAll(int argc, char **argv)
{
    return runAll(argc, argv, nullptr, [] {});
}

} // namespace bench
