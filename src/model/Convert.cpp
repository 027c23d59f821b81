/*
 * Reads loosely typed values as numbers, text or a yes/no. toNumber() sorts a QVariant by its
 * stored type and sends strings and byte arrays through textToNumber(); toUint32() and toInt32()
 * then pass that number to wrap32(). In the other direction toText() hands floating-point values
 * to numberToText(). Failure is carried as NaN rather than reported, and only the integer
 * conversions turn it into 0.
 */
#include "model/Convert.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <limits>

namespace Convert {

namespace {

double textToNumber(const QString &raw)
{
    const QString s = raw.trimmed();
    if (s.isEmpty())
        return 0.0;
    bool ok = false;
    // A bare "0x" is too short for this branch and ends as NaN in the character check below. So do
    // hex digits too large for 64 bits, through ok.
    if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        const qulonglong v = s.mid(2).toULongLong(&ok, 16);
        return ok ? double(v) : std::numeric_limits<double>::quiet_NaN();
    }
    if (s == u"Infinity" || s == u"+Infinity")
        return std::numeric_limits<double>::infinity();
    if (s == u"-Infinity")
        return -std::numeric_limits<double>::infinity();
    // Only plain decimal literals; QString::toDouble would also take "inf" and "nan".
    for (QChar c : s) {
        if (!(c.isDigit() || c == u'.' || c == u'e' || c == u'E' || c == u'+' || c == u'-'))
            return std::numeric_limits<double>::quiet_NaN();
    }
    const double d = s.toDouble(&ok);
    return ok ? d : std::numeric_limits<double>::quiet_NaN();
}

// Brings a number into 0 to 4294967295 so that the callers' integer casts stay in range.
double wrap32(double d)
{
    if (!std::isfinite(d))
        return 0.0;
    d = std::trunc(d);
    d = std::fmod(d, 4294967296.0);
    // fmod keeps the sign of its input, so -1 is still -1 here and becomes 4294967295.
    if (d < 0)
        d += 4294967296.0;
    return d;
}

} // namespace

double toNumber(const QVariant &v)
{
    if (!v.isValid())
        return std::numeric_limits<double>::quiet_NaN();
    // Must come after the isValid() test: an invalid variant is null too and would read as 0
    // instead of NaN.
    if (v.isNull() && v.metaType().id() != QMetaType::QString)
        return 0.0;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? 1.0 : 0.0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QString:
        return textToNumber(v.toString());
    case QMetaType::QByteArray:
        return textToNumber(QString::fromUtf8(v.toByteArray()));
    case QMetaType::QDateTime:
        return double(v.toDateTime().toMSecsSinceEpoch());
    default:
        return std::numeric_limits<double>::quiet_NaN();
    }
}

quint32 toUint32(const QVariant &v)
{
    return quint32(wrap32(toNumber(v)));
}

qint32 toInt32(const QVariant &v)
{
    const double d = wrap32(toNumber(v));
    // The upper half of the range stands for the negatives: 4294967295 gives -1, while 2147483647
    // stays as it is.
    return d >= 2147483648.0 ? qint32(d - 4294967296.0) : qint32(d);
}

QString numberToText(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Negative zero also compares equal to 0, so its sign is dropped here.
    if (d == 0)
        return QStringLiteral("0");
    if (std::trunc(d) == d && std::fabs(d) < 1e21)
        return QString::number(d, 'f', 0);
    return QString::number(d, 'g', QLocale::FloatingPointShortest);
}

QString numberInFull(double d)
{
    if (!std::isfinite(d))
        return numberToText(d);
    if (d == 0)
        return QStringLiteral("0");
    if (std::trunc(d) == d)
        return QString::number(d, 'f', 0);
    return QString::number(d, 'f', QLocale::FloatingPointShortest);
}

QString toText(const QVariant &v)
{
    if (!v.isValid())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::Nullptr:
        return QString();
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        return numberToText(v.toDouble());
    default:
        // A typed null, such as a null int, would otherwise come out as that type's default text.
        if (v.isNull())
            return QString();
        return v.toString();
    }
}

bool given(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.metaType().id()) {
    case QMetaType::Nullptr:
        return false;
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble() != 0.0 && !std::isnan(v.toDouble());
    case QMetaType::QString:
        return !v.toString().isEmpty();
    // Other types count by presence alone, so an empty list or map is given.
    default:
        return true;
    }
}

} // namespace Convert
