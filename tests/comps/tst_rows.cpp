// The host row's and menu row's hand-over as tables, and the photo item's delay and retry; no window.
#include "comps/HListItemRenderer.h"
#include "comps/HMENU.h"
#include "comps/HTextInputSkinChat.h"
#include "model/Model.h"
#include "support/eventorder.h"
#include "support/photoserver.h"
#include "ui/CachedImage.h"

#include <QImage>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Builds a new host record with fixed id, name and photo, leaving the tests to vary what the row
// derives its texts from. R4 is the host's state and PAY5 the room mode; PAY6 is shown as the
// one-to-many price and PAY7 as the one-to-one price. R3 switches the microphone mark and AR4
// picks the rating mark with its colour.
RoomPtr room(const QString &r4, quint32 pay5, quint32 pay6, quint32 pay7, const QString &r3, const QString &ar4)
{
    auto r = RoomPtr::create();
    r->AID = QStringLiteral("A9");
    r->NAME = QStringLiteral("小美");
    r->R4 = r4;
    r->PAY5 = pay5;
    r->PAY6 = pay6;
    r->PAY7 = pay7;
    r->R3 = r3;
    r->AR4 = ar4;
    r->PHOTO = QStringLiteral("http://127.0.0.1:1/A_PH/A9/1-135x135.jpg");
    return r;
}
} // namespace

// Feeds records straight to the row objects through setData and reads back what they would show.
// Rows are reused for several records in some tests, because what survives from one record to the
// next is part of the behaviour checked.
class TstRows : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before every test function and before each data row. hostRowLanguage
    // changes Model::SYS_LANG without restoring it, so later tests rely on this reset.
    void init() { Model::resetForTest(); }

    void hostRow_data();
    void hostRow();
    void hostRowLanguage_data();
    void hostRowLanguage();
    void hostRowKeepsWhatItShowsWithoutRecord();
    void ratingColourKeptForUnknownRating();
    void menuRow_data();
    void menuRow();
    void photoDelayAndRetry();
    void chatInputSkin();
};

