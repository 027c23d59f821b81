// The room on the desktop through the real QML, driven by taps, keys and the wheel: typing on a
// physical keyboard keeps the chat in view, and a wheel turn or the scroll bar away from the
// bottom holds the log still while lines arrive, until the user scrolls back down.
#include "chat/REMOTING.h"
#include "comps/CALLOUT_CONTENT.h"
#include "comps/WEBVIEW_RICHTEXT.h"
#include "mediaservice.h"
#include "support/clientharness.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>

using clientharness::Client;
using clientharness::findVisibleItem;
using localservice::MediaService;

namespace {

const QString kFreeChat = QStringLiteral("a1001"); // 小雨, free chat

} // namespace

class TestFmsChatDesktopQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void typingKeepsTheChatInView();
    void wheelHoldsTheLogStill();
    void scrollBarHoldsTheLogStill();
    void escapeClosesTheSwitcherOnly();

private:
    FMS_CHAT_FRAM *room() const { return m_client->home()->FMS_CHAT_screen(); }
    QQuickItem *logView() const
    {
        return findVisibleItem(m_client->window()->contentItem(), QStringLiteral("WEBVIEW"));
    }
    qreal logY() const { return logView()->property("contentY").toReal(); }
    bool logAtEnd() const { return logView()->property("atYEnd").toBool(); }
    void enterAndJoin();
    //! A line of another user, numbered, from the media server.
    void line(int n);
    //! Sends line n and waits until the log holds it, its wait to scroll has passed and the
    //! window has been drawn: by then whatever the lines before it set off has run.
    bool lineShown(int n);
    //! Lines enough to fill the log, shown with the newest at the bottom.
    void fill();
    //! One wheel notch over the log: up (positive) or down (negative).
    void wheel(int notches);

    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<MediaService> m_media;
};

void TestFmsChatDesktopQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
    Client::Options o;
    o.size = QSize(800, 600);
    m_client = std::make_unique<Client>(o);
    QVERIFY(m_client->started);
    QVERIFY(m_client->window());
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    MediaService::Options mo;
    mo.ports = {0};
    mo.hostAnswerMs = 20;
    mo.hostStreams = false;
    m_media = std::make_unique<MediaService>(&m_client->service->state(), mo);
    QString error;
    QVERIFY2(m_media->start(&error), qPrintable(error));
    Model::FMS->PORT_LIST = {QString::number(m_media->ports().at(0))};
}

