// Hostile bytes: truncation everywhere, deep nesting, reference bombs, random input, and the
// checked-in fuzz corpus replayed.
#include "fuzz/amf_fuzz.h"
#include "platform/amf/amf.h"
#include "platform/remoting/packet.h"

#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

using namespace amf;

namespace {

// Test tables store these as int, and randomBytes makes them from i % 2, so the values have to
// stay 0 and 1.
enum Format
{
    Amf0,
    Amf3
};

// Succeeds only if the read worked and the position stayed within the input. Bytes left over after
// the value are accepted. The error text is copied on success too, and out receives a default
// QVariant or whatever the reader stored.
bool decode(Format f, const QByteArray &bytes, QString *error = nullptr, QVariant *out = nullptr)
{
    Reader r(bytes);
    QVariant v;
    const bool ok = f == Amf3 ? r.readAmf3(&v) : r.readAmf0(&v);
    if (error)
        *error = r.error();
    if (out)
        *out = v;
    return ok && r.pos() <= bytes.size();
}

// Mixes many types so that cuts fall inside many kinds of field. In AMF0 the byte array, vectors
// and dictionary sit behind the AMF3 switch, so that format also gets cut within AMF3 data. The
// outer list announces its count, so no shorter prefix is a complete value.
QVariant sample()
{
    const QVariantMap row{{u"AID"_qs, u"a1"_qs}, {u"NAME"_qs, u"%u4E3B"_qs}, {u"R4"_qs, u"1"_qs}, {u"PAY5"_qs, 3}};
    return QVariantList{
        row,
        row,
        QVariant::fromValue(TypedObject{u"T"_qs, {{u"x"_qs, 1.5}, {u"y"_qs, u"😀"_qs}}, {u"x"_qs}}),
        QVariant::fromValue(EcmaArray{{{u"k"_qs, QVariant::fromValue(nullptr)}}}),
        QVariant::fromValue(Amf3Array{{{u"k"_qs, u""_qs}}, {true, QVariant()}}),
        QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
        QByteArray("xyz"),
        QVariant::fromValue(Xml{u"<a/>"_qs, true}),
        QVariant::fromValue(IntVector{{1, 2}, false}),
        QVariant::fromValue(ObjectVector{u""_qs, {1}, false}),
        QVariant::fromValue(Dictionary{{{1, 2}}, false}),
        u"long enough text to be cut in many places"_qs,
    };
}

QByteArray encode(Format f, const QVariant &v)
{
    Writer w;
    if (f == Amf3)
        w.writeAmf3(v);
    else
        w.writeAmf0(v);
    return w.data();
}

// Builds times openers, the innermost value, then times closers. Formats that rely on a count pass
// an empty close. The size is reserved up front because the long runs reach megabytes: 200000
// levels of an 8-byte opener and 3-byte closer, plus 1, are 2200001 bytes.
QByteArray repeat(const QByteArray &open, int times, const QByteArray &middle, const QByteArray &close)
{
    QByteArray b;
    b.reserve((open.size() + close.size()) * times + middle.size());
    for (int i = 0; i < times; ++i)
        b += open;
    b += middle;
    for (int i = 0; i < times; ++i)
        b += close;
    return b;
}

} // namespace

// The tests go from systematic damage to chance: each cut of a valid message, nesting and
// references built to exhaust the decoder, then seeded random bytes and stored samples, which both
// go through amffuzz::runOne.
class TestAmfHostile : public QObject
{
    Q_OBJECT

private slots:
    void truncatedEverywhere_data();
    void truncatedEverywhere();
    void packetTruncatedEverywhere();
    void nesting_data();
    void nesting();
    void referenceBomb();
    void randomBytes();
    void corpusReplays();
};

void TestAmfHostile::truncatedEverywhere_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("AMF0") << int(Amf0);
    QTest::newRow("AMF3") << int(Amf3);
}

void TestAmfHostile::truncatedEverywhere()
{
    QFETCH(int, format);
    const Format f = Format(format);
    const QByteArray whole = encode(f, sample());
    // The full bytes must decode first, or failing prefixes would prove nothing.
    QVERIFY(decode(f, whole));
    // Starts at the empty prefix and stops one byte short of the whole.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        QString error;
        const QByteArray cut = whole.left(n);
        QVERIFY2(!decode(f, cut, &error), qPrintable(u"prefix of %1 bytes decoded"_qs.arg(n)));
        QVERIFY2(error.startsWith(u"AMF decode error at byte "_qs), qPrintable(error));
    }
}

