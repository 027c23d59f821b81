// AMF0 and AMF3 codec: byte vectors written from the format definitions, and round trips.
#include "platform/amf/amf.h"
#include "platform/amf/amfdescribe.h"

#include <QTest>
#include <QUrl>
#include <cmath>

using namespace amf;
using amftest::describe;

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so the vectors can be spaced byte
// by byte.
QByteArray hex(const char *s)
{
    return QByteArray::fromHex(QByteArray(s));
}

// The names in order are the sealed members, written in that order as part of the traits. Members
// missing from it travel as dynamic ones, each with its name beside its value.
QVariant typed(const QString &cls, const QVariantMap &members, const QStringList &order)
{
    return QVariant::fromValue(TypedObject{cls, members, order});
}

QByteArray amf3Bytes(const QVariant &v)
{
    // A new Writer for each value starts with empty reference tables, so the bytes don't depend on
    // what was encoded before.
    Writer w;
    w.writeAmf3(v);
    return w.data();
}

QByteArray amf0Bytes(const QVariant &v)
{
    Writer w;
    w.writeAmf0(v);
    return w.data();
}

QDateTime utc(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// A value that uses every kind AMF3 has, nested, with repeated strings and traits.
QVariant richValue()
{
    // This map goes into the list twice and once more into the object vector, so later copies can
    // be written with references to the names, strings and traits of the first.
    QVariantMap inner{{u"name"_qs, u"主播"_qs}, {u"n"_qs, 7}, {u"d"_qs, 2.25}, {u"e"_qs, u""_qs}};
    // richRoundTrip() picks out -5 at index 4 and the non-BMP string at index 7, so new values
    // belong after those or the indexes there must change.
    return QVariantList{
        QVariant(),
        QVariant::fromValue(nullptr),
        true,
        false,
        -5,
        (1 << 28) - 1,
        3.5,
        u"😀 non-BMP"_qs,
        u""_qs,
        u"rep"_qs,
        u"rep"_qs,
        inner,
        inner,
        typed(u"flex.Pt"_qs, {{u"x"_qs, 1}, {u"y"_qs, 2}, {u"extra"_qs, u"dyn"_qs}}, {u"x"_qs, u"y"_qs}),
        typed(u"flex.Pt"_qs, {{u"x"_qs, 3}, {u"y"_qs, 4}, {u"extra"_qs, u"dyn"_qs}}, {u"x"_qs, u"y"_qs}),
        QVariant::fromValue(Amf3Array{{{u"k"_qs, u"v"_qs}}, {1, 2}}),
        utc(1700000000000),
        QVariant::fromValue(Xml{u"<a b=\"1\"/>"_qs, false}),
        QVariant::fromValue(Xml{u"<doc/>"_qs, true}),
        QByteArray("\x00\x01\xff", 3),
        QVariant::fromValue(IntVector{{1, -1, 2147483647}, true}),
        QVariant::fromValue(UIntVector{{0, 4294967295u}, false}),
        QVariant::fromValue(DoubleVector{{0.5, -1e300}, false}),
        QVariant::fromValue(ObjectVector{u"flex.Pt"_qs, {inner, QVariant()}, false}),
        QVariant::fromValue(Dictionary{{{u"k"_qs, 1}, {2, u"two"_qs}}, true}),
    };
}

} // namespace

// QtTest runs each test once per row of the _data slot that shares its name. The vector tests pin
// the bytes in both directions, the decode-only tests cover other valid input, and the round trips
// state what a value turns into when the format has no exact match for its type.
class TestAmf : public QObject
{
    Q_OBJECT

private slots:
    void amf3Vectors_data();
    void amf3Vectors();
    void amf3DecodeOnly_data();
    void amf3DecodeOnly();
    void amf0Vectors_data();
    void amf0Vectors();
    void amf0DecodeOnly_data();
    void amf0DecodeOnly();
    void amf0LongStringThreshold();
    void amf3TablesAcrossSwitches();
    void amf3WriterTablesUntilReset();
    void roundTripAmf3_data();
    void roundTripAmf3();
    void roundTripAmf0_data();
    void roundTripAmf0();
    void richRoundTrip();
    void accessors_data();
    void accessors();
    void decodeErrors_data();
    void decodeErrors();
};

