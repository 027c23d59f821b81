// AMF0 and AMF3 reader and writer.
#include "amf.h"

#include <QSet>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace amf {

namespace {

// ECMAScript's date range: anything beyond it is no date a peer could have meant.
constexpr double kMaxDateMs = 8.64e15;
// A U29 holds 29 bits; read as two's complement they span -268435456 to 268435455. Writer::amf3()
// sends an integer outside this range as a double.
constexpr qint32 kU29Min = -(1 << 28);
constexpr qint32 kU29Max = (1 << 28) - 1;
// A length shares its U29 with a low flag bit, which leaves 28 bits for the number itself:
// 268435455 at most.
constexpr quint32 kU29LengthMax = (1u << 28) - 1;

// The byte in front of an AMF0 value. The writer emits no reference, movie clip, unsupported or
// record set marker; A0ObjectEnd is no value and belongs only after an empty member name.
enum Amf0 : quint8
{
    A0Number = 0x00,
    A0Boolean = 0x01,
    A0String = 0x02,
    A0Object = 0x03,
    A0MovieClip = 0x04,
    A0Null = 0x05,
    A0Undefined = 0x06,
    A0Reference = 0x07,
    A0EcmaArray = 0x08,
    A0ObjectEnd = 0x09,
    A0StrictArray = 0x0A,
    A0Date = 0x0B,
    A0LongString = 0x0C,
    A0Unsupported = 0x0D,
    A0RecordSet = 0x0E,
    A0XmlDocument = 0x0F,
    A0TypedObject = 0x10,
    // What follows is one AMF3 value with a marker of its own; after it the stream is AMF0 again.
    A0AvmPlus = 0x11,
};

// Numbered apart from Amf0: 0x05 is null there and a double here, so a marker byte means nothing
// until it is known which of the two formats is being read.
enum Amf3 : quint8
{
    A3Undefined = 0x00,
    A3Null = 0x01,
    A3False = 0x02,
    A3True = 0x03,
    A3Integer = 0x04,
    A3Double = 0x05,
    A3String = 0x06,
    A3XmlDocument = 0x07,
    A3Date = 0x08,
    A3Array = 0x09,
    A3Object = 0x0A,
    A3Xml = 0x0B,
    A3ByteArray = 0x0C,
    A3VectorInt = 0x0D,
    A3VectorUInt = 0x0E,
    A3VectorDouble = 0x0F,
    A3VectorObject = 0x10,
    A3Dictionary = 0x11,
};

// Constructs in place: assigning a fresh temporary costs a store-forwarding stall per value,
// which is most of the decoder's time on a large list.
// The reader only ever decodes into fresh (invalid) variants, which own nothing: skipping their
// destructor is safe and saves a call per value.
template <typename... A> inline void put(QVariant *out, A &&...args)
{
    // A variant that already held something would be overwritten without being released. Pass a
    // fresh one, and call put() once for it; with no further arguments it stays invalid, which
    // stands for undefined.
    Q_ASSERT(!out->isValid());
    std::construct_at(out, std::forward<A>(args)...);
}

// Elements of a numeric vector, big-endian and back to back; the caller checked the length.
template <typename Vector, typename T> Vector readNumbers(const char *p, quint32 count, bool fixed)
{
    Vector v;
    v.fixed = fixed;
    v.values.resize(count);
    for (quint32 i = 0; i < count; ++i) {
        if constexpr (std::is_same_v<T, double>) {
            // The bytes are swapped as an integer and only then copied into the double, so no
            // half-swapped pattern is ever handled as a floating-point value.
            const quint64 bits = qFromBigEndian<quint64>(p + 8 * i);
            std::memcpy(&v.values[i], &bits, 8);
        } else {
            v.values[i] = qFromBigEndian<T>(p + 4 * i);
        }
    }
    return v;
}

// Bit 28 is the sign: 0x1FFFFFFF less 0x20000000 gives -1, while 0x0FFFFFFF has the bit clear and
// stays 268435455. Expects no bits above the 29.
inline int signExtend29(quint32 u29)
{
    const qint32 n = qint32(u29);
    return (n & 0x10000000) ? n - 0x20000000 : n;
}

const QString &emptyText()
{
    // Decoded empty strings are empty, not null, so callers' isNull() means "no value".
    static const QString s = QStringLiteral("");
    return s;
}

// Cuts to at most max bytes without splitting a character: while the first byte to be dropped is a
// continuation byte (10xxxxxx), the cut moves back. With max 4, "ab" and a three-byte character
// (bytes 2 to 4) step back from 4 to 2 and leave "ab".
QByteArray cutUtf8(QByteArray utf8, qsizetype max)
{
    if (utf8.size() <= max)
        return utf8;
    qsizetype n = max;
    while (n > 0 && (quint8(utf8.at(n)) & 0xC0) == 0x80)
        --n;
    utf8.truncate(n);
    return utf8;
}

// False only for a number that is out of range. NaN counts as success and gives an invalid date,
// the counterpart of what fromDate() writes for one.
bool toDate(double ms, QDateTime *out)
{
    if (std::isnan(ms)) {
        *out = QDateTime();
        return true;
    }
    // Tested before the cast below, because converting a double that does not fit qint64 is
    // undefined. Infinity fails here too; a fraction of a millisecond is dropped by the cast.
    if (!(std::fabs(ms) <= kMaxDateMs))
        return false;
    *out = QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC);
    return true;
}

// An invalid date goes out as NaN, which toDate() turns back into an invalid date, so "no date"
// survives a round trip.
double fromDate(const QDateTime &dt)
{
    return dt.isValid() ? double(dt.toMSecsSinceEpoch()) : std::numeric_limits<double>::quiet_NaN();
}

// Character types count as integers, so a char goes out as its number and not as a one-letter
// text. Bool, float and double are missing because both writers deal with them before asking.
bool isIntegerType(int type)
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

} // namespace

// ---------------------------------------------------------------------------------------------
// Access helpers

QVariantMap asMap(const QVariant &value)
{
    // Gives the keyed shapes one common form. A value of any other kind gives an empty map, so the
    // result alone does not tell an empty object from something that is no object.
    const int type = value.typeId();
    if (type == QMetaType::QVariantMap)
        return value.toMap();
    // Moving the entries into a map sorts them by key, so a hash is written in a stable order.
    if (type == QMetaType::QVariantHash) {
        QVariantMap m;
        const QVariantHash h = value.toHash();
        for (auto it = h.begin(); it != h.end(); ++it)
            m.insert(it.key(), it.value());
        return m;
    }
    if (type == qMetaTypeId<TypedObject>())
        return value.value<TypedObject>().members;
    if (type == qMetaTypeId<EcmaArray>())
        return value.value<EcmaArray>().entries;
    // The named part goes in first, so a dense element replaces a named entry with the same index:
    // the name "0" with value a and a dense list holding b give "0" with value b.
    if (type == qMetaTypeId<Amf3Array>()) {
        const Amf3Array a = value.value<Amf3Array>();
        QVariantMap m = a.assoc;
        for (qsizetype i = 0; i < a.dense.size(); ++i)
            m.insert(QString::number(i), a.dense.at(i));
        return m;
    }
    return {};
}

