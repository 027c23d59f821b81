// AMF3 values, written and read, with their string, object and trait reference tables.
#include "platform/amf/amf.h"
#include "platform/amf/amf_p.h"

#include <QSet>
#include <QtEndian>
#include <cstring>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace amf {

using namespace detail;

namespace {

// The range a signed 29-bit integer can hold, -268435456 to 268435455. Anything outside must go as
// a double: amf3U29() keeps 29 bits only, and 268435456 would be read back as -268435456.
constexpr qint32 kU29Min = -(1 << 28);
constexpr qint32 kU29Max = (1 << 28) - 1;
// A length shares its 29 bits with the low bit that marks inline data, which leaves 28 for the
// length itself.
constexpr quint32 kU29LengthMax = (1u << 28) - 1;

// The type byte in front of a value. False and true are two markers without a payload. Class names
// and member names have no marker, because their place already says that a string follows; they go
// straight through amf3String().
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

// Elements of a numeric vector, big-endian and back to back; the caller checked the length.
template <typename Vector, typename T> Vector readNumbers(const char *p, quint32 count, bool fixed)
{
    Vector v;
    v.fixed = fixed;
    v.values.resize(count);
    // The count comes from a 29-bit integer shifted right by one, so it is below 2^28 and the
    // offset 8 * i fits in 32 bits.
    for (quint32 i = 0; i < count; ++i) {
        if constexpr (std::is_same_v<T, double>) {
            const quint64 bits = qFromBigEndian<quint64>(p + 8 * i);
            // Copies the bit pattern, where a cast would convert the number: 0x3FF0000000000000
            // has to become 1.0.
            std::memcpy(&v.values[i], &bits, 8);
        } else {
            v.values[i] = qFromBigEndian<T>(p + 4 * i);
        }
    }
    return v;
}

// Bit 28 is the sign. 0x1FFFFFFF is 536870911, and taking away 536870912 gives -1, while
// 0x0FFFFFFF has the bit clear and stays 268435455.
inline int signExtend29(quint32 u29)
{
    const qint32 n = qint32(u29);
    return (n & 0x10000000) ? n - 0x20000000 : n;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Writer

void Writer::resetAmf3Tables()
{
    // Indices start at 0 again after this, so the reading side has to reset its tables at the same
    // point of the stream, or references will name the wrong entries.
    m_strings.clear();
    m_traits.clear();
}

void Writer::writeAmf3(const QVariant &value)
{
    amf3(value);
}

// Writes the low 29 bits in one to four bytes, highest bits first. Each of the first three bytes
// holds seven bits and uses its top bit to say that another follows: 127 is 7F, 128 is 81 00.
void Writer::amf3U29(quint32 v)
{
    // Dropping the top three bits is what lets negative integers through: -1 becomes 0x1FFFFFFF,
    // goes out as FF FF FF FF, and signExtend29() restores it on reading.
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
        // The fourth byte has no continuation bit and carries eight bits, hence shifts of 22, 15
        // and 8 instead of multiples of seven. 0x200000 goes out as 80 C0 80 00.
        const char b[4] = {char((v >> 22) | 0x80), char(((v >> 15) & 0x7F) | 0x80), char(((v >> 8) & 0x7F) | 0x80),
                           char(v & 0xFF)};
        m_buf.append(b, 4);
    }
}

// Writes a text inline, its length in bytes shifted left by one with the low bit set: "abc" is 07
// 61 62 63. It leaves the string table alone. XML texts use it directly for that reason, since the
// reader does not enter them among its strings either.
void Writer::amf3Utf8(const QByteArray &utf8)
{
    // A length beyond 2^28 - 1 has no encoding; such text is cut rather than corrupt the stream.
    const QByteArray text = cutUtf8(utf8, kU29LengthMax);
    amf3U29((quint32(text.size()) << 1) | 1);
    m_buf.append(text);
}

// Sends a text in full the first time and as its table index after that. The index is shifted left
// with the low bit clear, so the string at index 5 is the single byte 0A.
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
    // The size is taken before the insertion, so the first string gets index 0. The reader appends
    // non-empty inline strings in the same order, and the two tables match only as long as both
    // sides follow this rule.
    m_strings.insert(s, int(m_strings.size()));
    amf3Utf8(s.toUtf8());
}