void TstRows::hostRow_data()
{
    QTest::addColumn<RoomPtr>("record");
    QTest::addColumn<QString>("AC1");
    QTest::addColumn<QString>("AC2");
    QTest::addColumn<QString>("priceColor");
    QTest::addColumn<QString>("LSTAT");
    QTest::addColumn<QString>("LSTATColor");
    QTest::addColumn<QString>("band"); // colour@opacity
    QTest::addColumn<QString>("R3");
    QTest::addColumn<QString>("AR4"); // text@colour

    // An available host, R4 of 1, takes its state text from PAY5. Mode 0 shows both prices, 20
    // from PAY6 and 40 from PAY7, and the band stays hidden at opacity 0. R3 of 1 gives the
    // microphone mark, and AR4 of 0 the green rating.
    QTest::newRow("free chat") << room("1", 0, 20, 40, "1", "0") << "一對多: 20 點/分"
                               << "一對一: 40 點/分"
                               << "#666666"
                               << "免費聊天"
                               << "#99004e"
                               << "#AAAAAA@0"
                               << "麥"
                               << "普@#449900";
    // Mode 1 reads the same as mode 0. R3 of 0 leaves its mark empty, and AR4 of 1 gives the red
    // rating.
    QTest::newRow("mode 1") << room("1", 1, 20, 40, "0", "1") << "一對多: 20 點/分"
                            << "一對一: 40 點/分"
                            << "#666666"
                            << "免費聊天"
                            << "#99004e"
                            << "#AAAAAA@0"
                            << ""
                            << "限@#cc0000";
    // Mode 2 empties the one-to-many line although PAY6 holds 10; the mode alone decides this.
    QTest::newRow("one-to-one only") << room("1", 2, 10, 30, "0", "2") << ""
                                     << "一對一: 30 點/分"
                                     << "#666666"
                                     << "一對一"
                                     << "#4e9900"
                                     << "#AAAAAA@0"
                                     << ""
                                     << "輔@#dd6600";
    QTest::newRow("free video") << room("1", 3, 10, 30, "0", "0") << "一對多: 10 點/分"
                                << "一對一: 30 點/分"
                                << "#666666"
                                << "免費視訊"
                                << "#004e99"
                                << "#AAAAAA@0"
                                << ""
                                << "普@#449900";
    // Mode 4 is the mirror of mode 2: the one-to-one line is empty although PAY7 holds 30.
    QTest::newRow("one-to-many only") << room("1", 4, 25, 30, "0", "0") << "一對多: 25 點/分"
                                      << ""
                                      << "#666666"
                                      << "一對多"
                                      << "#004e99"
                                      << "#AAAAAA@0"
                                      << ""
                                      << "普@#449900";
    // The prices 1 and 2 differ so that swapped fields would show up.
    QTest::newRow("mode 5") << room("1", 5, 1, 2, "0", "0") << "一對多: 1 點/分"
                            << "一對一: 2 點/分"
                            << "#666666"
                            << "空閒中"
                            << "#000000"
                            << "#AAAAAA@0"
                            << ""
                            << "普@#449900";
    // A price of 0 is still written out. A price line is empty because of the mode, never because
    // of its amount.
    QTest::newRow("zero price shown") << room("1", 0, 0, 0, "0", "0") << "一對多: 0 點/分"
                                      << "一對一: 0 點/分"
                                      << "#666666"
                                      << "免費聊天"
                                      << "#99004e"
                                      << "#AAAAAA@0"
                                      << ""
                                      << "普@#449900";
    // With R4 of 2 the state text and the band come from R4 and no longer from PAY5. PAY5 still
    // decides the price lines: mode 2 hides the one-to-many price of 30 and keeps the 60.
    QTest::newRow("one-to-many show") << room("2", 2, 30, 60, "0", "0") << ""
                                      << "一對一: 60 點/分"
                                      << "#FFFFFF"
                                      << "一對多聊天中"
                                      << "#FFFFFF"
                                      << "#D934B4@1"
                                      << ""
                                      << "普@#449900";
    // PAY5 is 0 here, yet the text is the busy one and not free chat, since R4 of 3 takes
    // precedence.
    QTest::newRow("one-to-one busy") << room("3", 0, 30, 60, "0", "0") << "一對多: 30 點/分"
                                     << "一對一: 60 點/分"
                                     << "#FFFFFF"
                                     << "一對一忙線中"
                                     << "#FFFFFF"
                                     << "#FF0000@1"
                                     << ""
                                     << "普@#449900";
    // Offline keeps both price lines but greys them, and the band is shown in the same grey.
    QTest::newRow("offline 0") << room("0", 0, 30, 60, "0", "0") << "一對多: 30 點/分"
                               << "一對一: 60 點/分"
                               << "#AAAAAA"
                               << "不在線上"
                               << "#FFFFFF"
                               << "#AAAAAA@1"
                               << ""
                               << "普@#449900";
    QTest::newRow("offline empty") << room("", 0, 30, 60, "0", "0") << "一對多: 30 點/分"
                                   << "一對一: 60 點/分"
                                   << "#AAAAAA"
                                   << "不在線上"
                                   << "#FFFFFF"
                                   << "#AAAAAA@1"
                                   << ""
                                   << "普@#449900";
    // Text that is no known state counts as offline, like 0 and the empty string in the rows
    // above.
    QTest::newRow("offline text") << room("x", 0, 30, 60, "0", "0") << "一對多: 30 點/分"
                                  << "一對一: 60 點/分"
                                  << "#AAAAAA"
                                  << "不在線上"
                                  << "#FFFFFF"
                                  << "#AAAAAA@1"
                                  << ""
                                  << "普@#449900";
}

