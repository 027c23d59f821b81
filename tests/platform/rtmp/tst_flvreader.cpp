// The FLV tag reader: whole files, files cut short and what is no FLV at all.
#include "platform/rtmp/flvreader.h"

#include <QTest>

namespace {

// Builds one tag as it stands in a file: an 11-byte header, the body and the trailing back
// pointer.
QByteArray tag(quint8 type, quint32 ts, const QByteArray &body)
{
    QByteArray t;
    t.append(char(type));
    t.append(char(body.size() >> 16)).append(char(body.size() >> 8)).append(char(body.size()));
    // The low 24 bits come first and the top byte last, so 0x01234567 is stored as 23 45 67 01.
    t.append(char(ts >> 16)).append(char(ts >> 8)).append(char(ts)).append(char(ts >> 24));
    t.append(QByteArray(3, 0));
    t.append(body);
    const quint32 back = quint32(11 + body.size());
    t.append(char(back >> 24)).append(char(back >> 16)).append(char(back >> 8)).append(char(back));
    return t;
}

// The signature, version and flags, a header size of 9, and then the four zero bytes of the back
// pointer that precedes the first tag.
QByteArray header()
{
    return QByteArray::fromHex("464c5601050000000900000000");
}

} // namespace

class TstFlvReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTagsWithFullTimestamps()
    {
        // The second body holds a zero byte, so its length is given explicitly; a plain literal
        // would end there.
        const QByteArray file =
            header() + tag(18, 0, "meta") + tag(9, 0x01234567, QByteArray("\x17\x00", 2)) + tag(8, 40, "\xaf\x01x");
        QList<rtmp::FlvTag> tags;
        QString error;
        QVERIFY(rtmp::readFlv(file, &tags, &error));
        QCOMPARE(tags.size(), 3);
        QCOMPARE(tags[1].type, quint8(9));
        QCOMPARE(tags[1].timestamp, 0x01234567u);
        QCOMPARE(tags[1].body, QByteArray("\x17\x00", 2));
        QCOMPARE(tags[2].body, QByteArray("\xaf\x01x"));
    }

    // tagsRead is the number of whole tags before the damage. They are still handed out although
    // the read as a whole fails.
    void refusesWhatIsBroken_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("tagsRead");
        const QByteArray good = header() + tag(9, 0, "abc");
        QTest::newRow("not FLV") << QByteArray("GIF89a...") << 0;
        QTest::newRow("empty") << QByteArray() << 0;
        // 6 bytes end inside the 11-byte tag header. The next row keeps 12, the full header and
        // one of the three body bytes.
        QTest::newRow("tag header cut") << good + tag(8, 1, "xy").left(6) << 1;
        QTest::newRow("tag body cut") << good + tag(8, 1, "xyz").left(12) << 1;
        // A header that claims to end inside itself, or far past any real one, would have the
        // tags read from the wrong bytes.
        QTest::newRow("header size inside the header")
            << QByteArray::fromHex("464c5601050000000000000000") + QByteArray(36, 0) << 0;
        // 0x0401 is 1025, one more than a kilobyte.
        QTest::newRow("header size past a kilobyte") << QByteArray::fromHex("464c5601050000040100000000") + good << 0;
        // The tag declares 0xFFFFFF = 16777215 body bytes and only one follows.
        QTest::newRow("huge declared length") << good + QByteArray::fromHex("08ffffff0000000000000061") << 1;
    }
    void refusesWhatIsBroken()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, tagsRead);
        QList<rtmp::FlvTag> tags;
        QString error;
        QVERIFY(!rtmp::readFlv(file, &tags, &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(tags.size(), tagsRead);
    }
};

QTEST_APPLESS_MAIN(TstFlvReader)
#include "tst_flvreader.moc"