// Written (and read back) exactly as given: each row is byte for byte from the AMF3 format.
void TestAmf::amf3Vectors_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("bytes");

    // In AMF3 undefined, null, false and true are a marker byte with nothing after it.
    QTest::newRow("undefined") << QVariant() << hex("00");
    QTest::newRow("null") << QVariant::fromValue(nullptr) << hex("01");
    QTest::newRow("false") << QVariant(false) << hex("02");
    QTest::newRow("true") << QVariant(true) << hex("03");
    QTest::newRow("int 0") << QVariant(0) << hex("04 00");
    QTest::newRow("int 127") << QVariant(127) << hex("04 7f");
    // Integers go seven bits to a byte, highest first, with the top bit set while more follow: 128
    // is 1 and 0, hence 81 00. The rows sit on both sides of each change in length.
    QTest::newRow("int 128") << QVariant(128) << hex("04 81 00");
    QTest::newRow("int 16383") << QVariant(16383) << hex("04 ff 7f");
    QTest::newRow("int 16384") << QVariant(16384) << hex("04 81 80 00");
    QTest::newRow("int 2097151") << QVariant(2097151) << hex("04 ff ff 7f");
    // A fourth byte carries eight full bits, which makes 29 in all. 2097152 is 2^21, so the groups
    // are 0, 0x40, 0 and 0x00, and the first three get the continuation bit: 80 c0 80 00.
    QTest::newRow("int 2097152") << QVariant(2097152) << hex("04 80 c0 80 00");
    QTest::newRow("int 2^28-1") << QVariant((1 << 28) - 1) << hex("04 bf ff ff ff");
    // Negative numbers are 29-bit two's complement, so -1 is all ones and -2^28 has just the
    // highest bit set. The range is therefore -2^28 to 2^28-1.
    QTest::newRow("int -1") << QVariant(-1) << hex("04 ff ff ff ff");
    QTest::newRow("int -2^28") << QVariant(-(1 << 28)) << hex("04 c0 80 80 00");
    QTest::newRow("double 0.5") << QVariant(0.5) << hex("05 3f e0 00 00 00 00 00 00");
    // A double keeps its own marker even when it is a whole number; this one is also the first
    // value past the integer range.
    QTest::newRow("double 2^28") << QVariant(268435456.0) << hex("05 41 b0 00 00 00 00 00 00");
    // The low bit of the header tells inline text (1) from a table reference (0), and the rest is
    // the length or index: 5 bytes give 5 * 2 + 1 = 0x0b.
    QTest::newRow("string") << QVariant(u"hello"_qs) << hex("06 0b 68 65 6c 6c 6f");
    QTest::newRow("empty string") << QVariant(u""_qs) << hex("06 01");
    // The length counts UTF-8 bytes, not QString's UTF-16 units: this character is two units but
    // four bytes, so the header is 4 * 2 + 1 = 9.
    QTest::newRow("non-BMP string") << QVariant(u"😀"_qs) << hex("06 09 f0 9f 98 80");
    QTest::newRow("CJK string") << QVariant(u"主"_qs) << hex("06 07 e4 b8 bb");
    // The empty string never enters the table; the second "a" is reference 0.
    QTest::newRow("string refs") << QVariant(QVariantList{u"a"_qs, u""_qs, u"a"_qs, u""_qs})
                                 << hex("09 09 01 06 03 61 06 01 06 00 06 01");
    // The low bits of 0b, binary 1011, say inline object, inline traits, not externalizable,
    // dynamic; the sealed count above them is 0. An empty class name (01) follows, then the pair
    // "a" and 1, and an empty name (01) ends the dynamic members.
    QTest::newRow("anonymous object") << QVariant(QVariantMap{{u"a"_qs, 1}}) << hex("0a 0b 01 03 61 04 01 01");
    // The second object refers to trait 0 and to the string "a".
    QTest::newRow("trait ref") << QVariant(QVariantList{QVariantMap{{u"a"_qs, 1}}, QVariantMap{{u"a"_qs, 2}}})
                               << hex("09 05 01 0a 0b 01 03 61 04 01 01 0a 01 00 04 02 01");
    // 0x23 is a sealed count of 2 shifted by four, plus 0011 for an inline object with inline
    // traits. The names come first, then the values in the same order. Without the dynamic bit
    // there is no closing empty name.
    QTest::newRow("sealed typed") << typed(u"Pt"_qs, {{u"x"_qs, 1}, {u"y"_qs, 2}}, {u"x"_qs, u"y"_qs})
                                  << hex("0a 23 05 50 74 03 78 03 79 04 01 04 02");
    // 0x1b is one sealed member with the dynamic bit set: the value of "s" comes first, then "d"
    // by name, then the closing 01.
    QTest::newRow("sealed and dynamic") << typed(u"C"_qs, {{u"s"_qs, 1}, {u"d"_qs, 2}}, {u"s"_qs})
                                        << hex("0a 1b 03 43 03 73 04 01 03 64 04 02 01");
    QTest::newRow("date") << QVariant(utc(1700000000000)) << hex("08 01 42 78 bc fe 56 80 00 00");
    // The count, 2 * 2 + 1 = 05, is followed by the associative part, here just the empty name 01
    // that ends it, and then by the dense values.
    QTest::newRow("dense array") << QVariant(QVariantList{1, u"x"_qs}) << hex("09 05 01 04 01 06 03 78");
    // The header counts dense values alone. The named pair "k" stands before them and is closed by
    // 01.
    QTest::newRow("associative array") << QVariant::fromValue(Amf3Array{{{u"k"_qs, u"v"_qs}}, {1}})
                                       << hex("09 03 03 6b 06 03 76 01 04 01");
    QTest::newRow("byte array") << QVariant(QByteArray("\x01\x02\x03")) << hex("0c 07 01 02 03");
    // Both XML kinds have the same body and differ in the marker, 0b or 07, which is how the flag
    // in Xml survives the trip.
    QTest::newRow("xml") << QVariant::fromValue(Xml{u"<a/>"_qs, false}) << hex("0b 09 3c 61 2f 3e");
    QTest::newRow("xml document") << QVariant::fromValue(Xml{u"<a/>"_qs, true}) << hex("07 09 3c 61 2f 3e");
    // After the count comes a byte for fixed length, then the elements as plain 32-bit numbers
    // with no marker and no variable length.
    QTest::newRow("int vector") << QVariant::fromValue(IntVector{{1, -1}, false})
                                << hex("0d 05 00 00 00 00 01 ff ff ff ff");
    QTest::newRow("uint vector") << QVariant::fromValue(UIntVector{{4294967295u}, true}) << hex("0e 03 01 ff ff ff ff");
    QTest::newRow("double vector") << QVariant::fromValue(DoubleVector{{1.5}, false})
                                   << hex("0f 03 00 3f f8 00 00 00 00 00 00");
    // Object vectors also name their element type, and their elements are full values with
    // markers, as are both the keys and the values of a dictionary.
    QTest::newRow("object vector") << QVariant::fromValue(ObjectVector{u"T"_qs, {1}, false})
                                   << hex("10 03 00 03 54 04 01");
    QTest::newRow("dictionary") << QVariant::fromValue(Dictionary{{{u"k"_qs, 1}}, false})
                                << hex("11 03 00 06 03 6b 04 01");
}

