// What both formats are built from: access to decoded values, big-endian numbers and 16-bit
// length UTF-8 strings, and the reader's errors. AMF0 values are in amf0.cpp, AMF3 in amf3.cpp.
#include "platform/amf/amf.h"

#include "platform/amf/amf_p.h"

#include <QtEndian>
#include <cstring>

using namespace Qt::StringLiterals;

namespace amf {

using namespace detail;

// ---------------------------------------------------------------------------------------------
// Access helpers

QVariantMap asMap(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::QVariantMap)
        return value.toMap();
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
template <typename T> QVariantList toVariantList(const QList<T> &values)
{
    QVariantList l;
    l.reserve(values.size());
    for (const T &v : values)
        l.append(QVariant::fromValue(v));
    return l;
}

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

// ---------------------------------------------------------------------------------------------
// Reader

Reader::Reader(QByteArrayView data) : m_data(data) {}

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

} // namespace amf
