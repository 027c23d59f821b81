// A room visit through the real QML, on an X server of its own so that the host's video draws:
// enter, see the status and the host's picture, chat both ways, be asked as a guest to log in
// for paid video, leave; and a screenshot of every room state at two sizes.
#include "chat/REMOTING.h"
#include "comps/ALERT2_MSG.h"
#include "comps/ALERT_PAY2_CONFORM_MSG.h"
#include "comps/ALERT_PAY2_MSG.h"
#include "comps/WEBVIEW_RICHTEXT.h"
#include "mediaservice.h"
#include "support/clientharness.h"
#include "support/roomports.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QQuickItem>
#include <QSet>
#include <QTest>

using clientharness::Client;
using clientharness::distinctColours;
using clientharness::findVisibleItem;
using clientharness::grabItem;
using localservice::MediaService;

namespace {

const QString kFreeVideo = QStringLiteral("a1004"); // 小君, free video
const QString kFreeChat = QStringLiteral("a1001");  // 小雨, free chat

} // namespace

// Each test calls start() for a client and a media service, then enter() for a room. init() and
// cleanup() run around every data row too, so no row inherits a connection or a warning from the
// one before.
class TestFmsChatQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void visit();
    void everyStateOnScreen_data();
    void everyStateOnScreen();

private:
    // Dereferences m_client without a test, so it may be called only once start() has made the
    // client. cleanup() checks the pointer first for that reason.
    FMS_CHAT_FRAM *room() const { return m_client->home()->FMS_CHAT_screen(); }
    void start(QSize size);
    void enter(const QString &aid);

    // Made before the client and read after the client is gone, so warnings raised while the QML
    // loads or is torn down count as well.
    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<MediaService> m_media;
};

void TestFmsChatQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
}

