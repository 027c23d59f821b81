// Every screen's gateway call answered wrongly, through the real QML against the local service: an
// answer of the wrong type, an object whose fields are missing or of the wrong type, parallel
// arrays that do not line up, an HTTP error, a body that is no packet or stops in the middle, no
// answer at all, a connection closed halfway through the body, and an answer that comes after the
// call gave up. Each row reads the screen's failure notice by its accessible name, dismisses it,
// and leaves the screen ready for the next row's tap, so the screen's own button works again; the
// last row of each screen tries once more with the fault gone. Host rows and gifts whose arrays
// are short or missing are no failure: they show, with the fields they lack empty. One client
// serves every row of a screen.
#include "chat/REMOTING.h"
#include "comps/ALERT1_MSG.h"
#include "comps/ALERT4_MSG.h"
#include "comps/ALERT_FMS_MSG.h"
#include "faultvisits.h"
#include "mediaservice.h"
#include "model/A_GIFTModel.h"
#include "model/BuildSettings.h"
#include "model/UserModel.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QTest>
#include <algorithm>
#include <memory>

using clientharness::Client;
using faultvisits::Visit;
using localservice::Scripted;

namespace {

//! The time limit of the rows whose answer never comes or comes too late: short enough to keep
//! them to a second or two, long enough for any answer on loopback.
constexpr int kTimeLimitMs = 500;

//! The screens, each with the call its tap makes.
enum class Op
{
    List,           //!< FMS_LIST_ALL_UPDATE, the online list's refresh
    Profile,        //!< A_SHOW, a host's profile from the list
    Gift,           //!< A_GIFT, the gift form
    LogIn,          //!< UID_LOGON, the log-in form
    Registration,   //!< UID_REG, the registration's second step
    Recovery,       //!< UID_PASSWORD, the password recovery
    NameChange,     //!< UID_UPDATE_NAME
    ContactChange,  //!< UID_UPDATE
    PasswordChange, //!< UID_UPDATE_PASSWORD
    AbuseReport,    //!< REPORT_ABUSE
    FavouriteAdd,   //!< A_MY_ADD, the profile's add-to-favourites button
    Favourites,     //!< A_MY_SHOW, the favourites list's refresh
    PaidHosts,      //!< A_TRADE_SHOW, the paid-hosts list's refresh
    RoomEntry,      //!< FMS_LIST, the host-state query on entering a room
    FavouriteMove,  //!< A_MY_MOVE, the favourites list's remove button
    ChatLine,       //!< FREECHAT_SENT, the relay of a line the user sends in a room
};

//! What the gateway answers.
enum class Bad
{
    Text,       //!< a text where the answer object should be
    Number,     //!< a number there
    List,       //!< an array there
    NoKeys,     //!< an object without the fields the call reads
    WrongTypes, //!< the fields there, of the wrong type
    Mismatched, //!< parallel arrays of different lengths
    Status500,  //!< HTTP 500
    NotAmf,     //!< a body that is no packet
    Truncated,  //!< a packet cut off in the middle of a value
    Never,      //!< no answer: the call's time limit ends it
    Cut,        //!< the connection closed halfway through the body
    Late,       //!< a good answer, after the time limit
    Empty,      //!< a null result
    Fault,      //!< the gateway's error instead of a result
    Recovers,   //!< the fault gone: the tap works
};

struct OpInfo
{
    Op op;
    const char *name;
    bool visit; //!< one of faultvisits' visits
    bool rows;  //!< its answer holds parallel arrays
};

const QList<OpInfo> &ops()
{
    static const QList<OpInfo> all{
        {Op::List, "host list", true, true},
        {Op::Profile, "profile", true, true},
        {Op::Gift, "gift", true, false},
        {Op::LogIn, "log-in", true, false},
        {Op::Registration, "registration", true, false},
        {Op::Recovery, "password recovery", true, false},
        {Op::NameChange, "name change", true, false},
        {Op::ContactChange, "contact change", true, false},
        {Op::PasswordChange, "password change", true, false},
        {Op::AbuseReport, "abuse report", true, false},
        {Op::FavouriteAdd, "favourite add", false, false},
        {Op::Favourites, "favourites", false, true},
        {Op::PaidHosts, "paid hosts", false, true},
        {Op::RoomEntry, "room entry", false, false},
        {Op::FavouriteMove, "favourite remove", false, false},
        {Op::ChatLine, "chat line", false, false},
    };
    return all;
}

const char *badName(Bad b)
{
    switch (b) {
    case Bad::Text:
        return "text for the object";
    case Bad::Number:
        return "number for the object";
    case Bad::List:
        return "array for the object";
    case Bad::NoKeys:
        return "fields missing";
    case Bad::WrongTypes:
        return "fields of the wrong type";
    case Bad::Mismatched:
        return "parallel arrays of different lengths";
    case Bad::Status500:
        return "HTTP 500";
    case Bad::NotAmf:
        return "no packet";
    case Bad::Truncated:
        return "cut off mid-value";
    case Bad::Never:
        return "never answered";
    case Bad::Cut:
        return "connection closed mid-body";
    case Bad::Late:
        return "answered after the time limit";
    case Bad::Empty:
        return "null result";
    case Bad::Fault:
        return "gateway error";
    case Bad::Recovers:
        return "the fault gone";
    }
    return "";
}

Visit visitOf(Op op)
{
    switch (op) {
    case Op::List:
        return Visit::List;
    case Op::Profile:
    case Op::FavouriteAdd:
        return Visit::Profile;
    case Op::Gift:
        return Visit::Gift;
    case Op::LogIn:
        return Visit::LogIn;
    case Op::Registration:
        return Visit::Registration;
    case Op::Recovery:
        return Visit::Recovery;
    case Op::NameChange:
        return Visit::NameChange;
    case Op::ContactChange:
        return Visit::ContactChange;
    case Op::PasswordChange:
        return Visit::PasswordChange;
    case Op::AbuseReport:
        return Visit::AbuseReport;
    default:
        return Visit::List;
    }
}

QString accountAction(Op op)
{
    switch (op) {
    case Op::LogIn:
        return QStringLiteral("UID_LOGON");
    case Op::Registration:
        return QStringLiteral("UID_REG");
    case Op::Recovery:
        return QStringLiteral("UID_PASSWORD");
    case Op::NameChange:
        return QStringLiteral("UID_UPDATE_NAME");
    case Op::ContactChange:
        return QStringLiteral("UID_UPDATE");
    case Op::PasswordChange:
        return QStringLiteral("UID_UPDATE_PASSWORD");
    default:
        return {};
    }
}

//! The name no seeded host or member has: a late answer that was taken would show it.
const QString kLate = QStringLiteral("遲到者");
//! The name of the first row of an answer whose arrays end early: that answer is shown.
const QString kShort = QStringLiteral("短少者");

QVariantMap hostRows(qsizetype ids, qsizetype others, bool title, const QString &rowName = kLate)
{
    QVariantList aid, name, r4, pay, number;
    for (qsizetype i = 0; i < ids; ++i)
        aid << QString(u"z" + QString::number(900 + i));
    for (qsizetype i = 0; i < others; ++i) {
        name << rowName;
        r4 << QStringLiteral("1");
        pay << 1;
        number << 1;
    }
    QVariantMap m{{QStringLiteral("FMS_AID"), aid},  {QStringLiteral("FMS_NAME"), name},
                  {QStringLiteral("FMS_R4"), r4},    {QStringLiteral("FMS_PAY5"), pay},
                  {QStringLiteral("FMS_PAY6"), pay}, {QStringLiteral("FMS_PAY7"), pay}};
    if (title) {
        m.insert(QStringLiteral("FMS_TITLE"), QStringLiteral("x"));
        m.insert(QStringLiteral("FMS_NUMBER"), number);
    }
    return m;
}

//! The answer that would make the screen's call succeed; the late rows send it.
QVariant goodAnswer(Op op)
{
    const QString action = accountAction(op);
    switch (op) {
    case Op::List:
        return hostRows(1, 1, true);
    case Op::Favourites:
    case Op::PaidHosts:
        return hostRows(1, 1, false);
    case Op::Profile:
        return profiletest::profileReply(QStringLiteral("a1002"), kLate);
    case Op::Gift:
    case Op::AbuseReport:
    case Op::FavouriteAdd:
    case Op::FavouriteMove:
        return QVariantMap{{QStringLiteral("ERR"), QStringLiteral("OK")}};
    case Op::ChatLine:
        return QVariantMap{{QStringLiteral("SAY"), kLate}, {QStringLiteral("TONAME"), QStringLiteral("小雨")}};
    case Op::LogIn:
        return QVariantMap{{QStringLiteral("ACTION"), action},
                           {QStringLiteral("CHK"), action},
                           {QStringLiteral("U_ID"), QStringLiteral("1")},
                           {QStringLiteral("NAME"), kLate},
                           {QStringLiteral("SEX"), QStringLiteral("1")},
                           {QStringLiteral("SID"), QStringLiteral("s")}};
    case Op::ContactChange:
        return QVariantMap{{QStringLiteral("ACTION"), action}, {QStringLiteral("CHK"), QStringLiteral("UID_LOGON")}};
    case Op::Registration:
    case Op::Recovery:
    case Op::NameChange:
    case Op::PasswordChange:
        return QVariantMap{{QStringLiteral("ACTION"), action},
                           {QStringLiteral("CHK"), QString(action + u"_OK")},
                           {QStringLiteral("U_ID"), QStringLiteral("77")},
                           {QStringLiteral("NAME"), kLate},
                           {QStringLiteral("PASSWORD"), QStringLiteral("late999")}};
    case Op::RoomEntry:
        return QVariantMap{{QStringLiteral("FMS_TITLE"), QStringLiteral("x")},
                           {QStringLiteral("FMS_R4"), QVariantList{QStringLiteral("3")}}};
    }
    return {};
}

//! The answer of a row whose fields are missing or wrong: what the call reads, left out or of
//! another type. Invalid where the call reads nothing that could be missing.
QVariant keyedAnswer(Op op, Bad b)
{
    const QString action = accountAction(op);
    const bool missing = b == Bad::NoKeys;
    if (!action.isEmpty()) {
        // Missing: not even the operation's echo. Wrong: the echo, with a marker that is a list
        // and a reason word that is an object.
        if (missing)
            return QVariantMap{{QStringLiteral("IP"), QStringLiteral("127.0.0.1")}};
        return QVariantMap{{QStringLiteral("ACTION"), action},
                           {QStringLiteral("CHK"), QVariantList{QString(action + u"_OK")}},
                           {QStringLiteral("U_ID"), QVariantMap{{QStringLiteral("x"), 1}}},
                           {QStringLiteral("ERR"), QVariantMap{{QStringLiteral("x"), 1}}}};
    }
    switch (op) {
    case Op::List: {
        // Host ids with no names or states (an offline host the list does not take); host ids
        // that are one text.
        if (missing)
            return QVariantMap{{QStringLiteral("FMS_TITLE"), QStringLiteral("x")},
                               {QStringLiteral("FMS_AID"), QVariantList{QStringLiteral("z900")}}};
        QVariantMap m = hostRows(1, 1, true);
        m.insert(QStringLiteral("FMS_AID"), QStringLiteral("z900"));
        return m;
    }
    case Op::Favourites:
    case Op::PaidHosts: {
        if (missing)
            return QVariantMap{{QStringLiteral("FMS_AID"), QVariantList{QStringLiteral("z900")}}};
        QVariantMap m = hostRows(1, 1, false);
        m.insert(QStringLiteral("FMS_AID"), QStringLiteral("z900"));
        return m;
    }
    case Op::Profile: {
        // Gifts with no senders or dates (shown, with those fields empty); a gift list that is
        // one number.
        QVariantMap m = profiletest::profileReply(QStringLiteral("a1002"), missing ? kShort : kLate);
        m.insert(QStringLiteral("GIFT_AID"), missing ? QVariant(QVariantList{QStringLiteral("a1002")}) : QVariant(7));
        return m;
    }
    case Op::Gift:
    case Op::AbuseReport:
        if (missing)
            return QVariantMap{{QStringLiteral("MEMO"), QStringLiteral("x")}};
        return QVariantMap{{QStringLiteral("ERR"), QVariantList{QStringLiteral("OK")}}};
    case Op::ChatLine:
        // No line; a line that is a list.
        if (missing)
            return QVariantMap{{QStringLiteral("TONAME"), QStringLiteral("小雨")}};
        return QVariantMap{{QStringLiteral("SAY"), QVariantList{kLate}}, {QStringLiteral("TONAME"), 7}};
    case Op::RoomEntry:
        // An available host with no connection id to join it with; a media server address that
        // is an object.
        if (missing)
            return QVariantMap{{QStringLiteral("FMS_TITLE"), QStringLiteral("x")},
                               {QStringLiteral("FMS_R4"), QVariantList{QStringLiteral("1")}},
                               {QStringLiteral("FMS_FCS"), QVariantList{QStringLiteral("127.0.0.1")}}};
        return QVariantMap{{QStringLiteral("FMS_TITLE"), QStringLiteral("x")},
                           {QStringLiteral("FMS_R4"), QVariantList{QStringLiteral("1")}},
                           {QStringLiteral("FMS_FCS"), QVariantList{QVariantMap{{QStringLiteral("x"), 1}}}},
                           {QStringLiteral("CONNECT_ID"), QVariantList{1, 2}}};
    default:
        return {};
    }
}

QVariant mismatchedAnswer(Op op)
{
    switch (op) {
    case Op::List:
        return hostRows(3, 1, true, kShort);
    case Op::Favourites:
    case Op::PaidHosts:
        return hostRows(3, 1, false, kShort);
    case Op::Profile: {
        QVariantMap m = profiletest::profileReply(QStringLiteral("a1002"), kShort);
        const QVariantList three{QStringLiteral("a1002"), QStringLiteral("a1002"), QStringLiteral("a1002")};
        const QVariantList one{kShort};
        m.insert(QStringLiteral("GIFT_AID"), three);
        m.insert(QStringLiteral("GIFT_UID"), three);
        m.insert(QStringLiteral("GIFT_TYPE_PAY"), one);
        m.insert(QStringLiteral("GIFT_SDATE"), one);
        m.insert(QStringLiteral("GIFT_NAME"), one);
        m.insert(QStringLiteral("GIFT_MEMO"), three);
        return m;
    }
    default:
        return {};
    }
}

Scripted step(Op op, Bad b)
{
    Scripted s;
    s.kind = Scripted::Reply;
    switch (b) {
    case Bad::Text:
        s.value = QStringLiteral("OK");
        break;
    case Bad::Number:
        s.value = 42;
        break;
    case Bad::List:
        s.value = QVariantList{goodAnswer(op), goodAnswer(op)};
        break;
    case Bad::NoKeys:
    case Bad::WrongTypes:
        s.value = keyedAnswer(op, b);
        break;
    case Bad::Mismatched:
        s.value = mismatchedAnswer(op);
        break;
    case Bad::Status500:
        s.kind = Scripted::Status;
        s.status = 500;
        break;
    case Bad::NotAmf:
        s.kind = Scripted::Garbage;
        break;
    case Bad::Truncated:
        s.kind = Scripted::Truncated;
        s.value = goodAnswer(op);
        break;
    case Bad::Never:
        s.kind = Scripted::Stall;
        break;
    case Bad::Cut:
        s.kind = Scripted::Cut;
        s.value = goodAnswer(op);
        break;
    case Bad::Late:
        s.kind = Scripted::Late;
        s.value = goodAnswer(op);
        s.delayMs = kTimeLimitMs + 400;
        break;
    case Bad::Empty:
        s.kind = Scripted::Empty;
        break;
    case Bad::Fault:
        s.kind = Scripted::Fault;
        break;
    case Bad::Recovers:
        break;
    }
    return s;
}

//! What the screen says when its call fails this way.
QString failureText(Op op, Bad b)
{
    switch (op) {
    case Op::LogIn:
        // An answer that echoes the log-in but gives no member is a refused log-in.
        return b == Bad::WrongTypes ? QStringLiteral("帳號密碼錯誤請重新登入") : QStringLiteral("網路連線異常!");
    case Op::FavouriteAdd:
        return QStringLiteral("加入我的最愛失敗!");
    case Op::FavouriteMove:
        return QStringLiteral("移除最愛失敗");
    case Op::Favourites:
    case Op::PaidHosts:
        return QStringLiteral("網路連線異常!");
    case Op::ChatLine:
    case Op::RoomEntry:
        return QStringLiteral("伺服器連線失敗!請確認您的網路是否正常!");
    default:
        return faultvisits::failureText(visitOf(op));
    }
}

//! Texts that show only when the call worked: none may show after a failure.
QStringList successTexts(Op op)
{
    QStringList texts{kLate, kLate + u"個人資料"};
    switch (op) {
    case Op::Gift:
        texts << QStringLiteral("您贈送禮物已經完成");
        break;
    case Op::Registration:
        texts << QStringLiteral("註冊成功");
        break;
    case Op::Recovery:
        texts << QStringLiteral("您的會員帳號及密碼我們已經寄至您的E-Mail !!");
        break;
    case Op::NameChange:
        texts << QStringLiteral("設定完成");
        break;
    case Op::ContactChange:
        texts << QStringLiteral("修改完成");
        break;
    case Op::PasswordChange:
        texts << QStringLiteral("密碼修改完成");
        break;
    case Op::AbuseReport:
        texts << QStringLiteral("您檢舉不當使用已經送出,我們會盡快處理.");
        break;
    case Op::FavouriteAdd:
        texts << QStringLiteral("加入我的最愛完成!");
        break;
    case Op::FavouriteMove:
        texts << QStringLiteral("移除最愛完成");
        break;
    case Op::RoomEntry:
        texts << QStringLiteral("[主持人][一對一]忙線中");
        break;
    default:
        break;
    }
    return texts;
}

//! The answers that are no failure: host rows and gifts are read by index, so arrays that end early
//! or are missing leave the fields they lack empty and cannot give a row another's values.
bool loads(Op op, Bad b)
{
    return (b == Bad::NoKeys || b == Bad::Mismatched) &&
           (op == Op::List || op == Op::Favourites || op == Op::PaidHosts || op == Op::Profile);
}

QList<Bad> badsFor(const OpInfo &info)
{
    QList<Bad> bads{Bad::Text, Bad::Number, Bad::List};
    if (info.op != Op::FavouriteAdd && info.op != Op::FavouriteMove) // any object is their success
        bads << Bad::NoKeys << Bad::WrongTypes;
    if (info.rows)
        bads << Bad::Mismatched;
    bads << Bad::Status500 << Bad::NotAmf << Bad::Truncated << Bad::Never << Bad::Cut << Bad::Late;
    // The screens the visits' fault test leaves out: a null result and the gateway's error too.
    if (!info.visit && info.op != Op::ChatLine)
        bads << Bad::Empty << Bad::Fault;
    bads << Bad::Recovers;
    return bads;
}

} // namespace

Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(Bad)

class TestFaultAnswersQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void cleanupTestCase();
    void badAnswer_data();
    void badAnswer();
    void availableWithoutAConnectionIdJoinsWithTheLogIns();

private:
    //! Brings a fresh client to the point where one tap makes the screen's call.
    void prepare(Op op);
    //! Brings the screen back to that point from where its failure left the user.
    void rearm(Op op);
    void act(Op op);
    //! Where the user is once the notice is dismissed: nothing was taken as done.
    void afterFailure(Op op);
    //! What an answer that is no failure shows, and the screen brought back for the next row.
    void loaded(Op op, Bad bad);
    //! A media server for the rooms, on the port the room connection will try.
    void startMedia();
    void recovers(Op op);
    void dropClient();
    Client &c() { return *m_client; }

    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<localservice::MediaService> m_media;
    Op m_op = Op::List;
    bool m_armed = false;
};

void TestFaultAnswersQml::cleanup()
{
    REMOTING::setCallTimeLimit(BuildSettings::gatewayTimeLimitMs);
    // A row that failed leaves the screen wherever it was: the next row starts afresh.
    if (QTest::currentTestFailed())
        dropClient();
}

void TestFaultAnswersQml::cleanupTestCase()
{
    dropClient();
}

void TestFaultAnswersQml::dropClient()
{
    if (m_client && m_client->home() && m_client->home()->FMS_CHAT_screen())
        m_client->home()->FMS_CHAT_screen()->DISCONNECT();
    m_client.reset();
    m_media.reset();
    m_catcher.reset();
}

