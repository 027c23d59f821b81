// The splash chooser: the iOS table, the density rule elsewhere, and the embedded covers.
#include "comps_web/SPLASH_SCREEN_IMG.h"

#include <QImage>
#include <QSet>
#include <QTest>

// Checks which splash image is picked for a manufacturer, a screen size and a dpi. An iOS device
// is looked up in a table of screen sizes and falls back to the density rule when its size is not
// listed; other platforms use the density rule at once, even for a size the table knows. The last
// test opens the image behind each source and compares it with the size the source declares.
class TstSplash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void iosTable_data();
    void iosTable();
    void otherPlatformsUseTheDensityRule_data();
    void otherPlatformsUseTheDensityRule();
    void sixteenSourcesOverThirteenCovers();
};

// The names are keys compared letter for letter, so their spelling has to match the source list
// exactly, IPHOEN included.
void TstSplash::iosTable_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QString>("source");
    QTest::newRow("iPhone 6 Plus") << QSize(1242, 2208) << "IPHOEN_6P";
    QTest::newRow("iPad retina") << QSize(1536, 2048) << "IPAD_RETINA";
    QTest::newRow("iPad") << QSize(768, 1024) << "IPAD_CLASSIC";
    QTest::newRow("iPhone 6") << QSize(750, 1334) << "IPHOEN_6";
    // A width of 750 is enough by itself, whereas a width of 640 needs the height to tell 1136
    // from 960.
    QTest::newRow("750 any height") << QSize(750, 1000) << "IPHOEN_6";
    QTest::newRow("iPhone 5") << QSize(640, 1136) << "IPHONE_5";
    QTest::newRow("iPhone 4") << QSize(640, 960) << "IPHOEN_RETINA";
    QTest::newRow("iPhone") << QSize(320, 480) << "IPHOEN_CLASSIC";
    // An empty name means that the table has no entry for the screen.
    QTest::newRow("not listed") << QSize(1125, 2436) << "";
}

void TstSplash::iosTable()
{
    QFETCH(QSize, screen);
    QFETCH(QString, source);
    QCOMPARE(SPLASH_SCREEN_IMG::iosSource(screen), source);
    const auto &picked = SPLASH_SCREEN_IMG::getImageForScreen(QStringLiteral("Apple iOS"), screen, 326);
    if (!source.isEmpty())
        QCOMPARE(picked.name, source);
    else
        QCOMPARE(picked.name, SPLASH_SCREEN_IMG::pick(screen, 326).name);
}

void TstSplash::otherPlatformsUseTheDensityRule_data()
{
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QSize>("screen");
    // QTest checks the type of each value streamed into a column, so the rows write 480.0 and not
    // 480.
    QTest::addColumn<double>("dpi");
    QTest::addColumn<QString>("source");
    // The same pixels give IPHOEN_6P on iOS, so the manufacturer has to be looked at before the
    // size.
    QTest::newRow("Android 1242x2208 is not given the iOS one")
        << "Android Samsung" << QSize(1242, 2208) << 480.0 << "XXHDPI_1242x2208";
    QTest::newRow("mdpi phone") << "Android" << QSize(320, 480) << 160.0 << "MDPI_320x480";
    // The chosen cover may be shorter than the screen: 800 against 854.
    QTest::newRow("hdpi 480x854") << "Android" << QSize(480, 854) << 240.0 << "HDPI_480x800";
    QTest::newRow("hdpi qHD") << "Android" << QSize(540, 960) << 250.0 << "HDPI_540x960";
    QTest::newRow("xhdpi 720p") << "Android" << QSize(720, 1280) << 320.0 << "XHDPI_800x1280";
    QTest::newRow("xxhdpi 1080p") << "Android" << QSize(1080, 1920) << 440.0 << "XXHDPI_1200x1920";
    QTest::newRow("xxxhdpi 1440p") << "Android" << QSize(1440, 2560) << 640.0 << "XXXHDPI_1600x2560";
    QTest::newRow("landscape tablet") << "Android" << QSize(1280, 800) << 213.0 << "HDPI_540x960";
    // No cover is as small as 240x320, so the smallest one is used and the result is never empty
    // here.
    QTest::newRow("screen below every cover") << "Android" << QSize(240, 320) << 120.0 << "MDPI_320x480";
    // At only 96 dpi the large screen still gets an XXHDPI cover, so the pixel size counts and not
    // the dpi alone.
    QTest::newRow("desktop") << "Linux" << QSize(1920, 1080) << 96.0 << "XXHDPI_1200x1920";
}

void TstSplash::otherPlatformsUseTheDensityRule()
{
    QFETCH(QString, manufacturer);
    QFETCH(QSize, screen);
    QFETCH(double, dpi);
    QFETCH(QString, source);
    QCOMPARE(SPLASH_SCREEN_IMG::getImageForScreen(manufacturer, screen, dpi).name, source);
}

void TstSplash::sixteenSourcesOverThirteenCovers()
{
    const auto &all = SPLASH_SCREEN_IMG::sources();
    QCOMPARE(all.size(), 16);
    // Sets drop repeats, so the totals below prove that the 16 names are all different while some
    // sources share an image.
    QSet<QString> names, images;
    for (const auto &s : all) {
        names.insert(s.name);
        images.insert(s.image);
        const QImage img(s.image);
        QVERIFY2(!img.isNull(), qPrintable(s.image));
        // Since each source is compared with its own declared size, sources that share an image
        // must declare the same pixels.
        QCOMPARE(img.size(), s.pixels);
        // Samples a point just inside the top left corner, where every cover has to be black.
        QCOMPARE(img.pixelColor(2, 2), QColor(Qt::black));
    }
    QCOMPARE(names.size(), 16);
    QCOMPARE(images.size(), 13);
    // These are the seven names that iosTable expects, and each must resolve to a source or the
    // table would point at nothing.
    for (const char *ios :
         {"IPAD_CLASSIC", "IPAD_RETINA", "IPHOEN_6", "IPHOEN_6P", "IPHOEN_CLASSIC", "IPHOEN_RETINA", "IPHONE_5"})
        QVERIFY2(SPLASH_SCREEN_IMG::source(QString::fromLatin1(ios)), ios);
}

QTEST_MAIN(TstSplash)
#include "tst_splash.moc"
