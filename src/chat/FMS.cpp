// The room connection: connect with its port walk, status reports, media log-in, chat lines,
// the keep-alive's timer and the ten keys the object hears.
#include "chat/FMS.h"

#include "chat/FMS_CLIENT.h"
#include "chat/FMS_TIMER.h"
#include "model/FmsModel.h"
#include "model/Model.h"
#include "model/SayModel.h"
#include "model/UserModel.h"
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTime>
#include <QTimer>

namespace {

// HandlerFMSStatus() compares whole codes with these; any other status falls through to its last
// branch and is reported as NET_205.
const QString kSuccess = QStringLiteral("NetConnection.Connect.Success");
const QString kFailed = QStringLiteral("NetConnection.Connect.Failed");
const QString kRejected = QStringLiteral("NetConnection.Connect.Rejected");
const QString kClosed = QStringLiteral("NetConnection.Connect.Closed");

// The constructor and RESET() both walk this list, so a key added here is registered and removed
// alike. The list is built on first use, which keeps it from copying the Model's static strings
// before they are initialised.
const QStringList &conKeys()
{
    static const QStringList keys = {Model::ACT_115, Model::ACT_227, Model::CON_223, Model::CON_224, Model::CON_225,
                                     Model::CON_226, Model::CON_205, Model::CON_206, Model::CON_207, Model::CON_208};
    return keys;
}

//! The host as it stands in an address: an IPv6 literal goes in brackets, or its colons would
//! read as the port's. Its zone is written escaped, and only when it is a plain interface name or
//! number: the address check lets any text through there, which could close the brackets and
//! name another server. Such a host gives an empty one, and the connect fails.
QString addressHost(const QString &host)
{
    // Host names and IPv4 addresses go back unchanged; the rest of the function deals with IPv6
    // alone.
    QHostAddress address;
    if (!address.setAddress(host) || address.protocol() != QAbstractSocket::IPv6Protocol)
        return host;
    static const QRegularExpression zone(QStringLiteral("^[A-Za-z0-9_.-]*$"));
    const QString scope = address.scopeId();
    if (!zone.match(scope).hasMatch())
        return QString();
    // The zone is taken off before toString(), which would write it with a bare "%".
    // "fe80::1%eth0" thus becomes "[fe80::1%25eth0]", and "::1", having no zone, becomes "[::1]".
    address.setScopeId(QString());
    return u'[' + address.toString() + (scope.isEmpty() ? QString() : u"%25" + scope) + u']';
}

// A refusal whose STAT is not listed, or is missing, leaves ALERT_STAT as it was.
bool refusalCode(const QString &stat)
{
    static const QStringList codes = {QStringLiteral("2"),   QStringLiteral("3"),   QStringLiteral("4"),
                                      QStringLiteral("5"),   QStringLiteral("6"),   QStringLiteral("7"),
                                      QStringLiteral("-99"), QStringLiteral("-200")};
    return codes.contains(stat);
}

} // namespace

FMS::FMS(UserModel *user, RoomModel *room, qint32 nu, QObject *parent)
    : QObject(parent), USER(user), ROOM(room), FMS_NU(nu)
{
    // The model is asked for before its room record is read. If there is still no record, the
    // constructor stops here, with no connection made and no key registered, which is why the
    // methods test FMS_DATA.
    Model::getModel();
    FMS_DATA = Model::FMS;
    if (!FMS_DATA)
        return;
    // Set before the timer below takes it as its interval: 8000 ms, one keep-alive tick every 8
    // seconds.
    FMS_DATA->RTIME_TMP = 8000;
    FMS_DATA->LOAD_CHK = 0;

    _FMS_TIMER = new FMS_TIMER(user, room, nu, this);
    connect(_FMS_TIMER, &FMS_TIMER::serverLost, this, &FMS::closeLostConnection);

    // What an earlier object that its owner did not reset left running would otherwise keep
    // calling and reporting into this visit's record.
    if (FMS_DATA->CID_RECONNECT)
        FMS_DATA->CID_RECONNECT->stop();
    // Receivers are cut off before the close, so the old connection's closing status cannot reach
    // a handler and fire NET_204 into the new visit.
    if (rtmp::NetConnection *old = FMS_DATA->CLIENT_NC.data()) {
        QObject::disconnect(old, nullptr, nullptr, nullptr);
        old->close();
    }

    // The timer is only prepared here; a successful connect starts it and hooks it to the
    // keep-alive.
    auto *timer = new QTimer(this);
    timer->setInterval(int(FMS_DATA->RTIME_TMP));
    timer->setSingleShot(false);
    FMS_DATA->CID_RECONNECT = timer;

    m_nc = new rtmp::NetConnection(this);
    FMS_DATA->CLIENT_NC = m_nc;
    connect(m_nc, &rtmp::NetConnection::netStatus, this, &FMS::HandlerFMSStatus);
    connect(m_nc, &rtmp::NetConnection::ioError, this, &FMS::HandlerIOError);
    // m_client holds the shared reference and the callback below a weak one, so the connection
    // does not keep the client alive. A server call that arrives after its release gets no result
    // instead of reaching a dead object.
    m_client = std::make_shared<FMS_CLIENT>(this, Model::ROOM, Model::USER);
    std::weak_ptr<FMS_CLIENT> weak = m_client;
    m_nc->setClient([weak](const QString &method, const QVariantList &args) -> std::optional<QVariant> {
        // Held for the whole call: a key fired inside it may lead the owner to drop this object.
        const std::shared_ptr<FMS_CLIENT> client = weak.lock();
        if (!client)
            return std::nullopt;
        return client->invoke(method, args);
    });

    Model *bus = Model::getModel();
    for (const QString &key : conKeys())
        bus->addEventListener(key, this, &FMS::Handler_CON);
    m_listening = true;
}

