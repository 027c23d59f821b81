// The room connection's client object under the server's calls, and a chat line's round trip
// from the room connection through the local media server and back.
#include "benchsupport.h"
#include "chat/FMS.h"
#include "chat/FMS_CLIENT.h"
#include "mediaservice.h"
#include "model/FmsModel.h"
#include "model/Model.h"
#include "model/SayModel.h"
#include "model/UserModel.h"
#include "servicestate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

// "202": running one-to-many with escaped balances, prices and spent points; the paid stream plays.
void BM_FcsStatRunning(benchmark::State &state)
{
    Model::resetForTest();
    Model::getModel();
    FMS fms(Model::USER, Model::ROOM);
    const QVariantList array = {QStringLiteral("%u4E3B%u6301"),
                                QString(),
                                QString(),
                                QStringLiteral("M1"),
                                QStringLiteral("990"),
                                QStringLiteral("0"),
                                QStringLiteral("0"),
                                QStringLiteral("4"),
                                QStringLiteral("10"),
                                QStringLiteral("40"),
                                QStringLiteral("10")};
    const QVariantList args = {QStringLiteral("202"), QString(), array};
    for (auto _ : state)
        benchmark::DoNotOptimize(fms.client()->invoke(QStringLiteral("FCS_STAT"), args));
    fms.RESET();
}
BENCHMARK(BM_FcsStatRunning);

// A chat line of fifteen texts into a new record and onto the bus.
void BM_ChatLine(benchmark::State &state)
{
    Model::resetForTest();
    Model::getModel();
    FMS fms(Model::USER, Model::ROOM);
    QVariantList args;
    for (int i = 0; i < 15; ++i)
        args << QStringLiteral("field %1").arg(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(fms.client()->invoke(QStringLiteral("r1"), args));
    fms.RESET();
}
BENCHMARK(BM_ChatLine);

// A line sent with ACT_115 until it comes back as ACT_240, over loopback RTMP. Aim: at most 2 ms
// wall; the label says whether it holds.
void BM_ChatRoundTrip(benchmark::State &state)
{
    QTemporaryDir dir;
    localservice::ServiceState::Options so;
    so.dataDir = dir.path();
    so.fastHash = true;
    localservice::ServiceState service(so);
    if (!service.open()) {
        bench::fail(state, "the local service's store did not open");
        return;
    }
    localservice::MediaService::Options mo;
    mo.hostStreams = false;
    localservice::MediaService media(&service, mo);
    if (!media.start() || media.ports().isEmpty()) {
        bench::fail(state, "the local media service did not start");
        return;
    }
    Model::resetForTest();
    Model::getModel();
    FmsModel *f = Model::FMS;
    f->FCS_IP = QStringLiteral("127.0.0.1");
    f->PORT_LIST = QStringList(10, QString::number(media.ports().at(0)));
    f->AID = QStringLiteral("a1001");
    f->CONNECT_ID = QStringLiteral("BENCH1");
    Model::USER->NAME = QStringLiteral("bench");
    FMS fms(Model::USER, Model::ROOM);
    int heard = 0;
    Model::getModel()->addEventListener(Model::ACT_240, &heard, "bench", [&heard](const QString &) { ++heard; });
    auto end = [&] {
        Model::getModel()->removeEventListener(Model::ACT_240, &heard, "bench");
        Model::FMS->RESET();
        fms.RESET();
    };
    fms.DOCONNECT();
    // In the room once the server announces our own entrance (its first line): a line sent
    // before that is dropped, and the entrance would be taken for the first line's echo.
    if (!bench::waitFor([&] { return fms.CHECK_FMS() == 1 && heard > 0; }, 5000)) {
        bench::fail(state, "the room was not entered within 5 s");
        end();
        return;
    }
    auto say = SayPtr::create();
    say->SAY = QStringLiteral("hello");
    double wallUs = 0;
    for (auto _ : state) {
        const int before = heard;
        QElapsedTimer wall;
        wall.start();
        Model::setValue(Model::ACT_115, QVariant::fromValue(say));
        const bool back = bench::waitFor([&] { return heard > before; }, 2000);
        wallUs += wall.nsecsElapsed() / 1e3;
        if (!back) {
            bench::fail(state, "a chat line did not come back within 2 s");
            break;
        }
        // Untimed: the server takes one line a second from a user.
        state.PauseTiming();
        bench::waitFor([] { return false; }, 1010);
        state.ResumeTiming();
    }
    if (state.iterations() > 0) {
        const double meanMs = wallUs / 1e3 / double(state.iterations());
        state.SetLabel(meanMs <= 2.0 ? "aim <= 2 ms wall: holds" : "aim <= 2 ms wall: MISSED");
    }
    end();
}
BENCHMARK(BM_ChatRoundTrip)->Iterations(5)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return bench::runAll(argc, argv);
}
