// Test helper: a value tree as text with every type spelled out, so an int never passes for a
// double and a failed comparison shows where the trees differ.
#pragma once

#include "platform/amf/amf.h"

#include <QStringList>

namespace amftest {

// Recurses through the tree: containers call back into this function for their elements, so a
// nested value carries the same type prefixes as a top-level one. Tests compare two such texts
// instead of two QVariants, because QVariant equality converts between numeric types and would
// accept int 1 for double 1.
inline QString describe(const QVariant &v)
{
    using namespace amf;
    const int t = v.typeId();
    auto list = [](const QVariantList &l) -> QString {
        QStringList parts;
        for (const QVariant &e : l)
            parts << describe(e);
        return QStringLiteral("[") + parts.join(QLatin1Char(',')) + QStringLiteral("]");
    };
    // QVariantMap iterates in ascending key order, so the text does not depend on insertion order:
    // members b=1, a=2 print as {a:int:2,b:int:1}.
    auto map = [](const QVariantMap &m) -> QString {
        QStringList parts;
        for (auto it = m.begin(); it != m.end(); ++it)
            parts << it.key() + QLatin1Char(':') + describe(it.value());
        return QStringLiteral("{") + parts.join(QLatin1Char(',')) + QStringLiteral("}");
    };
    switch (t) {
    // A default-constructed QVariant stands for undefined and one holding nullptr for null, which
    // keeps the two AMF values apart.
    case QMetaType::UnknownType:
        return QStringLiteral("undefined");
    case QMetaType::Nullptr:
        return QStringLiteral("null");
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
        return QStringLiteral("int:") + QString::number(v.toInt());
    case QMetaType::Double:
        // Seventeen significant digits give different finite doubles different text. A whole value
        // such as 3.0 prints as double:3, so only the prefix separates it from int:3.
        return QStringLiteral("double:") + QString::number(v.toDouble(), 'g', 17);
    case QMetaType::QString:
        return QStringLiteral("str:\"") + v.toString() + QLatin1Char('"');
    case QMetaType::QByteArray:
        return QStringLiteral("bytes:") + QString::fromLatin1(v.toByteArray().toHex());
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        // Validity is tested first because an invalid date has no meaningful instant to print. The
        // suffix records whether the value is held in UTC.
        return d.isValid() ? QStringLiteral("date:") + QString::number(d.toMSecsSinceEpoch()) +
                                 (d.timeSpec() == Qt::UTC ? QStringLiteral("Z") : QStringLiteral("local"))
                           : QStringLiteral("date:invalid");
    }
    case QMetaType::QVariantList:
        return list(v.toList());
    case QMetaType::QVariantMap:
        return map(v.toMap());
    default:
        break;
    }
    // The structs from amf.h get their metatype ids at run time, so they cannot be case labels and
    // are compared one after another here.
    if (t == qMetaTypeId<TypedObject>()) {
        const auto o = v.value<TypedObject>();
        // The parentheses hold the sealed names in their declared order, while the braces hold the
        // members sorted by key. A member found only in the braces is dynamic.
        return QStringLiteral("typed ") + o.className + QLatin1Char('(') + o.order.join(QLatin1Char(',')) +
               QLatin1Char(')') + map(o.members);
    }
    if (t == qMetaTypeId<EcmaArray>())
        return QStringLiteral("ecma") + map(v.value<EcmaArray>().entries);
    if (t == qMetaTypeId<Amf3Array>()) {
        const auto a = v.value<Amf3Array>();
        // Both parts are printed even when empty, so an array with named entries alone ends in []
        // and differs from a plain map.
        return QStringLiteral("array") + map(a.assoc) + list(a.dense);
    }
    if (t == qMetaTypeId<Xml>()) {
        const auto x = v.value<Xml>();
        return (x.legacy ? QStringLiteral("xmldoc:") : QStringLiteral("xml:")) + x.text;
    }
    auto fixed = [](bool f) -> QString { return f ? QStringLiteral("fixed") : QString(); };
    if (t == qMetaTypeId<IntVector>()) {
        const auto x = v.value<IntVector>();
        QStringList p;
        for (auto e : x.values)
            p << QString::number(e);
        // The fixed flag follows the type name directly, as in vintfixed[1,-1].
        return QStringLiteral("vint") + fixed(x.fixed) + QLatin1Char('[') + p.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    if (t == qMetaTypeId<UIntVector>()) {
        const auto x = v.value<UIntVector>();
        QStringList p;
        for (auto e : x.values)
            p << QString::number(e);
        return QStringLiteral("vuint") + fixed(x.fixed) + QLatin1Char('[') + p.join(QLatin1Char(',')) +
               QLatin1Char(']');
    }
    if (t == qMetaTypeId<DoubleVector>()) {
        const auto x = v.value<DoubleVector>();
        QStringList p;
        for (auto e : x.values)
            p << QString::number(e, 'g', 17);
        return QStringLiteral("vdouble") + fixed(x.fixed) + QLatin1Char('[') + p.join(QLatin1Char(',')) +
               QLatin1Char(']');
    }
    if (t == qMetaTypeId<ObjectVector>()) {
        const auto x = v.value<ObjectVector>();
        return QStringLiteral("vobject<") + x.typeName + QLatin1Char('>') + fixed(x.fixed) + list(x.values);
    }
    if (t == qMetaTypeId<Dictionary>()) {
        const auto d = v.value<Dictionary>();
        QStringList p;
        // Keys go through describe too, so an int key 2 and a string key "2" stay different.
        for (const auto &e : d.entries)
            p << describe(e.first) + QStringLiteral("=>") + describe(e.second);
        return QStringLiteral("dict") + (d.weakKeys ? QStringLiteral("weak") : QString()) + QLatin1Char('{') +
               p.join(QLatin1Char(',')) + QLatin1Char('}');
    }
    // Types not handled above show their Qt name, for example a QUrl as other:QUrl, so an
    // unexpected type fails a comparison instead of passing unnoticed.
    return QStringLiteral("other:") + QString::fromLatin1(v.typeName());
}

} // namespace amftest
