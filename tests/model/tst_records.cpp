// Records: initial values, the loose number rules and the room record's reset.
#include "model/AModel.h"
#include "model/A_GIFTModel.h"
#include "model/AppModel.h"
#include "model/BuildSettings.h"
#include "model/Convert.h"
#include "model/FmsModel.h"
#include "model/LANGModel.h"
#include "model/MENUModel.h"
#include "model/MY_CLASS.h"
#include "model/Model.h"
#include "model/RoomModel.h"
#include "model/SayModel.h"
#include "model/UserModel.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <cmath>

// Checks the data records and the conversions they rest on: loose values to numbers and text,
// initial field values, records built from a key-value source, and the seconds count of MY_CLASS.
// Most checks are tables, with a _data function feeding the test of the same name. Null text,
// empty text and NaN are kept apart throughout, since a record uses them to tell "no value" from a
// real one. The static Model records are shared, so init() resets them before each run.
class TstRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { Model::resetForTest(); }

    void toNumber_data();
    void toNumber();
    void numberInFull_data();
    void numberInFull();
    void uint32Wraps_data();
    void uint32Wraps();
    void nullAndEmptyTextStayApart();
    void initialText_data();
    void initialText();
    void freshUserIsGuest();
    void slotSetUp();
    void roomFromSourceKeepsInitials();
    void sourceLeavesMissingKeysWithoutValue_data();
    void sourceLeavesMissingKeysWithoutValue();
    void fmsResetKeepsWhatTheNextVisitNeeds();
    void returnSec_data();
    void returnSec();
    void returnSecReadsTheDeviceClock_data();
    void returnSecReadsTheDeviceClock();
};

void TstRecords::toNumber_data()
{
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<double>("out"); // NaN compared as NaN
    QTest::newRow("digits") << QVariant(QStringLiteral("120")) << 120.0;
    QTest::newRow("decimal text") << QVariant(QStringLiteral(" 12.5 ")) << 12.5;
    // Empty text is a number, 0, while a word is not; code that tests for NaN will not notice an
    // empty field.
    QTest::newRow("empty text is 0") << QVariant(QStringLiteral("")) << 0.0;
    QTest::newRow("word is NaN") << QVariant(QStringLiteral("abc")) << qQNaN();
    QTest::newRow("inf word is NaN") << QVariant(QStringLiteral("inf")) << qQNaN();
    // 1 * 16 + 10 = 26.
    QTest::newRow("hex") << QVariant(QStringLiteral("0x1A")) << 26.0;
    // A QVariant holding nullptr stands for null and gives 0; the default QVariant in the next row
    // stands for undefined and gives NaN.
    QTest::newRow("null is 0") << QVariant::fromValue(nullptr) << 0.0;
    QTest::newRow("undefined is NaN") << QVariant() << qQNaN();
    QTest::newRow("true") << QVariant(true) << 1.0;
    QTest::newRow("int") << QVariant(-3) << -3.0;
}

void TstRecords::toNumber()
{
    QFETCH(QVariant, in);
    QFETCH(double, out);
    const double got = Convert::toNumber(in);
    // NaN does not equal itself under ==, so it is tested with isnan.
    if (std::isnan(out))
        QVERIFY(std::isnan(got));
    else
        QCOMPARE(got, out);
}

void TstRecords::numberInFull_data()
{
    QTest::addColumn<double>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("zero") << 0.0 << "0";
    // The sign of a negative zero is dropped, so "-0" never shows up as text.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("one") << 1.0 << "1";
    QTest::newRow("100000, once 1e+05") << 100000.0 << "100000";
    QTest::newRow("1e7") << 1e7 << "10000000";
    // Large and small values are written out digit by digit, never with an exponent.
    QTest::newRow("1e21, past the classic exponent limit") << 1e21 << "1000000000000000000000";
    QTest::newRow("fraction") << 12.5 << "12.5";
    // The shortest digits that identify the double, not its full binary expansion
    // 0.1000000000000000055.
    QTest::newRow("no float noise") << 0.1 << "0.1";
    QTest::newRow("small fraction") << 1e-7 << "0.0000001";
    QTest::newRow("negative whole") << -250.0 << "-250";
    QTest::newRow("negative fraction") << -0.5 << "-0.5";
    QTest::newRow("NaN") << qQNaN() << "NaN";
    QTest::newRow("infinity") << qInf() << "Infinity";
}