// Asks for /2, the second entry, so the decoder has to get past the sample tree in /1 first. Cuts
// in either entry must give a failure with some error text.
void TestAmfHostile::packetTruncatedEverywhere()
{
    const QByteArray whole = remoting::encodeReply({{u"/1"_qs, sample(), false}, {u"/2"_qs, 1, true}});
    bool fault;
    QVariant value;
    QString error;
    QVERIFY(remoting::decodeReply(whole, u"/2"_qs, &fault, &value, &error));
    for (qsizetype n = 0; n < whole.size(); ++n) {
        const QByteArray cut = whole.left(n);
        QVERIFY2(!remoting::decodeReply(cut, u"/2"_qs, &fault, &value, &error),
                 qPrintable(u"prefix of %1 bytes decoded"_qs.arg(n)));
        QVERIFY(!error.isEmpty());
    }
}

void TestAmfHostile::nesting_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QByteArray>("open");
    QTest::addColumn<QByteArray>("middle");
    QTest::addColumn<QByteArray>("close");

    // Lengths are passed explicitly here and below because a literal with a zero byte would
    // otherwise end there.
    const QByteArray null0("\x05", 1);
    // Each level is a strict array of one element, the next level. The count closes it, so there
    // is no closer.
    QTest::newRow("AMF0 strict arrays") << int(Amf0) << QByteArray("\x0a\x00\x00\x00\x01", 5) << null0 << QByteArray();
    QTest::newRow("AMF0 objects") << int(Amf0) << QByteArray("\x03\x00\x01k", 4) << null0
                                  << QByteArray("\x00\x00\x09", 3);
    QTest::newRow("AMF0 ECMA arrays") << int(Amf0) << QByteArray("\x08\x00\x00\x00\x01\x00\x01k", 8) << null0
                                      << QByteArray("\x00\x00\x09", 3);
    QTest::newRow("AMF0 typed objects") << int(Amf0) << QByteArray("\x10\x00\x01T\x00\x01k", 7) << null0
                                        << QByteArray("\x00\x00\x09", 3);
    QTest::newRow("AMF3 arrays") << int(Amf3) << QByteArray("\x09\x03\x01", 3) << QByteArray("\x01", 1) << QByteArray();
    // No dense values, one entry named k that holds the next level; the closing 01 is the empty
    // key that ends the named part.
    QTest::newRow("AMF3 associative arrays")
        << int(Amf3) << QByteArray("\x09\x01\x03k", 4) << QByteArray("\x01", 1) << QByteArray("\x01", 1);
    QTest::newRow("AMF3 objects") << int(Amf3) << QByteArray("\x0a\x0b\x01\x03k", 5) << QByteArray("\x01", 1)
                                  << QByteArray("\x01", 1);
    // The last byte of the opener is an empty type name; in the dictionary row below, the same
    // byte is a null key whose value is the next level.
    QTest::newRow("AMF3 object vectors") << int(Amf3) << QByteArray("\x10\x03\x00\x01", 4) << QByteArray("\x01", 1)
                                         << QByteArray();
    QTest::newRow("AMF3 dictionaries") << int(Amf3) << QByteArray("\x11\x03\x00\x01", 4) << QByteArray("\x01", 1)
                                       << QByteArray();
}

void TestAmfHostile::nesting()
{
    QFETCH(int, format);
    QFETCH(QByteArray, open);
    QFETCH(QByteArray, middle);
    QFETCH(QByteArray, close);
    const Format f = Format(format);
    // Deep enough for any real message.
    QString error;
    // 60 levels lie well under the limit of 128 that the error below names.
    QVERIFY2(decode(f, repeat(open, 60, middle, close), &error), qPrintable(error));
    // Far too deep: refused quickly with a clear reason, not a stack overflow.
    QElapsedTimer t;
    t.start();
    QVERIFY(!decode(f, repeat(open, 200000, middle, close), &error));
    QVERIFY2(error.contains(u"nested deeper than 128"_qs), qPrintable(error));
    // The refusal has to come from the depth limit, not after working through all 200000 levels.
    QVERIFY(t.elapsed() < 5000);
}

