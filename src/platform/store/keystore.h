// Where the key that seals stored secrets is kept: the platform's protected key store, or memory.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace store {

//! A small synchronous key store. Implementations never throw.
class KeyStore
{
public:
    enum class Status
    {
        Ok,       //!< the key was read or written
        NotFound, //!< the store answered and holds no such key
        Failed,   //!< the store could not be reached or refused; nothing is known about the key
    };

    virtual ~KeyStore();
    virtual Status read(const QString &name, QByteArray *value) = 0;
    virtual Status write(const QString &name, const QByteArray &value) = 0;
    virtual Status remove(const QString &name) = 0;
};

//! Keeps keys in memory for the life of the object; for unit tests, which cannot reach a
//! phone's key store. failNext() makes the next calls fail as an unreachable store would.
class MemoryKeyStore final : public KeyStore
{
public:
    Status read(const QString &name, QByteArray *value) override;
    Status write(const QString &name, const QByteArray &value) override;
    Status remove(const QString &name) override;

    void setFailing(bool failing) { m_failing = failing; }
    int writes() const { return m_writes; }

private:
    QHash<QString, QByteArray> m_keys;
    bool m_failing = false;
    int m_writes = 0;
};

} // namespace store
