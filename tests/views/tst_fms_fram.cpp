// The host lists with no window: sub-states, results, refresh and its timer, sorts, taps, guests.
#include "chat/REMOTING.h"
#include "comps/ALERT1_MSG.h"
#include "comps/ALERT2_MSG.h"
#include "comps/ALERT4_MSG.h"
#include "comps/ALERT_FMS_LIST_MSG.h"
#include "comps/ALERT_FMS_MSG.h"
#include "comps/MobileLoading.h"
#include "lobbytest.h"
#include "model/HostLists.h"
#include "views/FMS_FRAM.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using lobbytest::Client;
using lobbytest::KeySpy;
using lobbytest::logInDemo;
using lobbytest::noWindow;

namespace {

// Fills only the four fields the sort tests use. AID is text while PAY5 is a number, which is why
// "10" sorts before "9" but channel 4 before 6.
RoomPtr host(const QString &aid, const QString &name, const QString &r4, quint32 pay5)
{
    auto r = RoomPtr::create();
    r->AID = aid;
    r->NAME = name;
    r->R4 = r4;
    r->PAY5 = pay5;
    return r;
}

// Keeps the list's present order, so one comparison checks both which rows are there and how they
// are sorted.
QStringList aids(const RoomList &list)
{
    QStringList out;
    for (const RoomPtr &r : list.rows())
        out << r->AID;
    return out;
}

FMS_FRAM *lists(const Client &c)
{
    return c.home()->FMS_FRAM_screen();
}

//! Waits until the online list's first load has come back, so later loads are not dropped as repeats.
void waitForOnlineList(const Client &c)
{
    // Both waits are needed: rows alone do not show that the screen has handled the answer, and
    // updating() also turns false after a failed load. Callers go on from here with the online
    // list shown and filled.
    Model::setValue(Model::CON_104);
    QTRY_VERIFY(Model::FMS_LIST_DATA().length() > 0);
    QTRY_VERIFY(!lists(c)->updating());
}

} // namespace

// Every test makes its own client, while the model and the dialogs are reached through statics.
// Checks for starting values, such as sort type R4 or a position of 0, therefore depend on a new
// client beginning from defaults, whatever the test before it left.
class TestFmsFram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void madeAtStartWithItsTimerRunning();
    void listKeys_data();
    void listKeys();
    void guestListKeysLeaveEverythingAlone_data();
    void guestListKeysLeaveEverythingAlone();
    void failedLoadsShowTheNotice_data();
    void failedLoadsShowTheNotice();
    void emptyListsCloseTheOverlay_data();
    void emptyListsCloseTheOverlay();
    void emptyFavouritesFromTheService();
    void refreshByState_data();
    void refreshByState();
    void timerTickRefreshesOnlyAShownList_data();
    void timerTickRefreshesOnlyAShownList();
    void automaticRefreshSurvivesATickElsewhere_data();
    void automaticRefreshSurvivesATickElsewhere();
    void sortTaps_data();
    void sortTaps();
    void sortStaysWithTheCollection();
    void reApplyUsesTheStoredSort();
    void sortOutsideAListDoesNothing();
    void rowTapOpensTheHostActions();
    void listChooser_data();
    void listChooser();
    void tabsMarkAndFire();
    void menuButtonClearsTheReturnAddress();
};

void TestFmsFram::madeAtStartWithItsTimerRunning()
{
    Client c(noWindow());
    QVERIFY(c.started);
    FMS_FRAM *s = lists(c);
    QVERIFY(s);
    QCOMPARE(s->state(), QStringLiteral("FMS_LIST"));
    // This is the title before any list key has fired; CON_104 changes it to 在線主持人列表.
    QCOMPARE(s->title(), QStringLiteral("主持人列表"));
    QVERIFY(s->CID_RECONNECT()->isActive());
    // 120000 ms is two minutes between ticks. The timer repeats and runs whichever screen is
    // shown, so the tick handler itself has to decide whether there is a list to refresh.
    QCOMPARE(s->CID_RECONNECT()->interval(), 120000);
    QVERIFY(!s->CID_RECONNECT()->isSingleShot());
}

