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

class TstKeychain : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void keyRoundTrip();
    void accountSurvivesARestart();

private:
    // Each run gets its own service name, so parallel runs never share entries.
    QString m_service = QStringLiteral("nova-test-%1").arg(QCoreApplication::applicationPid());
};

void TstKeychain::initTestCase()
{
    const QByteArray session = qgetenv("NOVA_KEYRING_SESSION");
    if (session == "absent")
        QSKIP("dbus-run-session is not installed");
    QVERIFY2(session == "1", "run this test through tests/platform/store/run-with-keyring");
}

void TstKeychain::keyRoundTrip()
{
    store::KeychainKeyStore keys(m_service, 20000);
    QByteArray value;
    QCOMPARE(keys.read(QStringLiteral("k"), &value), store::KeyStore::Status::NotFound);
    const QByteArray secret = QByteArray::fromHex("0001ff7f00") + "binary key";
    QCOMPARE(keys.write(QStringLiteral("k"), secret), store::KeyStore::Status::Ok);
    QCOMPARE(keys.read(QStringLiteral("k"), &value), store::KeyStore::Status::Ok);
    QCOMPARE(value, secret);
    QCOMPARE(keys.remove(QStringLiteral("k")), store::KeyStore::Status::Ok);
    QCOMPARE(keys.read(QStringLiteral("k"), &value), store::KeyStore::Status::NotFound);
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
        UserModelDAO dao(dir.path(), std::make_unique<store::KeychainKeyStore>(m_service, 20000));
        dao.create(user);
    }
    {
        // A new store object reads the key back from the Secret Service, as the next start would.
        UserModelDAO dao(dir.path(), std::make_unique<store::KeychainKeyStore>(m_service, 20000));
        const auto got = dao.getItem();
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
    store::KeychainKeyStore(m_service).remove(QStringLiteral("TAV_USER.db password key"));
}

QTEST_GUILESS_MAIN(TstKeychain)
#include "tst_keychain.moc"
