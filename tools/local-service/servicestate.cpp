// The local service's hosts and member store.
#include "servicestate.h"

#include <QDir>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <sodium.h>

namespace localservice {

namespace {

// Keeps the hosts in a list in memory and the members, with their gifts, reports and messages, in
// a SQLite file. The constructor fills the hosts; open() has to succeed before the member calls,
// since it starts libsodium, creates the tables and makes the hash that unknown names are checked
// against. For a log-in or a new password, prepare() does the slow hashing on a worker and holds
// the result in m_proof while the caller's callback runs, where passwordMatches() and hash() pick
// it up. Without a matching proof they hash on the calling thread.
std::atomic<int> s_connections{0};

// Seconds since the epoch, the unit of the LAST_ columns, so the waits do not depend on the time
// zone.
qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// The plain decimal form is the one memberByUid() accepts back.
QString memberUid(qint64 id)
{
    return QString::number(id);
}

// Run in order at each open(). IF NOT EXISTS leaves an existing table as it is, so a column
// changed here does not reach a store made earlier. The LAST_ columns start at 0, long ago, so a
// member's first gift, report or recovery has no wait. The paired primary keys let INSERT OR
// IGNORE drop a host added twice.
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS MEMBER (ID INTEGER PRIMARY KEY AUTOINCREMENT, NICKNAME TEXT UNIQUE NOT NULL,"
    " PWHASH TEXT NOT NULL, NAME TEXT NOT NULL, SEX TEXT NOT NULL DEFAULT '0', EMAIL TEXT NOT NULL DEFAULT '',"
    " TEL TEXT NOT NULL DEFAULT '', POINTS REAL NOT NULL DEFAULT 0, TOTAL_PAY REAL NOT NULL DEFAULT 0,"
    " LEVEL TEXT NOT NULL DEFAULT '1', LAST_RECOVERY INTEGER NOT NULL DEFAULT 0,"
    " LAST_GIFT INTEGER NOT NULL DEFAULT 0, LAST_REPORT INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS FAVOURITE (MEMBER INTEGER NOT NULL, AID TEXT NOT NULL, PRIMARY KEY (MEMBER, AID))",
    "CREATE TABLE IF NOT EXISTS PAID (MEMBER INTEGER NOT NULL, AID TEXT NOT NULL, PRIMARY KEY (MEMBER, AID))",
    "CREATE TABLE IF NOT EXISTS GIFT (ID INTEGER PRIMARY KEY AUTOINCREMENT, AID TEXT NOT NULL, UID TEXT NOT NULL,"
    " TYPE_PAY TEXT NOT NULL, SDATE TEXT NOT NULL, NAME TEXT NOT NULL, MEMO TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS REPORT (ID INTEGER PRIMARY KEY AUTOINCREMENT, UID TEXT NOT NULL, AID TEXT NOT NULL,"
    " REASON TEXT NOT NULL, MEMO TEXT NOT NULL, SDATE TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS MESSAGE (ID INTEGER PRIMARY KEY AUTOINCREMENT, KIND TEXT NOT NULL, UID TEXT NOT NULL,"
    " AID TEXT NOT NULL, CODE TEXT NOT NULL, MEMO TEXT NOT NULL, SDATE TEXT NOT NULL)",
    // Recovery mails the service would send; the local one only keeps them.
    "CREATE TABLE IF NOT EXISTS OUTBOX (ID INTEGER PRIMARY KEY AUTOINCREMENT, MEMBER INTEGER NOT NULL,"
    " ADDRESS TEXT NOT NULL, SDATE TEXT NOT NULL)",
};

// Local time as text for the SDATE columns; waits are reckoned from now() instead.
QString stamp()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// The counter gives each object a connection name of its own, "local-service-0", then
// "local-service-1", because Qt replaces a connection when the same name is added again. The store
// itself waits for open().
ServiceState::ServiceState(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options)),
      m_connection(QStringLiteral("local-service-%1").arg(s_connections.fetch_add(1)))
{
    // Each argon2id run holds its memory limit (64 MiB) while it runs.
    m_hashers.setMaxThreadCount(2);
    seedHosts();
}

// After the wait, results may still be queued for this object; Qt discards them with it, so their
// callbacks do not run.
ServiceState::~ServiceState()
{
    // A hash still running posts its result to this object; it must end first.
    m_hashers.waitForDone();
    // False when open() never got as far as adding the connection. The handle in the next line is
    // a temporary, gone before removeDatabase(), which wants no handle or query left on the
    // connection.
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}

QString ServiceState::databasePath() const
{
    return QDir(m_options.dataDir).filePath(QStringLiteral("local-service.db"));
}

// The steps build on each other: libsodium before the first hash, the tables before count() and
// the seeding, m_standInHash before prepare() meets an unknown name.
bool ServiceState::open(QString *error)
{
    // A second start in the same process returns 1, not an error, so several objects can each call
    // open().
    if (sodium_init() < 0) {
        if (error)
            *error = QStringLiteral("libsodium could not start");
        return false;
    }
    // A Qt SQL connection belongs to the thread that adds it. The member calls therefore stay on
    // this thread, and the hashing workers are handed values rather than making queries.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(databasePath());
    if (!db.open()) {
        if (error)
            *error = db.lastError().text();
        return false;
    }
    // A stand-in's store: losing the last write in a power cut is fine, waiting on the disk is not.
    exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    exec(QStringLiteral("PRAGMA synchronous = OFF"));
    for (const char *sql : kSchema) {
        if (!exec(QString::fromLatin1(sql))) {
            if (error)
                *error = QStringLiteral("cannot create the store in %1").arg(databasePath());
            return false;
        }
    }
    // Same limits as every stored hash, so checking an unknown name costs what a known one does.
    QByteArray random(32, Qt::Uninitialized);
    // 32 random bytes become a password of 64 hex digits; just its hash is kept, and a new one is
    // made at each open().
    randombytes_buf(random.data(), size_t(random.size()));
    m_standInHash = hash(QString::fromLatin1(random.toHex()));
    // A store that already has members is left alone, so a restart adds no second demo member. The
    // hosts came from the constructor, whatever seed says.
    if (m_options.seed && count(QStringLiteral("MEMBER")) == 0)
        seedMembers();
    return true;
}

// Binds the values to the question marks in order. True means that the statement ran, not that it
// changed a row: an UPDATE for an id that does not exist also gives true, which is why
// chargePoints() runs its own query and counts rows.
bool ServiceState::exec(const QString &sql, const QVariantList &binds) const
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!q.prepare(sql))
        return false;
    for (const QVariant &b : binds) {
        // Absent text is stored as empty text: every text column is NOT NULL.
        if (b.metaType().id() == QMetaType::QString && b.toString().isNull())
            q.addBindValue(QStringLiteral(""));
        else
            q.addBindValue(b);
    }
    return q.exec();
}