// Writes the traits, then the sealed values by position without names, and for a dynamic object
// the other members as name and value pairs. Equal traits are sent in full once and by index
// later. The sealed list must come without empty or repeated names, which amf3() sees to.
void Writer::amf3Object(const QString &className, const QVariantMap &members, const QStringList &sealed, bool dynamic)
{
    m_buf.append(char(A3Object));
    // Each name after its length: names may hold any character, so no separator could tell a
    // class "A" with a member "B" from a class "A<separator>B" with none.
    QString key;
    // Only an estimate, with 16 characters for a name and two for its length; a wrong guess costs
    // a reallocation and nothing else.
    key.reserve(className.size() + 16 * sealed.size() + 2 * (sealed.size() + 1) + 1);
    // A QChar holds 16 bits, so the length is stored as two of them: the name "A" adds 0, 1 and
    // then the letter.
    const auto part = [&key](const QString &name) {
        key += QChar(char16_t(quint32(name.size()) >> 16));
        key += QChar(char16_t(name.size() & 0xffff));
        key += name;
    };
    part(className);
    for (const QString &name : sealed)
        part(name);
    // The flag belongs to the key because the reader takes it from the traits to decide whether
    // named pairs follow. Two objects that differ only in this may not share an entry.
    key += dynamic ? QChar(u'd') : QChar(u's');
    const auto it = m_traits.constFind(key);
    if (it != m_traits.constEnd()) {
        // Bit 0 set means this is no object reference, and bit 1 clear means the traits are given
        // by index: index 2 becomes 9.
        amf3U29((quint32(it.value()) << 2) | 0x01);
    } else {
        m_traits.insert(key, int(m_traits.size()));
        // Bits 0 and 1 set announce inline traits. Bit 2, for externalizable classes, stays clear,
        // bit 3 is the dynamic flag, and the count starts at bit 4. Two sealed names on a dynamic
        // object give 32 + 8 + 3 = 43, and a plain map gives 11.
        amf3U29((quint32(sealed.size()) << 4) | (dynamic ? 0x08 : 0) | 0x03);
        amf3String(className);
        for (const QString &name : sealed)
            amf3String(name);
    }
    // The reader matches these values to names by position alone. A sealed name without a member
    // therefore still gets a value, undefined, or those after it would land under the wrong names.
    for (const QString &name : sealed)
        amf3(members.value(name));
    if (!dynamic)
        return;
    // A plain map has nothing to filter out, so it is spared the building of a set.
    if (sealed.isEmpty()) {
        for (auto m = members.begin(); m != members.end(); ++m) {
            if (m.key().isEmpty())
                continue;
            amf3String(m.key());
            amf3(m.value());
        }
    } else {
        const QSet<QString> isSealed(sealed.begin(), sealed.end());
        for (auto m = members.begin(); m != members.end(); ++m) {
            // Sealed members have already gone out by position, and an empty name would end the
            // list too early.
            if (m.key().isEmpty() || isSealed.contains(m.key()))
                continue;
            amf3String(m.key());
            amf3(m.value());
        }
    }
    // The empty name that closes the dynamic members. It is needed even when there were none, as
    // the reader takes names until it meets it.
    m_buf.append(char(0x01));
}

// Writes what the vector types have in common: the count, the fixed flag, and a type name for
// object vectors only. The caller passes in how to write an element, because numbers go raw while
// the elements of an object vector are full values with markers. A non-fixed int vector of 1 and
// -1 is 0D 05 00, then 00 00 00 01 and FF FF FF FF.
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

