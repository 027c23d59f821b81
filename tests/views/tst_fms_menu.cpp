// The main menu with no window: the two tables, their headers, row taps, reloads, log-out, version.
#include "comps/ALERT1_MSG.h"
#include "lobbytest.h"
#include "model/HostLists.h"
#include "platform/life/applife.h"
#include "platform/web/browser.h"
#include "views/FMS_MENU.h"

#include <QDateTime>
#include <QTest>

using lobbytest::Client;
using lobbytest::KeySpy;
using lobbytest::logInDemo;
using lobbytest::noWindow;

namespace {

// The keys that row taps in the two tables are checked against, CON_140 of the contact row
// included. A spy on the whole set shows a tap that raises the wrong key by name, and a heading is
// proved silent against all of them, not only against one expected key.
const QStringList &allRowKeys()
{
    static const QStringList keys{Model::CON_104, Model::CON_135, Model::CON_131, Model::CON_102,
                                  Model::CON_258, Model::CON_230, Model::CON_150, Model::CON_250,
                                  Model::CON_254, Model::CON_229, Model::CON_101, Model::CON_140};
    return keys;
}

FMS_MENU *menu(const Client &c)
{
    return c.home()->FMS_MENU_screen();
}

// The table the menu shows at the moment of the call. list() gives a different table once a
// member's entry or a log-out has switched it, so call this again after such a step instead of
// keeping the reference. The cast is unchecked and relies on the menu handing out only MenuList
// objects.
MenuList &shown(const Client &c)
{
    return *static_cast<MenuList *>(menu(c)->list());
}

// The row IDs from top to bottom, so one comparison checks which rows exist and in what order.
QStringList ids(const MenuList &list)
{
    QStringList out;
    for (int i = 0; i < list.length(); ++i)
        out << list.at(i)->ID;
    return out;
}

// Finds a row by ID and gives a null pointer when the table has none. Check that the row exists,
// by its index or by the whole order, before reading a field through the result.
MenuPtr rowOf(const MenuList &list, const QString &id)
{
    const int i = list.indexOf(id);
    return i < 0 ? MenuPtr() : list.at(i);
}

//! Builds both tables again from nothing on the next entry.
void rebuildTables()
{
    // Starting a Client has already filled both tables, so the rows and the sort must go before
    // CON_130 enters the menu again. Otherwise rows made under the earlier settings could remain.
    Model::MAIN_MENU_USER_DATA().clear();
    Model::MAIN_MENU_USER_DATA().clearSort();
    Model::MAIN_MENU_MEMBER_DATA().clear();
    Model::MAIN_MENU_MEMBER_DATA().clearSort();
    Model::setValue(Model::CON_130);
}

// The orders hold for the settings the test client starts with: exit rows present and no CONTACTUS
// row. tableConditions() covers the settings that change the rows.
const QStringList guestOrder{"USER", "HOST_LIST", "FREE_CAM", "OTHER", "REG", "LOGIN", "EXIT", "INFO"};
const QStringList memberOrder{"USER",    "MEMBER", "ACCOUNT", "HOST_LIST", "FREE_CAM", "A_MY",
                              "A_TRADE", "OTHER",  "BUYW",    "INFO",      "LOGIN",    "EXIT"};

} // namespace

// Each test starts its own Client without a window and calls the menu's handlers directly, then
// reads the outcome from the Model globals, the home state and a KeySpy. A member test logs in
// first and then sets CON_130, since that entry is what brings up the member table.
class TestFmsMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void guestFirstEntryBuildsBothTables();
    void guestRowTaps_data();
    void guestRowTaps();
    void memberEntryReloadsAndShowsItsTable();
    void reloadAnswerRefreshesTheHeader();
    void memberHeaderIcon_data();
    void memberHeaderIcon();
    void memberRowTaps_data();
    void memberRowTaps();
    void logOutShowsTheGuestTable();
    void usageGuideOpensThePage();
    void tableConditions_data();
    void tableConditions();
    void versionLabel_data();
    void versionLabel();
    void listButtonOpensTheOnlineList();
};

// Qt Test runs this once before the first test, so the opener that does nothing is in place for
// all of them.
void TestFmsMenu::initTestCase()
{
    // The buy-points row would start a browser.
    web::SystemBrowser::setOpenerForTest([](const QUrl &) {});
}

