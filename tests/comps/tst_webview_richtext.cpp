// The chat log with no window: each kind's block, escaping of every field, the colour check, the
// hidden names, the 250 -> 200 trim, the one scroll per burst and the drag lock.
#include "comps/ServerText.h"
#include "comps/WEBVIEW_RICHTEXT.h"
#include "model/Model.h"
#include "model/UserModel.h"
#include "support/eventorder.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// Builds one chat record. LTIME comes first because it picks the kind of block: the tests use "9"
// for a notice, "0" for a system line, "-1" for leaving and "1" for joining, while a clock time or
// an empty string gives a spoken line. Fields left out stay null strings.
SayPtr line(const QString &ltime, const QString &say, const QString &name = QString(), const QString &sex = QString(),
            const QString &colour = QString(), const QString &toName = QString())
{
    auto l = SayPtr::create();
    l->LTIME = ltime;
    l->SAY = say;
    l->NAME = name;
    l->SEX = sex;
    l->COLOR = colour;
    l->TONAME = toName;
    return l;
}

// Reads the markup back through the model's role, by row and not by line. In a fresh log row 0 is
// the top band, so the first line is row 1; after RESET() the band is gone and the first line is
// row 0.
QString markupAt(const WEBVIEW_RICHTEXT &log, int row)
{
    return log.data(log.index(row), WEBVIEW_RICHTEXT::MarkupRole).toString();
}

QString u8s(const char *t)
{
    return QString::fromUtf8(t);
}

} // namespace

// Checks the log from two sides. The static functions markup(), plain() and colourOf() are given
// single records or values, which pins the exact text; a live log is fed through R1() and read
// back through its roles, number() and the scrollToEnd signal, which pins trimming, hiding and
// scrolling.
class TestWebviewRichtext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so rows cannot
    // lean on one another. The result of getModel() is dropped because the call is made for its
    // effect on the shared model, whose USER hiddenNamesAreDropped() writes to.
    void init()
    {
        Model::resetForTest();
        Model::getModel();
    }
    void cleanup() { Model::resetForTest(); }

    void kinds_data();
    void kinds();
    void fieldsAreEscaped_data();
    void fieldsAreEscaped();
    void colourCheck_data();
    void colourCheck();
    void hiddenNamesAreDropped();
    void fieldsAreBounded_data();
    void fieldsAreBounded();
    void trimKeepsTheNewest();
    void burstScrollsOnce();
    void dragLocksAndBottomUnlocks();
    void resetDropsTheTopBand();
    void localTime();
};

// The rows vary only LTIME and the sex; kinds() fixes the words, the name and the addressee. The
// plain column is compared whole, so each space in it counts, while parts are fragments that must
// occur somewhere in the markup.
void TestWebviewRichtext::kinds_data()
{
    QTest::addColumn<QString>("ltime");
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QStringList>("parts");
    const QString now = QStringLiteral("NOW");
    QTest::newRow("notice") << u8s("9") << u8s("") << u8s("訊息 : 你好 NOW")
                            << QStringList{u8s("color:#CC6600\">訊息 : 你好</span>"),
                                           u8s("font-size:9px; color:#999999\">NOW")};
    QTest::newRow("system") << u8s("0") << u8s("") << u8s("訊息 : 你好 NOW")
                            << QStringList{u8s("color:#666666\">訊息 : 你好</span>")};
    // Two spaces follow the colon here, against one in the joined rows. The comparison is exact,
    // so tidying the spacing breaks this row.
    QTest::newRow("left") << u8s("-1") << u8s("") << u8s("訊息 :  阿明 離開聊天室 NOW")
                          << QStringList{u8s("color:#999999\">訊息 :  阿明 離開聊天室</span>")};
    QTest::newRow("joined, male") << u8s("1") << u8s("1") << u8s("訊息 : 阿明 進入聊天室 NOW")
                                  << QStringList{u8s("color:#0000CC\">阿明</span> 進入聊天室")};
    QTest::newRow("joined, female") << u8s("1") << u8s("0") << u8s("訊息 : 阿明 進入聊天室 NOW")
                                    << QStringList{u8s("color:#CC0099\">阿明")};
    // A missing sex takes the same colour as "0"; of the values tried, only "1" gives #0000CC.
    QTest::newRow("joined, no sex") << u8s("1") << u8s("") << u8s("訊息 : 阿明 進入聊天室 NOW")
                                    << QStringList{u8s("color:#CC0099\">阿明")};
    // A spoken line ends with its own LTIME, not with the time passed in as NOW. The separator is
    // a bare > in the plain text but &gt; in the markup.
    QTest::newRow("spoken") << u8s("12:00:01") << u8s("1") << u8s("阿明 > 小雨 : 你好 12:00:01")
                            << QStringList{u8s("color:#0000CC\">阿明</span> &gt; 小雨 : "),
                                           u8s("color:#999999\">12:00:01")};
    // An empty LTIME still means a spoken line. The time is left out together with the space
    // before it, so the plain text ends at the words.
    QTest::newRow("spoken without time") << u8s("") << u8s("1") << u8s("阿明 > 小雨 : 你好")
                                         << QStringList{u8s("小雨 : ")};
}

