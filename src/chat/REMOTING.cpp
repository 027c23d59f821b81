// The client of the service's remoting gateway. How its answers are read, and where that differs
// from the service's own clients, is in Answer.h.
#include "chat/REMOTING.h"

#include "chat/Answer.h"
#include "model/AModel.h"
#include "model/AppModel.h"
#include "model/BuildSettings.h"
#include "model/Convert.h"
#include "model/FmsModel.h"
#include "model/Model.h"
#include "model/RoomModel.h"
#include "model/SayModel.h"
#include "model/UserModel.h"
#include "platform/amf/amf.h"
#include "platform/remoting/gateway.h"

#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <memory>

namespace {

using Answer::decoded;
using Answer::field;
using Answer::isEmptyText;
using Answer::isPresent;
using Answer::isText;
using Answer::listOf;
using Answer::looseEquals;
using Answer::takeDecoded;
using Answer::takeText;

// Both paths begin with a slash because place() joins them to APP->PHP_URL as plain text; the base
// has to supply the scheme and the host.
const QString kAppGateway = QStringLiteral("/Q7APP/gateway.php");
const QString kRelayGateway = QStringLiteral("/Q7UP/gateway.php");
const QString kFcs = QStringLiteral("fcs.FCS_REMOTING");
const QString kUid = QStringLiteral("fcs_uid.FCS_UID_REMOTING");
const QString kAid = QStringLiteral("fcs_aid.FCS_AID_REMOTING");

// A variant that holds a null pointer value, which is not the same as a default-made QVariant:
// that one is invalid, and is what formArgs() sends for an unset slot.
QVariant amfNull()
{
    return QVariant::fromValue(nullptr);
}

// Keys leave this code through here. Callers write the records first and fire last, so a listener
// that reads the records on the key finds the new values. Without a payload the key carries an
// invalid variant.
void fire(const QString &key, const QVariant &payload = QVariant())
{
    Model::setValue(key, payload);
}

// Puts the member record back to a guest's: no id, level "0", type "U" where a member has "UU".
// Name, nickname and password are left as they are. With clearTotal false, as UID_LOAD passes it,
// TOTAL_PAY is kept as well.
void makeGuest(UserModel *user, bool clearTotal)
{
    user->U_ID = QStringLiteral("");
    user->UP2_AC = 0;
    if (clearTotal)
        user->TOTAL_PAY = 0;
    user->LEVEL = QStringLiteral("0");
    user->LTYPE = QStringLiteral("U");
}

} // namespace

// --- the call frame, and the report of every call's end -------------------------------------

int REMOTING::s_inFlight = 0;
// The client whose call is ending at this moment, set by report() for as long as the end runs. A
// QPointer, since a call may end after its client has been deleted, and this then reads as null.
QPointer<const REMOTING> REMOTING::s_reporting;
// How many ends are running inside one another; 0 outside report().
int REMOTING::s_reportDepth = 0;
QString REMOTING::s_reportingHost;
// Numbers the A_SHOW calls across all clients. s_profileAsked is the number of the latest call,
// and s_profileSettled the value it had when a reply was last shown. The two being equal means the
// latest request already has its profile.
quint64 REMOTING::s_profileAsked = 0;
quint64 REMOTING::s_profileSettled = 0;
QString REMOTING::s_profileAid;
// Shared by all clients and read anew by place() for each call, so a change counts from the next
// call placed.
int REMOTING::s_timeLimitMs = BuildSettings::gatewayTimeLimitMs;

// Zero or a negative limit is raised to 1 ms.
void REMOTING::setCallTimeLimit(int milliseconds)
{
    s_timeLimitMs = qMax(1, milliseconds);
}

// The record pointers are copied once, here, so the records have to exist in Model before a client
// is made.
REMOTING::REMOTING(QObject *parent) : QObject(parent)
{
    USER = Model::USER;
    APP = Model::APP;
    FMS = Model::FMS;
}

// Runs one end with the static "who is reporting" values set to its owner and host. Ends can nest:
// a listener may place another call from inside a key, and a call that cannot be placed is
// reported at once. The outer values are therefore kept on the stack and put back afterwards, the
// depth going 1, 2, 1 in such a case.
void REMOTING::report(const QPointer<const REMOTING> &owner, const std::function<void()> &end, const QString &host)
{
    const QPointer<const REMOTING> outer = s_reporting;
    const QString outerHost = s_reportingHost;
    s_reporting = owner;
    s_reportingHost = host;
    ++s_reportDepth;
    end();
    --s_reportDepth;
    s_reporting = outer;
    s_reportingHost = outerHost;
}

// The check made before a call is placed. The address is tested first, so without one the
// operation ends silently even when the network is down too; a missing network is told on ACT_272.
// On false the caller returns, and none of its own ends run.
bool REMOTING::guardsPass() const
{
    if (APP->PHP_URL.isEmpty())
        return false;
    if (!Model::MONITOR_NET) {
        report(this, [] { fire(Model::ACT_272); });
        return false;
    }
    return true;
}

