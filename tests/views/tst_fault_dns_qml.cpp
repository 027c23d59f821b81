// The web host's name failing to resolve, through the real QML: each screen that waits on a
// gateway call ends its wait and says so, and works again once the name resolves.
//
// Why a network namespace: a name that fails to resolve has to be looked up, and a lookup here
// would ask the machine's resolver, which is not on loopback. A name that is refused before any
// lookup (a label of 64 characters, a character no host name has) is no lookup failure at all: the
// address parser drops it and the call is never placed. So the test runs in a user and network
// namespace holding only loopback (tests/views/run-without-network): the resolver's connect fails
// at once with "network unreachable", nothing leaves the machine, and the local service on
// 127.0.0.1 still answers. Checked with `strace -f -e trace=network`: the only non-loopback
// address is the resolver's, and its connect() returns ENETUNREACH. The name is under ".invalid",
// which never resolves anywhere, so even a lookup that did leave could not succeed.
#include "chat/REMOTING.h"
#include "comps/ALERT1_MSG.h"
#include "faultvisits.h"
#include "model/AppModel.h"

#include <QNetworkInterface>
#include <QTest>
#include <QUrl>

using clientharness::Client;
using faultvisits::Visit;

namespace {

const QString kUnresolvable = QStringLiteral("gateway.nova-fault.invalid");

//! The service's address with the host's name in place of its number.
QString unresolvableBase(const Client &c)
{
    return u"http://" + kUnresolvable + u':' + QString::number(c.service->port());
}

} // namespace

class TestFaultDnsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void waitsEndAndSaySo_data();
    void waitsEndAndSaySo();
    void startWithTheNameFailing();
};

void TestFaultDnsQml::initTestCase()
{
    // Run any other way, the lookups below would ask a resolver off this machine.
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces())
        QVERIFY2(i.flags().testFlag(QNetworkInterface::IsLoopBack),
                 qPrintable(u"not in a loopback-only network namespace: " + i.name() +
                            u" is up; run through tests/views/run-without-network"));
}

void TestFaultDnsQml::waitsEndAndSaySo_data()
{
    QTest::addColumn<Visit>("visit");
    for (const Visit v : faultvisits::allVisits() + faultvisits::accountVisits())
        QTest::newRow(faultvisits::name(v)) << v;
}

void TestFaultDnsQml::waitsEndAndSaySo()
{
    QFETCH(Visit, visit);
    clientharness::WarningCatcher catcher;
    Client c(profiletest::options(true));
    QVERIFY(c.started);
    faultvisits::prepare(c, visit);
    if (QTest::currentTestFailed())
        return;

    const QString working = Model::APP->PHP_URL;
    Model::APP->PHP_URL = unresolvableBase(c);
    c.service->clearCalls();
    faultvisits::act(c, visit);
    // A profile that fails goes back to its list, which loads again and fails at the name too:
    // the list's notice is the one left on display.
    const QString text =
        visit == Visit::Profile ? faultvisits::failureText(Visit::List) : faultvisits::failureText(visit);
    FAULT_VERIFY(c.waitFor(text, 5000), c);
    QTRY_VERIFY2(faultvisits::doneWaiting(c, visit), qPrintable(faultvisits::shown(c)));
    QCOMPARE(c.findAll(text).size(), 1);
    // The call never reached the service: it failed at the name.
    QVERIFY(c.service->calls().isEmpty());
    c.screenshot(u"fault_dns_" + QString::fromLatin1(faultvisits::name(visit)).replace(u' ', u'_') + u"_320x480");
    FAULT_VERIFY(c.click(QStringLiteral("確認"), QAccessible::Button), c);
    faultvisits::afterFailure(c, visit);
    if (QTest::currentTestFailed())
        return;

    Model::APP->PHP_URL = working;
    faultvisits::retrySucceeds(c, visit);
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestFaultDnsQml::startWithTheNameFailing()
{
    // From the first start: the version check fails without a word and nothing waits on the menu;
    // the online list, opened by a tap, ends its load and says so.
    clientharness::WarningCatcher catcher;
    Client::Options o = profiletest::options(true);
    o.beforeStart = [](localservice::LocalService &s) {
        s.recordCalls(64);
        const QString base = s.baseUrl();
        NOVA528APP_FID_4826093::setServiceForTest(u"http://" + kUnresolvable + u':' + QString::number(s.port()), base,
                                                  base + u"/probe");
    };
    Client c(o);
    QVERIFY(c.started);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    FAULT_VERIFY(c.waitFor(QStringLiteral("目前在線主持人")), c);
    QVERIFY(faultvisits::overlayGone(c));
    QVERIFY(!Comp::ALERT1()->isOpen());

    FAULT_VERIFY(c.waitClickable(QStringLiteral("目前在線主持人")), c);
    FAULT_VERIFY(c.click(QStringLiteral("目前在線主持人")), c);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    FAULT_VERIFY(c.waitFor(QStringLiteral("網路連線異常!"), 5000), c);
    QTRY_VERIFY2(faultvisits::doneWaiting(c, Visit::List), qPrintable(faultvisits::shown(c)));
    QCOMPARE(Model::FMS_LIST_DATA().length(), 0);
    QVERIFY(c.service->calls().isEmpty());
    c.screenshot(QStringLiteral("fault_dns_start_list_320x480"));
    FAULT_VERIFY(c.click(QStringLiteral("確認"), QAccessible::Button), c);
    QTRY_VERIFY(!Comp::ALERT1()->isOpen());
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

QTEST_MAIN(TestFaultDnsQml)
#include "tst_fault_dns_qml.moc"