// The online and busy lists show the tabs and load without the overlay; favourites and paid hosts
// do the reverse. The free tab keeps its mark while the tabs are hidden, so only the busy row
// expects it unmarked.
void TestFmsFram::listKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("tabs");
    QTest::addColumn<bool>("freeMarked");
    QTest::addColumn<bool>("overlayWhileLoading");
    QTest::newRow("online") << "CON_104"
                            << "FMS_LIST"
                            << "在線主持人列表" << true << true << false;
    QTest::newRow("busy") << "CON_256"
                          << "FMS_BUSY"
                          << "忙線主持人列表" << true << false << false;
    QTest::newRow("favourites") << "CON_250"
                                << "FMS_MY"
                                << "我的最愛主持人列表" << false << true << true;
    QTest::newRow("paid hosts") << "CON_254"
                                << "FMS_TRADE"
                                << "已消費主持人列表" << false << true << true;
}

void TestFmsFram::listKeys()
{
    QFETCH(QString, key);
    QFETCH(QString, sub);
    QFETCH(QString, title);
    QFETCH(bool, tabs);
    QFETCH(bool, freeMarked);
    QFETCH(bool, overlayWhileLoading);
    Client c(noWindow());
    QVERIFY(c.started);
    logInDemo();
    waitForOnlineList(c);
    // The loads answer later; what the key leaves is seen before they do.
    FMS_FRAM *s = lists(c);
    // Nothing from here to the end of the test runs the event loop, so no answer can arrive in
    // between. A wait added here could let the load finish and turn updating() and the overlay off
    // before they are checked.
    Model::setValue(key);
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    QCOMPARE(s->state(), sub);
    QCOMPARE(s->title(), title);
    QCOMPARE(s->tabsShown(), tabs);
    // #294a6d is the colour of a marked tab; an unmarked one has #1d2434, as tabsMarkAndFire()
    // checks.
    QCOMPARE(s->freeTabColor() == QStringLiteral("#294a6d"), freeMarked);
    QCOMPARE(Model::currentEVENT, key);
    QCOMPARE(Model::PUT, sub);
    QVERIFY(s->updating());
    QCOMPARE(Comp::ML()->isOpen(), overlayWhileLoading);
    // Both sides are brought to the same pointer type so that addresses are compared: the screen
    // has to show the shared collection itself, not a copy of it.
    QCOMPARE(static_cast<RoomList *>(s->list()), FMS_FRAM::listOf(sub));
}

void TestFmsFram::guestListKeysLeaveEverythingAlone_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("favourites") << "CON_250";
    QTest::newRow("paid hosts") << "CON_254";
}

void TestFmsFram::guestListKeysLeaveEverythingAlone()
{
    QFETCH(QString, key);
    Client c(noWindow());
    QVERIFY(c.started);
    waitForOnlineList(c);
    // Starting from the menu makes a wrongly accepted key visible, since the home view would then
    // leave FMS_MENU.
    Model::setValue(Model::CON_130);
    Model::currentEVENT = QStringLiteral("CON_130");
    // The value differs from FMS_MY and FMS_TRADE, so if either key wrote its list's name here the
    // check below would catch it.
    Model::PUT = QStringLiteral("A_SHOW");
    FMS_FRAM *s = lists(c);
    const QString titleBefore = s->title();
    Model::setValue(key);
    // The home view's log-in prompt is all a guest gets.
    QVERIFY(Comp::ALERT2()->isOpen());
    QVERIFY(!Comp::ML()->isOpen());
    // A refused key must not turn the refresh look on, because no answer would come to turn it off
    // again.
    QVERIFY(!s->updating());
    QCOMPARE(Model::currentEVENT, QStringLiteral("CON_130"));
    QCOMPARE(Model::PUT, QStringLiteral("A_SHOW"));
    QCOMPARE(s->title(), titleBefore);
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
}

void TestFmsFram::failedLoadsShowTheNotice_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("online") << "NET_108";
    QTest::newRow("favourites") << "ACT_264";
    QTest::newRow("paid hosts") << "ACT_268";
    QTest::newRow("busy") << "ACT_257";
}