void TestAmf::amf3Vectors()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, bytes);
    // Comparing as spaced hex makes a mismatch readable in the test log.
    QCOMPARE(amf3Bytes(value).toHex(' '), bytes.toHex(' '));
    Reader r(bytes);
    QVariant out;
    QVERIFY2(r.readAmf3(&out), qPrintable(r.error()));
    // A value that decodes correctly but leaves bytes over would put every later value of a
    // message out of step.
    QVERIFY(r.atEnd());
    // The comparison is by description, which names types as well as values, so an integer that
    // came back as a double would not pass.
    QCOMPARE(describe(out), describe(value));
}

// Forms the writer never produces but peers send.
void TestAmf::amf3DecodeOnly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // The outer array is object 0, so the inner object is object 1.
    QTest::newRow("object ref") << hex("09 05 01 0a 0b 01 03 61 04 01 01 0a 02") << u"[{a:int:1},{a:int:1}]"_qs;
    // Dates share the object table with arrays and objects. The array is 0 and the date 1, so the
    // reference is 1 * 2 = 02; the byte array in the next row works the same way.
    QTest::newRow("date ref") << hex("09 05 01 08 01 00 00 00 00 00 00 00 00 08 02") << u"[date:0Z,date:0Z]"_qs;
    QTest::newRow("bytes ref") << hex("09 05 01 0c 03 aa 0c 02") << u"[bytes:aa,bytes:aa]"_qs;
    // Member names enter the same string table as values, so string reference 0 finds the "a" that
    // was first read as a name.
    QTest::newRow("string ref via member name")
        << hex("09 05 01 0a 0b 01 03 61 04 01 01 06 00") << u"[{a:int:1},str:\"a\"]"_qs;
    // Here 0a 01 is an inline object (low bit 1) whose traits are a reference (next bit 0) to
    // index 0. Only the value of "x" has to follow.
    QTest::newRow("typed object trait ref")
        << hex("09 05 01 0a 13 03 54 03 78 04 01 0a 01 04 02") << u"[typed T(x){x:int:1},typed T(x){x:int:2}]"_qs;
    QTest::newRow("4-byte int max") << hex("04 ff ff ff ff") << u"int:-1"_qs;
    QTest::newRow("4-byte positive") << hex("04 bf ff ff fe") << u"int:268435454"_qs;
    // Leading groups of zero are valid though wasteful; the writer would give 04 01 for the same
    // number.
    QTest::newRow("padded int") << hex("04 80 80 80 01") << u"int:1"_qs;
    // NaN stands for an invalid date and is no error, unlike the infinity in decodeErrors_data().
    QTest::newRow("NaN date") << hex("08 01 7f f8 00 00 00 00 00 00") << u"date:invalid"_qs;
    QTest::newRow("array assoc only") << hex("09 01 03 61 04 01 01") << u"array{a:int:1}[]"_qs;
}