// Places one call and sees that its outcome reaches the matching end. Returns false when the
// address cannot be used; "first" and "exception" have then already run, before this returns. So
// whatever state an end relies on must be set before place() is called.
bool REMOTING::place(const QString &path, const QString &service, const QVariantList &args, Ends ends)
{
    // StrictMode makes QUrl reject a malformed address instead of mending it. QUrl gives the
    // scheme in lower case, so the comparison below needs no case handling.
    const QUrl url(APP->PHP_URL + path, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https")) {
        report(
            this,
            [&] {
                // "first" runs ahead of the end that fires, here as in an answered call, so state
                // it clears is already clear when a listener hears the key.
                if (ends.first)
                    ends.first();
                if (ends.exception)
                    ends.exception();
            },
            ends.host);
        return false;
    }

    // A fresh connection per call. The call outlives both the connection object and this client:
    // an answer that comes after its owner has gone is still written into the records and fired.
    remoting::Gateway gateway(url);
    gateway.setTimeLimit(s_timeLimitMs);
    remoting::PendingCall *call = gateway.call(service, args);
    ++s_inFlight;
    // The handlers below are separate closures that outlive this function, so they share one copy
    // of the ends and one done flag.
    auto shared = std::make_shared<Ends>(std::move(ends));
    auto done = std::make_shared<bool>(false);
    const QPointer<const REMOTING> owner(this);
    // Runs one end at most once.
    auto finish = [shared, done, owner](const std::function<void()> &end) {
        // Whichever signal comes first wins; a later one for the same call neither runs an end nor
        // counts down again.
        if (*done)
            return;
        *done = true;
        // Counted down before the end runs, so a listener that looks at the count no longer sees
        // this call in it.
        --s_inFlight;
        report(
            owner,
            [&] {
                if (shared->first)
                    shared->first();
                // An end the operation did not set is an empty function and is skipped: that
                // outcome is silent.
                if (end)
                    end();
            },
            shared->host);
    };
    // The context object is the call and not this client, so the connection stays when the client
    // is deleted. The answer is sorted three ways: nothing given goes to "empty", something that
    // is not an object to "failed", an object to "result".
    QObject::connect(call, &remoting::PendingCall::result, call, [shared, finish](const QVariant &value) {
        finish([&] {
            if (!Convert::given(value)) {
                // This is the one outcome with a default: an operation that sets no "empty" end
                // has an empty answer told on ACT_272.
                if (shared->empty)
                    shared->empty();
                else
                    fire(Model::ACT_272);
                return;
            }
            if (!Answer::isObject(value)) {
                if (shared->failed)
                    shared->failed();
                return;
            }
            if (shared->result)
                shared->result(amf::asMap(value));
        });
    });
    // A fault is an answer of the service, so it has its own end, which also gets the detail;
    // "failed" and "refused" below drop the text they receive.
    QObject::connect(call, &remoting::PendingCall::fault, call, [shared, finish](const QVariant &detail) {
        finish([&] {
            if (shared->fault)
                shared->fault(detail);
        });
    });
    QObject::connect(call, &remoting::PendingCall::failed, call,
                     [shared, finish](const QString &) { finish(shared->failed); });
    QObject::connect(call, &remoting::PendingCall::refused, call,
                     [shared, finish](const QString &) { finish(shared->refused); });
    // Keeps the count right should a call ever go without a word.
    QObject::connect(call, &QObject::destroyed, [done] {
        // No end runs here, so such a call fires no key; just the count is put right. The closure
        // holds the done flag itself and can still read it while the call is being destroyed.
        if (!*done) {
            *done = true;
            --s_inFlight;
        }
    });
    return true;
}

// --- account operations ----------------------------------------------------------------------

void REMOTING::accountCall(const QString &action, const QVariantList &args, const QString &service,
                           std::function<void(const QVariantMap &)> onResult, Ends ends)
{
    if (!guardsPass())
        return;
    // An answer for another operation, or for none, ends as a call that failed.
    ends.result = [action, onResult, failed = ends.failed](const QVariantMap &m) {
        // An answer is taken when its ACTION names the operation asked for: a reply marked
        // "UID_LOAD" to a UID_LOGON call goes to the failure end. That end is a copy made before
        // ends is moved into place(), so both routes have one.
        if (isText(field(m, "ACTION"), action))
            onResult(m);
        else if (failed)
            failed();
    };
    place(kAppGateway, service, args, std::move(ends));
}

namespace {

//! Password changes placed so far: a reload placed before one may carry the password it replaced.
int passwordChangesPlaced = 0;

//! The failure ends of the form operations: "SYS" on a fault, null on a failed or refused call
//! and on an empty answer, nothing when the call cannot be placed.
REMOTING::Ends formEnds(const QString &failKey)
{
    REMOTING::Ends e;
    e.fault = [failKey](const QVariant &) { fire(failKey, QStringLiteral("SYS")); };
    e.failed = [failKey] { fire(failKey); };
    e.refused = [failKey] { fire(failKey); };
    e.empty = [failKey] { fire(failKey); };
    return e;
}

// Builds the nine positional arguments of the form operations: the action, seven slots, the FID. A
// list of three values gives three filled slots and four unset ones, because value(i) past the end
// yields an invalid variant; entries after the seventh are not sent. The positions must hold,
// since the gateway gets no names.
QVariantList formArgs(const QString &action, const QVariantList &obj, const QString &fid)
{
    QVariantList args{action};
    for (int i = 0; i < 7; ++i)
        args.append(obj.value(i)); // an unset slot goes as undefined
    args.append(fid);
    return args;
}

} // namespace

