// The account store against real SQLite files in a fresh folder, with an in-memory key store.
#include "model/Model.h"
#include "model/UserModel.h"
#include "model/UserModelDAO.h"
#include "platform/store/keystore.h"
#include "platform/store/sealer.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

UserModel member(const QString &uid, const QString &nick, const QString &pw)
{
    UserModel u;
    u.U_ID = uid;
    u.NICKNAME = nick;
    u.UIDPASSWORD = pw;
    return u;
}

// A second, independent connection to look at the file as it is on disk.
class Raw
{
public:
    explicit Raw(const QString &path) : m_name(QStringLiteral("raw-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~Raw()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    QList<QStringList> rows(const QString &sql = QStringLiteral("SELECT UID,NICKNAME,PASSWORD,typeof(UID) FROM USER"))
    {
        QList<QStringList> out;
        QSqlQuery q(QSqlDatabase::database(m_name));
        if (!q.exec(sql))
            return out;
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i).toString();
            out << r;
        }
        return out;
    }
    bool exec(const QString &sql, const QVariantList &binds = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(sql);
        for (const QVariant &b : binds)
            q.addBindValue(b);
        return q.exec();
    }

private:
    QString m_name;
};

const QString kCreate = QStringLiteral("CREATE TABLE IF NOT EXISTS USER ( UID INTEGER PRIMARY KEY "
                                       "AUTOINCREMENT,NICKNAME VARCHAR(100),PASSWORD VARCHAR(100))");

