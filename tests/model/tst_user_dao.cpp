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

// Fills just the three fields these tests compare later; whatever else a UserModel holds keeps its
// default.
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
    // Qt keeps connections in one process-wide registry by name, and adding a name again replaces
    // the old connection. The object's address goes into the name, so two Raw objects alive at
    // once don't share one. Opening creates a missing file, which lets a test lay down an older
    // table before any account store exists.
    explicit Raw(const QString &path) : m_name(QStringLiteral("raw-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~Raw()
    {
        // The handle returned here is a temporary that dies at the end of the statement.
        // removeDatabase() needs that, as it warns and cuts queries off while a handle of the
        // connection is still around. The false keeps the lookup from opening the connection
        // again.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // Gives each row as strings in the column order of the query. With the default one, index 0 is
    // the id, 1 the name, 2 the password as stored and 3 SQLite's own type of the id; the tests
    // index by these positions. A query that fails, for instance because the table isn't there
    // yet, gives the same empty list as a table without rows.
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
    // Binds go to the question marks in order. False means that the statement didn't run, so tests
    // wrap set-up calls in QVERIFY.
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

// An INTEGER PRIMARY KEY column takes only whole numbers: text such as "007" is turned into 7, and
// "abc" is refused. SQLite doesn't enforce the 100 in VARCHAR(100), so longer text fits.
const QString kCreate = QStringLiteral("CREATE TABLE IF NOT EXISTS USER ( UID INTEGER PRIMARY KEY "
                                       "AUTOINCREMENT,NICKNAME VARCHAR(100),PASSWORD VARCHAR(100))");

// The memory key store answers at once, and so does the account store over it.
QSharedPointer<StoredAccount> itemNow(UserModelDAO &dao)
{
    // The callback writes into these locals by reference, so it must run before this function
    // returns. Call this only where no answer is held back: the key store answers directly, the
    // account store has its key already, or the row is still in clear.
    bool answered = false;
    QSharedPointer<StoredAccount> got;
    dao.getItem(nullptr, [&](const QSharedPointer<StoredAccount> &row) {
        got = row;
        answered = true;
    });
    // qFail() records the failure but doesn't leave the function. The caller then gets a null
    // pointer, the same as for no account, which is why later checks go through QVERIFY or
    // fieldOf().
    if (!answered)
        QTest::qFail("the store did not answer at once", __FILE__, __LINE__);
    return got;
}

// A field of an account that may be missing, for a comparison that then fails instead of crashing.
QString fieldOf(const QSharedPointer<StoredAccount> &row, QString StoredAccount::*field)
{
    // The field is chosen by a pointer to member, so one helper serves UID, NICKNAME and PASSWORD.
    // The placeholder differs from every value the tests expect.
    return row ? (*row).*field : QStringLiteral("<no account>");
}

// Reads the file as plain bytes, past SQLite. Deleted or overwritten content can linger in a
// database file's unused space, where no query shows it, so a check that a password is gone has to
// look here as well as at the rows.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

//! The memory key store behind a platform's prompt: while `hold` is set every answer waits until
//! the test lets it go, as the store's own unlock prompt waits for its owner.
class HeldKeys final : public store::KeyStore
{
public:
    // Only a reference is kept: the memory store must outlive this object. That also lets a second
    // HeldKeys, made for a later account store, find the keys the first one wrote, as after a
    // restart.
    explicit HeldKeys(store::MemoryKeyStore &keys) : m_keys(keys) {}
    void read(const QString &n, ReadDone done) override
    {
        // Name and callback are captured by value because the caller's arguments may be gone by
        // the time of release. The memory store is asked only then, so the answer reflects its
        // keys at release and not at the request.
        ask([this, n, done] { m_keys.read(n, done); });
    }
    void write(const QString &n, const QByteArray &v, Done done) override
    {
        ask([this, n, v, done] { m_keys.write(n, v, done); });
    }
    void remove(const QString &n, Done done) override
    {
        ask([this, n, done] { m_keys.remove(n, done); });
    }
    //! Gives every answer held, and those asked for meanwhile.
    void release()
    {
        // Each answer leaves the list before it runs, since running it may append another. A first
        // store shows this: the held read finds no key, its callback asks for a write, that write
        // is held too, and the same loop then runs it. Answers go out in the order asked; hold
        // stays as it was, so later requests wait again.
        while (!m_held.isEmpty())
            m_held.takeFirst()();
    }
    int held() const { return int(m_held.size()); }
    // Counts all requests so far, answered or not, while held() counts those still waiting. An
    // unchanged number shows that an account store used the key it already had.
    int asked() const { return m_asked; }
    bool hold = true;

private:
    void ask(std::function<void()> answer)
    {
        ++m_asked;
        if (hold)
            m_held.append(std::move(answer));
        else
            answer();
    }
    store::MemoryKeyStore &m_keys;
    QList<std::function<void()>> m_held;
    int m_asked = 0;
};

// What getItem() handed on, and how often.
struct Answers
{
    // The count separates no answer yet (0) from an answer without an account (1 with a null row),
    // and would expose a callback run twice.
    int count = 0;
    QSharedPointer<StoredAccount> row;
};

void askItem(UserModelDAO &dao, Answers &answers)
{
    // Returns without waiting for an answer. The callback keeps a reference, so the Answers object
    // has to live until the answer has come or can't come any more.
    dao.getItem(nullptr, [&answers](const QSharedPointer<StoredAccount> &row) {
        ++answers.count;
        answers.row = row;
    });
}

} // namespace

// Qt Test runs init() and cleanup() around every test function and every data row, so each starts
// with an empty folder. Within a test, a second account store made on the same folder plays the
// next start of the program; whether it can open the row depends on whether it gets the same key
// store.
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
    void getItemWaitsForTheKeyStore();
    void createWaitsForTheKeyStore();
    void requestsWaitingTogetherMakeOneKey();
    void laterRequestWinsOverAWaitingCreate_data();
    void laterRequestWinsOverAWaitingCreate();
    void rowReplacedWhileItsKeyIsReadIsNotHandedOut();
    void keyStoreWithoutAnswerIsGivenUpAfterItsWait_data();
    void keyStoreWithoutAnswerIsGivenUpAfterItsWait();
    void answerIsNotHandedToAContextThatHasGone();

private:
    std::unique_ptr<UserModelDAO> makeDao(store::MemoryKeyStore **keys = nullptr);
    //! A store on the test's folder over memory, behind a HeldKeys returned in held.
    //! Remembers u in the test's folder with its key in memory, as an earlier run did.
    void rememberIn(store::MemoryKeyStore &memory, const UserModel &u);
    std::unique_ptr<UserModelDAO> heldDao(store::MemoryKeyStore &memory, HeldKeys **held,
                                          std::chrono::milliseconds wait = UserModelDAO::KEY_WAIT);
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
    // These defaults and the model are static and would carry over into the next test. The folder
    // is removed last, once nothing set up here points into it any longer.
    UserModelDAO::setDefaultsForTest({}, nullptr);
    Model::resetForTest();
    m_dir.reset();
}

// The account store owns the key store; the pointer handed back through keys is valid only as long
// as that account store lives. Each call makes a new, empty key store, so a second call on the
// same folder finds the file but not its key.
std::unique_ptr<UserModelDAO> TstUserDao::makeDao(store::MemoryKeyStore **keys)
{
    auto k = std::make_unique<store::MemoryKeyStore>();
    if (keys)
        *keys = k.get();
    return std::make_unique<UserModelDAO>(m_dir->path(), std::move(k));
}

// The HeldKeys starts out holding and belongs to the returned account store, so held dangles once
// that is gone. The memory store stays the caller's and keeps its keys across several of these.
std::unique_ptr<UserModelDAO> TstUserDao::heldDao(store::MemoryKeyStore &memory, HeldKeys **held,
                                                  std::chrono::milliseconds wait)
{
    auto k = std::make_unique<HeldKeys>(memory);
    *held = k.get();
    return std::make_unique<UserModelDAO>(m_dir->path(), std::move(k), wait);
}

void TstUserDao::rememberIn(store::MemoryKeyStore &memory, const UserModel &u)
{
    HeldKeys *held = nullptr;
    auto dao = heldDao(memory, &held);
    // Must come before create(), or the key request would stay held and the account store would be
    // destroyed at the end of this function with nothing written.
    held->hold = false;
    dao->create(u);
}

void TstUserDao::emptyStoreGivesNothing()
{
    auto dao = makeDao();
    QVERIFY(itemNow(*dao).isNull());
    // Reading alone already creates the file, even though there is no account to give.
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
    // Quotes and a statement of its own inside the password: the text must come back unchanged,
    // which it can't if it becomes part of the SQL.
    QTest::newRow("quotes") << "77"
                            << "o'brien\"x"
                            << "pa'ss\"; DROP TABLE USER;--"
                            << "77";
    QTest::newRow("chinese") << "8"
                             << "小明"
                             << "密碼123"
                             << "8";
    // The id is kept as a number, so its leading zeros don't survive: 007 goes in and 7 comes out.
    QTest::newRow("leading zeros become the number") << "007"
                                                     << "bond"
                                                     << "pw"
                                                     << "7";
    // Three times the column's declared 100 characters; nothing may be cut off.
    QTest::newRow("long password") << "9"
                                   << "x" << QString(300, u'p') << "9";
    // An empty password is still an account: it is sealed like any other and must not be read back
    // as no account.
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
    // The fourth column of the default query is typeof(UID), so this checks that SQLite holds a
    // number and not text that looks like one.
    QCOMPARE(rows[0][3], QStringLiteral("integer"));
    QVERIFY(store::Sealer::isSealed(rows[0][2]));
    // Very short passwords are left out, as a couple of bytes can turn up in the file by chance,
    // and an empty one is contained in any byte array. So "pw" and "" skip this check, while
    // "secret1" gets it.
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
    // An account is stored first to show that an id that can't be kept also clears the one before
    // it. Otherwise the next start would log in as member 5 although somebody else has logged in
    // since.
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

// A second create() for the id already stored takes over the password but leaves the name, unlike
// one for another id, which replaces the whole row.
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
    // Same account, same password and same key, so only a nonce of its own can make the two sealed
    // texts differ. Equal texts would also give away that the password hadn't changed.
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

// The table is meant to hold one account at most. With two there is no telling whose log-in to
// restore, so reading empties the table instead of picking one.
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
    // Makes sure that the clear text can be found in the file at all; without this, its absence
    // further down would prove nothing.
    QVERIFY(fileBytes(path()).contains(clear.toUtf8()));
    store::MemoryKeyStore *keys = nullptr;
    auto dao = makeDao(&keys);
    const auto got = itemNow(*dao);
    QVERIFY(got);
    QCOMPARE(got->UID, QStringLiteral("42"));
    QCOMPARE(got->PASSWORD, clear);
    // Exactly one key was made and saved while the row was being sealed.
    QCOMPARE(keys->writes(), 1);
    {
        Raw raw(path());
        const auto rows = raw.rows();
        QCOMPARE(rows.size(), 1);
        QVERIFY(store::Sealer::isSealed(rows[0][2]));
    }
    // The row being sealed isn't enough: the old text must not remain in unused parts of the file
    // either.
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
    // Expected messages have to be announced before the code that prints them runs. Qt Test also
    // fails the test if an announced message never comes, so this checks the warning too.
    QTest::ignoreMessage(QtWarningMsg,
                         "an account kept in clear by an earlier build is dropped: the key store refused");
    const auto got = itemNow(*dao);
    QVERIFY(got); // this run still logs in with it
    QCOMPARE(got->PASSWORD, clear);
    Raw raw(path());
    // A clear password that can't be sealed isn't left on disk, so this run is the last that can
    // use it. Compare unreachableKeyStoreKeepsTheRow(), where the row is already sealed and can
    // wait for a better day.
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
        // The new key store answers properly that it has no such key. That is final and resets the
        // table, whereas a key store that fails to answer the question leaves the row in place.
        dao = makeDao(); // the same file, a key store that no longer holds the key
    } else {
        Raw raw(path());
        QString stored = raw.rows()[0][2];
        if (damage == u"flip") {
            // Base64 padding takes up the last two characters at most, so the third from the end
            // is a letter of the data. An A becomes B and anything else becomes A: the character
            // always changes and the text stays valid base64, which keeps this case apart from the
            // junk one.
            const qsizetype at = stored.size() - 3;
            stored[at] = stored[at] == u'A' ? u'B' : u'A';
        } else if (damage == u"junk") {
            // The tag stays in front so that the value still counts as sealed. Without it the text
            // would look like a clear password of an earlier build and be handed out as one.
            stored = store::Sealer::tag + QStringLiteral("@@@not*base64");
        } else {
            // Valid base64 again, but four characters carry only three bytes.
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
    // The temporary account store is destroyed at the end of this statement, so the next one opens
    // a file nobody else is using.
    makeDao()->create(member(QStringLiteral("3"), QStringLiteral("c"), QStringLiteral("pc")));
    // At the next start the key store cannot be reached: the key may well still be there.
    class Unreachable : public store::KeyStore
    {
    public:
        // Reports a failure rather than a missing key, and does so before returning, so itemNow()
        // can be used with it.
        void read(const QString &, ReadDone done) override { done(Status::Failed, {}); }
        void write(const QString &, const QByteArray &, Done done) override { done(Status::Failed); }
        void remove(const QString &, Done done) override { done(Status::Failed); }
    };
    UserModelDAO next(m_dir->path(), std::make_unique<Unreachable>());
    QTest::ignoreMessage(QtWarningMsg, "the remembered account is not read: the key store refused");
    // The caller gets no account for this run, yet the row below survives.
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
    // Each call covers one message, and both create() calls below print the same warning, hence
    // the repetition.
    QTest::ignoreMessage(QtWarningMsg, "the account is not remembered: the key store refused");
    // The first call meets a stored row with its own id, the second brings a new id. Both end with
    // an empty table: even the account stored earlier goes, as its password is no longer the one
    // last logged in with.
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
    // The literal's terminating zero isn't part of the byte array, so it is appended by hand. It
    // completes SQLite's 16-byte file signature; with the 4080 bytes that follow, the file is 4096
    // bytes long. It passes for a database by its signature and fails only when the rest is read.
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
    // The first read replaces the file and finds no account; the create() after it shows that the
    // replacement can be used at once, without a restart.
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
    // A folder can't be created below a plain file, so opening fails at every attempt. Even so
    // getItem() must answer, with null, or itemNow() would fail the test.
    UserModelDAO dao(blocker + QStringLiteral("/sub"), std::make_unique<store::MemoryKeyStore>());
    QVERIFY(itemNow(dao).isNull());
    dao.create(member(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("p")));
    dao.reset();
    QVERIFY(itemNow(dao).isNull());
}

void TstUserDao::modelsStoreUsesTheConfiguredFolder()
{
    // None of the three nested folders exists yet; the store has to create them when it first
    // opens its file.
    const QString folder = m_dir->filePath(QStringLiteral("made/on/demand"));
    // What is passed is a function that makes a key store and not a key store itself, as the
    // account store takes ownership of the one it is given.
    UserModelDAO::setDefaultsForTest(folder, [] { return std::make_unique<store::MemoryKeyStore>(); });
    Model::getModel();
    QVERIFY(Model::DAO);
    QCOMPARE(Model::DAO->path(), folder + QStringLiteral("/TAV_USER.db"));
    QVERIFY(!QFile::exists(Model::DAO->path())); // opened by the first operation only
    Model::DAO->create(member(QStringLiteral("11"), QStringLiteral("k"), QStringLiteral("pk")));
    QCOMPARE(itemNow(*Model::DAO)->NICKNAME, QStringLiteral("k"));
    QVERIFY(QFile::exists(Model::DAO->path()));
}

void TstUserDao::getItemWaitsForTheKeyStore()
{
    store::MemoryKeyStore memory;
    HeldKeys *held = nullptr;
    rememberIn(memory, member(QStringLiteral("5"), QStringLiteral("e"), QStringLiteral("pe")));
    // The next start, with the store's prompt up.
    auto dao = heldDao(memory, &held);
    Answers answers;
    askItem(*dao, answers);
    QCOMPARE(answers.count, 0);
    // One request is waiting and it is the read of the key; the caller has heard nothing so far.
    QCOMPARE(held->held(), 1);
    held->release();
    QCOMPARE(answers.count, 1);
    QCOMPARE(fieldOf(answers.row, &StoredAccount::PASSWORD), QStringLiteral("pe"));
    // The key is kept: the store is not asked again.
    QCOMPARE(fieldOf(itemNow(*dao), &StoredAccount::PASSWORD), QStringLiteral("pe"));
    QCOMPARE(held->asked(), 1);
}

void TstUserDao::createWaitsForTheKeyStore()
{
    store::MemoryKeyStore memory;
    HeldKeys *held = nullptr;
    auto dao = heldDao(memory, &held);
    int done = 0;
    dao->create(member(QStringLiteral("6"), QStringLiteral("f"), QStringLiteral("pf")), nullptr, [&] { ++done; });
    QCOMPARE(done, 0);
    // Until the key is there, neither is the account: the callback hasn't run and the table below
    // has no row.
    QVERIFY(held->held() > 0);
    {
        Raw raw(path());
        QCOMPARE(raw.rows().size(), 0);
    }
    // Releases the read, which finds no key, and then the write of the new key that follows from
    // it. The row is written and the callback run before this returns.
    held->release();
    QCOMPARE(done, 1);
    Raw raw(path());
    const auto rows = raw.rows();
    QCOMPARE(rows.size(), 1);
    QVERIFY(store::Sealer::isSealed(rows[0][2]));
    QCOMPARE(memory.writes(), 1);
    QCOMPARE(fieldOf(itemNow(*dao), &StoredAccount::PASSWORD), QStringLiteral("pf"));
}

void TstUserDao::requestsWaitingTogetherMakeOneKey()
{
    // A row of an earlier build is sealed again at the start while the log-in's own store waits
    // for the same key: one key is made, and the row opens with it.
    {
        Raw raw(path());
        QVERIFY(raw.exec(kCreate));
        QVERIFY(raw.exec(QStringLiteral("INSERT INTO USER VALUES (?,?,?)"),
                         {42, QStringLiteral("old"), QStringLiteral("clear-pass")}));
    }
    store::MemoryKeyStore memory;
    HeldKeys *held = nullptr;
    auto dao = heldDao(memory, &held);
    // The clear row is handed out at once; its sealing waits.
    QCOMPARE(fieldOf(itemNow(*dao), &StoredAccount::PASSWORD), QStringLiteral("clear-pass"));
    int done = 0;
    // Joins the wait for the key that the read above started instead of asking for one itself. Two
    // separate requests would each find no key and each make one, and a row sealed with the
    // overwritten key could never be opened again.
    dao->create(member(QStringLiteral("42"), QStringLiteral("old"), QStringLiteral("new-pass")), nullptr,
                [&] { ++done; });
    held->release();
    QCOMPARE(done, 1);
    QCOMPARE(held->asked(), 2); // one read, one write
    QCOMPARE(memory.writes(), 1);
    QVERIFY(!fileBytes(path()).contains("clear-pass"));
    HeldKeys *next = nullptr;
    auto restarted = heldDao(memory, &next);
    next->hold = false;
    // Opens the row with the key as saved in memory, which proves that the saved key is the one
    // the row was sealed with, and that the newer password won over the resealed old one.
    QCOMPARE(fieldOf(itemNow(*restarted), &StoredAccount::PASSWORD), QStringLiteral("new-pass"));
}

void TstUserDao::laterRequestWinsOverAWaitingCreate_data()
{
    QTest::addColumn<bool>("logOut");
    QTest::newRow("log-out") << true;
    QTest::newRow("another member") << false;
}

void TstUserDao::laterRequestWinsOverAWaitingCreate()
{
    QFETCH(bool, logOut);
    store::MemoryKeyStore memory;
    HeldKeys *held = nullptr;
    auto dao = heldDao(memory, &held);
    int firstDone = 0;
    int secondDone = 0;
    dao->create(member(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("first-pass")), nullptr,
                [&] { ++firstDone; });
    if (logOut)
        dao->reset();
    else
        dao->create(member(QStringLiteral("2"), QStringLiteral("b"), QStringLiteral("second-pass")), nullptr,
                    [&] { ++secondDone; });
    held->release();
    // The overtaken request still gets its callback, exactly once. So the callback means that the
    // request is settled, not that its account was stored.
    QCOMPARE(firstDone, 1);
    QCOMPARE(secondDone, logOut ? 0 : 1);
    Raw raw(path());
    const auto rows = raw.rows();
    // The first password must never reach the file, not even for a moment before being
    // overwritten.
    QVERIFY(!fileBytes(path()).contains("first-pass"));
    if (logOut) {
        QCOMPARE(rows.size(), 0);
    } else {
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][0], QStringLiteral("2"));
        QCOMPARE(fieldOf(itemNow(*dao), &StoredAccount::PASSWORD), QStringLiteral("second-pass"));
    }
}

