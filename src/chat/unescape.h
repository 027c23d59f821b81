// Percent-decoding of the texts the service's servers send escaped.
#pragma once

#include <QString>

namespace chat {

//! Undoes the service's escaping: "%uXXXX" gives that one UTF-16 code unit and "%XX" the one code
//! unit of that value (a Latin-1 character, never a UTF-8 byte); anything else, malformed escapes
//! included, is copied as it stands.
QString unescape(const QString &text);

} // namespace chat
