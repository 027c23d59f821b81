// The client started with its real QML against the local service, read and driven by name.
#include "support/clientharness.h"

#include <QTest>

using clientharness::Client;

class TestHomeQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsOnTheMainMenuAsAGuest();
};

void TestHomeQml::startsOnTheMainMenuAsAGuest()
{
    clientharness::WarningCatcher catcher;
    Client c;
    QVERIFY(c.started);
    QVERIFY(c.window());
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QVERIFY2(c.waitFor(QStringLiteral("主選單")), qPrintable(c.shownNames().join(u", ")));
    c.screenshot(QStringLiteral("home_start_320x480"));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

QTEST_MAIN(TestHomeQml)
#include "tst_home_qml.moc"
