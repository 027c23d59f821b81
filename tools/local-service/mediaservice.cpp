// The room application of the local media server.
#include "mediaservice.h"

#include "hoststreams.h"
#include "platform/rtmp/rtmpserver.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTime>
#include <QTimer>

namespace localservice {

namespace {

//! Texts go out escaped the way the service escapes them: %uXXXX beyond ASCII, %25 for '%'.
QString escaped(const QString &text)
{
    // Works on UTF-16 units: "é%" becomes "%u00E9%25", and a character beyond U+FFFF becomes two
    // %u groups, one for each surrogate. Escaping '%' itself keeps a typed "%u00E9" apart from an
    // escaped letter.
    QString out;
    for (QChar c : text) {
        if (c.unicode() > 0x7e)
            out += u"%u" + QString::number(c.unicode(), 16).rightJustified(4, u'0').toUpper();
        else if (c == u'%')
            out += QStringLiteral("%25");
        else
            out += c;
    }
    return out;
}

QString now()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
}

QString number(double d)
{
    // Whole numbers go out without decimals, others with two: 12 gives "12" and 12.5 gives
    // "12.50".
    return QString::number(d, 'f', d == qint64(d) ? 0 : 2);
}

} // namespace

struct MediaService::Client
{
    QPointer<rtmp::ServerConnection> connection;
    QString aid;
    QString name;
    QString uid; //!< member id given at connect; empty for a guest
    QString connectId;
    // Unique within this service and not reused. Timers and password checks keep the serial
    // instead of a Client pointer, because left() may delete the client before they fire.
    quint64 serial = 0;
    QString sex;
    QString ip;
    std::optional<Member> member; //!< after a successful log-in
    bool inRoom = false;          //!< welcomed and in the user list
    double view = 1;              //!< paid video running: 2 one-to-many, 3 one-to-one
    // While this is not 0 the client is skipped by broadcastHostState(), and lines that need a
    // paid video are refused with "-4040".
    double asked = 0;             //!< paid video asked and not answered yet
    // Counts the current paid video only; hostAnswers() sets it back to 0 when the next one
    // starts.
    double spent = 0;
    // -1 means no line has been accepted yet, so the first one is not held to the one-second gap.
    qint64 lastLineMs = -1;
    // Created with the first paid video and reused for later ones. Its parent is the service, not
    // this struct, so whoever deletes a client must delete the timer too.
    QTimer *minute = nullptr;
};

// The state is kept twice: m_state is the one called, while m_stateAlive is tested first in code
// that may run after the state is gone, such as timers, left() and the destructor.
MediaService::MediaService(ServiceState *state, Options options, QObject *parent)
    : QObject(parent), m_state(state), m_stateAlive(state), m_options(std::move(options))
{
    recordCalls(m_options.callLog);
    recordPublished(m_options.mediaLog);
}

void MediaService::recordPublished(int capacity)
{
    m_options.mediaLog = qMax(0, capacity);
    while (m_published.size() > m_options.mediaLog)
        m_published.removeFirst();
}

void MediaService::mediaReceived(const QString &app, const QString &name, int type, quint32 timestamp,
                                 const QByteArray &body)
{
    if (m_options.mediaLog <= 0)
        return;
    const QString prefix = QStringLiteral("FCS_CHAT3/");
    // "FCS_CHAT3/ab12" gives "ab12"; any other application name gives an empty id, and its media
    // is not kept.
    const QString aid = app.startsWith(prefix) ? app.mid(prefix.size()) : QString();
    // The hosts' own streams are the service's; only what users send is kept.
    if (aid.isEmpty() || name == hostStreamName(aid) || name == hostStreamName(aid) + u"_MIC")
        return;
    if (m_published.size() >= m_options.mediaLog)
        m_published.removeFirst();
    // Message type 9 is video in RTMP, so the flag is true for video and false for every other
    // type.
    m_published << PublishedMedia{aid, name, type == 9, timestamp, body};
}

void MediaService::recordCalls(int capacity)
{
    m_options.callLog = qMax(0, capacity);
    while (m_calls.size() > m_options.callLog)
        m_calls.removeFirst();
}

