// What the AMF0 and AMF3 halves of the codec share: how a value is decoded in place, the empty
// text, UTF-8 cut at a character, dates, and the integer types written as numbers.
#pragma once

#include "platform/amf/amf.h"

#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <cmath>
#include <limits>
#include <memory>

namespace amf::detail {

// ECMAScript's date range: anything beyond it is no date a peer could have meant.
inline constexpr double kMaxDateMs = 8.64e15;

// Constructs in place: assigning a fresh temporary costs a store-forwarding stall per value,
// which is most of the decoder's time on a large list.
// The reader only ever decodes into fresh (invalid) variants, which own nothing: skipping their
// destructor is safe and saves a call per value.
template <typename... A> inline void put(QVariant *out, A &&...args)
{
    Q_ASSERT(!out->isValid());
    std::construct_at(out, std::forward<A>(args)...);
}

inline const QString &emptyText()
{
    // Decoded empty strings are empty, not null, so callers' isNull() means "no value".
    static const QString s = QStringLiteral("");
    return s;
}

inline QByteArray cutUtf8(QByteArray utf8, qsizetype max)
{
    if (utf8.size() <= max)
        return utf8;
    qsizetype n = max;
    while (n > 0 && (quint8(utf8.at(n)) & 0xC0) == 0x80)
        --n;
    utf8.truncate(n);
    return utf8;
}

inline bool toDate(double ms, QDateTime *out)
{
    if (std::isnan(ms)) {
        *out = QDateTime();
        return true;
    }
    if (!(std::fabs(ms) <= kMaxDateMs))
        return false;
    *out = QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC);
    return true;
}

inline double fromDate(const QDateTime &dt)
{
    return dt.isValid() ? double(dt.toMSecsSinceEpoch()) : std::numeric_limits<double>::quiet_NaN();
}

inline bool isIntegerType(int type)
{
    switch (type) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

} // namespace amf::detail