void TestWebviewRichtext::kinds()
{
    QFETCH(QString, ltime);
    QFETCH(QString, sex);
    QFETCH(QString, plain);
    QFETCH(QStringList, parts);
    const SayModel l = *line(ltime, QStringLiteral("你好"), QStringLiteral("阿明"), sex, {}, QStringLiteral("小雨"));
    // The time is an argument, so a fixed word can replace the clock and the whole string can be
    // compared.
    QCOMPARE(WEBVIEW_RICHTEXT::plain(l, QStringLiteral("NOW")), plain);
    const QString m = WEBVIEW_RICHTEXT::markup(l, QStringLiteral("NOW"));
    for (const QString &p : parts)
        QVERIFY2(m.contains(p), qPrintable(m));
    // The 9px size belongs to the time alone, so its absence shows that no empty time span was
    // left behind.
    if (ltime.isEmpty())
        QVERIFY(!m.contains(u"font-size:9px"));
}

void TestWebviewRichtext::fieldsAreEscaped_data()
{
    QTest::addColumn<QString>("ltime");
    // Only a spoken line prints LTIME, so only this row can put markup in it. The others need
    // their exact value to reach their kind.
    QTest::newRow("spoken") << QStringLiteral("<i>12</i>");
    QTest::newRow("notice") << QStringLiteral("9");
    QTest::newRow("system") << QStringLiteral("0");
    QTest::newRow("left") << QStringLiteral("-1");
    QTest::newRow("joined") << QStringLiteral("1");
}

void TestWebviewRichtext::fieldsAreEscaped()
{
    QFETCH(QString, ltime);
    // The text holds tags, a quote that could end an attribute, and an entity that is already
    // escaped. The last must come out as &amp;amp; because a field is raw text: leaving &amp;
    // alone would show the reader something other than what was sent.
    const QString evil = QStringLiteral("<b>x</b>&amp;<img src=\"http://x/\">\"");
    const SayModel l = *line(ltime, evil, evil, QStringLiteral("1"), QStringLiteral("\"><script>"), evil);
    const QString m = WEBVIEW_RICHTEXT::markup(l, QStringLiteral("NOW"));
    QVERIFY2(!m.contains(u"<b>") && !m.contains(u"<img") && !m.contains(u"<script") && !m.contains(u"<i>"),
             qPrintable(m));
    QVERIFY(m.contains(u"&lt;b&gt;x&lt;/b&gt;&amp;amp;&lt;img src=&quot;http://x/&quot;&gt;&quot;"));
    // The plain text (what a screen reader reads) is the field as sent.
    QVERIFY(WEBVIEW_RICHTEXT::plain(l, QStringLiteral("NOW")).contains(evil));
}

void TestWebviewRichtext::colourCheck_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("used");
    QTest::newRow("six digits") << u8s("FF0000") << u8s("#FF0000");
    QTest::newRow("with hash") << u8s("#ff0000") << u8s("#FF0000");
    QTest::newRow("echo black") << u8s("000000") << u8s("#000000");
    QTest::newRow("five digits") << u8s("FF000") << u8s("");
    QTest::newRow("a name") << u8s("red") << u8s("");
    // The value begins with six valid digits, so a check of the prefix alone would let the rest
    // into the style attribute.
    QTest::newRow("css injection") << u8s("000000;font-size:99px") << u8s("");
    QTest::newRow("empty") << u8s("") << u8s("");
}

void TestWebviewRichtext::colourCheck()
{
    QFETCH(QString, colour);
    QFETCH(QString, used);
    QCOMPARE(WEBVIEW_RICHTEXT::colourOf(colour), used);
    const QString m = WEBVIEW_RICHTEXT::markup(
        *line(QStringLiteral("1:00"), QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("1"), colour),
        QString());
    // For a refused colour, used is empty and the text searched for becomes
    // color:"&gt;S&lt;/span&gt; with nothing after the colon. It must be absent, so a refused
    // colour may not leave an empty declaration around the words.
    QCOMPARE(m.contains(u"color:" + used + u"\">S</span>"), !used.isEmpty());
    QVERIFY(!m.contains(u"99px"));
}