void TestFmsChatDesktopQml::cleanup()
{
    if (m_client && room())
        room()->DISCONNECT();
    m_client.reset();
    m_media.reset();
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void TestFmsChatDesktopQml::enterAndJoin()
{
    Client &c = *m_client;
    Model::PUT_DATA = kFreeChat;
    Model::setValue(Model::CON_105);
    QVERIFY2(c.waitFor(QStringLiteral("一對多"), 8000, QAccessible::Button), qPrintable(c.shownNames().join(u", ")));
    // The button row is laid out for the room's state as the window draws it: a tap after this
    // goes where the user sees the buttons.
    c.window()->grabWindow();
}

void TestFmsChatDesktopQml::line(int n)
{
    const QString say = u"第" + QString::number(n) + u"句";
    m_media->callRoom(kFreeChat, QStringLiteral("r1"),
                      QVariantList{QStringLiteral("12:00:00"), QStringLiteral("1"), QStringLiteral("阿明"),
                                   QStringLiteral("000000"), say, QStringLiteral("小雨")});
}

bool TestFmsChatDesktopQml::lineShown(int n)
{
    WEBVIEW_RICHTEXT *log = room()->log();
    const int before = log->number();
    line(n);
    return QTest::qWaitFor([&] { return log->number() == before + 1 && !log->scrollPending(); }, 5000) &&
           m_client->nextFrame();
}

void TestFmsChatDesktopQml::fill()
{
    const int before = room()->log()->number();
    for (int n = 1; n <= 40; ++n)
        line(n);
    QTRY_COMPARE_WITH_TIMEOUT(room()->log()->number(), before + 40, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!room()->log()->scrollPending() && logAtEnd(), 5000);
    QVERIFY(room()->log()->autoScroll());
}

void TestFmsChatDesktopQml::wheel(int notches)
{
    QQuickItem *list = logView();
    const QPointF local = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
    const QPoint global = m_client->window()->mapToGlobal(local.toPoint());
    QWheelEvent ev(local, global, QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                   false);
    // Each turn at its own time, as a hand gives them: the list reads its speed from the gaps.
    static quint64 at = 1000;
    at += 500;
    ev.setTimestamp(at);
    QCoreApplication::sendEvent(m_client->window(), &ev);
}

void TestFmsChatDesktopQml::typingKeepsTheChatInView()
{
    Client &c = *m_client;
    enterAndJoin();
    const int middle = room()->middleBandHeight();
    QVERIFY(middle > 0);
    QVERIFY(c.click(QStringLiteral("發言內容"), QAccessible::EditableText));
    for (const char ch : {'h', 'e', 'l', 'l', 'o'})
        QTest::keyClick(c.window(), ch);
    QTRY_COMPARE(room()->sayText(), QStringLiteral("hello"));
    QVERIFY(room()->keyboardUp());
    QVERIFY(!room()->softKeyboardShown());
    // The room keeps its layout: the log, the header and the row of buttons stay.
    QCOMPARE(room()->middleBandHeight(), middle);
    QVERIFY(room()->actionBarVisible());
    QVERIFY(c.find(QStringLiteral("聊天內容"), QAccessible::List));
    QVERIFY(c.find(QStringLiteral("主持人列表"), QAccessible::Button));
    // A line that arrives while the user types is read where it is.
    line(1);
    QVERIFY2(c.waitFor(QStringLiteral("阿明 > 小雨 : 第1句 12:00:00"), 5000, QAccessible::StaticText),
             qPrintable(c.shownNames().join(u", ")));
    QVERIFY(findVisibleItem(c.window()->contentItem(), QStringLiteral("MIDDLE_GROUP")));
    Client::settle(150);
    c.screenshot(QStringLiteral("FMS_CHAT_FRAM_desktop_typing_800x600"));
    // Sent with a tap, the line shows and the input keeps the place for the next one.
    QVERIFY(c.click(QStringLiteral("發言"), QAccessible::Button));
    QTRY_COMPARE_WITH_TIMEOUT(room()->linesInFlight(), 0, 5000);
    QCOMPARE(room()->middleBandHeight(), middle);
}

void TestFmsChatDesktopQml::wheelHoldsTheLogStill()
{
    enterAndJoin();
    fill();
    WEBVIEW_RICHTEXT *log = room()->log();
    wheel(3);
    QTRY_VERIFY_WITH_TIMEOUT(!logView()->property("moving").toBool(), 3000);
    QVERIFY(!logAtEnd());
    QVERIFY(!log->autoScroll());
    const qreal held = logY();
    const int shown = log->number();
    for (int n = 41; n <= 45; ++n)
        line(n);
    QTRY_COMPARE_WITH_TIMEOUT(log->number(), shown + 5, 5000);
    QVERIFY(lineShown(46));
    QVERIFY2(qAbs(logY() - held) < 1, qPrintable(QString::number(logY()) + u" against " + QString::number(held)));
    // Back at the bottom by the wheel, new lines pull the log down again.
    for (int i = 0; i < 20 && !logAtEnd(); ++i) {
        wheel(-5);
        QTRY_VERIFY_WITH_TIMEOUT(!logView()->property("moving").toBool(), 3000);
    }
    QVERIFY2(logAtEnd(),
             qPrintable(QString::number(logY()) + u' ' + logView()->property("contentHeight").toString() + u' ' +
                        QString::number(logView()->height()) + u' ' + logView()->property("originY").toString()));
    QVERIFY(log->autoScroll());
    line(47);
    QTRY_COMPARE_WITH_TIMEOUT(log->number(), shown + 7, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(!log->scrollPending() && logAtEnd(), 3000);
    QVERIFY(m_client->find(QStringLiteral("阿明 > 小雨 : 第47句 12:00:00"), QAccessible::StaticText));
}

void TestFmsChatDesktopQml::scrollBarHoldsTheLogStill()
{
    enterAndJoin();
    fill();
    WEBVIEW_RICHTEXT *log = room()->log();
    // The scroll bar's handle, at the right edge near the bottom, pulled halfway up.
    QQuickItem *list = logView();
    const QPoint from = list->mapToScene(QPointF(list->width() - 3, list->height() - 8)).toPoint();
    const QPoint to = list->mapToScene(QPointF(list->width() - 3, list->height() / 2)).toPoint();
    QQuickWindow *w = m_client->window();
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(w, from + (to - from) * step / 8, 10);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, to);
    QVERIFY(!logAtEnd());
    QVERIFY(!log->autoScroll());
    const qreal held = logY();
    const int shown = log->number();
    line(41);
    QTRY_COMPARE_WITH_TIMEOUT(log->number(), shown + 1, 5000);
    QVERIFY(lineShown(42));
    QVERIFY2(qAbs(logY() - held) < 1, qPrintable(QString::number(logY()) + u" against " + QString::number(held)));
}

void TestFmsChatDesktopQml::escapeClosesTheSwitcherOnly()
{
    Client &c = *m_client;
    // The switcher is a member's.
    Model::setValue(Model::CON_132, QVariantList{QStringLiteral("demo"), QStringLiteral("demo1234")});
    QTRY_COMPARE(Model::USER->LTYPE, QStringLiteral("UU"));
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    enterAndJoin();
    QQuickItem *open = findVisibleItem(c.window()->contentItem(), QStringLiteral("BTN_FAV"));
    QVERIFY(open);
    QTest::mouseClick(c.window(), Qt::LeftButton, Qt::NoModifier,
                      open->mapToScene(QPointF(open->width() / 2, open->height() / 2)).toPoint());
    QTRY_VERIFY(room()->callout()->isOpen());
    // Keys go where the focus is: the switcher takes it as it opens.
    QAccessibleInterface *dialog = c.find(room()->callout()->readerName(), QAccessible::Dialog);
    QVERIFY2(dialog, qPrintable(c.shownNames().join(u", ")));
    // The dialog is the content of the switcher's popup.
    QObject *popup = dialog->object() ? dialog->object()->parent() : nullptr;
    QVERIFY(popup && popup->objectName() == u"CALLOUT_CONTENT");
    QTRY_VERIFY(popup->property("activeFocus").toBool());
    // The switcher holds the keyboard: Tab walks its own controls, typing reaches no room input.
    QQuickItem *say = findVisibleItem(c.window()->contentItem(), QStringLiteral("SAY"));
    QVERIFY(say);
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(c.window(), Qt::Key_Tab);
        QVERIFY(!say->hasActiveFocus());
    }
    QTest::keyClick(c.window(), 'q');
    QCOMPARE(room()->sayText(), QString());
    // Escape is its close button; a second one leaves the room where it is.
    QTest::keyClick(c.window(), Qt::Key_Escape);
    QTRY_VERIFY(!room()->callout()->isOpen());
    QTest::keyClick(c.window(), Qt::Key_Escape);
    QTest::keyClick(c.window(), Qt::Key_Left, Qt::AltModifier);
    // The room's next line still comes, after whatever the keys set off.
    QVERIFY2(lineShown(1), qPrintable(c.home()->state()));
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_CHAT"));
    QVERIFY(c.find(QStringLiteral("一對多"), QAccessible::Button));
}

QTEST_MAIN(TestFmsChatDesktopQml)
#include "tst_fms_chat_desktop_qml.moc"