int ServiceState::count(const QString &table) const
{
    // A table name cannot be bound, so it is joined into the SQL and must be on this list. The
    // result -1 means an unknown table or a failed query, as against 0 for an empty table.
    static const QStringList known = {QStringLiteral("MEMBER"), QStringLiteral("FAVOURITE"), QStringLiteral("PAID"),
                                      QStringLiteral("GIFT"),   QStringLiteral("REPORT"),    QStringLiteral("MESSAGE"),
                                      QStringLiteral("OUTBOX")};
    if (!known.contains(table))
        return -1;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!q.exec(u"SELECT COUNT(*) FROM " + table) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// --- hosts -------------------------------------------------------------------------------------

void ServiceState::seedHosts()
{
    // Holds what is chosen by hand for each host; the loop derives the other fields from the row's
    // index.
    struct Seed
    {
        const char *aid;
        const char *name;
        const char *r4;
        quint32 pay5;
        const char *ar4;
        const char *r3;
        const char *sexType;
        const char *r12;
    };
    // Every host state and every room mode, some of them twice.
    static const Seed seeds[] = {
        {"a1001", "小雨", "1", 0, "0", "1", "10", "01"}, {"a1002", "美美", "1", 1, "1", "0", "11", "02"},
        {"a1003", "Amy", "1", 2, "2", "1", "M1", "03"},  {"a1004", "小君", "1", 3, "0", "1", "20", "04"},
        {"a1005", "琪琪", "1", 4, "1", "0", "21", "01"}, {"a1006", "安娜", "1", 5, "2", "1", "NA", "02"},
        {"a1007", "莉莉", "1", 6, "0", "1", "30", "03"}, {"a1008", "小薰", "2", 4, "1", "1", "31", "04"},
        {"a1009", "雅婷", "3", 6, "2", "0", "40", "01"}, {"a1010", "思涵", "0", 1, "0", "1", "41", "02"},
        {"a1011", "佳佳", "2", 2, "0", "1", "50", "03"}, {"a1012", "欣怡", "3", 5, "1", "0", "51", "04"},
    };
    int i = 0;
    for (const Seed &s : seeds) {
        Host h;
        h.aid = QString::fromLatin1(s.aid);
        // The names hold Chinese text in UTF-8; the other seed columns are plain ASCII.
        h.name = QString::fromUtf8(s.name);
        h.r4 = QString::fromLatin1(s.r4);
        h.pay5 = s.pay5;
        // The rates repeat in cycles of four and three: the fifth host (i = 4) gets 10 + 0 = 10
        // and 40 + 10 = 50 points, and 13 viewers.
        h.pay6 = 10 + 5 * quint32(i % 4);
        h.pay7 = 40 + 10 * quint32(i % 3);
        h.number = quint32(3 * i + 1);
        h.ar4 = QString::fromLatin1(s.ar4);
        h.ar8 = QStringLiteral("0");
        h.r3 = QString::fromLatin1(s.r3);
        h.sexType = QString::fromLatin1(s.sexType);
        h.age = QString::number(20 + i);
        h.r12 = QString::fromLatin1(s.r12);
        h.h = QString::number(155 + i);
        h.w = QString::number(42 + i);
        h.title = h.name + QStringLiteral("的視訊聊天室");
        h.memo = QStringLiteral("大家好，我是") + h.name + QStringLiteral("，歡迎來聊天！");
        // Pads the day to two digits, "01" for the first host and "12" for the last.
        h.ltime = QStringLiteral("2026-01-%1 20:00").arg(i + 1, 2, 10, QLatin1Char('0'));
        h.photoCount = 1 + i % 6;
        // Twelve hosts spread over the colour circle in steps of 30 degrees, 0 to 330. A
        // thirteenth row would get the first hue again, so the 12 goes with the length of the
        // table.
        h.colour = QColor::fromHsv((i * 360 / 12) % 360, 140, 220);
        m_hosts.append(h);
        ++i;
    }
}

// The first match is the only one as long as AIDs are unique, which addHost() keeps up by
// replacing. sendGift() and report() use the null result to refuse an unknown AID.
const Host *ServiceState::host(const QString &aid) const
{
    for (const Host &h : m_hosts)
        if (h.aid == aid)
            return &h;
    return nullptr;
}

// An unknown AID changes nothing and sends no signal. A known one signals even when the state is
// the same as before.
void ServiceState::setHostState(const QString &aid, const QString &r4)
{
    for (Host &h : m_hosts) {
        if (h.aid == aid) {
            h.r4 = r4;
            Q_EMIT hostChanged(aid);
        }
    }
}

// Works as setHostState() does; the mode is stored as given.
void ServiceState::setHostMode(const QString &aid, quint32 pay5)
{
    for (Host &h : m_hosts) {
        if (h.aid == aid) {
            h.pay5 = pay5;
            Q_EMIT hostChanged(aid);
        }
    }
}

// A host with a known AID is replaced where it stands, so the list keeps its order; a new one goes
// to the end. The signal follows the change in both cases, so a receiver that looks the host up
// finds the new data.
void ServiceState::addHost(const Host &host)
{
    for (Host &h : m_hosts) {
        if (h.aid == host.aid) {
            h = host;
            Q_EMIT hostChanged(host.aid);
            return;
        }
    }
    m_hosts.append(host);
    Q_EMIT hostChanged(host.aid);
}

// --- passwords ---------------------------------------------------------------------------------

namespace {

// Both run on the hashing threads as well as on the event loop's.
QString hashPassword(const QString &password, bool fast)
{
    const QByteArray pw = password.toUtf8();
    // The text written here is zero-terminated and carries the limits and the salt along with the
    // hash. Checking therefore needs nothing else, and a hash made with one fastHash setting still
    // verifies under the other.
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops = fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    // Fails mostly when the memory cannot be had. The empty result marks the failure, and callers
    // must test for it before storing.
    if (crypto_pwhash_str(out, pw.constData(), size_t(pw.size()), ops, mem) != 0)
        return QString();
    return QString::fromLatin1(out);
}

// The salt differs from run to run, so two hashes of one password are different texts and have to
// be compared by this call, not with ==. An empty stored hash, as for a missing member, is a
// mismatch.
bool verifyPassword(const QString &storedHash, const QString &password)
{
    const QByteArray h = storedHash.toLatin1();
    const QByteArray pw = password.toUtf8();
    return !h.isEmpty() && crypto_pwhash_str_verify(h.constData(), pw.constData(), size_t(pw.size())) == 0;
}

} // namespace

// Inside a prepare() callback the worker's hash is reused, provided it was made from this same
// password. Otherwise the hash is computed here and blocks the caller, as it does for open() and
// the demo member.
QString ServiceState::hash(const QString &password) const
{
    if (m_proof && !m_proof->newHash.isEmpty() && m_proof->newPassword == password)
        return m_proof->newHash;
    return hashPassword(password, m_options.fastHash);
}

bool ServiceState::verify(const QString &storedHash, const QString &password) const
{
    // The worker in prepare() counts its checks in the same counter, hence the atomic; it is
    // mutable because checking is const.
    ++m_verifications;
    return verifyPassword(storedHash, password);
}

// --- members -----------------------------------------------------------------------------------

std::optional<Member> ServiceState::memberWhere(const QString &column, const QVariant &value) const
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    // The column name is joined into the SQL, so callers must pass a fixed name, never input; the
    // value is bound. The indexes below follow the order of this SELECT.
    q.prepare(u"SELECT ID, NICKNAME, NAME, SEX, EMAIL, TEL, POINTS, TOTAL_PAY, LEVEL FROM MEMBER WHERE " + column +
              u" = ?");
    q.addBindValue(value);
    // No row and a failed query look the same to the caller.
    if (!q.exec() || !q.next())
        return std::nullopt;
    Member m;
    m.id = q.value(0).toLongLong();
    m.uid = memberUid(m.id);
    m.nickname = q.value(1).toString();
    m.name = q.value(2).toString();
    m.sex = q.value(3).toString();
    m.email = q.value(4).toString();
    m.tel = q.value(5).toString();
    m.points = q.value(6).toDouble();
    m.totalPay = q.value(7).toDouble();
    m.level = q.value(8).toString();
    return m;
}

