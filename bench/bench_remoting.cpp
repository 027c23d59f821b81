// The online-list load of n hosts end to end: the remoting call to the local service in process,
// the reply's rows built and stored, until NET_107 fires.
#include "benchsupport.h"
#include "chat/REMOTING.h"
#include "localservice.h"
#include "model/AppModel.h"
#include "model/HostLists.h"
#include "model/Model.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

QVariantMap listReply(int n)
{
    // Parallel arrays: element i of each belongs to host i, so every pass of the loop appends to
    // all of them.
    QVariantList aid, name, ar4, r3, r4, pay5, pay6, pay7, number;
    for (int i = 0; i < n; ++i) {
        aid.append(QStringLiteral("h%1").arg(i));
        // Only %1 is a place marker for arg(); the %u escapes pass through untouched. Host 12
        // becomes %u5C0F%u96E812, where the escape ends after four hex digits and 12 is plain
        // text.
        name.append(QStringLiteral("%u5C0F%u96E8%1").arg(i));
        ar4.append(QString::number(i % 3));
        r3.append(QString::number(i % 2));
        r4.append(QStringLiteral("1"));
        pay5.append(i % 7);
        pay6.append(20);
        pay7.append(60);
        number.append(i);
    }
    return {{QStringLiteral("FMS_TITLE"), QStringLiteral("x")},
            {QStringLiteral("FMS_AID"), aid},
            {QStringLiteral("FMS_NAME"), name},
            {QStringLiteral("FMS_AR4"), ar4},
            {QStringLiteral("FMS_R3"), r3},
            {QStringLiteral("FMS_R4"), r4},
            {QStringLiteral("FMS_PAY5"), pay5},
            {QStringLiteral("FMS_PAY6"), pay6},
            {QStringLiteral("FMS_PAY7"), pay7},
            {QStringLiteral("FMS_NUMBER"), number},
            {QStringLiteral("FMS_SEX"), QStringLiteral("0")}};
}

void BM_ListLoad(benchmark::State &state)
{
    const int n = int(state.range(0));
    // The Model is shared by the whole process and the library calls this function several times
    // while it settles the iteration count, so each call resets it first.
    Model::resetForTest();
    Model::getModel();
    localservice::LocalService::Options o;
    o.fastHash = true;
    localservice::LocalService service(o);
    if (!service.start()) {
        bench::fail(state, "the local service did not start");
        return;
    }
    // The address is read from the service only after it has started, and is set before the client
    // makes its first call.
    Model::APP->PHP_URL = service.baseUrl();
    Model::APP->A_PH_URL = service.baseUrl();
    REMOTING client;
    // Built once; the iterations all script this same map, so creating the rows of test data is
    // not timed.
    const QVariantMap reply = listReply(n);
    bool loaded = false;
    Model::getModel()->addEventListener(Model::NET_107, &loaded, "bench", [&](const QString &) { loaded = true; });
    for (auto _ : state) {
        // Scripted anew before each call, as the entry serves the next request. This hand-over
        // falls within the measured time.
        service.scriptNext({localservice::Scripted::Reply, 200, reply});
        // Cleared before the call, or the firing of the previous iteration would satisfy the wait
        // at once.
        loaded = false;
        client.FMS_LIST_ALL_UPDATE();
        if (!bench::waitFor([&] { return loaded; }, 10000)) {
            bench::fail(state, "the host list did not load within 10 s");
            break;
        }
    }
    // Items are hosts, not calls: one iteration with the argument 5000 counts 5000, which makes
    // the two list sizes comparable per host.
    state.SetItemsProcessed(state.iterations() * n);
    // Also reached after the break on a timeout, so the shared Model is reset then as well.
    Model::resetForTest();
}
BENCHMARK(BM_ListLoad)->Arg(100)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Set ahead of the application object, which reads it when it is built, so no display is
    // needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return bench::runAll(argc, argv);
}