void TstRecords::numberInFull()
{
    QFETCH(double, in);
    QFETCH(QString, out);
    QCOMPARE(Convert::numberInFull(in), out);
}

void TstRecords::uint32Wraps_data()
{
    QTest::addColumn<QVariant>("in");
    QTest::addColumn<quint32>("u");
    QTest::addColumn<qint32>("i");
    QTest::newRow("fraction cut") << QVariant(QStringLiteral("12.9")) << 12u << 12;
    // The text is read as a number first, then cut and not rounded: "12.9" gives 12.
    QTest::newRow("negative wraps") << QVariant(-1.0) << 4294967295u << -1;
    // Wrapping is modulo 2^32: -1 becomes 4294967296 - 1 = 4294967295, and the same bits read as
    // signed are -1 again.
    QTest::newRow("2^32 wraps to 0") << QVariant(4294967296.0) << 0u << 0;
    // The smallest qint32 is written as -2147483647 - 1 because 2147483648 does not fit an int
    // literal.
    QTest::newRow("2^31 is negative signed") << QVariant(2147483648.0) << 2147483648u << qint32(-2147483647 - 1);
    QTest::newRow("NaN is 0") << QVariant(QStringLiteral("x")) << 0u << 0;
    // The fraction is cut towards zero before the wrap: -1.5 becomes -1 and then 4294967295.
    // Rounding down first would give 4294967294.
    QTest::newRow("negative fraction") << QVariant(-1.5) << 4294967295u << -1;
}

void TstRecords::uint32Wraps()
{
    QFETCH(QVariant, in);
    QFETCH(quint32, u);
    QFETCH(qint32, i);
    QCOMPARE(Convert::toUint32(in), u);
    QCOMPARE(Convert::toInt32(in), i);
}

void TstRecords::nullAndEmptyTextStayApart()
{
    RoomModel r;
    // A new room has no AID at all, while its NAME is present but empty. QString's == treats the
    // two as equal, so only isNull tells them apart.
    QVERIFY(r.AID.isNull());
    QVERIFY(!r.NAME.isNull() && r.NAME.isEmpty());
    QCOMPARE(Convert::toText(QVariant(5.0)), QStringLiteral("5"));
    QCOMPARE(Convert::toText(QVariant(0.5)), QStringLiteral("0.5"));
    // Null stays null as text; it must turn into neither "null" nor an empty string.
    QVERIFY(Convert::toText(QVariant::fromValue(nullptr)).isNull());
    // Zero, false, null text and empty text count as not given, but the text "0" does count as
    // given. A number and its text can therefore answer differently.
    QVERIFY(!Convert::given(QVariant(0.0)) && !Convert::given(QVariant(false)) && !Convert::given(QString()));
    QVERIFY(!Convert::given(QVariant(QStringLiteral(""))) && Convert::given(QVariant(QStringLiteral("0"))));
}

