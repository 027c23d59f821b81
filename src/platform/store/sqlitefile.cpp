// Opening, probing and, when damaged, replacing an SQLite file.
#include "platform/store/sqlitefile.h"

#include "platform/store/logging.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcStore, "nova.store", QtWarningMsg)

namespace store {

namespace {

// SQLite's primary result codes for a file that is not, or no longer, a database.
bool isDamage(const QSqlError &e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == 11 /* SQLITE_CORRUPT */ || code == 26 /* SQLITE_NOTADB */);
}

//! Logs a failed step in SQLite's own words (a statement's bound values are never part of them)
//! and tells whether it found the file damaged.
bool damagedAfter(const QString &path, const QString &step, const QSqlError &e)
{
    const bool damaged = isDamage(e);
    qCInfo(lcStore).noquote() << path << step << (damaged ? "finds the file damaged:" : "failed:") << e.text();
    return damaged;
}

QAtomicInt s_serial;

} // namespace

SqliteFile::SqliteFile(QString path)
    : m_path(std::move(path)), m_connection(QStringLiteral("nova-store-%1").arg(s_serial.fetchAndAddRelaxed(1)))
{}

SqliteFile::~SqliteFile()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
}

void SqliteFile::loadDriver()
{
    const QString name = QStringLiteral("nova-store-driver-%1").arg(s_serial.fetchAndAddRelaxed(1));
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    QSqlDatabase::removeDatabase(name);
}

QSqlDatabase SqliteFile::database() const
{
    return QSqlDatabase::database(m_connection, false);
}

SqliteFile::Result SqliteFile::tryOpen(const QStringList &schema)
{
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid())
        return Result::Failed;
    db.setDatabaseName(m_path);
    if (!db.open())
        return damagedAfter(m_path, QStringLiteral("open"), db.lastError()) ? Result::Damaged : Result::Failed;
    QSqlQuery q(db);
    // SQLite opens lazily: the first read of the header tells whether this is a database.
    if (!q.exec(QStringLiteral("PRAGMA quick_check")))
        return damagedAfter(m_path, QStringLiteral("check"), q.lastError()) ? Result::Damaged : Result::Failed;
    if (!q.next() || q.value(0).toString() != u"ok")
        return Result::Damaged;
    q.finish();
    // Deleted and overwritten rows are zeroed, and old page images are kept in memory rather
    // than in a journal file, so a secret once replaced leaves no copy in the file's folder.
    for (const QString &pragma :
         {QStringLiteral("PRAGMA secure_delete=ON"), QStringLiteral("PRAGMA journal_mode=MEMORY")}) {
        if (!q.exec(pragma))
            return damagedAfter(m_path, pragma, q.lastError()) ? Result::Damaged : Result::Failed;
        q.finish();
    }
    for (const QString &statement : schema) {
        if (!q.exec(statement))
            return damagedAfter(m_path, QStringLiteral("schema"), q.lastError()) ? Result::Damaged : Result::Failed;
    }
    return Result::Ok;
}

bool SqliteFile::open(const QStringList &schema)
{
    Result r = tryOpen(schema);
    if (r == Result::Damaged) {
        qCInfo(lcStore).noquote() << m_path << "is damaged and is made anew";
        database().close();
        for (const QString &suffix :
             {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(m_path + suffix);
        m_replaced = true;
        r = tryOpen(schema);
    }
    m_ok = r == Result::Ok;
    if (!m_ok)
        database().close();
    return m_ok;
}

} // namespace store