namespace {
// Each element becomes a variant of its own number type, so an IntVector gives ints and a
// DoubleVector doubles.
template <typename T> QVariantList toVariantList(const QList<T> &values)
{
    QVariantList l;
    l.reserve(values.size());
    for (const T &v : values)
        l.append(QVariant::fromValue(v));
    return l;
}

// Turns a map with the keys "0" to size - 1 into a list. Keys "0" and "1" give two elements; "0"
// and "2" give an empty list, because "1" is missing. The keys are looked up by number since a map
// sorts them as text, "10" before "2".
QVariantList indexedList(const QVariantMap &m)
{
    QVariantList l;
    l.reserve(m.size());
    for (qsizetype i = 0; i < m.size(); ++i) {
        const auto it = m.constFind(QString::number(i));
        if (it == m.constEnd())
            return {};
        l.append(it.value());
    }
    return l;
}
} // namespace

// Gives the list shapes one common form. The named part of an Amf3Array is left out, and keyed
// values count as a list only when indexedList() finds their indexes without a gap. Anything else
// gives an empty list.
QVariantList asList(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::QVariantList)
        return value.toList();
    if (type == QMetaType::QStringList)
        return value.toList();
    if (type == qMetaTypeId<Amf3Array>())
        return value.value<Amf3Array>().dense;
    if (type == qMetaTypeId<EcmaArray>())
        return indexedList(value.value<EcmaArray>().entries);
    if (type == QMetaType::QVariantMap)
        return indexedList(value.toMap());
    if (type == qMetaTypeId<IntVector>())
        return toVariantList(value.value<IntVector>().values);
    if (type == qMetaTypeId<UIntVector>())
        return toVariantList(value.value<UIntVector>().values);
    if (type == qMetaTypeId<DoubleVector>())
        return toVariantList(value.value<DoubleVector>().values);
    if (type == qMetaTypeId<ObjectVector>())
        return value.value<ObjectVector>().values;
    return {};
}