// Carries out one "media." step from the HTTP side. An empty result means done; otherwise it is
// the reason that LocalService::script() returns to the caller.
QString MediaService::script(const QJsonObject &step)
{
    const QString kind = step.value(QStringLiteral("kind")).toString();
    const QString aid = step.value(QStringLiteral("aid")).toString();
    // Returns the complaint rather than a bool, so that each branch that needs an existing host
    // can pass it straight on.
    const auto needRoom = [&]() -> QString {
        return m_state->host(aid) ? QString() : QStringLiteral("no such host: ") + aid;
    };
    if (kind == u"media.refuse") {
        // The next connect gets this STAT, as the room would refuse it.
        const QString stat = step.value(QStringLiteral("stat")).toString();
        if (stat.isEmpty())
            return QStringLiteral("media.refuse needs a stat");
        refuseNext(stat, step.value(QStringLiteral("data")).toVariant());
    } else if (kind == u"media.stall") {
        stallNext();
    } else if (kind == u"media.drop") {
        dropAll();
    } else if (kind == u"media.status") {
        // FCS_STAT with this code to everyone in the room, with each one's room data.
        if (const QString why = needRoom(); !why.isEmpty())
            return why;
        const QString code = step.value(QStringLiteral("code")).toString();
        if (code.isEmpty())
            return QStringLiteral("media.status needs a code");
        const QVariant data = step.value(QStringLiteral("data")).toVariant();
        for (Client *c : room(aid))
            status(c, code, data, roomArray(aid, c));
    } else if (kind == u"media.call") {
        const QString method = step.value(QStringLiteral("method")).toString();
        if (method.isEmpty())
            return QStringLiteral("media.call needs a method");
        // An empty aid is allowed here and means every room, so the host is checked only when one
        // is named.
        if (!aid.isEmpty())
            if (const QString why = needRoom(); !why.isEmpty())
                return why;
        callRoom(aid, method, step.value(QStringLiteral("args")).toArray().toVariantList());
    } else if (kind == u"media.hostAnswer") {
        static const QHash<QString, HostAnswer> answers = {{QStringLiteral("accept"), HostAnswer::Accept},
                                                           {QStringLiteral("decline"), HostAnswer::Decline},
                                                           {QStringLiteral("silent"), HostAnswer::Silent}};
        const QString value = step.value(QStringLiteral("value")).toString();
        if (!answers.contains(value))
            return QStringLiteral("media.hostAnswer is accept, decline or silent");
        setHostAnswer(answers.value(value));
    } else if (kind == u"media.endPaid") {
        if (const QString why = needRoom(); !why.isEmpty())
            return why;
        endPaidVideo(aid);
    } else if (kind == u"media.hostOnline") {
        if (const QString why = needRoom(); !why.isEmpty())
            return why;
        setHostOnline(aid, step.value(QStringLiteral("online")).toBool(true));
    } else if (kind == u"media.advanceMinute") {
        if (const QString why = needRoom(); !why.isEmpty())
            return why;
        advanceMinute(aid);
    } else if (kind == u"media.minuteMs") {
        const int ms = step.value(QStringLiteral("value")).toInt(0);
        if (ms < 100 || ms > 3600 * 1000)
            return QStringLiteral("media.minuteMs is 100 to 3600000");
        setMinuteMs(ms);
    } else if (kind == u"media.roomLimit") {
        // The default of -1 tells a missing value from 0, which is a legal limit: with 0 every
        // connect that gets as far as the limit check is refused with "6".
        const int limit = step.value(QStringLiteral("value")).toInt(-1);
        if (limit < 0)
            return QStringLiteral("media.roomLimit needs a value");
        setRoomLimit(limit);
    } else if (kind == u"media.ban") {
        const QString name = step.value(QStringLiteral("name")).toString();
        if (name.isEmpty())
            return QStringLiteral("media.ban needs a name");
        ban(name);
    } else {
        return QStringLiteral("unknown kind ") + kind;
    }
    return QString();
}

MediaService::~MediaService()
{
    // A media server that goes ends every paid video it ran: its hosts are not busy any more for
    // the lists, which the service goes on answering (and a media server started again admits
    // the same members).
    if (m_stateAlive) {
        for (const Client *c : std::as_const(m_clients)) {
            const Host *host = c->view != 1 ? m_state->host(c->aid) : nullptr;
            // Only the two paid states are set back. A host that is offline ("0") stays offline
            // and is not put online by the server's end.
            if (host && (host->r4 == u"2" || host->r4 == u"3"))
                m_state->setHostState(c->aid, QStringLiteral("1"));
        }
    }
    m_hostStreams.reset();
    // The timers are not owned by the Client structs, so qDeleteAll() alone would leave them
    // behind.
    for (Client *c : std::as_const(m_clients))
        delete c->minute;
    qDeleteAll(m_clients);
    m_clients.clear();
}

