// The busy rings through the real QML, where the user waits: the loading overlay over the menu, a
// room whose host's stream never starts, a room whose connect is never answered, and a paid
// one-to-many the host never answers. While a ring shows, the window is drawn once for each step
// of the rings and for nothing else, however many rings are shown; the ring turns; and once the
// wait is over no ring's clock runs.
#include "chat/REMOTING.h"
#include "mediaservice.h"
#include "model/Comp.h"
#include "support/clientharness.h"
#include "support/roomports.h"
#include "ui/BusyStep.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QSignalSpy>
#include <QTest>
#include <atomic>

using clientharness::Client;
using localservice::MediaService;

namespace {

//! The running steps of the rings shown in the window, with the items that hold them.
QList<BusyStep *> runningSteps(QQuickItem *root)
{
    QList<BusyStep *> out;
    if (!root || !root->isVisible())
        return out;
    for (BusyStep *s : root->findChildren<BusyStep *>(Qt::FindDirectChildrenOnly))
        if (s->isRunning())
            out << s;
    for (QQuickItem *child : root->childItems())
        out << runningSteps(child);
    return out;
}

} // namespace

class TestBusyRingQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void ringStepsAndNothingElseDraws_data();
    void ringStepsAndNothingElseDraws();

private:
    FMS_CHAT_FRAM *room() const { return m_client->home()->FMS_CHAT_screen(); }
    void enterRoom(const QString &aid);

    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<MediaService> m_media;
};

void TestBusyRingQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
    m_client = std::make_unique<Client>();
    QVERIFY(m_client->started);
    QVERIFY(m_client->window());
    QTRY_COMPARE(m_client->home()->state(), QStringLiteral("FMS_MENU"));
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    MediaService::Options mo;
    mo.ports = roomports::tenFree();
    mo.hostAnswerMs = 20;
    m_media = std::make_unique<MediaService>(&m_client->service->state(), mo);
    QString error;
    QVERIFY2(m_media->start(&error), qPrintable(error));
    Model::FMS->PORT_LIST = roomports::portList(m_media->ports());
}

void TestBusyRingQml::cleanup()
{
    if (m_client && m_client->home() && room())
        room()->DISCONNECT();
    m_client.reset();
    m_media.reset();
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void TestBusyRingQml::enterRoom(const QString &aid)
{
    Model::PUT_DATA = aid;
    Model::setValue(Model::CON_105);
    QTRY_COMPARE(m_client->home()->state(), QStringLiteral("FMS_CHAT"));
}

void TestBusyRingQml::ringStepsAndNothingElseDraws_data()
{
    QTest::addColumn<QString>("wait");
    QTest::addColumn<QString>("reads"); // what the screen reader finds while it lasts
    QTest::addColumn<int>("rings");
    QTest::newRow("loading overlay") << "overlay"
                                     << "資料載入中請稍後.." << 1;
    QTest::newRow("host's stream never starts") << "play"
                                                << "主持人視訊準備中" << 1;
    QTest::newRow("connect never answered") << "connect"
                                            << "準備連線請稍後.." << 1;
    // The host's answer awaited under the picture awaited: three rings at once.
    QTest::newRow("one-to-many never answered") << "paid"
                                                << "停止一對多" << 3;
}

void TestBusyRingQml::ringStepsAndNothingElseDraws()
{
    QFETCH(QString, wait);
    QFETCH(QString, reads);
    QFETCH(int, rings);
    Client &c = *m_client;
    QQuickWindow *window = c.window();
    if (wait == u"overlay") {
        Comp::LOADING_OPEN(c.home()->screen(c.home()->state()));
    } else if (wait == u"play") {
        m_media->answerPlays(false);
        enterRoom(QStringLiteral("a1003")); // Amy: free video
    } else if (wait == u"connect") {
        m_media->stallNext();
        enterRoom(QStringLiteral("a1001"));
    } else {
        Model::setValue(Model::CON_132, QVariantList{QStringLiteral("demo"), QStringLiteral("demo1234")});
        QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 5000);
        m_media->setHostAnswer(MediaService::HostAnswer::Silent);
        enterRoom(QStringLiteral("a1001"));
        QVERIFY2(c.waitFor(QStringLiteral("一對多"), 8000, QAccessible::Button),
                 qPrintable(c.shownNames().join(u", ")));
        Client::settle(150);
        QVERIFY(c.click(QStringLiteral("一對多"), QAccessible::Button));
        QVERIFY2(c.waitFor(QStringLiteral("確定開始"), 5000, QAccessible::Button),
                 qPrintable(c.shownNames().join(u", ")));
        Client::settle(150);
        QVERIFY(c.click(QStringLiteral("確定開始"), QAccessible::Button));
        QTRY_COMPARE_WITH_TIMEOUT(room()->state(), QStringLiteral("PAY2_CHECK"), 5000);
    }
    QVERIFY2(c.waitFor(reads, 8000), qPrintable(c.shownNames().join(u", ")));

    // The rings that show, each stepping.
    QList<BusyStep *> steps;
    QTRY_VERIFY_WITH_TIMEOUT((steps = runningSteps(window->contentItem())).size() == rings, 5000);
    QVERIFY(BusyStep::ticking());
    QQuickItem *ring = qobject_cast<QQuickItem *>(steps.first()->parent());
    QVERIFY(ring);
    const QRectF box = ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height()));

    // The frames drawn over a few steps of the rings. What the wait brought in first (the room's
    // lines coming to rest, its buttons laid out again) is drawn in the first of them; after that,
    // within a few turns, the window is drawn once a step, and for nothing else.
    QSignalSpy stepped(steps.first(), &BusyStep::stepChanged);
    // Fewer than the eight of a whole turn, so that the ring is seen to have moved.
    constexpr int kSteps = 6;
    int frames = -1;
    QImage before, after;
    for (int turn = 0; turn < 5 && !(frames >= 0 && frames <= kSteps + 1); ++turn) {
        QVERIFY2(stepped.wait(2000), "the ring does not step");
        before = window->grabWindow().copy(box.toRect());
        std::atomic<int> drawn{0};
        const QMetaObject::Connection counting = connect(
            window, &QQuickWindow::frameSwapped, this, [&drawn] { ++drawn; }, Qt::DirectConnection);
        stepped.clear();
        while (stepped.size() < kSteps)
            QVERIFY2(stepped.wait(2000), "the ring stopped stepping");
        disconnect(counting);
        frames = drawn;
        after = window->grabWindow().copy(box.toRect());
    }
    // One frame a step, and one more at most for a step that came as the count began or ended.
    QVERIFY2(frames <= kSteps + 1,
             qPrintable(QString::number(frames) + u" frames in " + QString::number(kSteps) + u" steps of the ring"));
    QVERIFY2(frames >= kSteps - 1, qPrintable(QString::number(frames) + u" frames: the ring is not drawn as it steps"));
    // It turns: the ring is drawn otherwise some steps later.
    QVERIFY(before != after);
    c.screenshot(u"busy_ring_" + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_').remove(u'\''));

    // Over: once the list the user goes back to has loaded, no ring's clock runs.
    QVERIFY(c.click(wait == u"overlay" ? QStringLiteral("取消") : QStringLiteral("主持人列表"), QAccessible::Button));
    QTRY_VERIFY_WITH_TIMEOUT(!BusyStep::ticking(), 5000);
}

QTEST_MAIN(TestBusyRingQml)
#include "tst_busy_ring_qml.moc"