void TestAmf::amf3DecodeOnly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    Reader r(bytes);
    QVariant out;
    QVERIFY2(r.readAmf3(&out), qPrintable(r.error()));
    QVERIFY(r.atEnd());
    QCOMPARE(describe(out), expected);
}

void TestAmf::amf0Vectors_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("number") << QVariant(1.5) << hex("00 3f f8 00 00 00 00 00 00");
    QTest::newRow("true") << QVariant(true) << hex("01 01");
    QTest::newRow("false") << QVariant(false) << hex("01 00");
    QTest::newRow("string") << QVariant(u"ab"_qs) << hex("02 00 02 61 62");
    QTest::newRow("empty string") << QVariant(u""_qs) << hex("02 00 00");
    QTest::newRow("non-BMP string") << QVariant(u"😀"_qs) << hex("02 00 04 f0 9f 98 80");
    // AMF0 objects have no member count: an empty name, 00 00, followed by the marker 09 ends
    // them.
    QTest::newRow("object") << QVariant(QVariantMap{{u"a"_qs, 1.0}})
                            << hex("03 00 01 61 00 3f f0 00 00 00 00 00 00 00 00 09");
    QTest::newRow("null") << QVariant::fromValue(nullptr) << hex("05");
    QTest::newRow("undefined") << QVariant() << hex("06");
    QTest::newRow("ECMA array") << QVariant::fromValue(EcmaArray{{{u"0"_qs, u"x"_qs}}})
                                << hex("08 00 00 00 01 00 01 30 02 00 01 78 00 00 09");
    // A strict array has a 32-bit count and no end marker, unlike the ECMA array above it.
    QTest::newRow("strict array") << QVariant(QVariantList{1.0, u"a"_qs})
                                  << hex("0a 00 00 00 02 00 3f f0 00 00 00 00 00 00 02 00 01 61");
    // Two bytes of time zone follow the double in AMF0, and the writer leaves them zero.
    QTest::newRow("date") << QVariant(utc(1700000000000)) << hex("0b 42 78 bc fe 56 80 00 00 00 00");
    // The members come out as the order list has them, "b" before "a", although the map itself
    // sorts "a" first.
    QTest::newRow("typed object") << typed(u"T"_qs, {{u"b"_qs, QVariant::fromValue(nullptr)}, {u"a"_qs, 2.0}},
                                           {u"b"_qs, u"a"_qs})
                                  << hex("10 00 01 54 00 01 62 05 00 01 61 00 40 00 00 00 00 00 00 00 00 00 09");
    QTest::newRow("xml document") << QVariant::fromValue(Xml{u"<a/>"_qs, true}) << hex("0f 00 00 00 04 3c 61 2f 3e");
    // AMF0 has no byte array type, so marker 11 switches to AMF3 for this one value.
    QTest::newRow("byte array switches") << QVariant(QByteArray("\x01")) << hex("11 0c 03 01");
}

void TestAmf::amf0Vectors()
{
    QFETCH(QVariant, value);
    QFETCH(QByteArray, bytes);
    QCOMPARE(amf0Bytes(value).toHex(' '), bytes.toHex(' '));
    Reader r(bytes);
    QVariant out;
    QVERIFY2(r.readAmf0(&out), qPrintable(r.error()));
    QVERIFY(r.atEnd());
    QCOMPARE(describe(out), describe(value));
}

