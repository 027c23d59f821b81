// The client started with its real QML against the local service, read and driven by name.
#include "comps/MobileLoading.h"
#include "model/UserModel.h"
#include "platform/net/reachability.h"
#include "support/clientharness.h"
#include "views/UID_LOGON_FORM.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>

using clientharness::Client;

class TestHomeQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheMainMenuAsAGuest();
    void deviceListAndProbeWaitForTheMenusFirstFrame();
    void theHostListMakesTheRoomScreenAheadHidden();
    void logInByHandReturnsToTheMenuAsAMember();
    void logInChecksLengthsAndFocusesTheField();
    void rememberedAccountIsLoggedInAtStart();
};

namespace {

//! Types into the input the screen reader names, as a user would: a tap, then the keys.
void typeInto(Client &c, const QString &name, const QString &text)
{
    QVERIFY2(c.click(name, QAccessible::EditableText), qPrintable(c.shownNames().join(u", ")));
    for (const QChar ch : text)
        QTest::keyClick(c.window(), char(ch.toLatin1()));
}

} // namespace

void TestHomeQml::startsOnTheMainMenuAsAGuest()
{
    clientharness::WarningCatcher catcher;
    Client c;
    QVERIFY(c.started);
    QVERIFY(c.window());
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QVERIFY2(c.waitFor(QStringLiteral("主目錄")), qPrintable(c.shownNames().join(u", ")));
    c.screenshot(QStringLiteral("home_start_320x480"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

//! Notes, as the scene of the first frame is handed to the renderer (the GUI thread waits meanwhile),
//! what the start had done by then.
class FirstFrameWatch : public QObject
{
public:
    std::atomic_bool synced = false;
    std::atomic_bool menuShown = false;
    std::atomic_bool devicesAsked = false;
    std::atomic_bool probeStarted = false;

    bool eventFilter(QObject *o, QEvent *e) override
    {
        auto *w = qobject_cast<QQuickWindow *>(o);
        if (w && e->type() == QEvent::PlatformSurface && !m_watching) {
            m_watching = true;
            connect(
                w, &QQuickWindow::beforeSynchronizing, w,
                [this] {
                    if (synced.exchange(true))
                        return;
                    NOVA528APP_HOME *home = NOVA528APP_HOME::instance();
                    menuShown = home && home->state() == u"FMS_MENU";
                    devicesAsked = Model::USER->AV_CONNECT_STAT == 1;
                    probeStarted = home && home->MONITOR() && home->MONITOR()->isStarted();
                },
                Qt::DirectConnection);
        }
        return false;
    }

private:
    bool m_watching = false;
};

void TestHomeQml::deviceListAndProbeWaitForTheMenusFirstFrame()
{
    FirstFrameWatch watch;
    qApp->installEventFilter(&watch);
    Client c;
    qApp->removeEventFilter(&watch);
    QVERIFY(c.started);
    QTRY_VERIFY(watch.synced);
    // The first frame already holds the menu, and neither the camera and microphone list nor the
    // network probe had run for it.
    QVERIFY(watch.menuShown);
    QVERIFY(!watch.devicesAsked);
    QVERIFY(!watch.probeStarted);
    // Both follow once it is on the screen.
    QTRY_VERIFY(c.home()->firstFrameShown());
    QTRY_COMPARE(Model::USER->AV_CONNECT_STAT, 1u);
    QVERIFY(c.home()->MONITOR()->isStarted());
    QVERIFY(Model::APP->SERVER_CAMERA);
}

void TestHomeQml::theHostListMakesTheRoomScreenAheadHidden()
{
    clientharness::WarningCatcher catcher;
    Client c;
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QVERIFY2(c.waitFor(QStringLiteral("目前在線主持人")), qPrintable(c.shownNames().join(u", ")));
    // Nothing of the room before a host list is shown.
    QVERIFY(!c.home()->roomAhead());
    QVERIFY(!c.window()->findChild<QQuickItem *>(QStringLiteral("FMS_CHAT_FRAM")));
    QVERIFY(c.click(QStringLiteral("目前在線主持人")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    // Once the list's rows are drawn, so the work does not hold them back.
    QTRY_VERIFY(c.home()->roomAhead());
    // While the list is read the room's screen is made, and stays off the display and out of the
    // screen reader's reach; the picture drawn under the screens for the video pipeline goes again.
    QQuickItem *room = nullptr;
    QTRY_VERIFY((room = c.window()->findChild<QQuickItem *>(QStringLiteral("FMS_CHAT_FRAM"))));
    QTRY_VERIFY(!c.home()->videoWarmUp());
    QVERIFY(!room->isVisible());
    QVERIFY2(!c.find(QStringLiteral("主持人列表"), QAccessible::Button), qPrintable(c.shownNames().join(u", ")));
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    // The host actions a row's tap opens are made too, closed and unheard.
    QObject *actions = nullptr;
    QTRY_VERIFY((actions = c.window()->findChild<QObject *>(QStringLiteral("ALERT4_MSG"))));
    QVERIFY(!actions->property("visible").toBool());
    QVERIFY2(!c.find(QStringLiteral("視訊聊天"), QAccessible::Button), qPrintable(c.shownNames().join(u", ")));
    c.screenshot(QStringLiteral("FMS_FRAM_room_made_ahead_320x480"));
    // The dialog made ahead serves the first tap on a row, for that row's host, and closes again.
    QVERIFY2(c.waitFor(QStringLiteral("小雨"), 5000, QAccessible::Button), qPrintable(c.shownNames().join(u", ")));
    QVERIFY(c.click(QStringLiteral("小雨"), QAccessible::Button));
    QVERIFY2(c.waitFor(QStringLiteral("視訊聊天"), 5000, QAccessible::Button), qPrintable(c.shownNames().join(u", ")));
    QVERIFY(actions->property("visible").toBool());
    QCOMPARE(Model::PUT_DATA, QStringLiteral("a1001"));
    QVERIFY(c.waitClickable(QStringLiteral("關閉"), QAccessible::Button));
    QVERIFY(c.click(QStringLiteral("關閉"), QAccessible::Button));
    QTRY_VERIFY(!actions->property("visible").toBool());
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    QVERIFY(!room->isVisible());
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestHomeQml::logInByHandReturnsToTheMenuAsAMember()
{
    clientharness::WarningCatcher catcher;
    Client c;
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    // The guest menu's log-in row leads here; the key stands in until the menu is built.
    Model::setValue(Model::CON_131);
    QVERIFY(c.waitFor(QStringLiteral("帳號"), 5000, QAccessible::EditableText));
    typeInto(c, QStringLiteral("帳號"), QStringLiteral("demo"));
    typeInto(c, QStringLiteral("密碼"), QStringLiteral("demo1234"));
    QVERIFY(c.waitClickable(QStringLiteral("登入"), QAccessible::Button));
    c.screenshot(QStringLiteral("UID_LOGON_FORM_typed_320x480"));
    QVERIFY(c.click(QStringLiteral("登入"), QAccessible::Button));
    QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 10000);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QCOMPARE(Model::USER->NAME, QStringLiteral("示範會員"));
    QVERIFY(!Comp::ML()->isOpen());
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestHomeQml::logInChecksLengthsAndFocusesTheField()
{
    clientharness::WarningCatcher catcher;
    Client c;
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    Model::setValue(Model::CON_131);
    QVERIFY(c.waitFor(QStringLiteral("帳號"), 5000, QAccessible::EditableText));
    typeInto(c, QStringLiteral("帳號"), QStringLiteral("abc"));
    QVERIFY(c.waitClickable(QStringLiteral("登入"), QAccessible::Button));
    QVERIFY(c.click(QStringLiteral("登入"), QAccessible::Button));
    QVERIFY(c.waitFor(QStringLiteral("請輸入您的會員帳號")));
    c.screenshot(QStringLiteral("UID_LOGON_FORM_notice_320x480"));
    QVERIFY(c.click(QStringLiteral("確認"), QAccessible::Button));
    QTRY_COMPARE(c.home()->UID_LOGON_screen()->focusField(), QStringLiteral("NICKNAME"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestHomeQml::rememberedAccountIsLoggedInAtStart()
{
    clientharness::WarningCatcher catcher;
    QTemporaryDir data;
    {
        Client::Options o;
        o.withWindow = false;
        o.dataDir = data.path();
        Client first(o);
        UserModel u;
        u.U_ID = QStringLiteral("1");
        u.NICKNAME = QStringLiteral("demo");
        u.UIDPASSWORD = QStringLiteral("demo1234");
        Model::DAO->create(u);
    }
    Client::Options o;
    o.dataDir = data.path();
    Client c(o);
    QCOMPARE(c.home()->state(), QStringLiteral("UID_LOGON"));
    c.screenshot(QStringLiteral("UID_LOGON_FORM_automatic_320x480"));
    QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 10000);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QVERIFY(!Comp::ML()->isOpen());
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

QTEST_MAIN(TestHomeQml)
#include "tst_home_qml.moc"
