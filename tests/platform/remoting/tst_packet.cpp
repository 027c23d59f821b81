// The remoting envelope: request and reply packets byte for byte, and malformed packets.
#include "platform/amf/amfdescribe.h"
#include "platform/remoting/packet.h"

#include <QTest>

using namespace remoting;
using amftest::describe;

namespace {
// fromHex skips the spaces, so packets can be written in readable groups. The result carries its
// own length, so zero bytes in it are kept.
QByteArray hex(const char *s)
{
    return QByteArray::fromHex(QByteArray(s));
}
} // namespace

// Fixed byte strings pin the format itself, since a round trip alone would not notice a mistake
// made alike in encoding and decoding.
class TestPacket : public QObject
{
    Q_OBJECT

private slots:
    void requestBytes();
    void requestRoundTrip();
    void requestBodySharesTables();
    void replyBytes();
    void replyVersions_data();
    void replyVersions();
    void replyLengths_data();
    void replyLengths();
    void malformed_data();
    void malformed();
};

void TestPacket::requestBytes()
{
    // Each argument restarts the AMF3 tables, so the second "a" is written out again.
    const QByteArray bytes = encodeRequest(u"svc.m"_qs, u"/1"_qs, {u"a"_qs, u"a"_qs, 1});
    QCOMPARE(bytes.toHex(' '), hex("00 03 00 00 00 01 00 05 73 76 63 2e 6d 00 02 2f 31 00 00 00 10"
                                   " 0a 00 00 00 03 11 06 03 61 11 06 03 61 11 04 01")
                                   .toHex(' '));
}

// Compares descriptions rather than variants, because they show the type as well: an int that came
// back as a double would differ.
void TestPacket::requestRoundTrip()
{
    const QVariantList args{u"帳號"_qs, QVariant(), QVariant::fromValue(nullptr),   u""_qs,
                            0,          2.5,        QVariantMap{{u"k"_qs, u"v"_qs}}};
    const QByteArray bytes = encodeRequest(u"fcs.FCS_REMOTING"_qs, u"/12"_qs, args);
    QList<Request> calls;
    QString error;
    QVERIFY2(decodeRequest(bytes, &calls, &error), qPrintable(error));
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls[0].target, u"fcs.FCS_REMOTING"_qs);
    QCOMPARE(calls[0].responseUri, u"/12"_qs);
    QCOMPARE(describe(calls[0].args), describe(args));
}

// Complements requestBytes: the encoder repeats the string for each argument, but the decoder must
// also accept a reference to an earlier one. The message length is ff ff ff ff, meaning unknown,
// so the end has to be found from the values themselves.
void TestPacket::requestBodySharesTables()
{
    // The classic player keeps the AMF3 tables across the 0x11 values of one body: the second
    // argument is string reference 0.
    const QByteArray bytes = hex("00 03 00 00 00 01 00 01 74 00 02 2f 31 ff ff ff ff"
                                 " 0a 00 00 00 02 11 06 03 61 11 06 00");
    QList<Request> calls;
    QString error;
    QVERIFY2(decodeRequest(bytes, &calls, &error), qPrintable(error));
    QCOMPARE(describe(calls.value(0).args), u"[str:\"a\",str:\"a\"]"_qs);
}

// A result goes to the response URI plus /onResult and a fault to the URI plus /onStatus. In
// version 3 the value follows a marker byte 11; in version 0 it stands alone as AMF0.
void TestPacket::replyBytes()
{
    QCOMPARE(encodeReply(u"/1"_qs, 5).toHex(' '),
             hex("00 03 00 00 00 01 00 0b 2f 31 2f 6f 6e 52 65 73 75 6c 74 00 04 6e 75 6c 6c 00 00 00 03 11 04 05")
                 .toHex(' '));
    QCOMPARE(
        encodeReply(u"/2"_qs, true, true, 0).toHex(' '),
        hex("00 00 00 00 00 01 00 0b 2f 32 2f 6f 6e 53 74 61 74 75 73 00 04 6e 75 6c 6c 00 00 00 02 01 01").toHex(' '));
}

// The same value is expected in all four rows except for the number, which version 0 can only
// carry as a double.
void TestPacket::replyVersions_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<bool>("fault");
    QTest::addColumn<QString>("expected");
    QTest::newRow("v3 result") << 3 << false << u"{CHK:str:\"UID_LOGON\",N:int:3}"_qs;
    QTest::newRow("v3 fault") << 3 << true << u"{CHK:str:\"UID_LOGON\",N:int:3}"_qs;
    QTest::newRow("v0 result") << 0 << false << u"{CHK:str:\"UID_LOGON\",N:double:3}"_qs;
    QTest::newRow("v0 fault") << 0 << true << u"{CHK:str:\"UID_LOGON\",N:double:3}"_qs;
}