void REMOTING::UID_LOGON(const QString &NICKNAME, const QString &PASSWORD)
{
    // The closure holds the shared records and not this client, which may be gone when the answer
    // comes.
    UserModel *user = USER;
    FmsModel *fms = FMS;
    Ends ends;
    ends.fault = [](const QVariant &) { fire(Model::ACT_102); };
    ends.failed = [] { fire(Model::NET_102); };
    ends.refused = [] { fire(Model::NET_102); };
    // An empty answer ends as a call that failed on the way: the home view ends the log-in's wait
    // on it and tells the user.
    ends.empty = [] { fire(Model::NET_102); };
    ends.exception = [] { fire(Model::ACT_102); };
    // Here, as in the directory calls, the operation name stands fourth; the form and member
    // operations put it first.
    const QVariantList args{NICKNAME,    PASSWORD,  FMS->CONNECT_ID, QStringLiteral("UID_LOGON"),
                            USER->LTYPE, USER->SID, USER->FID,       FMS->AID};
    accountCall(
        QStringLiteral("UID_LOGON"), args, kFcs,
        [user, fms](const QVariantMap &m) {
            // Without a SID the answer's identity fields are not taken, and the record keeps the
            // name and password it had.
            if (!isEmptyText(field(m, "SID"))) {
                takeDecoded(m, "NICKNAME", &user->NICKNAME);
                takeDecoded(m, "PASSWORD", &user->UIDPASSWORD);
                takeDecoded(m, "NAME", &user->NAME);
                takeText(m, "SEX", &user->SEX);
            }
            // The connection id, mode and pay values are taken whether or not the log-in
            // succeeded, so a guest gets them too.
            takeDecoded(m, "CONNECT_ID", &fms->CONNECT_ID);
            takeDecoded(m, "MODE", &fms->MODE);
            // The numbers shift by four between answer and record: PAY1 goes to PAY5, PAY2 to
            // PAY6, PAY3 to PAY7. FREECHAT_SENT() reads PAY5 to decide whether a line may be sent.
            fms->PAY5 = Convert::toNumber(field(m, "PAY1"));
            fms->PAY6 = Convert::toNumber(field(m, "PAY2"));
            fms->PAY7 = Convert::toNumber(field(m, "PAY3"));
            // The success marker without a member id is no log-in.
            const bool ok = isText(field(m, "CHK"), u"UID_LOGON") && !Convert::toText(field(m, "U_ID")).isEmpty();
            if (ok) {
                user->U_ID = Convert::toText(field(m, "U_ID"));
                user->UP2_AC = Convert::toNumber(field(m, "AC"));
                user->TOTAL_PAY = Convert::toNumber(field(m, "TOTAL_PAY"));
                user->LEVEL = Convert::toText(field(m, "LEVEL"));
                user->LTYPE = QStringLiteral("UU");
            } else {
                makeGuest(user, true);
            }
            user->IP = Convert::toText(field(m, "IP"));
            // Fired after the record is complete, IP included, in both outcomes.
            if (ok)
                fire(Model::ACT_101, user->NAME);
            else
                fire(Model::ACT_102);
        },
        std::move(ends));
}

// Reloads the member's own data. Unlike UID_LOGON() it leaves the room connection's record and
// TOTAL_PAY untouched, and reports success on ACT_110 instead of ACT_101.
void REMOTING::UID_LOAD(const QString &NICKNAME, const QString &PASSWORD)
{
    UserModel *user = USER;
    // A fault and an unplaced call fire nothing; one that never reached the service is no refused
    // log-in.
    Ends ends;
    ends.failed = [] { fire(Model::NET_102); };
    ends.refused = [] { fire(Model::NET_102); };
    // Five empty texts fill the unused slots, so the FID stays in ninth place as in formArgs().
    const QString none = QStringLiteral("");
    const QVariantList args{QStringLiteral("UID_LOAD"), NICKNAME, PASSWORD, none, none, none, none, none, USER->FID};
    // Dropped when answered after the member logged out or another logged in, or when placed
    // before a password change.
    const QString placedFor = USER->U_ID;
    const int changesBefore = passwordChangesPlaced;
    accountCall(
        QStringLiteral("UID_LOAD"), args, kUid,
        [user, placedFor, changesBefore](const QVariantMap &m) {
            // Compares the state at placing with the state now. If the U_ID was "12" and is empty
            // after a log-out, or the change count went from 2 to 3, the answer is dropped without
            // a key. Otherwise it could log the member in again or turn a valid member into a
            // guest.
            if (user->U_ID != placedFor || passwordChangesPlaced != changesBefore)
                return;
            // The reload is confirmed with the log-in's marker, although its ACTION is "UID_LOAD".
            const bool ok = isText(field(m, "CHK"), u"UID_LOGON");
            if (ok) {
                takeText(m, "U_ID", &user->U_ID);
                takeDecoded(m, "NAME", &user->NAME);
                takeText(m, "SEX", &user->SEX);
                takeText(m, "EMAIL", &user->EMAIL);
                takeText(m, "TEL", &user->TEL);
                user->UP2_AC = Convert::toNumber(field(m, "AC"));
                user->LEVEL = Convert::toText(field(m, "LEVEL"));
                user->LTYPE = QStringLiteral("UU");
            } else {
                makeGuest(user, false);
            }
            user->IP = Convert::toText(field(m, "IP"));
            fire(ok ? Model::ACT_110 : Model::ACT_102);
        },
        std::move(ends));
}

// Registers a member and, on success, logs the new member in through the record. The answer
// decides: a refusal makes the user a guest, while a call that fails on the way leaves the record
// alone and just fires ACT_108.
void REMOTING::UID_REG(const QVariantList &OBJ)
{
    UserModel *user = USER;
    accountCall(
        QStringLiteral("UID_REG"), formArgs(QStringLiteral("UID_REG"), OBJ, USER->FID), kUid,
        [user](const QVariantMap &m) {
            user->IP = Convert::toText(field(m, "IP"));
            if (isText(field(m, "CHK"), u"UID_REG_OK")) {
                user->U_ID = Convert::toText(field(m, "U_ID"));
                takeDecoded(m, "NICKNAME", &user->NICKNAME);
                takeDecoded(m, "UIDPASSWORD", &user->UIDPASSWORD);
                takeDecoded(m, "NAME", &user->NAME);
                takeText(m, "SEX", &user->SEX);
                takeText(m, "EMAIL", &user->EMAIL);
                takeText(m, "TEL", &user->TEL);
                // A new member's starting values are set here and not read from the answer.
                user->UP2_AC = 0;
                user->LEVEL = QStringLiteral("1");
                user->LTYPE = QStringLiteral("UU");
                fire(Model::ACT_107, user->NAME);
            } else {
                makeGuest(user, true);
                // ACT_108 carries the reason: the service's ERR for a refusal, "SYS" for a fault,
                // nothing when no usable answer came.
                fire(Model::ACT_108, field(m, "ERR"));
            }
        },
        formEnds(Model::ACT_108));
}

