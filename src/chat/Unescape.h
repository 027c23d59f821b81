// Texts the service's servers send escaped, the way the classic runtime's unescape() reads them.
#pragma once

#include <QString>
#include <QVariant>

namespace Unescape {

//! "%uXXXX" gives that UTF-16 unit, "%XX" the unit of that value (0 to 255, not a UTF-8 byte);
//! anything else, a lone or malformed percent sign and a plus sign included, is copied unchanged.
QString decode(const QString &text);
//! decode() of a value's text; null and undefined stay as they are, so a missing field stays missing.
QVariant decodeValue(const QVariant &value);

} // namespace Unescape
