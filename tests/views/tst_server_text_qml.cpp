// Text a server sends without bound, shown through the real QML: a chat line of a megabyte from the
// media server, a self-introduction of a megabyte and twenty thousand gifts from the gateway. The
// window keeps answering while they are shown, what is laid out is cut to a readable length, and
// every gift can be scrolled to and read, the last one too.
#include "chat/REMOTING.h"
#include "comps/ServerText.h"
#include "comps/WEBVIEW_RICHTEXT.h"
#include "mediaservice.h"
#include "support/clientharness.h"
#include "tst_a_show_support.h"
#include "views/A_SHOW_FORM.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <ctime>

using clientharness::Client;
using localservice::MediaService;

namespace {

constexpr int kMiB = 1 << 20;

//! Words of a megabyte, with spaces to break lines at, as a layout would have to wrap them.
QString megabyte()
{
    QString s;
    s.reserve(kMiB);
    while (s.size() < kMiB)
        s += QStringLiteral("字字字 abc ");
    s.truncate(kMiB);
    return s;
}

//! The longest stretch the window's thread works on without coming back to its events, from
//! start() on: a timer of a few milliseconds reads the thread's own processor time at each turn.
//! Processor time, not the clock: on a loaded machine the thread may wait for a processor, and
//! that wait is not the window's doing; a layout that holds the thread is counted whole.
class Answering
{
public:
    Answering()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { turn(); });
    }
    void start()
    {
        m_last = cpuNs();
        m_longestNs = 0;
        m_timer.start();
    }
    //! In milliseconds, the last stretch counted too.
    qint64 longestMs()
    {
        turn();
        m_timer.stop();
        return m_longestNs / 1000000;
    }

private:
    static qint64 cpuNs()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    void turn()
    {
        const qint64 now = cpuNs();
        m_longestNs = std::max(m_longestNs, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    qint64 m_last = 0;
    qint64 m_longestNs = 0;
};

//! A hang, not a speed: the cut text takes tens of milliseconds to lay out, and several times that
//! under a sanitizer on a loaded machine. That the text is cut is checked on what is shown; what
//! its layout costs is measured in bench_server_text.
constexpr qint64 kHangMs = 1000;

} // namespace

class TestServerTextQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void hugeChatLine();
    void hugeProfile_data();
    void hugeProfile();

private:
    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<MediaService> m_media;
};

void TestServerTextQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
    m_client = std::make_unique<Client>(profiletest::options(true));
    QVERIFY(profiletest::settled(*m_client));
    QVERIFY(m_client->window());
}

void TestServerTextQml::cleanup()
{
    if (m_client && m_client->home() && m_client->home()->FMS_CHAT_screen())
        m_client->home()->FMS_CHAT_screen()->DISCONNECT();
    m_client.reset();
    m_media.reset();
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void TestServerTextQml::hugeChatLine()
{
    MediaService::Options mo;
    mo.ports = {0};
    mo.hostAnswerMs = 20;
    mo.hostStreams = false;
    m_media = std::make_unique<MediaService>(&m_client->service->state(), mo);
    QString error;
    QVERIFY2(m_media->start(&error), qPrintable(error));
    Model::FMS->PORT_LIST = {QString::number(m_media->ports().at(0))};
    Client &c = *m_client;
    Model::PUT_DATA = QStringLiteral("a1001");
    Model::setValue(Model::CON_105);
    QVERIFY2(c.waitFor(QStringLiteral("一對多"), 8000, QAccessible::Button), qPrintable(c.shownNames().join(u", ")));

    const QString words = megabyte();
    // Counted from the moment the line is in the log: its layout comes after.
    Answering answering;
    WEBVIEW_RICHTEXT *log = c.home()->FMS_CHAT_screen()->log();
    const QMetaObject::Connection started =
        connect(log, &QAbstractItemModel::rowsInserted, this, [&answering] { answering.start(); });
    m_media->callRoom(QStringLiteral("a1001"), QStringLiteral("r1"),
                      QVariantList{QStringLiteral("12:00:00"), QStringLiteral("1"), QString(4096, u'名'),
                                   QStringLiteral("000000"), words, QStringLiteral("小雨")});
    const QString shown = ServerText::cut(QString(4096, u'名'), ServerText::kField) + u" > 小雨 : " +
                          ServerText::cut(words, ServerText::kSay) + u" 12:00:00";
    QVERIFY2(c.waitFor(shown, 60000, QAccessible::StaticText), "the line of a megabyte was not shown, cut");
    disconnect(started);
    c.window()->grabWindow();
    Client::settle(200);
    const qint64 ms = answering.longestMs();
    qInfo("the longest stretch without an answer: %lld ms", ms);
    QVERIFY2(ms < kHangMs, qPrintable(u"the window held its thread for " + QString::number(ms) + u" ms"));
    // The room goes on: a line of the user's own is sent and shown.
    QVERIFY(c.click(QStringLiteral("發言內容"), QAccessible::EditableText));
    QTest::keyClick(c.window(), 'o');
    QTest::keyClick(c.window(), 'k');
    QVERIFY(c.click(QStringLiteral("發言"), QAccessible::Button));
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->FMS_CHAT_screen()->linesInFlight(), 0, 5000);
}

