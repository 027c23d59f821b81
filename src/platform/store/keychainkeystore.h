// The platform's protected key store through QtKeychain (Keystore, Keychain, Secret Service).
#pragma once

#include "platform/store/keystore.h"

namespace store {

//! Runs each QtKeychain job to its end before returning.
//!
//! QtKeychain only offers asynchronous jobs, while the account store's callers expect an answer
//! at once (the start-up reads the remembered account and logs in with it in the same handler).
//! So each job runs in a local event loop, bounded by a timeout: a Secret Service that never
//! answers (a locked keyring waiting for a prompt nobody sees) costs at most that long and then
//! counts as Failed instead of freezing the user interface. Events queued meanwhile (timers,
//! network replies) are delivered inside that loop, as in any modal wait.
class KeychainKeyStore final : public KeyStore
{
public:
    explicit KeychainKeyStore(QString service, int timeoutMs = 5000);

    Status read(const QString &name, QByteArray *value) override;
    Status write(const QString &name, const QByteArray &value) override;
    Status remove(const QString &name) override;

private:
    QString m_service;
    int m_timeoutMs;
};

} // namespace store