void TstUserDao::rowReplacedWhileItsKeyIsReadIsNotHandedOut()
{
    store::MemoryKeyStore memory;
    HeldKeys *held = nullptr;
    rememberIn(memory, member(QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("pa")));
    auto dao = heldDao(memory, &held);
    Answers answers;
    askItem(*dao, answers);
    // Asked for while the row of member 1 waits for its key. Handing that row out after the
    // release would log in a member who has been replaced, so the earlier reader gets null and the
    // next read gives member 2.
    dao->create(member(QStringLiteral("2"), QStringLiteral("b"), QStringLiteral("pb")));
    held->release();
    QCOMPARE(answers.count, 1);
    QVERIFY(answers.row.isNull());
    QCOMPARE(fieldOf(itemNow(*dao), &StoredAccount::UID), QStringLiteral("2"));
}

void TstUserDao::keyStoreWithoutAnswerIsGivenUpAfterItsWait_data()
{
    QTest::addColumn<bool>("reading");
    QTest::newRow("reading at start") << true;
    QTest::newRow("storing after a log-in") << false;
}

void TstUserDao::keyStoreWithoutAnswerIsGivenUpAfterItsWait()
{
    QFETCH(bool, reading);
    store::MemoryKeyStore memory;
    HeldKeys *held = nullptr;
    if (reading)
        rememberIn(memory, member(QStringLiteral("7"), QStringLiteral("g"), QStringLiteral("pg")));
    // 50 ms instead of the usual KEY_WAIT keeps the test quick; the same number appears in the
    // warnings expected below.
    auto dao = heldDao(memory, &held, std::chrono::milliseconds(50));
    Answers answers;
    bool stored = false;
    if (reading) {
        QTest::ignoreMessage(QtWarningMsg,
                             "the remembered account is not read: the key store gave no answer within 50 ms");
        askItem(*dao, answers);
    } else {
        QTest::ignoreMessage(QtWarningMsg, "the account is not remembered: the key store gave no answer within 50 ms");
        dao->create(member(QStringLiteral("7"), QStringLiteral("g"), QStringLiteral("pg")), nullptr,
                    [&] { stored = true; });
    }
    // Runs the event loop while it waits, which the account store needs to notice that its time is
    // up. The 5000 ms are only an upper limit for slow machines.
    QTRY_VERIFY_WITH_TIMEOUT(reading ? answers.count == 1 : stored, 5000);
    QVERIFY(answers.row.isNull());
    {
        Raw raw(path());
        // The row read stays for a later run; the one to be stored was never written.
        QCOMPARE(raw.rows().size(), reading ? 1 : 0);
    }
    // The store's answer, when it comes after all, writes nothing; a key it brings is kept.
    const int asked = held->asked();
    held->release();
    {
        Raw raw(path());
        QCOMPARE(raw.rows().size(), reading ? 1 : 0);
    }
    QVERIFY(!fileBytes(path()).contains("pg"));
    if (reading) {
        QCOMPARE(fieldOf(itemNow(*dao), &StoredAccount::PASSWORD), QStringLiteral("pg"));
        // The late answer brought the key, so the account opened without another request to the
        // key store.
        QCOMPARE(held->asked(), asked);
    }
}

void TstUserDao::answerIsNotHandedToAContextThatHasGone()
{
    store::MemoryKeyStore memory;
    HeldKeys *held = nullptr;
    auto dao = heldDao(memory, &held);
    int done = 0;
    auto context = std::make_unique<QObject>();
    dao->create(member(QStringLiteral("8"), QStringLiteral("h"), QStringLiteral("ph")), context.get(), [&] { ++done; });
    // The context goes while the request is still waiting, so the account store has to notice that
    // it's gone before it runs the callback.
    context.reset();
    held->release();
    QCOMPARE(done, 0);
    // The account is still stored: only the caller is gone.
    QCOMPARE(fieldOf(itemNow(*dao), &StoredAccount::PASSWORD), QStringLiteral("ph"));
}

// No window system is needed, but the application object this sets up provides the event loop that
// the timed test relies on.
QTEST_GUILESS_MAIN(TstUserDao)
#include "tst_user_dao.moc"
