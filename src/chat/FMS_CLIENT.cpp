// The media server's calls on the client: the room status state machine, chat status and lines,
// the show and publish calls and the byte report.
#include "chat/FMS_CLIENT.h"

#include "chat/FMS.h"
#include "chat/Unescape.h"
#include "model/Convert.h"
#include "model/FmsModel.h"
#include "model/Model.h"
#include "model/PUBLISH_MODEL.h"
#include "model/SayModel.h"
#include "model/UserModel.h"

#include <QHash>
#include <QMap>
#include <cmath>

namespace {

// Turns the media server's calls into changes of the shared room and user records, stream
// operations on the room connection and bus keys. invoke picks the method by name; a status call
// goes through FCS_STAT, which decodes its array, packs everything into a StatusCall and runs the
// handler found for the code. The handlers share ALERT_STAT and the two VIEW fields, so what one
// code does can depend on the codes before it. Within a handler the order of steps matters,
// because keys are fired in the middle of the changes and several stops test the VIEW that a later
// step overwrites.
bool present(const QVariant &v)
{
    return v.isValid() && !v.isNull() && v.metaType().id() != QMetaType::Nullptr;
}

//! Text of a value as a text field stores it: missing gives empty text.
QString textOf(const QVariant &v)
{
    const QString t = Convert::toText(v);
    // Turns a null string into an empty one, so the text fields filled through here never hold a
    // null QString.
    return t.isNull() ? QStringLiteral("") : t;
}

bool presentNotEmpty(const QVariant &v)
{
    return present(v) && !Convert::toText(v).isEmpty();
}

bool emptyText(const QVariant &v)
{
    // True only for a string that is "". A missing value is not empty text, so callers that care
    // about both must also test present().
    return v.metaType().id() == QMetaType::QString && v.toString().isEmpty();
}

//! The status array as a list: a strict array as it is, an associative array by its index keys,
//! anything else (a server's garbage) as no array.
QVariantList arrayOf(const QVariant &v, bool *given)
{
    *given = false;
    if (!present(v))
        return {};
    if (v.metaType().id() == QMetaType::QVariantList || v.metaType().id() == QMetaType::QStringList) {
        *given = true;
        return v.toList();
    }
    if (v.metaType().id() == QMetaType::QVariantMap) {
        // Bounded by what arrived: the keys say where the values go, never how much to allocate.
        const QVariantMap m = v.toMap();
        QMap<int, QVariant> byIndex;
        for (auto it = m.begin(); it != m.end(); ++it) {
            bool ok = false;
            const int i = it.key().toInt(&ok);
            // The bound keeps one key from sizing the list: without it the key "1000000" would ask
            // for 1000001 entries. Keys that are not numbers, such as "length", are dropped.
            if (ok && i >= 0 && i < 64)
                byIndex.insert(i, it.value());
        }
        QVariantList out;
        if (!byIndex.isEmpty()) {
            // Gaps stay invalid values: keys "0" and "2" give three entries, with nothing in entry
            // 1.
            out.resize(byIndex.lastKey() + 1);
            for (auto it = byIndex.begin(); it != byIndex.end(); ++it)
                out[it.key()] = it.value();
        }
        *given = true;
        // A map without usable keys still counts as given but yields an empty list, which is why
        // pricesOfGivenArray also tests for emptiness.
        return out;
    }
    return {};
}

bool between2and5(double view)
{
    // Compares with the four whole values, not a range: 2.5 gives false.
    return view == 2 || view == 3 || view == 4 || view == 5;
}

} // namespace

FMS_CLIENT::FMS_CLIENT(FMS *owner, RoomModel *room, UserModel *user) : _root(owner), ownerUser(user), Room(room)
{
    Model::getModel();
    FMS_DATA = Model::FMS;
}

