// The client of the service's remoting gateway: one operation per remote call, every outcome
// reported on the bus after the answer has been written into the shared records. How answers are
// read and checked, and where that differs from the service's own clients, is in Answer.h.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

class AppModel;
class FmsModel;
class UserModel;

class REMOTING : public QObject
{
    Q_OBJECT

public:
    //! Binds Model's user, application and room records as they are now; Model must exist.
    explicit REMOTING(QObject *parent = nullptr);

    UserModel *USER = nullptr;
    AppModel *APP = nullptr;
    FmsModel *FMS = nullptr;
    //! 1 while an online-list load of this client is in flight.
    qint32 FMS_LIST_ALL_RUN = 0;

    // Account operations; OBJ is the seven-slot form payload.
    void UID_LOGON(const QString &NICKNAME, const QString &PASSWORD);
    void UID_LOAD(const QString &NICKNAME, const QString &PASSWORD);
    void UID_REG(const QVariantList &OBJ);
    void UID_UPDATE_PASSWORD(const QVariantList &OBJ);
    void UID_UPDATE_NAME(const QVariantList &OBJ);
    void UID_UPDATE(const QVariantList &OBJ);
    void UID_PASSWORD(const QVariantList &OBJ);

    // Host directory.
    void FMS_LIST_ALL_UPDATE();
    void FMS_LIST(const QString &AID);
    void A_GIFT_SHOW();

    // Member services.
    void A_SHOW(const QString &AID);
    void A_MY_ADD(const QString &AID);
    void A_MY_MOVE(const QString &AID);
    void A_MY_SHOW();
    void A_TRADE_SHOW();
    void A_GIFT(const QString &AID, const QString &TYPE_PAY, const QString &MEMO);
    void REPORT_ABUSE(const QString &AID, const QString &TYPE_PAY, const QString &MEMO);
    void A_BBS_ADD(const QString &AID, const QString &TYPE_PAY, const QString &MEMO);
    void UID_CONTACTUS_ADD(const QString &AID, const QString &TYPE_PAY, const QString &MEMO);

    // Chat-line relay and version check.
    void FREECHAT_SENT(const QString &SAY = QString(), const QString &TONAME = QString(), quint32 NU = 1);
    void VER();

    //! True when the gateway's APK_VER names a newer version than mine. Text that both sides read
    //! as a plain decimal number is compared as numbers, so "54" is the same version as "000054";
    //! other text goes unit by unit; a number (or any other value) against mine read as a number.
    static bool isNewerVersion(const QVariant &apkVer, const QString &mine);

    // --- The reporting client: whose call's end the bus is hearing --------------------------------
    // A bus key says what happened, not who asked: every client fires ACT_272, and a favourite's
    // end does not name its host. While the end of a call is being reported, the listeners of
    // such a key ask here whose call it was and what it was placed for; outside a report these
    // say nothing. Tests and tools wait on callsInFlight() until every call has ended.

    //! Calls of every client still waiting for their end.
    static int callsInFlight() { return s_inFlight; }
    //! The client whose call is reporting its end on the bus right now: a listener of a key that
    //! every client fires (ACT_272) tells its own calls' ends from another screen's. Null outside
    //! such a report, and when the client that placed the call is gone.
    static const REMOTING *reportingClient() { return s_reporting; }
    //! True while the end of a call is being reported, also of one whose client is gone: a key
    //! heard outside such a report was fired by a screen or a dialog, not by an answer.
    static bool reporting() { return s_reportDepth > 0; }
    //! The host a favourite add or remove whose end is being reported was placed for: what its
    //! answer acts on, whichever host the screens hold by the time it comes. Empty otherwise.
    static QString reportingHost() { return s_reportingHost; }

    //! How long each call placed from now on may wait for its whole answer before it ends as a
    //! failed call: the build's NOVA_GATEWAY_TIME_LIMIT_MS unless set here (tests shorten it).
    static void setCallTimeLimit(int milliseconds);
    static int callTimeLimit() { return s_timeLimitMs; }

    //! How a call ended; exactly one of these runs per call.
    struct Ends
    {
        std::function<void(const QVariantMap &)> result; //!< a result that is not empty
        std::function<void()> empty;                     //!< null, false, 0 or ""; ACT_272 when unset
        std::function<void(const QVariant &)> fault;     //!< the gateway answered with an error
        std::function<void()> failed;                    //!< the call failed on the way
        std::function<void()> refused;                   //!< security refusal
        std::function<void()> exception;                 //!< the call could not be placed
        std::function<void()> first;                     //!< runs before any of the above
        QString host; //!< the host the call acts on, told to its listeners (reportingHost())
    };

private:
    // The reporting client's state, kept by place() and report().
    static int s_inFlight;
    static QPointer<const REMOTING> s_reporting;
    static int s_reportDepth;
    static QString s_reportingHost;
    //! Runs one end of a call of this client (or a refusal before placing it) as its report.
    static void report(const QPointer<const REMOTING> &owner, const std::function<void()> &end,
                       const QString &host = QString());

    static int s_timeLimitMs;
    //! The profile asked for last, of every client, its host, and the last ask a reply for that
    //! host has answered: only such a reply is shown, and only the last ask's failure while none.
    static quint64 s_profileAsked;
    static quint64 s_profileSettled;
    static QString s_profileAid;

    bool guardsPass() const;
    //! Places one call on a fresh connection. Returns false, after running ends.exception, when it
    //! cannot be placed.
    bool place(const QString &path, const QString &service, const QVariantList &args, Ends ends);
    void accountCall(const QString &action, const QVariantList &args, const QString &service,
                     std::function<void(const QVariantMap &)> onResult, Ends ends);
    void messageCall(const QString &service, const QString &action, const QVariantList &args, const QString &okKey,
                     const QString &failKey);
    void hostRows(const QString &action, const QVariantList &args, const QString &okKey, const QString &failKey,
                  bool intoTrade);
};