QString MediaService::hostStreamName(const QString &aid)
{
    // Host "ab12" streams as "AVab12". mediaReceived() filters by this name and AV_SHOW sends it
    // to clients, so both must get it from here.
    return QStringLiteral("AV") + aid;
}

bool MediaService::start(QString *error)
{
    // One server behind every port: the client takes any port of its list for a later visit, and a
    // host's stream published once plays whichever port the visit came in by.
    m_server = new rtmp::Server(this);
    m_server->setLimits(m_options.limits);
    // The handlers are set before any port listens, so that the first client to connect already
    // meets them.
    m_server->setConnectHandler([this](rtmp::ServerConnection *c) { onConnect(c); });
    // m_answerPlays is read at each play request, so a change to it affects later plays without a
    // restart.
    m_server->setPlayHandler([this](rtmp::ServerConnection *, const QString &) { return m_answerPlays; });
    connect(m_server, &rtmp::Server::mediaReceived, this, &MediaService::mediaReceived);
    for (quint16 port : std::as_const(m_options.ports))
        m_server->listen(m_options.address, port);
    // A port that is already taken is skipped: with three ports of which one is busy, the server
    // runs on the other two. Only when none could be bound does the start fail.
    if (m_server->serverPorts().isEmpty()) {
        delete m_server;
        m_server = nullptr;
        if (error)
            *error = QStringLiteral("the media server could bind none of its ports");
        return false;
    }
    // Made after listening because it needs a port that was really bound.
    if (m_options.hostStreams)
        m_hostStreams = std::make_unique<HostStreams>(m_state, m_options.address, m_server->serverPort());
    return true;
}

QList<quint16> MediaService::ports() const
{
    return m_server ? m_server->serverPorts() : QList<quint16>();
}

rtmp::Server *MediaService::server() const
{
    return m_server;
}

void MediaService::refuseNext(const QString &stat, const QVariant &data)
{
    // Holds for one connect only. A second call before that connect replaces the first refusal
    // rather than queueing behind it.
    m_refusal = QVariantMap{{QStringLiteral("STAT"), stat}, {QStringLiteral("DATA"), data}};
}

void MediaService::stallNext()
{
    // onConnect() tests this before m_refusal, so with both set the next connect stalls and the
    // one after it is refused.
    m_stallNext = true;
}

void MediaService::dropAll()
{
    for (Client *c : m_clients)
        if (c->connection)
            c->connection->close();
    // Stalled connections never became clients, so closing the clients alone would leave them
    // open.
    for (const auto &c : std::as_const(m_stalled))
        if (c)
            c->close();
}

void MediaService::freezeHostStream(const QString &aid, bool frozen)
{
    if (m_hostStreams)
        m_hostStreams->setFrozen(aid, frozen);
}

void MediaService::sendMalformed(const QString &aid)
{
    // An AMF0 command message (20) whose name claims more bytes than the message holds.
    static const QByteArray body = QByteArray::fromHex("02ffff4643535f53544154");
    for (Client *c : room(aid))
        c->connection->sendMessage(20, 0, body);
}

int MediaService::clientCount(const QString &aid) const
{
    // Counts everyone connected to the room, including members who have not finished logging in
    // and so get no lines yet.
    return int(room(aid).size());
}

QList<MediaService::Client *> MediaService::room(const QString &aid) const
{
    // Builds a new list, so callers can go through it while m_clients changes. Clients whose
    // connection object is gone are left out, so entries have a connection when the list is made.
    QList<Client *> out;
    for (Client *c : m_clients)
        if (c->aid == aid && c->connection)
            out << c;
    return out;
}

MediaService::Client *MediaService::bySerial(quint64 serial) const
{
    for (Client *c : m_clients)
        if (c->serial == serial)
            return c;
    return nullptr;
}

