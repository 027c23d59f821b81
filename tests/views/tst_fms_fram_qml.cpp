// The host lists through the real QML against the local service: rows, taps, tabs, sorts, the
// host actions, the network lost and back; a screenshot of every state at both sizes.
#include "comps/ALERT2_MSG.h"
#include "comps/ALERT4_MSG.h"
#include "comps/ALERT_FMS_MSG.h"
#include "comps/ALERT_RECONNECT_MSG.h"
#include "comps/MobileLoading.h"
#include "lobbytest.h"
#include "model/HostLists.h"
#include "views/FMS_FRAM.h"

#include <QTest>
#include <algorithm>

using lobbytest::Client;
using lobbytest::logInDemo;
using lobbytest::sized;
using lobbytest::sizeName;

namespace {

//! From the main menu to the online list, as a user gets there.
void openOnlineList(Client &c)
{
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    LOBBY_SHOWN(c, QStringLiteral("目前在線主持人"));
    QVERIFY(c.click(QStringLiteral("目前在線主持人")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    LOBBY_SHOWN(c, QStringLiteral("在線主持人列表"));
}

} // namespace

class TestFmsFramQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void journey_data();
    void journey();
    void memberLists_data();
    void memberLists();
    void networkLostAndBackOnTheList_data();
    void networkLostAndBackOnTheList();
};

void TestFmsFramQml::journey_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("phone") << QSize(320, 480);
    QTest::newRow("tablet") << QSize(768, 1024);
}

