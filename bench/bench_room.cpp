// The room connection's client object under the server's calls, and a chat line's way from the
// room connection through the local media server to another user in the room.
#include "benchsupport.h"
#include "chat/FMS.h"
#include "chat/FMS_CLIENT.h"
#include "mediaservice.h"
#include "model/FmsModel.h"
#include "model/Model.h"
#include "model/SayModel.h"
#include "model/UserModel.h"
#include "platform/rtmp/netconnection.h"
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

// A line sent with ACT_115 until another user in the room has it, over loopback RTMP (the sender
// gets no copy of its own line). Aim: at most 2 ms wall; the label says whether it holds, and with
// --check a miss fails the program.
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
    mo.ports = {0, 0};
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
    int heard = 0, entered = 0;
    Model::getModel()->addEventListener(Model::ACT_240, &entered, "bench", [&entered](const QString &) { ++entered; });
    // The other user, by another port of the same server.
    rtmp::NetConnection other;
    other.setClient([&heard](const QString &method, const QVariantList &args) -> std::optional<QVariant> {
        if (method == u"r1" && args.value(4).toString() == u"hello")
            ++heard;
        return QVariant();
    });
    auto end = [&] {
        Model::getModel()->removeEventListener(Model::ACT_240, &entered, "bench");
        other.close();
        Model::FMS->RESET();
        fms.RESET();
    };
    other.connect(u"rtmp://127.0.0.1:" + QString::number(media.ports().last()) + u"/FCS_CHAT3/a1001",
                  {QStringLiteral("other"), QStringLiteral("UU_APP"), QStringLiteral("a1001"), QString(),
                   QStringLiteral("OTHER1"), QStringLiteral("0")});
    fms.DOCONNECT();
    // In the room once the server announces our own entrance (its first line): a line sent
    // before that is dropped.
    if (!bench::waitFor(
            [&] { return fms.CHECK_FMS() == 1 && entered > 0 && media.clientCount(QStringLiteral("a1001")) == 2; },
            5000)) {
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
            bench::fail(state, "a chat line did not reach the other user within 2 s");
            break;
        }
        // Untimed: the server takes one line a second from a user.
        state.PauseTiming();
        bench::waitFor([] { return false; }, 1010);
        state.ResumeTiming();
    }
    if (state.iterations() > 0) {
        const double meanMs = wallUs / 1e3 / double(state.iterations());
        bench::aim(state, meanMs <= 2.0, "aim <= 2 ms wall");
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