void MediaService::onConnect(rtmp::ServerConnection *connection)
{
    const QVariantList args = connection->connectArgs();
    // The service's own stream connections are let in before anything else: they use up no
    // scripted stall or refusal, emit no signal and never count as people in a room.
    if (m_hostStreams && m_hostStreams->isOwnConnection(connection))
        return connection->accept();
    Q_EMIT connectAsked(connection->app(), args);
    if (m_stallNext) {
        m_stallNext = false;
        m_stalled << connection;
        return;
    }
    if (m_refusal) {
        // Copied and cleared first, so that the refusal applies to this connect only.
        const QVariantMap refusal = *m_refusal;
        m_refusal.reset();
        return connection->reject(refusal);
    }
    const auto refuse = [connection](const QString &stat, const QVariant &data = {}) {
        connection->reject({{QStringLiteral("STAT"), stat}, {QStringLiteral("DATA"), data}});
    };
    const QString app = connection->app();
    const QString prefix = QStringLiteral("FCS_CHAT3/");
    const QString aid = app.startsWith(prefix) ? app.mid(prefix.size()) : QString();
    const Host *host = aid.isEmpty() ? nullptr : m_state->host(aid);
    // An unknown host, one that is offline and one without a state all look the same to the
    // client: "-200".
    if (!host || host->r4 == u"0" || host->r4.isEmpty())
        return refuse(QStringLiteral("-200"));
    // value() gives an invalid QVariant for a missing argument, which reads as an empty string; a
    // short argument list therefore ends in a refusal or a guest rather than an index error.
    const QString name = args.value(0).toString();
    const QString uid = args.value(3).toString();
    const QString connectId = args.value(4).toString();
    if (connectId.size() != 6)
        return refuse(QStringLiteral("7"));
    if (m_banned.contains(name))
        return refuse(QStringLiteral("-99"));
    // Connect ids and names must be unique within the room only; the same name may be used in two
    // rooms at once.
    const QList<Client *> people = room(aid);
    for (Client *c : people) {
        if (c->connectId == connectId)
            return refuse(QStringLiteral("5"));
        if (c->name == name)
            return refuse(QStringLiteral("4"));
    }
    if (!uid.isEmpty()) {
        if (!m_state->memberByUid(uid))
            return refuse(QStringLiteral("2"));
        // Unlike names, a member id is checked across all rooms: one member can be connected once
        // on the whole server. Guests have no id and skip this.
        for (Client *c : std::as_const(m_clients))
            if (c->connection && c->uid == uid)
                return refuse(QStringLiteral("3"));
    }
    // With a limit of 50, the 51st person is refused, and the limit goes along as DATA.
    if (people.size() >= m_options.roomLimit)
        return refuse(QStringLiteral("6"), double(m_options.roomLimit));

    // Created only after the last check, so no refusal above has anything to free or to take back.
    auto *client = new Client;
    client->connection = connection;
    client->aid = aid;
    client->name = name;
    client->uid = uid;
    client->connectId = connectId;
    client->serial = m_nextSerial++;
    client->sex = args.value(5).toString();
    client->ip = connection->peerAddress().toString();
    m_clients << client;
    // The lambdas hold the bare pointer, which stays valid until the closed signal runs left().
    // Both are connected before accept(), so that no early call or disconnect is missed.
    connection->setCallHandler(
        [this, client](const QString &method, const QVariantList &a) { return onCall(client, method, a); });
    connect(connection, &rtmp::ServerConnection::closed, this, [this, client] { left(client); });
    connection->accept();
    if (m_hostStreams)
        m_hostStreams->roomInUse(aid, true);
    // Comes after accept() because it sends calls on the connection.
    welcome(client);
    Q_EMIT clientJoined(aid, connectId);
}

QVariantList MediaService::roomArray(const QString &aid, const Client *client) const
{
    const Host *host = m_state->host(aid);
    // The member is looked up again instead of using the copy from log-in, so that the points
    // shown include charges made since then.
    const std::optional<Member> member =
        client && client->member ? m_state->memberByUid(client->member->uid) : std::optional<Member>();
    const double points = member ? member->points : 0;
    // Eleven entries in a fixed order: 0 connect id, 3 member id, 4 points, 7 to 9 the host's
    // pay5, pay6 and pay7, and 10 a text that depends on log-in. welcome() and loggedIn()
    // overwrite entry 0, so the positions must not move.
    QVariantList a;
    a << (client ? client->connectId : QString()) << QString() << QString() << (member ? member->uid : QString())
      << number(points) << QStringLiteral("0") << QStringLiteral("0");
    a << (host ? QString::number(host->pay5) : QStringLiteral("0"))
      << (host ? QString::number(host->pay6) : QStringLiteral("0"))
      << (host ? QString::number(host->pay7) : QStringLiteral("0"));
    // Before log-in the last entry is the host's escaped name; afterwards it is the amount spent
    // in the current paid video.
    a << (client && client->member ? number(client->spent) : escaped(host ? host->name : QString()));
    return a;
}

