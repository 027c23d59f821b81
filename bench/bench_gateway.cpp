// Remote calls a second against the local service's gateway on loopback: through the gateway
// client, whose calls share the thread's network manager and so a kept-alive connection, and the
// same request posted by hand, once on one shared manager and once on a manager of its own each
// time (a new connection for every call, as before the manager was shared).
#include "benchsupport.h"
#include "localservice.h"
#include "platform/net/networkaccess.h"
#include "platform/remoting/gateway.h"
#include "platform/remoting/packet.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// Target and arguments are shared by all three benchmarks, so their times differ by the way a call
// is sent and not by what it asks.
const QString kTarget = QStringLiteral("fcs_ver.FCS_VER_REMOTING");
const QVariantList kArgs{QStringLiteral("000054"), QStringLiteral("4826093"), QStringLiteral("zh_TW"),
                         QStringLiteral("x"), QStringLiteral("y")};

// Returns a started service, or null after marking the run as failed, so a caller only has to
// return on null. The caller owns the service and must keep it for as long as it makes calls.
std::unique_ptr<localservice::LocalService> startService(benchmark::State &state)
{
    localservice::LocalService::Options o;
    o.fastHash = true;
    auto service = std::make_unique<localservice::LocalService>(o);
    if (!service->start()) {
        bench::fail(state, "the local service did not start");
        return nullptr;
    }
    return service;
}

QUrl gatewayUrl(const localservice::LocalService &service)
{
    return QUrl(service.baseUrl() + QStringLiteral("/Q7APP/gateway.php"));
}

void BM_GatewayCall(benchmark::State &state)
{
    const auto service = startService(state);
    if (!service)
        return;
    // Declared after the service, so it is destroyed first and the service outlives its client.
    remoting::Gateway gateway(gatewayUrl(*service));
    for (auto _ : state) {
        bool answered = false;
        bool ok = false;
        remoting::PendingCall *call = gateway.call(kTarget, kArgs);
        // Only result sets ok. The other three outcomes set answered alone, which ends the wait at
        // once instead of after 10 s and then stops the run through the !ok test.
        QObject::connect(call, &remoting::PendingCall::result, [&] { answered = ok = true; });
        QObject::connect(call, &remoting::PendingCall::fault, [&] { answered = true; });
        QObject::connect(call, &remoting::PendingCall::failed, [&] { answered = true; });
        QObject::connect(call, &remoting::PendingCall::refused, [&] { answered = true; });
        if (!bench::waitFor([&] { return answered; }, 10000) || !ok) {
            bench::fail(state, "a call had no result within 10 s");
            break;
        }
    }
    // One item is one call, so the report shows calls per second.
    state.SetItemsProcessed(state.iterations());
}
// Most of a call is spent waiting on the socket, which CPU time would leave out, so the rate and
// the iteration count go by wall time.
BENCHMARK(BM_GatewayCall)->Unit(benchmark::kMicrosecond)->UseRealTime();

//! One call posted by hand on nam; true when its answer decodes.
bool post(QNetworkAccessManager *nam, const QUrl &url, const QByteArray &body)
{
    // The content type marks the body as AMF, which encodeRequest has already produced.
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-amf"));
    // The manager leaves the reply for the caller to delete, which happens on both ways out of
    // this function.
    QNetworkReply *reply = nam->post(request, body);
    bool done = false;
    QObject::connect(reply, &QNetworkReply::finished, [&] { done = true; });
    if (!bench::waitFor([&] { return done; }, 10000)) {
        // Deleting the reply also drops the connection to the lambda, which refers to the local
        // done.
        delete reply;
        return false;
    }
    bool fault = false;
    QVariant value;
    QString why;
    // The tests run from left to right: the body is read only if the transfer had no error, and a
    // reply that decodes but carries a fault still counts as a failure.
    const bool ok = reply->error() == QNetworkReply::NoError &&
                    remoting::decodeReply(reply->readAll(), QStringLiteral("/1"), &fault, &value, &why) && !fault;
    delete reply;
    return ok;
}

void BM_PostKeptAlive(benchmark::State &state)
{
    const auto service = startService(state);
    if (!service)
        return;
    const QUrl url = gatewayUrl(*service);
    // Encoded once for the whole run. The "/1" must match the one that post() looks for in the
    // answer.
    const QByteArray body = remoting::encodeRequest(kTarget, QStringLiteral("/1"), kArgs);
    // The manager belongs to the thread and not to this function, so it is not deleted here. Using
    // it for each post lets the connection stay open between calls.
    QNetworkAccessManager *nam = net::threadNetworkAccessManager();
    for (auto _ : state) {
        if (!post(nam, url, body)) {
            bench::fail(state, "a call had no result within 10 s");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostKeptAlive)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PostNewConnectionEach(benchmark::State &state)
{
    const auto service = startService(state);
    if (!service)
        return;
    const QUrl url = gatewayUrl(*service);
    const QByteArray body = remoting::encodeRequest(kTarget, QStringLiteral("/1"), kArgs);
    for (auto _ : state) {
        // Built inside the loop on purpose: a manager keeps its own connections, so a new one has
        // none to reuse. Its set-up and destruction are part of the measured time.
        QNetworkAccessManager nam;
        if (!post(&nam, url, body)) {
            bench::fail(state, "a call had no result within 10 s");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostNewConnectionEach)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object is built, as that is when Qt picks its platform
    // plugin. It lets the program run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return bench::runAll(argc, argv);
}