void TestFmsMenu::guestFirstEntryBuildsBothTables()
{
    // Taken before the client starts, so the entry's LAST_ACTION can't be earlier. Both count
    // whole seconds and may fall in the same one, hence the comparison with >= further down.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    Client c(noWindow());
    QVERIFY(c.started);
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    FMS_MENU *m = menu(c);
    QVERIFY(m);
    QVERIFY(!m->memberShown());
    QCOMPARE(ids(shown(c)), guestOrder);
    const MenuPtr header = rowOf(shown(c), QStringLiteral("USER"));
    QCOMPARE(header->TITLE, Model::USER->NAME);
    QVERIFY(header->TITLE.startsWith(QStringLiteral("訪客")));
    QCOMPARE(header->DESC, QStringLiteral("點數:0點"));
    QCOMPARE(header->ICON, QStringLiteral("assets/menu/ICON_MAN.png"));
    QVERIFY(header->EVENT.isEmpty());
    QCOMPARE(rowOf(shown(c), QStringLiteral("FREE_CAM"))->TITLE, QStringLiteral("目前在線主持人"));
    // isNull() is stricter than a comparison with an empty text, which a null string would pass as
    // well: the description must never have been set.
    QVERIFY(rowOf(shown(c), QStringLiteral("FREE_CAM"))->DESC.isNull());
    // The member table is built on the first entry too, whoever enters.
    QCOMPARE(ids(Model::MAIN_MENU_MEMBER_DATA()), memberOrder);
    QVERIFY(Model::LAST_ACTION >= before);
    QCOMPARE(m->versionTitle(), Model::APP->DEFAULT_VER_TITLE);
    QVERIFY(!m->versionTitle().isEmpty());
    // The first showing is the menu's own set-up, not its entry key.
    QCOMPARE(Model::currentEVENT, QString());
    Model::setValue(Model::CON_130);
    QCOMPARE(Model::currentEVENT, QStringLiteral("CON_130"));
}

// Each row pairs a table row with the key it raises and the value of Model::PUT afterwards.
// FREE_CAM raises CON_104 and ends at FMS_LIST, while REG raises CON_135 and ends at FMS_MENU. An
// empty key means the tap must leave the A_SHOW that the test put there.
void TestFmsMenu::guestRowTaps_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("key");
    //! What the return address is once the key's screen has handled it.
    QTest::addColumn<QString>("put");
    QTest::newRow("online hosts") << "FREE_CAM"
                                  << "CON_104"
                                  << "FMS_LIST";
    QTest::newRow("register") << "REG"
                              << "CON_135"
                              << "FMS_MENU";
    QTest::newRow("log in") << "LOGIN"
                            << "CON_131"
                            << "FMS_MENU";
    QTest::newRow("exit") << "EXIT"
                          << "CON_102"
                          << "FMS_MENU";
    QTest::newRow("usage guide") << "INFO"
                                 << "CON_258"
                                 << "FMS_MENU";
    QTest::newRow("header does nothing") << "USER"
                                         << ""
                                         << "A_SHOW";
    QTest::newRow("heading does nothing") << "HOST_LIST"
                                          << ""
                                          << "A_SHOW";
}