void MediaService::status(Client *client, const QString &code, const QVariant &data, const QVariantList &array)
{
    if (client && client->connection)
        client->connection->call(QStringLiteral("FCS_STAT"), nullptr, {code, data, array});
}

// Turns the host's stored state into the code clients get: "2" becomes "-222", "3" becomes "-233",
// "0" or an unknown host "-200", and any other state counts as free, "200".
QString MediaService::hostCode(const QString &aid) const
{
    const Host *host = m_state->host(aid);
    if (!host || host->r4 == u"0")
        return QStringLiteral("-200");
    if (host->r4 == u"2")
        return QStringLiteral("-222");
    if (host->r4 == u"3")
        return QStringLiteral("-233");
    return QStringLiteral("200");
}

void MediaService::welcome(Client *client)
{
    // Room data first; a member logs in next, a guest is in the room at once.
    QVariantList a = roomArray(client->aid, nullptr);
    a[0] = client->connectId;
    status(client, QStringLiteral("0"), {}, a);
    // A member stays outside, with inRoom false, until UID_LOGON succeeds; until then it gets no
    // chat lines and cannot send any.
    if (client->uid.isEmpty())
        joined(client);
}

bool MediaService::hasFreeVideo(const QString &aid) const
{
    const Host *host = m_state->host(aid);
    return host && (host->pay5 == 2 || host->pay5 == 3);
}

void MediaService::hostState(Client *client)
{
    if (!client->connection)
        return;
    const Host *host = m_state->host(client->aid);
    const QString code = hostCode(client->aid);
    // Free video is offered only while the host is free. During a paid video the client gets just
    // the "-222" or "-233" code and no AV_SHOW.
    if (code == u"200" && hasFreeVideo(client->aid)) {
        // The host's free video: one-to-many in mode 2, plain in mode 3.
        const bool oneToMany = host->pay5 == 2;
        status(client, oneToMany ? QStringLiteral("204") : QStringLiteral("205"), {}, roomArray(client->aid, client));
        client->connection->call(QStringLiteral("AV_SHOW"), nullptr,
                                 {oneToMany ? 4.0 : 5.0, host->name, hostStreamName(client->aid), QString()});
    } else {
        status(client, code, {}, roomArray(client->aid, client));
    }
}

void MediaService::paidOver(Client *client)
{
    if (!client->connection)
        return;
    status(client, QStringLiteral("201"), {}, roomArray(client->aid, client));
    // "201" leaves the user in free text chat with the host's stream stopped; a room with free
    // video gives it back at once, as on entering.
    if (hasFreeVideo(client->aid))
        hostState(client);
}

void MediaService::joined(Client *client)
{
    // Set before the broadcast, which skips clients that are not in the room, so that the newcomer
    // also gets the line about its own arrival.
    client->inRoom = true;
    hostState(client);
    client->connection->call(QStringLiteral("CHAT_STAT"), nullptr, {QStringLiteral("111"), QString(), QString()});
    // The first field is "1" for an arrival, "-1" for a departure in left(), and a clock time for
    // a chat line in sent().
    broadcastLine(client->aid,
                  {QStringLiteral("1"), client->sex, client->name, QString(), QString(), QString(), QString(),
                   QString(), QString(), client->ip, QString(), QString(), client->aid, client->aid, QString()});
}

std::optional<QVariant> MediaService::onCall(Client *client, const QString &method, const QVariantList &args)
{
    const MediaCall call{client->aid, client->connectId, method, args};
    // Logged and signalled before the method is looked at, so unknown methods are recorded too.
    if (m_options.callLog > 0) {
        if (m_calls.size() >= m_options.callLog)
            m_calls.removeFirst();
        m_calls << call;
    }
    Q_EMIT clientCalled(call);
    // An empty QVariant means the call was handled and has no result; std::nullopt at the end
    // means there is no such method here.
    if (method == u"UID_LOGON") {
        logIn(client, args);
        return QVariant();
    }
    if (method == u"SENT") {
        sent(client, args);
        return QVariant();
    }
    if (method == u"CHECK_ONLINE")
        return QVariant(1.0);
    if (method == u"PAY_ACTION") {
        // A missing second argument reads as 0, which payAction() ignores.
        payAction(client, args.value(1).toDouble());
        return QVariant();
    }
    return std::nullopt;
}

void MediaService::logIn(Client *client, const QVariantList &args)
{
    const QString nickname = args.value(0).toString();
    const QString password = args.value(2).toString();
    // The check runs off the event loop, which carries every room; the client may be gone by then.
    const quint64 serial = client->serial;
    m_state->prepare({nickname, {}, password, {}}, this, [this, serial, nickname, password] {
        if (Client *c = bySerial(serial); c && c->connection)
            loggedIn(c, m_state->logIn(nickname, password));
    });
}