// Qt Test runs this after a failed test too, so the client may be missing here or the room still
// connected.
void TestFmsChatQml::cleanup()
{
    if (m_client && room())
        room()->DISCONNECT();
    m_client.reset();
    m_media.reset();
    // The list is copied before the catcher is freed. The check stands last because QVERIFY2
    // returns on failure, and a reset placed after it would be skipped.
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void TestFmsChatQml::start(QSize size)
{
    Client::Options o;
    o.size = size;
    m_client = std::make_unique<Client>(o);
    QVERIFY(m_client->started);
    QVERIFY(m_client->window());
    // The calls made at startup have to come back first, so that none is still pending when the
    // port list is set below.
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    MediaService::Options mo;
    mo.ports = roomports::tenFree();
    mo.minuteMs = 400;
    mo.hostAnswerMs = 50;
    // The media service works on the same state object as the client's own service, so a host or
    // member known to one is known to the other.
    m_media = std::make_unique<MediaService>(&m_client->service->state(), mo);
    QString error;
    QVERIFY2(m_media->start(&error), qPrintable(error));
    // Points the client at the ports of this test's media service, which change from run to run.
    Model::FMS->PORT_LIST = roomports::portList(m_media->ports());
}

// The host travels in Model::PUT_DATA, which must be set before the key fires because setValue()
// is given only the key. Callers then wait for a button text, since the connection comes up later.
void TestFmsChatQml::enter(const QString &aid)
{
    // What the host-actions dialog's chat button fires.
    Model::PUT_DATA = aid;
    Model::setValue(Model::CON_105);
}

void TestFmsChatQml::visit()
{
    start(QSize(320, 480));
    Client &c = *m_client;
    enter(kFreeVideo);
    // Either text shows that connecting has begun. The first may already have given way to the
    // second when the test looks, so both are accepted.
    QVERIFY2(c.waitFor(QStringLiteral("取得包廂資訊請稍後.."), 3000, QAccessible::Button) ||
                 c.waitFor(QStringLiteral("準備連線請稍後.."), 3000, QAccessible::Button),
             qPrintable(c.shownNames().join(u", ")));
    QVERIFY2(c.waitFor(QStringLiteral("一對多"), 8000, QAccessible::Button), qPrintable(c.shownNames().join(u", ")));
    QVERIFY(c.find(QStringLiteral("訊息 : 連線完成 "), QAccessible::StaticText) == nullptr); // the stamp follows
    // Only the start is compared, because the ending depends on the host's channel:
    // everyStateOnScreen() goes through DEFAULT, DEFAULT_2, DEFAULT_3 and DEFAULT_4.
    QVERIFY(room()->state().startsWith(u"DEFAULT"));

    // The host's picture is drawn: many colours, and they move.
    QTRY_VERIFY_WITH_TIMEOUT(room()->videoSink()->videoFrame().isValid(), 8000);
    Client::settle(300);
    c.screenshot(QStringLiteral("FMS_CHAT_FRAM_video_320x480"));
    // A valid frame in the sink need not be on screen yet, so the drawn item is polled. An item
    // showing one flat colour, or a background and one more colour, gives at most 2 and fails.
    QTRY_VERIFY_WITH_TIMEOUT(distinctColours(grabItem(c, QStringLiteral("VIDEO1"))) > 2, 5000);
    const QImage first = grabItem(c, QStringLiteral("VIDEO1"));
    // Each new grab is compared with the one kept above, so a frozen picture stays equal until the
    // timeout and fails.
    QTRY_VERIFY_WITH_TIMEOUT(grabItem(c, QStringLiteral("VIDEO1")) != first, 5000);
    c.screenshot(QStringLiteral("FMS_CHAT_FRAM_video_320x480"));

    // Free video lets only paying users speak: the chat goes on in a free-chat room, entered
    // straight from this one.
    QVERIFY(c.click(QStringLiteral("發言"), QAccessible::Button));
    QVERIFY(c.waitFor(QStringLiteral("您必需付費 一對多 才可以發言"), 3000));
    Comp::ALERT_PAY2()->close();
    enter(kFreeChat);
    QVERIFY2(c.waitFor(QStringLiteral("一對多"), 8000, QAccessible::Button), qPrintable(c.shownNames().join(u", ")));
    // No DISCONNECT() came before the second enter(), so this shows that changing rooms drops the
    // old connection. The service may notice that later than the client, hence the polling.
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kFreeVideo), 0, 5000);

    // Chat: a line typed and sent, echoed at once; a line of another user arrives.
    QVERIFY(c.click(QStringLiteral("發言內容"), QAccessible::EditableText));
    // Key clicks go to the window, which passes them to the item with focus, here the field just
    // clicked.
    for (const char ch : {'h', 'e', 'l', 'l', 'o'})
        QTest::keyClick(c.window(), ch);
    QVERIFY(room()->keyboardUp());
    QVERIFY(c.waitClickable(QStringLiteral("發言"), QAccessible::Button));
    QVERIFY(c.click(QStringLiteral("發言"), QAccessible::Button));
    // The field empties at once while the line is still on its way; linesInFlight() falling to 0
    // is the sign that sending has finished.
    QCOMPARE(room()->sayText(), QString());
    QTRY_COMPARE_WITH_TIMEOUT(room()->linesInFlight(), 0, 5000);
    // The expected line uses the third, sixth, fifth and first values: 阿明 > 小雨 : text, then
    // 12:00:01. The tags must stay in the accessible name as they were sent.
    m_media->callRoom(kFreeChat, QStringLiteral("r1"),
                      {QStringLiteral("12:00:01"), QStringLiteral("1"), QStringLiteral("阿明"),
                       QStringLiteral("FF0000"), QStringLiteral("<b>大家好</b>"), QStringLiteral("小雨")});
    QVERIFY2(c.waitFor(QStringLiteral("阿明 > 小雨 : <b>大家好</b> 12:00:01"), 5000, QAccessible::StaticText),
             qPrintable(c.shownNames().join(u", ")));
    c.screenshot(QStringLiteral("FMS_CHAT_FRAM_chat_320x480"));

    // A guest asking for paid video is asked to log in.
    QVERIFY(c.click(QStringLiteral("一對多"), QAccessible::Button));
    // The tap alone changes the state, before the user has confirmed anything.
    QCOMPARE(room()->state(), QStringLiteral("PAY2_CHECK"));
    QVERIFY(c.waitFor(QStringLiteral("確定開始"), 3000, QAccessible::Button));
    QVERIFY(c.click(QStringLiteral("確定開始"), QAccessible::Button));
    QVERIFY2(c.waitFor(QStringLiteral("請先登入才能使用[一對多]"), 3000), qPrintable(c.shownNames().join(u", ")));
    // The prompt records where the user was, the screen in PUT and the host in PUT_DATA.
    QCOMPARE(Model::PUT, QStringLiteral("FMS_CHAT_FRAM"));
    QCOMPARE(Model::PUT_DATA, kFreeChat);
    c.screenshot(QStringLiteral("FMS_CHAT_FRAM_guest_prompt_320x480"));
    Comp::ALERT2()->close();

    // Leave for the online list.
    QVERIFY(c.waitClickable(QStringLiteral("主持人列表"), QAccessible::Button));
    QVERIFY(c.click(QStringLiteral("主持人列表"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    // Leaving is checked at both ends: the room is closed here at once, and the service's count
    // follows.
    QVERIFY(!room()->isOpen());
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kFreeChat), 0, 5000);
}