void TestAmfHostile::referenceBomb()
{
    // An array of arrays, each holding its predecessor twice by reference: 60 bytes that
    // expand to 2^40 values.
    QByteArray b("\x09", 1);
    const int levels = 40;
    // The header for 41 elements is 83, which fits one byte. With more than 62 levels it would
    // pass 127 and need a multi-byte integer.
    b += char(((levels + 1) << 1) | 1);
    b += "\x01\x09\x03\x01\x04\x01"; // outer array header; level 0 = [1] (object 1)
    // The outer array is object 0 and level 0 object 1, so level k becomes object k + 1 and its
    // predecessor is object k. References add no table entry, which keeps this numbering simple.
    for (int k = 1; k <= levels; ++k) {
        b += "\x09\x05\x01\x09";
        b += char(k << 1); // the previous level is object k
        b += '\x09';
        b += char(k << 1);
    }
    QString error;
    QVERIFY(!decode(Amf3, b, &error));
    QVERIFY2(error.contains(u"references expand to more than"_qs), qPrintable(error));

    // The same shape a few levels deep is fine.
    QByteArray small("\x09\x07\x01\x09\x03\x01\x04\x01\x09\x05\x01\x09\x02\x09\x02", 15);
    // 04 refers to object 2, the array just before, so the value 1 is reached through two steps of
    // references.
    small += "\x09\x05\x01\x09\x04\x09\x04";
    QVariant v;
    QVERIFY2(decode(Amf3, small, &error, &v), qPrintable(error));
    QCOMPARE(v.toList().size(), 3);
    QCOMPARE(v.toList().at(2).toList().at(0).toList().at(1).toList().at(0).toInt(), 1);
}

void TestAmfHostile::randomBytes()
{
    // Seeded, so a failure reproduces; biased towards markers and small lengths so the decoder
    // gets past the first byte.
    QRandomGenerator rng(20261227);
    // The casts are needed where char is signed, since 0x80 and 0xff would be narrowing
    // conversions inside braces.
    const char pool[] = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,       0x09,       0x0a,
                         0x0b, 0x0c, 0x0d, 0x0e, 0x0f, 0x10, 0x11, 0x7f, char(0x80), char(0xff), 'a'};
    int decoded = 0;
    for (int i = 0; i < 30000; ++i) {
        // The upper bound is exclusive, so lengths run from 1 to 47. The loop below fills each
        // byte, so leaving the buffer uninitialized is fine.
        QByteArray b(qsizetype(rng.bounded(1, 48)), Qt::Uninitialized);
        for (char &c : b)
            c = rng.bounded(3) ? pool[rng.bounded(int(sizeof pool))] : char(rng.bounded(256));
        const QString problem = amffuzz::runOne(reinterpret_cast<const quint8 *>(b.constData()), size_t(b.size()));
        QVERIFY2(problem.isEmpty(), qPrintable(problem + u" for "_qs + QString::fromLatin1(b.toHex())));
        // Alternates the formats and counts successes. Dropping the first byte turns a one-byte
        // buffer into empty input, which counts as a failure.
        decoded += decode(Format(i % 2), b.mid(1)) ? 1 : 0;
    }
    QVERIFY(decoded > 100); // the generator reaches past the errors
}

void TestAmfHostile::corpusReplays()
{
    const QDir dir(QStringLiteral(NOVA_SOURCE_DIR "/tests/fixtures/amf-corpus"));
    const QStringList files = dir.entryList(QDir::Files);
    // A wrong path gives an empty list, and without this check the loop would pass without reading
    // a file.
    QVERIFY(files.size() >= 10);
    for (const QString &name : files) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        const QString problem = amffuzz::runOne(reinterpret_cast<const quint8 *>(b.constData()), size_t(b.size()));
        QVERIFY2(problem.isEmpty(), qPrintable(name + u": "_qs + problem));
    }
}

QTEST_APPLESS_MAIN(TestAmfHostile)
#include "tst_amf_hostile.moc"
