// The main menu through the real QML against the local service: the guest's and the member's
// tables, their pictures, row taps and the version label; a screenshot of each at both sizes.
#include "comps/ALERT1_MSG.h"
#include "lobbytest.h"
#include "model/HostLists.h"
#include "views/FMS_MENU.h"

#include <QTest>

using lobbytest::Client;
using lobbytest::sized;
using lobbytest::sizeName;

// Drives the menu as a user does, finding rows and buttons by the text shown, so a changed label
// breaks a tap as well as a check.
class TestFmsMenuQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guestMenu_data();
    void guestMenu();
    void memberMenu_data();
    void memberMenu();
    void menuPicturesArePackaged();
};

// The two window sizes, shared with memberMenu_data(), so both menus are tested at the same ones.
void TestFmsMenuQml::guestMenu_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("phone") << QSize(320, 480);
    QTest::newRow("tablet") << QSize(768, 1024);
}

void TestFmsMenuQml::guestMenu()
{
    QFETCH(QSize, size);
    // Made before the Client so that warnings from loading the QML are collected too; the last
    // line of the test requires that there were none.
    clientharness::WarningCatcher catcher;
    Client c(sized(size));
    QVERIFY(c.started);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    LOBBY_SHOWN(c, QStringLiteral("主目錄"));
    LOBBY_SHOWN(c, Model::USER->NAME);
    LOBBY_SHOWN(c, QStringLiteral("註冊帳號"));
    LOBBY_SHOWN(c, QStringLiteral("使用說明"));
    c.settle(300);
    c.screenshot(u"FMS_MENU_guest_" + sizeName(size));

    // The version label asks for a check; the service has nothing newer.
    QVERIFY(c.click(QStringLiteral("版本 ") + Model::APP->DEFAULT_VER_TITLE, QAccessible::Button));
    LOBBY_SHOWN(c,
                QStringLiteral("您目前使用的是最新版本") + Model::APP->DEFAULT_VER_TITLE + QStringLiteral("不用更新!"));
    c.screenshot(u"FMS_MENU_version_" + sizeName(size));
    QVERIFY(c.click(QStringLiteral("確認"), QAccessible::Button));
    // The notice has to be gone before the next tap, which is meant for a row of the menu.
    QTRY_VERIFY(!Comp::ALERT1()->isOpen());

    // A heading does nothing; the log-in row shows the log-in screen.
    QVERIFY(c.click(QStringLiteral("其他")));
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QVERIFY(c.click(QStringLiteral("登入帳號"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_LOGON"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestFmsMenuQml::memberMenu_data()
{
    guestMenu_data();
}

void TestFmsMenuQml::memberMenu()
{
    QFETCH(QSize, size);
    clientharness::WarningCatcher catcher;
    Client c(sized(size));
    QVERIFY(c.started);
    lobbytest::logInDemo();
    // The log-in alone goes through the model; this entry key is what brings up the member table.
    Model::setValue(Model::CON_130);
    LOBBY_SHOWN(c, QStringLiteral("示範會員"));
    LOBBY_SHOWN(c, QStringLiteral("我的最愛主持人"));
    LOBBY_SHOWN(c, QStringLiteral("登出帳號"));
    c.settle(300);
    c.screenshot(u"FMS_MENU_member_" + sizeName(size));

    // The favourites row opens the favourites list.
    QVERIFY(c.click(QStringLiteral("我的最愛主持人"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    LOBBY_SHOWN(c, QStringLiteral("我的最愛主持人列表"));
    LOBBY_SHOWN(c, QStringLiteral("琪琪"));
    QVERIFY(c.click(QStringLiteral("主目錄"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));

    // Log-out: the guest's table with a new guest name.
    QVERIFY(c.click(QStringLiteral("登出帳號"), QAccessible::Button));
    QTRY_VERIFY(!c.home()->FMS_MENU_screen()->memberShown());
    // The name is read only after the table has switched, so it is the new guest's and not the
    // member's.
    LOBBY_SHOWN(c, Model::USER->NAME);
    LOBBY_SHOWN(c, QStringLiteral("註冊帳號"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

// Gathers the picture paths from the tables themselves, so a row added with a new picture is
// covered without a change here.
void TestFmsMenuQml::menuPicturesArePackaged()
{
    // Starting the client fills both tables, the member's included, so no log-in is needed.
    Client c;
    QVERIFY(c.started);
    QStringList icons;
    for (MenuList *table : {&Model::MAIN_MENU_USER_DATA(), &Model::MAIN_MENU_MEMBER_DATA()})
        for (int i = 0; i < table->length(); ++i)
            if (!table->at(i)->ICON.isEmpty())
                icons << table->at(i)->ICON;
    // Named by hand because the tables of a guest start need not hold them: the woman's picture,
    // for one, appears only for a member whose SEX is "0".
    icons << QStringLiteral("assets/menu/ICON_WOMAN.png") << QStringLiteral("assets/menu/icon_service.png");
    for (const QString &icon : icons) {
        // The rows hold paths relative to the resource root, so assets/menu/ICON_MAN.png is loaded
        // from :/Nova/assets/menu/ICON_MAN.png. A missing or unreadable picture gives a null
        // image, and the failure names its path.
        const QImage image(u":/Nova/" + icon);
        QVERIFY2(!image.isNull(), qPrintable(icon));
        QCOMPARE(image.size(), QSize(64, 64));
    }
}

QTEST_MAIN(TestFmsMenuQml)
#include "tst_fms_menu_qml.moc"