// SQLite compares text by exact bytes by default, so "Amy" and "amy" are two accounts, here and
// for the UNIQUE constraint.
std::optional<Member> ServiceState::memberByNickname(const QString &nickname) const
{
    if (nickname.isEmpty())
        return std::nullopt;
    return memberWhere(QStringLiteral("NICKNAME"), nickname);
}

std::optional<Member> ServiceState::memberByUid(const QString &uid) const
{
    // Whole numbers only, written plainly: "+7", " 7" or "07" name nobody.
    bool ok = false;
    // Parsing alone would read "07" as 7; printing the number back gives "7", which differs from
    // the input, so it is refused.
    const qint64 id = uid.toLongLong(&ok);
    if (!ok || id <= 0 || uid != QString::number(id))
        return std::nullopt;
    return memberWhere(QStringLiteral("ID"), id);
}

namespace {
// Read apart from memberWhere(), so a Member never carries the hash. Empty when there is no such
// member.
QString storedHashOf(const QString &connection, qint64 id)
{
    QSqlQuery q(QSqlDatabase::database(connection));
    q.prepare(QStringLiteral("SELECT PWHASH FROM MEMBER WHERE ID = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return QString();
    return q.value(0).toString();
}
} // namespace

// Takes the worker's answer only if the member, the password and the stored hash all agree. If a
// callback logs in, calls setPassword() and logs in again, the second log-in finds another stored
// hash and is verified afresh.
bool ServiceState::passwordMatches(qint64 id, const QString &password) const
{
    const QString stored = storedHashOf(m_connection, id);
    // The check made on the worker holds while the stored hash is still the one it checked.
    if (m_proof && m_proof->id == id && m_proof->password == password && m_proof->storedHash == stored)
        return m_proof->ok;
    return verify(stored, password);
}

// An unknown name and a wrong password give the same empty result. In the callback of a prepare()
// given the same credentials nothing is hashed here: the first stops at the lookup, the second
// finds its answer in m_proof.
std::optional<Member> ServiceState::logIn(const QString &nickname, const QString &password) const
{
    auto m = memberByNickname(nickname);
    if (!m || !passwordMatches(m->id, password))
        return std::nullopt;
    return m;
}

// To use a prepared check, prepare() must have been given the uid with an empty nickname, since
// the nickname goes first there.
std::optional<Member> ServiceState::logInById(const QString &uid, const QString &password) const
{
    auto m = memberByUid(uid);
    if (!m || !passwordMatches(m->id, password))
        return std::nullopt;
    return m;
}

// Works in three stages. The calling thread looks up the member and copies what the hashing needs;
// a worker checks and hashes; this object's thread then sets m_proof, runs then and clears it.
// Because m_proof lasts only as long as then, the callback must make its log-in and password calls
// before it returns; later ones hash again.
void ServiceState::prepare(const Credentials &credentials, QObject *context, std::function<void()> then)
{
    // With just a new password to hash there is nothing to check: the worker skips the check and
    // ok stays false.
    const bool named = !credentials.nickname.isEmpty() || !credentials.uid.isEmpty();
    const std::optional<Member> member = !credentials.nickname.isEmpty() ? memberByNickname(credentials.nickname)
                                         : !credentials.uid.isEmpty()    ? memberByUid(credentials.uid)
                                                                         : std::nullopt;
    // Shared by the worker and the posted callback. The worker finishes writing before it posts
    // and the callback reads afterwards, so no lock is needed.
    auto proof = std::make_shared<Proof>();
    proof->id = member ? member->id : -1;
    proof->storedHash = member ? storedHashOf(m_connection, member->id) : QString();
    proof->password = credentials.password;
    proof->newPassword = credentials.newPassword;
    const QString against = proof->storedHash.isEmpty() ? m_standInHash : proof->storedHash;
    const bool fast = m_options.fastHash;
    // A null context counts as one that is gone: the hashing runs, but then is dropped.
    QPointer<QObject> guard(context);
    m_hashers.start([this, proof, named, against, fast, guard, then = std::move(then)] {
        if (named) {
            ++m_verifications;
            // The order matters: testing the id first would skip the hash for an unknown name and
            // make that answer come back sooner.
            proof->ok = verifyPassword(against, proof->password) && proof->id >= 0;
        }
        if (!proof->newPassword.isEmpty())
            proof->newHash = hashPassword(proof->newPassword, fast);
        // Posted to this object, which outlives the hashing threads; the context may not.
        QMetaObject::invokeMethod(
            this,
            [this, proof, guard, then] {
                if (!guard)
                    return;
                // Set right before then and cleared right after, so the results of one call cannot
                // answer another.
                m_proof = *proof;
                then();
                m_proof.reset();
            },
            Qt::QueuedConnection);
    });
}

namespace {
// An empty value is never taken, so many members can go without email or phone. Ids start at 1, so
// the default -1 leaves nobody out, as registration needs; edits pass the member's own id, so
// saving an unchanged name is no clash.
bool taken(const QString &connection, const QString &column, const QString &value, qint64 except = -1)
{
    if (value.isEmpty())
        return false;
    QSqlQuery q(QSqlDatabase::database(connection));
    q.prepare(u"SELECT 1 FROM MEMBER WHERE " + column + u" = ? AND ID <> ?");
    q.addBindValue(value);
    q.addBindValue(except);
    return q.exec() && q.next();
}
} // namespace

// The first check that fails sets the reason, so their order decides which word is reported.
// reason must not be null; on success it is left untouched.
std::optional<Member> ServiceState::registerMember(const QString &nickname, const QString &password,
                                                   const QString &email, const QString &tel, QString *reason)
{
    // size() counts UTF-16 units, so a character outside the basic plane, such as most emoji,
    // counts as two of the 20. An empty password is reported under the same word.
    if (nickname.isEmpty() || nickname.size() > 20 || password.isEmpty()) {
        *reason = QStringLiteral("NICKNAME");
        return std::nullopt;
    }
    if (taken(m_connection, QStringLiteral("NICKNAME"), nickname)) {
        *reason = QStringLiteral("NICKNAME");
        return std::nullopt;
    }
    // A new member is shown under the account name until a display name is chosen.
    if (taken(m_connection, QStringLiteral("NAME"), nickname)) {
        *reason = QStringLiteral("NAME");
        return std::nullopt;
    }
    if (taken(m_connection, QStringLiteral("EMAIL"), email)) {
        *reason = QStringLiteral("EMAIL");
        return std::nullopt;
    }
    if (taken(m_connection, QStringLiteral("TEL"), tel)) {
        *reason = QStringLiteral("TEL");
        return std::nullopt;
    }
    // Hashed after the cheap checks, so a refused name costs no hash here.
    const QString h = hash(password);
    if (h.isEmpty() || !exec(QStringLiteral("INSERT INTO MEMBER (NICKNAME, PWHASH, NAME, EMAIL, TEL, POINTS, LEVEL)"
                                            " VALUES (?, ?, ?, ?, ?, 0, '1')"),
                             {nickname, h, nickname, email, tel})) {
        *reason = QStringLiteral("SYS");
        return std::nullopt;
    }
    // Read back to pick up the new ID and the column defaults, such as SEX "0".
    return memberByNickname(nickname);
}

// Does not ask for the old password; a caller that needs it checked must do so first. When hashing
// fails the old hash stays in place.
bool ServiceState::setPassword(qint64 id, const QString &password)
{
    const QString h = hash(password);
    return !h.isEmpty() && exec(QStringLiteral("UPDATE MEMBER SET PWHASH = ? WHERE ID = ?"), {h, id});
}

// The member's own row is left out of the name check, so changing just the sex works. A failed
// write gives "SYS".
QString ServiceState::setNameAndSex(qint64 id, const QString &name, const QString &sex)
{
    if (name.isEmpty() || taken(m_connection, QStringLiteral("NAME"), name, id))
        return QStringLiteral("NAME");
    if (!exec(QStringLiteral("UPDATE MEMBER SET NAME = ?, SEX = ? WHERE ID = ?"), {name, sex, id}))
        return QStringLiteral("SYS");
    return QString();
}

// Both values are checked before the one write, so a taken phone number leaves the email unchanged
// too. Empty text clears a contact.
QString ServiceState::setContact(qint64 id, const QString &email, const QString &tel)
{
    if (taken(m_connection, QStringLiteral("EMAIL"), email, id))
        return QStringLiteral("EMAIL");
    if (taken(m_connection, QStringLiteral("TEL"), tel, id))
        return QStringLiteral("TEL");
    if (!exec(QStringLiteral("UPDATE MEMBER SET EMAIL = ?, TEL = ? WHERE ID = ?"), {email, tel, id}))
        return QStringLiteral("SYS");
    return QString();
}

QString ServiceState::recoverPassword(const QString &nickname, const QString &email)
{
    std::optional<Member> m;
    // The account name decides when it is given; the email is used for the lookup only without
    // one.
    if (!nickname.isEmpty()) {
        m = memberByNickname(nickname);
        if (!m)
            return QStringLiteral("NICKNAME");
    } else {
        if (email.isEmpty())
            return QStringLiteral("EMAIL");
        m = memberWhere(QStringLiteral("EMAIL"), email);
        if (!m)
            return QStringLiteral("EMAIL");
    }
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT LAST_RECOVERY FROM MEMBER WHERE ID = ?"));
    q.addBindValue(m->id);
    // A request 3599 seconds after the last gives "TIME", one at 3600 goes through. The column's
    // default of 0 lets the first one pass.
    if (q.exec() && q.next() && now() - q.value(0).toLongLong() < kRecoverySeconds)
        return QStringLiteral("TIME");
    exec(QStringLiteral("UPDATE MEMBER SET LAST_RECOVERY = ? WHERE ID = ?"), {now(), m->id});
    exec(QStringLiteral("INSERT INTO OUTBOX (MEMBER, ADDRESS, SDATE) VALUES (?, ?, ?)"), {m->id, m->email, stamp()});
    return QString();
}

// The balance test and the deduction are one statement, so nothing can come between them. With 120
// points, a charge of 100 leaves 20 and adds 100 to TOTAL_PAY; a second one matches no row and
// gives false, as an unknown member does.
bool ServiceState::chargePoints(qint64 id, double points)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("UPDATE MEMBER SET POINTS = POINTS - ?, TOTAL_PAY = TOTAL_PAY + ?"
                             " WHERE ID = ? AND POINTS >= ?"));
    q.addBindValue(points);
    q.addBindValue(points);
    q.addBindValue(id);
    q.addBindValue(points);
    return q.exec() && q.numRowsAffected() == 1;
}

