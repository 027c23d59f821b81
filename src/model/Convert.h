// Loosely typed stores into record fields, the way the service's data arrive: text into numbers,
// numbers into text, with the classic number rules (cut the fraction, wrap into 32 bits, not a
// number where text is no number).
#pragma once

#include <QString>
#include <QVariant>

namespace Convert {

//! The number a value reads as: text is trimmed, empty text is 0, "0x.." is hex, other text that
//! is no number is NaN; null is 0, undefined (an invalid QVariant) is NaN, booleans are 0 or 1.
double toNumber(const QVariant &v);
//! Number to 32-bit unsigned: NaN and infinities give 0, the fraction is cut, the rest wraps.
quint32 toUint32(const QVariant &v);
qint32 toInt32(const QVariant &v);
//! Text of a value: null and undefined give a null QString, numbers their shortest decimal form
//! (integers without a fraction, NaN as "NaN").
QString toText(const QVariant &v);
//! Shortest decimal form of a number as the classic runtime writes it (1e21 and over in exponent form).
QString numberToText(double d);
//! A number as the user reads it: every digit written out, never an exponent, no ".0" on a whole
//! number and no "-" on zero (100000 gives "100000", 1e-7 "0.0000001", 12.5 "12.5"). Not a
//! number and the infinities as numberToText() writes them.
QString numberInFull(double d);
//! True for a value the service's replies count as given: present and not null, false, 0 or "".
bool given(const QVariant &v);

} // namespace Convert