void TestAmf::amf0DecodeOnly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    // The array is complex value 0, the object 1; a reference to 1 is the object again.
    QTest::newRow("reference") << hex("0a 00 00 00 02 03 00 01 61 05 00 00 09 07 00 01") << u"[{a:null},{a:null}]"_qs;
    // Strings take no table slot: reference 1 is the second object, not the string.
    QTest::newRow("reference skips primitives")
        << hex("0a 00 00 00 04 03 00 00 09 02 00 01 73 03 00 01 62 01 01 00 00 09 07 00 02")
        << u"[{},str:\"s\",{b:true},{b:true}]"_qs;
    // The count of an ECMA array is a hint; the end marker ends it.
    QTest::newRow("ECMA count wrong") << hex("08 00 00 00 05 00 01 61 01 01 00 00 09") << u"ecma{a:true}"_qs;
    QTest::newRow("long string") << hex("0c 00 00 00 02 61 62") << u"str:\"ab\""_qs;
    // The value behind the switch keeps its AMF3 type and comes out as an int, not as an AMF0
    // number.
    QTest::newRow("switch to AMF3") << hex("11 04 05") << u"int:5"_qs;
    // An empty class name gives a plain map and not a typed object.
    QTest::newRow("typed object without a class") << hex("10 00 00 00 01 61 05 00 00 09") << u"{a:null}"_qs;
    QTest::newRow("unsupported") << hex("0d") << u"undefined"_qs;
    // The zone ff c4 is -60 as a signed 16-bit number; the reader passes over it and the time
    // stays as sent.
    QTest::newRow("date with zone") << hex("0b 00 00 00 00 00 00 00 00 ff c4") << u"date:0Z"_qs;
}

void TestAmf::amf0DecodeOnly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    Reader r(bytes);
    QVariant out;
    QVERIFY2(r.readAmf0(&out), qPrintable(r.error()));
    QVERIFY(r.atEnd());
    QCOMPARE(describe(out), expected);
}

void TestAmf::amf0LongStringThreshold()
{
    // 65535 bytes is the most a 16-bit length can state; one more needs the long string marker 0c
    // and a 32-bit length.
    const QString shortest = QString(65535, u'a');
    const QString longer = QString(65536, u'a');
    QCOMPARE(amf0Bytes(shortest).left(3), hex("02 ff ff"));
    QCOMPARE(amf0Bytes(longer).left(5), hex("0c 00 01 00 00"));
    // The cut is by UTF-8 length: 21846 three-byte characters are 65538 bytes.
    QCOMPARE(quint8(amf0Bytes(QString(21846, QChar(0x4E3B))).at(0)), quint8(0x0C));
    const QByteArray encoded = amf0Bytes(longer);
    Reader r(encoded);
    QVariant out;
    QVERIFY(r.readAmf0(&out));
    QCOMPARE(out.toString(), longer);
}

void TestAmf::amf3TablesAcrossSwitches()
{
    // Two AMF0 values of one message, each switched to AMF3: the second refers to the first's
    // string and trait.
    const QByteArray bytes = hex("11 0a 0b 01 03 61 06 03 78 01 11 0a 01 00 06 02 01");
    Reader r(bytes);
    QVariant a, b;
    // The order counts: reading the first value fills the tables that the second one refers to.
    QVERIFY2(r.readAmf0(&a) && r.readAmf0(&b), qPrintable(r.error()));
    QCOMPARE(describe(b), u"{a:str:\"x\"}"_qs);
    // The first value takes 10 bytes, so the tail starts at the second switch marker. A fresh
    // reader has empty tables and already fails at the trait reference, before it reaches the
    // string ones.
    const QByteArray tail = bytes.mid(10);
    Reader fresh(tail);
    QVERIFY(!fresh.readAmf0(&b));
    QVERIFY2(fresh.error().contains(u"trait reference 0"_qs), qPrintable(fresh.error()));
}

void TestAmf::amf3WriterTablesUntilReset()
{
    Writer w;
    w.writeAmf3(u"abc"_qs);
    w.writeAmf3(u"abc"_qs);
    // Between the two resets of a table a repeat is just 06 00. After this call the reader's side
    // is expected to start anew as well, so the text must be written out in full again.
    w.resetAmf3Tables();
    w.writeAmf3(u"abc"_qs);
    QCOMPARE(w.data().toHex(' '), hex("06 07 61 62 63 06 00 06 07 61 62 63").toHex(' '));
}

