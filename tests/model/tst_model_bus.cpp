// The bus's dispatch rules, as one table of scenarios.
#include "model/Model.h"

#include <QTest>

namespace {

// A listener object whose handler does what the scenario scripts for it.
class Probe : public QObject
{
public:
    // The log is borrowed and shared by the probes of a test, which is what makes the order
    // between listeners visible. It must outlive the probe.
    explicit Probe(QString name, QStringList *log) : m_name(std::move(name)), m_log(log) {}
    // Logs before running the action, so lines caused by a nested dispatch come after this one.
    // The payload is not passed in but read from Model at call time, so a listener sees the newest
    // value and not the one that started the round.
    void onKey(const QString &key)
    {
        m_log->append(m_name + u':' + key + u'=' + Model::getValue(key).toString());
        if (action)
            action(key);
    }
    // Empty unless a scenario sets it; the check in onKey lets plain probes only log.
    std::function<void(const QString &)> action;

private:
    QString m_name;
    QStringList *m_log;
};

} // namespace

// Drives the bus through Model's static calls and compares what the probes logged, as
// "name:key=payload" lines, with the expected list. The tests after dispatch() cover record
// creation, key names, dead listeners and stored payloads.
class TstModelBus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The records are static and outlive a test. setValueBeforeGetModelCreatesRecords() needs USER
    // to be null again after dispatch() has called getModel().
    void init() { Model::resetForTest(); }

    void dispatch_data();
    void dispatch();
    void setValueBeforeGetModelCreatesRecords();
    void keysAreTheirNames();
    void destroyedOwnerIsDropped();
    void payloadsStayStored();
};

void TstModelBus::dispatch_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("registration order") << "order" << QStringList{"a:K=1", "b:K=1", "c:K=1"};
    QTest::newRow("duplicate handler called once, in its first place") << "duplicate" << QStringList{"a:K=1", "b:K=1"};
    QTest::newRow("listener added during dispatch waits for the next one")
        << "added" << QStringList{"a:K=1", "a:K=2", "late:K=2"};
    QTest::newRow("listener removed during dispatch still hears it")
        << "removed" << QStringList{"a:K=1", "b:K=1", "a:K=2"};
    QTest::newRow("nested dispatch runs depth first") << "nested" << QStringList{"a:K=1", "inner:J=x", "b:K=1"};
    // Trace: a logs K=1 and sets K to 2; the inner round logs a:K=2 and b:K=2; then the outer
    // round reaches b, which reads the payload now stored and logs b:K=2 again.
    QTest::newRow("later listeners read the newer payload")
        << "refire" << QStringList{"a:K=1", "a:K=2", "b:K=2", "b:K=2"};
    QTest::newRow("no payload reads as nothing") << "nopayload" << QStringList{"a:K=1", "a:K="};
    QTest::newRow("removing a stranger does nothing") << "stranger" << QStringList{"a:K=1"};
}