void TestFaultAnswersQml::badAnswer_data()
{
    QTest::addColumn<Op>("op");
    QTest::addColumn<Bad>("bad");
    for (const OpInfo &info : ops())
        for (const Bad b : badsFor(info))
            QTest::addRow("%s, %s", info.name, badName(b)) << info.op << b;
}

void TestFaultAnswersQml::prepare(Op op)
{
    switch (op) {
    case Op::FavouriteAdd:
        faultvisits::memberOnTheList(c());
        FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("美美")), c());
        FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("詳細資料")), c());
        FAULT_VERIFY(c().waitFor(QStringLiteral("美美個人資料")), c());
        QTRY_VERIFY(faultvisits::overlayGone(c()));
        FAULT_VERIFY(c().waitFor(QStringLiteral("加入最愛"), 5000, QAccessible::Button), c());
        break;
    case Op::Favourites:
    case Op::PaidHosts:
    case Op::FavouriteMove:
        QVERIFY(profiletest::settled(c()));
        QVERIFY(profiletest::logInAsDemo());
        Model::setValue(Model::CON_130);
        Model::setValue(op == Op::PaidHosts ? Model::CON_254 : Model::CON_250);
        FAULT_VERIFY(c().waitFor(op == Op::PaidHosts ? QStringLiteral("已消費主持人列表")
                                                     : QStringLiteral("我的最愛主持人列表")),
                     c());
        QTRY_COMPARE(REMOTING::callsInFlight(), 0);
        FAULT_VERIFY(c().waitFor(QStringLiteral("重新整理"), 5000, QAccessible::Button), c());
        if (op == Op::FavouriteMove)
            rearm(op);
        break;
    case Op::RoomEntry:
    case Op::ChatLine: {
        // The room that the last row joins: a media server on loopback, without the hosts' streams.
        startMedia();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(profiletest::settled(c()));
        Model::setValue(Model::CON_104);
        QTRY_COMPARE(c().home()->state(), QStringLiteral("FMS_FRAM"));
        rearm(Op::RoomEntry);
        if (op == Op::ChatLine) {
            m_media->recordCalls(64);
            act(Op::RoomEntry);
            QTRY_COMPARE(c().home()->state(), QStringLiteral("FMS_CHAT"));
            QTRY_VERIFY2_WITH_TIMEOUT(c().home()->FMS_CHAT_screen()->state().startsWith(u"DEFAULT"),
                                      qPrintable(faultvisits::shown(c())), 8000);
            rearm(op);
        }
        break;
    }
    default:
        faultvisits::prepare(c(), visitOf(op));
        break;
    }
    Client::settle(200);
}

