// The time a player waits for its first picture when it joins a host's stream that another
// player is already watching: connect, play, and the first video message that decodes to a frame.
// Aim: well under the host's key frame interval (1.5 s), close to a loopback round trip; kept:0
// shows the wait without the kept key frame.
#include "mediaservice.h"
#include "platform/media/videodecoder.h"
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"
#include "servicestate.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QString kHost = QStringLiteral("a1001");

//! Runs the event loop until done() holds, checked after every event batch, or timeoutMs pass.
//! (QTest::qWaitFor sleeps 10 ms between batches, which would be most of what is measured.)
template <typename Done> bool waitUntil(Done done, int timeoutMs)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(0);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

//! A room client playing the host's stream; counts the pictures that decode.
struct Player
{
    rtmp::NetConnection connection;
    std::unique_ptr<rtmp::NetStream> stream;
    media::VideoDecoder decoder;
    QString status;
    int pictures = 0;

    Player()
    {
        connection.setClient(
            [](const QString &, const QVariantList &) -> std::optional<QVariant> { return QVariant(); });
        QObject::connect(&connection, &rtmp::NetConnection::netStatus, &connection,
                         [this](const QString &code, const QString &, const QVariantMap &) {
                             status = code;
                             if (code != u"NetConnection.Connect.Success")
                                 return;
                             stream = std::make_unique<rtmp::NetStream>(&connection);
                             QObject::connect(stream.get(), &rtmp::NetStream::videoMessage, stream.get(),
                                              [this](quint32 ts, const QByteArray &body) {
                                                  if (!decoder.decode(ts, body).frames.isEmpty())
                                                      ++pictures;
                                              });
                             stream->play(localservice::MediaService::hostStreamName(kHost));
                         });
    }
    void enter(quint16 port, const QString &name, const QString &connectId)
    {
        connection.connect(QStringLiteral("rtmp://127.0.0.1:%1/FCS_CHAT3/%2").arg(port).arg(kHost),
                           {name, QString(), QString(), QString(), connectId, QStringLiteral("0")});
    }
};

void BM_SecondPlayerFirstPicture(benchmark::State &state)
{
    QTemporaryDir dir;
    localservice::ServiceState::Options so;
    so.dataDir = dir.path();
    so.fastHash = true;
    localservice::ServiceState service(so);
    if (!service.open()) {
        state.SkipWithError("the service store did not open");
        return;
    }
    localservice::MediaService::Options mo;
    // Argument 0: the server keeps nothing for joining players, as before it kept the last key
    // frame; they wait for the host's next one.
    if (state.range(0) == 0)
        mo.limits.keptFrameBytes = 0;
    localservice::MediaService media(&service, mo);
    if (!media.start()) {
        state.SkipWithError("the media server did not start");
        return;
    }
    const quint16 port = media.ports().first();
    Player first;
    first.enter(port, QStringLiteral("first"), QStringLiteral("FIRST1"));
    if (!waitUntil([&] { return first.pictures > 0; }, 10000)) {
        state.SkipWithError("the first player never got a picture");
        return;
    }
    int n = 0;
    QEventLoop pause;
    for (auto _ : state) {
        // Join at a different point of the key frame interval each time.
        QTimer::singleShot(int(137 * (n % 11)), &pause, &QEventLoop::quit);
        pause.exec();
        auto second = std::make_unique<Player>();
        QElapsedTimer t;
        t.start();
        second->enter(port, QStringLiteral("second%1").arg(n),
                      QStringLiteral("SEC%1").arg(n % 1000, 3, 10, QLatin1Char('0')));
        if (!waitUntil([&] { return second->pictures > 0; }, 10000)) {
            state.SkipWithError("the joining player never got a picture");
            return;
        }
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        second.reset();
        // Its leaving is seen before the next one comes with another name.
        if (!waitUntil([&] { return media.clientCount(kHost) == 1; }, 10000)) {
            state.SkipWithError("the joining player never left");
            return;
        }
        ++n;
    }
}
BENCHMARK(BM_SecondPlayerFirstPicture)
    ->ArgName("kept")
    ->Arg(1)
    ->Arg(0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(22);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
