// The local service's HTTP side.
#include "localservice.h"

#include "mediaservice.h"
#include "pages.h"
#include "photos.h"
#include "platform/remoting/packet.h"
#include "servicelog.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

// The warning threshold keeps the qCDebug and qCInfo lines below silent by default; a logging rule
// for this category has to enable them before request paths or refusal reasons show up.
Q_LOGGING_CATEGORY(lcLocalService, "nova.localservice", QtWarningMsg)

namespace localservice {

namespace {

using Status = QHttpServerResponder::StatusCode;

const QString kAppGateway = QStringLiteral("/Q7APP/gateway.php");
const QString kRelayGateway = QStringLiteral("/Q7UP/gateway.php");

//! A header's values, whatever the case of its name.
QList<QByteArray> headerValues(const QHttpServerRequest &request, const QByteArray &name)
{
    // All values are returned, not just the first, so that script() can tell a missing header
    // (size 0) from a repeated one (size 2) and refuse both.
    QList<QByteArray> out;
    for (const auto &h : request.headers())
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            out << h.second.trimmed();
    return out;
}

void writeAnswer(QTcpSocket *socket, const QByteArray &body)
{
    // Written by hand because a responder is made from the request, which a held-back answer no
    // longer has. Content-Length counts the body's bytes, so the client knows where the answer
    // ends on a connection that stays open.
    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/x-amf\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
}

QString clientIp(const QHttpServerRequest &request)
{
    QHostAddress a = request.remoteAddress();
    bool mapped = false;
    const quint32 v4 = a.toIPv4Address(&mapped);
    if (mapped)
        a = QHostAddress(v4);
    return a.toString();
}

} // namespace

// Only stores the options. m_state and m_actions stay null until start() creates them, and state()
// and actions() dereference them, so neither may be called before that.
LocalService::LocalService(Options options, QObject *parent)
    : QAbstractHttpServer(parent), m_options(std::move(options))
{}

// Members are destroyed in reverse order of declaration: m_actions, which was built on *m_state,
// goes first, then the store, then the temporary folder the store may live in.
LocalService::~LocalService() = default;

bool LocalService::start(QString *error)
{
    QString dir = m_options.dataDir;
    if (dir.isEmpty()) {
        // Kept as a member because QTemporaryDir deletes its folder when it is destroyed, and the
        // store needs the folder for as long as the service runs.
        m_tempDir = std::make_unique<QTemporaryDir>();
        if (!m_tempDir->isValid()) {
            if (error)
                *error = QStringLiteral("no temporary folder for the store");
            return false;
        }
        dir = m_tempDir->path();
    }
    m_state =
        std::make_unique<ServiceState>(ServiceState::Options{dir, m_options.fastHash, true, m_options.demoPassword});
    if (!m_state->open(error))
        return false;
    m_actions = std::make_unique<GatewayActions>(*m_state);
    // Passing the option through recordCalls() turns a negative capacity into 0, which is what
    // gateway() tests for.
    recordCalls(m_options.callLog);
    connect(m_state.get(), &ServiceState::hostChanged, this, [this](const QString &aid) {
        // A host's photos show its name only, but a replaced host may have a new one.
        for (auto it = m_photos.begin(); it != m_photos.end();) {
            // Keys are "aid/path". The slash ends the id, so a change of host "12" drops "12/..."
            // but keeps "123/...".
            if (it.key().startsWith(aid + u'/'))
                it = m_photos.erase(it);
            else
                ++it;
        }
    });
    auto *tcp = new HttpGuardServer(m_options.limits, this);
    // The server is a child of this object, but after a failed listen it is deleted at once, so
    // that a failed start leaves no idle server behind.
    if (!tcp->listen(m_options.address, m_options.port)) {
        delete tcp;
        if (error)
            *error = QStringLiteral("cannot listen on %1:%2").arg(m_options.address.toString()).arg(m_options.port);
        return false;
    }
    // From here QAbstractHttpServer takes the connections of this listening server. The port is
    // read back from the socket because the option may be 0, and the base URL comes last because
    // it contains that port.
    bind(tcp);
    m_port = tcp->serverPort();
    m_actions->setBaseUrl(baseUrl());
    return true;
}

QString LocalService::baseUrl() const
{
    return QStringLiteral("http://%1:%2").arg(m_options.address.toString()).arg(m_port);
}

void LocalService::attachMedia(MediaService *media)
{
    // Held in a QPointer: once the media server is destroyed, "media." steps get the "no media
    // server here" answer instead of reaching a dead object.
    m_media = media;
}

void LocalService::recordCalls(int capacity)
{
    // A smaller capacity takes effect at once: going from five logged calls to a capacity of 3
    // drops the two oldest.
    m_options.callLog = qMax(0, capacity);
    while (m_calls.size() > m_options.callLog)
        m_calls.removeFirst();
}

void LocalService::scriptNext(const Scripted &step)
{
    m_script.append(step);
}

bool LocalService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Returns true once a handler has taken the request, even if that handler refuses it. On
    // false, QAbstractHttpServer calls missingHandler(), which answers 404.
    const QString path = request.url().path();
    // The path alone: a query may carry a member's name, and a body a password.
    qCDebug(lcLocalService).noquote() << "request" << path;
    if (path == kAppGateway || path == kRelayGateway) {
        gateway(request, socket, path);
        return true;
    }
    if (path == u"/_script") {
        script(request, socket);
        return true;
    }
    if (path == u"/probe") {
        makeResponder(request, socket).write(QByteArrayLiteral("ok\n"), "text/plain");
        return true;
    }
    if (path.startsWith(u"/A_PH/")) {
        photo(request, socket, path);
        return true;
    }
    if (path == u"/" || path.startsWith(u"/APK/")) {
        page(request, socket, path);
        return true;
    }
    return false;
}