void TestServerTextQml::hugeProfile_data()
{
    QTest::addColumn<bool>("memo"); // a megabyte of self-introduction
    QTest::addColumn<int>("gifts");
    QTest::newRow("self-introduction of a megabyte") << true << 0;
    QTest::newRow("twenty thousand gifts") << false << 20000;
}

void TestServerTextQml::hugeProfile()
{
    QFETCH(bool, memo);
    QFETCH(int, gifts);
    Client &c = *m_client;
    const QString aid = c.service->state().hosts().first().aid;
    QVariantMap reply = profiletest::profileReply(aid, QStringLiteral("小雨"));
    const QString words = megabyte();
    if (memo)
        reply.insert(QStringLiteral("A_MEMO"), words);
    if (gifts) {
        QVariantList aids, uids, pays, dates, names, memos;
        for (int i = 0; i < gifts; ++i) {
            aids << aid;
            uids << QStringLiteral("u1");
            pays << QStringLiteral("100");
            dates << QStringLiteral("2026-02-01");
            names << QString(u"送禮者" + QString::number(i));
            memos << QString();
        }
        reply.insert(QStringLiteral("GIFT_AID"), aids);
        reply.insert(QStringLiteral("GIFT_UID"), uids);
        reply.insert(QStringLiteral("GIFT_TYPE_PAY"), pays);
        reply.insert(QStringLiteral("GIFT_SDATE"), dates);
        reply.insert(QStringLiteral("GIFT_NAME"), names);
        reply.insert(QStringLiteral("GIFT_MEMO"), memos);
    }
    localservice::Scripted s;
    s.kind = localservice::Scripted::Reply;
    s.value = reply;
    c.service->scriptNext(s);
    Model::PUT_DATA = aid;
    // Counted from the moment the profile's blocks are built: their layout comes after.
    Answering answering;
    Model::getModel()->addEventListener(Model::ACT_250, this, "answering",
                                        [&answering](const QString &) { answering.start(); });
    Model::setValue(Model::CON_240);
    A_SHOW_FORM *form = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((form = c.home()->A_SHOW_screen()) && form->shownAid() == aid, 60000);
    QVERIFY2(c.waitFor(QStringLiteral("自我介紹"), 60000), qPrintable(c.shownNames().join(u", ")));
    Model::getModel()->removeEventListener(Model::ACT_250, this, "answering");
    c.window()->grabWindow();
    Client::settle(200);
    const qint64 ms = answering.longestMs();
    qInfo("the longest stretch without an answer: %lld ms", ms);
    QVERIFY2(ms < kHangMs, qPrintable(u"the window held its thread for " + QString::number(ms) + u" ms"));
    if (memo) {
        QCOMPARE(form->plainText(QStringLiteral("A_SHOW_MEMO")), ServerText::cut(words, ServerText::kMemo));
    } else {
        // Every gift is there, in the reply's order, the last one too: read where it shows once the
        // page is scrolled to its end.
        const QString list = form->plainText(QStringLiteral("A_SHOW_GIFT"));
        QCOMPARE(list.count(u"網名:"), gifts);
        QVERIFY(list.startsWith(u"網名:送禮者0 送 鮮花(2026-02-01)"));
        const QString last = u"網名:送禮者" + QString::number(gifts - 1) + u" 送 鮮花(2026-02-01)";
        QVERIFY(!c.find(last, QAccessible::StaticText));
        answering.start();
        QVERIFY(profiletest::scrollToEnd(c));
        QVERIFY2(c.waitFor(last, 5000, QAccessible::StaticText), qPrintable(c.shownNames().join(u", ")));
        QVERIFY(profiletest::shownInside(c.find(last, QAccessible::StaticText),
                                         profiletest::item(c, QStringLiteral("SHOW"))));
        const qint64 scrolled = answering.longestMs();
        qInfo("the longest stretch without an answer while scrolling: %lld ms", scrolled);
        QVERIFY2(scrolled < kHangMs,
                 qPrintable(u"the window held its thread for " + QString::number(scrolled) + u" ms"));
    }
    Client::settle(200);
    c.screenshot(memo ? QStringLiteral("A_SHOW_FORM_memo_of_a_megabyte") : QStringLiteral("A_SHOW_FORM_20000_gifts"));
    // The screen still answers a tap: back to the menu.
    QVERIFY(c.waitFor(QStringLiteral("贈送禮物"), 5000, QAccessible::Button));
}

QTEST_MAIN(TestServerTextQml)
#include "tst_server_text_qml.moc"