// The memory key store answers at once, and so does the account store over it.
QSharedPointer<StoredAccount> itemNow(UserModelDAO &dao)
{
    bool answered = false;
    QSharedPointer<StoredAccount> got;
    dao.getItem(nullptr, [&](const QSharedPointer<StoredAccount> &row) {
        got = row;
        answered = true;
    });
    if (!answered)
        QTest::qFail("the store did not answer at once", __FILE__, __LINE__);
    return got;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

class TstUserDao : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void emptyStoreGivesNothing();
    void roundTrip_data();
    void roundTrip();
    void idThatIsNoWholeNumberIsNotKept_data();
    void idThatIsNoWholeNumberIsNotKept();
    void secondMemberReplacesFirst();
    void sameMemberTwiceKeepsOneRowWithLatestPassword();
    void everyWriteHasItsOwnNonce();
    void resetForgets();
    void twoRowsResetTheStore();
    void legacyClearRowIsSealedAtOnce();
    void legacyClearRowWithoutKeyStoreIsDropped();
    void sealedValueThatWontOpenResetsTheStore_data();
    void sealedValueThatWontOpenResetsTheStore();
    void unreachableKeyStoreKeepsTheRow();
    void unreachableKeyStoreStoresNothing();
    void damagedFileIsReplaced_data();
    void damagedFileIsReplaced();
    void unusableFolderFailsQuietly();
    void modelsStoreUsesTheConfiguredFolder();

private:
    std::unique_ptr<UserModelDAO> makeDao(store::MemoryKeyStore **keys = nullptr);
    QString path() const { return m_dir->filePath(QStringLiteral("TAV_USER.db")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TstUserDao::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TstUserDao::cleanup()
{
    UserModelDAO::setDefaultsForTest({}, nullptr);
    Model::resetForTest();
    m_dir.reset();
}

std::unique_ptr<UserModelDAO> TstUserDao::makeDao(store::MemoryKeyStore **keys)
{
    auto k = std::make_unique<store::MemoryKeyStore>();
    if (keys)
        *keys = k.get();
    return std::make_unique<UserModelDAO>(m_dir->path(), std::move(k));
}

void TstUserDao::emptyStoreGivesNothing()
{
    auto dao = makeDao();
    QVERIFY(itemNow(*dao).isNull());
    QVERIFY(QFile::exists(path()));
    Raw raw(path());
    QCOMPARE(raw.rows().size(), 0);
}

void TstUserDao::roundTrip_data()
{
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("pw");
    QTest::addColumn<QString>("storedUid");
    QTest::newRow("plain") << "12345"
                           << "alice"
                           << "secret1"
                           << "12345";
    QTest::newRow("quotes") << "77"
                            << "o'brien\"x"
                            << "pa'ss\"; DROP TABLE USER;--"
                            << "77";
    QTest::newRow("chinese") << "8"
                             << "小明"
                             << "密碼123"
                             << "8";
    QTest::newRow("leading zeros become the number") << "007"
                                                     << "bond"
                                                     << "pw"
                                                     << "7";
    QTest::newRow("long password") << "9"
                                   << "x" << QString(300, u'p') << "9";
    QTest::newRow("empty password") << "10"
                                    << "y"
                                    << ""
                                    << "10";
}

void TstUserDao::roundTrip()
{
    QFETCH(QString, uid);
    QFETCH(QString, nick);
    QFETCH(QString, pw);
    QFETCH(QString, storedUid);
    {
        store::MemoryKeyStore *keys = nullptr;
        auto dao = makeDao(&keys);
        dao->create(member(uid, nick, pw));
        const auto got = itemNow(*dao);
        QVERIFY(got);
        QCOMPARE(got->UID, storedUid);
        QCOMPARE(got->NICKNAME, nick);
        QCOMPARE(got->PASSWORD, pw);
    }
    Raw raw(path());
    const auto rows = raw.rows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][3], QStringLiteral("integer"));
    QVERIFY(store::Sealer::isSealed(rows[0][2]));
    if (pw.size() > 3)
        QVERIFY(!fileBytes(path()).contains(pw.toUtf8()));
}

void TstUserDao::idThatIsNoWholeNumberIsNotKept_data()
{
    QTest::addColumn<QString>("uid");
    QTest::newRow("word") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("null") << QString();
    QTest::newRow("fraction") << "12.5";
    QTest::newRow("digits then word") << "12ab";
}

void TstUserDao::idThatIsNoWholeNumberIsNotKept()
{
    QFETCH(QString, uid);
    auto dao = makeDao();
    dao->create(member(QStringLiteral("5"), QStringLiteral("old"), QStringLiteral("old")));
    dao->create(member(uid, QStringLiteral("n"), QStringLiteral("p")));
    QVERIFY(itemNow(*dao).isNull());
    Raw raw(path());
    QCOMPARE(raw.rows().size(), 0);
}

void TstUserDao::secondMemberReplacesFirst()
{
    auto dao = makeDao();
    dao->create(member(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("pa")));
    dao->create(member(QStringLiteral("2"), QStringLiteral("b"), QStringLiteral("pb")));
    const auto got = itemNow(*dao);
    QVERIFY(got);
    QCOMPARE(got->UID, QStringLiteral("2"));
    QCOMPARE(got->PASSWORD, QStringLiteral("pb"));
    Raw raw(path());
    QCOMPARE(raw.rows().size(), 1);
}

void TstUserDao::sameMemberTwiceKeepsOneRowWithLatestPassword()
{
    auto dao = makeDao();
    dao->create(member(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("first")));
    dao->create(member(QStringLiteral("1"), QStringLiteral("renamed"), QStringLiteral("second")));
    const auto got = itemNow(*dao);
    QVERIFY(got);
    QCOMPARE(got->PASSWORD, QStringLiteral("second"));
    QCOMPARE(got->NICKNAME, QStringLiteral("a")); // the account name stays as stored
    Raw raw(path());
    QCOMPARE(raw.rows().size(), 1);
}

void TstUserDao::everyWriteHasItsOwnNonce()
{
    auto dao = makeDao();
    dao->create(member(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("same")));
    Raw raw(path());
    const QString first = raw.rows()[0][2];
    dao->create(member(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("same")));
    const QString second = raw.rows()[0][2];
    QVERIFY(first != second);
    QCOMPARE(itemNow(*dao)->PASSWORD, QStringLiteral("same"));
}

void TstUserDao::resetForgets()
{
    {
        auto dao = makeDao();
        dao->create(member(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("p")));
        dao->reset();
    }
    auto next = makeDao();
    QVERIFY(itemNow(*next).isNull());
}

void TstUserDao::twoRowsResetTheStore()
{
    {
        Raw raw(path());
        QVERIFY(raw.exec(kCreate));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO USER VALUES (1,'a','pa'),(2,'b','pb')")));
    }
    auto dao = makeDao();
    QVERIFY(itemNow(*dao).isNull());
    Raw raw(path());
    QCOMPARE(raw.rows().size(), 0);
}

void TstUserDao::legacyClearRowIsSealedAtOnce()
{
    const QString clear = QStringLiteral("legacy-clear-pass");
    {
        Raw raw(path());
        QVERIFY(raw.exec(kCreate));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO USER VALUES (?,?,?)"), {42, QStringLiteral("old"), clear}));
    }
    QVERIFY(fileBytes(path()).contains(clear.toUtf8()));
    store::MemoryKeyStore *keys = nullptr;
    auto dao = makeDao(&keys);
    const auto got = itemNow(*dao);
    QVERIFY(got);
    QCOMPARE(got->UID, QStringLiteral("42"));
    QCOMPARE(got->PASSWORD, clear);
    QCOMPARE(keys->writes(), 1);
    {
        Raw raw(path());
        const auto rows = raw.rows();
        QCOMPARE(rows.size(), 1);
        QVERIFY(store::Sealer::isSealed(rows[0][2]));
    }
    QVERIFY(!fileBytes(path()).contains(clear.toUtf8()));
    // And it opens again.
    QCOMPARE(itemNow(*dao)->PASSWORD, clear);
}

void TstUserDao::legacyClearRowWithoutKeyStoreIsDropped()
{
    const QString clear = QStringLiteral("legacy-clear-pass");
    {
        Raw raw(path());
        QVERIFY(raw.exec(kCreate));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO USER VALUES (?,?,?)"), {42, QStringLiteral("old"), clear}));
    }
    store::MemoryKeyStore *keys = nullptr;
    auto dao = makeDao(&keys);
    keys->setFailing(true);
    QTest::ignoreMessage(QtWarningMsg,
                         "an account kept in clear by an earlier build is dropped: the key store refused");
    const auto got = itemNow(*dao);
    QVERIFY(got); // this run still logs in with it
    QCOMPARE(got->PASSWORD, clear);
    Raw raw(path());
    QCOMPARE(raw.rows().size(), 0);
    QVERIFY(!fileBytes(path()).contains(clear.toUtf8()));
}

void TstUserDao::sealedValueThatWontOpenResetsTheStore_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("key gone") << "key";
    QTest::newRow("flipped byte") << "flip";
    QTest::newRow("not base64") << "junk";
    QTest::newRow("too short") << "short";
}

