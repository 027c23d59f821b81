// Seals short secrets (the remembered password) with a key kept in a KeyStore.
#pragma once

#include "platform/store/keystore.h"

#include <QByteArray>
#include <QString>
#include <optional>

namespace store {

//! crypto_secretbox (XSalsa20-Poly1305) with a fresh random nonce per seal. A sealed value is
//! text: the tag "NVS1:" followed by base64 of nonce and box, so that values written before
//! sealing existed (clear text, no tag) are told apart and still read.
class Sealer
{
public:
    enum class Outcome
    {
        Clear,          //!< the value carries no tag: it is the secret itself
        Opened,         //!< a tagged value, opened
        Unreadable,     //!< a tagged value that does not open: damaged, or the key is gone
        KeyUnavailable, //!< the key store cannot be reached now; the value may open later
    };
    struct Opened
    {
        Outcome outcome;
        QString text;
    };

    static inline const QString tag = QStringLiteral("NVS1:");

    Sealer(KeyStore &keys, QString keyName);
    ~Sealer();

    //! The sealed form of clear, or nothing when no key can be had (nothing is then to be
    //! written: the secret is never kept in clear instead).
    std::optional<QString> seal(const QString &clear);
    Opened open(const QString &stored);
    static bool isSealed(const QString &stored) { return stored.startsWith(tag); }

private:
    enum class KeyMode
    {
        ReadOnly,
        CreateIfMissing
    };
    KeyStore::Status key(KeyMode mode);

    KeyStore &m_keys;
    QString m_keyName;
    QByteArray m_key; // cached once read, wiped on destruction
};

} // namespace store
