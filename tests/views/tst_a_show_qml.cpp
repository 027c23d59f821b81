// The profile through the real QML against the local service: from the online list through the
// host actions into the profile, its photo, its buttons and back, read and driven by name.
#include "comps/ALERT2_MSG.h"
#include "comps/MobileLoading.h"
#include "model/Comp.h"
#include "tst_a_show_support.h"

#include <QTest>

using clientharness::Client;
using namespace profiletest;

class TestAShowQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guestOpensAProfileFromTheOnlineList();
};

void TestAShowQml::guestOpensAProfileFromTheOnlineList()
{
    clientharness::WarningCatcher catcher;
    Client c(options(true));
    QVERIFY(settled(c));
    Model::setValue(Model::CON_104);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    QTRY_VERIFY(Model::FMS_LIST_DATA().length() > 0);

    QVERIFY2(tap(c, QStringLiteral("Amy")), qPrintable(c.shownNames().join(u", ")));
    QVERIFY2(tap(c, QStringLiteral("詳細資料")), qPrintable(c.shownNames().join(u", ")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("A_SHOW"));
    QVERIFY2(c.waitFor(QStringLiteral("Amy個人資料")), qPrintable(c.shownNames().join(u", ")));
    QVERIFY(c.find(QStringLiteral("Amy(a1003), 22歲, 大陸地區 M1\n157cm, 44kg, O型")));
    QVERIFY(c.find(QStringLiteral("目前上線狀態 :  在線\n最後上線時間 : 2026-01-03 20:00")));
    // The seeded host has three photos, all loaded from the service.
    for (const QString &name : {QStringLiteral("A_PH1"), QStringLiteral("A_PH2"), QStringLiteral("A_PH3")}) {
        QQuickItem *photo = item(c, name);
        QVERIFY(photo);
        QTRY_COMPARE_WITH_TIMEOUT(photo->property("status").toInt(), 2, 5000);
        QVERIFY(photo->isVisible());
    }
    QVERIFY(c.find(QStringLiteral("相片1"), QAccessible::Graphic));
    shoot(c, QStringLiteral("A_SHOW_FORM"), QStringLiteral("profile"));
    // The slots after the three photos are empty: nothing shows for them at the end of the page.
    QVERIFY(scrollToEnd(c));
    QQuickItem *fourth = item(c, QStringLiteral("A_PH4"));
    QVERIFY(fourth);
    QVERIFY(!fourth->isVisible());
    QVERIFY(c.find(QStringLiteral("相片3"), QAccessible::Graphic));
    // Home takes the page back to its top.
    QTest::keyClick(c.window(), Qt::Key_Home);
    QVERIFY(c.waitFor(QStringLiteral("Amy個人資料")));

    // A guest's gift asks for a log-in first and stays on the profile.
    QVERIFY(tap(c, QStringLiteral("贈送禮物")));
    QVERIFY(c.waitFor(QStringLiteral("請先登入會員才能使用[送禮]")));
    QCOMPARE(c.home()->state(), QStringLiteral("A_SHOW"));
    shoot(c, QStringLiteral("A_SHOW_FORM"), QStringLiteral("guest_gift"));
    QVERIFY(tap(c, QStringLiteral("關閉")));

    // Back leads to the online list it came from.
    QVERIFY(tap(c, QStringLiteral("返回")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    QCOMPARE(Model::currentState, QStringLiteral("FMS_LIST"));

    // Another host's profile shows the first one's under the overlay until its reply, which
    // here never comes; the overlay's cancel leaves it.
    c.service->scriptNext(localservice::Scripted{localservice::Scripted::Stall, 0, {}});
    QVERIFY(tap(c, QStringLiteral("小君")));
    QVERIFY(tap(c, QStringLiteral("詳細資料")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("A_SHOW"));
    QVERIFY(c.waitFor(QStringLiteral("Amy個人資料")));
    QTRY_VERIFY(Comp::ML()->isOpen());
    shoot(c, QStringLiteral("A_SHOW_FORM"), QStringLiteral("reloading"));
    QVERIFY(c.click(QStringLiteral("取消"), QAccessible::Button));
    QTRY_VERIFY(!Comp::ML()->isOpen());

    // A profile that fails tells so and goes back to the list, the notice over it.
    QVERIFY(tap(c, QStringLiteral("返回")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    c.service->clearScript();
    c.service->scriptNext(localservice::Scripted{localservice::Scripted::Fault, 0, {}});
    QVERIFY(tap(c, QStringLiteral("美美")));
    QVERIFY(tap(c, QStringLiteral("詳細資料")));
    QVERIFY(c.waitFor(QStringLiteral("資料錯誤")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    shoot(c, QStringLiteral("A_SHOW_FORM"), QStringLiteral("failed"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

QTEST_MAIN(TestAShowQml)
#include "tst_a_show_qml.moc"
