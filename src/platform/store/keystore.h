// Where the key that seals stored secrets is kept: the platform's protected key store, or memory.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>

namespace store {

//! An asynchronous key store. A platform's store may first have to ask the person at the device
//! (an unlock prompt), so no call waits for it: each call hands its answer to its callback, at most
//! once and on the caller's thread, before returning when the store knows at once, otherwise later
//! or, when nobody answers the store's own prompt, never. A store never calls back once it has been
//! destroyed. Implementations never throw.
class KeyStore
{
public:
    enum class Status
    {
        Ok,       //!< the key was read or written
        NotFound, //!< the store answered and holds no such key
        Failed,   //!< the store could not be reached or refused; nothing is known about the key
    };
    using ReadDone = std::function<void(Status, const QByteArray &)>;
    using Done = std::function<void(Status)>;

    virtual ~KeyStore();
    virtual void read(const QString &name, ReadDone done) = 0;
    virtual void write(const QString &name, const QByteArray &value, Done done) = 0;
    virtual void remove(const QString &name, Done done) = 0;
};

//! Keeps keys in memory for the life of the object and answers every call before it returns; for
//! unit tests, which cannot reach a phone's key store. setFailing() makes the calls fail as an
//! unreachable store would.
class MemoryKeyStore final : public KeyStore
{
public:
    void read(const QString &name, ReadDone done) override;
    void write(const QString &name, const QByteArray &value, Done done) override;
    void remove(const QString &name, Done done) override;

    void setFailing(bool failing) { m_failing = failing; }
    int writes() const { return m_writes; }

private:
    QHash<QString, QByteArray> m_keys;
    bool m_failing = false;
    int m_writes = 0;
};

} // namespace store