// True for undefined (an invalid variant) and for null, the two ways both formats have of saying
// "nothing". A null QString inside a variant still has the string type and is not nullish.
bool isNullish(const QVariant &value)
{
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

// ---------------------------------------------------------------------------------------------
// Writer

void Writer::writeU8(quint8 v)
{
    m_buf.append(char(v));
}

void Writer::writeU16(quint16 v)
{
    char b[2];
    qToBigEndian(v, b);
    m_buf.append(b, 2);
}

void Writer::writeU32(quint32 v)
{
    char b[4];
    qToBigEndian(v, b);
    m_buf.append(b, 4);
}

void Writer::writeDouble(double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char b[8];
    qToBigEndian(bits, b);
    m_buf.append(b, 8);
}

// The length in front has 16 bits, so text of more than 65535 UTF-8 bytes is cut at a character
// boundary. Member and class names of AMF0 go through here; string values do not, as they have a
// long form.
void Writer::writeUtf8(const QString &s)
{
    const QByteArray utf8 = cutUtf8(s.toUtf8(), 0xFFFF);
    writeU16(quint16(utf8.size()));
    m_buf.append(utf8);
}

void Writer::writeRaw(QByteArrayView bytes)
{
    m_buf.append(bytes.data(), bytes.size());
}

// References written after this count from zero again. The reading side has to reset its tables at
// the same point of the stream, or an index would name another string or trait. Nothing else here
// clears them, so they carry over from one value to the next.
void Writer::resetAmf3Tables()
{
    m_strings.clear();
    m_traits.clear();
}

void Writer::writeAmf0(const QVariant &value)
{
    amf0(value);
}

void Writer::writeAmf3(const QVariant &value)
{
    amf3(value);
}

// Writes name and value pairs, then the end: the bytes 00 00 09, an empty name and the end marker.
// The type marker, and a class name or count where the type has one, must be written before.
void Writer::amf0Members(const QVariantMap &members)
{
    for (auto it = members.begin(); it != members.end(); ++it) {
        if (it.key().isEmpty())
            continue; // an empty name would read as the end of the object
        writeUtf8(it.key());
        amf0(it.value());
    }
    writeU16(0);
    writeU8(A0ObjectEnd);
}

// The built-in types are told apart by the switch; the types of this library have ids given at run
// time and are compared one by one after it. A contained value is written in full wherever it
// occurs, since this writer makes no AMF0 references.
void Writer::amf0(const QVariant &v)
{
    const int type = v.typeId();
    switch (type) {
    case QMetaType::UnknownType:
        writeU8(A0Undefined);
        return;
    case QMetaType::Nullptr:
        writeU8(A0Null);
        return;
    case QMetaType::Bool:
        writeU8(A0Boolean);
        writeU8(v.toBool() ? 1 : 0);
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        writeU8(A0Number);
        writeDouble(v.toDouble());
        return;
    // The UTF-8 bytes decide the form, not the characters: 65535 bytes still go out as a short
    // string, 65536 as a long one. 30000 Chinese characters of three bytes each take 90000 bytes
    // and so need the long form.
    case QMetaType::QString: {
        const QByteArray utf8 = v.toString().toUtf8();
        if (utf8.size() <= 0xFFFF) {
            writeU8(A0String);
            writeU16(quint16(utf8.size()));
        } else {
            writeU8(A0LongString);
            writeU32(quint32(qMin<qsizetype>(utf8.size(), 0xFFFFFFFF)));
        }
        m_buf.append(utf8);
        return;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
        writeU8(A0Object);
        amf0Members(asMap(v));
        return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList l = v.toList();
        writeU8(A0StrictArray);
        writeU32(quint32(l.size()));
        for (const QVariant &e : l)
            amf0(e);
        return;
    }
    case QMetaType::QDateTime:
        writeU8(A0Date);
        writeDouble(fromDate(v.toDateTime()));
        // The time zone field. The milliseconds are already UTC, and Reader::amf0() reads this
        // field without using it.
        writeU16(0);
        return;
    // AMF0 has no byte array, so this one value switches to AMF3. It uses the same string and
    // trait tables as writeAmf3().
    case QMetaType::QByteArray:
        writeU8(A0AvmPlus);
        amf3(v);
        return;
    default:
        break;
    }
    // AMF0 knows only doubles, so an integer beyond 2^53 may lose its low digits: 9007199254740993
    // goes out as 9007199254740992.
    if (isIntegerType(type)) {
        writeU8(A0Number);
        // The wide unsigned types are read as unsigned; through toLongLong() the largest quint64
        // would become -1.
        writeDouble(type == QMetaType::ULongLong || type == QMetaType::ULong ? double(v.toULongLong())
                                                                             : double(v.toLongLong()));
        return;
    }
    if (type == qMetaTypeId<TypedObject>()) {
        const TypedObject o = v.value<TypedObject>();
        // Without a class there is nothing to declare an order, so the members go out as a plain
        // object, sorted by name.
        if (o.className.isEmpty()) {
            writeU8(A0Object);
            amf0Members(o.members);
            return;
        }
        writeU8(A0TypedObject);
        writeUtf8(o.className);
        // The trait order first, so an AMF0 peer sees the members as the class declares them.
        QSet<QString> written;
        // Names in the order that are empty, repeated or have no member are passed over. What has
        // gone out is noted, so that the loop after this one adds only the rest: the order b, a
        // with members a, b and c sends b, a, c.
        for (const QString &name : o.order) {
            if (name.isEmpty() || written.contains(name) || !o.members.contains(name))
                continue;
            written.insert(name);
            writeUtf8(name);
            amf0(o.members.value(name));
        }
        for (auto it = o.members.begin(); it != o.members.end(); ++it) {
            if (it.key().isEmpty() || written.contains(it.key()))
                continue;
            writeUtf8(it.key());
            amf0(it.value());
        }
        writeU16(0);
        writeU8(A0ObjectEnd);
        return;
    }
    if (type == qMetaTypeId<EcmaArray>()) {
        const EcmaArray a = v.value<EcmaArray>();
        writeU8(A0EcmaArray);
        writeU32(quint32(a.entries.size()));
        amf0Members(a.entries);
        return;
    }
    if (type == qMetaTypeId<Amf3Array>()) {
        const Amf3Array a = v.value<Amf3Array>();
        // With no named part it is an ordinary list and goes out as a strict array.
        if (a.assoc.isEmpty()) {
            amf0(QVariant(a.dense));
            return;
        }
        // A dense index may also be a name of the named part; the merged entries are what is sent.
        const QVariantMap entries = asMap(v);
        writeU8(A0EcmaArray);
        writeU32(quint32(entries.size()));
        amf0Members(entries);
        return;
    }
    if (type == qMetaTypeId<Xml>()) {
        const Xml x = v.value<Xml>();
        // Only the legacy kind of XML has an AMF0 marker of its own. The other kind is sent as
        // AMF3, so that it reads back as the same kind.
        if (!x.legacy) {
            writeU8(A0AvmPlus);
            amf3(v);
            return;
        }
        const QByteArray utf8 = x.text.toUtf8();
        writeU8(A0XmlDocument);
        writeU32(quint32(utf8.size()));
        m_buf.append(utf8);
        return;
    }
    if (type == qMetaTypeId<IntVector>() || type == qMetaTypeId<UIntVector>() || type == qMetaTypeId<DoubleVector>() ||
        type == qMetaTypeId<ObjectVector>() || type == qMetaTypeId<Dictionary>()) {
        writeU8(A0AvmPlus);
        amf3(v);
        return;
    }
    // A type not handled above goes out as text when it has a text form; the second call ends at
    // the QString case. Failing that, undefined is written, because a member name or an array
    // count already sent needs a value to follow it.
    if (v.canConvert<QString>()) {
        amf0(QVariant(v.toString()));
        return;
    }
    writeU8(A0Undefined);
}

// Seven bits to a byte, the top bit saying that more follow: 300 becomes 82 2C, that is 2 and 44.
// A fourth byte holds eight bits, which makes 29 in all. The mask lets negative integers through
// as their low 29 bits: -1 becomes FF FF FF FF.
void Writer::amf3U29(quint32 v)
{
    v &= 0x1FFFFFFF;
    if (v < 0x80) {
        m_buf.append(char(v));
    } else if (v < 0x4000) {
        const char b[2] = {char((v >> 7) | 0x80), char(v & 0x7F)};
        m_buf.append(b, 2);
    } else if (v < 0x200000) {
        const char b[3] = {char((v >> 14) | 0x80), char(((v >> 7) & 0x7F) | 0x80), char(v & 0x7F)};
        m_buf.append(b, 3);
    } else {
        // The last byte carries eight bits here, not seven, so the shifts are 22, 15 and 8 instead
        // of 21, 14 and 7.
        const char b[4] = {char((v >> 22) | 0x80), char(((v >> 15) & 0x7F) | 0x80), char(((v >> 8) & 0x7F) | 0x80),
                           char(v & 0xFF)};
        m_buf.append(b, 4);
    }
}

void Writer::amf3Utf8(const QByteArray &utf8)
{
    // A length beyond 2^28 - 1 has no encoding; such text is cut rather than corrupt the stream.
    const QByteArray text = cutUtf8(utf8, kU29LengthMax);
    // The low bit 1 says that the text itself follows: three bytes of text have the header 7. With
    // the low bit 0 the number would be a table index.
    amf3U29((quint32(text.size()) << 1) | 1);
    m_buf.append(text);
}

// Writes a text in full the first time and as its table index after that: the third distinct text
// has index 2, and its repeats are the single byte 4. The reader numbers its strings in the order
// they arrive, so every text that goes into this table must also go out in full at that moment.
void Writer::amf3String(const QString &s)
{
    if (s.isEmpty()) {
        m_buf.append(char(0x01)); // never in the table, never by reference
        return;
    }
    const auto it = m_strings.constFind(s);
    if (it != m_strings.constEnd()) {
        amf3U29(quint32(it.value()) << 1);
        return;
    }
    // The size before the insertion is the index the new text gets. amf3Utf8() does not touch the
    // table, which is why XML texts, written by it directly, take no index.
    m_strings.insert(s, int(m_strings.size()));
    amf3Utf8(s.toUtf8());
}

// Writes an object as its trait (class name, sealed names, dynamic flag), the values of the sealed
// members in that order without their names, and, if dynamic, the other members as name and value
// pairs. A trait already sent is only referred to. The sealed names must be free of repeats and
// empty names, as amf3() leaves them.
void Writer::amf3Object(const QString &className, const QVariantMap &members, const QStringList &sealed, bool dynamic)
{
    m_buf.append(char(A3Object));
    // Each name after its length: names may hold any character, so no separator could tell a
    // class "A" with a member "B" from a class "A<separator>B" with none.
    QString key;
    // Only a capacity: two length characters for each part, the class name, an estimate for the
    // member names and the flag. Longer names still fit.
    key.reserve(className.size() + 16 * sealed.size() + 2 * (sealed.size() + 1) + 1);
    const auto part = [&key](const QString &name) {
        key += QChar(char16_t(quint32(name.size()) >> 16));
        key += QChar(char16_t(name.size() & 0xffff));
        key += name;
    };
    part(className);
    for (const QString &name : sealed)
        part(name);
    // The flag belongs to the key because it is part of the trait header: the same class and names
    // with and without dynamic members are two traits.
    key += dynamic ? QChar(u'd') : QChar(u's');
    const auto it = m_traits.constFind(key);
    if (it != m_traits.constEnd()) {
        // Bit 0 set says the object is not a reference, bit 1 clear that its trait is one. Trait 3
        // gives 13.
        amf3U29((quint32(it.value()) << 2) | 0x01);
    } else {
        m_traits.insert(key, int(m_traits.size()));
        // The low bits 11 announce both object and trait in full, 0x08 the dynamic part, and the
        // count sits above them: two sealed names without a dynamic part give 0x23, a plain map
        // gives 0x0B.
        amf3U29((quint32(sealed.size()) << 4) | (dynamic ? 0x08 : 0) | 0x03);
        amf3String(className);
        for (const QString &name : sealed)
            amf3String(name);
    }
    // A sealed name without a member writes undefined. Leaving it out would shift the later
    // values, which are matched to their names by position alone.
    for (const QString &name : sealed)
        amf3(members.value(name));
    if (!dynamic)
        return;
    // Plain maps come this way; with no sealed names there is nothing to filter, and building the
    // set is saved.
    if (sealed.isEmpty()) {
        for (auto m = members.begin(); m != members.end(); ++m) {
            if (m.key().isEmpty())
                continue;
            amf3String(m.key());
            amf3(m.value());
        }
    } else {
        // Sealed members have gone out by position already; here they would be sent a second time.
        const QSet<QString> isSealed(sealed.begin(), sealed.end());
        for (auto m = members.begin(); m != members.end(); ++m) {
            if (m.key().isEmpty() || isSealed.contains(m.key()))
                continue;
            amf3String(m.key());
            amf3(m.value());
        }
    }
    // An empty name ends the dynamic part, which is why members with an empty name are passed over
    // above.
    m_buf.append(char(0x01));
}

// The common frame of the four vector types: marker, count, fixed flag, the element type's name
// for object vectors only, then the elements. Numbers are written bare, without a marker each, so
// writeElement must match the marker exactly.
template <typename Vector, typename Element>
void Writer::amf3Vector(quint8 marker, const Vector &vec, Element writeElement, const QString *typeName)
{
    m_buf.append(char(marker));
    amf3U29((quint32(vec.values.size()) << 1) | 1);
    writeU8(vec.fixed ? 1 : 0);
    if (typeName)
        amf3String(*typeName);
    for (const auto &e : vec.values)
        writeElement(e);
}

// Objects, arrays, dates and the like are written in full each time, with the low bit of their
// header set; only strings and traits are sent as references. The type dispatch follows the same
// two steps as amf0().
void Writer::amf3(const QVariant &v)
{
    const int type = v.typeId();
    switch (type) {
    case QMetaType::UnknownType:
        m_buf.append(char(A3Undefined));
        return;
    case QMetaType::Nullptr:
        m_buf.append(char(A3Null));
        return;
    case QMetaType::Bool:
        m_buf.append(char(v.toBool() ? A3True : A3False));
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        m_buf.append(char(A3Double));
        writeDouble(v.toDouble());
        return;
    case QMetaType::QString:
        m_buf.append(char(A3String));
        amf3String(v.toString());
        return;
    case QMetaType::QByteArray: {
        // More bytes than a 28-bit length can state are cut off, so that the header and the data
        // behind it agree.
        const QByteArray b = v.toByteArray().left(kU29LengthMax);
        m_buf.append(char(A3ByteArray));
        amf3U29((quint32(b.size()) << 1) | 1);
        m_buf.append(b);
        return;
    }
    case QMetaType::QDateTime:
        m_buf.append(char(A3Date));
        // The header of a date that is not a reference; its remaining bits are left at zero.
        m_buf.append(char(0x01));
        writeDouble(fromDate(v.toDateTime()));
        return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList l = v.toList();
        m_buf.append(char(A3Array));
        amf3U29((quint32(l.size()) << 1) | 1);
        // An empty name closes the named part, which comes before the elements even when the array
        // has none.
        m_buf.append(char(0x01));
        for (const QVariant &e : l)
            amf3(e);
        return;
    }
    case QMetaType::QVariantMap:
        // Read where it lies in the variant. The cast holds only because typeId() has just named
        // this exact type; a hash has to go through asMap().
        amf3Object(QString(), *static_cast<const QVariantMap *>(v.constData()), {}, true);
        return;
    case QMetaType::QVariantHash:
        amf3Object(QString(), asMap(v), {}, true);
        return;
    default:
        break;
    }
    if (isIntegerType(type)) {
        bool inRange = false;
        qint64 n = 0;
        // Handled apart from the signed types: through toLongLong() the largest quint64 would be
        // -1, pass the range test and go out as the integer -1.
        if (type == QMetaType::ULongLong || type == QMetaType::ULong) {
            const qulonglong u = v.toULongLong();
            inRange = u <= qulonglong(kU29Max);
            n = qint64(u);
            if (!inRange) {
                m_buf.append(char(A3Double));
                writeDouble(double(u));
                return;
            }
        } else {
            n = v.toLongLong();
            // 268435455 is still an integer, 268435456 goes out as a double. Such a number
            // therefore comes back from the reader as a double, even though an integer type was
            // written.
            inRange = n >= kU29Min && n <= kU29Max;
        }
        if (inRange) {
            m_buf.append(char(A3Integer));
            // A negative number keeps its two's complement bits, amf3U29() cuts them to 29, and
            // signExtend29() restores the sign on reading.
            amf3U29(quint32(qint32(n)));
        } else {
            m_buf.append(char(A3Double));
            writeDouble(double(n));
        }
        return;
    }
    if (type == qMetaTypeId<TypedObject>()) {
        const TypedObject o = v.value<TypedObject>();
        if (o.className.isEmpty()) {
            // Without a class an object reads back as a plain map; write it as one.
            amf3Object(QString(), o.members, {}, true);
            return;
        }
        QStringList sealed = o.order;
        // Empty and repeated names must go before the trait is built: its count has to equal the
        // number of values written, and each name should get one value.
        sealed.removeAll(QString());
        sealed.removeDuplicates();
        bool dynamic = false;
        const QSet<QString> isSealed(sealed.begin(), sealed.end());
        // One member outside the order is enough to make the object dynamic: order a with members
        // a and b writes a by position and b by name. A member with an empty name does not count,
        // since amf3Object() would pass it over.
        for (auto it = o.members.begin(); it != o.members.end() && !dynamic; ++it)
            dynamic = !it.key().isEmpty() && !isSealed.contains(it.key());
        amf3Object(o.className, o.members, sealed, dynamic);
        return;
    }
    // All entries of an EcmaArray go into the named part, even those called "0" or "1", with a
    // dense count of zero.
    if (type == qMetaTypeId<EcmaArray>() || type == qMetaTypeId<Amf3Array>()) {
        Amf3Array a;
        if (type == qMetaTypeId<EcmaArray>())
            a.assoc = v.value<EcmaArray>().entries;
        else
            a = v.value<Amf3Array>();
        m_buf.append(char(A3Array));
        amf3U29((quint32(a.dense.size()) << 1) | 1);
        for (auto it = a.assoc.begin(); it != a.assoc.end(); ++it) {
            if (it.key().isEmpty())
                continue;
            amf3String(it.key());
            amf3(it.value());
        }
        m_buf.append(char(0x01));
        for (const QVariant &e : a.dense)
            amf3(e);
        return;
    }
    if (type == qMetaTypeId<Xml>()) {
        const Xml x = v.value<Xml>();
        m_buf.append(char(x.legacy ? A3XmlDocument : A3Xml));
        amf3Utf8(x.text.toUtf8());
        return;
    }
    if (type == qMetaTypeId<IntVector>()) {
        amf3Vector(A3VectorInt, v.value<IntVector>(), [this](qint32 e) { writeU32(quint32(e)); });
        return;
    }
    if (type == qMetaTypeId<UIntVector>()) {
        amf3Vector(A3VectorUInt, v.value<UIntVector>(), [this](quint32 e) { writeU32(e); });
        return;
    }
    if (type == qMetaTypeId<DoubleVector>()) {
        amf3Vector(A3VectorDouble, v.value<DoubleVector>(), [this](double e) { writeDouble(e); });
        return;
    }
    if (type == qMetaTypeId<ObjectVector>()) {
        const ObjectVector vec = v.value<ObjectVector>();
        amf3Vector(
            A3VectorObject, vec, [this](const QVariant &e) { amf3(e); }, &vec.typeName);
        return;
    }
    // Keys may be values of any type, so the entries are written as pairs of full values, in the
    // order they are held.
    if (type == qMetaTypeId<Dictionary>()) {
        const Dictionary d = v.value<Dictionary>();
        m_buf.append(char(A3Dictionary));
        amf3U29((quint32(d.entries.size()) << 1) | 1);
        writeU8(d.weakKeys ? 1 : 0);
        for (const auto &e : d.entries) {
            amf3(e.first);
            amf3(e.second);
        }
        return;
    }
    if (v.canConvert<QString>()) {
        amf3(QVariant(v.toString()));
        return;
    }
    m_buf.append(char(A3Undefined));
}