void TestAmf::roundTripAmf3_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    // Integers outside the 29-bit range turn into doubles instead of being cut; the next row does
    // the same just below the lower limit.
    QTest::newRow("2^28 as double") << QVariant(qint64(1) << 28) << u"double:268435456"_qs;
    QTest::newRow("-2^28-1 as double") << QVariant(-(qint64(1) << 28) - 1) << u"double:-268435457"_qs;
    QTest::newRow("uint in range") << QVariant(7u) << u"int:7"_qs;
    QTest::newRow("uint beyond") << QVariant(4000000000u) << u"double:4000000000"_qs;
    // A double has 53 bits of precision, so 2^63-1 is rounded to 2^63 on the way.
    QTest::newRow("int64 max") << QVariant(std::numeric_limits<qint64>::max()) << u"double:9.2233720368547758e+18"_qs;
    QTest::newRow("whole double stays double") << QVariant(3.0) << u"double:3"_qs;
    QTest::newRow("string list") << QVariant(QStringList{u"a"_qs, u"b"_qs}) << u"[str:\"a\",str:\"b\"]"_qs;
    // AMF3 has a single array type, so an ECMA array returns as one with named members and an
    // empty dense part.
    QTest::newRow("ECMA array") << QVariant::fromValue(EcmaArray{{{u"k"_qs, 1}}}) << u"array{k:int:1}[]"_qs;
    QTest::newRow("hash") << QVariant(QVariantHash{{u"k"_qs, true}}) << u"{k:true}"_qs;
    QTest::newRow("typed, all dynamic") << typed(u"T"_qs, {{u"b"_qs, 1}, {u"a"_qs, 2}}, {})
                                        << u"typed T(){a:int:2,b:int:1}"_qs;
    // Repeated and empty sealed names are dropped, leaving "a" once. An empty name could not be
    // told from the end of the dynamic members if it were sent as one of them.
    QTest::newRow("typed, sealed name twice")
        << typed(u"T"_qs, {{u"a"_qs, 1}}, {u"a"_qs, u"a"_qs, u""_qs}) << u"typed T(a){a:int:1}"_qs;
    // Traits that differ only where a name holds a character a joined key could use between names.
    QTest::newRow("traits apart however their names run together")
        << typed(u"A"_qs, {{u"B"_qs, typed(u"A\u0000B"_qs, {}, {})}}, {u"B"_qs})
        << u"typed A(B){B:typed A\u0000B(){}}"_qs;
    QTest::newRow("invalid date") << QVariant(QDateTime()) << u"date:invalid"_qs;
    // The wire holds milliseconds since the epoch, so a local time returns as the same instant in
    // UTC.
    QTest::newRow("local date") << QVariant(QDateTime::fromMSecsSinceEpoch(5000, Qt::LocalTime)) << u"date:5000Z"_qs;
    QTest::newRow("url as text") << QVariant(QUrl(u"http://x/"_qs)) << u"str:\"http://x/\""_qs;
}

void TestAmf::roundTripAmf3()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    const QByteArray encoded = amf3Bytes(value);
    Reader r(encoded);
    QVariant out;
    QVERIFY2(r.readAmf3(&out), qPrintable(r.error()));
    QCOMPARE(describe(out), expected);
}

void TestAmf::roundTripAmf0_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("int as number") << QVariant(42) << u"double:42"_qs;
    QTest::newRow("int64 as number") << QVariant(qint64(1) << 40) << u"double:1099511627776"_qs;
    // AMF0 has no array with both parts, so dense values become members named by their index.
    QTest::newRow("mixed array as ECMA") << QVariant::fromValue(Amf3Array{{{u"k"_qs, u"v"_qs}}, {true}})
                                         << u"ecma{0:true,k:str:\"v\"}"_qs;
    // When a named member already uses an index, the dense value takes its place: "0" ends as
    // "dense", not "named".
    QTest::newRow("mixed array, index named twice")
        << QVariant::fromValue(Amf3Array{{{u"0"_qs, u"named"_qs}, {u"k"_qs, 1}}, {u"dense"_qs}})
        << u"ecma{0:str:\"dense\",k:double:1}"_qs;
    QTest::newRow("dense array as strict") << QVariant::fromValue(Amf3Array{{}, {true}}) << u"[true]"_qs;
    // The AMF0 marker 0f covers XML documents; the other kind goes through AMF3, as vectors do,
    // and so keeps its type.
    QTest::newRow("E4X xml switches") << QVariant::fromValue(Xml{u"<x/>"_qs, false}) << u"xml:<x/>"_qs;
    QTest::newRow("vector switches") << QVariant::fromValue(IntVector{{3}, false}) << u"vint[3]"_qs;
    QTest::newRow("anonymous typed") << typed(QString(), {{u"a"_qs, 1}}, {}) << u"{a:double:1}"_qs;
    QTest::newRow("nested") << QVariant(QVariantMap{{u"l"_qs, QVariantList{QVariantMap{{u"x"_qs, u""_qs}}}}})
                            << u"{l:[{x:str:\"\"}]}"_qs;
}