void REMOTING::UID_UPDATE_PASSWORD(const QVariantList &OBJ)
{
    UserModel *user = USER;
    // Counted when the change is asked for, not when it is confirmed. The service may have applied
    // it before its answer arrives, and a UID_LOAD already out would then be judged by the old
    // password.
    ++passwordChangesPlaced;
    accountCall(
        QStringLiteral("UID_UPDATE_PASSWORD"), formArgs(QStringLiteral("UID_UPDATE_PASSWORD"), OBJ, USER->FID), kUid,
        [user](const QVariantMap &m) {
            if (isText(field(m, "CHK"), u"UID_UPDATE_PASSWORD_OK")) {
                // The record takes the password from the answer and only once confirmed. Later
                // member calls send UIDPASSWORD as their credential, so it has to match what the
                // service holds.
                takeDecoded(m, "PASSWORD", &user->UIDPASSWORD);
                fire(Model::ACT_122);
            } else {
                fire(Model::ACT_123, field(m, "ERR"));
            }
        },
        formEnds(Model::ACT_123));
}

void REMOTING::UID_UPDATE_NAME(const QVariantList &OBJ)
{
    UserModel *user = USER;
    accountCall(
        QStringLiteral("UID_UPDATE_NAME"), formArgs(QStringLiteral("UID_UPDATE_NAME"), OBJ, USER->FID), kUid,
        [user](const QVariantMap &m) {
            // The IP is taken from a refusal as well; name and sex change only on the
            // confirmation.
            user->IP = Convert::toText(field(m, "IP"));
            if (isText(field(m, "CHK"), u"UID_UPDATE_NAME_OK")) {
                takeDecoded(m, "NAME", &user->NAME);
                takeText(m, "SEX", &user->SEX);
                fire(Model::ACT_120);
            } else {
                fire(Model::ACT_121, field(m, "ERR"));
            }
        },
        formEnds(Model::ACT_121));
}

void REMOTING::UID_UPDATE(const QVariantList &OBJ)
{
    UserModel *user = USER;
    accountCall(
        QStringLiteral("UID_UPDATE"), formArgs(QStringLiteral("UID_UPDATE"), OBJ, USER->FID), kUid,
        [user](const QVariantMap &m) {
            user->IP = Convert::toText(field(m, "IP"));
            // The gateway confirms this change with the log-in marker.
            if (isText(field(m, "CHK"), u"UID_LOGON")) {
                // The stored address and number are taken from the answer, not from the form that
                // was sent.
                takeText(m, "EMAIL", &user->EMAIL);
                takeText(m, "TEL", &user->TEL);
                fire(Model::ACT_124);
            } else {
                fire(Model::ACT_125, field(m, "ERR"));
            }
        },
        formEnds(Model::ACT_125));
}

// Passes the form on and reports the outcome; no record is changed here.
void REMOTING::UID_PASSWORD(const QVariantList &OBJ)
{
    accountCall(
        QStringLiteral("UID_PASSWORD"), formArgs(QStringLiteral("UID_PASSWORD"), OBJ, USER->FID), kUid,
        [](const QVariantMap &m) {
            if (isText(field(m, "CHK"), u"UID_PASSWORD_OK"))
                fire(Model::ACT_130);
            else
                fire(Model::ACT_131, field(m, "ERR"));
        },
        formEnds(Model::ACT_131));
}

// --- host directory --------------------------------------------------------------------------

void REMOTING::FMS_LIST_ALL_UPDATE()
{
    // One refresh at a time for each client: a second request while the first is out is dropped
    // silently, as the answer to come serves both.
    if (FMS_LIST_ALL_RUN == 1)
        return;
    if (APP->PHP_URL.isEmpty()) {
        FMS_LIST_ALL_RUN = 0;
        return;
    }
    if (!Model::MONITOR_NET) {
        report(this, [] { fire(Model::ACT_272); });
        return;
    }
    // Set before place(), which may run the ends before it returns. Set afterwards, the flag would
    // overwrite the 0 written by "first" and block later refreshes.
    FMS_LIST_ALL_RUN = 1;
    QPointer<REMOTING> self(this);
    AppModel *app = APP;
    const QString none = QStringLiteral("");
    const QVariantList args{none, none, none, QStringLiteral("FMS_LIST_ALL"), none, none, USER->FID, USER->AID};
    Ends ends;
    // Clears the flag ahead of the key, so a listener of NET_107 or NET_108 can ask for the list
    // again at once. The QPointer covers a client deleted while the call was out.
    ends.first = [self] {
        if (self)
            self->FMS_LIST_ALL_RUN = 0;
    };
    ends.result = [app](const QVariantMap &m) {
        // An answer without titles leaves the list as it is and still counts as a success.
        if (Convert::given(field(m, "FMS_TITLE"))) {
            const Answer::HostRows rows(m, true);
            if (!rows.readable()) {
                fire(Model::NET_108);
                return;
            }
            // The rows are gathered first and handed over in one go, unusable ones skipped: with
            // three rows of which the second is unusable, two rooms are set.
            QList<RoomPtr> reply;
            reply.reserve(rows.size());
            for (qsizetype i = 0; i < rows.size(); ++i)
                if (rows.usable(i))
                    reply.append(rows.row(i, app->A_PH_URL));
            Model::SET_FMS_LIST_DATA(reply);
        }
        // Runs for an answer without rows too, before NET_107 tells the listeners.
        Model::CHECK_FMS_LIST_DATA();
        fire(Model::NET_107);
    };
    const auto failed = [] { fire(Model::NET_108); };
    // Set so that an empty answer ends on NET_108 like the other failures, instead of place()'s
    // default ACT_272.
    ends.empty = failed;
    ends.fault = [](const QVariant &) { fire(Model::NET_108); };
    ends.failed = failed;
    ends.refused = failed;
    ends.exception = failed;
    place(kAppGateway, kFcs, args, std::move(ends));
}