void TstRecords::initialText_data()
{
    // expect null: the field starts without a value, which is not the same as empty text.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expect");
    const QString web = QString::fromUtf8(BuildSettings::webHost);
    // The field name serves both as the row's name and as the lookup key in initialText(), so a
    // failing row says which field is wrong.
    const auto row = [](const char *field, const QString &expect) {
        QTest::newRow(field) << QString::fromLatin1(field) << expect;
    };
    row("Model.SYS_LANG", QStringLiteral("zh-TW"));
    row("Model.currentState", QStringLiteral(""));
    row("Model.PUT_LEFT_DATA", QStringLiteral(""));
    row("Model.PAY_AUTO", QStringLiteral("0"));
    row("Model.FMS_TRADE_SORT_TYPE", QStringLiteral("R4"));
    row("UserModel.NAME", QStringLiteral(""));
    row("UserModel.LTYPE", QStringLiteral("U"));
    row("UserModel.AC", QStringLiteral("0"));
    row("UserModel.MIC_PUBLISH", QStringLiteral("0"));
    // Hosts are read from BuildSettings and not written out, so these rows follow the build's
    // configuration.
    row("AppModel.A_PH_URL", QString::fromUtf8(BuildSettings::photoHost));
    row("AppModel.WEB_URL", QStringLiteral(""));
    row("AppModel.RULE_URL", web + QStringLiteral("/APK/APP/rule.phtml?FID=4826093"));
    row("AppModel.DOC_URL", web + QStringLiteral("/APK/APP/app.phtml?FID=4826093"));
    row("AppModel.DEFAULT_VER", QStringLiteral("000000"));
    // Spelled with an underscore, unlike Model.SYS_LANG with its hyphen; the two values are not
    // interchangeable as text.
    row("AppModel.DEFAULT_LANG", QStringLiteral("zh_TW"));
    row("FmsModel.FCS_IP", QString::fromUtf8(BuildSettings::mediaHost));
    row("FmsModel.ALERT_STAT", QStringLiteral(""));
    row("FmsModel.LOGON_STAT", QStringLiteral("0"));
    row("FmsModel.OUT_BYTES", QStringLiteral("0"));
    // QString() is the null case: AID, MID and R4 start without a value, while AR4 below starts as
    // empty text.
    row("RoomModel.AID", QString());
    row("RoomModel.MID", QString());
    row("RoomModel.R4", QString());
    row("RoomModel.AR4", QStringLiteral(""));
    row("RoomModel.R3", QStringLiteral("0"));
    row("RoomModel.TITLE", QStringLiteral("視訊聊天室"));
    row("RoomModel.LTYPE", QStringLiteral("AA"));
    row("LANGModel(text).zh_CN", QStringLiteral(""));
    row("LANGModel(text).en_US", QStringLiteral(""));
    row("MENUModel.EVENT", QStringLiteral(""));
    row("PUBLISH_MODEL.STAT", QStringLiteral(""));
    row("SayModel.MID", QStringLiteral(""));
}