void TestFmsFram::failedLoadsShowTheNotice()
{
    QFETCH(QString, key);
    Client c(noWindow());
    QVERIFY(c.started);
    waitForOnlineList(c);
    // A failure reaches the screen while another is shown too.
    Model::setValue(Model::CON_130);
    FMS_FRAM *s = lists(c);
    // Sets up a running load by hand, the refresh look here and the overlay next, so the failure
    // key has both to clear. On the menu LIST_UPDATE() turns the look on without sending a
    // request, as refreshByState() shows, so no real answer gets mixed in.
    s->LIST_UPDATE();
    Comp::LOADING_OPEN(s);
    Model::setValue(key);
    QVERIFY(!s->updating());
    QVERIFY(!Comp::ML()->isOpen());
    QVERIFY(Comp::ALERT1()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(), QStringLiteral("網路連線異常!"));
}

// The notice is expected only when the empty list is the one on screen, that is when sub equals
// shownSub. An empty answer for a list the user has left still ends the loading, but quietly. An
// empty shownSub means the main menu.
void TestFmsFram::emptyListsCloseTheOverlay_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("shownSub");
    QTest::addColumn<bool>("notice");
    QTest::newRow("favourites shown") << "ACT_263"
                                      << "FMS_MY"
                                      << "FMS_MY" << true;
    QTest::newRow("favourites, online shown") << "ACT_263"
                                              << "FMS_MY"
                                              << "FMS_LIST" << false;
    QTest::newRow("favourites, menu shown") << "ACT_263"
                                            << "FMS_MY"
                                            << "" << false;
    QTest::newRow("paid hosts shown") << "ACT_267"
                                      << "FMS_TRADE"
                                      << "FMS_TRADE" << true;
    QTest::newRow("paid hosts, favourites shown") << "ACT_267"
                                                  << "FMS_TRADE"
                                                  << "FMS_MY" << false;
    QTest::newRow("busy shown") << "ACT_256"
                                << "FMS_BUSY"
                                << "FMS_BUSY" << true;
}

void TestFmsFram::emptyListsCloseTheOverlay()
{
    QFETCH(QString, key);
    QFETCH(QString, sub);
    QFETCH(QString, shownSub);
    QFETCH(bool, notice);
    Client c(noWindow());
    QVERIFY(c.started);
    logInDemo();
    waitForOnlineList(c);
    FMS_FRAM *s = lists(c);
    // The answer key carries no rows, so the collection is emptied first for the key to find
    // nothing in it.
    FMS_FRAM::listOf(sub)->clear();
    if (shownSub.isEmpty()) {
        Model::setValue(Model::CON_130);
    } else {
        // Shown the way the home view shows a list, without its request.
        Model::currentState = shownSub;
        c.home()->enterState(QStringLiteral("FMS_FRAM"));
        s->setState(shownSub);
    }
    // With a list shown this also sends a real request. Its answer needs the event loop, which
    // does not run before the checks, so only the key fired below can end the loading.
    s->LIST_UPDATE();
    Comp::LOADING_OPEN(s);
    Model::setValue(key);
    QVERIFY(!s->updating());
    QVERIFY(!Comp::ML()->isOpen());
    QCOMPARE(Comp::ALERT_FMS()->isOpen(), notice);
    if (notice)
        QCOMPARE(Comp::ALERT_FMS()->message(), QStringLiteral("您目前沒有相關資料"));
}

// The same outcome as above by the full path: the request goes out and the service itself answers
// with no rows.
void TestFmsFram::emptyFavouritesFromTheService()
{
    Client c(noWindow());
    QVERIFY(c.started);
    const auto demo = c.service->state().memberByNickname(QStringLiteral("demo"));
    QVERIFY(demo);
    // Emptied on the service before the log-in, so no later load can bring the old favourites
    // back.
    for (const QString &aid : c.service->state().favourites(demo->id))
        c.service->state().removeFavourite(demo->id, aid);
    logInDemo();
    waitForOnlineList(c);
    Model::setValue(Model::CON_250);
    // Checked before any answer can arrive, which gives the closed overlay at the end its meaning.
    QVERIFY(Comp::ML()->isOpen());
    QTRY_VERIFY(Comp::ALERT_FMS()->isOpen());
    QCOMPARE(Comp::ALERT_FMS()->message(), QStringLiteral("您目前沒有相關資料"));
    QVERIFY(!Comp::ML()->isOpen());
    QVERIFY(!lists(c)->updating());
}

