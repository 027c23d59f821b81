// A member's log-in with every log category of the client and the local service turned on: a
// wrong password, the right one, and the next start that logs in from the sealed store. No line
// holds a password or a sealed value, and the categories did write.
#include "support/clientharness.h"
#include "support/logcapture.h"
#include "views/UID_LOGON_FORM.h"

#include <QTemporaryDir>
#include <QTest>

using clientharness::Client;

namespace {

Client::Options at(const QString &data, const QString &serviceData)
{
    Client::Options o;
    o.withWindow = false;
    o.dataDir = data;
    o.serviceDataDir = serviceData;
    return o;
}

void submit(Client &c, const QString &account, const QString &password)
{
    Model::setValue(Model::CON_131);
    UID_LOGON_FORM *form = c.home()->UID_LOGON_screen();
    form->setNICKNAME(account);
    form->setPASSWORD(password);
    form->UID_LOGON_BTN_CLICK();
}

} // namespace

class TestLogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void logInWritesNoPassword();
};

void TestLogs::logInWritesNoPassword()
{
    const QString wrong = QStringLiteral("wr0ngSecret9");
    const QString right = QStringLiteral("demo1234");
    QTemporaryDir data, serviceData;
    support::LogCapture logs;
    {
        Client c(at(data.path(), serviceData.path()));
        QVERIFY(c.started);
        submit(c, QStringLiteral("demo"), wrong);
        QVERIFY(QTest::qWaitFor([&] { return !logs.of(QStringLiteral("nova.localservice")).isEmpty(); }, 10000));
        QVERIFY(QTest::qWaitFor([] { return REMOTING::callsInFlight() == 0; }, 10000));
        QCOMPARE(Model::USER->LTYPE, QStringLiteral("U"));
        submit(c, QStringLiteral("demo"), right);
        QVERIFY(QTest::qWaitFor([] { return Model::USER->LTYPE == u"UU"; }, 10000));
        QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
        QVERIFY(QTest::qWaitFor([] { return REMOTING::callsInFlight() == 0; }, 10000));
    }
    {
        // The next start reads the sealed password back and logs in with it.
        Client c(at(data.path(), serviceData.path()));
        QVERIFY(QTest::qWaitFor([] { return Model::USER->LTYPE == u"UU"; }, 10000));
        QVERIFY(QTest::qWaitFor([] { return REMOTING::callsInFlight() == 0; }, 10000));
    }
    const QStringList lines = logs.lines();
    // The categories were on and wrote: the calls, the service's side of them, the screens.
    QVERIFY2(!logs.of(QStringLiteral("nova.remoting")).isEmpty(), qPrintable(lines.join(u'\n')));
    QVERIFY2(!logs.of(QStringLiteral("nova.navigation")).isEmpty(), qPrintable(lines.join(u'\n')));
    QVERIFY(!logs.of(QStringLiteral("nova.localservice")).filter(QStringLiteral("fcs_uid.")).isEmpty());
    for (const QString &secret : {wrong, right, QStringLiteral("NVS1:")}) {
        const QStringList holding = lines.filter(secret);
        QVERIFY2(holding.isEmpty(), qPrintable(holding.join(u'\n')));
    }
}

QTEST_MAIN(TestLogs)
#include "tst_logs.moc"