void TestWebviewRichtext::hiddenNamesAreDropped()
{
    WEBVIEW_RICHTEXT log;
    Model::USER->FILTER = {QStringLiteral("壞人")};
    log.R1(nullptr, line(QStringLiteral("1:00"), QStringLiteral("x"), QStringLiteral("壞人")));
    QCOMPARE(log.number(), 0);
    // A dropped line must not start the scroll delay either, or the view would jump with nothing
    // new to show.
    QVERIFY(!log.scrollPending());
    // The trailing space makes this a different name. Names are matched exactly, without trimming,
    // so the line is kept.
    log.R1(nullptr, line(QStringLiteral("1:00"), QStringLiteral("x"), QStringLiteral("壞人 ")));
    QCOMPARE(log.number(), 1);
}

void TestWebviewRichtext::fieldsAreBounded_data()
{
    QTest::addColumn<QString>("field"); // SAY, NAME or TONAME
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString a1000(1000, u'a');
    const QString b100(100, u'b');
    // A character outside the basic plane takes two units; the cut never splits one.
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("words at the bound") << "SAY" << a1000 << a1000;
    // The ellipsis is added on top of the bound: 1001 units in give 1000 letters and one ellipsis,
    // 1001 units out.
    QTest::newRow("words a unit over") << "SAY" << a1000 + u'x' << a1000 + QChar(0x2026);
    QTest::newRow("words of a megabyte") << "SAY" << QString(1 << 20, u'y') << QString(1000, u'y') + QChar(0x2026);
    // The input is 999 + 2 + 1 = 1002 units. A cut at 1000 would fall between the halves of the
    // pair, so it moves back to 999 and the ellipsis follows.
    QTest::newRow("pair at the bound") << "SAY" << QString(999, u'a') + face + u'z'
                                       << QString(999, u'a') + QChar(0x2026);
    QTest::newRow("name at the bound") << "NAME" << b100 << b100;
    QTest::newRow("name of a megabyte") << "NAME" << QString(1 << 20, u'n') << QString(100, u'n') + QChar(0x2026);
    QTest::newRow("addressee of a megabyte")
        << "TONAME" << QString(1 << 20, u't') << QString(100, u't') + QChar(0x2026);
}

void TestWebviewRichtext::fieldsAreBounded()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    WEBVIEW_RICHTEXT log;
    auto l = line(QStringLiteral("12:00:00"), QStringLiteral("s"), QStringLiteral("n"), QStringLiteral("1"),
                  QStringLiteral("000000"), QStringLiteral("t"));
    // Points into the record itself, so the text set here is what R1() receives, and the same
    // pointer can show afterwards whether the record was changed.
    QString *target = field == u"SAY" ? &l->SAY : field == u"NAME" ? &l->NAME : &l->TONAME;
    *target = text;
    log.R1(nullptr, l);
    const QString plain = log.data(log.index(log.rowCount() - 1), WEBVIEW_RICHTEXT::PlainRole).toString();
    QString want;
    if (field == u"SAY")
        want = u"n > t : " + shown + u" 12:00:00";
    else if (field == u"NAME")
        want = shown + u" > t : s 12:00:00";
    else
        want = u"n > " + shown + u" : s 12:00:00";
    QCOMPARE(plain, want);
    // The markup is built apart from the plain text, so its length is checked too; a field cut in
    // only one of them would fail here.
    QVERIFY(markupAt(log, log.rowCount() - 1).size() < 3 * ServerText::kSay);
    // The record handed in keeps what the server sent: only what is laid out is cut.
    QCOMPARE(target->size(), text.size());
}

void TestWebviewRichtext::trimKeepsTheNewest()
{
    WEBVIEW_RICHTEXT log;
    for (int i = 1; i <= 249; ++i)
        log.R1(nullptr, line(QStringLiteral("0"), QString::number(i)));
    QCOMPARE(log.number(), 249);
    // This is the 250th entry, so the log drops the oldest 50 and keeps 200. LTIME "99" with "1"
    // as its words gives the spacer, a block of 13 line breaks that counts as a line.
    log.R1(nullptr, line(QStringLiteral("99"), QStringLiteral("1")));
    QCOMPARE(log.number(), 200);
    // The top band, then lines 51 to 249 and the spacer.
    QCOMPARE(log.rowCount(), 201);
    QCOMPARE(log.data(log.index(0), WEBVIEW_RICHTEXT::KindRole).toString(), QStringLiteral("top"));
    QVERIFY(markupAt(log, 1).contains(u"訊息 : 51<"));
    QCOMPARE(markupAt(log, 200), QStringLiteral("<br>").repeated(13));
    // 200 + 49 = 249 stays under the limit; the next line makes 250 and sets off the second trim.
    for (int i = 0; i < 49; ++i)
        log.R1(nullptr, line(QStringLiteral("0"), QStringLiteral("more")));
    QCOMPARE(log.number(), 249);
    log.R1(nullptr, line(QStringLiteral("0"), QStringLiteral("last")));
    QCOMPARE(log.number(), 200);
    QVERIFY(markupAt(log, 200).contains(u"last"));
    // Hours of a busy room stay within the bound.
    for (int i = 0; i < 5000; ++i)
        log.R1(nullptr, line(QStringLiteral("12:00:00"), QStringLiteral("line"), QStringLiteral("n")));
    // Starting from 200, each 50 lines cause one trim, so 5000 lines make 100 trims and end at 200
    // lines, or 201 rows with the top band.
    QVERIFY(log.rowCount() <= WEBVIEW_RICHTEXT::MAX_LINES);
}