// An owner that has already called RESET() has cleared m_listening, so the clean-up is not run a
// second time.
FMS::~FMS()
{
    if (m_listening && Model::FMS)
        RESET();
}

// Brings the two shapes of a server's refusal to one place: {application: {STAT: "3"}} and a bare
// {STAT: "3"} both end with "3" under application/STAT, where the rejected branch looks for it.
// With neither, application is an empty map.
QVariantMap FMS::statusReport(const QString &code, const QString &level, const QVariantMap &info)
{
    QVariantMap application;
    const QVariant app = info.value(QStringLiteral("application"));
    if (app.metaType().id() == QMetaType::QVariantMap)
        application = app.toMap();
    else if (info.contains(QStringLiteral("STAT")))
        application = info;
    return {{QStringLiteral("code"), code},
            {QStringLiteral("level"), level},
            {QStringLiteral("info"), info},
            {QStringLiteral("application"), application}};
}

// Asks the connection itself, whereas LOAD_CHK is the record's own note of the state; senders test
// this before they call.
bool FMS::connected() const
{
    return FMS_DATA && FMS_DATA->CLIENT_NC && FMS_DATA->CLIENT_NC->isConnected();
}

void FMS::DOCONNECT()
{
    FmsModel *f = FMS_DATA;
    // LOAD_CHK is 0 when idle, -999 while an attempt is under way and 1 once connected, so a
    // repeated request during the last two does nothing.
    if (!f || f->LOAD_CHK == -999 || f->LOAD_CHK == 1)
        return;
    f->START_TIME = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    f->LOAD_CHK = -999;
    const quint32 ports = quint32(f->PORT_LIST.size());
    // Each attempt steps one port down the list: with four ports, index 3 is followed by 2, 1 and
    // 0. From 0, or from an index beyond the list, a random one of the four is drawn. A successful
    // connect sets the index back to 0, so the next connect starts at random.
    if (f->PORT_NU > 0 && f->PORT_NU < ports)
        f->PORT_NU -= 1;
    else
        f->PORT_NU = ports ? QRandomGenerator::global()->bounded(ports) : 0;
    f->PORT_TP = 0;
    const QString scheme = f->PORT_TYPE.value(int(f->PORT_TP), QStringLiteral("rtmp"));
    f->FCS = scheme + u"://" + addressHost(f->FCS_IP) + u':' + f->PORT_LIST.value(int(f->PORT_NU)) + u'/';
    // The connection id must have exactly six characters. LOAD_CHK goes back to 0 first, as
    // leaving it at -999 would make every later attempt return at the top.
    if (f->CONNECT_ID.size() != 6) {
        f->LOAD_CHK = 0;
        f->LOGON_STAT = QStringLiteral("-1");
        // Without a key the room would wait for a connection that never comes.
        Model::setValue(Model::NET_201, statusReport(kFailed, QStringLiteral("error"), {}));
        return;
    }
    if (!m_nc)
        return;
    const UserModel *u = Model::USER;
    m_nc->connect(f->FCS + u"FCS_CHAT3/" + f->AID,
                  {u->NAME, QStringLiteral("UU_APP"), f->AID, u->U_ID, f->CONNECT_ID, u->SEX, u->SEXTYPE, u->AGE});
}

// Emptying NAME matters beyond display: CHECK_FMS() refuses chat lines while it is empty.
void FMS::clearConnection()
{
    FmsModel *f = FMS_DATA;
    f->LOAD_CHK = 0;
    f->LOGON_STAT = QStringLiteral("0");
    f->CLIENT_STAT = 0;
    f->SERVER_STAT_CAM = 0;
    f->SERVER_STAT_MIC = 0;
    f->NAME = QStringLiteral("");
}