// An empty QVariant means the call was handled and has no result; nullopt means it was not
// handled. A new server method needs its own branch here.
std::optional<QVariant> FMS_CLIENT::invoke(const QString &method, const QVariantList &args)
{
    // An index past the arguments gives an invalid QVariant, so a call with too few arguments
    // needs no length check.
    const auto arg = [&args](int i) { return args.value(i); };
    // The methods below use both records without testing them, so this check has to come first.
    if (!FMS_DATA || !ownerUser)
        return std::nullopt;
    if (method == u"FCS_STAT")
        return QVariant(FCS_STAT(arg(0), arg(1), arg(2)));
    if (method == u"FCS_STAT_AV_SHOW") {
        // A missing view type becomes 0, which takes the default branch of AV_SHOW and stops both
        // directions.
        FCS_STAT_AV_SHOW(arg(0), arg(1), arg(2), Convert::toUint32(present(arg(3)) ? arg(3) : QVariant(0)), arg(4),
                         arg(5), arg(6));
        return QVariant();
    }
    if (method == u"AV_SHOW") {
        AV_SHOW(Convert::toUint32(arg(0)), arg(1), arg(2), arg(3));
        return QVariant();
    }
    if (method == u"AV_PUBLISH") {
        AV_PUBLISH(Convert::toUint32(arg(0)), arg(1));
        return QVariant();
    }
    if (method == u"STOP_SHOW") {
        STOP_SHOW();
        return QVariant();
    }
    if (method == u"STOP_PUBLISH") {
        STOP_PUBLISH();
        return QVariant();
    }
    if (method == u"CHAT_STAT")
        return CHAT_STAT(arg(0));
    if (method == u"r1") {
        r1(args);
        return QVariant();
    }
    if (method == u"LIVE_BYTES") {
        LIVE_BYTES(arg(0), arg(1), arg(2));
        return QVariant();
    }
    if (method == u"close") {
        close();
        return QVariant();
    }
    // Accepted so the server's call is answered, with no effect on the client.
    if (method == u"FCS_STAT_UPDATE" || method == u"READ_STAT" || method == u"read" || method == u"read_array" ||
        method == u"CONFORM_PUBLISH")
        return QVariant();
    return std::nullopt;
}

namespace {

//! One status call as its handler sees it: the records, the decoded array, the code and the number
//! of the data argument, and the shorthands the handlers share. The room's own operations are
//! skipped once a listener has dropped the room connection.
struct StatusCall
{
    FMS_CLIENT &client;
    FmsModel *f;
    UserModel *u;
    QString code;
    QVariant data;
    qint32 n;
    QVariantList a;
    bool arrayGiven;

    // A slot past the end reads as an invalid value, so handlers can ask for any index from 0 up
    // whatever length the server sent.
    QVariant slot(int i) const { return i < a.size() ? a.at(i) : QVariant(); }
    // Handlers ask for the connection anew at each step instead of keeping the pointer, since a
    // key fired in between can change the answer.
    FMS *root() const { return client._root.data(); }
    static void fire(const QString &key, const QVariant &payload = QVariant()) { Model::setValue(key, payload); }