void LocalService::missingHandler(const QHttpServerRequest &request, QTcpSocket *socket)
{
    makeResponder(request, socket).write(QByteArrayLiteral("not found\n"), "text/plain", Status::NotFound);
}

//! One request's calls, answered one after another as their passwords are checked.
struct LocalService::Batch
{
    QString path;
    // Taken while the request still exists; calls answered after a password check have only the
    // batch to read it from.
    QString ip;
    QList<remoting::Request> calls;
    // Its size is also the index of the next call to answer, so replies must be appended in the
    // order of calls, one for each.
    QList<remoting::Reply> replies;
    QPointer<QTcpSocket> socket;
    int delayMs = 0; //!< how long the answer is held back once the calls are done
};

// Decodes the packet, logs its calls, then either plays the next scripted step or hands the calls
// to answerNext(). The checks run in that order, so a refused packet is not logged and uses up no
// scripted step.
void LocalService::gateway(const QHttpServerRequest &request, QTcpSocket *socket, const QString &path)
{
    // Reports the request on each early return below. Paths that go on to answerNext() dismiss it,
    // because answerNext() emits the signal itself and listeners would otherwise count the request
    // twice.
    auto done = qScopeGuard([this, path] { Q_EMIT gatewayRequest(path); });
    if (request.method() != QHttpServerRequest::Method::Post) {
        makeResponder(request, socket)
            .write(QByteArrayLiteral("POST an AMF packet here\n"), "text/plain", Status::MethodNotAllowed);
        return;
    }
    QList<remoting::Request> calls;
    QString error;
    if (!remoting::decodeRequest(request.body(), &calls, &error)) {
        qCInfo(lcLocalService).noquote() << "gateway request refused:" << error;
        makeResponder(request, socket).write(error.toUtf8(), "text/plain", Status::BadRequest);
        return;
    }
    // Each call may cost a password check; one request does not get to queue thousands.
    if (calls.size() > m_options.maxCallsPerRequest) {
        // The packet is refused whole: with a limit of 16, a packet of 17 calls has none of them
        // run.
        makeResponder(request, socket)
            .write(QByteArrayLiteral("too many calls in one request\n"), "text/plain", Status::PayloadTooLarge);
        return;
    }
    for (const remoting::Request &c : calls)
        qCDebug(lcLocalService).noquote() << "call" << c.target << c.responseUri;
    // Logged before the script is looked at, so that calls which are stalled, faulted or cut are
    // recorded as well.
    for (const remoting::Request &c : calls) {
        // Must come before the size test: with a capacity of 0 and an empty log, 0 >= 0 would hold
        // and removeFirst() would run on an empty list.
        if (m_options.callLog == 0)
            break;
        if (m_calls.size() >= m_options.callLog)
            m_calls.removeFirst();
        m_calls.append({path, c.target, c.args});
    }

    if (!m_script.isEmpty()) {
        // One step is used up per HTTP request, not per call: a packet of three calls takes a
        // single step, and that step applies to all three.
        const Scripted step = m_script.takeFirst();
        switch (step.kind) {
        case Scripted::Stall:
            return; // no answer; the socket stays open until the client gives up
        case Scripted::Status:
            makeResponder(request, socket).write(QByteArrayLiteral("scripted\n"), "text/plain", Status(step.status));
            return;
        case Scripted::Garbage: {
            QByteArray junk(64, Qt::Uninitialized);
            for (char &c : junk)
                c = char(QRandomGenerator::global()->bounded(256));
            junk[0] = '\x7f'; // never a packet version
            makeResponder(request, socket).write(junk, "application/x-amf");
            return;
        }
        case Scripted::Truncated: {
            // A whole HTTP answer whose packet stops in the middle, as a proxy that lost the
            // rest of the body but not the length it announced would pass it on.
            QList<remoting::Reply> replies;
            for (const remoting::Request &c : calls)
                replies.append({c.responseUri, step.value, false});
            const QByteArray packet = remoting::encodeReply(replies);
            // The responder announces the length of what it is given: of a 100-byte packet 50
            // bytes are sent with Content-Length 50, so HTTP is satisfied and only the packet
            // decoder sees the damage.
            makeResponder(request, socket).write(packet.left(packet.size() / 2), "application/x-amf");
            return;
        }
        case Scripted::Cut: {
            // The length of the whole answer, then the connection gone halfway through the body,
            // as a server that dies while it writes leaves it.
            QList<remoting::Reply> replies;
            for (const remoting::Request &c : calls)
                replies.append({c.responseUri, step.value, false});
            const QByteArray packet = remoting::encodeReply(replies);
            // Written by hand because a responder would announce the shortened length. Here a
            // 100-byte packet is announced as 100 and 50 bytes follow.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/x-amf\r\nContent-Length: " +
                          QByteArray::number(packet.size()) + "\r\n\r\n" + packet.left(packet.size() / 2));
            socket->flush();
            // disconnectFromHost() still sends what is buffered before it closes, so the client
            // gets the half body first; abort() could discard it.
            socket->disconnectFromHost();
            return;
        }
        case Scripted::Late: {
            // Without a value: the service's own answer, the calls done now and the answer held back.
            if (!step.value.isValid()) {
                done.dismiss();
                auto batch = std::make_shared<Batch>();
                batch->path = path;
                batch->ip = clientIp(request);
                batch->calls = calls;
                batch->socket = socket;
                // The delay starts when the last call has been answered, so the client waits for
                // the password checks and then for delayMs on top.
                batch->delayMs = step.delayMs;
                answerNext(batch);
                return;
            }
            QList<remoting::Reply> replies;
            for (const remoting::Request &c : calls)
                replies.append({c.responseUri, step.value, false});
            const QByteArray packet = remoting::encodeReply(replies);
            // The client may leave during the delay: the QPointer turns null if the socket is
            // deleted, and the state test covers a socket that still exists but is closed. The
            // signal is emitted now, not when the answer goes out.
            const QPointer<QTcpSocket> late(socket);
            QTimer::singleShot(step.delayMs, this, [late, packet] {
                if (late && late->state() == QAbstractSocket::ConnectedState)
                    writeAnswer(late, packet);
            });
            return;
        }
        case Scripted::Fault:
        case Scripted::Empty:
        case Scripted::Reply: {
            QList<remoting::Reply> replies;
            for (const remoting::Request &c : calls) {
                // Only a fault has a default object; a reply without a value sends an invalid
                // QVariant as it is.
                if (step.kind == Scripted::Fault)
                    replies.append({c.responseUri,
                                    step.value.isValid()
                                        ? step.value
                                        : GatewayActions::faultObject(QStringLiteral("Server.Scripted"),
                                                                      QStringLiteral("scripted fault")),
                                    true});
                else if (step.kind == Scripted::Empty)
                    replies.append({c.responseUri, QVariant::fromValue(nullptr), false});
                else
                    replies.append({c.responseUri, step.value, false});
            }
            makeResponder(request, socket).write(remoting::encodeReply(replies), "application/x-amf");
            return;
        }
        }
    }

    // The answer is written when the last call's password check is done; the request's end is
    // reported then.
    done.dismiss();
    // Shared ownership keeps the batch alive between password checks, when only the pending
    // callback still refers to it.
    auto batch = std::make_shared<Batch>();
    batch->path = path;
    batch->ip = clientIp(request);
    batch->calls = calls;
    batch->socket = socket;
    answerNext(batch);
}

