// The client started with its real QML against the local service, read and driven by name.
#include "support/clientharness.h"

#include "comps/MobileLoading.h"
#include "model/UserModel.h"
#include "views/UID_LOGON_FORM.h"

#include <QTemporaryDir>
#include <QTest>

using clientharness::Client;

class TestHomeQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheMainMenuAsAGuest();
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
    Client::settle();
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
