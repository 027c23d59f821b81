// The remembered account: one row of table USER, the password sealed.
#include "model/UserModelDAO.h"

#include "model/UserModel.h"
#include "platform/store/keychainkeystore.h"
#include "platform/store/logging.h"
#include "platform/store/sealer.h"
#include "platform/store/sqlitefile.h"

#include <QDir>
#include <QPointer>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>

namespace {

QString s_testFolder;
std::function<std::unique_ptr<store::KeyStore>()> s_testKeys;
std::chrono::milliseconds s_keyWait = UserModelDAO::KEY_WAIT;

const QString kKeyName = QStringLiteral("TAV_USER.db password key");
const QString kService = QStringLiteral("NOVA528APP_FID_4826093");

QString defaultFolder()
{
    if (!s_testFolder.isEmpty())
        return s_testFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

std::unique_ptr<store::KeyStore> defaultKeys()
{
    if (s_testKeys)
        return s_testKeys();
    return std::make_unique<store::KeychainKeyStore>(kService);
}

//! done, to be called once; nothing when it was given a context that has gone since.
template <class... Args> std::function<void(Args...)> guarded(QObject *context, std::function<void(Args...)> done)
{
    if (!done)
        return [](Args...) {};
    if (!context)
        return done;
    return [context = QPointer<QObject>(context), done = std::move(done)](Args... args) {
        if (context)
            done(std::forward<Args>(args)...);
    };
}

} // namespace

struct UserModelDAO::Private
{
    Private(QString folder, std::unique_ptr<store::KeyStore> k, std::chrono::milliseconds wait)
        : folder(std::move(folder)), keys(std::move(k)), sealer(*keys, kKeyName, wait)
    {}

    QString folder;
    std::unique_ptr<store::KeyStore> keys;
    store::Sealer sealer;
    std::unique_ptr<store::SqliteFile> file;
    //! Moves on at every create() and reset(): a sealing that finishes under another number
    //! finds the table changed since it was asked, and writes nothing.
    quint64 generation = 0;

    QString path() const { return QDir(folder).filePath(UserModelDAO::FILE_NAME); }

