// The application's life as the platform reports it: the real window minimised, hidden and shown
// again on the desktop, the application state changed on the phones' backend. Nothing here tells
// the life object its state; the window system does.
#include "chat/remotingharness.h"
#include "platform/life/applife.h"
#include "platform/life/keepawake.h"
#include "support/clientharness.h"
#include "support/eventorder.h"

#include <QGuiApplication>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

using clientharness::Client;
using clientharness::host;

namespace {

//! What the platform plugin reports when the application changes state, delivered at once.
void reportApplicationState(Qt::ApplicationState state)
{
    QWindowSystemInterface::handleApplicationStateChanged<QWindowSystemInterface::SynchronousDelivery>(state);
    QCoreApplication::processEvents();
}

void enterRoom(Client &c)
{
    Model::setValue(Model::CON_105, QVariant::fromValue(host(QStringLiteral("A1"))));
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_CHAT"));
}

//! Whether the version check went out on coming back and its answer arrived.
bool versionCheckAnswered(const harness::Recorder &rec)
{
    return QTest::qWaitFor(
        [&] {
            for (const QString &h : rec.heard)
                if (h.startsWith(Model::ACT_270) || h.startsWith(Model::ACT_271))
                    return true;
            return false;
        },
        5000);
}

} // namespace

class TestAppLife : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void leavingTheWindowInTheRoomLeavesItAndArmsTheExit_data();
    void leavingTheWindowInTheRoomLeavesItAndArmsTheExit();
    void comingBackRunsTheVersionCheckAndDisarmsTheExit();
    void stayingAwayTwoMinutesEndsTheApplication();
    void focusLostAloneIsNotTheBackground();
    void phoneStatesOtherThanActiveAreTheBackground_data();
    void phoneStatesOtherThanActiveAreTheBackground();
    void goingToTheBackgroundRestoresNormalIdleOnTheWebPage();
    void theWindowGoingAtExitIsNoTripToTheBackground();
};

void TestAppLife::cleanup()
{
    life::AppLife::setFollowsApplicationStateForTest(-1);
    reportApplicationState(Qt::ApplicationActive);
    harness::drain();
}

void TestAppLife::leavingTheWindowInTheRoomLeavesItAndArmsTheExit_data()
{
    QTest::addColumn<bool>("minimise");
    QTest::newRow("minimised") << true;
    QTest::newRow("hidden") << false;
}

void TestAppLife::leavingTheWindowInTheRoomLeavesItAndArmsTheExit()
{
    QFETCH(bool, minimise);
    Client c;
    QVERIFY(c.window());
    enterRoom(c);
    QVERIFY(!c.home()->myTimer()->isActive());
    harness::Recorder rec;
    if (minimise)
        c.window()->showMinimized();
    else
        c.window()->hide();
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    const int removing = rec.heard.indexOf(Model::FMS_CHAT_REMOVING_EVENT);
    const int menu = rec.heard.indexOf(Model::CON_130);
    QVERIFY2(removing >= 0 && menu > removing, qPrintable(rec.heard.join(u' ')));
    QCOMPARE(Model::currentState, QStringLiteral("FMS_MENU"));
    QVERIFY(c.home()->myTimer()->isActive());
    QCOMPARE(c.home()->myTimer()->interval(), 120000);
    // A second report of the same background does not start the room's leaving again.
    const int heard = rec.heard.size();
    c.window()->hide();
    QCoreApplication::processEvents();
    QCOMPARE(rec.heard.mid(heard).count(Model::CON_130), 0);
    c.window()->showNormal();
    QTRY_VERIFY(!c.home()->myTimer()->isActive());
}

void TestAppLife::comingBackRunsTheVersionCheckAndDisarmsTheExit()
{
    Client c;
    QVERIFY(c.window());
    harness::drain();
    const QString shown = c.home()->state();
    c.window()->showMinimized();
    QTRY_VERIFY(c.home()->myTimer()->isActive());
    // Outside a room the screen stays where it was.
    QCOMPARE(c.home()->state(), shown);
    harness::Recorder rec;
    c.window()->showNormal();
    QTRY_VERIFY(rec.heard.contains(Model::CON_261 + u"=1"));
    QVERIFY(!c.home()->myTimer()->isActive());
    QVERIFY2(versionCheckAnswered(rec), qPrintable(rec.heard.join(u' ')));
    QCOMPARE(Model::getValue(Model::CON_261).toInt(), 1);
    // The next time away starts a full two minutes again.
    c.window()->showMinimized();
    QTRY_VERIFY(c.home()->myTimer()->isActive());
    QVERIFY(c.home()->myTimer()->remainingTime() > 110000);
    c.window()->showNormal();
    QTRY_VERIFY(!c.home()->myTimer()->isActive());
}