    void stopShow() const
    {
        if (FMS *r = root())
            r->STOP_SHOW();
    }
    void stopPublish() const
    {
        if (FMS *r = root())
            r->STOP_PUBLISH();
    }
    void avShow() const
    {
        if (FMS *r = root())
            r->AV_SHOW();
    }
    void avPublish() const
    {
        if (FMS *r = root())
            r->AV_PUBLISH();
    }
    //! Both directions stopped while the user watches or publishes.
    void stopBoth() const
    {
        // Tests the user's VIEW as it stands now, so it has to run before setViews puts that field
        // back to 1.
        if (between2and5(u->VIEW)) {
            stopShow();
            stopPublish();
        }
    }
    // The three prices count as a set: if one is missing, none is taken.
    bool pricesPresent() const { return present(slot(7)) && present(slot(8)) && present(slot(9)); }
    void prices() const
    {
        if (pricesPresent()) {
            f->PAY5 = Convert::toNumber(slot(7));
            f->PAY6 = Convert::toNumber(slot(8));
            f->PAY7 = Convert::toNumber(slot(9));
        }
    }
    void pricesOfGivenArray() const
    {
        if (arrayGiven && !a.isEmpty())
            prices();
    }
    void spent() const
    {
        const QVariant s = slot(10);
        // The server may send the word "undefined" as text; it is skipped like an empty slot.
        // roomEntered reads this same slot 10 as the room's NAME, so its meaning depends on the
        // code.
        if (presentNotEmpty(s) && Convert::toText(s) != u"undefined")
            f->TOTAL_PAY = Convert::toNumber(s);
    }
    void balances() const
    {
        // Overwrites all three figures without a test, unlike runningData, which skips slots
        // holding empty text.
        u->UP2_AC = Convert::toNumber(slot(4));
        u->UP2_AC2 = Convert::toNumber(slot(5));
        u->UP2_AC3 = Convert::toNumber(slot(6));
    }
    //! The figures of a running paid video: an empty slot keeps what is stored.
    void runningData() const
    {
        if (!arrayGiven)
            return;
        spent();
        if (!emptyText(slot(4)))
            u->UP2_AC = Convert::toNumber(slot(4));
        if (!emptyText(slot(5)))
            u->UP2_AC2 = Convert::toNumber(slot(5));
        if (!emptyText(slot(6)))
            u->UP2_AC3 = Convert::toNumber(slot(6));
        // All three must be present, yet each may still be empty text: "", "5", "6" keeps PAY5 and
        // sets PAY6 to 5 and PAY7 to 6.
        if (pricesPresent()) {
            if (!emptyText(slot(7)))
                f->PAY5 = Convert::toNumber(slot(7));
            if (!emptyText(slot(8)))
                f->PAY6 = Convert::toNumber(slot(8));
            if (!emptyText(slot(9)))
                f->PAY7 = Convert::toNumber(slot(9));
        }
    }
    //! The smaller positive countdown wins.
    void countdown() const
    {
        // With 30 stored, n = 10 gives 10; with 10 stored, n = 30 keeps 10; with 0 stored, n = 30
        // gives 30.
        if (f->ALERT_STAT_TIME <= 0 || f->ALERT_STAT_TIME > n)
            f->ALERT_STAT_TIME = n;
    }
    // The room's view comes first, the user's second. They differ on purpose in calls such as
    // setViews(3, 1), where the room is at 3 and this user at 1.
    void setViews(quint32 room, quint32 user) const
    {
        f->VIEW = room;
        u->VIEW = user;
    }
};

//! A handler runs the steps of its code in their order (a listener of a key sees the records as
//! they stand at that step) and gives what goes back to the server.
using StatusHandler = double (*)(StatusCall &);

// --- entering and logging in ---------------------------------------------------------------------

double roomEntered(StatusCall &s)
{
    FmsModel *f = s.f;
    UserModel *u = s.u;
    // Three zeros are treated as no prices and leave the stored ones; 0, 0, 5 is taken whole,
    // zeros included.
    if (s.pricesPresent() &&
        (Convert::toNumber(s.slot(7)) != 0 || Convert::toNumber(s.slot(8)) != 0 || Convert::toNumber(s.slot(9)) != 0))
        s.prices();
    if (presentNotEmpty(s.slot(0)))
        f->CONNECT_ID = Convert::toText(s.slot(0));
    if (presentNotEmpty(s.slot(10)))
        f->NAME = Convert::toText(s.slot(10));
    f->LOAD_CHK = 1;
    // Logs in by itself when nickname, password and name are all stored and no log-in has been
    // accepted yet.
    if (f->LOGON_STAT != u"1" && !u->NICKNAME.isEmpty() && !u->UIDPASSWORD.isEmpty() && !u->NAME.isEmpty()) {
        s.fire(Model::MSG_PAY_120);
        if (FMS *r = s.root())
            r->UID_LOGON();
    }
    // A room already marked "-233" keeps that mark and gets no MSG_PAY_121, so entering does not
    // wipe the host's busy state.
    if (f->ALERT_STAT != u"-233") {
        s.fire(Model::MSG_PAY_121, f->NAME);
        f->ALERT_STAT = QStringLiteral("0");
    }
    // Goes back to the server as the result of the call; the other handlers return 1 or 0.
    return 100;
}

double logonAccepted(StatusCall &s)
{
    // Fired before the records change, so a listener still sees the old LOGON_STAT and figures.
    s.fire(Model::MSG_PAY_122);
    s.f->LOGON_STAT = QStringLiteral("1");
    s.spent();
    // A name the user already has wins over the one in slot 0.
    if (s.u->NAME.isEmpty())
        s.u->NAME = textOf(s.slot(0));
    s.u->U_ID = textOf(s.slot(3));
    s.balances();
    s.f->ALERT_STAT = QStringLiteral("1");
    s.prices();
    return 1;
}

double logonWrongPassword(StatusCall &s)
{
    s.f->LOGON_STAT = QStringLiteral("-1");
    // Two messages for one refusal: MSG_PAY_125 if both password and nickname were filled in,
    // otherwise MSG_PAY_126.
    s.fire(!s.u->UIDPASSWORD.isEmpty() && !s.u->NICKNAME.isEmpty() ? Model::MSG_PAY_125 : Model::MSG_PAY_126);
    return 1;
}

//! "3", "4", "5" and "7": the first refusal is only noted, the same one again is told.
double refusedTwice(StatusCall &s, const QString &key, const QVariant &payload = QVariant())
{
    // ALERT_STAT serves as the memory: a first "3" is stored, a second "3" fires the key. Any code
    // in between that changes ALERT_STAT starts this over, so "3", "4", "3" fires nothing.
    if (s.f->ALERT_STAT == s.code)
        s.fire(key, payload);
    else
        s.f->ALERT_STAT = s.code;
    return 0;
}

double logonAccountInUse(StatusCall &s)
{
    s.f->LOGON_STAT = QStringLiteral("-1");
    return refusedTwice(s, Model::MSG_PAY_127);
}

double logonNameInUse(StatusCall &s)
{
    s.f->LOGON_STAT = QStringLiteral("-1");
    return refusedTwice(s, Model::MSG_PAY_128);
}

double logonConnectionInUse(StatusCall &s)
{
    s.f->LOGON_STAT = QStringLiteral("-1");
    return refusedTwice(s, Model::MSG_PAY_129, s.f->CONNECT_ID);
}

double logonConnectionWrong(StatusCall &s)
{
    // Leaves LOGON_STAT alone, unlike the refusals "3", "4" and "5", which set it to "-1".
    return refusedTwice(s, Model::MSG_PAY_130, s.f->CONNECT_ID);
}

double roomFull(StatusCall &s)
{
    s.f->LOGON_STAT = QStringLiteral("-1");
    // Told at the first refusal, without the wait of refusedTwice, and with the server's data
    // argument unconverted as payload.
    s.fire(Model::MSG_PAY_131, s.data);
    s.f->ALERT_STAT = QStringLiteral("6");
    return 0;
}

// --- paid video ----------------------------------------------------------------------------------

double paidVideoEnded(StatusCall &s)
{
    // Has to precede setViews(1, 1): afterwards the user's VIEW would be 1 and the own stream
    // would never be stopped here.
    if (between2and5(s.u->VIEW))
        s.stopPublish();
    s.spent();
    s.balances();
    s.prices();
    s.f->ALERT_STAT = QStringLiteral("115");
    s.setViews(1, 1);
    s.stopShow();
    s.fire(Model::MSG_PAY_138);
    return 1;
}

double oneToManyAsked(StatusCall &s)
{
    // Only the room's view moves while the request is open; the user's view follows with "202" or
    // "2000".
    s.f->VIEW = 2;
    s.f->ALERT_STAT = QStringLiteral("106");
    s.stopPublish();
    s.avShow();
    s.fire(Model::MSG_PAY_147);
    return 1;
}

double oneToManyRunning(StatusCall &s)
{
    s.runningData();
    s.setViews(2, 2);
    s.f->ALERT_STAT = QStringLiteral("116");
    s.stopPublish();
    s.avShow();
    s.fire(Model::MSG_PAY_149);
    return 1;
}

double oneToOneAsked(StatusCall &s)
{
    // "107" marks an open request, which requestAccepted later turns into "117". Neither view
    // changes yet.
    s.f->ALERT_STAT = QStringLiteral("107");
    s.avPublish();
    s.avShow();
    s.fire(Model::MSG_PAY_155);
    return 1;
}

double oneToOneRunning(StatusCall &s)
{
    s.runningData();
    // Views and ALERT_STAT are set before the streams start and the key fires, so both see the new
    // state.
    s.setViews(3, 3);
    s.f->ALERT_STAT = QStringLiteral("117");
    s.avPublish();
    s.avShow();
    s.fire(Model::MSG_PAY_157);
    return 1;
}

double requestAccepted(StatusCall &s)
{
    FmsModel *f = s.f;
    s.pricesOfGivenArray();
    // The server's acceptance does not say which request it means, so ALERT_STAT decides: "106"
    // becomes "116" with views 2, 2, and "107" becomes "117" with views 3, 3. In any other state
    // only the prices may change.
    if (f->ALERT_STAT == u"116" || f->ALERT_STAT == u"106") {
        f->ALERT_STAT = QStringLiteral("116");
        s.setViews(2, 2);
        s.fire(Model::MSG_PAY_148);
    } else if (f->ALERT_STAT == u"117" || f->ALERT_STAT == u"107") {
        f->ALERT_STAT = QStringLiteral("117");
        s.setViews(3, 3);
        s.fire(Model::MSG_PAY_156);
    }
    return 1;
}

double requestDeclined(StatusCall &s)
{
    s.fire(Model::MSG_PAY_163);
    s.pricesOfGivenArray();
    s.f->ALERT_STAT = QStringLiteral("200");
    // Only the user's view goes back to 1; the room's view is left as it was.
    s.u->VIEW = 1;
    return 1;
}

// --- free video ----------------------------------------------------------------------------------

double freeOneToManyOn(StatusCall &s)
{
    s.u->VIEW = 5;
    s.f->VIEW = 5;
    s.f->ALERT_STAT = QStringLiteral("114");
    s.fire(Model::MSG_PAY_142);
    return 1;
}

double freeVideoOn(StatusCall &s)
{
    // Fired ahead of the changes, so its listeners see the previous views, whereas freeOneToManyOn
    // fires its key last.
    s.fire(Model::MSG_PAY_143);
    s.setViews(5, 5);
    s.f->ALERT_STAT = QStringLiteral("115");
    return 1;
}

//! "-204" and "-205": free video after a countdown of n seconds.
double freeVideoSoon(StatusCall &s)
{
    // Comes before setViews(1, 1), which would make the test inside stopBoth fail.
    s.stopBoth();
    s.setViews(1, 1);
    s.f->ALERT_STAT = s.code;
    // Replaces any countdown already running, where countdown() would keep the smaller one.
    s.f->ALERT_STAT_TIME = s.n;
    s.fire(Model::MSG_PAY_146, s.f->ALERT_STAT_TIME);
    return 1;
}

// --- the host's state ----------------------------------------------------------------------------

double hostSwitchesToOneToOne(StatusCall &s)
{
    // Looks at the room's view before setViews writes 3 into it; afterwards the test would be true
    // every time.
    if (s.f->VIEW == 3)
        s.stopPublish();
    s.setViews(3, 2);
    s.f->ALERT_STAT = QStringLiteral("1160");
    s.countdown();
    s.fire(Model::MSG_PAY_151, s.f->ALERT_STAT_TIME);
    return 1;
}

double hostBusyOneToOneCountdown(StatusCall &s)
{
    // The payload is the ALERT_STAT from before this call, so the key must fire before "-233" is
    // written.
    s.fire(Model::MSG_PAY_159, s.f->ALERT_STAT);
    s.stopBoth();
    s.setViews(3, 1);
    s.f->ALERT_STAT = QStringLiteral("-233");
    s.countdown();
    return 1;
}

double hostBusyOneToOne(StatusCall &s)
{
    s.fire(Model::MSG_PAY_159, s.f->ALERT_STAT);
    if (s.u->VIEW == 2 || s.u->VIEW == 4 || s.u->VIEW == 5)
        s.stopShow();
    // Covers a user whose own view is 3, which the test above leaves out; both directions are
    // stopped here.
    if (s.f->VIEW == 3) {
        s.stopShow();
        s.stopPublish();
    }
    s.setViews(3, 1);
    s.f->ALERT_STAT = QStringLiteral("-233");
    return 1;
}

double hostBusyOneToMany(StatusCall &s)
{
    s.fire(Model::MSG_PAY_152, s.f->ALERT_STAT);
    s.stopBoth();
    s.f->ALERT_STAT = QStringLiteral("-222");
    s.setViews(2, 1);
    return 1;
}

double hostBusyOneToManyCountdown(StatusCall &s)
{
    // Runs the whole plain handler first, so a change there also applies to "-2220"; only the
    // countdown is added.
    hostBusyOneToMany(s);
    s.countdown();
    return 1;
}

double hostOnline(StatusCall &s)
{
    s.fire(Model::MSG_PAY_164);
    s.pricesOfGivenArray();
    s.f->ALERT_STAT = QStringLiteral("200");
    // The host's stream is stopped whatever the view, the own stream only if the user's view is 2
    // to 5, read before setViews resets it.
    s.stopShow();
    if (between2and5(s.u->VIEW))
        s.stopPublish();
    s.setViews(1, 1);
    return 1;
}

double hostOffline(StatusCall &s)
{
    // Streams stop before the message here, while hostLoggedOut sends the message first and leaves
    // both views untouched.
    s.stopBoth();
    s.u->VIEW = 1;
    s.fire(Model::MSG_PAY_165, s.f->NAME);
    s.f->ALERT_STAT = QStringLiteral("-200");
    return 0;
}

double hostLoggedOut(StatusCall &s)
{
    s.fire(Model::MSG_PAY_165, s.f->NAME);
    s.stopBoth();
    s.f->ALERT_STAT = QStringLiteral("-300");
    return 0;
}

//! Status code (compared as exact text) -> its handler. A code not here changes nothing and
//! returns 1.
const QHash<QString, StatusHandler> &statusHandlers()
{
    // Built on the first call and shared by all later ones. Handlers are plain functions without
    // state of their own, so everything about a call travels in its StatusCall.
    static const QHash<QString, StatusHandler> table{
        {QStringLiteral("0"), roomEntered},
        {QStringLiteral("1"), logonAccepted},
        {QStringLiteral("2"), logonWrongPassword},
        {QStringLiteral("3"), logonAccountInUse},
        {QStringLiteral("4"), logonNameInUse},
        {QStringLiteral("5"), logonConnectionInUse},
        {QStringLiteral("7"), logonConnectionWrong},
        {QStringLiteral("6"), roomFull},
        {QStringLiteral("201"), paidVideoEnded},
        {QStringLiteral("2020"), oneToManyAsked},
        {QStringLiteral("202"), oneToManyRunning},
        {QStringLiteral("2030"), oneToOneAsked},
        {QStringLiteral("203"), oneToOneRunning},
        {QStringLiteral("2000"), requestAccepted},
        {QStringLiteral("-2000"), requestDeclined},
        {QStringLiteral("204"), freeOneToManyOn},
        {QStringLiteral("205"), freeVideoOn},
        {QStringLiteral("-204"), freeVideoSoon},
        {QStringLiteral("-205"), freeVideoSoon},
        {QStringLiteral("1160"), hostSwitchesToOneToOne},
        {QStringLiteral("-2330"), hostBusyOneToOneCountdown},
        {QStringLiteral("-233"), hostBusyOneToOne},
        {QStringLiteral("-2220"), hostBusyOneToManyCountdown},
        {QStringLiteral("-222"), hostBusyOneToMany},
        {QStringLiteral("200"), hostOnline},
        {QStringLiteral("-200"), hostOffline},
        {QStringLiteral("-300"), hostLoggedOut},
    };
    return table;
}

} // namespace