void TestFaultAnswersQml::startMedia()
{
    m_media = faultvisits::roomMedia(c());
}

void TestFaultAnswersQml::rearm(Op op)
{
    switch (op) {
    case Op::Profile:
        FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("小雨")), c());
        FAULT_VERIFY(c().waitFor(QStringLiteral("詳細資料"), 5000, QAccessible::Button), c());
        break;
    case Op::Gift:
        FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("香水(200點)")), c());
        FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("下一步")), c());
        FAULT_VERIFY(c().waitFor(QStringLiteral("確定送禮"), 5000, QAccessible::Button), c());
        break;
    case Op::PasswordChange:
        FAULT_VERIFY(c().waitFor(QStringLiteral("舊密碼"), 5000, QAccessible::EditableText), c());
        if (c().find(QStringLiteral("舊密碼"), QAccessible::EditableText)->text(QAccessible::Value).isEmpty()) {
            FAULT_VERIFY(faultvisits::typeInto(c(), QStringLiteral("舊密碼"), QStringLiteral("demo1234")), c());
            FAULT_VERIFY(faultvisits::typeInto(c(), QStringLiteral("新密碼"), QStringLiteral("n3wpass99")), c());
            FAULT_VERIFY(faultvisits::typeInto(c(), QStringLiteral("確認密碼"), QStringLiteral("n3wpass99")), c());
        }
        break;
    case Op::FavouriteMove:
        FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("小雨")), c());
        QTRY_VERIFY(Comp::ALERT4()->isOpen());
        FAULT_VERIFY(c().waitFor(QStringLiteral("移除最愛"), 5000, QAccessible::Button), c());
        break;
    case Op::ChatLine:
        // A line typed anew: the input is emptied as a line goes.
        FAULT_VERIFY(c().click(QStringLiteral("發言內容"), QAccessible::EditableText), c());
        QTest::keyClick(c().window(), 'o');
        QTest::keyClick(c().window(), 'k');
        FAULT_VERIFY(c().waitFor(QStringLiteral("發言"), 5000, QAccessible::Button), c());
        break;
    case Op::RoomEntry:
        // The way out of the room is its button back to the list; the host is tapped again there.
        if (c().home()->state() == u"FMS_CHAT") {
            FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("主持人列表")), c());
            QTRY_COMPARE(c().home()->state(), QStringLiteral("FMS_FRAM"));
        }
        FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("小雨")), c());
        QTRY_VERIFY(Comp::ALERT4()->isOpen());
        FAULT_VERIFY(c().waitFor(QStringLiteral("視訊聊天"), 5000, QAccessible::Button), c());
        break;
    default:
        // The screen is where the tap goes already.
        return;
    }
    // Dialogs and screens come in with a short movement; the tap goes where the control rests.
    Client::settle(200);
}

