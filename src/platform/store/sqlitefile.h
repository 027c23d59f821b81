// One SQLite file opened through Qt SQL, replaced by a fresh one when it is no database.
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace store {

//! Owns a QSQLITE connection of its own name. The file is made when missing; a file that SQLite
//! reports as not a database or corrupt is deleted and made again, once, since everything it
//! could hold is cheap to lose and a damaged file would otherwise fail every run from now on.
class SqliteFile
{
public:
    explicit SqliteFile(QString path);
    ~SqliteFile();
    SqliteFile(const SqliteFile &) = delete;
    SqliteFile &operator=(const SqliteFile &) = delete;

    //! Opens the file and runs the schema statements. False when it cannot be used.
    bool open(const QStringList &schema);
    bool isOpen() const { return m_ok; }
    //! True when a damaged file was found and replaced by open().
    bool wasReplaced() const { return m_replaced; }
    QSqlDatabase database() const;
    QString path() const { return m_path; }
    //! Loads the QSQLITE driver, from any thread, without opening a file: the first open then
    //! pays nothing for it.
    static void loadDriver();

private:
    enum class Result
    {
        Ok,
        Damaged,
        Failed
    };
    Result tryOpen(const QStringList &schema);

    QString m_path;
    QString m_connection;
    bool m_ok = false;
    bool m_replaced = false;
};

} // namespace store