// The offset may land in one slot only, and the others must stay 0. The busy list has no slot of
// its own here: it shares NET_106 and the online slot.
void TestFmsFram::refreshByState_data()
{
    QTest::addColumn<QString>("sub");
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("listSlot");
    QTest::addColumn<int>("mySlot");
    QTest::addColumn<int>("tradeSlot");
    QTest::newRow("online") << "FMS_LIST"
                            << "NET_106" << 123 << 0 << 0;
    QTest::newRow("busy uses the online slot") << "FMS_BUSY"
                                               << "NET_106" << 123 << 0 << 0;
    QTest::newRow("favourites") << "FMS_MY"
                                << "ACT_265" << 0 << 123 << 0;
    QTest::newRow("paid hosts") << "FMS_TRADE"
                                << "ACT_269" << 0 << 0 << 123;
    QTest::newRow("another screen") << "FMS_MENU"
                                    << "" << 0 << 0 << 0;
}

void TestFmsFram::refreshByState()
{
    QFETCH(QString, sub);
    QFETCH(QString, request);
    QFETCH(int, listSlot);
    QFETCH(int, mySlot);
    QFETCH(int, tradeSlot);
    Client c(noWindow());
    QVERIFY(c.started);
    // Watching all three request keys means that a wrong request, or a second one beside the right
    // one, fails the comparison as well.
    KeySpy spy({Model::NET_106, Model::ACT_265, Model::ACT_269});
    FMS_FRAM *s = lists(c);
    // LIST_UPDATE() goes by Model::currentState. The screen's own sub-state is not touched here
    // and stays as it was at start.
    Model::currentState = sub;
    // The fraction is cut off, not rounded: 123.9 is expected as 123, where rounding would give
    // 124.
    s->setListOffset(123.9);
    s->LIST_UPDATE();
    QCOMPARE(spy.fired, request.isEmpty() ? QStringList() : QStringList{request});
    // The look comes on even in the FMS_MENU row, where nothing was sent. RELOAD() therefore
    // cannot simply call this on every screen.
    QVERIFY(s->updating());
    QCOMPARE(Model::FMS_LIST_DATA_POSITION, listSlot);
    QCOMPARE(Model::FMS_MY_DATA_POSITION, mySlot);
    QCOMPARE(Model::FMS_TRADE_DATA_POSITION, tradeSlot);
}

// The busy list is the exception among the lists: LIST_UPDATE() would refresh it through NET_106,
// but a timer tick does not.
void TestFmsFram::timerTickRefreshesOnlyAShownList_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("refreshes");
    QTest::newRow("online list") << "CON_104" << true;
    QTest::newRow("busy list") << "CON_256" << false;
    QTest::newRow("favourites") << "CON_250" << true;
    QTest::newRow("paid hosts") << "CON_254" << true;
    QTest::newRow("main menu") << "CON_130" << false;
    QTest::newRow("profile") << "CON_240" << false;
}

void TestFmsFram::timerTickRefreshesOnlyAShownList()
{
    QFETCH(QString, key);
    QFETCH(bool, refreshes);
    Client c(noWindow());
    QVERIFY(c.started);
    logInDemo();
    waitForOnlineList(c);
    // This is for the profile row, which needs a host to show, and has to be set before the key
    // fires.
    Model::PUT_DATA = QStringLiteral("a1001");
    Model::setValue(key);
    // The loads the key itself asked for have answered.
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    FMS_FRAM *s = lists(c);
    // Kept because a key may leave the look on by itself; a tick that refreshes nothing is then
    // compared with this value rather than with false.
    const bool lookBefore = s->updating();
    // Made after the key's own loads have ended, otherwise their requests would be counted as the
    // tick's.
    KeySpy spy({Model::NET_106, Model::ACT_265, Model::ACT_269});
    // The tick handler is called directly, which avoids waiting two minutes for the timer.
    s->RELOAD();
    QCOMPARE(!spy.fired.isEmpty(), refreshes);
    // A tick that refreshes nothing leaves the refresh look as it was: nothing would answer it.
    QCOMPARE(s->updating(), refreshes || lookBefore);
    QVERIFY(s->CID_RECONNECT()->isActive());
}

