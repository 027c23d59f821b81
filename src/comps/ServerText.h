// How much of a server's text the screens lay out. A broken or hostile server can send a field of
// megabytes; laid out as one rich-text block it stops the window for minutes. Every field is cut
// to a length no person writes before any markup is built from it.
#pragma once

#include <QString>

namespace ServerText {

//! A chat line's words.
constexpr qsizetype kSay = 1000;
//! A name, a time, a colour, a date, a number: one short field of a line or a profile.
constexpr qsizetype kField = 100;
//! A host's self-introduction.
constexpr qsizetype kMemo = 4000;
//! A notice, a status line or a caption made with server text in it.
constexpr qsizetype kMessage = 2000;

//! The text, or its first units and "…" when it is longer than max UTF-16 units; a character
//! made of two units is never split.
inline QString cut(const QString &text, qsizetype max)
{
    if (text.size() <= max)
        return text;
    qsizetype n = max;
    if (n > 0 && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n) + QChar(0x2026);
}

} // namespace ServerText