double FMS_CLIENT::FCS_STAT(const QVariant &codeArg, const QVariant &data, const QVariant &arrayArg)
{
    FMS_DATA->FMS_FCS_STAT_LTIME = 0;

    bool arrayGiven = false;
    QVariantList a = arrayOf(arrayArg, &arrayGiven);
    // Slots are decoded once, here, so handlers must not decode them again. Missing and empty
    // entries are skipped and stay distinguishable.
    for (QVariant &e : a) {
        if (present(e) && !emptyText(e))
            e = Unescape::decodeValue(e);
    }
    // The data argument is kept twice: as it arrived, for use as a payload, and as the number n,
    // which is 0 when it is missing.
    StatusCall call{*this,           FMS_DATA,  ownerUser,
                    textOf(codeArg), data,      Convert::toInt32(present(data) ? data : QVariant(0)),
                    std::move(a),    arrayGiven};
    const StatusHandler handler = statusHandlers().value(call.code);
    // An unknown code yields a null function pointer from the table and so ends in 1.
    return handler ? handler(call) : 1;
}

void FMS_CLIENT::FCS_STAT_AV_SHOW(const QVariant &code, const QVariant &data, const QVariant &array, quint32 viewType,
                                  const QVariant &name, const QVariant &stream, const QVariant &kind)
{
    FMS_DATA->FMS_FCS_STAT_LTIME = 0;
    // The status runs first because AV_SHOW builds on the ALERT_STAT it leaves: code "2020" sets
    // "106", and view type 2 then keeps "106" instead of writing "116".
    FCS_STAT(code, data, array);
    AV_SHOW(viewType, name, stream, kind);
}