// ---------------------------------------------------------------------------------------------
// Reader

Reader::Reader(QByteArrayView data) : m_data(data) {}

// Keeps the first error only, so that failures met on the way out do not replace its cause.
// Returns false in every case, so a caller can return it directly. The position is how far reading
// had got: an unknown marker in byte 0 is reported at byte 1, as it has been consumed by then.
bool Reader::fail(const QString &what)
{
    if (m_error.isEmpty())
        m_error = u"AMF decode error at byte %1: %2"_s.arg(m_pos).arg(what);
    return false;
}

bool Reader::needFailed(qsizetype n, const char *what)
{
    return fail(u"%1 needs %2 bytes, %3 remain"_s.arg(QString::fromLatin1(what)).arg(n).arg(m_data.size() - m_pos));
}

bool Reader::tooManyValues()
{
    return fail(u"references expand to more than %1 values"_s.arg(kMaxExpandedValues));
}

// To be called where the writing side starts its tables anew. The count of values in m_expanded is
// not set back here, nor by resetAmf0Table().
void Reader::resetAmf3Tables()
{
    m_strings.clear();
    m_objects.clear();
    m_traits.clear();
}

void Reader::resetAmf0Table()
{
    m_amf0Refs.clear();
}

// After any failure the read functions return false at once and leave out as it was, so a caller
// may chain several reads and check at the end.
bool Reader::readU8(quint8 *out)
{
    if (failed() || !need(1, "a byte"))
        return false;
    *out = quint8(m_data[m_pos++]);
    return true;
}