void MediaService::loggedIn(Client *client, const std::optional<Member> &member)
{
    // A client that gave a member id at connect must log in as that member; a guest gave none and
    // may log in as anyone whose password fits.
    if (!member || (!client->uid.isEmpty() && member->uid != client->uid)) {
        status(client, QStringLiteral("2"), {}, {});
        return;
    }
    // onConnect() compares only ids given at connect, so a guest who logs in later as a member
    // already logged in elsewhere is caught here.
    for (Client *c : std::as_const(m_clients)) {
        if (c != client && c->connection && c->member && c->member->uid == member->uid) {
            status(client, QStringLiteral("3"), {}, {});
            return;
        }
    }
    client->member = member;
    QVariantList a = roomArray(client->aid, client);
    // For this one status, entry 0 carries the member's name instead of the connect id.
    a[0] = member->name;
    status(client, QStringLiteral("1"), {}, a);
    // A guest who logs in is in the room already; joining again would announce the arrival twice.
    if (!client->inRoom)
        joined(client);
}

void MediaService::sent(Client *client, const QVariantList &args)
{
    if (!client->inRoom)
        return;
    const auto refuse = [client](const QString &code) {
        client->connection->call(QStringLiteral("CHAT_STAT"), nullptr, {code, QString(), QString()});
    };
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    // Only accepted lines move the mark: after a line at 5000 ms, one at 5900 is refused with
    // "-101" and one at 6000 passes, because the refused try did not extend the wait.
    if (client->lastLineMs >= 0 && nowMs - client->lastLineMs < 1000)
        return refuse(QStringLiteral("-101"));
    const Host *host = m_state->host(client->aid);
    const quint32 mode = host ? host->pay5 : 0;
    const std::optional<Member> member = client->member ? m_state->memberByUid(client->member->uid) : std::nullopt;
    if (mode == 1 && !member)
        return refuse(QStringLiteral("-401"));
    // Mode 1 asks for points or any past payment, so a member with 0 points who has paid before
    // may still write. The check above has already made sure that member is set.
    if (mode == 1 && member->points <= 0 && member->totalPay <= 0)
        return refuse(QStringLiteral("-402"));
    // Modes 3 and 4 take lines from either kind of paid video, modes 5 and 6 only from one-to-one.
    // In the other modes no video is needed.
    if ((mode == 3 || mode == 4) && client->view != 2 && client->view != 3)
        return refuse(client->asked ? QStringLiteral("-4040")
                      : mode == 3   ? QStringLiteral("-403")
                                    : QStringLiteral("-404"));
    if ((mode == 5 || mode == 6) && client->view != 3)
        return refuse(client->asked ? QStringLiteral("-4040")
                      : mode == 5   ? QStringLiteral("-405")
                                    : QStringLiteral("-406"));
    const QString toName = args.value(2).toString();
    if (!toName.isEmpty()) {
        if (toName == client->name)
            return refuse(QStringLiteral("-660"));
        // The host has no Client entry of its own, so its name is compared separately; otherwise a
        // line addressed to the host would be refused as "-666".
        bool online = host && toName == host->name;
        for (Client *c : room(client->aid))
            online = online || c->name == toName;
        if (!online)
            return refuse(QStringLiteral("-666"));
    }
    client->lastLineMs = nowMs;
    // The sender's room has shown the line since it was sent: it goes to everyone else.
    broadcastLine(client->aid,
                  {now(), client->sex, client->name, args.value(0), args.value(1), toName, args.value(3), args.value(4),
                   args.value(5), client->ip, args.value(6), args.value(7), client->aid, client->aid, QString()},
                  client);
}

void MediaService::broadcastLine(const QString &aid, const QVariantList &line, const Client *except)
{
    for (Client *c : room(aid))
        if (c != except && c->inRoom)
            c->connection->call(QStringLiteral("r1"), nullptr, line);
}

void MediaService::broadcastHostState(const QString &aid, const Client *except)
{
    // Clients with a paid video running or asked for are skipped: the general host state would
    // override what their own video has just told them.
    for (Client *c : room(aid))
        if (c != except && c->inRoom && c->view == 1 && !c->asked)
            hostState(c);
}