void FMS_CLIENT::AV_SHOW(quint32 viewType, const QVariant &name, const QVariant &stream, const QVariant &kind)
{
    FmsModel *f = FMS_DATA;
    UserModel *u = ownerUser;
    // Without a kind the stored TYPE stays; any kind other than "TEL" clears it.
    if (present(kind))
        u->TYPE = Convert::toText(kind) == u"TEL" ? QStringLiteral("TEL") : QStringLiteral("");
    const PublishPtr slot = u->VIDEO_SHOW.value(1);
    const auto setSlot = [&](const QString &slotName, const QString &stat) {
        if (!slot)
            return;
        slot->NAME = slotName;
        slot->CONNECT_ID = QStringLiteral("");
        slot->STAT = stat;
    };
    FMS *root = _root.data();
    switch (viewType) {
    case 2:
        // An open request, "106", is not promoted by the stream's arrival; that is left to the
        // status codes.
        if (f->ALERT_STAT != u"106")
            f->ALERT_STAT = QStringLiteral("116");
        setSlot(textOf(name), QStringLiteral("1"));
        f->AVSHOW2 = textOf(stream);
        f->VIEW = 2;
        if (root)
            root->AV_SHOW();
        break;
    case 3:
        // Leaving view 5 stops the running show before the new stream name is stored and shown.
        if (f->VIEW == 5 && root)
            root->STOP_SHOW();
        if (f->ALERT_STAT != u"107")
            f->ALERT_STAT = QStringLiteral("117");
        setSlot(textOf(name), QStringLiteral("3"));
        f->AVSHOW2 = textOf(stream);
        f->VIEW = 3;
        // Read again because STOP_SHOW above may have led to the connection being dropped.
        if ((root = _root.data()))
            root->AV_SHOW();
        break;
    case 4:
    case 5:
        f->ALERT_STAT = viewType == 4 ? QStringLiteral("114") : QStringLiteral("115");
        setSlot(textOf(name), QStringLiteral("1"));
        f->AVSHOW2 = textOf(stream);
        // Types 4 and 5 share room view 5; only ALERT_STAT, "114" or "115", tells them apart.
        f->VIEW = 5;
        if (root)
            root->AV_SHOW();
        break;
    default:
        // Every other type means no show: the stream names are cleared first, then both directions
        // are stopped.
        f->AVSHOW1 = QStringLiteral("");
        f->AVSHOW2 = QStringLiteral("");
        setSlot(QStringLiteral(""), QStringLiteral("-9"));
        if (root)
            root->STOP_PUBLISH();
        if ((root = _root.data()))
            root->STOP_SHOW();
        break;
    }
}