void TestFmsFram::automaticRefreshSurvivesATickElsewhere_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::newRow("main menu") << "CON_130";
    QTest::newRow("busy list") << "CON_256";
}

void TestFmsFram::automaticRefreshSurvivesATickElsewhere()
{
    QFETCH(QString, elsewhere);
    Client c(noWindow());
    QVERIFY(c.started);
    waitForOnlineList(c);
    FMS_FRAM *s = lists(c);
    // At 100 ms instead of two minutes, three ticks take about 0.3 s, well inside the 5 s limit
    // below.
    s->CID_RECONNECT()->setInterval(100);
    s->CID_RECONNECT()->start();
    // The screen changes before the event loop runs again, so no fast tick can still find the
    // online list shown.
    Model::setValue(elsewhere);
    KeySpy spy({Model::NET_106});
    // Three of its ticks: each is handled by the list before it reaches this spy.
    QSignalSpy ticks(s->CID_RECONNECT(), &QTimer::timeout);
    QVERIFY(QTest::qWaitFor([&] { return ticks.size() >= 3; }, 5000));
    QVERIFY(spy.fired.isEmpty());
    QVERIFY(s->CID_RECONNECT()->isActive());
    // Back on the list, the running timer refreshes it again.
    Model::setValue(Model::CON_104);
    // Whatever the key itself requested is dropped, so that what follows comes from the timer. Two
    // requests are asked for, to show that it goes on ticking after the first.
    spy.fired.clear();
    QTRY_VERIFY_WITH_TIMEOUT(spy.fired.size() >= 2, 3000);
}

void TestFmsFram::sortTaps_data()
{
    QTest::addColumn<QStringList>("taps");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("activeIcon");
    // Rows: AID, NAME, R4, PAY5 = 9 b 1 4 | 10 a 2 4 | 11 c 1 0 | 8 d 3 6
    QTest::newRow("number, first tap ascending, as text")
        << QStringList{"BTN_AID"} << QStringList{"10", "11", "8", "9"} << "AID"
        << "ICON_SORT_AID2_21";
    // A second tap on the same column reverses it. As text the numbers run 10, 11, 8, 9, so
    // descending gives 9, 8, 11, 10.
    QTest::newRow("number twice") << QStringList{"BTN_AID", "BTN_AID"} << QStringList{"9", "8", "11", "10"} << "AID"
                                  << "ICON_SORT_AID2_21";
    QTest::newRow("name ascending") << QStringList{"BTN_NAME"} << QStringList{"10", "9", "11", "8"} << "NAME"
                                    << "ICON_SORT_NAME2_21";
    // A tap flips the stored direction, and R4 starts out ascending, so its first tap gives
    // descending: 8 with state 3, then 10 with 2. Hosts 9 and 11 both have state 1, and the lower
    // channel goes first, 11 with 0 before 9 with 4.
    QTest::newRow("state, first tap descending, then channel up")
        << QStringList{"BTN_R4"} << QStringList{"8", "10", "11", "9"} << "R4"
        << "ICON_SORT_R42_21";
    // Only the state is reversed; equal states still go by rising channel, so 11 stays ahead of 9.
    QTest::newRow("state twice") << QStringList{"BTN_R4", "BTN_R4"} << QStringList{"11", "9", "10", "8"} << "R4"
                                 << "ICON_SORT_R42_21";
    // Hosts 9 and 10 share channel 4 and are told apart by state, 1 before 2.
    QTest::newRow("channel ascending, then state ascending")
        << QStringList{"BTN_PAY5"} << QStringList{"11", "9", "10", "8"} << "PAY5"
        << "ICON_SORT_PAY52_21";
    // Here the tie-break turns round too: within channel 4, host 10 with state 2 now comes before
    // host 9 with state 1. That differs from the state sort, whose tie-break keeps its direction.
    QTest::newRow("channel descending") << QStringList{"BTN_PAY5", "BTN_PAY5"} << QStringList{"8", "10", "9", "11"}
                                        << "PAY5"
                                        << "ICON_SORT_PAY52_21";
    // Each column remembers its own direction. The first tap left AID ascending, the tap on the
    // name does not reset that, and the third tap flips it to descending.
    QTest::newRow("away and back flips again")
        << QStringList{"BTN_AID", "BTN_NAME", "BTN_AID"} << QStringList{"9", "8", "11", "10"} << "AID"
        << "ICON_SORT_AID2_21";
}