// Leaves TOTAL_PAY alone, since that column sums what was spent.
bool ServiceState::addPoints(qint64 id, double points)
{
    return exec(QStringLiteral("UPDATE MEMBER SET POINTS = POINTS + ? WHERE ID = ?"), {points, id});
}

namespace {
// The rowid order lists hosts as they were added, oldest first; a favourite removed and added
// again moves to the end. The table name is joined into the SQL, so it must be a fixed one.
QStringList aidsOf(const QString &connection, const QString &table, qint64 id)
{
    QSqlQuery q(QSqlDatabase::database(connection));
    q.prepare(u"SELECT AID FROM " + table + u" WHERE MEMBER = ? ORDER BY rowid");
    q.addBindValue(id);
    QStringList out;
    if (q.exec())
        while (q.next())
            out.append(q.value(0).toString());
    return out;
}
} // namespace

QStringList ServiceState::favourites(qint64 id) const
{
    return aidsOf(m_connection, QStringLiteral("FAVOURITE"), id);
}

// Adding a host twice keeps the first row and so its place in the list.
void ServiceState::addFavourite(qint64 id, const QString &aid)
{
    exec(QStringLiteral("INSERT OR IGNORE INTO FAVOURITE (MEMBER, AID) VALUES (?, ?)"), {id, aid});
}