bool Reader::readU16(quint16 *out)
{
    if (failed() || !need(2, "a 16-bit number"))
        return false;
    *out = qFromBigEndian<quint16>(m_data.data() + m_pos);
    m_pos += 2;
    return true;
}

bool Reader::readU32(quint32 *out)
{
    if (failed() || !need(4, "a 32-bit number"))
        return false;
    *out = qFromBigEndian<quint32>(m_data.data() + m_pos);
    m_pos += 4;
    return true;
}

bool Reader::readDouble(double *out)
{
    if (failed() || !need(8, "a number"))
        return false;
    const quint64 bits = qFromBigEndian<quint64>(m_data.data() + m_pos);
    std::memcpy(out, &bits, 8);
    m_pos += 8;
    return true;
}

// The length counts bytes, not characters. A length of zero gives an empty text that is not null.
bool Reader::readUtf8(QString *out)
{
    quint16 len;
    if (!readU16(&len) || !need(len, "a string"))
        return false;
    *out = len ? QString::fromUtf8(m_data.data() + m_pos, len) : emptyText();
    m_pos += len;
    return true;
}

bool Reader::skip(qsizetype n)
{
    if (failed() || !need(n, "skipped data"))
        return false;
    m_pos += n;
    return true;
}

bool Reader::readAmf0(QVariant *out)
{
    if (failed())
        return false;
    // Decoded into a fresh variant because put() demands one and the caller's may hold an old
    // value. That one is replaced only when the whole value has been read.
    QVariant v;
    // One budget for the whole reader: the values of one message may all reference one tree.
    if (!amf0(&v, 0, &m_expanded))
        return false;
    *out = v;
    return true;
}

// References may reach back to strings, objects and traits of values read earlier, since the
// tables stay filled until resetAmf3Tables().
bool Reader::readAmf3(QVariant *out)
{
    if (failed())
        return false;
    QVariant v;
    // One budget for the whole reader: the values of one message may all reference one tree.
    if (!amf3(&v, 0, &m_expanded))
        return false;
    *out = v;
    return true;
}

// --- AMF0

bool Reader::amf0Members(QVariantMap *members, int depth, qint64 *weight)
{
    // Ends well only at an empty name followed by the end marker. A name that comes twice keeps
    // its last value.
    for (;;) {
        if (!need(2, "a member name"))
            return false;
        const quint16 len = qFromBigEndian<quint16>(m_data.data() + m_pos);
        m_pos += 2;
        if (len == 0) {
            if (!need(1, "the object end marker"))
                return false;
            // Looked at without moving on, so that the error gives the position of the wrong byte
            // itself.
            if (quint8(m_data[m_pos]) != A0ObjectEnd)
                return fail(u"an empty member name not followed by the object end marker"_s);
            ++m_pos;
            return true;
        }
        if (!need(len, "a member name"))
            return false;
        const QString name = QString::fromUtf8(m_data.data() + m_pos, len);
        m_pos += len;
        QVariant value;
        if (!amf0(&value, depth + 1, weight))
            return false;
        members->insert(name, value);
    }
}

