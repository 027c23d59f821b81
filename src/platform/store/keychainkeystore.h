// The platform's protected key store through QtKeychain (Keystore, Keychain, Secret Service).
#pragma once

#include "platform/store/keystore.h"

#include <QObject>

namespace store {

//! Each call starts one QtKeychain job and answers when the job finishes. There is no time limit
//! here: a locked store may be waiting for its owner to answer its unlock prompt, and how long to
//! wait for that is its caller's choice. A job still running when the store goes finishes unheard.
class KeychainKeyStore final : public KeyStore
{
public:
    explicit KeychainKeyStore(QString service);
    ~KeychainKeyStore() override;

    void read(const QString &name, ReadDone done) override;
    void write(const QString &name, const QByteArray &value, Done done) override;
    void remove(const QString &name, Done done) override;

private:
    QString m_service;
    QObject m_answers; // the jobs' answers arrive through it, and stop with it
};

} // namespace store
