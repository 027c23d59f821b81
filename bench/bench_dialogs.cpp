// What scrolling a host list costs per row: the cache look-up of a held photo and the row's hand-over.
#include "benchsupport.h"
#include "comps/HListItemRenderer.h"
#include "platform/net/imagecache.h"
#include "support/photoserver.h"

#include <QCoreApplication>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// 300 pictures held (served over loopback HTTP, as the cache takes only web addresses), then
// looked up in rotation.
void BM_CacheHit(benchmark::State &state)
{
    // Declared before the server that serves from it, so the folder is removed only after the
    // server is gone.
    QTemporaryDir dir;
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::green);
    testsupport::PhotoServer server(testsupport::PhotoServer::folder(dir.path()));
    if (!server.isListening()) {
        bench::fail(state, "the loopback picture server did not listen");
        return;
    }
    nova::net::ImageCache cache(300);
    QStringList urls;
    // As many pictures as the number given to the cache. The pixels are the same in each, but the
    // names 0.png to 299.png make 300 different addresses.
    for (int i = 0; i < 300; ++i) {
        const QString name = QString::number(i) + QStringLiteral(".png");
        img.save(dir.filePath(name));
        urls.append(server.url(u'/' + name));
        cache.request(urls.last());
    }
    // Waits until every address is Ready before timing starts; otherwise the loop would measure
    // loads still under way instead of look-ups.
    const bool loaded = bench::waitFor(
        [&] {
            return std::all_of(urls.begin(), urls.end(),
                               [&](const QString &u) { return cache.state(u) == nova::net::ImageCache::State::Ready; });
        },
        10000);
    if (!loaded) {
        bench::fail(state, "the 300 pictures did not all load within 10 s");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(cache.request(urls.at(i)));
        // 7 and 300 share no factor, so the walk visits all 300 addresses before it repeats: 0, 7,
        // up to 294, then 301 % 300 = 1.
        i = (i + 7) % 300;
    }
}
BENCHMARK(BM_CacheHit);

void BM_HostRowHandOver(benchmark::State &state)
{
    HListItemRenderer row;
    QList<RoomPtr> rooms;
    // The remainders by 4, 6 and 3 repeat together after 12 rows, so the 64 rooms cover 12
    // combinations of R4, PAY5 and AR4, while AID and NAME differ in each.
    for (int i = 0; i < 64; ++i) {
        auto r = RoomPtr::create();
        r->AID = QString::number(1000 + i);
        r->NAME = QStringLiteral("主持人") + QString::number(i);
        r->R4 = QString::number(i % 4);
        r->PAY5 = quint32(i % 6);
        r->PAY6 = 30;
        r->PAY7 = 60;
        r->AR4 = QString::number(i % 3);
        r->PHOTO = QStringLiteral("http://127.0.0.1/A_PH/") + r->AID + QStringLiteral("/1-135x135.jpg");
        rooms.append(r);
    }
    int i = 0;
    for (auto _ : state) {
        // One renderer takes all the rooms in turn, as a recycled row does, and never gets the
        // same room twice running.
        row.setRoom(*rooms.at(i));
        i = (i + 1) % 64;
    }
}
BENCHMARK(BM_HostRowHandOver);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::runAll(argc, argv);
}
