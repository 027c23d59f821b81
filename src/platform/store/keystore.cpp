// The in-memory key store.
#include "platform/store/keystore.h"

namespace store {

KeyStore::~KeyStore() = default;

KeyStore::Status MemoryKeyStore::read(const QString &name, QByteArray *value)
{
    // All three methods test this before touching the map, so a store told to fail reveals nothing
    // about the key and leaves both the map and the caller's value as they were.
    if (m_failing)
        return Status::Failed;
    const auto it = m_keys.constFind(name);
    if (it == m_keys.cend())
        return Status::NotFound;
    *value = *it;
    return Status::Ok;
}

KeyStore::Status MemoryKeyStore::write(const QString &name, const QByteArray &value)
{
    if (m_failing)
        return Status::Failed;
    m_keys.insert(name, value);
    // Refused writes returned above and are not counted; replacing an existing key counts again.
    ++m_writes;
    return Status::Ok;
}

KeyStore::Status MemoryKeyStore::remove(const QString &name)
{
    if (m_failing)
        return Status::Failed;
    return m_keys.remove(name) ? Status::Ok : Status::NotFound;
}

} // namespace store