// Asks for one host's room and prepares the connection record from the answer. NET_112 means the
// room can be connected to, NET_113 carries the state that prevents it as "0", "2" or "3", and
// NET_114 is a failure.
void REMOTING::FMS_LIST(const QString &AID)
{
    if (!guardsPass())
        return;
    FmsModel *fms = FMS;
    AppModel *app = APP;
    const QString none = QStringLiteral("");
    const QVariantList args{USER->NICKNAME, USER->UIDPASSWORD, none, QStringLiteral("FMS_LIST"), none,
                            none,           USER->FID,         AID};
    // Queries are not serialised: the user may leave the room, and enter another, before the
    // answer comes. An answer for a visit that has ended writes nothing and says nothing; only a
    // failure still reports, as it does whatever the screen.
    const Answer::RoomVisit visit(fms);
    Ends ends;
    ends.result = [fms, app, visit](const QVariantMap &m) {
        if (!visit.goesOn(fms))
            return;
        if (!isPresent(field(m, "FMS_TITLE"))) {
            fire(Model::NET_113, QStringLiteral("0"));
            return;
        }
        // The answer holds arrays with one entry per host, and one host was asked for, so entry 0
        // is read. An empty array gives an invalid variant, which counts as not given.
        const QVariant fcs = listOf(field(m, "FMS_FCS")).value(0);
        if (Convert::given(fcs)) {
            const QString host = Convert::toText(fcs);
            // The host is checked before it is stored, because the room connection is made from
            // this record. A bad one ends the call before the name, connection id or SID is
            // written; an answer without a host keeps the one already held.
            if (!Answer::isPlainHost(host)) {
                fire(Model::NET_114);
                return;
            }
            fms->FCS_IP = host;
        }
        const QVariant name = listOf(field(m, "FMS_NAME")).value(0);
        if (Convert::given(name))
            fms->NAME = decoded(name);
        takeDecoded(m, "CONNECT_ID", &fms->CONNECT_ID);
        takeDecoded(m, "SID", &app->SID);
        // Only "1" lets the room connect. "3" and "2" are passed on as they are, and a missing or
        // different value becomes "0".
        const QVariant r4 = listOf(field(m, "FMS_R4")).value(0);
        if (looseEquals(r4, u"3"))
            fire(Model::NET_113, QStringLiteral("3"));
        else if (looseEquals(r4, u"2"))
            fire(Model::NET_113, QStringLiteral("2"));
        else if (looseEquals(r4, u"1"))
            // The room connects with the connection id it holds: this answer's, or the log-in's
            // when this one gives none.
            fire(fms->CONNECT_ID.isEmpty() ? Model::NET_114 : Model::NET_112);
        else
            fire(Model::NET_113, QStringLiteral("0"));
    };
    const auto failed = [] { fire(Model::NET_114); };
    // "empty" is not set in this operation, so an empty answer is told on ACT_272 and not on
    // NET_114.
    ends.fault = [](const QVariant &) { fire(Model::NET_114); };
    ends.failed = failed;
    ends.refused = failed;
    ends.exception = failed;
    place(kAppGateway, kFcs, args, std::move(ends));
}

// Reads its rows like FMS_LIST_ALL_UPDATE() and puts them in the same list, but has no run flag,
// so calls may overlap, and does not call CHECK_FMS_LIST_DATA().
void REMOTING::A_GIFT_SHOW()
{
    if (!guardsPass())
        return;
    AppModel *app = APP;
    const QString none = QStringLiteral("");
    const QVariantList args{none, none, none, QStringLiteral("A_GIFT_SHOW"), none, none, USER->FID, USER->AID};
    Ends ends;
    ends.result = [app](const QVariantMap &m) {
        if (Convert::given(field(m, "FMS_TITLE"))) {
            const Answer::HostRows rows(m, true);
            if (!rows.readable()) {
                fire(Model::NET_108);
                return;
            }
            QList<RoomPtr> reply;
            reply.reserve(rows.size());
            for (qsizetype i = 0; i < rows.size(); ++i)
                if (rows.usable(i))
                    reply.append(rows.row(i, app->A_PH_URL));
            Model::SET_FMS_LIST_DATA(reply);
        }
        fire(Model::NET_107);
    };
    const auto failed = [] { fire(Model::NET_108); };
    ends.fault = [](const QVariant &) { fire(Model::NET_108); };
    ends.failed = failed;
    ends.refused = failed;
    ends.exception = failed;
    place(kAppGateway, kFcs, args, std::move(ends));
}

// --- member services -------------------------------------------------------------------------

namespace {

//! Every failure, an empty answer among them, on the operation's failure key: the screens that
//! wait on these calls hear only that key.
REMOTING::Ends failWith(const QString &failKey)
{
    REMOTING::Ends e;
    const auto failed = [failKey] { fire(failKey); };
    // The fault end takes the detail as an argument, so it needs a closure of its own; the key
    // goes out without a payload here too.
    e.fault = [failKey](const QVariant &) { fire(failKey); };
    e.failed = failed;
    e.refused = failed;
    e.exception = failed;
    e.empty = failed;
    return e;
}

// Fills up the positional arguments the operation does not use with explicit nulls. A_SHOW has 2
// and adds 7 to make 9; A_MY_ADD has 4 and adds 6 to make 10.
QVariantList withNulls(QVariantList args, int count)
{
    for (int i = 0; i < count; ++i)
        args.append(amfNull());
    return args;
}

} // namespace