void TestPacket::replyVersions()
{
    QFETCH(int, version);
    QFETCH(bool, fault);
    QFETCH(QString, expected);
    // The value sits in the second message, next to one with the opposite fault flag, so picking
    // the wrong message shows in both the flag and the value.
    const QVariantMap value{{u"CHK"_qs, u"UID_LOGON"_qs}, {u"N"_qs, 3}};
    // Two answers in one packet; each is found by its own response URI.
    const QByteArray bytes = encodeReply({{u"/1"_qs, u"other"_qs, !fault}, {u"/2"_qs, value, fault}}, quint16(version));
    // Starts out wrong on purpose, so the comparison below passes only if decodeReply() sets it.
    bool isFault = !fault;
    QVariant out;
    QString error;
    QVERIFY2(decodeReply(bytes, u"/2"_qs, &isFault, &out, &error), qPrintable(error));
    QCOMPARE(isFault, fault);
    QCOMPARE(describe(out), expected);
    // A URI that neither message answers is an error naming that URI, not a default value.
    QVERIFY(!decodeReply(bytes, u"/3"_qs, &isFault, &out, &error));
    QVERIFY2(error.contains(u"no answer to /3"_qs), qPrintable(error));
}

void TestPacket::replyLengths_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");
    // Version 0 with one header, h1, that must be understood. Each row appends the header's length
    // and value and then one message.
    const char *head = "00 00 00 01 00 02 68 31 01 ";
    // A header, then the message; lengths exact, unknown (-1), zero, or longer than the value.
    QTest::newRow("exact") << hex(QByteArray(head).append("00 00 00 01 05 00 01 00 0b 2f 31 2f 6f 6e 52 65 73 75 6c "
                                                          "74 00 00 00 00 00 02 01 01"))
                           << u"true"_qs;
    QTest::newRow("unknown") << hex(QByteArray(head).append("ff ff ff ff 05 00 01 00 0b 2f 31 2f 6f 6e 52 65 73 75 6c "
                                                            "74 00 00 ff ff ff ff 01 01"))
                             << u"true"_qs;
    // The message claims 4 bytes but its value takes 2, so the decoder must step over the two ff.
    // The final 0a lies beyond the message and is tolerated.
    QTest::newRow("padded") << hex(QByteArray(head).append("00 00 00 01 05 00 01 00 0b 2f 31 2f 6f 6e 52 65 73 75 6c "
                                                           "74 00 00 00 00 00 04 01 01 ff ff 0a"))
                            << u"true"_qs;
}

void TestPacket::replyLengths()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);
    Packet p;
    QString error;
    QVERIFY2(decodePacket(bytes, &p, &error), qPrintable(error));
    QCOMPARE(p.headers.size(), 1);
    QCOMPARE(p.headers[0].name, u"h1"_qs);
    QVERIFY(p.headers[0].mustUnderstand);
    QCOMPARE(describe(p.headers[0].value), u"null"_qs);
    QCOMPARE(describe(p.messages.value(0).body), expected);
}

// Each row breaks the packet at a different depth and expects the error to say where.
void TestPacket::malformed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QByteArray() << u"0 bytes"_qs;
    // The first two bytes are read as the version: "<h" is 0x3c68, which is 15464. This is how an
    // HTML error page shows itself.
    QTest::newRow("html") << QByteArray("<html><body>Fatal error</body></html>") << u"version 15464"_qs;
    QTest::newRow("no message count") << hex("00 03 00 00") << u"needs 2 bytes"_qs;
    QTest::newRow("length beyond the data")
        << hex("00 03 00 00 00 01 00 01 74 00 00 00 00 00 09 01") << u"a value of 9 bytes with 1 left"_qs;
    // The bytes needed to finish the value do follow, but outside its stated length of 2. Reading
    // on into them must count as an error.
    QTest::newRow("value broken inside its length")
        << hex("00 03 00 00 00 01 00 01 74 00 00 00 00 00 02 11 06 06 00") << u"message \"t\""_qs;
    // Two messages are announced and one is present, so the decoder runs out at the 2-byte length
    // of the second one's name.
    QTest::newRow("missing message") << hex("00 03 00 00 00 02 00 01 74 00 00 00 00 00 01 05") << u"needs 2 bytes"_qs;
    QTest::newRow("header broken") << hex("00 00 00 01 00 01 68 00 ff ff ff ff 09") << u"header \"h\""_qs;
}

void TestPacket::malformed()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    Packet p;
    QString why;
    QVERIFY(!decodePacket(bytes, &p, &why));
    // The same prefix reaches the user of a Gateway: TestGateway expects it after "failed " for a
    // garbage body.
    QVERIFY2(why.startsWith(u"not an AMF packet: "_qs), qPrintable(why));
    QVERIFY2(why.contains(error), qPrintable(why));
    QList<Request> calls;
    // Whatever decodePacket() rejects, decodeRequest() must reject as well.
    QVERIFY(!decodeRequest(bytes, &calls, &why));
}

// Encoding and decoding work on byte arrays alone, so unlike the gateway tests these need no
// application object or event loop.
QTEST_APPLESS_MAIN(TestPacket)
#include "tst_packet.moc"