    // Opened on the first operation; a failed open is not tried again during the run.
    QSqlDatabase *connection()
    {
        if (!file) {
            file = std::make_unique<store::SqliteFile>(path());
            if (!folder.isEmpty() && QDir().mkpath(folder))
                file->open({QStringLiteral("CREATE TABLE IF NOT EXISTS USER ( UID INTEGER PRIMARY KEY "
                                           "AUTOINCREMENT,NICKNAME VARCHAR(100),PASSWORD VARCHAR(100))")});
        }
        if (!file->isOpen())
            return nullptr;
        db = file->database();
        return &db;
    }
    QSqlDatabase db;
};

UserModelDAO::UserModelDAO() : d(std::make_unique<Private>(defaultFolder(), defaultKeys(), s_keyWait)) {}

UserModelDAO::UserModelDAO(const QString &folder, std::unique_ptr<store::KeyStore> keys,
                           std::chrono::milliseconds keyWait)
    : d(std::make_unique<Private>(folder, std::move(keys), keyWait))
{}

UserModelDAO::~UserModelDAO() = default;

QString UserModelDAO::path() const
{
    return d->path();
}

void UserModelDAO::setDefaultsForTest(const QString &folder, std::function<std::unique_ptr<store::KeyStore>()> makeKeys,
                                      std::chrono::milliseconds keyWait)
{
    s_testFolder = folder;
    s_testKeys = std::move(makeKeys);
    s_keyWait = keyWait;
}

void UserModelDAO::getItem(QObject *context, ItemDone done)
{
    const auto answer = guarded(context, std::function<void(QSharedPointer<StoredAccount>)>(std::move(done)));
    QSqlDatabase *db = d->connection();
    if (!db)
        return answer({});
    QSqlQuery q(*db);
    if (!q.exec(QStringLiteral("SELECT UID,NICKNAME,PASSWORD FROM USER")))
        return answer({});
    QList<StoredAccount> rows;
    while (q.next() && rows.size() < 2)
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    q.finish();
    if (rows.size() > 1) {
        reset();
        return answer({});
    }
    if (rows.isEmpty())
        return answer({});

    auto account = QSharedPointer<StoredAccount>::create(rows.first());
    if (!store::Sealer::isSealed(account->PASSWORD)) {
        // A row of an earlier build: this run logs in with it, without waiting for its sealing.
        resealClear(*account);
        return answer(account);
    }
    const quint64 asked = d->generation;
    // The sealer goes with d, and with it this callback: `this` outlives every call of it.
    d->sealer.open(account->PASSWORD, [this, asked, account, answer](const store::Sealer::Opened &opened) {
        if (d->generation != asked)
            return answer({}); // replaced or forgotten while the key was asked for
        switch (opened.outcome) {
        case store::Sealer::Outcome::Opened:
            account->PASSWORD = opened.text;
            return answer(account);
        case store::Sealer::Outcome::Unreadable:
            reset();
            return answer({});
        case store::Sealer::Outcome::KeyUnavailable:
        case store::Sealer::Outcome::Clear:
            break;
        }
        // The key may well still be there: the row stays for a later run.
        qCWarning(lcStore).noquote() << "the remembered account is not read:" << opened.why;
        answer({});
    });
}

void UserModelDAO::resealClear(const StoredAccount &account)
{
    const quint64 asked = d->generation;
    const QString uid = account.UID;
    d->sealer.seal(account.PASSWORD, [this, asked, uid](const store::Sealer::Sealed &sealed) {
        if (d->generation != asked)
            return;
        bool resealed = false;
        if (sealed.value) {
            if (QSqlDatabase *db = d->connection()) {
                QSqlQuery u(*db);
                u.prepare(QStringLiteral("UPDATE USER SET PASSWORD=? WHERE UID=?"));
                u.addBindValue(*sealed.value);
                u.addBindValue(uid);
                resealed = u.exec();
            }
        }
        // When it cannot be sealed it is dropped, so the clear password does not stay in the file.
        if (!resealed) {
            if (!sealed.why.isEmpty())
                qCWarning(lcStore).noquote()
                    << "an account kept in clear by an earlier build is dropped:" << sealed.why;
            reset();
        }
    });
}

void UserModelDAO::create(const UserModel &user, QObject *context, std::function<void()> done)
{
    const auto finish = guarded(context, std::move(done));
    ++d->generation;
    QSqlDatabase *db = d->connection();
    if (!db)
        return finish();
    QSqlQuery q(*db);
    q.prepare(QStringLiteral("SELECT UID,NICKNAME,PASSWORD FROM USER WHERE UID=?"));
    q.addBindValue(user.U_ID);
    if (!q.exec())
        return finish();
    const bool found = q.next();
    q.finish();
    if (!found) {
        reset();
        // An empty id would be bound as no value and SQLite would number the row itself.
        if (user.U_ID.isEmpty())
            return finish();
    }
    const quint64 asked = d->generation;
    const QString uid = user.U_ID;
    const QString nickname = user.NICKNAME;
    d->sealer.seal(user.UIDPASSWORD, [this, asked, found, uid, nickname, finish](const store::Sealer::Sealed &sealed) {
        if (d->generation != asked)
            return finish(); // a later create() or reset() has the table now
        if (!sealed.value) {
            qCWarning(lcStore).noquote() << "the account is not remembered:" << sealed.why;
            // What is stored may be an old password in clear; without a key it cannot be replaced
            // by a sealed one, so nothing is kept.
            if (found)
                reset();
            return finish();
        }
        QSqlDatabase *db = d->connection();
        if (!db)
            return finish();
        QSqlQuery w(*db);
        if (found) {
            w.prepare(QStringLiteral("UPDATE USER SET PASSWORD=? WHERE UID=?"));
            w.addBindValue(*sealed.value);
            w.addBindValue(uid);
        } else {
            w.prepare(QStringLiteral("INSERT INTO USER (UID,NICKNAME,PASSWORD) VALUES (?,?,?)"));
            w.addBindValue(uid);
            w.addBindValue(nickname);
            w.addBindValue(*sealed.value);
        }
        w.exec();
        finish();
    });
}

void UserModelDAO::reset()
{
    ++d->generation;
    QSqlDatabase *db = d->connection();
    if (!db)
        return;
    QSqlQuery q(*db);
    q.exec(QStringLiteral("DELETE FROM USER"));
}

bool UserModelDAO::remembers(const QString &uid)
{
    QSqlDatabase *db = d->connection();
    if (!db || uid.isEmpty())
        return false;
    QSqlQuery q(*db);
    q.prepare(QStringLiteral("SELECT UID FROM USER WHERE UID=?"));
    q.addBindValue(uid);
    return q.exec() && q.next();
}