void ServiceState::removeFavourite(qint64 id, const QString &aid)
{
    exec(QStringLiteral("DELETE FROM FAVOURITE WHERE MEMBER = ? AND AID = ?"), {id, aid});
}

QStringList ServiceState::paidHosts(qint64 id) const
{
    return aidsOf(m_connection, QStringLiteral("PAID"), id);
}

void ServiceState::addPaidHost(qint64 id, const QString &aid)
{
    exec(QStringLiteral("INSERT OR IGNORE INTO PAID (MEMBER, AID) VALUES (?, ?)"), {id, aid});
}

// Newest first by ID, because SDATE has whole seconds and two gifts can share one. The SELECT
// order must match the order of the fields in Gift, which are filled by position.
QList<ServiceState::Gift> ServiceState::giftsOf(const QString &aid) const
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    q.prepare(QStringLiteral("SELECT AID, UID, TYPE_PAY, SDATE, NAME, MEMO FROM GIFT WHERE AID = ? ORDER BY ID DESC"));
    q.addBindValue(aid);
    QList<Gift> out;
    if (q.exec())
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                        q.value(4).toString(), q.value(5).toString()});
    return out;
}

namespace {
// With a wait of 180 seconds, 179 since the last is too soon and 180 is not. Gifts and reports
// have separate columns, so a gift does not hold up a report.
bool tooSoon(const QString &connection, const char *column, qint64 id)
{
    QSqlQuery q(QSqlDatabase::database(connection));
    q.prepare(u"SELECT " + QString::fromLatin1(column) + u" FROM MEMBER WHERE ID = ?");
    q.addBindValue(id);
    return q.exec() && q.next() && now() - q.value(0).toLongLong() < ServiceState::kResendSeconds;
}
} // namespace