void TestAmf::roundTripAmf0()
{
    QFETCH(QVariant, value);
    QFETCH(QString, expected);
    const QByteArray encoded = amf0Bytes(value);
    Reader r(encoded);
    QVariant out;
    QVERIFY2(r.readAmf0(&out), qPrintable(r.error()));
    QCOMPARE(describe(out), expected);
}

void TestAmf::richRoundTrip()
{
    const QVariant value = richValue();
    {
        const QByteArray encoded = amf3Bytes(value);
        Reader r(encoded);
        QVariant out;
        QVERIFY2(r.readAmf3(&out), qPrintable(r.error()));
        QVERIFY(r.atEnd());
        QCOMPARE(describe(out), describe(value));
    }
    {
        // Through AMF0 the integers become numbers; the rest survives.
        const QByteArray encoded = amf0Bytes(value);
        Reader r(encoded);
        QVariant out;
        QVERIFY2(r.readAmf0(&out), qPrintable(r.error()));
        QVERIFY(r.atEnd());
        // Whole descriptions can't be compared here because the number types differ, so the test
        // checks the size and two samples.
        QCOMPARE(out.toList().size(), value.toList().size());
        QCOMPARE(describe(out.toList().at(7)), describe(value.toList().at(7)));
        QCOMPARE(describe(out.toList().at(4)), u"double:-5"_qs);
    }
}

void TestAmf::accessors_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("list");

    const QVariantMap m{{u"a"_qs, 1}};
    QTest::newRow("object") << QVariant(m) << u"{a:int:1}"_qs << u"[]"_qs;
    QTest::newRow("typed") << typed(u"T"_qs, m, {u"a"_qs}) << u"{a:int:1}"_qs << u"[]"_qs;
    QTest::newRow("ECMA") << QVariant::fromValue(EcmaArray{m}) << u"{a:int:1}"_qs << u"[]"_qs;
    // Names that run from 0 without a gap make a list, ordered by index and not by how they were
    // given.
    QTest::newRow("ECMA indexed") << QVariant::fromValue(EcmaArray{{{u"1"_qs, u"b"_qs}, {u"0"_qs, u"a"_qs}}})
                                  << u"{0:str:\"a\",1:str:\"b\"}"_qs << u"[str:\"a\",str:\"b\"]"_qs;
    // Index 1 is missing, so the list is empty instead of shifted or padded; the map still has
    // both members.
    QTest::newRow("ECMA with a gap") << QVariant::fromValue(EcmaArray{{{u"0"_qs, 1}, {u"2"_qs, 2}}})
                                     << u"{0:int:1,2:int:2}"_qs << u"[]"_qs;
    // The map merges both parts, with dense values under their index, while the list has the dense
    // part alone.
    QTest::newRow("AMF3 mixed") << QVariant::fromValue(Amf3Array{m, {true}}) << u"{0:true,a:int:1}"_qs << u"[true]"_qs;
    QTest::newRow("strict") << QVariant(QVariantList{1}) << u"{}"_qs << u"[int:1]"_qs;
    QTest::newRow("vector") << QVariant::fromValue(DoubleVector{{2.5}, false}) << u"{}"_qs << u"[double:2.5]"_qs;
    // A value of another kind gives an empty result, so callers get no error to tell it from an
    // empty container.
    QTest::newRow("text") << QVariant(u"x"_qs) << u"{}"_qs << u"[]"_qs;
}

void TestAmf::accessors()
{
    QFETCH(QVariant, value);
    QFETCH(QString, map);
    QFETCH(QString, list);
    QCOMPARE(describe(asMap(value)), map);
    QCOMPARE(describe(asList(value)), list);
}

