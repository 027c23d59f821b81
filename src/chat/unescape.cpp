// Percent-decoding of the texts the service's servers send escaped.
#include "chat/unescape.h"

namespace chat {

namespace {

// Replaces percent escapes with single UTF-16 units, scanning the text once. unescape() picks the
// four-digit or the two-digit form by the character after the percent sign and lets hexRun() read
// the digits; a negative result leaves the percent sign to be copied as an ordinary character, and
// scanning resumes right behind it.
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

// The value of count hex digits at text[from], or -1 when any of them is no hex digit.
int hexRun(const QString &text, qsizetype from, int count)
{
    if (from + count > text.size())
        return -1;
    int v = 0;
    for (int i = 0; i < count; ++i) {
        const int d = hexValue(text.at(from + i));
        if (d < 0)
            return -1;
        v = v * 16 + d;
    }
    return v;
}

} // namespace

QString unescape(const QString &text)
{
    if (!text.contains(u'%'))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'%') {
            // A failed %u form needs no second try as %XX, since u is no hex digit.
            if (i + 1 < n && text.at(i + 1) == u'u') {
                const int v = hexRun(text, i + 2, 4);
                if (v >= 0) {
                    out.append(QChar(char16_t(v)));
                    i += 5;
                    continue;
                }
            } else {
                const int v = hexRun(text, i + 1, 2);
                if (v >= 0) {
                    out.append(QChar(char16_t(v)));
                    // With the loop's ++i this passes three characters: "%41" gives "A".
                    i += 2;
                    continue;
                }
            }
        }
        out.append(c);
    }
    return out;
}

} // namespace chat