void TstRows::hostRow()
{
    QFETCH(RoomPtr, record);
    HListItemRenderer row;
    row.setData(QVariant::fromValue(record));
    QFETCH(QString, AC1);
    QFETCH(QString, AC2);
    QFETCH(QString, priceColor);
    QFETCH(QString, LSTAT);
    QFETCH(QString, LSTATColor);
    QFETCH(QString, band);
    QFETCH(QString, R3);
    QFETCH(QString, AR4);
    QCOMPARE(row.L1(), QStringLiteral("小美"));
    QCOMPARE(row.L2(), QStringLiteral("A9"));
    QCOMPARE(row.AC1(), AC1);
    QCOMPARE(row.AC2(), AC2);
    QCOMPARE(row.priceColor(), priceColor);
    QCOMPARE(row.LSTAT(), LSTAT);
    QCOMPARE(row.LSTATColor(), LSTATColor);
    // The band cell is split at the @ sign: #D934B4@1 gives the colour and an opacity of 1.
    QCOMPARE(row.bandOpacity(), band.section(u'@', 1).toDouble());
    // A hidden band's colour is left over from earlier records or the starting value, so it is
    // compared only when the band shows.
    if (row.bandOpacity() > 0)
        QCOMPARE(row.bandColor(), band.section(u'@', 0, 0));
    QCOMPARE(row.R3(), R3);
    // The microphone mark's colour is fixed and is checked even in rows where the mark itself is
    // empty.
    QCOMPARE(row.R3Color(), QStringLiteral("#FF00FF"));
    QCOMPARE(row.AR4() + u'@' + row.AR4Color(), AR4);
    QCOMPARE(row.iconField(), record->PHOTO);
    QCOMPARE(row.iconPlaceholder(), HListItemRenderer::defaultIcon);
    QVERIFY(CachedImage::hasSharedCache());
    // The limit belongs to the one cache that CachedImage shares, so changing it affects every
    // picture that loads through it.
    QCOMPARE(CachedImage::sharedCache().capacity(), 300);
}

// The state texts follow the device language; the price lines and marks never do.
void TstRows::hostRowLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("R4");
    QTest::addColumn<quint32>("PAY5");
    QTest::addColumn<QString>("LSTAT");

    // The u suffix gives the value the column's exact type, quint32. Qt Test checks the type of
    // each cell and does not convert a plain int.
    QTest::newRow("zh-CN free chat") << "zh-CN"
                                     << "1" << 0u << "免费聊天";
    QTest::newRow("zh-CN one-to-one") << "zh-CN"
                                      << "1" << 2u << "一对一";
    QTest::newRow("zh-CN free video") << "zh-CN"
                                      << "1" << 3u << "免费视讯";
    QTest::newRow("zh-CN one-to-many") << "zh-CN"
                                       << "1" << 4u << "一对多";
    QTest::newRow("zh-CN idle") << "zh-CN"
                                << "1" << 5u << "空闲中";
    QTest::newRow("zh-CN one-to-many show") << "zh-CN"
                                            << "2" << 0u << "一对多聊天中";
    QTest::newRow("zh-CN one-to-one busy") << "zh-CN"
                                           << "3" << 0u << "一对一忙线中";
    QTest::newRow("zh-CN offline") << "zh-CN"
                                   << "0" << 0u << "不在在线";
    // English has no state texts of its own in this table: it gets the traditional Chinese ones,
    // the same as zh-TW.
    QTest::newRow("en one-to-one") << "en"
                                   << "1" << 2u << "一對一";
    QTest::newRow("en offline") << "en"
                                << "" << 0u << "不在線上";
    // Mode 6 shares the idle text with mode 5.
    QTest::newRow("zh-TW idle") << "zh-TW"
                                << "1" << 6u << "空閒中";
}

void TstRows::hostRowLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, R4);
    QFETCH(quint32, PAY5);
    QFETCH(QString, LSTAT);
    // The language is set before the record is handed over, since the state text is read right
    // after that.
    Model::SYS_LANG = language;
    HListItemRenderer row;
    // The prices, R3 and AR4 are the same for every language and none of their marks is empty, so
    // a translated mark would be noticed.
    row.setData(QVariant::fromValue(room(R4, PAY5, 1, 2, "1", "2")));
    QCOMPARE(row.LSTAT().toUtf8(), LSTAT.toUtf8());
    // The two price lines depend on the mode alone: mode 2 drops the first and mode 4 the second,
    // in each language and state.
    QCOMPARE(row.AC1(), PAY5 == 2 ? QString() : QStringLiteral("一對多: 1 點/分"));
    QCOMPARE(row.AC2(), PAY5 == 4 ? QString() : QStringLiteral("一對一: 2 點/分"));
    QCOMPARE(row.R3(), QStringLiteral("麥"));
    QCOMPARE(row.AR4(), QStringLiteral("輔"));
}