void TestFaultAnswersQml::act(Op op)
{
    switch (op) {
    case Op::FavouriteAdd:
        FAULT_VERIFY(c().click(QStringLiteral("加入最愛"), QAccessible::Button), c());
        break;
    case Op::Favourites:
    case Op::PaidHosts:
        FAULT_VERIFY(c().click(QStringLiteral("重新整理"), QAccessible::Button), c());
        break;
    case Op::RoomEntry:
        FAULT_VERIFY(c().click(QStringLiteral("視訊聊天"), QAccessible::Button), c());
        break;
    case Op::FavouriteMove:
        FAULT_VERIFY(c().click(QStringLiteral("移除最愛"), QAccessible::Button), c());
        break;
    case Op::ChatLine:
        FAULT_VERIFY(c().click(QStringLiteral("發言"), QAccessible::Button), c());
        break;
    default:
        faultvisits::act(c(), visitOf(op));
        break;
    }
}

void TestFaultAnswersQml::afterFailure(Op op)
{
    switch (op) {
    case Op::FavouriteAdd:
        QCOMPARE(c().home()->state(), QStringLiteral("A_SHOW"));
        QVERIFY(!Model::FMS_MY_DATA().find(QStringLiteral("a1002")));
        break;
    case Op::Favourites:
    case Op::PaidHosts:
        QCOMPARE(c().home()->state(), QStringLiteral("FMS_FRAM"));
        FAULT_VERIFY(c().waitFor(QStringLiteral("重新整理"), 5000, QAccessible::Button), c());
        break;
    case Op::RoomEntry:
        QTRY_COMPARE(c().home()->state(), QStringLiteral("FMS_CHAT"));
        FAULT_VERIFY(c().waitFor(QStringLiteral("主持人列表"), 5000, QAccessible::Button), c());
        break;
    case Op::FavouriteMove:
        // The favourites list is shown again, the host still on it.
        QTRY_COMPARE(c().home()->state(), QStringLiteral("FMS_FRAM"));
        QTRY_COMPARE(REMOTING::callsInFlight(), 0);
        FAULT_VERIFY(c().waitFor(QStringLiteral("小雨"), 5000, QAccessible::Button), c());
        QVERIFY(Model::FMS_MY_DATA().find(QStringLiteral("a1001")));
        break;
    case Op::ChatLine: {
        // The room stays joined, and no line went to it.
        QCOMPARE(c().home()->state(), QStringLiteral("FMS_CHAT"));
        QTRY_VERIFY2(c().home()->FMS_CHAT_screen()->state().startsWith(u"DEFAULT"),
                     qPrintable(c().home()->FMS_CHAT_screen()->state()));
        QTRY_COMPARE(c().home()->FMS_CHAT_screen()->linesInFlight(), 0);
        for (const auto &call : m_media->calls())
            QVERIFY2(!call.args.contains(QVariant(kLate)) && !call.args.contains(QVariant(QStringLiteral("ok"))),
                     qPrintable(call.method));
        break;
    }
    default:
        faultvisits::afterFailure(c(), visitOf(op));
        break;
    }
}

