// Percent-decoding of the servers' escaped texts.
#include "chat/Unescape.h"

#include "model/Convert.h"

namespace Unescape {

namespace {

// Turns percent escapes back into UTF-16 units in one pass from left to right. decode() asks
// hexRun() for the value behind a percent sign, hexRun() builds it digit by digit through
// hexValue(), and -1 travels back up to mean that no valid escape is there, so the percent sign is
// copied as plain text. decodeValue() wraps this for variants.
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

//! The value of count hex digits at text[from], or -1 when any of them is missing or no hex digit.
int hexRun(const QString &text, qsizetype from, int count)
{
    // Tested first, so an escape cut off by the end of the text is never read past that end.
    if (from + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const int d = hexValue(text[from + i]);
        if (d < 0)
            return -1;
        // For "41": 0 * 16 + 4 = 4, then 4 * 16 + 1 = 65.
        value = value * 16 + d;
    }
    return value;
}

} // namespace

QString decode(const QString &text)
{
    if (!text.contains(u'%'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%') {
            if (i + 1 < text.size() && text[i + 1] == u'u') {
                const int v = hexRun(text, i + 2, 4);
                if (v >= 0) {
                    out.append(QChar(char16_t(v)));
                    // With the loop's own ++i this passes the six characters of %uXXXX. Output is
                    // not scanned again, so "%2541" gives "%41".
                    i += 5;
                    continue;
                }
            }
            const int v = hexRun(text, i + 1, 2);
            if (v >= 0) {
                out.append(QChar(char16_t(v)));
                i += 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

QVariant decodeValue(const QVariant &value)
{
    const QString text = Convert::toText(value);
    // Decoding a null text would return a variant holding a QString instead of the original null
    // value.
    if (text.isNull())
        return value;
    return decode(text);
}

} // namespace Unescape
