// AMF0 values, written and read; an AMF3 value inside one (0x11) is amf3.cpp's.
#include "platform/amf/amf.h"
#include "platform/amf/amf_p.h"

#include <QSet>
#include <QtEndian>

using namespace Qt::StringLiterals;

namespace amf {

using namespace detail;

namespace {

// The type byte that opens a value: the writer puts it before the payload, and Reader::amf0()
// switches on it. The writer emits no A0MovieClip, A0Reference, A0Unsupported or A0RecordSet, so a
// value that occurs twice in a tree is written out twice.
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
    A0AvmPlus = 0x11,
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Writer

void Writer::writeAmf0(const QVariant &value)
{
    amf0(value);
}

// Writes the pairs in the map's key order and closes them; the marker, and the class name or count
// that some types have, must already be in the buffer. The map {"a": true} becomes 00 01 61 01 01
// and then 00 00 09, and an empty map is just those last three bytes.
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

// Tests the built-in Qt types in the switch, then the integers, then the amf types, whose ids are
// only assigned at run time and so cannot be case labels. Where AMF0 has no form for a value, 0x11
// goes out first and amf3() writes the whole value, using the string and trait tables this Writer
// keeps for AMF3.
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
    case QMetaType::QString: {
        const QByteArray utf8 = v.toString().toUtf8();
        // The limit applies to UTF-8 bytes, not to characters: 40000 letters of two bytes each
        // make 80000 bytes and need the long form.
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
        // A hash has no fixed order; going through a map gives it sorted keys, so equal contents
        // are written alike.
        amf0Members(asMap(v));
        return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        const QVariantList l = v.toList();
        writeU8(A0StrictArray);
        // A strict array has no end marker, so this count is what tells the reader where the array
        // stops.
        writeU32(quint32(l.size()));
        for (const QVariant &e : l)
            amf0(e);
        return;
    }
    case QMetaType::QDateTime:
        writeU8(A0Date);
        writeDouble(fromDate(v.toDateTime()));
        // The time zone field that follows the milliseconds. Reader::amf0() reads these two bytes
        // to get past them and does not apply them.
        writeU16(0);
        return;
    case QMetaType::QByteArray:
        writeU8(A0AvmPlus);
        amf3(v);
        return;
    default:
        break;
    }
    // AMF0 has no integer type, so these go as doubles and are exact up to 2^53. The two unsigned
    // types are fetched unsigned, because a value above 2^63 - 1 would turn negative on the signed
    // path.
    if (isIntegerType(type)) {
        writeU8(A0Number);
        writeDouble(type == QMetaType::ULongLong || type == QMetaType::ULong ? double(v.toULongLong())
                                                                             : double(v.toLongLong()));
        return;
    }
    if (type == qMetaTypeId<TypedObject>()) {
        const TypedObject o = v.value<TypedObject>();
        // Here the order list is not used: the members go out in key order, as those of a map do.
        if (o.className.isEmpty()) {
            writeU8(A0Object);
            amf0Members(o.members);
            return;
        }
        writeU8(A0TypedObject);
        writeUtf8(o.className);
        // The trait order first, so an AMF0 peer sees the members as the class declares them.
        QSet<QString> written;
        // The order list may hold repeated names or names without a member, and both are skipped.
        // With the order b, a, b, x and the members a, b, c, this loop writes b and a, and the
        // next one adds c.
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
        // With no named entries the dense part says everything, so it is written as a strict
        // array: the dense list 1, 2 starts with 0A and a count of 2.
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
        // Marker 0x0F reads back with legacy set to true, so the other kind has to go through AMF3
        // to keep its flag.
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
    // The recursion is one step deep, since the new variant holds a QString and the switch above
    // handles that.
    if (v.canConvert<QString>()) {
        amf0(QVariant(v.toString()));
        return;
    }
    writeU8(A0Undefined);
}

// ---------------------------------------------------------------------------------------------
// Reader

void Reader::resetAmf0Table()
{
    // The next container read gets index 0 again, and a reference to one read before this call no
    // longer finds it.
    m_amf0Refs.clear();
}

// Decodes into a local variant, so *out keeps its old value when the input breaks off or is
// malformed. After an earlier failure nothing is read, because m_pos may stand in the middle of a
// value.
bool Reader::readAmf0(QVariant *out)
{
    if (failed())
        return false;
    QVariant v;
    // One budget for the whole reader: the values of one message may all reference one tree.
    if (!amf0(&v, 0, &m_expanded))
        return false;
    *out = v;
    return true;
}

// Adds pairs to *members up to and including the end marker, for a container that sits at the
// given depth. Entries already in the map stay, and a name that comes twice keeps its last value.
// The weights of the values go to the container's own counter.
bool Reader::amf0Members(QVariantMap *members, int depth, qint64 *weight)
{
    for (;;) {
        if (!need(2, "a member name"))
            return false;
        const quint16 len = qFromBigEndian<quint16>(m_data.data() + m_pos);
        m_pos += 2;
        if (len == 0) {
            if (!need(1, "the object end marker"))
                return false;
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

// Decodes the value at m_pos, leaves m_pos just behind it and adds its weight to *weight. A simple
// value weighs 1; a container counts itself and its contents in a local w, so a list of three
// numbers weighs 4, and a later reference to it adds 4 again.
bool Reader::amf0(QVariant *out, int depth, qint64 *weight)
{
    // The outermost value has depth 0, so depth 128 still passes and 129 fails. This bounds the
    // recursion, which deeply nested input could otherwise drive until the stack runs out.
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
        // need() also refuses a negative size, which is what a length above 2^31 - 1 would become
        // where qsizetype has 32 bits.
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
    // Neither marker has a payload. Both give an invalid QVariant, so an unsupported value that is
    // written again becomes 0x06.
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
        // References count containers in the order they open, so the slot is taken before the
        // members are read: with one object inside another, the outer is 0 and the inner 1. The
        // code keeps an index and not a C++ reference because nested containers append to the list
        // and may move its elements.
        const qsizetype slot = m_amf0Refs.size();
        m_amf0Refs.append(Slot{});
        qint64 w = 1;
        QVariantMap members;
        if (marker == A0TypedObject) {
            // Keep the wire order: it is the class's member order.
            QStringList order;
            for (;;) {
                if (!need(2, "a member name"))
                    return false;
                const quint16 len = qFromBigEndian<quint16>(m_data.data() + m_pos);
                // The length is only looked at here. m_pos stays in front of it, so that
                // amf0Members() below finds the empty name and checks the marker behind it.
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
                // A repeated name keeps its first place in the order but takes its last value:
                // b=1, a=2, b=3 gives the order b, a with b as 3.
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
        // From here on references to this container resolve. The stored w charges each of them for
        // the whole tree and not for a single value.
        m_amf0Refs[slot] = Slot{*out, w, true};
        return addWeight(weight, w);
    }
    case A0StrictArray: {
        quint32 count;
        if (!readU32(&count))
            return false;
        // An element takes at least one byte, so a larger count cannot be true. The test has to
        // come before the list is created, or a few bytes could ask for billions of elements.
        if (qsizetype(count) > remaining())
            return fail(u"an array of %1 values in %2 bytes"_s.arg(count).arg(remaining()));
        const qsizetype slot = m_amf0Refs.size();
        m_amf0Refs.append(Slot{});
        qint64 w = 1;
        QVariantList list(count);
        // The pointer stays valid through the loop because the list is neither resized nor copied
        // until all its elements are read.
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
        // The container is still being read, so it has no value to copy, and a QVariant tree could
        // not hold a cycle.
        if (!s.done)
            return fail(u"reference %1 to a value that contains it"_s.arg(index));
        put(out, s.value);
        return addWeight(weight, s.weight);
    }
    case A0Date: {
        double ms;
        quint16 zone;
        if (!readDouble(&ms) || !readU16(&zone))
            return false;
        QDateTime dt;
        if (!toDate(ms, &dt))
            return fail(u"a date out of range"_s);
        put(out, dt);
        return addWeight(weight, 1);
    }
    case A0AvmPlus:
        // The switch counts as one more level of nesting. References inside the AMF3 value look
        // into m_objects, not into the AMF0 table.
        return amf3(out, depth + 1, weight);
    case A0ObjectEnd:
        // A proper end marker follows an empty name and is consumed by amf0Members(), so one that
        // arrives here is out of place.
        return fail(u"an object end marker where a value belongs"_s);
    case A0MovieClip:
    case A0RecordSet:
        return fail(u"the reserved type 0x%1"_s.arg(marker, 2, 16, QChar(u'0')));
    default:
        return fail(u"the unknown AMF0 type 0x%1"_s.arg(marker, 2, 16, QChar(u'0')));
    }
}

} // namespace amf