void TestFaultAnswersQml::loaded(Op op, Bad bad)
{
    const bool shortArrays = bad == Bad::Mismatched;
    // Three host ids: the first row whole, the two past the other arrays' end with none of its values.
    const QStringList ids = shortArrays
                                ? QStringList{QStringLiteral("z900"), QStringLiteral("z901"), QStringLiteral("z902")}
                                : QStringList{QStringLiteral("z900")};
    switch (op) {
    case Op::List:
        QTRY_VERIFY2(faultvisits::doneWaiting(c(), Visit::List), qPrintable(faultvisits::shown(c())));
        if (shortArrays) {
            // The row goes at the list's end, below what the window shows.
            const RoomPtr first = Model::FMS_LIST_DATA().find(QStringLiteral("z900"));
            QVERIFY(first);
            QCOMPARE(first->NAME, kShort);
            QCOMPARE(first->R4, QStringLiteral("1"));
        }
        // A row with no state is an offline host, which the online list takes only to replace.
        QCOMPARE(bool(Model::FMS_LIST_DATA().find(QStringLiteral("z900"))), shortArrays);
        QVERIFY(!Model::FMS_LIST_DATA().find(QStringLiteral("z901")));
        FAULT_VERIFY(c().find(QStringLiteral("小雨")), c());
        break;
    case Op::Favourites:
    case Op::PaidHosts: {
        QTRY_VERIFY2(faultvisits::doneWaiting(c(), Visit::List), qPrintable(faultvisits::shown(c())));
        const RoomList &rows = op == Op::Favourites ? Model::FMS_MY_DATA() : Model::FMS_TRADE_DATA();
        for (const QString &id : ids)
            QVERIFY2(rows.find(id), qPrintable(id));
        QCOMPARE(rows.find(QStringLiteral("z900"))->NAME, shortArrays ? kShort : QStringLiteral(""));
        const RoomPtr last = rows.find(ids.constLast());
        QCOMPARE(last->NAME, QStringLiteral(""));
        QVERIFY(last->R4.isEmpty());
        QCOMPARE(last->PAY6, 0u);
        if (shortArrays)
            FAULT_VERIFY(c().waitFor(kShort, 5000, QAccessible::Button), c());
        break;
    }
    case Op::Profile: {
        FAULT_VERIFY(c().waitFor(kShort + u"個人資料"), c());
        QTRY_VERIFY(faultvisits::overlayGone(c()));
        QCOMPARE(c().home()->state(), QStringLiteral("A_SHOW"));
        const GiftList &gifts = Model::A_GIFT_DATA();
        QCOMPARE(gifts.length(), shortArrays ? 3 : 1);
        QCOMPARE(gifts.at(0)->AID, QStringLiteral("a1002"));
        QCOMPARE(gifts.at(0)->NAME, shortArrays ? kShort : QStringLiteral(""));
        // The last gift has what its arrays hold for it, and nothing of the first gift's.
        QCOMPARE(gifts.at(gifts.length() - 1)->NAME, QStringLiteral(""));
        QCOMPARE(gifts.at(gifts.length() - 1)->SDATE, QStringLiteral(""));
        // Back to the list, where the next row's tap goes.
        FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("返回")), c());
        QTRY_COMPARE(c().home()->state(), QStringLiteral("FMS_FRAM"));
        break;
    }
    default:
        QFAIL("no answer of this screen is shown");
    }
    QVERIFY2(!Comp::ALERT1()->isOpen(), qPrintable(Comp::ALERT1()->message()));
    QVERIFY2(!c().find(failureText(op, bad)), qPrintable(faultvisits::shown(c())));
}

