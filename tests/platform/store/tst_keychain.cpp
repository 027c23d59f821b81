// The key store through QtKeychain against a real Secret Service (gnome-keyring in a private
// D-Bus session started by run-with-keyring), and the account store on top of it.
#include "model/UserModel.h"
#include "model/UserModelDAO.h"
#include "platform/store/keychainkeystore.h"
#include "platform/store/sealer.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using store::KeyStore;

class TstKeychain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void keyRoundTrip();
    void storeGoneBeforeItsAnswerCallsNothing();
    void accountSurvivesARestart();

private:
    // Each run gets its own service name, so parallel runs never share entries.
    QString m_service = QStringLiteral("nova-test-%1").arg(QCoreApplication::applicationPid());
};

void TstKeychain::initTestCase()
{
    const QByteArray session = qgetenv("NOVA_KEYRING_SESSION");
    // The install script installs dbus; without a session the key store goes untested.
    QVERIFY2(session != "absent", "dbus-run-session is not installed (scripts/install-deps)");
    QVERIFY2(session == "1", "run this test through tests/platform/store/run-with-keyring");
}

namespace {

// A hang bound: an unlocked keyring answers at once.
constexpr int kAnswerMs = 20000;

KeyStore::Status readNow(store::KeychainKeyStore &keys, const QString &name, QByteArray *value)
{
    std::optional<KeyStore::Status> got;
    keys.read(name, [&](KeyStore::Status st, const QByteArray &v) {
        got = st;
        *value = v;
    });
    return QTest::qWaitFor([&] { return got.has_value(); }, kAnswerMs) ? *got : KeyStore::Status::Failed;
}

KeyStore::Status writeNow(store::KeychainKeyStore &keys, const QString &name, const QByteArray &value)
{
    std::optional<KeyStore::Status> got;
    keys.write(name, value, [&](KeyStore::Status st) { got = st; });
    return QTest::qWaitFor([&] { return got.has_value(); }, kAnswerMs) ? *got : KeyStore::Status::Failed;
}

KeyStore::Status removeNow(store::KeychainKeyStore &keys, const QString &name)
{
    std::optional<KeyStore::Status> got;
    keys.remove(name, [&](KeyStore::Status st) { got = st; });
    return QTest::qWaitFor([&] { return got.has_value(); }, kAnswerMs) ? *got : KeyStore::Status::Failed;
}

} // namespace

void TstKeychain::keyRoundTrip()
{
    store::KeychainKeyStore keys(m_service);
    QByteArray value;
    QCOMPARE(readNow(keys, QStringLiteral("k"), &value), KeyStore::Status::NotFound);
    const QByteArray secret = QByteArray::fromHex("0001ff7f00") + "binary key";
    QCOMPARE(writeNow(keys, QStringLiteral("k"), secret), KeyStore::Status::Ok);
    QCOMPARE(readNow(keys, QStringLiteral("k"), &value), KeyStore::Status::Ok);
    QCOMPARE(value, secret);
    QCOMPARE(removeNow(keys, QStringLiteral("k")), KeyStore::Status::Ok);
    QCOMPARE(readNow(keys, QStringLiteral("k"), &value), KeyStore::Status::NotFound);
}

void TstKeychain::storeGoneBeforeItsAnswerCallsNothing()
{
    // The job runs on after its store is gone and finishes unheard.
    bool called = false;
    {
        store::KeychainKeyStore keys(m_service);
        keys.read(QStringLiteral("k"), [&](KeyStore::Status, const QByteArray &) { called = true; });
    }
    // A second store's answer comes after the first job's: the keychain runs them in turn.
    store::KeychainKeyStore keys(m_service);
    QByteArray value;
    QCOMPARE(readNow(keys, QStringLiteral("k"), &value), KeyStore::Status::NotFound);
    QVERIFY(!called);
}

void TstKeychain::accountSurvivesARestart()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    UserModel user;
    user.U_ID = QStringLiteral("4242");
    user.NICKNAME = QStringLiteral("member");
    user.UIDPASSWORD = QStringLiteral("keychain-sealed-pass");
    {
        UserModelDAO dao(dir.path(), std::make_unique<store::KeychainKeyStore>(m_service));
        bool stored = false;
        dao.create(user, nullptr, [&] { stored = true; });
        QTRY_VERIFY_WITH_TIMEOUT(stored, kAnswerMs);
    }
    {
        // A new store object reads the key back from the Secret Service, as the next start would.
        UserModelDAO dao(dir.path(), std::make_unique<store::KeychainKeyStore>(m_service));
        bool answered = false;
        QSharedPointer<StoredAccount> got;
        dao.getItem(nullptr, [&](const QSharedPointer<StoredAccount> &row) {
            got = row;
            answered = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(answered, kAnswerMs);
        QVERIFY(got);
        QCOMPARE(got->PASSWORD, user.UIDPASSWORD);
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(dir.filePath(QStringLiteral("TAV_USER.db")));
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT PASSWORD FROM USER")));
        QVERIFY(q.next());
        QVERIFY(store::Sealer::isSealed(q.value(0).toString()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    store::KeychainKeyStore keys(m_service);
    QCOMPARE(removeNow(keys, QStringLiteral("TAV_USER.db password key")), KeyStore::Status::Ok);
}

QTEST_GUILESS_MAIN(TstKeychain)
#include "tst_keychain.moc"