void TstRecords::initialText()
{
    QFETCH(QString, field);
    QFETCH(QString, expect);
    const UserModel user;
    const AppModel app;
    const FmsModel fms;
    const RoomModel room;
    // Built from the Traditional text alone, to show that the other two languages become empty and
    // not null.
    const LANGModel text(QStringLiteral("確定"));
    const MENUModel menu;
    const PUBLISH_MODEL slot;
    const SayModel say;
    // Holds copies of the fields as they stand right after construction. The records are made anew
    // for each row, and the Model entries rely on init().
    const QHash<QString, QString> fields = {
        {QStringLiteral("Model.SYS_LANG"), Model::SYS_LANG},
        {QStringLiteral("Model.currentState"), Model::currentState},
        {QStringLiteral("Model.PUT_LEFT_DATA"), Model::PUT_LEFT_DATA},
        {QStringLiteral("Model.PAY_AUTO"), Model::PAY_AUTO},
        {QStringLiteral("Model.FMS_TRADE_SORT_TYPE"), Model::FMS_TRADE_SORT_TYPE},
        {QStringLiteral("UserModel.NAME"), user.NAME},
        {QStringLiteral("UserModel.LTYPE"), user.LTYPE},
        {QStringLiteral("UserModel.AC"), user.AC},
        {QStringLiteral("UserModel.MIC_PUBLISH"), user.MIC_PUBLISH},
        {QStringLiteral("AppModel.A_PH_URL"), app.A_PH_URL},
        {QStringLiteral("AppModel.WEB_URL"), app.WEB_URL},
        {QStringLiteral("AppModel.RULE_URL"), app.RULE_URL},
        {QStringLiteral("AppModel.DOC_URL"), app.DOC_URL},
        {QStringLiteral("AppModel.DEFAULT_VER"), app.DEFAULT_VER},
        {QStringLiteral("AppModel.DEFAULT_LANG"), app.DEFAULT_LANG},
        {QStringLiteral("FmsModel.FCS_IP"), fms.FCS_IP},
        {QStringLiteral("FmsModel.ALERT_STAT"), fms.ALERT_STAT},
        {QStringLiteral("FmsModel.LOGON_STAT"), fms.LOGON_STAT},
        {QStringLiteral("FmsModel.OUT_BYTES"), fms.OUT_BYTES},
        {QStringLiteral("RoomModel.AID"), room.AID},
        {QStringLiteral("RoomModel.MID"), room.MID},
        {QStringLiteral("RoomModel.R4"), room.R4},
        {QStringLiteral("RoomModel.AR4"), room.AR4},
        {QStringLiteral("RoomModel.R3"), room.R3},
        {QStringLiteral("RoomModel.TITLE"), room.TITLE},
        {QStringLiteral("RoomModel.LTYPE"), room.LTYPE},
        {QStringLiteral("LANGModel(text).zh_CN"), text.zh_CN},
        {QStringLiteral("LANGModel(text).en_US"), text.en_US},
        {QStringLiteral("MENUModel.EVENT"), menu.EVENT},
        {QStringLiteral("PUBLISH_MODEL.STAT"), slot.STAT},
        {QStringLiteral("SayModel.MID"), say.MID},
    };
    // Without this check a misspelt field would read as a null QString and wrongly pass the rows
    // that expect null.
    QVERIFY2(fields.contains(field), qPrintable(field));
    const QString got = fields.value(field);
    QCOMPARE(got, expect);
    // QCOMPARE above lets null match empty, so the null state is compared separately.
    QCOMPARE(got.isNull(), expect.isNull());
}

void TstRecords::freshUserIsGuest()
{
    UserModel u;
    QCOMPARE(u.LTYPE, QStringLiteral("U"));
    QVERIFY(u.U_ID.isEmpty());
    QCOMPARE(u.VIEW, 0.0);
    QCOMPARE(u.CAM_PUBLISH, QStringLiteral("0"));
    QCOMPARE(u.CAM_TIME, -1.0);
    QCOMPARE(u.toString(), QString());
}

void TstRecords::slotSetUp()
{
    // Creates the shared records; after the reset in init() Model::USER is null, and the next line
    // dereferences it.
    Model::getModel();
    const UserModel &u = *Model::USER;
    QCOMPARE(u.CAM_SHOW.size(), 51);
    QCOMPARE(u.MIC_SHOW.size(), 51);
    QCOMPARE(u.AUDIO_SHOW.size(), 5);
    QCOMPARE(u.VIDEO_SHOW.size(), 5);
    QCOMPARE(u.PAY_SHOW.size(), 26);
    QCOMPARE(u.PAY_SHOW3.size(), 4);
    // All the PAY_SHOW slots get these starting values, whereas the VIDEO_SHOW slot checked below
    // keeps an empty TYPE_PAY.
    for (const auto &s : u.PAY_SHOW) {
        QCOMPARE(s->STAT, QStringLiteral("-9"));
        QCOMPARE(s->VIEW, QStringLiteral("1"));
        QCOMPARE(s->TYPE_PAY, QStringLiteral("1"));
    }
    QCOMPARE(u.VIDEO_SHOW[1]->TYPE_PAY, QStringLiteral(""));
}

