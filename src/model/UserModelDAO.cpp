// The remembered account: one row of table USER, the password sealed.
#include "model/UserModelDAO.h"

#include "model/UserModel.h"
#include "platform/store/keychainkeystore.h"
#include "platform/store/sealer.h"
#include "platform/store/sqlitefile.h"

#include <QDir>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QVariant>
#include <optional>

namespace {

QString s_testFolder;
std::function<std::unique_ptr<store::KeyStore>()> s_testKeys;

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

} // namespace

struct UserModelDAO::Private
{
    Private(QString folder, std::unique_ptr<store::KeyStore> k)
        : folder(std::move(folder)), keys(std::move(k)), sealer(*keys, kKeyName)
    {}

    QString folder;
    std::unique_ptr<store::KeyStore> keys;
    store::Sealer sealer;
    std::unique_ptr<store::SqliteFile> file;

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

UserModelDAO::UserModelDAO() : d(std::make_unique<Private>(defaultFolder(), defaultKeys())) {}

UserModelDAO::UserModelDAO(const QString &folder, std::unique_ptr<store::KeyStore> keys)
    : d(std::make_unique<Private>(folder, std::move(keys)))
{}

UserModelDAO::~UserModelDAO() = default;

QString UserModelDAO::path() const
{
    return d->path();
}

void UserModelDAO::setDefaultsForTest(const QString &folder, std::function<std::unique_ptr<store::KeyStore>()> makeKeys)
{
    s_testFolder = folder;
    s_testKeys = std::move(makeKeys);
}

QSharedPointer<StoredAccount> UserModelDAO::getItem()
{
    QSqlDatabase *db = d->connection();
    if (!db)
        return {};
    QSqlQuery q(*db);
    if (!q.exec(QStringLiteral("SELECT UID,NICKNAME,PASSWORD FROM USER")))
        return {};
    QList<StoredAccount> rows;
    while (q.next() && rows.size() < 2)
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    q.finish();
    if (rows.size() > 1) {
        reset();
        return {};
    }
    if (rows.isEmpty())
        return {};

    auto account = QSharedPointer<StoredAccount>::create(rows.first());
    const store::Sealer::Opened opened = d->sealer.open(account->PASSWORD);
    switch (opened.outcome) {
    case store::Sealer::Outcome::Opened:
        account->PASSWORD = opened.text;
        return account;
    case store::Sealer::Outcome::Unreadable:
        reset();
        return {};
    case store::Sealer::Outcome::KeyUnavailable:
        // The key store may answer on a later run; keep the row and start as a guest.
        return {};
    case store::Sealer::Outcome::Clear:
        break;
    }
    // A row of an earlier build: seal it now rather than after the next log-in, and when it
    // cannot be sealed drop it, so the clear password does not stay in the file.
    const std::optional<QString> sealed = d->sealer.seal(account->PASSWORD);
    bool resealed = false;
    if (sealed) {
        QSqlQuery u(*db);
        u.prepare(QStringLiteral("UPDATE USER SET PASSWORD=? WHERE UID=?"));
        u.addBindValue(*sealed);
        u.addBindValue(account->UID);
        resealed = u.exec();
    }
    if (!resealed)
        reset();
    return account;
}

void UserModelDAO::create(const UserModel &user)
{
    QSqlDatabase *db = d->connection();
    if (!db)
        return;
    QSqlQuery q(*db);
    q.prepare(QStringLiteral("SELECT UID,NICKNAME,PASSWORD FROM USER WHERE UID=?"));
    q.addBindValue(user.U_ID);
    if (!q.exec())
        return;
    const bool found = q.next();
    q.finish();
    if (found) {
        const std::optional<QString> sealed = d->sealer.seal(user.UIDPASSWORD);
        if (!sealed) {
            // What is stored may be an old password in clear; without a key it cannot be
            // replaced by a sealed one, so nothing is kept.
            reset();
            return;
        }
        QSqlQuery u(*db);
        u.prepare(QStringLiteral("UPDATE USER SET PASSWORD=? WHERE UID=?"));
        u.addBindValue(*sealed);
        u.addBindValue(user.U_ID);
        u.exec();
        return;
    }
    reset();
    // An empty id would be bound as no value and SQLite would number the row itself.
    if (user.U_ID.isEmpty())
        return;
    const std::optional<QString> sealed = d->sealer.seal(user.UIDPASSWORD);
    if (!sealed)
        return;
    QSqlQuery ins(*db);
    ins.prepare(QStringLiteral("INSERT INTO USER (UID,NICKNAME,PASSWORD) VALUES (?,?,?)"));
    ins.addBindValue(user.U_ID);
    ins.addBindValue(user.NICKNAME);
    ins.addBindValue(*sealed);
    ins.exec();
}

void UserModelDAO::reset()
{
    QSqlDatabase *db = d->connection();
    if (!db)
        return;
    QSqlQuery q(*db);
    q.exec(QStringLiteral("DELETE FROM USER"));
}
