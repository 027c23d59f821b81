// AMF0 and AMF3 values as QVariant trees, and the codec that reads and writes them.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

//! How values map to QVariant (both directions unless noted):
//!
//! | AMF                              | QVariant                                             |
//! |----------------------------------|------------------------------------------------------|
//! | undefined (AMF0 0x06, AMF3 0x00) | invalid QVariant()                                   |
//! | null                             | QVariant::fromValue(nullptr)                         |
//! | boolean                          | bool                                                 |
//! | AMF0 number, AMF3 double         | double (writers take float too)                      |
//! | AMF3 integer                     | int (writers take any integer type; outside the      |
//! |                                  | 29-bit range it goes as a double)                    |
//! | string, long string              | QString (AMF0 picks short or long by UTF-8 length)   |
//! | anonymous object                 | QVariantMap (QVariantHash is written too)            |
//! | typed object                     | amf::TypedObject                                     |
//! | ECMA array                       | amf::EcmaArray, so it round-trips; use amf::asMap()  |
//! | strict array, AMF3 dense array   | QVariantList (QStringList is written too)            |
//! | AMF3 array with named entries    | amf::Amf3Array                                       |
//! | date                             | QDateTime in UTC; an invalid QDateTime is NaN        |
//! | xml (AMF0 0x0F, AMF3 0x07/0x0B)  | amf::Xml                                             |
//! | AMF3 byte array                  | QByteArray                                           |
//! | AMF3 vectors                     | amf::IntVector, UIntVector, DoubleVector, ObjectVector|
//! | AMF3 dictionary                  | amf::Dictionary                                      |
//!
//! AMF0 has no byte array, vector, dictionary or E4X xml: the AMF0 writer switches such a value
//! to AMF3 (0x11). An amf::Amf3Array with named entries goes to AMF0 as an ECMA array whose dense
//! part is keyed "0", "1", ... A QVariant of any other type is written as its text when it
//! converts to QString, else as undefined.
//!
//! Callers reading a gateway's answer should go through asMap() and asList(): servers send the
//! same keyed data as an object, a typed object or an ECMA array, and a list as a strict array
//! or an ECMA array keyed "0", "1", ...
namespace amf {

//! Nesting the reader accepts: far beyond any real message, far below what the stack takes.
inline constexpr int kMaxDepth = 128;
//! What one Reader may produce once references are expanded, counted in values. References let
//! a few bytes stand for a tree exponentially large; anyone walking such a tree would never finish.
inline constexpr qint64 kMaxExpandedValues = 16 * 1024 * 1024;

struct TypedObject
{
    QString className;
    QVariantMap members;
    //! Sealed member names in trait order; members not listed here are dynamic members (AMF3).
    //! An AMF0 typed object has no traits: its members are listed in wire order.
    QStringList order;
    friend bool operator==(const TypedObject &a, const TypedObject &b)
    {
        return a.className == b.className && a.members == b.members && a.order == b.order;
    }
};

struct EcmaArray
{
    QVariantMap entries;
    friend bool operator==(const EcmaArray &a, const EcmaArray &b) { return a.entries == b.entries; }
};

//! An AMF3 array that has named entries besides (or instead of) its dense part.
struct Amf3Array
{
    QVariantMap assoc;
    QVariantList dense;
    friend bool operator==(const Amf3Array &a, const Amf3Array &b) { return a.assoc == b.assoc && a.dense == b.dense; }
};

struct Xml
{
    QString text;
    //! true: the old XMLDocument type (AMF0 0x0F, AMF3 0x07); false: E4X XML (AMF3 0x0B).
    bool legacy = false;
    friend bool operator==(const Xml &a, const Xml &b) { return a.text == b.text && a.legacy == b.legacy; }
};

struct IntVector
{
    QList<qint32> values;
    bool fixed = false;
    friend bool operator==(const IntVector &a, const IntVector &b)
    {
        return a.values == b.values && a.fixed == b.fixed;
    }
};

struct UIntVector
{
    QList<quint32> values;
    bool fixed = false;
    friend bool operator==(const UIntVector &a, const UIntVector &b)
    {
        return a.values == b.values && a.fixed == b.fixed;
    }
};

struct DoubleVector
{
    QList<double> values;
    bool fixed = false;
    friend bool operator==(const DoubleVector &a, const DoubleVector &b)
    {
        return a.values == b.values && a.fixed == b.fixed;
    }
};

struct ObjectVector
{
    //! Element class name; empty for Vector.<Object>.
    QString typeName;
    QVariantList values;
    bool fixed = false;
    friend bool operator==(const ObjectVector &a, const ObjectVector &b)
    {
        return a.typeName == b.typeName && a.values == b.values && a.fixed == b.fixed;
    }
};

struct Dictionary
{
    //! Keys may be any value, so entries are pairs in wire order.
    QList<QPair<QVariant, QVariant>> entries;
    bool weakKeys = false;
    friend bool operator==(const Dictionary &a, const Dictionary &b)
    {
        return a.entries == b.entries && a.weakKeys == b.weakKeys;
    }
};

//! Members of an object, a typed object, an ECMA array or the named part of an AMF3 array (its
//! dense part joins as "0", "1", ...); an empty map for anything else.
QVariantMap asMap(const QVariant &value);
//! Elements of a strict array, an AMF3 array's dense part, a vector, or an ECMA array or object
//! whose keys are exactly "0" to "n-1"; an empty list for anything else.
QVariantList asList(const QVariant &value);
//! True for a value that stands for "nothing": undefined or null.
bool isNullish(const QVariant &value);

class Writer
{
public:
    Writer() = default;