void TestFmsMenu::guestRowTaps()
{
    QFETCH(QString, id);
    QFETCH(QString, key);
    QFETCH(QString, put);
    Client c(noWindow());
    QVERIFY(c.started);
    bool exited = false;
    // Replaces the real exit, so the EXIT row sets a flag and the test process keeps running.
    c.home()->appLife()->setExitForTest([&exited] { exited = true; });
    // Both values are seeded with something no row with a key leaves behind. After a tap on REG,
    // PUT is FMS_MENU and PUT_DATA is empty; after a tap on HOST_LIST, both still read A_SHOW and
    // a1001.
    Model::PUT = QStringLiteral("A_SHOW");
    Model::PUT_DATA = QStringLiteral("a1001");
    KeySpy spy(allRowKeys());
    const int index = shown(c).indexOf(id);
    QVERIFY(index >= 0);
    menu(c)->selectionChangingHandler(index);
    // value(0) gives an empty string when nothing fired, which is just what the rows without a key
    // expect.
    QCOMPARE(spy.fired.value(0), key);
    QCOMPARE(Model::PUT, put);
    QCOMPARE(Model::PUT_DATA, key.isEmpty() ? QStringLiteral("a1001") : QString());
    QCOMPARE(exited, key == u"CON_102");
    // The selection of a row with a key is cleared some time after the tap, not within the
    // handler, so the check waits up to three seconds.
    if (!key.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(menu(c)->selectedIndex(), -1, 3000);
}

void TestFmsMenu::memberEntryReloadsAndShowsItsTable()
{
    Client c(noWindow());
    QVERIFY(c.started);
    logInDemo();
    // Made after the log-in, so that only the CON_120 raised by the menu entry is recorded.
    KeySpy spy({Model::CON_120});
    Model::setValue(Model::CON_130);
    QVERIFY(menu(c)->memberShown());
    QCOMPARE(ids(shown(c)), memberOrder);
    QCOMPARE(spy.fired, QStringList{Model::CON_120});
    // The reload carries the nickname first and the password second, as one list.
    QCOMPARE(spy.payloads.value(0).toList(), (QVariantList{Model::USER->NICKNAME, Model::USER->UIDPASSWORD}));
    QCOMPARE(Model::PUT, QStringLiteral("FMS_MENU"));
    QCOMPARE(Model::currentEVENT, QStringLiteral("CON_130"));
    const MenuPtr header = rowOf(shown(c), QStringLiteral("USER"));
    QCOMPARE(header->TITLE, QStringLiteral("示範會員"));
    QCOMPARE(header->DESC, QStringLiteral("剩餘點數:1000點"));
    QCOMPARE(header->EVENT, QStringLiteral("CON_230"));
    const MenuPtr account = rowOf(shown(c), QStringLiteral("ACCOUNT"));
    QCOMPARE(account->DESC, QStringLiteral("編號 LV") + Model::USER->U_ID);
    QCOMPARE(account->TYPE, QStringLiteral("4"));
    // SORT is text, not a number, and the tables are ordered by it as text.
    QCOMPARE(account->SORT, QStringLiteral("202"));
    // The guest header follows the user too, for the next guest entry.
    QCOMPARE(rowOf(Model::MAIN_MENU_USER_DATA(), QStringLiteral("USER"))->TITLE, QStringLiteral("示範會員"));
}

void TestFmsMenu::reloadAnswerRefreshesTheHeader()
{
    Client c(noWindow());
    QVERIFY(c.started);
    logInDemo();
    const auto demo = c.service->state().memberByNickname(QStringLiteral("demo"));
    QVERIFY(demo);
    c.service->state().addPoints(demo->id, 100000.5);
    Model::setValue(Model::CON_130);
    // The service's balance when the reload answers, written in full.
    QTRY_COMPARE(rowOf(shown(c), QStringLiteral("USER"))->DESC, QStringLiteral("剩餘點數:101000.5點"));
    QCOMPARE(ids(shown(c)), memberOrder);
}

// Only the code "0" gives the woman's picture. "1", an empty code and an unknown one such as "A"
// all give the man's.
void TestFmsMenu::memberHeaderIcon_data()
{
    QTest::addColumn<QString>("sex");
    QTest::addColumn<QString>("icon");
    QTest::newRow("female") << "0"
                            << "assets/menu/ICON_WOMAN.png";
    QTest::newRow("male") << "1"
                          << "assets/menu/ICON_MAN.png";
    QTest::newRow("none") << ""
                          << "assets/menu/ICON_MAN.png";
    QTest::newRow("other code") << "A"
                                << "assets/menu/ICON_MAN.png";
}

void TestFmsMenu::memberHeaderIcon()
{
    QFETCH(QString, sex);
    QFETCH(QString, icon);
    Client c(noWindow());
    QVERIFY(c.started);
    logInDemo();
    // The log-in gives the user the name 示範會員, so both fields are replaced after it, and before
    // the entry that fills the headers from them.
    Model::USER->SEX = sex;
    Model::USER->NAME = QStringLiteral("");
    Model::setValue(Model::CON_130);
    const MenuPtr header = rowOf(shown(c), QStringLiteral("USER"));
    QCOMPARE(header->ICON, icon);
    // A member's empty name stays empty; the guest fallback is the guest header's.
    QCOMPARE(header->TITLE, QString());
    QCOMPARE(rowOf(Model::MAIN_MENU_USER_DATA(), QStringLiteral("USER"))->TITLE, QStringLiteral("訪客"));
}

// The state column is the screen right after the tap. The three host-list rows all end in FMS_FRAM
// and differ only in their key. The LOGIN row logs out here with CON_101, while the guest table's
// row of the same ID raises CON_131.
void TestFmsMenu::memberRowTaps_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("state");
    QTest::newRow("buy points in the app") << "USER"
                                           << "CON_230"
                                           << "FMS_MENU";
    QTest::newRow("member data") << "ACCOUNT"
                                 << "CON_150"
                                 << "UID_SETUP";
    QTest::newRow("online hosts") << "FREE_CAM"
                                  << "CON_104"
                                  << "FMS_FRAM";
    QTest::newRow("favourites") << "A_MY"
                                << "CON_250"
                                << "FMS_FRAM";
    QTest::newRow("paid hosts") << "A_TRADE"
                                << "CON_254"
                                << "FMS_FRAM";
    QTest::newRow("buy points on the site") << "BUYW"
                                            << "CON_229"
                                            << "FMS_MENU";
    QTest::newRow("log out") << "LOGIN"
                             << "CON_101"
                             << "FMS_MENU";
    QTest::newRow("section heading") << "MEMBER"
                                     << ""
                                     << "FMS_MENU";
}

