// One fuzz input as a stored password value read back through Sealer::open. Shared by the
// libFuzzer target and the test that replays the corpus.
#pragma once

#include "platform/store/keystore.h"
#include "platform/store/sealer.h"

#include <QString>
#include <chrono>
#include <optional>

namespace sealerfuzz {

inline const QString keyName = QStringLiteral("fuzz-key");

// The memory store answers at once, and so does the sealer over it.
inline std::optional<store::Sealer::Opened> openNow(store::Sealer &sealer, const QString &stored)
{
    std::optional<store::Sealer::Opened> got;
    sealer.open(stored, [&got](const store::Sealer::Opened &o) { got = o; });
    return got;
}
inline std::optional<store::Sealer::Sealed> sealNow(store::Sealer &sealer, const QString &clear)
{
    std::optional<store::Sealer::Sealed> got;
    sealer.seal(clear, [&got](const store::Sealer::Sealed &s) { got = s; });
    return got;
}

//! The key the corpus values are sealed with.
inline QByteArray corpusKey()
{
    QByteArray key(32, Qt::Uninitialized);
    for (int i = 0; i < key.size(); ++i)
        key[i] = char(0x5a ^ (i * 7));
    return key;
}

//! The first byte: bit 0 leaves the key store empty, bit 1 makes it fail, bit 2 reads the rest
//! as UTF-16 units instead of UTF-8, bit 3 puts the seal tag in front.
inline QString runOne(const quint8 *data, size_t size)
{
    if (size == 0)
        return {};
    const quint8 mode = data[0];
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QString stored = (mode & 4) ? QString(reinterpret_cast<const QChar *>(rest.constData()), rest.size() / 2)
                                : QString::fromUtf8(rest);
    if (mode & 8)
        stored.prepend(store::Sealer::tag);

    store::MemoryKeyStore keys;
    const bool keyKept = !(mode & 1);
    if (keyKept)
        keys.write(keyName, corpusKey(), [](store::KeyStore::Status) {});
    const int writesBefore = keys.writes();
    keys.setFailing(mode & 2);

    store::Sealer sealer(keys, keyName, std::chrono::milliseconds(60000));
    const std::optional<store::Sealer::Opened> answer = openNow(sealer, stored);
    if (!answer)
        return QStringLiteral("opening over a store that answers at once did not answer");
    const store::Sealer::Opened &opened = *answer;
    if (keys.writes() != writesBefore)
        return QStringLiteral("reading a value wrote to the key store");
    using Outcome = store::Sealer::Outcome;
    if (!store::Sealer::isSealed(stored)) {
        if (opened.outcome != Outcome::Clear || opened.text != stored)
            return QStringLiteral("a value without the tag did not come back as it is");
        return {};
    }
    if (opened.outcome == Outcome::Clear)
        return QStringLiteral("a tagged value read as clear text");
    if (opened.outcome != Outcome::Opened && !opened.text.isEmpty())
        return QStringLiteral("a value that did not open gave text");
    if (opened.outcome == Outcome::Opened && (!keyKept || (mode & 2)))
        return QStringLiteral("a value opened without its key");
    if (opened.outcome == Outcome::KeyUnavailable && !(mode & 2))
        return QStringLiteral("the key was unavailable from a working store");

    if (opened.outcome == Outcome::Opened) {
        // What opened seals again and opens to the same text.
        const std::optional<store::Sealer::Sealed> again = sealNow(sealer, opened.text);
        if (!again || !again->value)
            return QStringLiteral("an opened text does not seal again");
        const std::optional<store::Sealer::Opened> back = openNow(sealer, *again->value);
        if (!back || back->outcome != Outcome::Opened || back->text != opened.text)
            return QStringLiteral("an opened text does not survive sealing again");
    }
    return {};
}

} // namespace sealerfuzz