void TstUserDao::sealedValueThatWontOpenResetsTheStore()
{
    QFETCH(QString, damage);
    auto dao = makeDao();
    dao->create(member(QStringLiteral("3"), QStringLiteral("c"), QStringLiteral("pc")));
    if (damage == u"key") {
        dao = makeDao(); // the same file, a key store that no longer holds the key
    } else {
        Raw raw(path());
        QString stored = raw.rows()[0][2];
        if (damage == u"flip") {
            const qsizetype at = stored.size() - 3;
            stored[at] = stored[at] == u'A' ? u'B' : u'A';
        } else if (damage == u"junk") {
            stored = store::Sealer::tag + QStringLiteral("@@@not*base64");
        } else {
            stored = store::Sealer::tag + QStringLiteral("AAAA");
        }
        QVERIFY(raw.exec(QStringLiteral("UPDATE USER SET PASSWORD=?"), {stored}));
    }
    QVERIFY(itemNow(*dao).isNull());
    Raw raw(path());
    QCOMPARE(raw.rows().size(), 0);
}

void TstUserDao::unreachableKeyStoreKeepsTheRow()
{
    makeDao()->create(member(QStringLiteral("3"), QStringLiteral("c"), QStringLiteral("pc")));
    // At the next start the key store cannot be reached: the key may well still be there.
    class Unreachable : public store::KeyStore
    {
    public:
        void read(const QString &, ReadDone done) override { done(Status::Failed, {}); }
        void write(const QString &, const QByteArray &, Done done) override { done(Status::Failed); }
        void remove(const QString &, Done done) override { done(Status::Failed); }
    };
    UserModelDAO next(m_dir->path(), std::make_unique<Unreachable>());
    QTest::ignoreMessage(QtWarningMsg, "the remembered account is not read: the key store refused");
    QVERIFY(itemNow(next).isNull());
    Raw raw(path());
    QCOMPARE(raw.rows().size(), 1);
}

