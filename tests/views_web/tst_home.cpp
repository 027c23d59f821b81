// The home view with no window: start-up, routes and their payload checks, back, life, network.
#include "support/clientharness.h"

#include <QTest>

using clientharness::Client;

class TestHome : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guestStartShowsTheMenu();
};

void TestHome::guestStartShowsTheMenu()
{
    Client::Options o;
    o.withWindow = false;
    Client c(o);
    QVERIFY(c.started);
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QCOMPARE(Model::currentState, QStringLiteral("FMS_MENU"));
    QVERIFY(Model::USER->NAME.startsWith(QStringLiteral("訪客")));
}

QTEST_MAIN(TestHome)
#include "tst_home.moc"