void TestFmsMenu::memberRowTaps()
{
    QFETCH(QString, id);
    QFETCH(QString, key);
    QFETCH(QString, state);
    Client c(noWindow());
    QVERIFY(c.started);
    logInDemo();
    Model::setValue(Model::CON_130);
    KeySpy spy(allRowKeys());
    menu(c)->selectionChangingHandler(shown(c).indexOf(id));
    QCOMPARE(spy.fired.value(0), key);
    // A row key carries no payload. When nothing fired, value(0) is a null variant too, so the
    // heading passes the same check.
    QVERIFY(spy.payloads.value(0).isNull());
    // Compared without waiting: the screen change has to be finished when the tap handler returns.
    QCOMPARE(c.home()->state(), state);
}

// The tap on LOGIN must switch the table before the handler returns, as the checks don't wait. The
// header then has to follow the new guest user, with the guest's wording for the points, 點數, in
// place of the member's 剩餘點數.
void TestFmsMenu::logOutShowsTheGuestTable()
{
    Client c(noWindow());
    QVERIFY(c.started);
    logInDemo();
    Model::setValue(Model::CON_130);
    QVERIFY(menu(c)->memberShown());
    menu(c)->selectionChangingHandler(shown(c).indexOf(QStringLiteral("LOGIN")));
    QVERIFY(!menu(c)->memberShown());
    QCOMPARE(ids(shown(c)), guestOrder);
    const MenuPtr header = rowOf(shown(c), QStringLiteral("USER"));
    QVERIFY(header->TITLE.startsWith(QStringLiteral("訪客")));
    QCOMPARE(header->TITLE, Model::USER->NAME);
    QCOMPARE(header->DESC, QStringLiteral("點數:0點"));
}

void TestFmsMenu::usageGuideOpensThePage()
{
    Client c(noWindow());
    QVERIFY(c.started);
    logInDemo();
    Model::setValue(Model::CON_130);
    // Watches the keys the tap leads to, not a row key: CON_271 must come first with the page
    // address and title, then CON_120. The comparison of the whole list also fails on a swapped
    // order or a repeated key.
    KeySpy spy({Model::CON_271, Model::CON_120});
    menu(c)->selectionChangingHandler(shown(c).indexOf(QStringLiteral("INFO")));
    QCOMPARE(spy.fired, (QStringList{Model::CON_271, Model::CON_120}));
    QCOMPARE(spy.payloads.value(0).toList(), (QVariantList{Model::APP->DOC_URL, QStringLiteral("使用說明")}));
    QVERIFY(Model::APP->DOC_URL.contains(QStringLiteral("/APK/APP/app.phtml?FID=")));
    QCOMPARE(c.home()->state(), QStringLiteral("APP_HTML"));
}

// Each row varies the system, edition or language against the android row. ios drops the exit row
// from both tables, and TULIPA adds the contact row to the member table. With "en" only the
// member's exit title changes, to Exit, while "zh-CN" changes both titles.
void TestFmsMenu::tableConditions_data()
{
    QTest::addColumn<QString>("os");
    QTest::addColumn<QString>("edition");
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("exitRows");
    QTest::addColumn<bool>("contactRow");
    QTest::addColumn<QString>("memberExit");
    QTest::addColumn<QString>("guestExit");
    QTest::newRow("android") << "android"
                             << "NOVA528"
                             << "zh-TW" << true << false << "離開"
                             << "離開";
    QTest::newRow("ios") << "ios"
                         << "NOVA528"
                         << "zh-TW" << false << false << ""
                         << "";
    QTest::newRow("TULIPA") << "android"
                            << "TULIPA"
                            << "zh-TW" << true << true << "離開"
                            << "離開";
    QTest::newRow("English") << "android"
                             << "NOVA528"
                             << "en" << true << false << "Exit"
                             << "離開";
    QTest::newRow("Simplified") << "android"
                                << "NOVA528"
                                << "zh-CN" << true << false << "离开"
                                << "离开";
}