void MediaService::payAction(Client *client, double view)
{
    if (view == -2 || view == -3) {
        // A stop ends a running video and also withdraws a request the host has not answered yet.
        if (client->view != 1 || client->asked)
            endPaid(client, QStringLiteral("user"));
        else if (client->inRoom && hasFreeVideo(client->aid))
            // Nothing ran, but the client stopped the host's stream as it sent the stop.
            hostState(client);
        return;
    }
    if (view != 2 && view != 3)
        return;
    if (!client->member) {
        client->connection->call(QStringLiteral("CHAT_STAT"), nullptr, {QStringLiteral("-401"), QString(), QString()});
        return;
    }
    const Host *host = m_state->host(client->aid);
    const std::optional<Member> member = m_state->memberByUid(client->member->uid);
    // The price of one minute: pay6 for one-to-many, pay7 for one-to-one. Points equal to the
    // price are enough to start.
    const double price = view == 2 ? host->pay6 : host->pay7;
    if (!member || member->points < price) {
        paidOver(client);
        return;
    }
    // A one-to-one video closes the host to everybody, while a one-to-many video can be joined by
    // others, so view 2 is let through at "-222" but view 3 needs a free host.
    if (hostCode(client->aid) == u"-233" || (view == 3 && hostCode(client->aid) != u"200")) {
        status(client, QStringLiteral("-2000"), {}, roomArray(client->aid, client));
        return;
    }
    client->asked = view;
    status(client, view == 2 ? QStringLiteral("2020") : QStringLiteral("2030"), {}, {});
    const quint64 serial = client->serial;
    QTimer::singleShot(m_options.hostAnswerMs, this, [this, serial, view] { hostAnswers(serial, view); });
}

void MediaService::hostAnswers(quint64 serial, double view)
{
    Client *client = bySerial(serial);
    // Drops answers that no longer fit the request. If a client asks for 2, stops and then asks
    // for 3, the first timer finds asked at 3 and does nothing.
    if (!m_stateAlive || !client || !client->connection || client->asked != view)
        return;
    // The request stays open, so asked keeps its value until the user stops it or the video is
    // ended for the room.
    if (m_hostAnswer == HostAnswer::Silent)
        return;
    if (m_hostAnswer == HostAnswer::Decline) {
        client->asked = 0;
        status(client, QStringLiteral("-2000"), {}, roomArray(client->aid, client));
        return;
    }
    const Host *host = m_state->host(client->aid);
    client->asked = 0;
    client->view = view;
    client->spent = 0;
    status(client, QStringLiteral("2000"), {}, roomArray(client->aid, client));
    client->connection->call(QStringLiteral("AV_SHOW"), nullptr,
                             {view, host->name, hostStreamName(client->aid), QString()});
    // In one-to-one the user sends video too, under the name "U" followed by the connect id.
    if (view == 3)
        client->connection->call(QStringLiteral("AV_PUBLISH"), nullptr,
                                 {3.0, QString(QStringLiteral("U") + client->connectId)});
    // The state must change before broadcastHostState(), which reads it to tell the others that
    // the host is busy.
    m_state->setHostState(client->aid, view == 2 ? QStringLiteral("2") : QStringLiteral("3"));
    m_state->addPaidHost(client->member->id, client->aid);
    broadcastHostState(client->aid, client);
    if (!client->minute) {
        client->minute = new QTimer(this);
        connect(client->minute, &QTimer::timeout, this, [this, serial] { chargeMinute(serial); });
    }
    // Started before the first charge on purpose: if that charge fails, endPaid() stops the timer,
    // whereas starting it afterwards would leave it running for a video that is over.
    client->minute->start(m_options.minuteMs);
    // The first minute is paid as it starts.
    chargeMinute(serial);
}

void MediaService::chargeMinute(quint64 serial)
{
    Client *client = bySerial(serial);
    if (!m_stateAlive || !client || !client->connection || !client->member || client->view == 1)
        return;
    const Host *host = m_state->host(client->aid);
    const double price = client->view == 2 ? host->pay6 : host->pay7;
    // A failed charge ends the video with the reason "points", so no minute runs unpaid.
    if (!m_state->chargePoints(client->member->id, price)) {
        endPaid(client, QStringLiteral("points"));
        return;
    }
    client->spent += price;
    // Read again after the charge so that the signal and the status carry the new balance.
    const std::optional<Member> member = m_state->memberByUid(client->member->uid);
    Q_EMIT billed(client->aid, client->member->uid, price, member ? member->points : 0);
    status(client, client->view == 2 ? QStringLiteral("202") : QStringLiteral("203"), {},
           roomArray(client->aid, client));
}

