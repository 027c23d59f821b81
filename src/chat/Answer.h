// Reading the gateway's answers: their fields, and the checks an answer must pass before the
// remoting client acts on it.
#pragma once

#include "model/RoomModel.h"

#include <QPointer>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

class FmsModel;

namespace Answer {

// --- Where the remoting client takes an answer otherwise than the service's own clients ---------
// Each is a mend: taken as those clients take it, such an answer lost, corrupted or misreported
// what the user sees. The check or the operation that makes the mend comes first, then why.
//
// isObject()             An answer that is no keyed object (a text, a number, a bare list) ends
//                        the call as failed. Read as an object with every field missing, it was an
//                        empty success to the host lists and the profile, a favourite added, and
//                        nothing at all to the account forms, which kept their overlay up.
// isObject()             An array with named members is an object: a gateway written in PHP sends
//                        its associative arrays that way.
// isRowArray()           Host ids or gift ids that are no array name no rows to read: the call
//                        fails on its key.
// HostRows, A_SHOW       A parallel array shorter than the ids, missing or null leaves the fields
//                        of the rows past its end empty. Failing the whole reply for it lost every
//                        row, and read by index it cannot give a row another row's value.
// HostRows::usable()     A row whose host id is no text is skipped: no list can key it.
// isPlainHost()          A media server address that is no plain host fails the host-state query:
//                        a reply must not point the room's media address at another kind of place.
// RoomVisit              A host-state answer or a relayed line for a room visit that has ended
//                        writes nothing and fires nothing: it wrote its host's name and connection
//                        id into the room open by then, its busy or available reached that room or
//                        the menu as a notice or an unasked price, and its line went to that room.
// RoomVisit::aid()       The relayed line names the room it was typed in, not the one open when
//                        the relay answers.
// FMS_LIST               An available host whose answer gives no connection id is joined with the
//                        one held, as the log-in gives it too; only when none is held does the
//                        query fail, where the connect would otherwise stop without a word.
// accountCall()          An account answer that names another operation, or none, ends the call
//                        as failed: it tells the waiting form nothing, and the form kept its
//                        overlay up with nothing said.
// UID_LOGON              The success marker without a member id is a refused log-in: a member with
//                        no id is one nothing can serve.
// UID_LOGON, formEnds(), failWith()
//                        An empty answer ends a log-in, a form or a member service on its failure
//                        key: reported as a call that gave nothing, which no screen hears, it left
//                        the screen waiting with nothing said.
// UID_LOAD               A reload that failed on the way or was refused reports as a failed call,
//                        not as a refused log-in: it says nothing about the account.
// UID_LOAD               A reload answered after its member logged out or another logged in, or
//                        placed before a password change, is dropped: it made a guest a member
//                        again behind the guest's menu, or, refused for the old password, made the
//                        member a guest and kept the old password for the next start.
// A_SHOW                 Of the profile calls out, only a reply for the host asked for last is
//                        shown, and only the last call's failure counts while no such reply came:
//                        a late end took the user back from the profile on display, or put another
//                        host's data under it.
// A_MY_ADD, A_MY_MOVE    The end is reported with the host the request was placed for
//                        (REMOTING::reportingHost()): it was applied to whichever host was shown
//                        when the answer came.
// REMOTING::isNewerVersion()
//                        Version texts that both read as plain decimal numbers compare as numbers:
//                        "54" is the version "000054", which comparing the texts offered to its
//                        own users as an update.

// --- Fields ----------------------------------------------------------------------------------

QVariant field(const QVariantMap &m, const char *name);
bool isText(const QVariant &v, QStringView text);
bool isEmptyText(const QVariant &v);
//! Neither undefined nor null.
bool isPresent(const QVariant &v);
//! The value's text, percent-decoded.
QString decoded(const QVariant &v);
//! Stores a reply field into a text field only when the reply gives it.
void takeText(const QVariantMap &m, const char *name, QString *into);
void takeDecoded(const QVariantMap &m, const char *name, QString *into);
//! A reply's array (strict or keyed "0".."n-1"); anything else reads as no elements.
QVariantList listOf(const QVariant &v);
//! Loose equality of a reply value with a short code text: text matches exactly, anything else by
//! its number, the way the service's own clients compare.
bool looseEquals(const QVariant &v, QStringView code);

// --- Checks ----------------------------------------------------------------------------------

//! A keyed answer: an object, or an array with named members.
bool isObject(const QVariant &v);
//! A reply's row-count array is either missing, or an array of whichever kind, empty included.
bool isRowArray(const QVariant &v);
//! A host name or address the media connection may be pointed at: no scheme, path, port, user
//! part or spaces.
bool isPlainHost(const QString &host);

//! The parallel host-row arrays of a reply, read once so a long list is walked in linear time.
//! Each array is read by its index: a row it has no element for keeps that field as it starts.
struct HostRows
{
    HostRows(const QVariantMap &m, bool withNumber);

    qsizetype size() const { return aid.size(); }
    //! The host ids are an array: a text or a number there names no rows to read.
    bool readable() const { return aidIsArray; }
    //! A row whose host id is no text cannot be keyed in any list.
    bool usable(qsizetype i) const;
    RoomPtr row(qsizetype i, const QString &photoHost) const;

    QVariantList aid, name;
    QVariant ar4, ar8, r3;
    QVariantList ar4List, ar8List, r3List, r4, pay5, pay6, pay7, number;
    QString sex;
    bool withNumber;
    bool aidIsArray = true;
};

//! The room visit a call was placed in: the host the room record named, and the room connection
//! of that visit (each visit makes its own, so a second visit to the same host is another visit).
class RoomVisit
{
public:
    explicit RoomVisit(const FmsModel *fms);

    bool goesOn(const FmsModel *fms) const;
    const QString &aid() const { return m_aid; }

private:
    static QObject *connection();

    QString m_aid;
    QPointer<QObject> m_connection;
    bool m_had;
};

} // namespace Answer
