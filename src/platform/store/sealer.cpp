// Sealing with libsodium's secretbox, the key asked of the key store once.
#include "platform/store/sealer.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <sodium.h>

namespace store {

namespace {
// Turns text into a tagged base64 box and back, with a key fetched from the store when first
// needed. Sealing and opening both pass through withKey(), which runs the work at once when the
// key is cached and otherwise queues it in m_waiters. The store's answer empties that queue
// through keyRead() and, when a key has to be made, keyWritten(); a timer may take a single
// request out earlier. m_asking stays set across the write too, so a request arriving meanwhile
// joins the queue instead of asking again.
bool sodiumReady()
{
    // sodium_init() gives 0 the first time, 1 when already initialised and -1 on failure, so both
    // 0 and 1 count as ready.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

void wipe(QByteArray &bytes)
{
    // data() detaches a shared array, so only this holder's bytes are zeroed: m_key keeps its
    // value when keyWritten() wipes the array it was assigned from.
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
}
} // namespace

Sealer::Sealer(KeyStore &keys, QString keyName, std::chrono::milliseconds wait)
    : m_keys(keys), m_keyName(std::move(keyName)), m_wait(wait), m_life(std::make_unique<QObject>())
{}

Sealer::~Sealer()
{
    wipe(m_key);
}

void Sealer::withKey(KeyMode mode, KeyDone done)
{
    // An empty m_key means no key yet.
    if (m_key.size() == crypto_secretbox_KEYBYTES) {
        done(KeyAnswer::Ok);
        return;
    }
    if (!sodiumReady()) {
        done(KeyAnswer::Refused);
        return;
    }
    // The timer finds its request by this id, since positions in the list shift as others leave.
    const quint64 id = ++m_nextId;
    m_waiters.append({id, mode, std::move(done)});
    if (!m_asking)
        askStore();
    // A store that answered at once has served this request already.
    const bool waiting =
        std::any_of(m_waiters.cbegin(), m_waiters.cend(), [id](const Waiter &w) { return w.id == id; });
    // With m_life as context the timer dies with the sealer.
    if (waiting)
        QTimer::singleShot(m_wait, m_life.get(), [this, id] { expire(id); });
}

void Sealer::askStore()
{
    m_asking = true;
    // The store may answer after the sealer has gone; the pointer is null by then and `this` is
    // not touched.
    QPointer<QObject> alive(m_life.get());
    m_keys.read(m_keyName, [this, alive](KeyStore::Status status, const QByteArray &stored) {
        if (alive)
            keyRead(status, stored);
    });
}

void Sealer::keyRead(KeyStore::Status status, const QByteArray &stored)
{
    m_asking = false;
    if (status == KeyStore::Status::Ok && stored.size() == crypto_secretbox_KEYBYTES) {
        m_key = stored;
        // The queue is emptied before any callback runs, so one that seals or opens again cannot
        // change the list being walked.
        answer(std::exchange(m_waiters, {}), KeyAnswer::Ok);
        return;
    }
    if (status == KeyStore::Status::Failed) {
        answer(std::exchange(m_waiters, {}), KeyAnswer::Refused);
        return;
    }
    // Missing, or an entry of the wrong size (not ours): values sealed before cannot open, and
    // only a request that writes makes a key.
    QList<Waiter> readers;
    // With two opens and one seal waiting, the opens are answered NotFound and the seal alone goes
    // back into the queue for the write.
    QList<Waiter> writers;
    for (Waiter &w : std::exchange(m_waiters, {}))
        (w.mode == KeyMode::ReadOnly ? readers : writers).append(std::move(w));
    m_waiters = std::move(writers);
    if (!m_waiters.isEmpty()) {
        QByteArray fresh(crypto_secretbox_KEYBYTES, Qt::Uninitialized);
        randombytes_buf(fresh.data(), size_t(fresh.size()));
        m_asking = true;
        QPointer<QObject> alive(m_life.get());
        m_keys.write(m_keyName, fresh, [this, alive, fresh](KeyStore::Status written) mutable {
            if (alive)
                keyWritten(written, fresh);
            wipe(fresh);
        });
    }
    answer(std::move(readers), KeyAnswer::NotFound);
}

void Sealer::keyWritten(KeyStore::Status status, QByteArray fresh)
{
    m_asking = false;
    // The key is adopted only once the store holds it; otherwise values sealed with it could not
    // be opened after a restart.
    if (status == KeyStore::Status::Ok)
        m_key = fresh;
    wipe(fresh);
    // Those who came to read while the key was written find it now.
    answer(std::exchange(m_waiters, {}), status == KeyStore::Status::Ok ? KeyAnswer::Ok : KeyAnswer::Refused);
}

void Sealer::answer(QList<Waiter> waiters, KeyAnswer a)
{
    QPointer<QObject> alive(m_life.get());
    for (Waiter &w : waiters) {
        if (!alive)
            return; // an answer's work ended the sealer
        w.done(a);
    }
}

void Sealer::expire(quint64 id)
{
    // A request answered in time has left the queue, so its timer ends here and no callback runs
    // twice.
    const auto it = std::find_if(m_waiters.begin(), m_waiters.end(), [id](const Waiter &w) { return w.id == id; });
    if (it == m_waiters.end())
        return;
    // The question stays out: a late answer still brings the key for the requests after it.
    Waiter w = std::move(*it);
    m_waiters.erase(it);
    w.done(KeyAnswer::NoAnswer);
}

QString Sealer::why(KeyAnswer a) const
{
    switch (a) {
    case KeyAnswer::Ok:
    case KeyAnswer::NotFound:
        break;
    case KeyAnswer::Refused:
        return QStringLiteral("the key store refused");
    case KeyAnswer::NoAnswer:
        return QStringLiteral("the key store gave no answer within %1 ms").arg(m_wait.count());
    }
    return {};
}

void Sealer::seal(const QString &clear, SealDone done)
{
    withKey(KeyMode::CreateIfMissing, [this, clear, done = std::move(done)](KeyAnswer a) {
        if (a != KeyAnswer::Ok) {
            done({std::nullopt, why(a)});
            return;
        }
        QByteArray plain = clear.toUtf8();
        // Nonce (24 bytes), then authenticator (16), then text: "abc" makes 43 bytes, 60
        // characters in base64, 65 with the tag.
        QByteArray out(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + plain.size(), Qt::Uninitialized);
        auto *nonce = reinterpret_cast<unsigned char *>(out.data());
        randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                              reinterpret_cast<const unsigned char *>(plain.constData()), size_t(plain.size()), nonce,
                              reinterpret_cast<const unsigned char *>(m_key.constData()));
        wipe(plain);
        done({tag + QString::fromLatin1(out.toBase64()), {}});
    });
}

void Sealer::open(const QString &stored, OpenDone done)
{
    if (!isSealed(stored)) {
        done({Outcome::Clear, stored, {}});
        return;
    }
    auto decoded =
        QByteArray::fromBase64Encoding(stored.mid(tag.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES);
    // Anything under 40 bytes cannot hold nonce and authenticator, and would make the text size
    // below negative; exactly 40 is a sealed empty text.
    if (!decoded || decoded.decoded.size() < overhead) {
        done({Outcome::Unreadable, {}, {}});
        return;
    }
    withKey(KeyMode::ReadOnly, [this, box = std::move(decoded.decoded), overhead, done = std::move(done)](KeyAnswer a) {
        switch (a) {
        case KeyAnswer::Ok:
            break;
        case KeyAnswer::NotFound:
            done({Outcome::Unreadable, {}, {}});
            return;
        case KeyAnswer::Refused:
        case KeyAnswer::NoAnswer:
            done({Outcome::KeyUnavailable, {}, why(a)});
            return;
        }
        const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
        QByteArray plain(box.size() - overhead, Qt::Uninitialized);
        // The authenticator is checked before decrypting, so a wrong key or one altered byte fails
        // here instead of yielding garbage.
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
                                       nonce + crypto_secretbox_NONCEBYTES,
                                       size_t(box.size()) - crypto_secretbox_NONCEBYTES, nonce,
                                       reinterpret_cast<const unsigned char *>(m_key.constData())) != 0) {
            done({Outcome::Unreadable, {}, {}});
            return;
        }
        const QString text = QString::fromUtf8(plain);
        wipe(plain);
        done({Outcome::Opened, text, {}});
    });
}

} // namespace store