void FMS_CLIENT::AV_PUBLISH(quint32 viewType, const QVariant &stream)
{
    FmsModel *f = FMS_DATA;
    switch (viewType) {
    case 1:
    case 2:
    case 3:
    case 5:
        f->AVSHOW1 = textOf(stream);
        f->VIEW = viewType;
        // Types 1 and 2 only record the stream name and view; 3 and 5 also start publishing. Type
        // 4 falls to the default branch, which clears both names and leaves VIEW alone.
        if ((viewType == 3 || viewType == 5) && _root)
            _root->AV_PUBLISH();
        break;
    default:
        f->AVSHOW1 = QStringLiteral("");
        f->AVSHOW2 = QStringLiteral("");
        break;
    }
}

void FMS_CLIENT::STOP_SHOW()
{
    if (_root)
        _root->STOP_SHOW();
}

void FMS_CLIENT::STOP_PUBLISH()
{
    // Names are cleared before the streams stop, so anything that reacts to the stop finds no
    // stream name to use.
    FMS_DATA->AVSHOW1 = QStringLiteral("");
    FMS_DATA->AVSHOW2 = QStringLiteral("");
    if (_root)
        _root->STOP_PUBLISH();
    if (_root)
        _root->STOP_SHOW();
}

QVariant FMS_CLIENT::CHAT_STAT(const QVariant &code)
{
    // Listeners get the room's record together with the code; the code itself is returned to the
    // server unchanged.
    Model::setValue(Model::ACT_235, QVariantList{QVariant::fromValue(FMS_DATA), code});
    return code;
}