bool Reader::amf0(QVariant *out, int depth, qint64 *weight)
{
    // Each level of nesting is a level of recursion, so deeply nested input ends in an error
    // instead of using up the stack. A depth of exactly kMaxDepth still passes.
    if (depth > kMaxDepth)
        return fail(u"values nested deeper than %1"_s.arg(kMaxDepth));
    if (!need(1, "a type marker"))
        return false;
    const quint8 marker = quint8(m_data[m_pos++]);
    switch (marker) {
    case A0Number: {
        double d;
        if (!readDouble(&d))
            return false;
        put(out, d);
        return addWeight(weight, 1);
    }
    case A0Boolean: {
        quint8 b;
        if (!readU8(&b))
            return false;
        put(out, b != 0);
        return addWeight(weight, 1);
    }
    case A0String: {
        if (!need(2, "a string"))
            return false;
        const quint16 len = qFromBigEndian<quint16>(m_data.data() + m_pos);
        m_pos += 2;
        if (!need(len, "a string"))
            return false;
        if (len == 0) {
            put(out, emptyText());
        } else {
            put(out, QString::fromUtf8(m_data.data() + m_pos, len));
        }
        m_pos += len;
        return addWeight(weight, 1);
    }
    case A0LongString:
    case A0XmlDocument: {
        quint32 len;
        if (!readU32(&len) || !need(qsizetype(len), "a long string"))
            return false;
        const QString s = len ? QString::fromUtf8(m_data.data() + m_pos, qsizetype(len)) : emptyText();
        m_pos += len;
        if (marker == A0XmlDocument)
            put(out, QVariant::fromValue(Xml{s, true}));
        else
            put(out, s);
        return addWeight(weight, 1);
    }
    case A0Null:
        put(out, QVariant::fromValue(nullptr));
        return addWeight(weight, 1);
    // Both leave the variant invalid, so an unsupported value cannot be told from undefined
    // afterwards.
    case A0Undefined:
    case A0Unsupported:
        put(out);
        return addWeight(weight, 1);
    case A0Object:
    case A0TypedObject:
    case A0EcmaArray: {
        QString className;
        if (marker == A0TypedObject && !readUtf8(&className))
            return false;
        if (marker == A0EcmaArray && !skip(4)) // the count is only a hint; the end marker ends it
            return false;
        // The slot is taken before the members are read because references count objects in the
        // order they begin: an outer object gets 0 and the first one inside it 1. Until the slot
        // is filled it is not done, and a reference to it is refused.
        const qsizetype slot = m_amf0Refs.size();
        m_amf0Refs.append(Slot{});
        // The object itself counts as one and its contents are added to that: an object of two
        // numbers weighs 3. The sum is kept in the slot, for later references, and passed on to
        // the enclosing value.
        qint64 w = 1;
        QVariantMap members;
        if (marker == A0TypedObject) {
            // Keep the wire order: it is the class's member order.
            QStringList order;
            for (;;) {
                if (!need(2, "a member name"))
                    return false;
                const quint16 len = qFromBigEndian<quint16>(m_data.data() + m_pos);
                // Stops in front of the empty name without consuming it; amf0Members() then finds
                // it at once and checks the end marker.
                if (len == 0)
                    break;
                m_pos += 2;
                if (!need(len, "a member name"))
                    return false;
                const QString name = QString::fromUtf8(m_data.data() + m_pos, len);
                m_pos += len;
                QVariant value;
                if (!amf0(&value, depth + 1, &w))
                    return false;
                // A repeated name keeps its first place in the order but takes its last value.
                if (!members.contains(name))
                    order.append(name);
                members.insert(name, value);
            }
            if (!amf0Members(&members, depth, &w)) // reads the end marker
                return false;
            // Without a class it is a plain object, as in AMF3.
            if (className.isEmpty())
                put(out, members);
            else
                put(out, QVariant::fromValue(TypedObject{className, members, order}));
        } else {
            if (!amf0Members(&members, depth, &w))
                return false;
            if (marker == A0EcmaArray)
                put(out, QVariant::fromValue(EcmaArray{members}));
            else
                put(out, members);
        }
        // Found again by index, not through a pointer kept from before: objects nested inside have
        // appended slots of their own and may have moved the storage.
        m_amf0Refs[slot] = Slot{*out, w, true};
        return addWeight(weight, w);
    }
    case A0StrictArray: {
        quint32 count;
        if (!readU32(&count))
            return false;
        // A value takes at least one byte, so a larger count cannot be met. Checking first keeps a
        // few bytes of input from asking for a list of four billion elements.
        if (qsizetype(count) > remaining())
            return fail(u"an array of %1 values in %2 bytes"_s.arg(count).arg(remaining()));
        const qsizetype slot = m_amf0Refs.size();
        m_amf0Refs.append(Slot{});
        qint64 w = 1;
        // The list starts out with count invalid variants, just what put() needs, and the values
        // are built in them directly. The pointer holds because the list is not touched until the
        // loop is done.
        QVariantList list(count);
        QVariant *element = list.data();
        for (quint32 i = 0; i < count; ++i) {
            if (!amf0(element + i, depth + 1, &w))
                return false;
        }
        put(out, list);
        m_amf0Refs[slot] = Slot{*out, w, true};
        return addWeight(weight, w);
    }
    case A0Reference: {
        quint16 index;
        if (!readU16(&index))
            return false;
        if (index >= m_amf0Refs.size())
            return fail(u"reference %1 to one of %2 values"_s.arg(index).arg(m_amf0Refs.size()));
        const Slot &s = m_amf0Refs.at(index);
        // A value inside itself cannot be held by a tree of variants, so a reference to an object
        // still being read is an error.
        if (!s.done)
            return fail(u"reference %1 to a value that contains it"_s.arg(index));
        put(out, s.value);
        // A reference costs as much as what it stands for. A list of ten numbers weighs 11, so ten
        // references to it add 110 though they take only 30 bytes; this is how a short input that
        // repeats a large tree uses up the budget.
        return addWeight(weight, s.weight);
    }
    case A0Date: {
        double ms;
        quint16 zone;
        // The zone is read only to get past it; the milliseconds are taken as UTC.
        if (!readDouble(&ms) || !readU16(&zone))
            return false;
        QDateTime dt;
        if (!toDate(ms, &dt))
            return fail(u"a date out of range"_s);
        put(out, dt);
        return addWeight(weight, 1);
    }
    case A0AvmPlus:
        // The switch counts as a level of depth. Objects read there go into the AMF3 table, not
        // m_amf0Refs, so an AMF0 reference cannot name them.
        return amf3(out, depth + 1, weight);
    case A0ObjectEnd:
        return fail(u"an object end marker where a value belongs"_s);
    case A0MovieClip:
    case A0RecordSet:
        return fail(u"the reserved type 0x%1"_s.arg(marker, 2, 16, QChar(u'0')));
    default:
        return fail(u"the unknown AMF0 type 0x%1"_s.arg(marker, 2, 16, QChar(u'0')));
    }
}

// --- AMF3

bool Reader::amf3U29Long(quint32 *out)
{
    // Collects up to three groups of seven bits and, if the third still says that more follow, a
    // whole fourth byte: FF FF FF FF gives 0x1FFFFFFF. m_pos moves only when the number is
    // complete.
    const char *p = m_data.data() + m_pos;
    const qsizetype left = m_data.size() - m_pos;
    quint32 v = 0;
    for (int i = 0; i < 3; ++i) {
        // Only i bytes are left here, so this need() is bound to fail; it is called for its error
        // message.
        if (i >= left)
            return need(i + 1, "an integer");
        const quint8 b = quint8(p[i]);
        if (b < 0x80) {
            *out = (v << 7) | b;
            m_pos += i + 1;
            return true;
        }
        v = (v << 7) | (b & 0x7F);
    }
    if (left < 4)
        return need(4, "an integer");
    *out = (v << 8) | quint8(p[3]);
    m_pos += 4;
    return true;
}

