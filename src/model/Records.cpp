// The loosely typed source constructors of the records: same-named keys are copied, a missing key
// leaves its field without a value (null text, 0 in integers, NaN in reals).
#include "model/AModel.h"
#include "model/A_GIFTModel.h"
#include "model/AppModel.h"
#include "model/BuildSettings.h"
#include "model/Convert.h"
#include "model/PUBLISH_MODEL.h"
#include "model/RoomModel.h"
#include "model/SayModel.h"
#include "model/UserModel.h"

#include <QStringList>

namespace {

QString text(const QVariantMap &m, const char *key)
{
    // A missing key reaches the converter as an invalid QVariant, so Convert decides what a field
    // without a value holds.
    return Convert::toText(m.value(QString::fromLatin1(key)));
}
quint32 uint32(const QVariantMap &m, const char *key)
{
    return Convert::toUint32(m.value(QString::fromLatin1(key)));
}
double real(const QVariantMap &m, const char *key)
{
    return Convert::toNumber(m.value(QString::fromLatin1(key)));
}
template <class T> QList<T> listOf(const QVariantMap &m, const char *key)
{
    // A missing key, or a value that does not convert to QList<T>, gives an empty list. For
    // PublishPtr only the pointers are copied, so the slots are shared with the source map.
    return m.value(QString::fromLatin1(key)).template value<QList<T>>();
}

} // namespace

// Each field is set from the map, so the defaults in the class do not apply. Without a STAT key
// the slot has null text, not the "-9" of a free slot, and a missing NU is NaN, which compares
// unequal even to itself.
PUBLISH_MODEL::PUBLISH_MODEL(const QVariantMap &m)
    : NAME(text(m, "NAME")), CONNECT_ID(text(m, "CONNECT_ID")), STAT(text(m, "STAT")), VIEW(text(m, "VIEW")),
      TYPE_PAY(text(m, "TYPE_PAY")), CLIENT_STAT(real(m, "CLIENT_STAT")), NU(real(m, "NU"))
{}

// AR4, AR8, R3 and LDATE are not read from the map and keep their declared initial values. AID is
// what RoomList tells hosts apart by: two records without one both have an empty AID and would
// share a single row.
RoomModel::RoomModel(const QVariantMap &m)
    : AID(text(m, "AID")), MID(text(m, "MID")), R4(text(m, "R4")), PAY5(uint32(m, "PAY5")), PAY6(uint32(m, "PAY6")),
      PAY7(uint32(m, "PAY7")), SEX(text(m, "SEX")), NUMBER(uint32(m, "NUMBER")), TITLE(text(m, "TITLE")),
      NAME(text(m, "NAME")), LTYPE(text(m, "LTYPE")), PHOTO(text(m, "PHOTO"))
{}

// A_PH_DATA skips the helpers: a missing key gives an empty list, and a single string becomes a
// list of one.
AModel::AModel(const QVariantMap &m)
    : NAME(text(m, "NAME")), AID(text(m, "AID")), SEX(text(m, "SEX")), SEXTYPE(text(m, "SEXTYPE")), AGE(text(m, "AGE")),
      R12(text(m, "R12")), H(text(m, "H")), W(text(m, "W")), TITLE(text(m, "TITLE")), MEMO(text(m, "MEMO")),
      LTIME(text(m, "LTIME")), STAT(text(m, "STAT")), A_PH_DATA(m.value(QStringLiteral("A_PH_DATA")).toStringList())
{}

A_GIFTModel::A_GIFTModel(const QVariantMap &m)
    : NAME(text(m, "NAME")), AID(text(m, "AID")), UID(text(m, "UID")), TYPE_PAY(text(m, "TYPE_PAY")),
      MEMO(text(m, "MEMO")), SDATE(text(m, "SDATE"))
{}

// All of these are texts. A null QString equals an empty one in comparisons, so only isNull()
// shows that a key was missing.
SayModel::SayModel(const QVariantMap &m)
    : LTIME(text(m, "LTIME")), SEX(text(m, "SEX")), NAME(text(m, "NAME")), COLOR(text(m, "COLOR")), SAY(text(m, "SAY")),
      TONAME(text(m, "TONAME")), AUTOTO(text(m, "AUTOTO")), MOOD(text(m, "MOOD")), MUSIC(text(m, "MUSIC")),
      IP(text(m, "IP")), WORD_MOOD(text(m, "WORD_MOOD")), WORD_SIGN(text(m, "WORD_SIGN")), ROOM(text(m, "ROOM")),
      AID(text(m, "AID")), MID(text(m, "MID")), TSEX(text(m, "TSEX"))
{}

// The six slot lists are taken as the map has them, empty when absent; MY_CLASS fills only those
// of Model::USER. Code that indexes slots must therefore check the length on a user built here.
// The real fields become NaN when missing, and a sum that includes one is NaN too.
UserModel::UserModel(const QVariantMap &m)
    : NAME(text(m, "NAME")), NICKNAME(text(m, "NICKNAME")), AID(text(m, "AID")), UIDPASSWORD(text(m, "UIDPASSWORD")),
      LTYPE(text(m, "LTYPE")), U_ID(text(m, "U_ID")), FID(text(m, "FID")), TYPE(text(m, "TYPE")), SID(text(m, "SID")),
      EMAIL(text(m, "EMAIL")), TEL(text(m, "TEL")), SEX(text(m, "SEX")), SEXTYPE(text(m, "SEXTYPE")),
      AGE(text(m, "AGE")), UP2_AC(real(m, "UP2_AC")), UP2_AC2(real(m, "UP2_AC2")), UP2_AC3(real(m, "UP2_AC3")),
      IP(text(m, "IP")), LEVEL(text(m, "LEVEL")), AC(text(m, "AC")), TOTAL_PAY(real(m, "TOTAL_PAY")),
      AV_CONNECT_STAT(uint32(m, "AV_CONNECT_STAT")), VIEW(real(m, "VIEW")), CAM_TIME(real(m, "CAM_TIME")),
      CAM(text(m, "CAM")), MIC(text(m, "MIC")), CAM_PUBLISH(text(m, "CAM_PUBLISH")),
      MIC_PUBLISH(text(m, "MIC_PUBLISH")), CAM_SHOW(listOf<PublishPtr>(m, "CAM_SHOW")),
      MIC_SHOW(listOf<PublishPtr>(m, "MIC_SHOW")), AUDIO_SHOW(listOf<PublishPtr>(m, "AUDIO_SHOW")),
      VIDEO_SHOW(listOf<PublishPtr>(m, "VIDEO_SHOW")), PAY_SHOW(listOf<PublishPtr>(m, "PAY_SHOW")),
      PAY_SHOW3(listOf<PublishPtr>(m, "PAY_SHOW3"))
{}

// The paths start with a slash, so webHost must not end with one, or the address would contain
// "//APK".
AppModel::AppModel()
    : A_PH_URL(QString::fromUtf8(BuildSettings::photoHost)),
      RULE_URL(QString::fromUtf8(BuildSettings::webHost) + u"/APK/APP/rule.phtml?FID=4826093"),
      DOC_URL(QString::fromUtf8(BuildSettings::webHost) + u"/APK/APP/app.phtml?FID=4826093")
{}