void TstRecords::roomFromSourceKeepsInitials()
{
    // The source holds two keys the constructor must pass over: AR4 stays "" despite the "2", and
    // LDATE stays 0 despite the 99. PAY6 is taken over with its fraction cut, "30.7" to 30.
    const RoomModel r(QVariantMap{{QStringLiteral("AID"), QStringLiteral("77")},
                                  {QStringLiteral("PAY6"), QStringLiteral("30.7")},
                                  {QStringLiteral("AR4"), QStringLiteral("2")},
                                  {QStringLiteral("LDATE"), 99}});
    QCOMPARE(r.AID, QStringLiteral("77"));
    QCOMPARE(r.PAY6, 30u);
    QCOMPARE(r.AR4, QStringLiteral(""));
    // R3 is not in the source, yet keeps its initial "0", unlike NAME, whose initial empty text
    // gives way to null.
    QCOMPARE(r.R3, QStringLiteral("0"));
    QCOMPARE(r.LDATE, 0);
    QVERIFY(r.NAME.isNull()); // missing key: no value
}

void TstRecords::sourceLeavesMissingKeysWithoutValue_data()
{
    // kind: "null" text, "nan" real, "zero" unsigned; the initial value is not used.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("kind");
    // A fresh user has LTYPE "U"; one built from a source without that key has null. Code reading
    // a record from a source cannot count on the initial values.
    QTest::newRow("user LTYPE") << "UserModel.LTYPE"
                                << "null";
    QTest::newRow("user AC") << "UserModel.AC"
                             << "null";
    QTest::newRow("user UP2_AC") << "UserModel.UP2_AC"
                                 << "nan";
    // The initial -1 is lost as well: a missing number becomes NaN, which fails every ordered
    // comparison.
    QTest::newRow("user CAM_TIME") << "UserModel.CAM_TIME"
                                   << "nan";
    // An unsigned field cannot hold NaN, so a missing key ends up as 0 and looks the same as a
    // given 0.
    QTest::newRow("user AV_CONNECT_STAT") << "UserModel.AV_CONNECT_STAT"
                                          << "zero";
    QTest::newRow("room TITLE") << "RoomModel.TITLE"
                                << "null";
    QTest::newRow("room LTYPE") << "RoomModel.LTYPE"
                                << "null";
    QTest::newRow("room PAY5") << "RoomModel.PAY5"
                               << "zero";
    QTest::newRow("slot STAT") << "PUBLISH_MODEL.STAT"
                               << "null";
    QTest::newRow("slot NU") << "PUBLISH_MODEL.NU"
                             << "nan";
    QTest::newRow("slot CLIENT_STAT") << "PUBLISH_MODEL.CLIENT_STAT"
                                      << "nan";
    QTest::newRow("profile STAT") << "AModel.STAT"
                                  << "null";
    QTest::newRow("gift SDATE") << "A_GIFTModel.SDATE"
                                << "null";
    QTest::newRow("line MID") << "SayModel.MID"
                              << "null";
}

