// The percent-decoding of the service's escaped texts.
#include "chat/unescape.h"

#include <QTest>

// Runs chat::unescape over a table of input and expected output, one comparison per row. The rows
// fix which escapes decode, in what unit, and that a malformed escape comes back unchanged.
class TstUnescape : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
};

void TstUnescape::decode_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("plain") << "abc 123" << "abc 123";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("%u escapes give UTF-16 units") << "%u5C0F%u96E8" << "小雨";
    QTest::newRow("lower-case hex") << "%u5c0f%u96e8" << "小雨";
    QTest::newRow("a surrogate pair from two escapes") << "%uD83D%uDE00" << QString::fromUtf8("😀");
    QTest::newRow("%XX is one Latin-1 unit") << "caf%E9" << QString::fromUtf8("café");
    // The three escapes give three separate units, 0xE5, 0xB0 and 0x8F, because bytes are not
    // gathered into a UTF-8 sequence.
    QTest::newRow("UTF-8 escapes do not make the character")
        << "%E5%B0%8F" << QString(QChar(0xE5)) + QChar(0xB0) + QChar(0x8F);
    QTest::newRow("space and plus") << "a%20b+c" << "a b+c";
    QTest::newRow("lone percent") << "100%" << "100%";
    QTest::newRow("one hex digit") << "%4" << "%4";
    QTest::newRow("not hex") << "%zz%u12G4" << "%zz%u12G4";
    QTest::newRow("short %u falls back to nothing") << "%u12" << "%u12";
    QTest::newRow("%u with two hex digits after is copied") << "%uAB" << "%uAB";
    QTest::newRow("escapes next to each other") << "%41%42%u0043" << "ABC";
    // Only %25 is replaced, and the scan moves on past it, so the percent it produces does not
    // join the following 41 to make an A.
    QTest::newRow("an escaped percent is not decoded twice") << "%2541" << "%41";
    QTest::newRow("NUL unit") << "a%00b" << QString(QStringLiteral("a")) + QChar(0) + u'b';
}

void TstUnescape::decode()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(chat::unescape(in), out);
}

QTEST_MAIN(TstUnescape)
#include "tst_unescape.moc"
