// Reading the gateway's answers.
#include "chat/Answer.h"

#include "chat/Unescape.h"
#include "model/Convert.h"
#include "model/FmsModel.h"
#include "model/MY_CLASS.h"
#include "model/Model.h"
#include "model/PhotoAddress.h"
#include "platform/amf/amf.h"

#include <QHostAddress>
#include <QRegularExpression>

namespace Answer {

// A key the reply lacks comes back as an invalid QVariant, so callers can read optional fields
// directly and let isPresent() or Convert::given() tell them apart.
QVariant field(const QVariantMap &m, const char *name)
{
    return m.value(QString::fromLatin1(name));
}

// The stored type must already be text: a number 1 does not match "1" here, while looseEquals()
// would go on to compare the two as numbers.
bool isText(const QVariant &v, QStringView text)
{
    return v.metaType().id() == QMetaType::QString && v.toString() == text;
}
bool isEmptyText(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString && v.toString().isEmpty();
}
bool isPresent(const QVariant &v)
{
    return v.isValid() && v.metaType().id() != QMetaType::Nullptr;
}

QString decoded(const QVariant &v)
{
    return Unescape::decode(Convert::toText(v));
}

// When the reply does not give the field, the target is left untouched, so its default or earlier
// value survives.
void takeText(const QVariantMap &m, const char *name, QString *into)
{
    const QVariant v = field(m, name);
    if (Convert::given(v))
        *into = Convert::toText(v);
}
void takeDecoded(const QVariantMap &m, const char *name, QString *into)
{
    const QVariant v = field(m, name);
    if (Convert::given(v))
        *into = decoded(v);
}

QVariantList listOf(const QVariant &v)
{
    return amf::asList(v);
}

bool looseEquals(const QVariant &v, QStringView code)
{
    if (v.metaType().id() == QMetaType::QString)
        return v.toString() == code;
    // Absent values are turned away before the numeric comparison, so a missing field matches no
    // code, not even "0".
    if (!isPresent(v))
        return false;
    return Convert::toNumber(v) == Convert::toNumber(code.toString());
}

bool isObject(const QVariant &v)
{
    const int type = v.typeId();
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantHash || type == qMetaTypeId<amf::TypedObject>() ||
        type == qMetaTypeId<amf::EcmaArray>())
        return true;
    // An array with elements but no named members is a plain row list and is refused. A wholly
    // empty one passes, since nothing in it shows which kind was meant.
    if (type == qMetaTypeId<amf::Amf3Array>()) {
        const amf::Amf3Array a = v.value<amf::Amf3Array>();
        return !a.assoc.isEmpty() || a.dense.isEmpty();
    }
    return false;
}

bool isRowArray(const QVariant &v)
{
    // A missing field counts as zero rows. A list with elements settles the matter at once; the
    // type test below is for empty results, because listOf() gives no elements both for an empty
    // array and for a text or number.
    if (!Convert::given(v) || !listOf(v).isEmpty())
        return true;
    const int type = v.typeId();
    return type == QMetaType::QVariantList || type == QMetaType::QStringList || type == qMetaTypeId<amf::Amf3Array>() ||
           type == qMetaTypeId<amf::EcmaArray>() || (type == QMetaType::QVariantMap && v.toMap().isEmpty());
}

bool isPlainHost(const QString &host)
{
    if (host.isEmpty() || host.size() > 253)
        return false;
    // QHostAddress takes any text after an IPv6 zone's "%", so the zone must be a plain
    // interface name or the reply could name another host in it.
    const qsizetype zone = host.indexOf(u'%');
    // For "fe80::1%eth0" the text tested is "eth0"; a bare trailing "%" leaves an empty zone,
    // which the pattern refuses.
    if (zone >= 0) {
        static const QRegularExpression iface(QStringLiteral("^[A-Za-z0-9_.-]+$"));
        if (!iface.match(host.mid(zone + 1)).hasMatch())
            return false;
    }
    // Literals are tried before the name pattern, which has no colon and would refuse every IPv6
    // address.
    if (!QHostAddress(host).isNull())
        return true;
    // A label has 1 to 63 characters (1 + 61 + 1) and starts and ends with a letter or digit:
    // "a-b.example" passes, "-a", "a..b" and "host:80" do not.
    static const QRegularExpression name(QStringLiteral(
        "^[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)*$"));
    return name.match(host).hasMatch();
}