// Tries the types in the same sequence as amf0(). Lengths and counts go out as n * 2 + 1, where
// the low bit says that the content follows; a clear bit would be read as a reference.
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
        // A longer array has no encodable length, so it is cut. Bytes may be cut anywhere, whereas
        // amf3Utf8() leaves the cutting of a text to cutUtf8().
        const QByteArray b = v.toByteArray().left(kU29LengthMax);
        m_buf.append(char(A3ByteArray));
        amf3U29((quint32(b.size()) << 1) | 1);
        m_buf.append(b);
        return;
    }
    case QMetaType::QDateTime:
        m_buf.append(char(A3Date));
        // Only the inline bit of this integer matters for a date, which has no length. Unlike
        // AMF0, no time zone field follows the milliseconds.
        m_buf.append(char(0x01));
        writeDouble(fromDate(v.toDateTime()));
        return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList l = v.toList();
        m_buf.append(char(A3Array));
        amf3U29((quint32(l.size()) << 1) | 1);
        // The named part comes before the dense elements, so a plain list has to close it at once
        // with an empty name. A list holding only true is 09 03 01 03.
        m_buf.append(char(0x01));
        for (const QVariant &e : l)
            amf3(e);
        return;
    }
    case QMetaType::QVariantMap:
        // The case label has established that the variant holds exactly this type, which is what
        // makes the cast from constData() valid. It reads the map in place.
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
        if (type == QMetaType::ULongLong || type == QMetaType::ULong) {
            // The comparison has to be unsigned. 18446744073709551615 seen as signed is -1, which
            // would pass the range test and be sent as the integer -1.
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
            inRange = n >= kU29Min && n <= kU29Max;
        }
        if (inRange) {
            m_buf.append(char(A3Integer));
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
        // The count of sealed names has to match the values sent, one for each name, so empty and
        // repeated names go first: b, "", b, a becomes b, a.
        sealed.removeAll(QString());
        sealed.removeDuplicates();
        bool dynamic = false;
        const QSet<QString> isSealed(sealed.begin(), sealed.end());
        // The object is dynamic only if some member is missing from the order list. With the order
        // a and the members a and b, a is sealed and b follows as a named pair. An empty name does
        // not count, since amf3Object() would skip it.
        for (auto it = o.members.begin(); it != o.members.end() && !dynamic; ++it)
            dynamic = !it.key().isEmpty() && !isSealed.contains(it.key());
        amf3Object(o.className, o.members, sealed, dynamic);
        return;
    }
    if (type == qMetaTypeId<EcmaArray>() || type == qMetaTypeId<Amf3Array>()) {
        // The entries of an ECMA array all go into the named part, even those with keys like "0",
        // and the dense count is 0. If it has named entries it reads back as an Amf3Array, not as
        // an EcmaArray.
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
        // Ends the named part. The dense elements follow without keys, and the count written above
        // says how many there are.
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
        // Kept in a local because amf3Vector() gets a pointer to its type name. An empty name is
        // written too, as the byte 01, since the reader expects one for this type.
        const ObjectVector vec = v.value<ObjectVector>();
        amf3Vector(
            A3VectorObject, vec, [this](const QVariant &e) { amf3(e); }, &vec.typeName);
        return;
    }
    if (type == qMetaTypeId<Dictionary>()) {
        const Dictionary d = v.value<Dictionary>();
        m_buf.append(char(A3Dictionary));
        // One count covers a key and a value together. Keys are written as full values with
        // markers, because unlike member names they may be of any type.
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

void Reader::resetAmf3Tables()
{
    // The next string, object and traits each get index 0 again. All three go together, as they do
    // when the writing side starts afresh.
    m_strings.clear();
    m_objects.clear();
    m_traits.clear();
}

// Fills *out only after the whole value has been read. A failure may leave half-filled slots in
// the tables, but nothing reads them, as the reader then refuses further values.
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

// Takes over from amf3U29() when the first byte is 0x80 or more, or when no data is left. Three
// bytes give seven bits each and a fourth gives eight, so 81 00 is 128 and FF FF FF FF is
// 0x1FFFFFFF. m_pos moves only once the whole integer is there.
bool Reader::amf3U29Long(quint32 *out)
{
    const char *p = m_data.data() + m_pos;
    const qsizetype left = m_data.size() - m_pos;
    quint32 v = 0;
    for (int i = 0; i < 3; ++i) {
        // need() is bound to fail here, as fewer than i + 1 bytes are left. It is called to record
        // the error and return false.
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

// The low bit tells the two forms apart: clear means an index into m_strings, set means that many
// bytes of text follow. Used for names, whereas string values go through amf3StringValue().
bool Reader::amf3String(QString *out)
{
    quint32 u29;
    if (!amf3U29(&u29))
        return false;
    if ((u29 & 1) == 0) {
        const quint32 index = u29 >> 1;
        if (index >= quint32(m_strings.size()))
            return fail(u"string reference %1 to one of %2 strings"_s.arg(index).arg(m_strings.size()));
        *out = m_strings.at(index);
        return true;
    }
    const quint32 len = u29 >> 1;
    // The empty string gets no index. Entering it in the table would shift the strings after it
    // against the writer's numbering.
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

// Reads and extends the same m_strings as amf3String(), so a change to the table rules must be
// made in both, or the indices drift apart.
bool Reader::amf3StringValue(QVariant *out)
{
    // amf3String() straight into a variant, without the copies in between.
    quint32 u29;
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
    put(out, text);
    // The text is moved away here, so this has to come after it was put into the variant.
    m_strings.append(std::move(text));
    return true;
}

// Called by the types that can be sent as an object reference, with the integer that follows their
// marker. If bit 0 is set, the result is true with *isRef false, and the caller goes on to read
// the content. Otherwise the value is copied from the table and its weight charged: 06 stands for
// object 3. A caller must check both the result and *isRef.
bool Reader::amf3Ref(quint32 u29, QVariant *out, qint64 *weight, bool *isRef)
{
    *isRef = (u29 & 1) == 0;
    if (!*isRef)
        return true;
    const quint32 index = u29 >> 1;
    if (index >= quint32(m_objects.size()))
        return fail(u"object reference %1 to one of %2 objects"_s.arg(index).arg(m_objects.size()));
    const Slot &s = m_objects.at(index);
    // The object is still being read, so the reference would close a cycle, and there is no
    // finished value to hand out.
    if (!s.done)
        return fail(u"object reference %1 to an object that contains it"_s.arg(index));
    put(out, s.value);
    return addWeight(weight, s.weight);
}

// The low bits of the first integer choose the form: bit 0 clear is an object reference, 01 refers
// to earlier traits, and 11 brings new ones. Sealed values then come by position and dynamic ones
// by name, all gathered into one map.
bool Reader::amf3Object(QVariant *out, int depth, qint64 *weight)
{
    quint32 u29;
    if (!amf3U29(&u29))
        return false;
    bool isRef;
    // Handles two outcomes at once: a resolved reference ends here with true, and a bad one with
    // false.
    if (!amf3Ref(u29, out, weight, &isRef) || isRef)
        return !failed();
    Traits traits;
    if ((u29 & 2) == 0) {
        const quint32 index = u29 >> 2;
        if (index >= quint32(m_traits.size()))
            return fail(u"trait reference %1 to one of %2 traits"_s.arg(index).arg(m_traits.size()));
        // A copy, because objects nested in this one may append to m_traits and move its elements
        // while the names are still in use.
        traits = m_traits.at(index);
    } else {
        traits.externalizable = (u29 & 4) != 0;
        traits.dynamic = (u29 & 8) != 0;
        const quint32 count = u29 >> 4;
        if (!amf3String(&traits.className))
            return false;
        if (!traits.externalizable) {
            // A name takes at least one byte, so a larger count is false. Testing before reserve()
            // keeps a made-up count from claiming memory.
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
        // The traits must be in the table before the members are read, since a nested object of
        // the same class may already refer to them.
        m_traits.append(traits);
    }
    if (traits.externalizable)
        return fail(
            u"the externalizable class \"%1\" has a private encoding that cannot be read"_s.arg(traits.className));

    // Objects are numbered in the order they open, so the outer one takes its index before those
    // inside it. The slot stays unfinished until the end, which is how amf3Ref() recognizes a
    // cycle.
    const qsizetype slot = m_objects.size();
    m_objects.append(Slot{});
    qint64 w = 1;
    QVariantMap members;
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
            members.insert(name, value);
        }
    }
    // The sealed names become the order list, so that writing the object again gives the same
    // trait layout. Dynamic members appear in the map only, and that is how the writer knows them.
    if (traits.className.isEmpty())
        put(out, members);
    else
        put(out, QVariant::fromValue(TypedObject{traits.className, members, traits.sealed}));
    m_objects[slot] = Slot{*out, w, true};
    return addWeight(weight, w);
}

// Object references count XML texts, byte arrays, dates, arrays, objects, vectors and
// dictionaries. An inline value of these types has to add exactly one slot to m_objects, and the
// others none, or later references would find the wrong value.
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
        // Nothing can be nested in these types, so the finished value is appended in one go, with
        // no slot set aside beforehand. It weighs 1 whatever its length.
        m_objects.append(Slot{*out, 1, true});
        return addWeight(weight, 1);
    }
    case A3Date: {
        quint32 u29;
        bool isRef;
        if (!amf3U29(&u29) || !amf3Ref(u29, out, weight, &isRef))
            return false;
        // amf3Ref() has already set *out and charged the weight. A reference gets no slot of its
        // own.
        if (isRef)
            return true;
        double ms;
        if (!readDouble(&ms))
            return false;
        QDateTime dt;
        if (!toDate(ms, &dt))
            return fail(u"a date out of range"_s);
        put(out, dt);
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
        // The test waits until the named entries are read, because only the bytes left after them
        // can hold dense elements.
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
                // Neither type can contain other values, and the weight of 1 added below is what
                // amf3() would charge, so the shortcut changes speed and not the outcome of the
                // count.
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
        if (assoc.isEmpty())
            put(out, dense);
        else
            put(out, QVariant::fromValue(Amf3Array{assoc, dense}));
        // Replaces the placeholder with the finished value. Of an array with two integers w is 3,
        // and each later reference to it costs 3 too.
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
        // Covers the flag byte and all the numbers in one test, as readNumbers() does no checks of
        // its own: three doubles need 1 + 24 = 25 bytes.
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
        // Each number counts as a value although it has no marker, so a reference to a long vector
        // is charged by its length.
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
        // Unlike the numeric vectors, these two hold values that may be objects themselves, so the
        // slot must be taken before any element is read.
        const qsizetype slot = m_objects.size();
        m_objects.append(Slot{});
        qint64 w = 1;
        if (marker == A3VectorObject) {
            ObjectVector v;
            v.fixed = flag != 0;
            if (!amf3String(&v.typeName))
                return false;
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
            // An entry is a key and a value of at least one byte each, so ten bytes can hold five
            // entries at most.
            if (qsizetype(count) > remaining() / 2)
                return fail(u"a dictionary of %1 entries in %2 bytes"_s.arg(count).arg(remaining()));
            d.entries.reserve(count);
            for (quint32 i = 0; i < count; ++i) {
                QVariant key, value;
                // The key comes first on the wire, and || evaluates from left to right, which
                // keeps the two reads in that order. Entries with equal keys are all kept.
                if (!amf3(&key, depth + 1, &w) || !amf3(&value, depth + 1, &w))
                    return false;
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
