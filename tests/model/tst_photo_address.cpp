// The one photo address builder: the AID as one escaped path segment of the photo host.
#include "model/PhotoAddress.h"

#include <QTest>

// Checks the address built from a host, an AID and a size, one table row at a time. The AID must
// stay a single path segment whatever characters it holds, and an AID that cannot name a photo
// gives an empty address.
class TstPhotoAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void address_data();
    void address();
};

void TstPhotoAddress::address_data()
{
    QTest::addColumn<QString>("aid");
    QTest::addColumn<bool>("row");
    QTest::addColumn<QString>("address");
    const QString host = QStringLiteral("http://photo.test");
    QTest::newRow("row") << "A77" << true << host + u"/A_PH/A77/1-135x135.jpg";
    QTest::newRow("host actions") << "A77" << false << host + u"/A_PH/A77/1-200x200.jpg";
    QTest::newRow("slashes stay in the segment")
        << "../../etc/x" << true << host + u"/A_PH/..%2F..%2Fetc%2Fx/1-135x135.jpg";
    QTest::newRow("query and fragment") << "a?b=1#c" << false << host + u"/A_PH/a%3Fb%3D1%23c/1-200x200.jpg";
    QTest::newRow("another host") << "@evil.test" << true << host + u"/A_PH/%40evil.test/1-135x135.jpg";
    // The percent sign is escaped too: "%2F" becomes "%252F", so decoding once gives back the AID
    // and not a slash.
    QTest::newRow("space and percent") << "a b%2F" << true << host + u"/A_PH/a%20b%252F/1-135x135.jpg";
    QTest::newRow("CJK") << "小美" << true << host + u"/A_PH/%E5%B0%8F%E7%BE%8E/1-135x135.jpg";
    // Dots are not escaped, and a segment of only ".." or "." would be resolved as a path step, so
    // both give no address.
    QTest::newRow("dot segment names no photo") << ".." << false << "";
    QTest::newRow("one dot names no photo") << "." << true << "";
    QTest::newRow("empty names no photo") << "" << false << "";
}

void TstPhotoAddress::address()
{
    QFETCH(QString, aid);
    QFETCH(bool, row);
    QFETCH(QString, address);
    QCOMPARE(PhotoAddress::of(QStringLiteral("http://photo.test"), aid,
                              row ? PhotoAddress::Size::ListRow : PhotoAddress::Size::HostActions),
             address);
}

QTEST_GUILESS_MAIN(TstPhotoAddress)
#include "tst_photo_address.moc"