HostRows::HostRows(const QVariantMap &m, bool withNumber)
    : aid(listOf(field(m, "FMS_AID"))), name(listOf(field(m, "FMS_NAME"))), ar4(field(m, "FMS_AR4")),
      ar8(field(m, "FMS_AR8")), r3(field(m, "FMS_R3")), r4(listOf(field(m, "FMS_R4"))),
      pay5(listOf(field(m, "FMS_PAY5"))), pay6(listOf(field(m, "FMS_PAY6"))), pay7(listOf(field(m, "FMS_PAY7"))),
      sex(decoded(field(m, "FMS_SEX"))), withNumber(withNumber)
{
    ar4List = listOf(ar4);
    ar8List = listOf(ar8);
    r3List = listOf(r3);
    if (withNumber)
        number = listOf(field(m, "FMS_NUMBER"));
    // This has to look at the raw field: once converted, aid is equally empty for an empty array
    // and for a value that is no array.
    aidIsArray = isRowArray(field(m, "FMS_AID"));
}

bool HostRows::usable(qsizetype i) const
{
    return !Convert::toText(aid.value(i)).isEmpty();
}

RoomPtr HostRows::row(qsizetype i, const QString &photoHost) const
{
    auto room = RoomPtr::create();
    room->AID = Convert::toText(aid.value(i));
    room->MID = room->AID;
    // Unlike value(), at() must not be given an index past the end, so the size is tested first.
    if (i < name.size())
        room->NAME = decoded(name.at(i));
    room->TITLE = room->NAME;
    // A null optional array is as good as none, and so is one that ends before this row: the
    // row keeps its defaults.
    if (isPresent(ar4) && i < ar4List.size())
        room->AR4 = Convert::toText(ar4List.at(i));
    if (isPresent(ar8) && i < ar8List.size())
        room->AR8 = Convert::toText(ar8List.at(i));
    if (isPresent(r3) && i < r3List.size())
        room->R3 = Convert::toText(r3List.at(i));
    // Past the end of a short array value() yields an invalid QVariant for the converter, so no
    // bounds test is needed here.
    room->R4 = Convert::toText(r4.value(i));
    room->PAY5 = Convert::toUint32(pay5.value(i));
    room->PAY6 = Convert::toUint32(pay6.value(i));
    room->PAY7 = Convert::toUint32(pay7.value(i));
    if (withNumber)
        room->NUMBER = Convert::toUint32(number.value(i));
    // The reply carries one sex for the whole list, so each row gets the same text.
    room->SEX = sex;
    room->LTYPE = QStringLiteral("AA");
    room->PHOTO = PhotoAddress::of(photoHost, room->AID, PhotoAddress::Size::ListRow);
    room->LDATE = qint32(MY_CLASS::RETURN_SEC());
    return room;
}

// m_had is set from m_connection and so relies on being declared after it. It is kept separately
// because the QPointer turns null when the connection is destroyed, which would otherwise look
// like a visit that had none.
RoomVisit::RoomVisit(const FmsModel *fms) : m_aid(fms->AID), m_connection(connection()), m_had(m_connection) {}

bool RoomVisit::goesOn(const FmsModel *fms) const
{
    if (fms->AID != m_aid)
        return false;
    QObject *now = connection();
    // A visit that began with a connection needs that same object still alive and current; one
    // that began without needs there still to be none.
    return m_had ? (m_connection && m_connection.data() == now) : now == nullptr;
}

QObject *RoomVisit::connection()
{
    return Model::FMS_DATA.value(1).value<QObject *>();
}

} // namespace Answer
