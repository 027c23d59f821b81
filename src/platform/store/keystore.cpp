// The in-memory key store.
#include "platform/store/keystore.h"

namespace store {

// Answers out of a hash before the call returns, so a callback runs inside the caller's own
// statement. The failing switch is tested ahead of the map, so a failed call changes neither the
// keys nor the write count.
KeyStore::~KeyStore() = default;

void MemoryKeyStore::read(const QString &name, ReadDone done)
{
    if (m_failing) {
        done(Status::Failed, {});
        return;
    }
    const auto it = m_keys.constFind(name);
    if (it == m_keys.cend()) {
        done(Status::NotFound, {});
        return;
    }
    done(Status::Ok, *it);
}

void MemoryKeyStore::write(const QString &name, const QByteArray &value, Done done)
{
    if (m_failing) {
        done(Status::Failed);
        return;
    }
    m_keys.insert(name, value);
    ++m_writes;
    done(Status::Ok);
}

void MemoryKeyStore::remove(const QString &name, Done done)
{
    if (m_failing) {
        done(Status::Failed);
        return;
    }
    // Removing a name a second time answers NotFound, not Ok.
    done(m_keys.remove(name) ? Status::Ok : Status::NotFound);
}

} // namespace store
