// Sealing with libsodium's secretbox.
#include "platform/store/sealer.h"

#include <sodium.h>

namespace store {

namespace {
bool sodiumReady()
{
    // Initialised once, on the first call, and kept: a failed sodium_init() is not tried again for
    // the rest of the run. It returns 0 the first time and 1 when the library was already set up,
    // so both count as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

Sealer::Sealer(KeyStore &keys, QString keyName) : m_keys(keys), m_keyName(std::move(keyName)) {}

Sealer::~Sealer()
{
    if (!m_key.isEmpty())
        sodium_memzero(m_key.data(), size_t(m_key.size()));
}

// Fills m_key from the cache, then the key store, then, in CreateIfMissing mode alone, from fresh
// random bytes. seal() and open() use m_key only after this has returned Ok, which means that it
// holds exactly crypto_secretbox_KEYBYTES bytes.
KeyStore::Status Sealer::key(KeyMode mode)
{
    if (m_key.size() == crypto_secretbox_KEYBYTES)
        return KeyStore::Status::Ok;
    if (!sodiumReady())
        return KeyStore::Status::Failed;
    QByteArray stored;
    const KeyStore::Status st = m_keys.read(m_keyName, &stored);
    if (st == KeyStore::Status::Ok && stored.size() == crypto_secretbox_KEYBYTES) {
        m_key = stored;
        sodium_memzero(stored.data(), size_t(stored.size()));
        return KeyStore::Status::Ok;
    }
    // This has to come before a key is made: writing a new one over a key that merely could not be
    // read would leave the values sealed with the old one unreadable.
    if (st == KeyStore::Status::Failed)
        return st;
    // Missing, or an entry of the wrong size (not ours): values sealed before cannot open.
    if (mode == KeyMode::ReadOnly)
        return KeyStore::Status::NotFound;
    QByteArray fresh(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
    randombytes_buf(fresh.data(), size_t(fresh.size()));
    // The key is stored before it is cached or used. Otherwise a value could be sealed with a key
    // that is lost when this object goes.
    if (m_keys.write(m_keyName, fresh) != KeyStore::Status::Ok) {
        sodium_memzero(fresh.data(), size_t(fresh.size()));
        return KeyStore::Status::Failed;
    }
    m_key = fresh;
    return KeyStore::Status::Ok;
}

std::optional<QString> Sealer::seal(const QString &clear)
{
    if (key(KeyMode::CreateIfMissing) != KeyStore::Status::Ok)
        return std::nullopt;
    QByteArray plain = clear.toUtf8();
    // The layout is nonce (24 bytes), authentication code (16), then the encrypted text. An 8-byte
    // secret gives 48 bytes, which is 64 characters of base64 and 69 with the tag.
    QByteArray out(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(plain.constData()), size_t(plain.size()), nonce,
                          reinterpret_cast<const unsigned char *>(m_key.constData()));
    sodium_memzero(plain.data(), size_t(plain.size()));
    return tag + QString::fromLatin1(out.toBase64());
}

Sealer::Opened Sealer::open(const QString &stored)
{
    if (!isSealed(stored))
        return {Outcome::Clear, stored};
    const auto decoded =
        QByteArray::fromBase64Encoding(stored.mid(tag.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Checked before the key is asked for, so a mangled value costs no key store access. It also
    // keeps the size of plain below from going negative; exactly 40 bytes is a sealed empty text.
    if (!decoded || decoded.decoded.size() < overhead)
        return {Outcome::Unreadable, {}};
    // Read-only, because a newly made key could not open a value that was sealed earlier.
    switch (key(KeyMode::ReadOnly)) {
    case KeyStore::Status::Ok:
        break;
    case KeyStore::Status::NotFound:
        return {Outcome::Unreadable, {}};
    case KeyStore::Status::Failed:
        return {Outcome::KeyUnavailable, {}};
    }
    const QByteArray &box = decoded.decoded;
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    QByteArray plain(box.size() - overhead, Qt::Uninitialized);
    // The authentication code is verified as part of opening, so a changed byte or a different key
    // gives a non-zero result here instead of garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
                                   size_t(box.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                   reinterpret_cast<const unsigned char *>(m_key.constData())) != 0)
        return {Outcome::Unreadable, {}};
    const QString text = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return {Outcome::Opened, text};
}

} // namespace store