void TestFmsFram::sortTaps()
{
    QFETCH(QStringList, taps);
    QFETCH(QStringList, order);
    QFETCH(QString, type);
    QFETCH(QString, activeIcon);
    Client c(noWindow());
    QVERIFY(c.started);
    RoomList &online = Model::FMS_LIST_DATA();
    // The four rows are put in by hand with no list key fired, so the test knows exactly what is
    // being sorted.
    online.clear();
    online.upsert(host(QStringLiteral("9"), QStringLiteral("b"), QStringLiteral("1"), 4));
    online.upsert(host(QStringLiteral("10"), QStringLiteral("a"), QStringLiteral("2"), 4));
    online.upsert(host(QStringLiteral("11"), QStringLiteral("c"), QStringLiteral("1"), 0));
    online.upsert(host(QStringLiteral("8"), QStringLiteral("d"), QStringLiteral("3"), 6));
    // sortTap() picks the collection and its stored sort by this value, so it has to be set before
    // the taps.
    Model::currentState = QStringLiteral("FMS_LIST");
    FMS_FRAM *s = lists(c);
    for (const QString &t : taps)
        s->sortTap(t);
    QCOMPARE(aids(online), order);
    QCOMPARE(Model::FMS_LIST_SORT_TYPE, type);
    // The other lists' state is their own.
    QCOMPARE(Model::FMS_MY_SORT_TYPE, QStringLiteral("R4"));
    QCOMPARE(Model::FMS_MY_SORT_R4_STAT, 1);
    // The count is needed because the loop alone would also pass with every button grey, if the
    // expected icon never appeared.
    int active = 0;
    for (const QVariant &b : s->sortBar()) {
        const QVariantMap m = b.toMap();
        const bool on = m.value(QStringLiteral("icon")).toString() == activeIcon;
        active += on ? 1 : 0;
        QCOMPARE(m.value(QStringLiteral("color")).toString(),
                 on ? QStringLiteral("#ffffff") : QStringLiteral("#999999"));
    }
    QCOMPARE(active, 1);
}

void TestFmsFram::sortStaysWithTheCollection()
{
    Client c(noWindow());
    QVERIFY(c.started);
    RoomList &favourites = Model::FMS_MY_DATA();
    // The rows go in as b, then a, so the tap has something to reorder.
    favourites.upsert(host(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("1"), 1));
    favourites.upsert(host(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("1"), 1));
    Model::currentState = QStringLiteral("FMS_MY");
    lists(c)->sortTap(QStringLiteral("BTN_AID"));
    // The first tap takes the flag from 0 to 1, which means ascending. The online list has a flag
    // of its own and must stay at 0.
    QCOMPARE(Model::FMS_MY_SORT_AID_STAT, 1);
    QCOMPARE(Model::FMS_LIST_SORT_AID_STAT, 0);
    // A row that arrives later takes its sorted place, wherever the collection is shown.
    favourites.upsert(host(QStringLiteral("aa"), QStringLiteral("3"), QStringLiteral("1"), 1));
    QCOMPARE(aids(favourites), (QStringList{"a", "aa", "b"}));
}