// Malformed input a peer may send: each gets a clear error naming the fault.
void TestAmf::decodeErrors_data()
{
    QTest::addColumn<bool>("amf3");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");

    // 07 is binary 0111, whose third bit marks a class that writes its own format. The reader
    // can't know where such data ends, so it stops and names the class.
    QTest::newRow("AMF3 externalizable") << true << hex("0a 07 1f 41 72 72 61 79 43 6f 6c 6c 65 63 74 69 6f 6e 00")
                                         << u"externalizable class \"ArrayCollection\""_qs;
    // The array is entered as object 0 before its elements are read, so its element 09 00 points
    // back at the unfinished array. A QVariant tree can't hold such a cycle.
    QTest::newRow("AMF3 self array") << true << hex("09 03 01 09 00") << u"contains it"_qs;
    QTest::newRow("AMF3 self object") << true << hex("0a 0b 01 03 61 0a 00 01") << u"contains it"_qs;
    // 04 is a reference to index 2, while the table holds just the outer array.
    QTest::newRow("AMF3 object ref beyond") << true << hex("09 03 01 0a 04") << u"object reference 2 to one of 1"_qs;
    QTest::newRow("AMF3 string ref beyond") << true << hex("06 02") << u"string reference 1 to one of 0"_qs;
    QTest::newRow("AMF3 trait ref beyond") << true << hex("0a 05") << u"trait reference 1 to one of 0"_qs;
    QTest::newRow("AMF3 unknown marker") << true << hex("12") << u"unknown AMF3 type 0x12"_qs;
    // All 29 bits are set: the lowest says inline and the other 28 give the length 268435455, with
    // a single byte left in the input.
    QTest::newRow("AMF3 huge string") << true << hex("06 ff ff ff ff 61") << u"a string needs 268435455 bytes"_qs;
    QTest::newRow("AMF3 huge array") << true << hex("09 ff ff ff ff 01 04 01") << u"an array of 268435455 values"_qs;
    QTest::newRow("AMF3 huge bytes") << true << hex("0c bf ff ff ff") << u"a byte array needs"_qs;
    QTest::newRow("AMF3 huge vector") << true << hex("0f bf ff ff ff 00") << u"a vector needs"_qs;
    QTest::newRow("AMF3 huge object vector") << true << hex("10 bf ff ff ff 00 01") << u"a vector of"_qs;
    QTest::newRow("AMF3 huge dictionary") << true << hex("11 bf ff ff ff 00") << u"a dictionary of"_qs;
    // The low bits 0011 mean inline and sealed, and the count above them is 0xffffff, or 16777215
    // names that are not there.
    QTest::newRow("AMF3 huge sealed count") << true << hex("0a bf ff ff f3 01") << u"sealed members"_qs;
    QTest::newRow("AMF3 date out of range") << true << hex("08 01 7f f0 00 00 00 00 00 00") << u"date out of range"_qs;
    QTest::newRow("AMF0 ref loop") << false << hex("03 00 01 61 07 00 00 00 00 09") << u"contains it"_qs;
    // The array is 0 and the object 1. The string takes no slot, so reference 2 is one too far.
    QTest::newRow("AMF0 ref to a primitive")
        << false << hex("0a 00 00 00 03 03 00 00 09 02 00 01 73 07 00 02") << u"reference 2 to one of 2"_qs;
    QTest::newRow("AMF0 object end as value") << false << hex("09") << u"object end marker where a value"_qs;
    QTest::newRow("AMF0 movie clip") << false << hex("04") << u"reserved type 0x04"_qs;
    QTest::newRow("AMF0 record set") << false << hex("0e") << u"reserved type 0x0e"_qs;
    QTest::newRow("AMF0 unknown marker") << false << hex("12") << u"unknown AMF0 type 0x12"_qs;
    // An empty name must be followed by the end marker 09; here a null marker stands in its place.
    QTest::newRow("AMF0 empty name without end") << false << hex("03 00 00 05") << u"empty member name"_qs;
    // The stated count of 1 is already met, yet the reader still looks for another name, since the
    // end marker and not the count closes the array.
    QTest::newRow("AMF0 ECMA without end marker")
        << false << hex("08 00 00 00 01 00 01 61 05") << u"a member name needs 2 bytes"_qs;
    QTest::newRow("AMF0 huge strict array") << false << hex("0a ff ff ff ff 05") << u"an array of 4294967295"_qs;
    QTest::newRow("AMF0 huge long string") << false << hex("0c ff ff ff ff 61") << u"a long string needs"_qs;
    // XML documents use the long string form, so the error speaks of a long string.
    QTest::newRow("AMF0 huge xml") << false << hex("0f 7f ff ff ff") << u"a long string needs"_qs;
    QTest::newRow("empty input") << false << QByteArray() << u"a type marker needs 1 bytes, 0 remain"_qs;
}

void TestAmf::decodeErrors()
{
    QFETCH(bool, amf3);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    Reader r(bytes);
    // Preset to a known text, so the check below shows that a failed read leaves the caller's
    // value alone.
    QVariant out = u"untouched"_qs;
    QVERIFY(!(amf3 ? r.readAmf3(&out) : r.readAmf0(&out)));
    QVERIFY2(r.error().contains(error), qPrintable(r.error()));
    QVERIFY(r.error().startsWith(u"AMF decode error at byte "_qs));
    QCOMPARE(out.toString(), u"untouched"_qs);
    // A failed reader stays failed.
    QVERIFY(!r.readAmf0(&out));
}

// The codec needs no event loop, so these tests run without an application object.
QTEST_APPLESS_MAIN(TestAmf)
#include "tst_amf.moc"