void TestFaultAnswersQml::recovers(Op op)
{
    switch (op) {
    case Op::FavouriteAdd:
        act(op);
        FAULT_VERIFY(c().waitFor(QStringLiteral("加入我的最愛完成!")), c());
        QTRY_VERIFY(Model::FMS_MY_DATA().find(QStringLiteral("a1002")));
        break;
    case Op::Favourites:
    case Op::PaidHosts:
        act(op);
        QTRY_COMPARE(REMOTING::callsInFlight(), 0);
        FAULT_VERIFY(c().waitFor(QStringLiteral("重新整理"), 5000, QAccessible::Button), c());
        QVERIFY(!Comp::ALERT1()->isOpen());
        break;
    case Op::FavouriteMove:
        act(op);
        FAULT_VERIFY(c().waitFor(QStringLiteral("移除最愛完成")), c());
        QTRY_VERIFY(!Model::FMS_MY_DATA().find(QStringLiteral("a1001")));
        break;
    case Op::ChatLine: {
        act(op);
        QTRY_COMPARE_WITH_TIMEOUT(c().home()->FMS_CHAT_screen()->linesInFlight(), 0, 5000);
        const auto sent = [this] {
            for (const auto &call : m_media->calls())
                if (call.method == u"SENT")
                    return true;
            return false;
        };
        QTRY_VERIFY2(sent(), "the line did not reach the room");
        QVERIFY(!Comp::ALERT_FMS()->isOpen());
        FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("主持人列表")), c());
        QTRY_COMPARE(c().home()->state(), QStringLiteral("FMS_FRAM"));
        break;
    }
    case Op::RoomEntry:
        // The room is joined, and left by its button back to the list.
        act(op);
        QTRY_COMPARE(c().home()->state(), QStringLiteral("FMS_CHAT"));
        QTRY_VERIFY2_WITH_TIMEOUT(c().home()->FMS_CHAT_screen()->state().startsWith(u"DEFAULT"),
                                  qPrintable(faultvisits::shown(c())), 8000);
        FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("主持人列表")), c());
        QTRY_COMPARE(c().home()->state(), QStringLiteral("FMS_FRAM"));
        FAULT_VERIFY(c().waitFor(QStringLiteral("重新整理"), 5000, QAccessible::Button), c());
        break;
    default:
        faultvisits::retrySucceeds(c(), visitOf(op));
        break;
    }
}