void REMOTING::A_SHOW(const QString &AID)
{
    if (!guardsPass())
        return;
    // A profile asked for again (the return after a network loss, another host) supersedes the
    // one still out. Of the calls out, a reply for the host asked for last is shown whichever call
    // brings it; a failure counts only while no such reply has come, and only for the last call.
    const quint64 asked = ++s_profileAsked;
    s_profileAid = AID;
    // Example: call 1 asks for host A, call 2 for host B. A failure of call 1 is silent, as 1 is
    // not the latest number; a failure of call 2 fires. If both ask for the same host and call 1
    // brings the profile, s_profileSettled becomes 2 and a later failure of call 2 is silent.
    const auto failureCounts = [asked] { return asked == s_profileAsked && s_profileSettled != asked; };
    Ends ends = failWith(Model::ACT_251);
    // Each end is wrapped in the check, with the original copied into the closure before it is
    // replaced. "exception" needs no wrapping: it runs inside place() below, while this call is
    // still the latest.
    for (std::function<void()> *end : {&ends.failed, &ends.refused, &ends.empty})
        *end = [failureCounts, inner = *end] {
            if (failureCounts())
                inner();
        };
    ends.fault = [failureCounts](const QVariant &) {
        if (failureCounts())
            fire(Model::ACT_251);
    };
    ends.result = [AID, failureCounts](const QVariantMap &m) {
        // Compared by host and not by call number, so an older call for the same host may still
        // bring the profile.
        if (AID != s_profileAid)
            return;
        const QVariant giftAid = field(m, "GIFT_AID");
        // The gift ids decide the gifts; the other gift arrays are read by index.
        if (Convert::given(giftAid) && !Answer::isRowArray(giftAid)) {
            if (failureCounts())
                fire(Model::ACT_251);
            return;
        }
        // Marks the latest request as served, even when an earlier call brought the reply. It
        // stands after the checks, so an unreadable reply does not silence the failure of a call
        // still out.
        s_profileSettled = s_profileAsked;
        AModel *a = Model::A_DATA;
        // Pairs each answer field with the member it fills. Values are converted to text, and a
        // field the answer does not give leaves its member unchanged.
        const struct
        {
            const char *name;
            QString AModel::*member;
        } profile[] = {{"A_NAME", &AModel::NAME},   {"A_SEX", &AModel::SEX},     {"A_SEX_TYPE", &AModel::SEXTYPE},
                       {"A_AGE", &AModel::AGE},     {"A_R12", &AModel::R12},     {"A_H", &AModel::H},
                       {"A_W", &AModel::W},         {"A_TITLE", &AModel::TITLE}, {"A_MEMO", &AModel::MEMO},
                       {"A_LTIME", &AModel::LTIME}, {"A_STAT", &AModel::STAT},   {"AID", &AModel::AID}};
        for (const auto &f : profile) {
            const QVariant v = field(m, f.name);
            if (Convert::given(v))
                a->*f.member = Convert::toText(v);
        }
        // The photo list has at least ten slots, so index 0 to 9 can be read whatever the answer
        // holds. They are blanked first: three photos fill 0 to 2 and leave 3 to 9 empty, with
        // nothing of the previous host in them.
        while (a->A_PH_DATA.size() < 10)
            a->A_PH_DATA.append(QString());
        for (int i = 0; i < 10; ++i)
            a->A_PH_DATA[i] = QStringLiteral("");
        const QVariant photos = field(m, "A_PH");
        if (Convert::given(photos)) {
            const QVariantList list = listOf(photos);
            for (qsizetype i = 0; i < list.size(); ++i) {
                // Photos beyond the present slots are appended: twelve photos on ten slots add
                // entries 10 and 11.
                if (i < a->A_PH_DATA.size())
                    a->A_PH_DATA[i] = Convert::toText(list.at(i));
                else
                    a->A_PH_DATA.append(Convert::toText(list.at(i)));
            }
        }
        // Cleared even when the answer gives no gifts, or the previous host's would stay on show.
        Model::REMOVEALL_A_GIFT_DATA();
        if (Convert::given(giftAid)) {
            const QVariantList aid = listOf(giftAid);
            const QVariantList uid = listOf(field(m, "GIFT_UID"));
            const QVariantList pay = listOf(field(m, "GIFT_TYPE_PAY"));
            const QVariantList sdate = listOf(field(m, "GIFT_SDATE"));
            const QVariantList name = listOf(field(m, "GIFT_NAME"));
            const QVariantList memo = listOf(field(m, "GIFT_MEMO"));
            const auto take = [](const QVariant &v) { return Convert::given(v) ? decoded(v) : QStringLiteral(""); };
            // GIFT_AID sets the number of gifts. The other arrays may be shorter: value(i) then
            // gives an invalid variant and take() turns it into an empty text, so with three ids
            // and two names the third gift has no name.
            for (qsizetype i = 0; i < aid.size(); ++i) {
                auto gift = GiftPtr::create();
                gift->AID = take(aid.at(i));
                gift->UID = take(uid.value(i));
                gift->TYPE_PAY = take(pay.value(i));
                gift->SDATE = take(sdate.value(i));
                gift->NAME = take(name.value(i));
                gift->MEMO = take(memo.value(i));
                Model::SET_A_GIFT_DATA(gift);
            }
        }
        fire(Model::ACT_250);
    };
    place(kAppGateway, kUid, withNulls({QStringLiteral("A_SHOW"), AID}, 7), std::move(ends));
}