void TstRows::hostRowKeepsWhatItShowsWithoutRecord()
{
    HListItemRenderer row;
    row.setData(QVariant::fromValue(room("2", 0, 1, 2, "1", "0")));
    // The spy is attached after the first record, so it counts only what the two empty hand-overs
    // emit.
    QSignalSpy changed(&row, &HListItemRenderer::changed);
    row.setData(QVariant());
    // This variant is valid but holds a null pointer, a second way of having no record. Both must
    // be ignored without touching the texts or emitting changed.
    row.setData(QVariant::fromValue(RoomPtr()));
    QCOMPARE(changed.size(), 0);
    QCOMPARE(row.LSTAT(), QStringLiteral("一對多聊天中"));
}

void TstRows::ratingColourKeptForUnknownRating()
{
    HListItemRenderer row;
    row.setData(QVariant::fromValue(room("1", 0, 1, 2, "0", "1")));
    // An empty rating changes the text to two dashes but sets no colour, so the red from the
    // record before, with AR4 of 1, stays. The colour of such a row therefore depends on what it
    // showed earlier.
    row.setData(QVariant::fromValue(room("1", 0, 1, 2, "0", "")));
    QCOMPARE(row.AR4(), QStringLiteral("--"));
    QCOMPARE(row.AR4Color(), QStringLiteral("#cc0000"));
    // A state band keeps its colour while hidden for an available host.
    row.setData(QVariant::fromValue(room("3", 0, 1, 2, "0", "0")));
    row.setData(QVariant::fromValue(room("1", 0, 1, 2, "0", "0")));
    // Only the opacity goes back to 0 for the available host. The red left behind comes from the
    // busy record just before it.
    QCOMPARE(row.bandOpacity(), 0.0);
    QCOMPARE(row.bandColor(), QStringLiteral("#FF0000"));
}

void TstRows::menuRow_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("desc");
    QTest::addColumn<QString>("shown"); // which of icon, title, desc show
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("titleHeight");
    // Top and bottom padding, joined with a slash.
    QTest::addColumn<QString>("padding");

    // The type decides which parts can show: 1 and 4 have all three, 3 has icon and title, and 2
    // has the title only.
    QTest::newRow("user header") << "1"
                                 << "assets/menu/icon_user.png"
                                 << "點數: 0"
                                 << "icon title desc"
                                 << "ITEM"
                                 << "LTITLE" << 32 << "7/5";
    // The icon and description are filled in on purpose, to show that a section title ignores
    // them. It also has a second style name, a lower title of 22 instead of 32, and tighter
    // padding.
    QTest::newRow("section title") << "2"
                                   << "assets/menu/x.png"
                                   << "ignored"
                                   << "title"
                                   << "TITLE"
                                   << "LTITLE SUB_TITLE" << 22 << "1/1";
    QTest::newRow("entry") << "3"
                           << "assets/menu/icon_info.png"
                           << "ignored"
                           << "icon title"
                           << "ITEM"
                           << "LTITLE" << 32 << "7/5";
    // The icon needs an address as well as a fitting type, so an empty one hides it.
    QTest::newRow("entry without icon") << "3"
                                        << ""
                                        << ""
                                        << "title"
                                        << "ITEM"
                                        << "LTITLE" << 32 << "7/5";
    QTest::newRow("entry with description") << "4"
                                            << "assets/menu/i.png"
                                            << "儲值"
                                            << "icon title desc"
                                            << "ITEM"
                                            << "LTITLE" << 32 << "7/5";
    // The description follows the type alone: it stays shown although it is empty, unlike the
    // icon.
    QTest::newRow("description missing") << "4"
                                         << "assets/menu/i.png"
                                         << ""
                                         << "icon title desc"
                                         << "ITEM"
                                         << "LTITLE" << 32 << "7/5";
    // An unknown type shows none of the parts but keeps the measures and style of an ordinary
    // entry.
    QTest::newRow("unknown type") << "7"
                                  << "assets/menu/i.png"
                                  << "d"
                                  << ""
                                  << "ITEM"
                                  << "LTITLE" << 32 << "7/5";
}