void FMS_CLIENT::r1(const QVariantList &args)
{
    auto say = SayPtr::create();
    // The order of this table is the order of the server's arguments: argument 0 is LTIME,
    // argument 14 is TSEX. Moving an entry shifts every field after it.
    QString *fields[] = {&say->LTIME,     &say->SEX,       &say->NAME, &say->COLOR, &say->SAY,
                         &say->TONAME,    &say->AUTOTO,    &say->MOOD, &say->MUSIC, &say->IP,
                         &say->WORD_MOOD, &say->WORD_SIGN, &say->ROOM, &say->AID,   &say->TSEX};
    // Missing arguments become empty text and arguments past the fifteenth are ignored.
    for (int i = 0; i < 15; ++i)
        *fields[i] = textOf(args.value(i));
    Model::setValue(Model::ACT_240, QVariant::fromValue(say));
}

void FMS_CLIENT::LIVE_BYTES(const QVariant &in, const QVariant &out, const QVariant &time)
{
    FmsModel *f = FMS_DATA;
    // A report without a time leaves TIME_SHOW as it was.
    if (presentNotEmpty(time)) {
        const QString t = Convert::toText(time);
        f->TIME_SHOW = t == u"00:00" ? 0 : Convert::toUint32(time);
    }
    const QString inText = textOf(in);
    const QString outText = textOf(out);
    // A "-1" on either side resets both counters, so "-1" and "120" are stored as "0" and "0".
    if (inText == u"-1" || outText == u"-1") {
        f->IN_BYTES = QStringLiteral("0");
        f->OUT_BYTES = QStringLiteral("0");
    } else {
        // Each side is handled alone: "NaN" and "120" become "---" and "120".
        f->IN_BYTES = inText == u"NaN" ? QStringLiteral("---") : inText;
        f->OUT_BYTES = outText == u"NaN" ? QStringLiteral("---") : outText;
    }
}

void FMS_CLIENT::close()
{
    // Records are reset first, then the connection object is detached, and NET_204 comes last, so
    // its listeners see the cleared state and the detached object no longer reacts to the key.
    FMS_DATA->RESET();
    if (_root)
        _root->RESET();
    // Told as a closed connection: without a key the room would go on showing a live room.
    Model::setValue(Model::NET_204,
                    FMS::statusReport(QStringLiteral("NetConnection.Connect.Closed"), QStringLiteral("status"), {}));
}
