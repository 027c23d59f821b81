// One fuzz input as a text the servers send escaped, through Unescape. Shared by the libFuzzer
// target and the test that replays the corpus.
#pragma once

#include "chat/Unescape.h"

#include <QString>

namespace unescapefuzz {

//! Every unit of text written as %uXXXX, or as %XX when it fits and short is set.
inline QString escapeAll(const QString &text, bool shortForm)
{
    QString out;
    for (const QChar c : text) {
        if (shortForm && c.unicode() < 0x100)
            out += u'%' + QString::number(c.unicode(), 16).rightJustified(2, u'0');
        else
            out += QStringLiteral("%u") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0');
    }
    return out;
}

//! The first byte: bit 0 reads the rest as UTF-16 units instead of UTF-8; bit 1 picks the short
//! form for the round trip.
inline QString runOne(const quint8 *data, size_t size)
{
    if (size == 0)
        return {};
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const QString text = (data[0] & 1) ? QString(reinterpret_cast<const QChar *>(rest.constData()), rest.size() / 2)
                                       : QString::fromUtf8(rest);
    const QString out = Unescape::decode(text);
    if (out.size() > text.size())
        return QStringLiteral("decoding made the text longer");
    if (!text.contains(u'%') && out != text)
        return QStringLiteral("a text without a percent sign changed");
    if (Unescape::decodeValue(QVariant(text)).toString() != out)
        return QStringLiteral("decodeValue differs from decode");
    if (Unescape::decode(escapeAll(text, data[0] & 2)) != text)
        return QStringLiteral("an escaped text does not decode to itself");
    return {};
}

} // namespace unescapefuzz