void TstModelBus::dispatch()
{
    QFETCH(QString, scenario);
    QFETCH(QStringList, expected);

    QStringList log;
    // Declared after the log, so the probes are destroyed before it.
    Probe a(QStringLiteral("a"), &log), b(QStringLiteral("b"), &log), c(QStringLiteral("c"), &log);
    Probe late(QStringLiteral("late"), &log), inner(QStringLiteral("inner"), &log);
    Model *bus = Model::getModel();
    const QString K = QStringLiteral("K"), J = QStringLiteral("J");

    if (scenario == u"order") {
        bus->addEventListener(K, &a, &Probe::onKey);
        bus->addEventListener(K, &b, &Probe::onKey);
        bus->addEventListener(K, &c, &Probe::onKey);
        Model::setValue(K, 1);
    } else if (scenario == u"duplicate") {
        bus->addEventListener(K, &a, &Probe::onKey);
        bus->addEventListener(K, &b, &Probe::onKey);
        // The second registration of a neither adds a call nor moves a behind b.
        bus->addEventListener(K, &a, &Probe::onKey);
        Model::setValue(K, 1);
    } else if (scenario == u"added") {
        // The action holds this flag by reference, so the setValue calls that trigger it have to
        // stay inside this block.
        bool once = false;
        a.action = [&](const QString &) {
            if (!once) {
                once = true;
                bus->addEventListener(K, &late, &Probe::onKey);
            }
        };
        bus->addEventListener(K, &a, &Probe::onKey);
        Model::setValue(K, 1);
        Model::setValue(K, 2);
    } else if (scenario == u"removed") {
        bool once = false;
        a.action = [&](const QString &) {
            if (!once) {
                once = true;
                // b is taken off while K=1 is being delivered, yet still gets that round; only K=2
                // passes it by.
                bus->removeEventListener(K, &b, &Probe::onKey);
            }
        };
        bus->addEventListener(K, &a, &Probe::onKey);
        bus->addEventListener(K, &b, &Probe::onKey);
        Model::setValue(K, 1);
        Model::setValue(K, 2);
    } else if (scenario == u"nested") {
        // The J round finishes inside a's handler, so inner is logged before b gets K.
        a.action = [&](const QString &) { Model::setValue(J, QStringLiteral("x")); };
        bus->addEventListener(K, &a, &Probe::onKey);
        bus->addEventListener(J, &inner, &Probe::onKey);
        bus->addEventListener(K, &b, &Probe::onKey);
        Model::setValue(K, 1);
    } else if (scenario == u"refire") {
        // Without this flag a would set K again from its own handler without end.
        bool once = false;
        a.action = [&](const QString &) {
            if (!once) {
                once = true;
                Model::setValue(K, 2);
            }
        };
        bus->addEventListener(K, &a, &Probe::onKey);
        bus->addEventListener(K, &b, &Probe::onKey);
        Model::setValue(K, 1);
    } else if (scenario == u"nopayload") {
        bus->addEventListener(K, &a, &Probe::onKey);
        Model::setValue(K, 1);
        // The earlier 1 must not linger: with no payload given, the value reads as empty text and
        // the line is "a:K=".
        Model::setValue(K);
    } else if (scenario == u"stranger") {
        bus->addEventListener(K, &a, &Probe::onKey);
        // Two kinds of stranger: a listener never registered for K, and a registered one under the
        // wrong key. Neither may disturb a's entry for K.
        bus->removeEventListener(K, &b, &Probe::onKey);
        bus->removeEventListener(J, &a, &Probe::onKey);
        Model::setValue(K, 1);
    }
    // One comparison covers order, number of calls and payloads.
    QCOMPARE(log, expected);
}

void TstModelBus::setValueBeforeGetModelCreatesRecords()
{
    QVERIFY(!Model::USER);
    // Comes before any getModel() call in this test, so setValue itself has to bring the records
    // into being. The payload must survive that step.
    Model::setValue(Model::CON_105, QStringLiteral("p"));
    QVERIFY(Model::A_DATA && Model::ROOM && Model::USER && Model::APP && Model::FMS && Model::MY && Model::DAO);
    QCOMPARE(Model::getValue(Model::CON_105).toString(), QStringLiteral("p"));
}

void TstModelBus::keysAreTheirNames()
{
    QCOMPARE(Model::CON_105, QStringLiteral("CON_105"));
    QCOMPARE(Model::FMS_CHAT_REMOVING_EVENT, QStringLiteral("FMS_CHAT_REMOVING_EVENT"));
    // A fixed count: adding or dropping a key means changing this number as well.
    QCOMPARE(Model::allKeys().size(), 222);
    for (const QString &k : Model::allKeys())
        QVERIFY2(!k.isEmpty() && k.front().isUpper(), qPrintable(k));
}

void TstModelBus::destroyedOwnerIsDropped()
{
    QStringList log;
    // On the heap so that it can die while still registered; removeEventListener is deliberately
    // not called.
    auto *gone = new Probe(QStringLiteral("gone"), &log);
    Probe stays(QStringLiteral("stays"), &log);
    Model::getModel()->addEventListener(QStringLiteral("K"), gone, &Probe::onKey);
    Model::getModel()->addEventListener(QStringLiteral("K"), &stays, &Probe::onKey);
    delete gone;
    // Dispatching to the deleted probe would call into freed memory, so the bus must have dropped
    // it by now, while the listener registered after it still hears the key.
    Model::setValue(QStringLiteral("K"), 7);
    QCOMPARE(log, QStringList{QStringLiteral("stays:K=7")});
}

void TstModelBus::payloadsStayStored()
{
    Model::setValue(Model::CON_261, 1);
    // Fifty payloads under another key must not push out the one stored first.
    for (int i = 0; i < 50; ++i)
        Model::setValue(Model::ACT_240, i);
    QCOMPARE(Model::getValue(Model::CON_261).toInt(), 1);
    QVERIFY(!Model::getValue(Model::CON_101).isValid());
}

QTEST_GUILESS_MAIN(TstModelBus)
#include "tst_model_bus.moc"