void REMOTING::A_MY_ADD(const QString &AID)
{
    if (!guardsPass())
        return;
    Ends ends = failWith(Model::ACT_260);
    // The result keys carry no payload; report() holds this id in s_reportingHost while the key
    // goes out, which tells calls for different hosts apart.
    ends.host = AID;
    // Any object the service answers counts as success; its content is not read.
    ends.result = [](const QVariantMap &) { fire(Model::ACT_259); };
    place(kAppGateway, kAid, withNulls({QStringLiteral("A_MY_ADD"), USER->U_ID, USER->UIDPASSWORD, AID}, 6),
          std::move(ends));
}

// The counterpart of A_MY_ADD(), with the same argument layout and its own pair of keys.
void REMOTING::A_MY_MOVE(const QString &AID)
{
    if (!guardsPass())
        return;
    Ends ends = failWith(Model::ACT_262);
    ends.host = AID;
    ends.result = [](const QVariantMap &) { fire(Model::ACT_261); };
    place(kAppGateway, kAid, withNulls({QStringLiteral("A_MY_MOVE"), USER->U_ID, USER->UIDPASSWORD, AID}, 6),
          std::move(ends));
}

// Shared by the two member lists, which differ in their arguments, their keys and the list the
// rows go to.
void REMOTING::hostRows(const QString &action, const QVariantList &args, const QString &okKey, const QString &failKey,
                        bool intoTrade)
{
    if (!guardsPass())
        return;
    AppModel *app = APP;
    Ends ends = failWith(failKey);
    ends.result = [app, okKey, failKey, intoTrade](const QVariantMap &m) {
        // No FMS_AID means there are no rows, which is a success: the key goes out and nothing is
        // added.
        if (Convert::given(field(m, "FMS_AID"))) {
            const Answer::HostRows rows(m, false);
            if (!rows.readable()) {
                fire(failKey);
                return;
            }
            // Rows are handed to the model one at a time, and nothing already in the list is
            // removed here.
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (!rows.usable(i))
                    continue;
                const RoomPtr row = rows.row(i, app->A_PH_URL);
                if (intoTrade)
                    Model::SET_FMS_TRADE_DATA(row);
                else
                    Model::SET_FMS_MY_DATA(row);
            }
        }
        fire(okKey);
    };
    Q_UNUSED(action);
    place(kAppGateway, kAid, args, std::move(ends));
}

void REMOTING::A_MY_SHOW()
{
    hostRows(QStringLiteral("A_MY_SHOW"), withNulls({QStringLiteral("A_MY_SHOW"), USER->U_ID, USER->UIDPASSWORD}, 7),
             Model::ACT_263, Model::ACT_264, false);
}

void REMOTING::A_TRADE_SHOW()
{
    hostRows(QStringLiteral("A_TRADE_SHOW"),
             withNulls({QStringLiteral("A_TRADE_SHOW"), USER->U_ID, USER->UIDPASSWORD}, 7), Model::ACT_267,
             Model::ACT_268, true);
}

void REMOTING::messageCall(const QString &service, const QString &action, const QVariantList &args,
                           const QString &okKey, const QString &failKey)
{
    if (!guardsPass())
        return;
    Ends ends = failWith(failKey);
    ends.result = [okKey, failKey](const QVariantMap &m) {
        // ERR carries the success word as well as the reason for a refusal. An answer without ERR
        // is therefore a failure, and whatever field() gave goes along as the payload.
        const QVariant err = field(m, "ERR");
        if (isText(err, u"OK"))
            fire(okKey);
        else
            fire(failKey, err);
    };
    Q_UNUSED(action);
    place(kAppGateway, service, args, std::move(ends));
}

// Sends seven values and three nulls, ten in all; the three message operations below send the same
// seven without the nulls.
void REMOTING::A_GIFT(const QString &AID, const QString &TYPE_PAY, const QString &MEMO)
{
    messageCall(
        kAid, QStringLiteral("A_GIFT"),
        withNulls({QStringLiteral("A_GIFT"), USER->U_ID, USER->UIDPASSWORD, AID, USER->NAME, TYPE_PAY, MEMO}, 3),
        Model::ACT_254, Model::ACT_255);
}

void REMOTING::REPORT_ABUSE(const QString &AID, const QString &TYPE_PAY, const QString &MEMO)
{
    messageCall(QStringLiteral("fcs_abuse.FCS_ABUSE_REMOTING"), QStringLiteral("REPORT_ABUSE"),
                {QStringLiteral("REPORT_ABUSE"), USER->U_ID, USER->UIDPASSWORD, AID, USER->NAME, TYPE_PAY, MEMO},
                Model::ACT_127, Model::ACT_128);
}

void REMOTING::A_BBS_ADD(const QString &AID, const QString &TYPE_PAY, const QString &MEMO)
{
    messageCall(QStringLiteral("fcs_bbs.FCS_BBS_REMOTING"), QStringLiteral("A_BBS_ADD"),
                {QStringLiteral("A_BBS_ADD"), USER->U_ID, USER->UIDPASSWORD, AID, USER->NAME, TYPE_PAY, MEMO},
                Model::ACT_138, Model::ACT_139);
}

void REMOTING::UID_CONTACTUS_ADD(const QString &AID, const QString &TYPE_PAY, const QString &MEMO)
{
    messageCall(QStringLiteral("fcs_contactus.FCS_CONTACTUS_REMOTING"), QStringLiteral("UID_CONTACTUS_ADD"),
                {QStringLiteral("UID_CONTACTUS_ADD"), USER->U_ID, USER->UIDPASSWORD, AID, USER->NAME, TYPE_PAY, MEMO},
                Model::ACT_140, Model::ACT_141);
}