QString ServiceState::sendGift(const Member &from, const QString &aid, const QString &typePay, const QString &memo)
{
    // Compared as text, so "50" passes and "050" does not; what passes always converts to a number
    // below.
    static const QStringList prices = {QStringLiteral("50"),  QStringLiteral("100"), QStringLiteral("150"),
                                       QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("500")};
    if (!prices.contains(typePay) || !host(aid))
        return QStringLiteral("TYPE_PAY");
    if (tooSoon(m_connection, "LAST_GIFT", from.id))
        return QStringLiteral("RESEND");
    // Charged last of the checks, so a refusal for the price, the host or the wait costs no
    // points. The balance comes from the store, not from from.points, which may be out of date.
    if (!chargePoints(from.id, typePay.toDouble()))
        return QStringLiteral("AC");
    // The wait starts only after a successful charge; a member refused with "AC" can try again at
    // once.
    exec(QStringLiteral("UPDATE MEMBER SET LAST_GIFT = ? WHERE ID = ?"), {now(), from.id});
    // The sender's name is copied into the row, so a later rename does not alter old gifts.
    exec(QStringLiteral("INSERT INTO GIFT (AID, UID, TYPE_PAY, SDATE, NAME, MEMO) VALUES (?, ?, ?, ?, ?, ?)"),
         {aid, from.uid, typePay, stamp(), from.name, memo.left(200)});
    return QString();
}