void TestFmsFramQml::journey()
{
    QFETCH(QSize, size);
    clientharness::WarningCatcher catcher;
    Client c(sized(size));
    QVERIFY(c.started);
    openOnlineList(c);
    // The local service's seeded hosts show with their names.
    LOBBY_SHOWN(c, QStringLiteral("小雨"));
    LOBBY_SHOWN(c, QStringLiteral("美美"));
    QTRY_VERIFY(c.find(QStringLiteral("重新整理"), QAccessible::Button));
    c.settle(300);
    c.screenshot(u"FMS_FRAM_FMS_LIST_" + sizeName(size));

    // A sort-bar tap reorders the list shown.
    QVERIFY(c.click(QStringLiteral("網名排序")));
    QCOMPARE(Model::FMS_LIST_DATA().sortField(), QStringLiteral("NAME"));
    c.settle(200);
    c.screenshot(u"FMS_FRAM_FMS_LIST_sorted_" + sizeName(size));

    // A tap on a host row opens the host actions for that host.
    QVERIFY(c.click(QStringLiteral("小雨"), QAccessible::Button));
    QTRY_VERIFY(Comp::ALERT4()->isOpen());
    QCOMPARE(Model::PUT_DATA, QStringLiteral("a1001"));
    LOBBY_SHOWN(c, QStringLiteral("視訊聊天"));
    LOBBY_SHOWN(c, QStringLiteral("請選擇您要的操作!"));
    c.settle(300);
    c.screenshot(u"FMS_FRAM_host_actions_" + sizeName(size));
    Comp::ALERT4_MSG_CLOSE();

    // A guest asking for the list chooser gets the log-in prompt.
    QVERIFY(c.waitClickable(QStringLiteral("選擇列表"), QAccessible::Button));
    QVERIFY(c.click(QStringLiteral("選擇列表"), QAccessible::Button));
    LOBBY_SHOWN(c, QStringLiteral("請先登入會員才能使用[選擇列表]"));
    c.screenshot(u"FMS_FRAM_chooser_guest_" + sizeName(size));
    Comp::ALERT2_MSG_CLOSE();

    // The busy tab, once the tapped row no longer shows selected.
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->FMS_FRAM_screen()->selectedIndex(), -1, 3000);
    QVERIFY(c.waitClickable(QStringLiteral("忙線主持人"), QAccessible::PageTab));
    QVERIFY(c.click(QStringLiteral("忙線主持人"), QAccessible::PageTab));
    QTRY_COMPARE(c.home()->FMS_FRAM_screen()->state(), QStringLiteral("FMS_BUSY"));
    LOBBY_SHOWN(c, QStringLiteral("忙線主持人列表"));
    QTRY_VERIFY(Model::FMS_BUSY_DATA().length() > 0);
    LOBBY_SHOWN(c, QStringLiteral("小薰"));
    QTRY_VERIFY(!c.home()->FMS_FRAM_screen()->updating());
    c.settle(300);
    c.screenshot(u"FMS_FRAM_FMS_BUSY_" + sizeName(size));

    // The menu button goes back to the main menu.
    QVERIFY(c.click(QStringLiteral("主目錄"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestFmsFramQml::memberLists_data()
{
    journey_data();
}

void TestFmsFramQml::memberLists()
{
    QFETCH(QSize, size);
    clientharness::WarningCatcher catcher;
    Client c(sized(size));
    QVERIFY(c.started);
    logInDemo();
    Model::setValue(Model::CON_130);
    openOnlineList(c);
    QTRY_VERIFY(!c.home()->FMS_FRAM_screen()->updating());

    // The list chooser leads to the favourites.
    QVERIFY(c.click(QStringLiteral("選擇列表"), QAccessible::Button));
    LOBBY_SHOWN(c, QStringLiteral("我的最愛"));
    c.screenshot(u"FMS_FRAM_chooser_" + sizeName(size));
    QVERIFY(c.click(QStringLiteral("我的最愛"), QAccessible::Button));
    LOBBY_SHOWN(c, QStringLiteral("我的最愛主持人列表"));
    LOBBY_SHOWN(c, QStringLiteral("琪琪"));
    QTRY_VERIFY(!c.home()->FMS_FRAM_screen()->updating());
    c.settle(300);
    c.screenshot(u"FMS_FRAM_FMS_MY_" + sizeName(size));

    // The paid hosts.
    QVERIFY(c.click(QStringLiteral("選擇列表"), QAccessible::Button));
    QVERIFY(c.click(QStringLiteral("已消費主持人"), QAccessible::Button));
    LOBBY_SHOWN(c, QStringLiteral("已消費主持人列表"));
    LOBBY_SHOWN(c, QStringLiteral("小薰"));
    QTRY_VERIFY(!c.home()->FMS_FRAM_screen()->updating());
    c.settle(300);
    c.screenshot(u"FMS_FRAM_FMS_TRADE_" + sizeName(size));

    // Emptied on the service, the favourites say so and leave nothing waiting.
    const auto demo = c.service->state().memberByNickname(QStringLiteral("demo"));
    QVERIFY(demo);
    for (const QString &aid : c.service->state().favourites(demo->id))
        c.service->state().removeFavourite(demo->id, aid);
    Model::REMOVEALL_FMS_MY_DATA();
    QVERIFY(c.click(QStringLiteral("選擇列表"), QAccessible::Button));
    QVERIFY(c.click(QStringLiteral("我的最愛"), QAccessible::Button));
    LOBBY_SHOWN(c, QStringLiteral("您目前沒有相關資料"));
    QVERIFY(!Comp::ML()->isOpen());
    QTRY_VERIFY(c.find(QStringLiteral("重新整理"), QAccessible::Button));
    c.settle(300);
    c.screenshot(u"FMS_FRAM_FMS_MY_empty_" + sizeName(size));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestFmsFramQml::networkLostAndBackOnTheList_data()
{
    journey_data();
}

void TestFmsFramQml::networkLostAndBackOnTheList()
{
    QFETCH(QSize, size);
    clientharness::WarningCatcher catcher;
    Client c(sized(size));
    QVERIFY(c.started);
    openOnlineList(c);
    LOBBY_SHOWN(c, QStringLiteral("小雨"));
    QVERIFY(c.click(QStringLiteral("小雨"), QAccessible::Button));
    QTRY_VERIFY(Comp::ALERT4()->isOpen());

    // The monitor reports the network gone: the network-lost screen, every popup closed.
    c.home()->NET_STATUS(false);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("APP_DISCONNECT"));
    QVERIFY(!Comp::ALERT4()->isOpen());
    LOBBY_SHOWN(c, QStringLiteral("網路異常"));
    LOBBY_SHOWN(c, QStringLiteral("請確認網路連接狀態後再試一次"));
    c.settle(300);
    c.screenshot(u"APP_DISCONNECT_lost_" + sizeName(size));

    // Back: the reconnect prompt, and its confirmation reloads the list.
    c.home()->NET_STATUS(true);
    LOBBY_SHOWN(c, QStringLiteral("重新連線~返回上一頁!"));
    c.screenshot(u"APP_DISCONNECT_reconnect_" + sizeName(size));
    c.service->recordCalls(64);
    c.service->clearCalls();
    QVERIFY(c.click(QStringLiteral("確認"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    LOBBY_SHOWN(c, QStringLiteral("在線主持人列表"));
    QTRY_VERIFY(
        std::any_of(c.service->calls().begin(), c.service->calls().end(), [](const localservice::SeenCall &call) {
            return call.args.contains(QStringLiteral("FMS_LIST_ALL"));
        }));
    QTRY_VERIFY(!c.home()->FMS_FRAM_screen()->updating());
    LOBBY_SHOWN(c, QStringLiteral("小雨"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

QTEST_MAIN(TestFmsFramQml)
#include "tst_fms_fram_qml.moc"