// --- chat-line relay and version check -------------------------------------------------------

void REMOTING::FREECHAT_SENT(const QString &SAY, const QString &TONAME, quint32 NU)
{
    Q_UNUSED(NU);
    if (!guardsPass())
        return;
    // The same test place() makes, done here so that an unusable address is also told on NET_114,
    // the key on which this operation reports a line that did not get through.
    const QUrl url(APP->PHP_URL + kRelayGateway, QUrl::StrictMode);
    const bool opens = url.isValid() && !url.host().isEmpty() && (url.scheme() == u"http" || url.scheme() == u"https");
    if (!opens)
        report(this, [] { fire(Model::NET_114); });

    // PAY5 comes from the log-in answer's PAY1. With a value of 3 to 6 a line may be sent only in
    // view 2 or 3: PAY5 of 4 with VIEW 1 fires MSG_SAY_100 and sends nothing, with VIEW 2 the line
    // goes out.
    const double mode = FMS->PAY5;
    const double view = USER->VIEW;
    if ((mode == 3 || mode == 4 || mode == 5 || mode == 6) && view != 2 && view != 3) {
        fire(Model::MSG_SAY_100);
        return;
    }

    UserModel *user = USER;
    FmsModel *fms = FMS;
    // The line goes to the room it was typed in, and nowhere once that visit has ended.
    const Answer::RoomVisit visit(fms);
    Ends ends;
    ends.result = [user, fms, visit](const QVariantMap &m) {
        if (!visit.goesOn(fms))
            return;
        const QVariant say = field(m, "SAY");
        const QVariant toName = field(m, "TONAME");
        // The line shown is the one the service sends back, not the one typed. A missing or empty
        // one is reported as a failure, so no blank line appears.
        const QString line = isPresent(say) ? Convert::toText(say) : QStringLiteral("");
        if (line.isEmpty()) {
            fire(Model::NET_114);
            return;
        }
        auto record = SayPtr::create();
        record->SAY = line;
        record->TONAME = isPresent(toName) ? Convert::toText(toName) : QStringLiteral("");
        // Name and sex are the user's at the time of the answer, while the three ids come from the
        // visit noted at sending, so the line belongs to the room it was typed in.
        record->NAME = user->NAME;
        record->SEX = user->SEX;
        record->AID = visit.aid();
        record->MID = visit.aid();
        record->ROOM = visit.aid();
        record->COLOR = QStringLiteral("000000");
        record->AUTOTO = QStringLiteral("1");
        fire(Model::ACT_115, QVariant::fromValue(record));
    };
    ends.fault = [](const QVariant &) { fire(Model::ACT_272); };
    ends.exception = [] { fire(Model::ACT_272); };
    ends.failed = [] { fire(Model::NET_114); };
    ends.refused = [] { fire(Model::NET_114); };
    const QVariantList args{USER->U_ID, USER->FID, USER->SEX, QStringLiteral("Q7UP_SENT"),
                            USER->NAME, TONAME,    SAY,       FMS->AID};
    place(kRelayGateway, kFcs, args, std::move(ends));
}

namespace {

// Accepts digits with at most one decimal part, such as "12" or "1.5". "1.2.3", "-1", ".5" and
// "1." are turned down, as is an empty text, and out is then left unwritten.
bool strictDecimal(const QString &text, double *out)
{
    static const QRegularExpression decimal(QStringLiteral("^[0-9]+(?:\\.[0-9]+)?$"));
    if (!decimal.match(text).hasMatch())
        return false;
    bool ok = false;
    *out = text.toDouble(&ok);
    return ok;
}

} // namespace

// True only when the offered version is greater; an equal one is not newer.
bool REMOTING::isNewerVersion(const QVariant &apkVer, const QString &mine)
{
    if (apkVer.metaType().id() == QMetaType::QString) {
        const QString theirs = apkVer.toString();
        double a = 0, b = 0;
        // Two plain decimals are compared as numbers, so "10" is newer than "9", which a
        // comparison of the texts would deny. If either is not a plain decimal, as "1.2.4" is not,
        // both are compared as text, character by character.
        if (strictDecimal(theirs, &a) && strictDecimal(mine, &b))
            return a > b;
        return QString::compare(theirs, mine, Qt::CaseSensitive) > 0;
    }
    // A version sent as something other than text is compared as a number on both sides.
    return Convert::toNumber(apkVer) > Convert::toNumber(mine);
}

void REMOTING::VER()
{
    if (!guardsPass())
        return;
    AppModel *app = APP;
    Ends ends;
    const auto failed = [] { fire(Model::ACT_272); };
    ends.fault = [](const QVariant &) { fire(Model::ACT_272); };
    ends.failed = failed;
    ends.refused = failed;
    ends.exception = failed;
    ends.result = [app](const QVariantMap &m) {
        const QVariant apkVer = field(m, "APK_VER");
        // An answer that names no version fires nothing at all, neither ACT_270 nor ACT_271.
        if (!Convert::given(apkVer))
            return;
        if (isNewerVersion(apkVer, app->DEFAULT_VER)) {
            // The listener gets the four fields under the service's own names, unconverted, and
            // each key is present even when the answer left the field out.
            QVariantMap record;
            for (const char *name : {"APK_VER", "APK_URL", "APK_VER_TITLE", "APK_MEMO"})
                record.insert(QString::fromLatin1(name), field(m, name));
            fire(Model::ACT_271, record);
        } else {
            fire(Model::ACT_270);
        }
    };
    place(kAppGateway, QStringLiteral("fcs_ver.FCS_VER_REMOTING"),
          {APP->DEFAULT_VER, USER->FID, APP->DEFAULT_LANG, APP->OS, APP->OS_VER}, std::move(ends));
}
