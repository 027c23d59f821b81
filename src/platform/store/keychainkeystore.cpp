// QtKeychain jobs run to completion with a bounded wait.
#include "platform/store/keychainkeystore.h"

#include "platform/store/logging.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace store {

namespace {

KeyStore::Status statusOf(QKeychain::Error e)
{
    switch (e) {
    case QKeychain::NoError:
        return KeyStore::Status::Ok;
    case QKeychain::EntryNotFound:
        return KeyStore::Status::NotFound;
    default:
        return KeyStore::Status::Failed;
    }
}

// Starts the job and waits for finished() or the timeout. The job deletes itself once it has
// finished, also when it finishes after the timeout, so nothing leaks and nothing dangles.
template <class Job> KeyStore::Status runJob(Job *job, int timeoutMs, QByteArray *data = nullptr)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false); // never a plain-text settings file
    QEventLoop loop;
    KeyStore::Status status = KeyStore::Status::Failed;
    bool done = false;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *) {
        done = true;
        status = statusOf(job->error());
        if (status == KeyStore::Status::Failed)
            qCInfo(lcStore).noquote() << "key store failed:" << job->errorString();
        if (data && status == KeyStore::Status::Ok) {
            if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>)
                *data = job->binaryData();
        }
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!done)
        QObject::disconnect(job, nullptr, &loop, nullptr);
    if (!done)
        qCInfo(lcStore) << "key store gave no answer within" << timeoutMs << "ms";
    return done ? status : KeyStore::Status::Failed;
}

} // namespace

KeychainKeyStore::KeychainKeyStore(QString service, int timeoutMs)
    : m_service(std::move(service)), m_timeoutMs(timeoutMs)
{}

KeyStore::Status KeychainKeyStore::read(const QString &name, QByteArray *value)
{
    auto *job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(name);
    return runJob(job, m_timeoutMs, value);
}

KeyStore::Status KeychainKeyStore::write(const QString &name, const QByteArray &value)
{
    auto *job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(name);
    job->setBinaryData(value);
    return runJob(job, m_timeoutMs);
}

KeyStore::Status KeychainKeyStore::remove(const QString &name)
{
    auto *job = new QKeychain::DeletePasswordJob(m_service);
    job->setKey(name);
    return runJob(job, m_timeoutMs);
}

} // namespace store