    void writeAmf0(const QVariant &value);
    //! The string and trait tables persist across calls until resetAmf3Tables(), so a caller
    //! decides how far references may reach. The writer never emits object references: values
    //! have no identity, and a copy is always valid.
    void writeAmf3(const QVariant &value);
    void resetAmf3Tables();

    void writeU8(quint8 v);
    void writeU16(quint16 v);
    void writeU32(quint32 v);
    void writeDouble(double v);
    //! A UTF-8 string with a 16-bit length; text longer than 65535 bytes is cut at a character.
    void writeUtf8(const QString &s);
    void writeRaw(QByteArrayView bytes);

    QByteArray data() const { return m_buf; }
    qsizetype size() const { return m_buf.size(); }
    void reserve(qsizetype n) { m_buf.reserve(n); }

private:
    void amf0(const QVariant &value);
    void amf3(const QVariant &value);
    void amf0Members(const QVariantMap &members);
    void amf3String(const QString &s);
    void amf3Utf8(const QByteArray &utf8);
    void amf3U29(quint32 v);
    template <typename Vector, typename Element>
    void amf3Vector(quint8 marker, const Vector &vec, Element writeElement, const QString *typeName = nullptr);
    void amf3Object(const QString &className, const QVariantMap &members, const QStringList &sealed, bool dynamic);

    QByteArray m_buf;
    QHash<QString, int> m_strings;
    QHash<QString, int> m_traits;
};

class Reader
{
public:
    //! The reader does not copy: data must outlive it.
    explicit Reader(QByteArrayView data);
    //! A temporary would be gone before the first read.
    explicit Reader(QByteArray &&) = delete;

    //! Reads one value; false on error (error() says why and where). After an error the reader
    //! stays failed.
    bool readAmf0(QVariant *out);
    //! The AMF3 string, object and trait tables persist across readAmf3() calls and across the
    //! AMF0 0x11 switches of one Reader, as values of one message share them.
    bool readAmf3(QVariant *out);
    void resetAmf3Tables();
    //! The AMF0 reference table persists across readAmf0() calls until reset.
    void resetAmf0Table();

    bool readU8(quint8 *out);
    bool readU16(quint16 *out);
    bool readU32(quint32 *out);
    bool readDouble(double *out);
    //! A UTF-8 string with a 16-bit length.
    bool readUtf8(QString *out);
    //! Skips n bytes, or fails when fewer remain.
    bool skip(qsizetype n);

    qsizetype pos() const { return m_pos; }
    qsizetype remaining() const { return m_data.size() - m_pos; }
    bool atEnd() const { return m_pos >= m_data.size(); }
    bool failed() const { return !m_error.isEmpty(); }
    //! Values produced so far, references expanded.
    qint64 expandedValues() const { return m_expanded; }
    QString error() const { return m_error; }

private:
    struct Slot
    {
        QVariant value;
        qint64 weight = 1;
        bool done = false;
    };
    struct Traits
    {
        QString className;
        QStringList sealed;
        bool dynamic = false;
        bool externalizable = false;
    };

    bool fail(const QString &what);
    bool need(qsizetype n, const char *what) { return (n >= 0 && n <= m_data.size() - m_pos) || needFailed(n, what); }
    bool needFailed(qsizetype n, const char *what);
    bool amf0(QVariant *out, int depth, qint64 *weight);
    bool amf0Members(QVariantMap *members, int depth, qint64 *weight);
    bool amf0Ref(qsizetype *slot);
    bool amf3(QVariant *out, int depth, qint64 *weight);
    bool amf3U29(quint32 *out)
    {
        // Most integers, lengths and references of a message fit in one byte.
        if (m_pos < m_data.size() && quint8(m_data[m_pos]) < 0x80) {
            *out = quint8(m_data[m_pos++]);
            return true;
        }
        return amf3U29Long(out);
    }
    bool amf3U29Long(quint32 *out);
    bool amf3String(QString *out);
    bool amf3Ref(quint32 u29, QVariant *out, qint64 *weight, bool *isRef);
    bool amf3Object(QVariant *out, int depth, qint64 *weight);
    bool amf3StringValue(QVariant *out);
    bool addWeight(qint64 *total, qint64 add)
    {
        *total += add;
        return *total <= kMaxExpandedValues || tooManyValues();
    }
    bool tooManyValues();

    QByteArrayView m_data;
    qsizetype m_pos = 0;
    QString m_error;
    QList<Slot> m_amf0Refs;
    QList<QString> m_strings;
    QList<Slot> m_objects;
    QList<Traits> m_traits;
    qint64 m_expanded = 0;
};

} // namespace amf

Q_DECLARE_METATYPE(amf::TypedObject)
Q_DECLARE_METATYPE(amf::EcmaArray)
Q_DECLARE_METATYPE(amf::Amf3Array)
Q_DECLARE_METATYPE(amf::Xml)
Q_DECLARE_METATYPE(amf::IntVector)
Q_DECLARE_METATYPE(amf::UIntVector)
Q_DECLARE_METATYPE(amf::DoubleVector)
Q_DECLARE_METATYPE(amf::ObjectVector)
Q_DECLARE_METATYPE(amf::Dictionary)