void TstRows::menuRow()
{
    QFETCH(QString, type);
    QFETCH(QString, icon);
    QFETCH(QString, desc);
    QFETCH(QString, shown);
    QFETCH(QString, state);
    QFETCH(QString, style);
    QFETCH(int, titleHeight);
    QFETCH(QString, padding);
    HMENU row;
    // A row that showed a section title first: every hand-over rebuilds from scratch.
    auto title = MenuPtr::create();
    // A section title differs from the other types in state, style, title height and padding, so
    // any value left over from it fails the comparisons below.
    title->TYPE = QStringLiteral("2");
    title->TITLE = QStringLiteral("section");
    row.setData(QVariant::fromValue(title));
    auto m = MenuPtr::create();
    m->TYPE = type;
    m->TITLE = QStringLiteral("購買點數");
    m->ICON = icon;
    m->DESC = desc;
    row.setData(QVariant::fromValue(m));
    // The parts are collected in the order the table writes them. With nothing shown the joined
    // text is empty, which is what the unknown type expects.
    QStringList parts;
    if (row.showIcon())
        parts << QStringLiteral("icon");
    if (row.showTitle())
        parts << QStringLiteral("title");
    if (row.showDesc())
        parts << QStringLiteral("desc");
    QCOMPARE(parts.join(u' '), shown);
    QCOMPARE(row.state(), state);
    QCOMPARE(row.titleStyle(), style);
    QCOMPARE(row.titleHeight(), titleHeight);
    QCOMPARE(QString::number(row.paddingTop()) + u'/' + QString::number(row.paddingBottom()), padding);
    // The text is compared only while it shows; a hidden description may hold anything as far as
    // this test goes.
    if (row.showDesc())
        QCOMPARE(row.desc(), desc);
    // The record holds a path relative to the module, and the row puts the resource prefix in
    // front of it.
    if (row.showIcon())
        QCOMPARE(row.icon(), u"qrc:/Nova/" + icon);
}

