// QtKeychain jobs, answered as they finish.
#include "platform/store/keychainkeystore.h"

#include "platform/store/logging.h"

#include <qt6keychain/keychain.h>

namespace store {

namespace {

KeyStore::Status statusOf(QKeychain::Job *job)
{
    switch (job->error()) {
    case QKeychain::NoError:
        return KeyStore::Status::Ok;
    case QKeychain::EntryNotFound:
        return KeyStore::Status::NotFound;
    default:
        // The backend's own words: they name the failure, never a key.
        qCInfo(lcStore).noquote() << "key store failed:" << job->errorString();
        return KeyStore::Status::Failed;
    }
}

// The job deletes itself once it has finished, whether or not anybody still listens.
void start(QKeychain::Job *job, const QString &name)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // never a plain-text settings file
    job->setKey(name);
    job->start();
}

} // namespace

KeychainKeyStore::KeychainKeyStore(QString service) : m_service(std::move(service)) {}

KeychainKeyStore::~KeychainKeyStore() = default;

void KeychainKeyStore::read(const QString &name, ReadDone done)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    QObject::connect(job, &QKeychain::Job::finished, &m_answers, [job, done = std::move(done)] {
        const Status status = statusOf(job);
        done(status, status == Status::Ok ? job->binaryData() : QByteArray());
    });
    start(job, name);
}

void KeychainKeyStore::write(const QString &name, const QByteArray &value, Done done)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setBinaryData(value);
    QObject::connect(job, &QKeychain::Job::finished, &m_answers,
                     [job, done = std::move(done)] { done(statusOf(job)); });
    start(job, name);
}

void KeychainKeyStore::remove(const QString &name, Done done)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    QObject::connect(job, &QKeychain::Job::finished, &m_answers,
                     [job, done = std::move(done)] { done(statusOf(job)); });
    start(job, name);
}

} // namespace store