void TestAppLife::stayingAwayTwoMinutesEndsTheApplication()
{
    Client c;
    QVERIFY(c.window());
    int exits = 0;
    c.home()->appLife()->setExitForTest([&] { ++exits; });
    c.window()->showMinimized();
    QTRY_VERIFY(c.home()->myTimer()->isActive());
    // Two minutes are not waited for here: the timer is the one armed, only sooner.
    c.home()->myTimer()->start(10);
    QTRY_COMPARE(exits, 1);
    // Its timer stopped, a second exit could only be queued already.
    QVERIFY(!c.home()->myTimer()->isActive());
    QVERIFY(support::postedBeforeNowDelivered());
    QCOMPARE(exits, 1);
}

void TestAppLife::focusLostAloneIsNotTheBackground()
{
    Client c;
    QVERIFY(c.window());
    enterRoom(c);
    harness::Recorder rec;
    // The desktop reports the application inactive whenever another window takes the focus.
    reportApplicationState(Qt::ApplicationInactive);
    QVERIFY(support::postedBeforeNowDelivered());
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_CHAT"));
    QVERIFY(!rec.heard.contains(Model::FMS_CHAT_REMOVING_EVENT));
    QVERIFY(!c.home()->myTimer()->isActive());
    reportApplicationState(Qt::ApplicationActive);
    QVERIFY(!rec.heard.contains(Model::CON_261 + u"=1"));
}

void TestAppLife::phoneStatesOtherThanActiveAreTheBackground_data()
{
    QTest::addColumn<int>("away");
    QTest::newRow("inactive") << int(Qt::ApplicationInactive);
    QTest::newRow("hidden") << int(Qt::ApplicationHidden);
    QTest::newRow("suspended") << int(Qt::ApplicationSuspended);
}

void TestAppLife::phoneStatesOtherThanActiveAreTheBackground()
{
    QFETCH(int, away);
    life::AppLife::setFollowsApplicationStateForTest(1);
    Client c;
    QVERIFY(c.window());
    enterRoom(c);
    harness::Recorder rec;
    reportApplicationState(Qt::ApplicationState(away));
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QVERIFY2(rec.heard.indexOf(Model::FMS_CHAT_REMOVING_EVENT) >= 0, qPrintable(rec.heard.join(u' ')));
    QVERIFY(c.home()->myTimer()->isActive());
    // A phone's window stays shown in the background: its visibility is not what counts there.
    c.window()->showNormal();
    QCoreApplication::processEvents();
    QVERIFY(c.home()->myTimer()->isActive());
    reportApplicationState(Qt::ApplicationActive);
    QVERIFY(!c.home()->myTimer()->isActive());
    QVERIFY(rec.heard.contains(Model::CON_261 + u"=1"));
    QVERIFY2(versionCheckAnswered(rec), qPrintable(rec.heard.join(u' ')));
}

void TestAppLife::goingToTheBackgroundRestoresNormalIdleOnTheWebPage()
{
    // The phones' backend needs no window, so the page is shown without its web engine.
    life::AppLife::setFollowsApplicationStateForTest(1);
    Client c(Client::Options::noWindow());
    harness::drain();
    Model::setValue(Model::CON_272);
    QCOMPARE(c.home()->state(), QStringLiteral("APP_HTML"));
    QVERIFY(c.home()->keepAwake()->isOn());
    reportApplicationState(Qt::ApplicationSuspended);
    QVERIFY(!c.home()->keepAwake()->isOn());
    QCOMPARE(c.home()->state(), QStringLiteral("APP_HTML"));
    QVERIFY(c.home()->myTimer()->isActive());
    reportApplicationState(Qt::ApplicationActive);
    QVERIFY(!c.home()->myTimer()->isActive());
    // Coming back does not hold the screen on again; showing the page anew does.
    QVERIFY(!c.home()->keepAwake()->isOn());
}

void TestAppLife::theWindowGoingAtExitIsNoTripToTheBackground()
{
    Client c;
    QVERIFY(c.window());
    enterRoom(c);
    int heard = 0;
    Model::getModel()->addEventListener(Model::CON_130, this, "exit", [&heard](const QString &) { ++heard; });
    // The application ends with its window: the room is closed by the ending, not sent to the menu.
    c.app.reset();
    Model::getModel()->removeEventListener(Model::CON_130, this, "exit");
    QCOMPARE(heard, 0);
}

QTEST_MAIN(TestAppLife)
#include "tst_app_life.moc"