// The steps build on each other: one address first has no picture, then gets one, and is finally
// answered from the cache. They cannot be reordered.
void TstRows::photoDelayAndRetry()
{
    QTemporaryDir dir;
    // Only the name is fixed here. The file is not written until later, so the first request for
    // it must fail.
    const QString path = dir.filePath(QStringLiteral("p.png"));
    testsupport::PhotoServer server(testsupport::PhotoServer::folder(dir.path()));
    QVERIFY(server.isListening());
    const QString url = server.url(QStringLiteral("/p.png"));
    // The cache is shared by the whole process and may have loaded pictures before, so the checks
    // compare its counter with an earlier reading and not with a fixed number.
    nova::net::ImageCache &cache = CachedImage::sharedCache();

    // A delayed load waits; a row taken out of its layout meanwhile asks for nothing.
    QQuickItem layout;
    CachedImage gone(&layout);
    gone.setDelay(40);
    const int before = cache.loadsStarted();
    gone.setSource(url);
    // The item reports Loading and shows the placeholder during the delay already, before the
    // cache has been asked for anything.
    QCOMPARE(gone.status(), CachedImage::Loading);
    QVERIFY(gone.showPlaceholder());
    // Losing the parent item is how a row is taken out of its layout, and it must call off the
    // waiting load.
    gone.setParentItem(nullptr);
    // Past the delay, whose timer would carry the load.
    QVERIFY(support::timersDueWithinRan(gone.delay() * 11 / 10));
    // The wait above is 40 * 11 / 10, which is 44, so the delay has run out and an unchanged
    // counter means the load was dropped, not merely late.
    QCOMPARE(cache.loadsStarted(), before);

    // A row that stays loads after the delay; the missing photo fails and shows the placeholder.
    CachedImage stays(&layout);
    stays.setDelay(40);
    stays.setSource(url);
    // Checked before the event loop runs again, so the delay cannot have ended yet.
    QCOMPARE(cache.loadsStarted(), before);
    QTRY_COMPARE(stays.status(), CachedImage::Error);
    // Exactly one load was started, and the failure did not set off another by itself.
    QCOMPARE(cache.loadsStarted(), before + 1);
    QVERIFY(stays.showPlaceholder());

    // The picture appears on the server; showing the row again asks once more.
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::blue);
    // Saved under the name the server is asked for, so the same address now leads to a picture.
    QVERIFY(img.save(path));
    // The item is already visible, so it has to be hidden first; setting it visible alone would be
    // no change and would trigger no retry.
    stays.setVisible(false);
    stays.setVisible(true);
    QTRY_COMPARE(stays.status(), CachedImage::Ready);
    QVERIFY(!stays.showPlaceholder());

    // Another row with the same address shows it from the cache, with no new load.
    CachedImage again(&layout);
    // Read after the retry has finished, so that a load of the first row is not counted against
    // this one.
    const int loads = cache.loadsStarted();
    again.setSource(url);
    // Compared at once, without waiting: a cached picture must be ready by the time setSource
    // returns.
    QCOMPARE(again.status(), CachedImage::Ready);
    QCOMPARE(cache.loadsStarted(), loads);
    // Setting the address it already has changes nothing; an empty one shows no picture.
    QSignalSpy status(&again, &CachedImage::statusChanged);
    again.setSource(url);
    QCOMPARE(status.size(), 0);
    again.setSource(QString());
    QCOMPARE(again.status(), CachedImage::Null);
    // Having no address is not a failure, so the placeholder shown for Loading and Error stays
    // away.
    QVERIFY(!again.showPlaceholder());
}

void TstRows::chatInputSkin()
{
    HTextInputSkinChat skin;
    // Laid out at 160 dpi whatever the screen: the platform scales it.
    QCOMPARE(skin.defaultWidth(), 300);
    QCOMPARE(skin.borderThickness(), 1);
    QVERIFY(skin.borderSource().endsWith(u"HTextInput_border_chat160.svg"));
    // With no maximum number of characters set, the width is the default width.
    QCOMPARE(skin.measuredWidth(), 300.0);
    QFont font;
    font.setPixelSize(14);
    skin.setFont(font);
    skin.setMaxChars(10);
    // Once a maximum is set, the width follows it: 12 for each of 10 characters is 120, 5 on both
    // sides makes 130, and fieldAllowance is added.
    QCOMPARE(skin.measuredWidth(), 12.0 * 10 + 5 + 5 + HTextInputSkinChat::fieldAllowance);
    // The exact height depends on the font found on the machine, so only a lower bound is checked:
    // more than the font's 14 pixels.
    QVERIFY(skin.measuredHeight() > 14);
    skin.setDensity(320);
    // Twice the density gives twice the width and border here.
    QCOMPARE(skin.defaultWidth(), 600);
    QCOMPARE(skin.borderThickness(), 2);
    skin.setDensity(240);
    // This width is not scaled from the 300 at 160, which would give 450, so the sizes cannot be
    // replaced by one factor.
    QCOMPARE(skin.defaultWidth(), 440);

    // The prompt is hidden while typing; a change made meanwhile is lost at focus loss.
    skin.setPrompt(QStringLiteral("說點什麼"));
    skin.setFocused(true);
    QCOMPARE(skin.prompt(), QString());
    skin.setPrompt(QStringLiteral("other"));
    skin.setFocused(false);
    // Losing focus puts back the prompt held when focus came, which overwrites the one set in
    // between.
    QCOMPARE(skin.prompt(), QStringLiteral("說點什麼"));
}

// QFont and the Quick items need a GUI application object, which QTEST_MAIN creates when Qt Gui is
// linked. The moc file is included below it because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TstRows)
#include "tst_rows.moc"