void TestFmsFram::reApplyUsesTheStoredSort()
{
    Client c(noWindow());
    QVERIFY(c.started);
    logInDemo();
    waitForOnlineList(c);
    // Type and direction are stored before the list is requested, so the sort has to be applied by
    // the load, without a tap. A direction of 0 means descending.
    Model::FMS_MY_SORT_TYPE = QStringLiteral("NAME");
    Model::FMS_MY_SORT_NAME_STAT = 0;
    Model::setValue(Model::CON_250);
    // The service's favourites of the demo member: 小雨 (a1001) and 琪琪 (a1005).
    QTRY_COMPARE(Model::FMS_MY_DATA().sortField(), QStringLiteral("NAME"));
    QVERIFY(!Model::FMS_MY_DATA().sortAscending());
    QCOMPARE(Model::FMS_MY_SORT_NAME_STAT, 0); // a re-apply flips nothing
    QCOMPARE(lists(c)->activeSort(), QStringLiteral("NAME"));
    // A stored type that is no kind sorts by channel.
    Model::FMS_MY_SORT_TYPE = QStringLiteral("ZZZ");
    // SORT() applies what is stored, whereas sortTap() flips the direction first. With the unknown
    // type ZZZ it falls back to PAY5.
    lists(c)->SORT();
    QCOMPARE(Model::FMS_MY_DATA().sortField(), QStringLiteral("PAY5"));
}

void TestFmsFram::sortOutsideAListDoesNothing()
{
    Client c(noWindow());
    QVERIFY(c.started);
    // No list has been loaded in this test, so the collection has never been sorted and its sort
    // field is still empty. A tap that slipped through would change that field, the type R4 or the
    // flag 0.
    Model::currentState = QStringLiteral("FMS_MENU");
    lists(c)->sortTap(QStringLiteral("BTN_AID"));
    QCOMPARE(Model::FMS_LIST_SORT_TYPE, QStringLiteral("R4"));
    QCOMPARE(Model::FMS_LIST_SORT_AID_STAT, 0);
    QVERIFY(Model::FMS_LIST_DATA().sortField().isEmpty());
    QVERIFY(lists(c)->activeSort().isEmpty());
}