void MediaService::advanceMinute(const QString &aid)
{
    for (Client *c : room(aid)) {
        if (c->view == 1)
            continue;
        // Restarting the timer puts the next regular charge a full minute after this one instead
        // of shortly behind it.
        if (c->minute)
            c->minute->start(m_options.minuteMs);
        chargeMinute(c->serial);
    }
}

void MediaService::endPaid(Client *client, const QString &why)
{
    if (client->minute)
        client->minute->stop();
    const bool wasPaid = client->view != 1;
    // Reset before the loop below, so that this client no longer counts as a paid viewer. With two
    // one-to-many viewers, the first to stop finds the other still at 2 and the host stays busy;
    // the second one frees it.
    client->view = 1;
    client->asked = 0;
    // The host is free again before the user is told, so that a room with free video offers it.
    bool anyPaid = false;
    for (Client *c : room(client->aid))
        anyPaid = anyPaid || c->view != 1;
    const Host *host = m_state->host(client->aid);
    const bool hostFreed = wasPaid && !anyPaid && host && (host->r4 == u"2" || host->r4 == u"3");
    if (hostFreed)
        m_state->setHostState(client->aid, QStringLiteral("1"));
    paidOver(client);
    if (client->member)
        Q_EMIT paidEnded(client->aid, client->member->uid, why);
    // The others are told last and without this client, which paidOver() has already informed.
    if (hostFreed)
        broadcastHostState(client->aid, client);
}

void MediaService::endPaidVideo(const QString &aid)
{
    for (Client *c : room(aid))
        if (c->view != 1 || c->asked)
            endPaid(c, QStringLiteral("host"));
}

void MediaService::setHostOnline(const QString &aid, bool online)
{
    // Stored first because hostState() and roomArray() below read it.
    m_state->setHostState(aid, online ? QStringLiteral("1") : QStringLiteral("0"));
    for (Client *c : room(aid)) {
        if (c->minute)
            c->minute->stop();
        // Both directions end every paid video in the room, even going online. Views are reset
        // directly, so no paidEnded signal is emitted and no "201" is sent.
        c->view = 1;
        c->asked = 0;
        if (online)
            hostState(c);
        else
            status(c, QStringLiteral("-300"), {}, roomArray(aid, c));
    }
}

void MediaService::callRoom(const QString &aid, const QString &method, const QVariantList &args,
                            std::function<void(const QString &, bool, const QVariant &)> responder)
{
    for (Client *c : std::as_const(m_clients)) {
        if (!c->connection || (!aid.isEmpty() && c->aid != aid))
            continue;
        rtmp::ServerConnection::Responder r;
        if (responder) {
            // Copied because the answer may arrive after the client has left and been deleted.
            const QString id = c->connectId;
            r = [responder, id](bool ok, const QVariant &value) { responder(id, ok, value); };
        }
        c->connection->call(method, r, args);
    }
}

void MediaService::left(Client *client)
{
    const QString aid = client->aid;
    const bool wasPaid = client->view != 1;
    // deleteLater() instead of delete, in case the client leaves while this timer's own timeout is
    // still being handled.
    if (client->minute)
        client->minute->deleteLater();
    client->minute = nullptr;
    // Removed before the room is searched and told, so that the leaver counts neither as a paid
    // viewer nor as a recipient.
    m_clients.removeAll(client);
    // A test may have dropped the service first: its connections end as it goes.
    if (wasPaid && m_stateAlive) {
        bool anyPaid = false;
        for (Client *c : room(aid))
            anyPaid = anyPaid || c->view != 1;
        // The host is freed only when no other paid viewer remains; clients without a paid video
        // then get the new state.
        if (!anyPaid) {
            m_state->setHostState(aid, QStringLiteral("1"));
            broadcastHostState(aid, nullptr);
        }
    }
    if (client->inRoom)
        broadcastLine(aid, {QStringLiteral("-1"), client->sex, client->name, QString(), QString(), QString(), QString(),
                            QString(), QString(), client->ip, QString(), QString(), aid, aid, QString()});
    // The last one out marks the room as unused, the counterpart of the call in onConnect().
    if (m_hostStreams && room(aid).isEmpty())
        m_hostStreams->roomInUse(aid, false);
    // Emitted before the delete because the connect id is read from the client.
    Q_EMIT clientLeft(aid, client->connectId);
    delete client;
}

} // namespace localservice