void TestFmsChatQml::everyStateOnScreen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("320x480") << QSize(320, 480);
    QTest::newRow("768x1024") << QSize(768, 1024);
}

// Most states are reached by firing message keys or setting the state directly, so no real payment
// or host's answer is needed for them.
void TestFmsChatQml::everyStateOnScreen()
{
    QFETCH(QSize, size);
    start(size);
    Client &c = *m_client;
    const QString dims = QString::number(size.width()) + u'x' + QString::number(size.height());
    // The pause lets a new state be laid out and drawn before the grab. State and size both go
    // into the name, for example FMS_CHAT_FRAM_INIT_320x480, so the shots of the two rows stay
    // apart.
    auto shot = [&](const QString &state) {
        Client::settle(150);
        c.screenshot(u"FMS_CHAT_FRAM_" + state + u'_' + dims);
    };
    // Entering: the status button shows where the room is.
    m_media->stallNext();
    // The stall is ordered before the entry it is to hold up, and keeps the connecting text on the
    // button long enough for a screenshot.
    enter(QStringLiteral("a1001"));
    QVERIFY(c.waitFor(QStringLiteral("準備連線請稍後.."), 5000, QAccessible::Button));
    shot(QStringLiteral("INIT"));
    room()->DISCONNECT();

    enter(QStringLiteral("a1001"));
    QVERIFY2(c.waitFor(QStringLiteral("一對多"), 8000, QAccessible::Button), qPrintable(c.shownNames().join(u", ")));
    QCOMPARE(room()->state(), QStringLiteral("DEFAULT_3"));
    shot(QStringLiteral("DEFAULT_3"));
    // The host switcher, as the demo member sees it.
    const auto demo = m_client->service->state().memberByNickname(QStringLiteral("demo"));
    QVERIFY(demo);
    // The user is signed in by writing the model directly, with no log-in call, so the open room
    // is not disturbed. U_ID has to be the id the service holds for this member.
    Model::USER->NICKNAME = QStringLiteral("demo");
    Model::USER->UIDPASSWORD = QStringLiteral("demo1234");
    Model::USER->U_ID = demo->uid;
    Model::USER->LTYPE = QStringLiteral("UU");
    QVERIFY(c.click(QStringLiteral("我的最愛"), QAccessible::Button));
    QVERIFY(room()->callout()->isOpen());
    // The callout opens with the tap, but its hosts come from a later answer, so this check waits
    // where the one above does not.
    QVERIFY2(c.waitFor(QStringLiteral("琪琪"), 5000, QAccessible::Button), qPrintable(c.shownNames().join(u", ")));
    shot(QStringLiteral("CALLOUT_CONTENT"));
    QVERIFY(c.click(QStringLiteral("關閉"), QAccessible::Button));
    QVERIFY(!room()->callout()->isOpen());
    Model::USER->LTYPE = QStringLiteral("U");
    Model::USER->NICKNAME.clear();
    Model::USER->UIDPASSWORD.clear();
    // Asking for DEFAULT lets PAY5 choose the variant: 2 gives DEFAULT_2, 4 gives DEFAULT_4 and 1
    // gives plain DEFAULT. The 1 comes last, so the steps below that return to DEFAULT get the
    // plain one.
    for (const auto &[mode, state] :
         {std::pair{2.0, "DEFAULT_2"}, std::pair{4.0, "DEFAULT_4"}, std::pair{1.0, "DEFAULT"}}) {
        Model::FMS->PAY5 = mode;
        room()->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
        QCOMPARE(room()->state(), QString::fromLatin1(state));
        shot(QString::fromLatin1(state));
    }
    Model::setValue(Model::MSG_PAY_159);
    QCOMPARE(room()->state(), QStringLiteral("DEFAULT_BUSY"));
    QVERIFY(c.find(QStringLiteral("一對一忙線中.."), QAccessible::Button));
    shot(QStringLiteral("DEFAULT_BUSY"));
    room()->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
    QVERIFY(c.click(QStringLiteral("一對多"), QAccessible::Button));
    shot(QStringLiteral("PAY2_CHECK_confirm"));
    Comp::ALERT_PAY2_CONFORM()->close();
    Model::setValue(Model::MSG_PAY_147);
    QCOMPARE(room()->state(), QStringLiteral("PAY2_CHECK"));
    QVERIFY(c.find(QStringLiteral("停止一對多"), QAccessible::Button));
    shot(QStringLiteral("PAY2_CHECK"));
    // Both figures are set before the key fires, because the two texts are looked up right after
    // it with no wait: 35 must show as 消費:35點 and 1200 as 剩餘:1200點.
    Model::FMS->TOTAL_PAY = 35;
    Model::USER->UP2_AC = 1200;
    Model::setValue(Model::MSG_PAY_148);
    QCOMPARE(room()->state(), QStringLiteral("PAY2"));
    QVERIFY(c.find(QStringLiteral("消費:35點"), QAccessible::StaticText));
    QVERIFY(c.find(QStringLiteral("剩餘:1200點"), QAccessible::StaticText));
    shot(QStringLiteral("PAY2"));
    Model::setValue(Model::MSG_PAY_155);
    room()->SET_CURRENTSTATE(QStringLiteral("PAY3_CHECK"));
    QVERIFY(c.find(QStringLiteral("停止一對一"), QAccessible::Button));
    shot(QStringLiteral("PAY3_CHECK"));
    Model::setValue(Model::MSG_PAY_156);
    QCOMPARE(room()->state(), QStringLiteral("PAY3"));
    shot(QStringLiteral("PAY3"));
    Model::setValue(Model::MSG_PAY_138);
    // A tap on the chat text raises the keyboard as well, not only one on the input field used in
    // visit().
    QVERIFY(c.click(QStringLiteral("聊天內容")));
    QTRY_VERIFY(room()->keyboardUp());
    shot(QStringLiteral("keyboard_up"));
    // A failure leaves the status on the button.
    Model::setValue(Model::NET_204);
    QVERIFY(c.waitFor(QStringLiteral("主持人離線"), 3000, QAccessible::Button));
    shot(QStringLiteral("INIT_offline"));
}

// The class is declared in a .cpp with Q_OBJECT, so its generated moc code is included below,
// after the class is complete.
QTEST_MAIN(TestFmsChatQml)
#include "tst_fms_chat_qml.moc"