void TestFaultAnswersQml::badAnswer()
{
    QFETCH(Op, op);
    QFETCH(Bad, bad);
    if (!m_client || m_op != op) {
        // A screen's rows share one client; the next screen starts on a fresh one.
        dropClient();
        m_catcher = std::make_unique<clientharness::WarningCatcher>();
        m_client = std::make_unique<Client>(profiletest::options(true));
        QVERIFY(m_client->started);
        m_op = op;
        prepare(op);
        if (QTest::currentTestFailed())
            return;
        m_armed = true;
    }
    if (!m_armed) {
        rearm(op);
        if (QTest::currentTestFailed())
            return;
    }
    m_armed = false;
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);

    if (bad == Bad::Recovers) {
        recovers(op);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(REMOTING::callsInFlight(), 0, 5000);
        QVERIFY2(m_catcher->warnings.isEmpty(), qPrintable(m_catcher->warnings.join(u'\n')));
        // The screen has moved on: the next screen's rows start afresh.
        dropClient();
        return;
    }

    const bool timed = bad == Bad::Never || bad == Bad::Late;
    if (timed)
        REMOTING::setCallTimeLimit(kTimeLimitMs);
    c().service->scriptNext(step(op, bad));
    act(op);
    if (QTest::currentTestFailed())
        return;
    // Later calls (the screen's own loads after the notice) get the usual limit.
    REMOTING::setCallTimeLimit(BuildSettings::gatewayTimeLimitMs);
    if (loads(op, bad)) {
        loaded(op, bad);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(REMOTING::callsInFlight(), 0, 5000);
        QVERIFY2(m_catcher->warnings.isEmpty(), qPrintable(m_catcher->warnings.join(u'\n')));
        return;
    }

    const QString text = failureText(op, bad);
    FAULT_VERIFY(c().waitFor(text, kTimeLimitMs + 5000), c());
    // The screen no longer waits: the list's busy label gone, or the overlay.
    const bool visit = op == Op::Favourites || op == Op::PaidHosts ||
                       std::any_of(ops().begin(), ops().end(), [op](const OpInfo &o) { return o.op == op && o.visit; });
    QTRY_VERIFY2(visit ? faultvisits::doneWaiting(c(), visitOf(op)) : faultvisits::overlayGone(c()),
                 qPrintable(faultvisits::shown(c())));
    QTRY_VERIFY2(faultvisits::overlayGone(c()), qPrintable(faultvisits::shown(c())));
    // One notice: the call ended once.
    QCOMPARE(c().findAll(text, QAccessible::StaticText).size(), 1);
    if (bad == Bad::Late) {
        // The answer comes once the call has given up, and changes nothing.
        Client::settle(600);
        QCOMPARE(c().findAll(text, QAccessible::StaticText).size(), 1);
    }
    for (const QString &t : successTexts(op))
        QVERIFY2(!c().find(t), qPrintable(t + u" shown: " + faultvisits::shown(c())));
    QVERIFY(Model::USER->NAME != kLate);
    QVERIFY(Model::A_DATA->NAME != kLate);
    // The room's notices close; every other screen's are confirmed.
    const bool room = op == Op::RoomEntry || op == Op::ChatLine;
    FAULT_VERIFY(c().click(room ? QStringLiteral("關閉") : QStringLiteral("確認"), QAccessible::Button), c());
    QTRY_VERIFY2(!c().find(text), qPrintable(faultvisits::shown(c())));
    afterFailure(op);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(REMOTING::callsInFlight(), 0, 5000);
    QVERIFY2(m_catcher->warnings.isEmpty(), qPrintable(m_catcher->warnings.join(u'\n')));
}

void TestFaultAnswersQml::availableWithoutAConnectionIdJoinsWithTheLogIns()
{
    // A service that gives the connection id only at log-in: the member's first room is joined
    // with that id.
    dropClient();
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
    m_client = std::make_unique<Client>(profiletest::options(true));
    QVERIFY(m_client->started);
    startMedia();
    if (QTest::currentTestFailed())
        return;
    QStringList joins;
    connect(m_media.get(), &localservice::MediaService::clientJoined, this,
            [&joins](const QString &aid, const QString &id) { joins << aid + u':' + id; });
    faultvisits::memberOnTheList(c());
    const QString held = Model::FMS->CONNECT_ID;
    QCOMPARE(held.size(), 6);
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    Scripted s;
    s.kind = Scripted::Reply;
    s.value = QVariantMap{{QStringLiteral("FMS_TITLE"), QStringLiteral("FMS_LIST")},
                          {QStringLiteral("FMS_FCS"), QVariantList{QStringLiteral("127.0.0.1")}},
                          {QStringLiteral("FMS_NAME"), QVariantList{QStringLiteral("小雨")}},
                          {QStringLiteral("FMS_R4"), QVariantList{QStringLiteral("1")}}};
    c().service->scriptNext(s);
    rearm(Op::RoomEntry);
    act(Op::RoomEntry);
    QTRY_COMPARE(c().home()->state(), QStringLiteral("FMS_CHAT"));
    QTRY_VERIFY2_WITH_TIMEOUT(c().home()->FMS_CHAT_screen()->state().startsWith(u"DEFAULT"),
                              qPrintable(faultvisits::shown(c())), 8000);
    QCOMPARE(joins, QStringList{u"a1001:" + held});
    QVERIFY(!Comp::ALERT_FMS()->isOpen());
    FAULT_VERIFY(!c().find(QStringLiteral("伺服器連線失敗!請確認您的網路是否正常!")), c());
    FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("主持人列表")), c());
    QTRY_COMPARE(c().home()->state(), QStringLiteral("FMS_FRAM"));
    QTRY_COMPARE_WITH_TIMEOUT(REMOTING::callsInFlight(), 0, 5000);
    QVERIFY2(m_catcher->warnings.isEmpty(), qPrintable(m_catcher->warnings.join(u'\n')));
}

QTEST_MAIN(TestFaultAnswersQml)
#include "tst_fault_answers_qml.moc"