bool Reader::amf3String(QString *out)
{
    quint32 u29;
    if (!amf3U29(&u29))
        return false;
    // Low bit 0: the rest is an index into the strings read so far. After 07 and the bytes of
    // "abc", a header of 00 means "abc" again.
    if ((u29 & 1) == 0) {
        const quint32 index = u29 >> 1;
        if (index >= quint32(m_strings.size()))
            return fail(u"string reference %1 to one of %2 strings"_s.arg(index).arg(m_strings.size()));
        *out = m_strings.at(index);
        return true;
    }
    const quint32 len = u29 >> 1;
    // An empty text takes no index, just as in Writer::amf3String(); storing it would shift all
    // later references.
    if (len == 0) {
        *out = emptyText();
        return true;
    }
    if (!need(qsizetype(len), "a string"))
        return false;
    *out = QString::fromUtf8(m_data.data() + m_pos, qsizetype(len));
    m_pos += len;
    m_strings.append(*out);
    return true;
}

bool Reader::amf3StringValue(QVariant *out)
{
    // amf3String() straight into a variant, without the copies in between.
    quint32 u29;
    // The table rules must stay the same as in amf3String(), because both fill m_strings: a text
    // stored by one and not by the other would put later indexes out of step.
    if (!amf3U29(&u29))
        return false;
    if ((u29 & 1) == 0) {
        const quint32 index = u29 >> 1;
        if (index >= quint32(m_strings.size()))
            return fail(u"string reference %1 to one of %2 strings"_s.arg(index).arg(m_strings.size()));
        put(out, m_strings.at(index));
        return true;
    }
    const quint32 len = u29 >> 1;
    if (len == 0) {
        put(out, emptyText());
        return true;
    }
    if (!need(qsizetype(len), "a string"))
        return false;
    QString text = QString::fromUtf8(m_data.data() + m_pos, qsizetype(len));
    m_pos += len;
    // Before the move below, after which text may no longer hold its characters.
    put(out, text);
    m_strings.append(std::move(text));
    return true;
}

// Returns false only on failure. When isRef comes back true, out is filled and its weight added,
// and the caller is done; when false, nothing has been read beyond the header and the caller reads
// the value itself, with u29 >> 1 as its length or count.
bool Reader::amf3Ref(quint32 u29, QVariant *out, qint64 *weight, bool *isRef)
{
    *isRef = (u29 & 1) == 0;
    if (!*isRef)
        return true;
    const quint32 index = u29 >> 1;
    if (index >= quint32(m_objects.size()))
        return fail(u"object reference %1 to one of %2 objects"_s.arg(index).arg(m_objects.size()));
    const Slot &s = m_objects.at(index);
    if (!s.done)
        return fail(u"object reference %1 to an object that contains it"_s.arg(index));
    put(out, s.value);
    return addWeight(weight, s.weight);
}

bool Reader::amf3Object(QVariant *out, int depth, qint64 *weight)
{
    quint32 u29;
    if (!amf3U29(&u29))
        return false;
    bool isRef;
    // A failure and a finished reference both end here; failed() tells which it was.
    if (!amf3Ref(u29, out, weight, &isRef) || isRef)
        return !failed();
    Traits traits;
    // From bit 0 up the header says: object in full, trait in full, externalizable, dynamic, then
    // the count of sealed names. 0x2B is a dynamic object with two sealed names. With bit 1 clear,
    // everything from bit 2 up is a trait index instead.
    if ((u29 & 2) == 0) {
        const quint32 index = u29 >> 2;
        if (index >= quint32(m_traits.size()))
            return fail(u"trait reference %1 to one of %2 traits"_s.arg(index).arg(m_traits.size()));
        traits = m_traits.at(index);
    } else {
        traits.externalizable = (u29 & 4) != 0;
        traits.dynamic = (u29 & 8) != 0;
        const quint32 count = u29 >> 4;
        if (!amf3String(&traits.className))
            return false;
        if (!traits.externalizable) {
            // A name takes at least one byte, even as a reference, so the count can be checked
            // before room is reserved for it.
            if (qsizetype(count) > remaining())
                return fail(u"%1 sealed members in %2 bytes"_s.arg(count).arg(remaining()));
            traits.sealed.reserve(count);
            for (quint32 i = 0; i < count; ++i) {
                QString name;
                if (!amf3String(&name))
                    return false;
                traits.sealed.append(name);
            }
        }
        // Stored before the members are read, since a member of the same class may already refer
        // to this trait.
        m_traits.append(traits);
    }
    // The class itself defines the bytes that follow, and no length is given to skip them by, so
    // reading cannot go on.
    if (traits.externalizable)
        return fail(
            u"the externalizable class \"%1\" has a private encoding that cannot be read"_s.arg(traits.className));

    const qsizetype slot = m_objects.size();
    m_objects.append(Slot{});
    qint64 w = 1;
    QVariantMap members;
    // Sealed values carry no names; the position in the trait tells which member each one is.
    for (const QString &name : std::as_const(traits.sealed)) {
        QVariant value;
        if (!amf3(&value, depth + 1, &w))
            return false;
        members.insert(name, value);
    }
    if (traits.dynamic) {
        for (;;) {
            QString name;
            if (!amf3String(&name))
                return false;
            if (name.isEmpty())
                break;
            QVariant value;
            if (!amf3(&value, depth + 1, &w))
                return false;
            // A dynamic member with the name of a sealed one replaces its value.
            members.insert(name, value);
        }
    }
    // The sealed names are kept as the order and the dynamic members are found in members only.
    // Writer::amf3() tells the two apart by this and so writes the object back in the same shape.
    if (traits.className.isEmpty())
        put(out, members);
    else
        put(out, QVariant::fromValue(TypedObject{traits.className, members, traits.sealed}));
    m_objects[slot] = Slot{*out, w, true};
    return addWeight(weight, w);
}