// Reason codes run from 0 to 10, and text that is no number is refused with the same "TYPE" as an
// unknown host. The reason is stored as the text given.
QString ServiceState::report(const Member &from, const QString &aid, const QString &reason, const QString &memo)
{
    bool ok = false;
    const int code = reason.toInt(&ok);
    if (!ok || code < 0 || code > 10 || !host(aid))
        return QStringLiteral("TYPE");
    if (tooSoon(m_connection, "LAST_REPORT", from.id))
        return QStringLiteral("RESEND");
    exec(QStringLiteral("UPDATE MEMBER SET LAST_REPORT = ? WHERE ID = ?"), {now(), from.id});
    exec(QStringLiteral("INSERT INTO REPORT (UID, AID, REASON, MEMO, SDATE) VALUES (?, ?, ?, ?, ?)"),
         {from.uid, aid, reason, memo.left(500), stamp()});
    return QString();
}

// Has no wait between messages, unlike gifts and reports. The memo is cut at 1000 UTF-16 units.
void ServiceState::addMessage(const QString &kind, const QString &uid, const QString &aid, const QString &code,
                              const QString &memo)
{
    exec(QStringLiteral("INSERT INTO MESSAGE (KIND, UID, AID, CODE, MEMO, SDATE) VALUES (?, ?, ?, ?, ?, ?)"),
         {kind, uid, aid, code, memo.left(1000), stamp()});
}