void FMS::HandlerFMSStatus(const QString &code, const QString &level, const QVariantMap &info)
{
    FmsModel *f = FMS_DATA;
    if (!f)
        return;
    // The report is built once up front, and each branch updates the record before it sets its
    // key, so a listener woken by NET_202 already finds LOAD_CHK at 1.
    const QVariantMap report = statusReport(code, level, info);
    if (code == kSuccess) {
        f->PORT_NU = 0;
        f->PORT_TP = 0;
        f->LOAD_CHK = 1;
        // Has to follow the LOAD_CHK assignment, because UID_LOGON() gives up unless the record
        // says connected.
        UID_LOGON();
        if (_FMS_TIMER)
            _FMS_TIMER->restart();
        if (f->CID_RECONNECT) {
            // Hooked up once per object: a second success on the same connection would otherwise
            // add another link and run RECONNECT twice per tick.
            if (!m_timerAttached) {
                connect(f->CID_RECONNECT.data(), &QTimer::timeout, _FMS_TIMER, &FMS_TIMER::RECONNECT);
                m_timerAttached = true;
            }
            // start() also restarts a running timer, so the first tick comes a full interval after
            // this success.
            f->CID_RECONNECT->start();
        }
        Model::setValue(Model::NET_202, report);
    } else if (code == kFailed) {
        clearConnection();
        Model::setValue(Model::NET_201, report);
    } else if (code == kRejected) {
        const QString stat =
            report.value(QStringLiteral("application")).toMap().value(QStringLiteral("STAT")).toString();
        if (refusalCode(stat))
            f->ALERT_STAT = stat;
        clearConnection();
        Model::setValue(Model::NET_203, report);
    } else if (code == kClosed) {
        // A closed connection is no longer connected: chat lines and paid requests must see it,
        // and the keep-alive must stop calling. The host's name stays for the room to show.
        f->LOAD_CHK = 0;
        f->LOGON_STAT = QStringLiteral("0");
        f->CLIENT_STAT = 0;
        f->SERVER_STAT_CAM = 0;
        f->SERVER_STAT_MIC = 0;
        Model::setValue(Model::NET_204, report);
    } else {
        clearConnection();
        Model::setValue(Model::NET_205, report);
    }
}

void FMS::closeLostConnection()
{
    // Closed from this side, the connection reports its close as when the server ends it, and
    // the room is told by NET_204 the same way.
    if (m_nc && m_nc->isConnected())
        m_nc->close();
}

void FMS::HandlerIOError(const QString &)
{
    // An error counts only when signalled by the connection the record holds now. Once a newer
    // object has put its own connection there, a late error from the older one is ignored.
    if (FMS_DATA && sender() && sender() == FMS_DATA->CLIENT_NC.data())
        Model::setValue(Model::ERR_101);
}

// Logs a member in on the media server or marks a guest as ready. LOGON_STAT "-999" stands for a
// log-in already sent, and a further call then returns before it touches the user's U_ID.
void FMS::UID_LOGON()
{
    FmsModel *f = FMS_DATA;
    UserModel *u = Model::USER;
    if (!f || !u || f->LOGON_STAT == u"-999")
        return;
    u->U_ID = QStringLiteral("");
    if (f->LOAD_CHK != 1)
        return;
    // A member needs nickname, password and name. With just one of nickname and password neither
    // branch runs, so nothing is sent and UPDATE_SET_LIVE stays as it is.
    if (!u->NICKNAME.isEmpty() && !u->UIDPASSWORD.isEmpty()) {
        if (u->NAME.isEmpty())
            return;
        f->LOGON_STAT = QStringLiteral("-999");
        // A missing MID is sent as an explicit null, so the host id after it keeps its place in
        // the argument list.
        const QVariant mid = ROOM && !ROOM->MID.isNull() ? QVariant(ROOM->MID) : QVariant::fromValue(nullptr);
        if (connected())
            f->CLIENT_NC->call(QStringLiteral("UID_LOGON"), nullptr,
                               {u->NICKNAME, u->NAME, u->UIDPASSWORD, u->SEX, u->SEXTYPE, u->AGE, mid, f->AID});
        f->UPDATE_SET_LIVE = 1;
    } else if (u->NICKNAME.isEmpty() && u->UIDPASSWORD.isEmpty()) {
        // A guest has nothing to send; the flag alone is set.
        f->UPDATE_SET_LIVE = 1;
    }
}

