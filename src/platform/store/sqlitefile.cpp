// Opening, probing and, when damaged, replacing an SQLite file.
#include "platform/store/sqlitefile.h"

#include <QAtomicInt>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

namespace store {

namespace {

QAtomicInt s_serial;

// SQLite's primary result codes for a file that is not, or no longer, a database.
bool isDamage(const QSqlError &e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == 11 /* SQLITE_CORRUPT */ || code == 26 /* SQLITE_NOTADB */);
}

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
        return isDamage(db.lastError()) ? Result::Damaged : Result::Failed;
    QSqlQuery q(db);
    // SQLite opens lazily: the first read of the header tells whether this is a database.
    if (!q.exec(QStringLiteral("PRAGMA quick_check")))
        return isDamage(q.lastError()) ? Result::Damaged : Result::Failed;
    if (!q.next() || q.value(0).toString() != u"ok")
        return Result::Damaged;
    q.finish();
    // Deleted and overwritten rows are zeroed, and old page images are kept in memory rather
    // than in a journal file, so a secret once replaced leaves no copy in the file's folder.
    for (const QString &pragma :
         {QStringLiteral("PRAGMA secure_delete=ON"), QStringLiteral("PRAGMA journal_mode=MEMORY")}) {
        if (!q.exec(pragma))
            return isDamage(q.lastError()) ? Result::Damaged : Result::Failed;
        q.finish();
    }
    for (const QString &statement : schema) {
        if (!q.exec(statement))
            return isDamage(q.lastError()) ? Result::Damaged : Result::Failed;
    }
    return Result::Ok;
}

bool SqliteFile::open(const QStringList &schema)
{
    Result r = tryOpen(schema);
    if (r == Result::Damaged) {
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