void TestFmsMenu::tableConditions()
{
    QFETCH(QString, os);
    QFETCH(QString, edition);
    QFETCH(QString, language);
    QFETCH(bool, exitRows);
    QFETCH(bool, contactRow);
    QFETCH(QString, memberExit);
    QFETCH(QString, guestExit);
    Client c(noWindow());
    QVERIFY(c.started);
    // Set after the start and before rebuildTables(), because the rows are made from these values
    // at the time a table is built.
    Model::APP->OS = os;
    Model::APP->VERSION = edition;
    Model::SYS_LANG = language;
    rebuildTables();
    const MenuList &guest = Model::MAIN_MENU_USER_DATA();
    const MenuList &member = Model::MAIN_MENU_MEMBER_DATA();
    QCOMPARE(guest.indexOf(QStringLiteral("EXIT")) >= 0, exitRows);
    QCOMPARE(member.indexOf(QStringLiteral("EXIT")) >= 0, exitRows);
    QCOMPARE(member.indexOf(QStringLiteral("CONTACTUS")) >= 0, contactRow);
    // rowOf() gives a null pointer for a missing row, so the titles are read only where the row is
    // expected. The empty titles of the ios row are therefore never compared.
    if (exitRows) {
        QCOMPARE(rowOf(member, QStringLiteral("EXIT"))->TITLE, memberExit);
        QCOMPARE(rowOf(guest, QStringLiteral("EXIT"))->TITLE, guestExit);
    }
    if (contactRow) {
        QCOMPARE(rowOf(member, QStringLiteral("CONTACTUS"))->TITLE, QStringLiteral("客服中心"));
        QCOMPARE(rowOf(member, QStringLiteral("CONTACTUS"))->EVENT, QStringLiteral("CON_140"));
    }
    // The guest table is sorted by SORT as text at once.
    QStringList sorts;
    for (int i = 0; i < guest.length(); ++i)
        sorts << guest.at(i)->SORT;
    // QStringList::sort() orders by characters, so "1000" comes before "202". Comparing the values
    // and not the rows leaves rows of equal SORT free to stand in either order.
    QStringList ordered = sorts;
    ordered.sort();
    QCOMPARE(sorts, ordered);
}

// Of these editions only NOVA528 asks for a newer version when the label is tapped; the other two
// must raise nothing.
void TestFmsMenu::versionLabel_data()
{
    QTest::addColumn<QString>("edition");
    QTest::addColumn<bool>("asks");
    QTest::newRow("NOVA528") << "NOVA528" << true;
    QTest::newRow("TULIPA") << "TULIPA" << false;
    QTest::newRow("PEARL35") << "PEARL35" << false;
}

void TestFmsMenu::versionLabel()
{
    QFETCH(QString, edition);
    QFETCH(bool, asks);
    Client c(noWindow());
    QVERIFY(c.started);
    Model::APP->VERSION = edition;
    KeySpy spy({Model::CON_261});
    menu(c)->LIVE_UPDATE();
    QCOMPARE(spy.fired.size(), asks ? 1 : 0);
    // Without a question there is no payload and no notice to check.
    if (!asks)
        return;
    QCOMPARE(spy.payloads.value(0).toInt(), 2);
    // Each tap asks again; the service has nothing newer, so the notice says so.
    QTRY_VERIFY(Comp::ALERT1()->isOpen());
    QCOMPARE(Comp::ALERT1()->message(),
             QStringLiteral("您目前使用的是最新版本") + Model::APP->DEFAULT_VER_TITLE + QStringLiteral("不用更新!"));
    // The notice of the first tap is still open here, and that must not hold back the second
    // question: the count goes from 1 to 2.
    menu(c)->LIVE_UPDATE();
    QCOMPARE(spy.fired.size(), 2);
}

// The screen and the list within it are kept apart: the home state is FMS_FRAM for every host
// list, and Model::currentState tells which one, here FMS_LIST.
void TestFmsMenu::listButtonOpensTheOnlineList()
{
    Client c(noWindow());
    QVERIFY(c.started);
    menu(c)->BTN_LIST();
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    QCOMPARE(Model::currentState, QStringLiteral("FMS_LIST"));
}

// Supplies main(). The moc file is included below it because the Q_OBJECT class is declared in
// this source file and not in a header.
QTEST_MAIN(TestFmsMenu)
#include "tst_fms_menu.moc"