// Sends a chat line if the room and the user's standing allow it. The tests run in order and the
// first that fails sets one MSG_SAY key and ends the call, so the user gets a single reason.
void FMS::DOSEND(const QString &COLOR, const QString &SAY, const QString &TONAME, const QString &AUTOTO,
                 const QString &MOOD, const QString &MUSIC, const QString &WORD_MOOD, const QString &WORD_SIGN)
{
    FmsModel *f = FMS_DATA;
    // Without a user record the view counts as 0, which is treated as unpaid.
    const double uv = Model::USER ? Model::USER->VIEW : 0;
    const bool userPaid = uv == 2 || uv == 3;
    if (CHECK_FMS() != 1) {
        Model::setValue(Model::MSG_SAY_102);
        return;
    }
    if (f->VIEW == 2 && !userPaid) {
        Model::setValue(Model::MSG_SAY_100);
        return;
    }
    if (f->VIEW == 3 && !userPaid) {
        Model::setValue(Model::MSG_SAY_101);
        return;
    }
    if ((f->PAY5 == 3 || f->PAY5 == 4) && !userPaid) {
        Model::setValue(Model::MSG_SAY_100);
        return;
    }
    // Here view 2 is not enough: a user with view 2 in a room with PAY5 at 5 has passed the tests
    // above, yet gets MSG_SAY_101.
    if ((f->PAY5 == 5 || f->PAY5 == 6) && uv != 3) {
        Model::setValue(Model::MSG_SAY_101);
        return;
    }
    // A null text is dropped without a key, while an empty but non-null one is still sent.
    if (!SAY.isNull() && f->LOAD_CHK == 1 && connected())
        f->CLIENT_NC->call(QStringLiteral("SENT"), nullptr,
                           {COLOR, SAY, TONAME, AUTOTO, MOOD, MUSIC, WORD_MOOD, WORD_SIGN});
}

// Being connected is not sufficient: the host's name and ALERT_STAT must be filled in too. After a
// close the name is still there, but LOAD_CHK is 0 and the answer is 0.
double FMS::CHECK_FMS() const
{
    const FmsModel *f = FMS_DATA;
    if (f && f->LOAD_CHK == 1 && !f->NAME.isEmpty() && !f->ALERT_STAT.isEmpty())
        return 1;
    return 0;
}

// Detaches this object from its connection, the bus and the keep-alive timer without closing the
// connection. The guards on each part make a repeated call harmless.
void FMS::RESET()
{
    if (m_nc) {
        disconnect(m_nc, &rtmp::NetConnection::netStatus, this, &FMS::HandlerFMSStatus);
        disconnect(m_nc, &rtmp::NetConnection::ioError, this, &FMS::HandlerIOError);
    }
    if (Model *bus = Model::getModel(); bus && m_listening) {
        for (const QString &key : conKeys())
            bus->removeEventListener(key, this, &FMS::Handler_CON);
    }
    m_listening = false;
    if (FMS_DATA && FMS_DATA->CID_RECONNECT) {
        FMS_DATA->CID_RECONNECT->stop();
        if (_FMS_TIMER)
            disconnect(FMS_DATA->CID_RECONNECT.data(), &QTimer::timeout, _FMS_TIMER, &FMS_TIMER::RECONNECT);
        m_timerAttached = false;
    }
}

void FMS::Handler_CON(const QString &key)
{
    if (key == Model::ACT_115) {
        // A bus value that holds no SayPtr gives a null pointer and is dropped. A line with an
        // empty ROOM goes to whichever room is open.
        const SayPtr say = Model::getValue(key).value<SayPtr>();
        // A line that names the room it was typed in goes to that room only.
        if (!say || (!say->ROOM.isEmpty() && (!FMS_DATA || say->ROOM != FMS_DATA->AID)))
            return;
        DOSEND(say->COLOR, say->SAY, say->TONAME, say->AUTOTO, say->MOOD, say->MUSIC, say->WORD_MOOD, say->WORD_SIGN);
    } else if (key == Model::ACT_227) {
        // The running stream is stopped before publishing starts again, so this key acts as a
        // restart, while the camera and microphone keys below start or stop one part each.
        STOP_PUBLISH();
        AV_PUBLISH();
    } else if (key == Model::CON_223) {
        AV_PUBLISH_CAM();
    } else if (key == Model::CON_224) {
        STOP_PUBLISH_CAM();
    } else if (key == Model::CON_225) {
        AV_PUBLISH_MIC();
    } else if (key == Model::CON_226) {
        STOP_PUBLISH_MIC();
    } else if (key == Model::CON_205) {
        _BTN12Action();
    } else if (key == Model::CON_206) {
        PAY_ACTION(QStringLiteral("-2"));
    } else if (key == Model::CON_207) {
        _BTN11Action();
    } else if (key == Model::CON_208) {
        PAY_ACTION(QStringLiteral("-3"));
    }
}
