// AMF throughput: decoding a full online-host list reply and encoding calls.
#include "platform/amf/amf.h"
#include "platform/remoting/packet.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

// Draws a name of 2 to 6 units, since the upper bound of bounded() is exclusive. The code points
// run from 0x4E00 to 0x9DFF, so the hex form has four digits without any padding.
QString escapedName(QRandomGenerator &rng)
{
    // Host names travel percent-escaped, one %uXXXX per UTF-16 unit of a CJK name.
    QString s;
    const int n = rng.bounded(2, 7);
    for (int i = 0; i < n; ++i)
        s += QStringLiteral("%u") + QString::number(0x4E00 + rng.bounded(0x5000), 16).toUpper();
    // Only the hex digits are upper-cased. The u of each escape stays lower case, as in %u5973.
    return s;
}

//! The reply to "FMS_LIST_ALL" for `hosts` hosts: parallel arrays, one element per host.
QVariantMap hostList(int hosts)
{
    // A fixed seed gives the same reply for the same host count, so the AMF3 and AMF0 runs decode
    // equal content and results compare between runs.
    QRandomGenerator rng(42);
    QVariantList aid, name, ar4, ar8, r3, r4, pay5, pay6, pay7, number;
    // Each pass appends once to every list. Element i of each array belongs to host i, so a new
    // column has to be filled here in step with the others.
    for (int i = 0; i < hosts; ++i) {
        aid << QStringLiteral("a%1").arg(100000 + i);
        name << escapedName(rng);
        // A draw of 37 becomes the text "3.7", and the range is "1.0" to "4.9". The four AR and R
        // columns are texts while the PAY and NUMBER columns are integers, so the reply mixes both
        // kinds of element.
        ar4 << QString::number(rng.bounded(10, 50) / 10.0, 'f', 1);
        ar8 << QString::number(rng.bounded(1000));
        r3 << QString::number(rng.bounded(2));
        r4 << QString::number(rng.bounded(5));
        pay5 << rng.bounded(4);
        pay6 << rng.bounded(20, 200);
        pay7 << rng.bounded(50, 500);
        number << rng.bounded(10000);
    }
    // The title and sex are single values beside the arrays; they do not grow with the host count.
    return {
        {QStringLiteral("ACTION"), QStringLiteral("FMS_LIST_ALL")},
        {QStringLiteral("FMS_TITLE"), 1},
        {QStringLiteral("FMS_SEX"), QStringLiteral("%u5973")},
        {QStringLiteral("FMS_AID"), aid},
        {QStringLiteral("FMS_NAME"), name},
        {QStringLiteral("FMS_AR4"), ar4},
        {QStringLiteral("FMS_AR8"), ar8},
        {QStringLiteral("FMS_R3"), r3},
        {QStringLiteral("FMS_R4"), r4},
        {QStringLiteral("FMS_PAY5"), pay5},
        {QStringLiteral("FMS_PAY6"), pay6},
        {QStringLiteral("FMS_PAY7"), pay7},
        {QStringLiteral("FMS_NUMBER"), number},
    };
}

// Shared body of the two decode benchmarks: version picks the encoding of the reply, and the
// benchmark's argument gives the number of hosts.
void decodeHostList(benchmark::State &state, quint16 version)
{
    // Encoded once ahead of the loop, so only decoding is timed. The "/1" given here is the same
    // one that decodeReply is asked for below.
    const QByteArray reply = remoting::encodeReply(QStringLiteral("/1"), hostList(int(state.range(0))), false, version);
    for (auto _ : state) {
        bool fault = false;
        QVariant value;
        QString error;
        if (!remoting::decodeReply(reply, QStringLiteral("/1"), &fault, &value, &error))
            state.SkipWithError("decode failed");
        // Keeps the decoded value observable, so that the compiler cannot drop the work that made
        // it.
        benchmark::DoNotOptimize(value);
    }
    // The same reply is decoded in each iteration, so the total is the iteration count times its
    // size; the library turns it into bytes per second.
    state.SetBytesProcessed(qint64(state.iterations()) * reply.size());
    state.counters["reply_bytes"] = double(reply.size());
}

void BM_DecodeHostListAmf3(benchmark::State &state)
{
    decodeHostList(state, 3);
}
BENCHMARK(BM_DecodeHostListAmf3)->Arg(5000);

void BM_DecodeHostListAmf0(benchmark::State &state)
{
    decodeHostList(state, 0);
}
BENCHMARK(BM_DecodeHostListAmf0)->Arg(5000);

void BM_EncodeHostListReply(benchmark::State &state)
{
    // Building the lists costs time of its own, so it is done before timing starts and the loop
    // holds the encoding alone.
    const QVariantMap value = hostList(int(state.range(0)));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray reply = remoting::encodeReply(QStringLiteral("/1"), value);
        // Adds up the encoded size, so the reported throughput counts bytes written, not hosts.
        bytes += reply.size();
        benchmark::DoNotOptimize(reply.constData());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_EncodeHostListReply)->Arg(5000);

void BM_EncodeCall(benchmark::State &state)
{
    // A log-in call: eight positional arguments.
    const QVariantList args{QStringLiteral("member01"),
                            QStringLiteral("secret"),
                            QString(),
                            QStringLiteral("UID_LOGON"),
                            QStringLiteral("U"),
                            QString(),
                            QStringLiteral("0"),
                            QString()};
    qint64 bytes = 0;
    for (auto _ : state) {
        // The arguments are built once above, but the request is encoded from scratch in each
        // iteration, target and response address included.
        const QByteArray request =
            remoting::encodeRequest(QStringLiteral("fcs.FCS_REMOTING"), QStringLiteral("/1"), args);
        bytes += request.size();
        benchmark::DoNotOptimize(request.constData());
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_EncodeCall);

} // namespace

BENCHMARK_MAIN();
