// Seals short secrets (the remembered password) with a key kept in a KeyStore.
#pragma once

#include "platform/store/keystore.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace store {

//! crypto_secretbox (XSalsa20-Poly1305) with a fresh random nonce per seal. A sealed value is
//! text: the tag "NVS1:" followed by base64 of nonce and box, so that values written before
//! sealing existed (clear text, no tag) are told apart and still read.
//!
//! The key is asked of the key store once and kept. Sealing and opening wait for it without
//! blocking: each hands its result to its callback, before returning when the key is known (or
//! not needed), otherwise once the store answers. A store that has to ask its owner first (an
//! unlock prompt) is given `wait` for it; a request still unanswered then fails, as a refusal
//! does. One question to the store is out at a time, shared by every request waiting meanwhile,
//! so two requests can never make two different keys. Callbacks never run once the sealer is gone.
class Sealer
{
public:
    enum class Outcome
    {
        Clear,          //!< the value carries no tag: it is the secret itself
        Opened,         //!< a tagged value, opened
        Unreadable,     //!< a tagged value that does not open: damaged, or the key is gone
        KeyUnavailable, //!< the key store refused or did not answer in time; the value may open later
    };
    struct Opened
    {
        Outcome outcome;
        QString text;
        //! Why no key could be had (KeyUnavailable), in words fit for a log: never a secret.
        QString why;
    };
    struct Sealed
    {
        //! The sealed form, or nothing when no key could be had (nothing is then to be written:
        //! the secret is never kept in clear instead).
        std::optional<QString> value;
        QString why; //!< as in Opened
    };
    using OpenDone = std::function<void(const Opened &)>;
    using SealDone = std::function<void(const Sealed &)>;

    static inline const QString tag = QStringLiteral("NVS1:");

    Sealer(KeyStore &keys, QString keyName, std::chrono::milliseconds wait);
    ~Sealer();
    Sealer(const Sealer &) = delete;
    Sealer &operator=(const Sealer &) = delete;

    void seal(const QString &clear, SealDone done);
    void open(const QString &stored, OpenDone done);
    static bool isSealed(const QString &stored) { return stored.startsWith(tag); }

private:
    enum class KeyMode
    {
        ReadOnly,
        CreateIfMissing
    };
    enum class KeyAnswer
    {
        Ok,
        NotFound,
        Refused,
        NoAnswer
    };
    using KeyDone = std::function<void(KeyAnswer)>;
    struct Waiter
    {
        quint64 id;
        KeyMode mode;
        KeyDone done;
    };

    void withKey(KeyMode mode, KeyDone done);
    void askStore();
    void keyRead(KeyStore::Status status, const QByteArray &stored);
    void keyWritten(KeyStore::Status status, QByteArray fresh);
    void answer(QList<Waiter> waiters, KeyAnswer a);
    void expire(quint64 id);
    QString why(KeyAnswer a) const;

    KeyStore &m_keys;
    QString m_keyName;
    std::chrono::milliseconds m_wait;
    QByteArray m_key; // cached once read, wiped on destruction
    QList<Waiter> m_waiters;
    bool m_asking = false; // a question to the key store is out
    quint64 m_nextId = 0;
    std::unique_ptr<QObject> m_life; // the time limits and the store's answers run through it
};

} // namespace store