void LocalService::answerNext(const std::shared_ptr<Batch> &batch)
{
    // Answers calls in line until one carries credentials, then leaves and is called again from
    // the callback. With three calls of which the second needs a check, the first pass answers
    // call 0 and the callback answers call 1 and re-enters here at index 2.
    while (batch->replies.size() < batch->calls.size()) {
        const remoting::Request c = batch->calls.at(batch->replies.size());
        const auto answerIt = [this, batch, c] {
            const GatewayAnswer a = m_actions->answer(batch->path, c.target, c.args, batch->ip);
            batch->replies.append({c.responseUri, a.value, a.fault});
        };
        const Credentials credentials = GatewayActions::credentials(batch->path, c.target, c.args);
        if (!credentials.isEmpty()) {
            m_state->prepare(credentials, this, [this, batch, answerIt] {
                answerIt();
                answerNext(batch);
            });
            // The callback carries on from here; without this return the same call would be
            // answered twice.
            return;
        }
        answerIt();
    }
    if (batch->delayMs > 0) {
        const QPointer<QTcpSocket> late = batch->socket;
        const QByteArray packet = remoting::encodeReply(batch->replies);
        QTimer::singleShot(batch->delayMs, this, [late, packet] {
            if (late && late->state() == QAbstractSocket::ConnectedState)
                writeAnswer(late, packet);
        });
    } else if (batch->socket && batch->socket->state() == QAbstractSocket::ConnectedState) {
        writeAnswer(batch->socket, remoting::encodeReply(batch->replies));
    }
    // Emitted when the calls are done, even if the client has gone or the answer is still held
    // back by delayMs.
    Q_EMIT gatewayRequest(batch->path);
}