void TestWebviewRichtext::burstScrollsOnce()
{
    WEBVIEW_RICHTEXT log;
    QSignalSpy scrolls(&log, &WEBVIEW_RICHTEXT::scrollToEnd);
    QElapsedTimer t;
    qint64 scrolledAt = -1;
    connect(&log, &WEBVIEW_RICHTEXT::scrollToEnd, this, [&] {
        if (scrolledAt < 0)
            scrolledAt = t.elapsed();
    });
    // Started before the first line goes in, so the measured time cannot come out shorter than the
    // real delay.
    t.start();
    // Lines a room delivers a few at a time, all within the delay after the first.
    int lines = 0;
    // Stops early if the scroll has already come, since a line added after it would rightly start
    // a new delay. At least two lines must have gone in, or there was no burst to test.
    for (; lines < 5 && scrolls.isEmpty(); ++lines) {
        log.R1(nullptr, line(QStringLiteral("0"), QStringLiteral("x")));
        QTest::qWait(40);
    }
    QVERIFY(lines >= 2);
    // One scroll for them all, the delay after the first (a coarse timer may come 5 % early).
    QTRY_COMPARE_WITH_TIMEOUT(scrolls.size(), 1, 2000);
    QVERIFY2(scrolledAt >= WEBVIEW_RICHTEXT::SCROLL_DELAY_MS * 95 / 100, qPrintable(QString::number(scrolledAt)));
    // A later line that started the delay again would have it end a delay after that line.
    QVERIFY(support::timersDueWithinRan(WEBVIEW_RICHTEXT::SCROLL_DELAY_MS * 11 / 10));
    // The wait above ends as soon as the count is 1, so it cannot see a second scroll. The count
    // is read again once any later one would have come.
    QCOMPARE(scrolls.size(), 1);
}

void TestWebviewRichtext::dragLocksAndBottomUnlocks()
{
    WEBVIEW_RICHTEXT log;
    QSignalSpy scrolls(&log, &WEBVIEW_RICHTEXT::scrollToEnd);
    QVERIFY(log.autoScroll());
    // A move away from the bottom that is no drag keeps it on.
    log.moved(0, 100, 500, false);
    QVERIFY(log.autoScroll());
    // The first three arguments are position, visible height and full height: 100 + 100 is short
    // of 500, so this is away from the bottom, and the drag turns scrolling off. Below, 400 + 100
    // = 500 reaches it and turns scrolling on again without a drag.
    log.moved(100, 100, 500, true);
    QVERIFY(!log.autoScroll());
    log.UPDATE();
    QVERIFY(scrolls.isEmpty());
    // Back at the bottom, by dragging or flicking.
    log.moved(400, 100, 500, false);
    QVERIFY(log.autoScroll());
    log.UPDATE();
    // UPDATE() emits directly when scrolling is on, without the delay R1() uses, so the count can
    // be read at once.
    QCOMPARE(scrolls.size(), 1);
}

void TestWebviewRichtext::resetDropsTheTopBand()
{
    WEBVIEW_RICHTEXT log;
    QCOMPARE(log.rowCount(), 1);
    log.R1(nullptr, line(QStringLiteral("0"), QStringLiteral("a")));
    // Locks scrolling first, so that the check after RESET() shows the lock being lifted and not
    // just the starting state.
    log.moved(0, 10, 500, true);
    log.RESET();
    QCOMPARE(log.number(), 0);
    QCOMPARE(log.rowCount(), 0);
    QVERIFY(log.autoScroll());
    log.R1(nullptr, line(QStringLiteral("0"), QStringLiteral("b")));
    QCOMPARE(log.number(), 1);
    // One line and one row: the band does not come back with the next line.
    QCOMPARE(log.rowCount(), 1);
    QVERIFY(log.data(log.index(0), WEBVIEW_RICHTEXT::RuleRole).toBool());
}

void TestWebviewRichtext::localTime()
{
    const QString t = WEBVIEW_RICHTEXT::LTIME_RETURN();
    // Checks the shape only: 24-hour time with two digits in each part, as in 09:05:00.
    QVERIFY(QRegularExpression(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]$")).match(t).hasMatch());
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included below it.
QTEST_MAIN(TestWebviewRichtext)
#include "tst_webview_richtext.moc"
