// Every checked-in fuzz corpus replayed through the checks of its libFuzzer target, so that the
// inputs that once found a fault keep being run by the unit suites; under the sanitizers with a
// bound on the largest single allocation as well. (The AMF corpus is replayed by tst_amf_hostile.)
#include "flv_fuzz.h"
#include "gateway_fuzz.h"
#include "rtmp_chunks_fuzz.h"
#include "rtmp_handshake_fuzz.h"
#include "sealer_fuzz.h"
#include "unescape_fuzz.h"

#include <QDir>
#include <QtTest>
#include <atomic>

#if defined(__SANITIZE_ADDRESS__)
#define NOVA_ALLOCATION_PROBE 1
// The sanitizer's allocator calls these for every allocation of every thread.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void *, size_t),
                                                         void (*)(const volatile void *));
namespace {
std::atomic<size_t> largestAllocation{0};
void onMalloc(const volatile void *, size_t size)
{
    size_t seen = largestAllocation.load(std::memory_order_relaxed);
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}
void onFree(const volatile void *) {}
} // namespace
#endif

using RunOne = QString (*)(const quint8 *, size_t);
Q_DECLARE_METATYPE(RunOne)

class TestFuzzCorpus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void replays_data();
    void replays();
};

void TestFuzzCorpus::initTestCase()
{
#ifdef NOVA_ALLOCATION_PROBE
    QVERIFY(__sanitizer_install_malloc_and_free_hooks(onMalloc, onFree));
#endif
}

void TestFuzzCorpus::replays_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<RunOne>("runOne");
    const std::pair<const char *, RunOne> targets[] = {
        {"flv", flvfuzz::runOne},
        {"gateway", gatewayfuzz::runOne},
        {"rtmp_chunks", chunksfuzz::runOne},
        {"rtmp_handshake", handshakefuzz::runOne},
        {"sealer", sealerfuzz::runOne},
        {"unescape", unescapefuzz::runOne},
    };
    for (const auto &[name, run] : targets) {
        const QDir dir(QStringLiteral(NOVA_SOURCE_DIR "/tests/fixtures/") + QLatin1String(name) + u"-corpus");
        const QStringList files = dir.entryList(QDir::Files);
        QVERIFY2(files.size() >= 3, name);
        for (const QString &file : files)
            QTest::newRow(qPrintable(QLatin1String(name) + u'/' + file)) << dir.filePath(file) << run;
    }
}

void TestFuzzCorpus::replays()
{
    QFETCH(QString, path);
    QFETCH(RunOne, runOne);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray b = f.readAll();
#ifdef NOVA_ALLOCATION_PROBE
    largestAllocation = 0;
#endif
    const QString problem = runOne(reinterpret_cast<const quint8 *>(b.constData()), size_t(b.size()));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
#ifdef NOVA_ALLOCATION_PROBE
    // Inputs of a few kilobytes: nothing that reads them needs a block of many megabytes, and
    // one that takes it regardless of the input fails on a phone short of address space.
    constexpr size_t limit = 16 << 20;
    QVERIFY2(largestAllocation <= limit, qPrintable(u"an allocation of %1 bytes"_qs.arg(largestAllocation.load())));
#endif
}

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "tst_fuzz_corpus.moc"