// Runs at the end of open(), as it needs the tables and hashes the demo password on the calling
// thread.
void ServiceState::seedMembers()
{
    // A member to try the client with; the tests register their own.
    QString reason;
    const auto demo = registerMember(QStringLiteral("demo"), m_options.demoPassword, QStringLiteral("demo@example.com"),
                                     QStringLiteral("0912345678"), &reason);
    // An empty demoPassword is refused by registerMember(), and the store then stays without a
    // demo member.
    if (!demo)
        return;
    // Registration used "demo" as the display name too; this replaces it.
    setNameAndSex(demo->id, QStringLiteral("示範會員"), QStringLiteral("1"));
    addPoints(demo->id, 1000);
    addFavourite(demo->id, QStringLiteral("a1001"));
    addFavourite(demo->id, QStringLiteral("a1005"));
    addPaidHost(demo->id, QStringLiteral("a1008"));
    // Written directly rather than through sendGift(), so the demo member keeps all 1000 points
    // and can send a gift without waiting.
    exec(QStringLiteral("INSERT INTO GIFT (AID, UID, TYPE_PAY, SDATE, NAME, MEMO) VALUES (?, ?, ?, ?, ?, ?)"),
         {QStringLiteral("a1001"), demo->uid, QStringLiteral("100"), stamp(), QStringLiteral("示範會員"),
          QStringLiteral("加油！")});
}

} // namespace localservice
