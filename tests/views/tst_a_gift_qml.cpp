// A member's gift through the real QML against the local service: from the online list through
// the host actions and the profile into the gift form, the confirmation, the result and back,
// read and driven by name.
#include "tst_a_show_support.h"
#include "views/A_GIFT_FORM.h"
#include "views/A_SHOW_FORM.h"

#include <QTest>

using clientharness::Client;
using namespace profiletest;

class TestAGiftQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void memberSendsAGiftFromTheProfile();
};

void TestAGiftQml::memberSendsAGiftFromTheProfile()
{
    clientharness::WarningCatcher catcher;
    Client c(options(true));
    QVERIFY(settled(c));
    QVERIFY(logInAsDemo());
    Model::setValue(Model::CON_130);
    Model::setValue(Model::CON_104);
    QTRY_VERIFY(Model::FMS_LIST_DATA().length() > 0);

    QVERIFY2(tap(c, QStringLiteral("美美")), qPrintable(c.shownNames().join(u", ")));
    QVERIFY(tap(c, QStringLiteral("詳細資料")));
    QVERIFY2(c.waitFor(QStringLiteral("美美個人資料")), qPrintable(c.shownNames().join(u", ")));
    QVERIFY(tap(c, QStringLiteral("贈送禮物")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("A_GIFT"));
    QVERIFY2(c.waitFor(QStringLiteral("送禮給 : 美美   目前點數1000點")), qPrintable(c.shownNames().join(u", ")));
    shoot(c, QStringLiteral("A_GIFT_FORM"), QStringLiteral("empty"));

    // Next with nothing chosen asks for a gift.
    QVERIFY(tap(c, QStringLiteral("下一步")));
    QVERIFY(c.waitFor(QStringLiteral("請選擇您要送的禮物再點選[下一步]")));
    shoot(c, QStringLiteral("A_GIFT_FORM"), QStringLiteral("no_gift"));
    QVERIFY(tap(c, QStringLiteral("確認")));

    QVERIFY(tap(c, QStringLiteral("香水(200點)")));
    QTRY_VERIFY(item(c, QStringLiteral("TYPE_PAY200_BLOCK"))->isVisible());
    QVERIFY(!item(c, QStringLiteral("TYPE_PAY50_BLOCK"))->isVisible());
    QAccessibleInterface *memo = c.find(QStringLiteral("留言:"), QAccessible::EditableText);
    QVERIFY(memo);
    QTest::mouseClick(c.window(), Qt::LeftButton, Qt::NoModifier, c.window()->mapFromGlobal(memo->rect().center()));
    for (const char ch : {'h', 'e', 'l', 'l', 'o'})
        QTest::keyClick(c.window(), ch);
    QTRY_COMPARE(c.home()->A_GIFT_screen()->MEMO(), QStringLiteral("hello"));
    shoot(c, QStringLiteral("A_GIFT_FORM"), QStringLiteral("chosen"));

    QVERIFY(tap(c, QStringLiteral("下一步")));
    QVERIFY(c.waitFor(QStringLiteral("請確認您要贈送禮物給主持人，會員帳號會扣200點")));
    shoot(c, QStringLiteral("A_GIFT_FORM"), QStringLiteral("confirm"));
    QVERIFY(tap(c, QStringLiteral("確定送禮")));

    // Sent: the notice, and back on the profile, which lists the new gift.
    QVERIFY(c.waitFor(QStringLiteral("您贈送禮物已經完成")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("A_SHOW"));
    QTRY_VERIFY(c.home()->A_SHOW_screen()->plainText(QStringLiteral("A_SHOW_GIFT")).contains(QStringLiteral("香水")));
    shoot(c, QStringLiteral("A_GIFT_FORM"), QStringLiteral("sent"));
    QVERIFY(tap(c, QStringLiteral("確認")));

    // A second gift within three minutes is refused, and the form stays as it was.
    QVERIFY(tap(c, QStringLiteral("贈送禮物")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("A_GIFT"));
    QVERIFY(tap(c, QStringLiteral("巧克力(50點)")));
    QVERIFY(tap(c, QStringLiteral("下一步")));
    QVERIFY(tap(c, QStringLiteral("確定送禮")));
    QVERIFY(c.waitFor(QStringLiteral("送禮失敗 : 每3分鐘只能送一次禮物")));
    shoot(c, QStringLiteral("A_GIFT_FORM"), QStringLiteral("refused"));
    QVERIFY(tap(c, QStringLiteral("確認")));
    QCOMPARE(c.home()->A_GIFT_screen()->GIFT_SELECTED(), QStringLiteral("50"));

    // The form's own back returns to the profile; the return fields were cleared by the back
    // after the first gift, so the profile's back now leads to the main menu.
    QVERIFY(tap(c, QStringLiteral("返回")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("A_SHOW"));
    QVERIFY(c.waitFor(QStringLiteral("美美個人資料")));
    QVERIFY(tap(c, QStringLiteral("返回")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

QTEST_MAIN(TestAGiftQml)
#include "tst_a_gift_qml.moc"