void LocalService::script(const QHttpServerRequest &request, QTcpSocket *socket)
{
    // Tests on this machine only. A web page in a browser here reaches loopback too: it sends an
    // Origin, may name another host (DNS rebinding), and can post JSON only with a preflight.
    const QList<QByteArray> hosts = headerValues(request, "Host");
    const QList<QByteArray> types = headerValues(request, "Content-Type");
    const QByteArray ownHost = QUrl(baseUrl()).authority().toLatin1();
    // Parameters are ignored: "application/json; charset=utf-8" passes, while a missing or
    // repeated header does not.
    const bool jsonType = types.size() == 1 && types.first().split(';').first().trimmed().compare(
                                                   "application/json", Qt::CaseInsensitive) == 0;
    if (!request.remoteAddress().isLoopback() || !headerValues(request, "Origin").isEmpty() || hosts.size() != 1 ||
        hosts.first() != ownHost || !jsonType || request.method() != QHttpServerRequest::Method::Post) {
        makeResponder(request, socket).write(QByteArrayLiteral("forbidden\n"), "text/plain", Status::Forbidden);
        return;
    }
    QJsonParseError perr;
    // Valid JSON that is not an object, such as an array, gives an empty object without a parse
    // error and ends below as "unknown kind".
    const QJsonObject o = QJsonDocument::fromJson(request.body(), &perr).object();
    if (perr.error != QJsonParseError::NoError) {
        makeResponder(request, socket).write(perr.errorString().toUtf8(), "text/plain", Status::BadRequest);
        return;
    }
    const QString kind = o.value(QStringLiteral("kind")).toString();
    static const QHash<QString, Scripted::Kind> kinds = {{QStringLiteral("fault"), Scripted::Fault},
                                                         {QStringLiteral("status"), Scripted::Status},
                                                         {QStringLiteral("stall"), Scripted::Stall},
                                                         {QStringLiteral("garbage"), Scripted::Garbage},
                                                         {QStringLiteral("truncated"), Scripted::Truncated},
                                                         {QStringLiteral("empty"), Scripted::Empty},
                                                         {QStringLiteral("reply"), Scripted::Reply},
                                                         {QStringLiteral("cut"), Scripted::Cut},
                                                         {QStringLiteral("late"), Scripted::Late}};
    if (kind.startsWith(u"media.")) {
        // An empty text means the step was carried out; anything else is the reason sent back with
        // status 400.
        const QString why = m_media ? m_media->script(o) : QStringLiteral("no media server here");
        if (!why.isEmpty()) {
            makeResponder(request, socket).write(why.toUtf8() + '\n', "text/plain", Status::BadRequest);
            return;
        }
    } else if (kind == u"clear") {
        clearScript();
    } else if (kind == u"version") {
        m_state->setLatestVersion(o.value(QStringLiteral("value")).toVariant());
    } else if (kinds.contains(kind)) {
        Scripted s;
        s.kind = kinds.value(kind);
        s.status = o.value(QStringLiteral("status")).toInt(500);
        if (s.status < 100 || s.status > 599) {
            makeResponder(request, socket).write(QByteArrayLiteral("bad status\n"), "text/plain", Status::BadRequest);
            return;
        }
        // Without the key the value stays invalid, which Late and Fault read as "use the default".
        // An explicit null is a valid value and is sent as such.
        if (o.contains(QStringLiteral("value")))
            s.value = o.value(QStringLiteral("value")).toVariant();
        // A late answer may come at most a minute on: the service holds nothing longer.
        s.delayMs = qBound(0, o.value(QStringLiteral("delayMs")).toInt(0), 60000);
        scriptNext(s);
    } else {
        makeResponder(request, socket).write(QByteArrayLiteral("unknown kind\n"), "text/plain", Status::BadRequest);
        return;
    }
    makeResponder(request, socket).write(QByteArrayLiteral("ok\n"), "text/plain");
}