void TstRecords::sourceLeavesMissingKeysWithoutValue()
{
    QFETCH(QString, field);
    QFETCH(QString, kind);
    // One key given, to show the rest is the source's absence and not an empty source.
    const QVariantMap source{{QStringLiteral("NAME"), QStringLiteral("n")}};
    const UserModel user(source);
    const RoomModel room(source);
    const PUBLISH_MODEL slot(source);
    const AModel profile(source);
    const A_GIFTModel gift(source);
    const SayModel say(source);
    // Proves that the source was really read, so the missing values below come from absent keys.
    QCOMPARE(user.NAME, QStringLiteral("n"));
    QCOMPARE(say.NAME, QStringLiteral("n"));
    // Stored as QVariant so that the C++ type of each field travels along; the checks below depend
    // on it.
    const QHash<QString, QVariant> fields = {
        {QStringLiteral("UserModel.LTYPE"), user.LTYPE},
        {QStringLiteral("UserModel.AC"), user.AC},
        {QStringLiteral("UserModel.UP2_AC"), user.UP2_AC},
        {QStringLiteral("UserModel.CAM_TIME"), user.CAM_TIME},
        {QStringLiteral("UserModel.AV_CONNECT_STAT"), user.AV_CONNECT_STAT},
        {QStringLiteral("RoomModel.TITLE"), room.TITLE},
        {QStringLiteral("RoomModel.LTYPE"), room.LTYPE},
        {QStringLiteral("RoomModel.PAY5"), room.PAY5},
        {QStringLiteral("PUBLISH_MODEL.STAT"), slot.STAT},
        {QStringLiteral("PUBLISH_MODEL.NU"), slot.NU},
        {QStringLiteral("PUBLISH_MODEL.CLIENT_STAT"), slot.CLIENT_STAT},
        {QStringLiteral("AModel.STAT"), profile.STAT},
        {QStringLiteral("A_GIFTModel.SDATE"), gift.SDATE},
        {QStringLiteral("SayModel.MID"), say.MID},
    };
    QVERIFY2(fields.contains(field), qPrintable(field));
    const QVariant v = fields.value(field);
    if (kind == u"null") {
        // The type is checked first, because an invalid QVariant would also give null text.
        QCOMPARE(v.metaType().id(), int(QMetaType::QString));
        QVERIFY(v.toString().isNull());
    } else if (kind == u"nan") {
        QCOMPARE(v.metaType().id(), int(QMetaType::Double));
        QVERIFY(std::isnan(v.toDouble()));
    } else {
        // The type check tells an unsigned 0 from other values that toUInt() would also turn into
        // 0.
        QCOMPARE(v.metaType().id(), int(QMetaType::UInt));
        QCOMPARE(v.toUInt(), 0u);
    }
}

void TstRecords::fmsResetKeepsWhatTheNextVisitNeeds()
{
    // Fields are given values unlike their cleared ones, so a field that RESET() skips shows up.
    FmsModel f;
    f.AID = QStringLiteral("1");
    f.NAME = QStringLiteral("n");
    f.CONNECT_ID = QStringLiteral("ABCDEF");
    f.VIEW = 3;
    f.PAY5 = 4;
    f.PAY6 = 20;
    f.PORT_NU = 5;
    f.LOAD_CHK = 1;
    f.LOGON_STAT = QStringLiteral("1");
    f.TOTAL_PAY = 9;
    f.RESET();
    // make_tuple copies the values, so this is a snapshot from after the first reset, to be
    // compared with the state after the second.
    const auto once = std::make_tuple(f.AID, f.NAME, f.ALERT_STAT, f.LOAD_CHK, f.LOGON_STAT, f.TOTAL_PAY);
    // Not the initial value: a new record has "" here, so a reset record can be told from a fresh
    // one.
    QCOMPARE(f.ALERT_STAT, QStringLiteral("-1"));
    QCOMPARE(f.LOAD_CHK, 0.0);
    QCOMPARE(f.LOGON_STAT, QStringLiteral("0"));
    QVERIFY(f.AID.isEmpty() && f.NAME.isEmpty() && f.CONNECT_ID.isEmpty());
    // VIEW, PAY6 and PORT_NU must come through the reset unchanged.
    QCOMPARE(f.VIEW, 3.0);
    QCOMPARE(f.PAY6, 20.0);
    QCOMPARE(f.PORT_NU, 5u);
    f.RESET();
    // Resetting twice must give the same result as resetting once.
    QVERIFY(once == std::make_tuple(f.AID, f.NAME, f.ALERT_STAT, f.LOAD_CHK, f.LOGON_STAT, f.TOTAL_PAY));
    FmsModel empty;
    // Only a LOGON_STAT that holds something goes back to "0": "1" becomes "0" above, while empty
    // text stays empty.
    empty.LOGON_STAT = QStringLiteral("");
    empty.RESET();
    QCOMPARE(empty.LOGON_STAT, QStringLiteral(""));
}