// Reads one marker and its value into out, which must be a fresh variant, and adds what it cost to
// weight. Containers first sum their contents in a w of their own, because their slot needs the
// total.
bool Reader::amf3(QVariant *out, int depth, qint64 *weight)
{
    if (depth > kMaxDepth)
        return fail(u"values nested deeper than %1"_s.arg(kMaxDepth));
    if (!need(1, "a type marker"))
        return false;
    const quint8 marker = quint8(m_data[m_pos++]);
    switch (marker) {
    case A3Undefined:
        put(out);
        return addWeight(weight, 1);
    case A3Null:
        put(out, QVariant::fromValue(nullptr));
        return addWeight(weight, 1);
    case A3False:
    case A3True:
        put(out, marker == A3True);
        return addWeight(weight, 1);
    case A3Integer: {
        quint32 u29;
        if (!amf3U29(&u29))
            return false;
        put(out, signExtend29(u29));
        return addWeight(weight, 1);
    }
    case A3Double: {
        double d;
        if (!readDouble(&d))
            return false;
        put(out, d);
        return addWeight(weight, 1);
    }
    case A3String:
        return amf3StringValue(out) && addWeight(weight, 1);
    case A3XmlDocument:
    case A3Xml:
    case A3ByteArray: {
        quint32 u29;
        bool isRef;
        if (!amf3U29(&u29) || !amf3Ref(u29, out, weight, &isRef))
            return false;
        if (isRef)
            return true;
        const quint32 len = u29 >> 1;
        if (!need(qsizetype(len), marker == A3ByteArray ? "a byte array" : "an XML text"))
            return false;
        if (marker == A3ByteArray)
            put(out, QByteArray(m_data.data() + m_pos, qsizetype(len)));
        else
            put(out,
                QVariant::fromValue(Xml{len ? QString::fromUtf8(m_data.data() + m_pos, qsizetype(len)) : emptyText(),
                                        marker == A3XmlDocument}));
        m_pos += len;
        // Stored after reading, unlike the containers: nothing inside these values could take an
        // index first. The XML and byte array cases count as objects, so an XML text goes into
        // this table and not among the strings.
        m_objects.append(Slot{*out, 1, true});
        return addWeight(weight, 1);
    }
    case A3Date: {
        quint32 u29;
        bool isRef;
        if (!amf3U29(&u29) || !amf3Ref(u29, out, weight, &isRef))
            return false;
        if (isRef)
            return true;
        double ms;
        if (!readDouble(&ms))
            return false;
        QDateTime dt;
        if (!toDate(ms, &dt))
            return fail(u"a date out of range"_s);
        put(out, dt);
        // A date takes an index in AMF3, while in AMF0 it takes none; without this entry all later
        // object references would be off by one.
        m_objects.append(Slot{*out, 1, true});
        return addWeight(weight, 1);
    }
    case A3Array: {
        quint32 u29;
        bool isRef;
        if (!amf3U29(&u29) || !amf3Ref(u29, out, weight, &isRef))
            return false;
        if (isRef)
            return true;
        const quint32 count = u29 >> 1;
        const qsizetype slot = m_objects.size();
        m_objects.append(Slot{});
        qint64 w = 1;
        QVariantMap assoc;
        // The named part comes first and runs up to an empty name; the dense elements follow it.
        for (;;) {
            QString name;
            if (!amf3String(&name))
                return false;
            if (name.isEmpty())
                break;
            QVariant value;
            if (!amf3(&value, depth + 1, &w))
                return false;
            assoc.insert(name, value);
        }
        // Checked only now, because the named part has used up bytes since the count was read.
        if (qsizetype(count) > remaining())
            return fail(u"an array of %1 values in %2 bytes"_s.arg(count).arg(remaining()));
        // Decoded in place: the count is bounded by the bytes left, one per element at least.
        QVariantList dense(count);
        QVariant *element = dense.data();
        for (quint32 i = 0; i < count; ++i) {
            // Lists of texts and integers are what large replies are made of: read those here,
            // without the call and dispatch of a value of any type.
            if (m_pos < m_data.size()) {
                const quint8 m = quint8(m_data[m_pos]);
                // A short cut that must have the same effect as amf3() for these two markers: the
                // text enters the string table and the weight grows by one. Any other marker is
                // left unread for the full call below.
                if (m == A3String || m == A3Integer) {
                    ++m_pos;
                    quint32 u29;
                    if (m == A3String) {
                        if (!amf3StringValue(element + i))
                            return false;
                    } else if (amf3U29(&u29)) {
                        put(element + i, signExtend29(u29));
                    } else {
                        return false;
                    }
                    if (!addWeight(&w, 1))
                        return false;
                    continue;
                }
            }
            if (!amf3(element + i, depth + 1, &w))
                return false;
        }
        // Without named entries the result is a plain list, the form Writer::amf3() also writes as
        // an array.
        if (assoc.isEmpty())
            put(out, dense);
        else
            put(out, QVariant::fromValue(Amf3Array{assoc, dense}));
        m_objects[slot] = Slot{*out, w, true};
        return addWeight(weight, w);
    }
    case A3Object:
        return amf3Object(out, depth, weight);
    case A3VectorInt:
    case A3VectorUInt:
    case A3VectorDouble: {
        quint32 u29;
        bool isRef;
        if (!amf3U29(&u29) || !amf3Ref(u29, out, weight, &isRef))
            return false;
        if (isRef)
            return true;
        const quint32 count = u29 >> 1;
        const qsizetype size = marker == A3VectorDouble ? 8 : 4;
        // One byte for the fixed flag and then the elements: three doubles need 25 bytes.
        // readNumbers() relies on this check and makes none itself.
        if (!need(1 + qsizetype(count) * size, "a vector"))
            return false;
        const bool fixed = m_data[m_pos++] != 0;
        const char *p = m_data.data() + m_pos;
        if (marker == A3VectorInt)
            put(out, QVariant::fromValue(readNumbers<IntVector, qint32>(p, count, fixed)));
        else if (marker == A3VectorUInt)
            put(out, QVariant::fromValue(readNumbers<UIntVector, quint32>(p, count, fixed)));
        else
            put(out, QVariant::fromValue(readNumbers<DoubleVector, double>(p, count, fixed)));
        m_pos += qsizetype(count) * size;
        // Counted by element although they are stored compactly, so a reference to a long vector
        // costs its full length.
        const qint64 w = 1 + qint64(count);
        m_objects.append(Slot{*out, w, true});
        return addWeight(weight, w);
    }
    case A3VectorObject:
    case A3Dictionary: {
        quint32 u29;
        bool isRef;
        if (!amf3U29(&u29) || !amf3Ref(u29, out, weight, &isRef))
            return false;
        if (isRef)
            return true;
        const quint32 count = u29 >> 1;
        quint8 flag;
        if (!readU8(&flag))
            return false;
        // Taken before the elements are read, as for arrays and objects, so that those nested
        // inside get the later indexes.
        const qsizetype slot = m_objects.size();
        m_objects.append(Slot{});
        qint64 w = 1;
        if (marker == A3VectorObject) {
            ObjectVector v;
            v.fixed = flag != 0;
            if (!amf3String(&v.typeName))
                return false;
            // An element takes at least one byte, so this bounds the reservation that follows.
            if (qsizetype(count) > remaining())
                return fail(u"a vector of %1 values in %2 bytes"_s.arg(count).arg(remaining()));
            v.values.reserve(count);
            for (quint32 i = 0; i < count; ++i) {
                QVariant e;
                if (!amf3(&e, depth + 1, &w))
                    return false;
                v.values.append(std::move(e));
            }
            put(out, QVariant::fromValue(v));
        } else {
            Dictionary d;
            d.weakKeys = flag != 0;
            // An entry is a key and a value, at least two bytes: ten remaining bytes allow five
            // entries.
            if (qsizetype(count) > remaining() / 2)
                return fail(u"a dictionary of %1 entries in %2 bytes"_s.arg(count).arg(remaining()));
            d.entries.reserve(count);
            for (quint32 i = 0; i < count; ++i) {
                QVariant key, value;
                if (!amf3(&key, depth + 1, &w) || !amf3(&value, depth + 1, &w))
                    return false;
                // Kept as a list of pairs, so keys of any type, repeated ones too, stay in the
                // order they arrived.
                d.entries.append({key, value});
            }
            put(out, QVariant::fromValue(d));
        }
        m_objects[slot] = Slot{*out, w, true};
        return addWeight(weight, w);
    }
    default:
        return fail(u"the unknown AMF3 type 0x%1"_s.arg(marker, 2, 16, QChar(u'0')));
    }
}

} // namespace amf
