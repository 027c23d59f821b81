// Faults injected into whole visits through the real QML against the local service: the gateway
// stalling, refusing, or answering with what is no packet during each screen's call, and the key
// store gone at log-in. Every outcome is read on the screen, by the names a screen reader finds,
// and every visit goes on once the fault is gone.
#include "chat/REMOTING.h"
#include "comps/ALERT1_MSG.h"
#include "faultvisits.h"
#include "model/BuildSettings.h"
#include "model/UserModelDAO.h"

#include <QTemporaryDir>
#include <QTest>

using clientharness::Client;
using clientharness::filesHolding;
using faultvisits::Visit;
using localservice::Scripted;

namespace {

//! Short enough to keep a stalled row to seconds, long enough for any answer on loopback.
constexpr int kTimeLimitMs = 1500;

enum class Fault
{
    Stall,     //!< the request is taken and never answered
    Refusal,   //!< HTTP 403, the gateway's security refusal
    Garbage,   //!< a whole answer whose body is no packet
    Truncated, //!< a packet cut short in the middle of its body
    Empty,     //!< a whole packet whose result is null
};

Scripted step(Fault f)
{
    Scripted s;
    switch (f) {
    case Fault::Stall:
        s.kind = Scripted::Stall;
        break;
    case Fault::Refusal:
        s.kind = Scripted::Status;
        s.status = 403;
        break;
    case Fault::Garbage:
        s.kind = Scripted::Garbage;
        break;
    case Fault::Empty:
        s.kind = Scripted::Empty;
        break;
    case Fault::Truncated:
        s.kind = Scripted::Truncated;
        // Long enough that the cut falls inside a value, not between the envelope's headers.
        s.value = QVariantMap{{QStringLiteral("ERR"), QStringLiteral("OK")},
                              {QStringLiteral("CHK"), QStringLiteral("UID_LOGON")},
                              {QStringLiteral("MEMO"), QString(300, u'x')}};
        break;
    }
    return s;
}

const char *faultName(Fault f)
{
    switch (f) {
    case Fault::Stall:
        return "stall";
    case Fault::Refusal:
        return "refusal";
    case Fault::Garbage:
        return "garbage";
    case Fault::Truncated:
        return "truncated";
    case Fault::Empty:
        return "empty";
    }
    return "";
}

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestFaultVisitsQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void gatewayFault_data();
    void gatewayFault();
    void keyStoreGoneAtLogIn();
};

void TestFaultVisitsQml::init()
{
    REMOTING::setCallTimeLimit(kTimeLimitMs);
}

void TestFaultVisitsQml::cleanup()
{
    REMOTING::setCallTimeLimit(BuildSettings::gatewayTimeLimitMs);
    clientharness::SharedKeys::failing = false;
}

void TestFaultVisitsQml::gatewayFault_data()
{
    QTest::addColumn<Visit>("visit");
    QTest::addColumn<Fault>("fault");
    for (const Visit v : faultvisits::allVisits())
        for (const Fault f : {Fault::Stall, Fault::Refusal, Fault::Garbage, Fault::Truncated, Fault::Empty})
            QTest::addRow("%s, %s", faultvisits::name(v), faultName(f)) << v << f;
    // The other account forms: a call that never ends, and one answered with nothing.
    for (const Visit v : faultvisits::accountVisits())
        for (const Fault f : {Fault::Stall, Fault::Empty})
            QTest::addRow("%s, %s", faultvisits::name(v), faultName(f)) << v << f;
}

void TestFaultVisitsQml::gatewayFault()
{
    QFETCH(Visit, visit);
    QFETCH(Fault, fault);
    clientharness::WarningCatcher catcher;
    Client c(profiletest::options(true));
    QVERIFY(c.started);
    faultvisits::prepare(c, visit);
    if (QTest::currentTestFailed())
        return;

    c.service->scriptNext(step(fault));
    faultvisits::act(c, visit);
    if (fault == Fault::Stall) {
        // Stalled, the screen shows that it waits, and the user is not left there for good.
        FAULT_VERIFY(QTest::qWaitFor([&] { return faultvisits::waiting(c, visit); }, 1000), c);
        c.screenshot(u"fault_" + QString::fromLatin1(faultvisits::name(visit)).replace(u' ', u'_') +
                     u"_waiting_320x480");
    }
    const QString text = faultvisits::failureText(visit);
    FAULT_VERIFY(c.waitFor(text, kTimeLimitMs + 4000), c);
    QTRY_VERIFY2(faultvisits::doneWaiting(c, visit), qPrintable(faultvisits::shown(c)));
    // One notice: the call ended once.
    QCOMPARE(c.findAll(text).size(), 1);
    if (fault == Fault::Stall)
        c.screenshot(u"fault_" + QString::fromLatin1(faultvisits::name(visit)).replace(u' ', u'_') +
                     u"_failed_320x480");
    FAULT_VERIFY(c.click(QStringLiteral("確認"), QAccessible::Button), c);
    QTRY_VERIFY(!c.find(text));
    faultvisits::afterFailure(c, visit);
    if (QTest::currentTestFailed())
        return;

    faultvisits::retrySucceeds(c, visit);
    QTRY_COMPARE_WITH_TIMEOUT(REMOTING::callsInFlight(), 0, kTimeLimitMs + 2000);
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestFaultVisitsQml::keyStoreGoneAtLogIn()
{
    clientharness::WarningCatcher catcher;
    QTemporaryDir data;
    {
        clientharness::SharedKeys::failing = true;
        Client::Options o = profiletest::options(true);
        o.dataDir = data.path();
        Client c(o);
        faultvisits::prepare(c, Visit::LogIn);
        if (QTest::currentTestFailed())
            return;
        faultvisits::act(c, Visit::LogIn);
        // The log-in works for this run; the client has no words for a key store it cannot
        // reach, so nothing but the member's menu shows.
        QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 5000);
        QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
        FAULT_VERIFY(c.waitFor(QStringLiteral("登出帳號")), c);
        QTRY_VERIFY(faultvisits::overlayGone(c));
        QVERIFY(!Comp::ALERT1()->isOpen());
        QVERIFY(!c.find(QStringLiteral("確認"), QAccessible::Button));
        c.screenshot(QStringLiteral("fault_key_store_gone_logged_in_320x480"));
        // The member's pages work on: the favourites of the member id the log-in gave.
        Model::setValue(Model::CON_250);
        FAULT_VERIFY(c.waitFor(QStringLiteral("我的最愛主持人列表")), c);
        FAULT_VERIFY(c.waitFor(QStringLiteral("琪琪")), c);
        QVERIFY(!clientharness::rememberedAccount());
        QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    }
    // Nothing stored: no password anywhere in what the client wrote, and the next start, with
    // the key store back, is a guest's on the main menu.
    QCOMPARE(filesHolding(data.path(), QStringLiteral("demo1234")), QStringList());
    clientharness::SharedKeys::failing = false;
    Client::Options o = profiletest::options(true);
    o.dataDir = data.path();
    Client c(o);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    FAULT_VERIFY(c.waitFor(QStringLiteral("登入帳號")), c);
    QCOMPARE(Model::USER->LTYPE, QStringLiteral("U"));
    // The refusal is logged, once, without the password.
    QCOMPARE(catcher.warnings, QStringList{QStringLiteral("the account is not remembered: the key store refused")});
}

QTEST_MAIN(TestFaultVisitsQml)
#include "tst_fault_visits_qml.moc"