void LocalService::photo(const QHttpServerRequest &request, QTcpSocket *socket, const QString &path)
{
    // "/A_PH/abc/2-200x200.jpg" gives host "abc", index 2 and size 200 by 200. Without a match the
    // captures are empty and convert to 0, and host stays null.
    static const QRegularExpression re(
        QStringLiteral("^/A_PH/([A-Za-z0-9_-]{1,32})/([0-9]{1,2})-([0-9]{2,3})x([0-9]{2,3})\\.jpg$"));
    const auto m = re.match(path);
    const Host *host = m.hasMatch() ? m_state->host(m.captured(1)) : nullptr;
    const int index = m.captured(2).toInt();
    const int w = m.captured(3).toInt(), h = m.captured(4).toInt();
    // Only three sizes are drawn, so requests cannot fill m_photos with a picture for every
    // possible width and height; 150x150 gets a 404.
    const bool sizeOk = (w == 135 && h == 135) || (w == 200 && h == 200) || (w == 400 && h == 300);
    // A host with a photoCount of 0 still has photo 1.
    if (!host || !sizeOk || index < 1 || index > qMax(1, host->photoCount)) {
        missingHandler(request, socket);
        return;
    }
    // Must begin with the id and a slash, because the hostChanged handler in start() finds stale
    // photos by that prefix.
    const QString key = host->aid + u'/' + path;
    auto it = m_photos.find(key);
    if (it == m_photos.end())
        it = m_photos.insert(key, drawHostPhoto(*host, w, h, index));
    makeResponder(request, socket).write(*it, "image/jpeg");
}

void LocalService::page(const QHttpServerRequest &request, QTcpSocket *socket, const QString &path)
{
    const QByteArray html = servicePage(path, QUrlQuery(request.url()), *m_state, baseUrl());
    // An empty page stands for an unknown one and becomes a 404.
    if (html.isEmpty()) {
        missingHandler(request, socket);
        return;
    }
    makeResponder(request, socket).write(html, "text/html; charset=utf-8");
}

} // namespace localservice