void TstUserDao::unreachableKeyStoreStoresNothing()
{
    makeDao()->create(member(QStringLiteral("3"), QStringLiteral("c"), QStringLiteral("first")));
    auto other = std::make_unique<store::MemoryKeyStore>();
    other->setFailing(true);
    UserModelDAO failing(m_dir->path(), std::move(other));
    QTest::ignoreMessage(QtWarningMsg, "the account is not remembered: the key store refused");
    QTest::ignoreMessage(QtWarningMsg, "the account is not remembered: the key store refused");
    failing.create(member(QStringLiteral("3"), QStringLiteral("c"), QStringLiteral("second")));
    failing.create(member(QStringLiteral("4"), QStringLiteral("d"), QStringLiteral("third")));
    Raw raw(path());
    QCOMPARE(raw.rows().size(), 0);
    QVERIFY(!fileBytes(path()).contains("second"));
    QVERIFY(!fileBytes(path()).contains("third"));
}

void TstUserDao::damagedFileIsReplaced_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("text file") << QByteArray("this is not a database at all, just some text\n").repeated(100);
    QByteArray header("SQLite format 3");
    header.append('\0');
    header.append(QByteArray(4080, '\xff'));
    QTest::newRow("header then garbage") << header;
    QTest::newRow("one byte") << QByteArray("x");
}

void TstUserDao::damagedFileIsReplaced()
{
    QFETCH(QByteArray, content);
    {
        QFile f(path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    auto dao = makeDao();
    QVERIFY(itemNow(*dao).isNull());
    dao->create(member(QStringLiteral("6"), QStringLiteral("f"), QStringLiteral("pf")));
    const auto got = itemNow(*dao);
    QVERIFY(got);
    QCOMPARE(got->PASSWORD, QStringLiteral("pf"));
}

void TstUserDao::unusableFolderFailsQuietly()
{
    // The data folder's place is taken by a file: nothing can be opened, nothing throws.
    const QString blocker = m_dir->filePath(QStringLiteral("blocker"));
    {
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    UserModelDAO dao(blocker + QStringLiteral("/sub"), std::make_unique<store::MemoryKeyStore>());
    QVERIFY(itemNow(dao).isNull());
    dao.create(member(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("p")));
    dao.reset();
    QVERIFY(itemNow(dao).isNull());
}

void TstUserDao::modelsStoreUsesTheConfiguredFolder()
{
    const QString folder = m_dir->filePath(QStringLiteral("made/on/demand"));
    UserModelDAO::setDefaultsForTest(folder, [] { return std::make_unique<store::MemoryKeyStore>(); });
    Model::getModel();
    QVERIFY(Model::DAO);
    QCOMPARE(Model::DAO->path(), folder + QStringLiteral("/TAV_USER.db"));
    QVERIFY(!QFile::exists(Model::DAO->path())); // opened by the first operation only
    Model::DAO->create(member(QStringLiteral("11"), QStringLiteral("k"), QStringLiteral("pk")));
    QCOMPARE(itemNow(*Model::DAO)->NICKNAME, QStringLiteral("k"));
    QVERIFY(QFile::exists(Model::DAO->path()));
}

QTEST_GUILESS_MAIN(TstUserDao)
#include "tst_user_dao.moc"