void TstRecords::returnSec_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<double>("sec");
    // Days are counted from 1, so midnight on the first day of 2006 is already 86400 and not 0.
    QTest::newRow("base") << QDateTime(QDate(2006, 1, 1), QTime(0, 0)) << 86400.0;
    QTest::newRow("31 Jan") << QDateTime(QDate(2020, 1, 31), QTime(0, 0)) << 14.0 * 365 * 86400 + 31 * 86400.0;
    // Years count 365 days and leap days are ignored: 14 years, 31 days for January and day 1 make
    // 14 * 365 + 32 days.
    QTest::newRow("1 Feb") << QDateTime(QDate(2020, 2, 1), QTime(0, 0)) << 14.0 * 365 * 86400 + 32 * 86400.0;
    // Milliseconds are kept as a fraction: 12:00:00.900 is 43200.9 seconds into the day.
    QTest::newRow("fraction") << QDateTime(QDate(2006, 1, 1), QTime(12, 0, 0, 900)) << 86400.0 + 43200.9;
    // Months count 31 days whatever their length, so 31 December is day 11 * 31 + 31 = 372. The
    // next day, 1 January 2007, is 365 + 1 = 366: the count runs backwards at the turn of the year
    // and is no true elapsed time.
    QTest::newRow("year end") << QDateTime(QDate(2006, 12, 31), QTime(23, 59, 59, 999))
                              << 11.0 * 31 * 86400 + 31 * 86400 + 86399.999;
}

void TstRecords::returnSec()
{
    QFETCH(QDateTime, at);
    QFETCH(double, sec);
    QCOMPARE(MY_CLASS::RETURN_SEC(at), sec);
}

void TstRecords::returnSecReadsTheDeviceClock_data()
{
    // Whole hours, a half and three quarters off UTC: the milliseconds go on from the local time
    // of the second they fall in.
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("Taipei") << QByteArray("Asia/Taipei");
    QTest::newRow("St John's") << QByteArray("America/St_Johns");
    QTest::newRow("Kathmandu") << QByteArray("Asia/Kathmandu");
}

namespace {

//! Sets the process's time zone for as long as it lives, and puts back the one before on every
//! way out, a failed check too.
class ZoneForTest
{
public:
    explicit ZoneForTest(const QByteArray &zone) : m_before(qgetenv("TZ")), m_hadOne(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneForTest()
    {
        if (m_hadOne)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZoneForTest(const ZoneForTest &) = delete;
    ZoneForTest &operator=(const ZoneForTest &) = delete;

private:
    QByteArray m_before;
    bool m_hadOne;
};

} // namespace

void TstRecords::returnSecReadsTheDeviceClock()
{
    QFETCH(QByteArray, zone);
    MY_CLASS::setClockForTest(nullptr);
    const ZoneForTest inZone(zone);
    const auto utcSecond = [] { return QDateTime::currentMSecsSinceEpoch() / 1000; };
    const auto local = [] { return MY_CLASS::RETURN_SEC(QDateTime::currentDateTime()); };
    // A zone changed within a second shows from the next: readings of the second it changed in
    // say nothing. Every reading of the whole second after it lies between two of the local time
    // made in full around it, whatever its milliseconds.
    const qint64 changed = utcSecond();
    QDeadlineTimer hangBound(10000);
    int checked = 0;
    while ((checked == 0 || utcSecond() <= changed + 1) && !hangBound.hasExpired()) {
        const qint64 second = utcSecond();
        const double early = local();
        const double read = MY_CLASS::RETURN_SEC();
        const double late = local();
        QThread::usleep(200);
        // A 30-day month's end or the year's end steps the clock; such a pair says nothing.
        if (second <= changed || late - early > 1 || late < early)
            continue;
        QVERIFY2(early <= read && read <= late,
                 qPrintable(
                     QStringLiteral("%1 <= %2 <= %3").arg(early, 0, 'f', 3).arg(read, 0, 'f', 3).arg(late, 0, 'f', 3)));
        ++checked;
    }
    QVERIFY2(checked > 0, "no reading after the second the zone changed in");
}

QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