void TestFmsFram::rowTapOpensTheHostActions()
{
    Client c(noWindow());
    QVERIFY(c.started);
    logInDemo();
    waitForOnlineList(c);
    Model::setValue(Model::CON_250);
    FMS_FRAM *s = lists(c);
    QTRY_VERIFY(!s->updating());
    QVERIFY(Model::FMS_MY_DATA().length() > 0);
    s->setListOffset(57.6);
    // A shared pointer keeps this row alive for the comparisons below, even if the collection
    // changes meanwhile.
    const RoomPtr tapped = Model::FMS_MY_DATA().at(0);
    // The index counts rows in the list now shown, here the favourites.
    s->selectionChangingHandler(0);
    QCOMPARE(Model::PUT, QStringLiteral("FMS_MY"));
    QCOMPARE(Model::PUT_LEFT, QStringLiteral("FMS_MY"));
    QCOMPARE(Model::PUT_DATA, tapped->AID);
    QCOMPARE(Model::PUT_LEFT_DATA, tapped->AID);
    // The offset goes to the online list's slot whichever list is shown.
    QCOMPARE(Model::FMS_LIST_DATA_POSITION, 57);
    QCOMPARE(Model::FMS_MY_DATA_POSITION, 0);
    QVERIFY(Comp::ALERT4()->isOpen());
    QCOMPARE(Comp::ALERT4()->message(), QStringLiteral("請選擇您要的操作!"));
    QCOMPARE(Comp::ALERT4()->title(), tapped->NAME);
    // The tapped row stays selected at first, then the screen clears it to -1 by itself; the two
    // checks cover both moments.
    QCOMPARE(s->selectedIndex(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(s->selectedIndex(), -1, 3000);
    // A tap past the end is no row.
    Comp::ALERT4_MSG_CLOSE();
    // The dialog was closed just before, or the check below would see the one from the first tap.
    // Index 99 lies far past the demo member's few favourites.
    s->selectionChangingHandler(99);
    QVERIFY(!Comp::ALERT4()->isOpen());
}

// Guests get only the online and busy rows, because the keys for the other two lists are refused
// without a log-in.
void TestFmsFram::listChooser_data()
{
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("sub");
    QTest::newRow("guest, online") << false << "CON_104"
                                   << "FMS_LIST";
    QTest::newRow("guest, busy") << false << "CON_256"
                                 << "FMS_BUSY";
    QTest::newRow("member, online") << true << "CON_104"
                                    << "FMS_LIST";
    QTest::newRow("member, favourites") << true << "CON_250"
                                        << "FMS_MY";
    QTest::newRow("member, paid hosts") << true << "CON_254"
                                        << "FMS_TRADE";
}

void TestFmsFram::listChooser()
{
    QFETCH(bool, member);
    QFETCH(QString, key);
    QFETCH(QString, sub);
    Client c(noWindow());
    QVERIFY(c.started);
    if (member)
        logInDemo();
    waitForOnlineList(c);
    Model::setValue(key);
    // Both values are filled in so that the outcomes can be told apart: opening the chooser keeps
    // PUT_DATA, while the guest's prompt clears both.
    Model::PUT_DATA = QStringLiteral("a1001");
    Model::PUT_LEFT_DATA = QStringLiteral("a1001");
    // The list button is handled by sortTap() along with the sort buttons, although it sorts
    // nothing.
    lists(c)->sortTap(QStringLiteral("BTN_FAV"));
    if (member) {
        QVERIFY(Comp::ALERT_FMS_LIST()->isOpen());
        // The chooser takes over the sub-state of the list it was opened from.
        QCOMPARE(Comp::ALERT_FMS_LIST()->state(), sub);
        QVERIFY(!Comp::ALERT2()->isOpen());
        QCOMPARE(Model::PUT_DATA, QStringLiteral("a1001"));
    } else {
        QVERIFY(!Comp::ALERT_FMS_LIST()->isOpen());
        QVERIFY(Comp::ALERT2()->isOpen());
        QCOMPARE(Comp::ALERT2()->message(), QStringLiteral("請先登入會員才能使用[選擇列表]"));
        // A guest's return address names the list only; the host parts are emptied, since no host
        // is involved.
        QCOMPARE(Model::PUT, sub);
        QCOMPARE(Model::PUT_LEFT, sub);
        QCOMPARE(Model::PUT_DATA, QString());
        QCOMPARE(Model::PUT_LEFT_DATA, QString());
    }
}

void TestFmsFram::tabsMarkAndFire()
{
    Client c(noWindow());
    QVERIFY(c.started);
    waitForOnlineList(c);
    FMS_FRAM *s = lists(c);
    // A tab does the same as its list key: this one leaves CON_256 as the current event, and the
    // free tab leaves CON_104.
    s->BTN_FMS_BUSY_CLICK();
    QCOMPARE(s->state(), QStringLiteral("FMS_BUSY"));
    QCOMPARE(Model::currentEVENT, QStringLiteral("CON_256"));
    QCOMPARE(s->busyTabColor(), QStringLiteral("#294a6d"));
    QCOMPARE(s->busyLineColor(), QStringLiteral("#0a0f1a"));
    QCOMPARE(s->freeTabColor(), QStringLiteral("#1d2434"));
    QCOMPARE(s->freeLineColor(), QStringLiteral("#464c59"));
    // The busy load has to end first, so that the second tab does not start its load on top of it.
    QTRY_VERIFY(!s->updating());
    s->BTN_FMS_FREE_CLICK();
    QCOMPARE(s->state(), QStringLiteral("FMS_LIST"));
    QCOMPARE(Model::currentEVENT, QStringLiteral("CON_104"));
    QCOMPARE(s->freeTabColor(), QStringLiteral("#294a6d"));
    QCOMPARE(s->busyTabColor(), QStringLiteral("#1d2434"));
}

void TestFmsFram::menuButtonClearsTheReturnAddress()
{
    Client c(noWindow());
    QVERIFY(c.started);
    waitForOnlineList(c);
    // A row tap fills all four values cleared below, so the final checks cannot pass just because
    // they were empty all along. Row 0 exists because waitForOnlineList() waits for at least one.
    lists(c)->selectionChangingHandler(0);
    QVERIFY(!Model::PUT_DATA.isEmpty());
    Comp::ALERT4_MSG_CLOSE();
    lists(c)->BTN_MENU();
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QCOMPARE(Model::PUT, QString());
    QCOMPARE(Model::PUT_DATA, QString());
    QCOMPARE(Model::PUT_LEFT, QString());
    QCOMPARE(Model::PUT_LEFT_DATA, QString());
}

// As the class with Q_OBJECT lives in this .cpp, the moc output has to be included after it, or
// the program would not link.
QTEST_MAIN(TestFmsFram)
#include "tst_fms_fram.moc"
