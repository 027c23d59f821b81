// Remoting calls against real HTTP servers on loopback: every outcome class, exactly once.
#include "platform/amf/amfdescribe.h"
#include "platform/remoting/gateway.h"
#include "platform/remoting/packet.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>

using namespace remoting;
using amftest::describe;

namespace {

// A request as HttpFixture parsed it; headers other than Content-Type are not kept. With
// answerAtOnce the responder gets a default one, with every field empty.
struct HttpRequest
{
    QByteArray method;
    QByteArray path;
    QByteArray contentType;
    QByteArray body;
};

//! A one-purpose HTTP/1.1 server: reads each request whole, then answers what the responder
//! returns and closes. A null answer closes the connection without a word.
class HttpFixture : public QObject
{
public:
    using Responder = std::function<QByteArray(const HttpRequest &)>;

    // Takes ownership of a server passed in, such as the QSslServer of the certificate test, so
    // the caller must not delete it. Without one it makes a plain TCP server.
    explicit HttpFixture(QTcpServer *server = nullptr) : m_server(server ? server : new QTcpServer(this))
    {
        if (server)
            server->setParent(this);
        // This signal comes once a connection is in the queue that accept() empties. For a TLS
        // server that is after the handshake, so a failed handshake never gets as far as a
        // request.
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &HttpFixture::accept);
    }

    // Port 0 lets the system pick a free one, so port() and url() are of use only after this.
    bool listen() { return m_server->listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server->serverPort(); }
    QUrl url(const QString &scheme = u"http"_qs) const
    {
        QUrl u;
        u.setScheme(scheme);
        u.setHost(u"127.0.0.1"_qs);
        u.setPort(port());
        u.setPath(u"/Q7APP/gateway.php"_qs);
        return u;
    }

    // Must be set before a request arrives: calling an empty std::function throws.
    Responder responder;
    //! Answer as soon as any bytes arrive, before a request is whole (for a TLS client).
    bool answerAtOnce = false;
    //! Leave the connection open after the answer (an empty one sends nothing), for the test to go
    //! on writing into it from held.
    bool keepOpen = false;
    // Holds only requests that were read whole, each added before its responder runs. With
    // answerAtOnce it stays empty.
    QList<HttpRequest> requests;
    // One entry for each answer given with keepOpen, not for each connection: three requests on
    // one connection add the same socket three times. Sockets delete themselves on disconnecting,
    // so an entry can turn null while the list keeps its length.
    QList<QPointer<QTcpSocket>> held;

private:
    // Takes every waiting connection, as there may be more than one by the time the signal is
    // handled.
    void accept()
    {
        while (QTcpSocket *s = m_server->nextPendingConnection()) {
            // Each connection has its own buffer, since a request may arrive in several pieces.
            // The readyRead slot shares it, so it lives as long as the socket.
            auto buffer = std::make_shared<QByteArray>();
            connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
                *buffer += s->readAll();
                // A TLS client's first bytes need not hold a blank line, so waiting for the end of
                // the headers could take forever.
                if (answerAtOnce) {
                    answer(s, responder(HttpRequest{}));
                    return;
                }
                const qsizetype end = buffer->indexOf("\r\n\r\n");
                // The headers are not complete yet; the next readyRead looks again at all that has
                // gathered.
                if (end < 0)
                    return;
                HttpRequest r;
                // Splitting at the line feed leaves a carriage return on the lines, which
                // trimmed() removes. value() gives an empty array where an index is missing, so a
                // malformed request line does no harm.
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                r.method = first.value(0);
                r.path = first.value(1);
                // Stays 0 without a Content-Length, and the request then ends at the blank line.
                qsizetype length = 0;
                for (const QByteArray &line : lines) {
                    // The request line runs through this loop too; having no colon, it matches
                    // neither name.
                    const qsizetype colon = line.indexOf(':');
                    const QByteArray name = line.left(colon).trimmed().toLower();
                    const QByteArray value = line.mid(colon + 1).trimmed();
                    if (name == "content-length")
                        length = value.toLongLong();
                    else if (name == "content-type")
                        r.contentType = value;
                }
                // The 4 is the blank line itself. With headers ending at 150 and a body of 30
                // bytes, the request is whole at 184.
                if (buffer->size() < end + 4 + length)
                    return;
                r.body = buffer->mid(end + 4, length);
                // Lets the next request on a kept connection start from nothing. Bytes after the
                // body are dropped too, so a client has to wait for its answer before it sends
                // again.
                buffer->clear();
                requests.append(r);
                answer(s, responder(r));
            });
        }
    }

    void answer(QTcpSocket *s, const QByteArray &response)
    {
        // Comes before the null check, so with keepOpen even a null answer leaves the connection
        // open and sends nothing.
        if (keepOpen) {
            s->write(response);
            held.append(s);
            return;
        }
        // Null and empty differ here: QByteArray() drops the connection, while QByteArray("") goes
        // on to the orderly close below.
        if (response.isNull()) {
            s->abort();
            return;
        }
        s->write(response);
        // Closes only after the pending bytes are written. For an answer without a Content-Length
        // this close is what ends the body.
        s->disconnectFromHost();
    }

    QTcpServer *m_server;
};

// Extra headers must be whole lines, each ending in \r\n, because the blank line follows them
// directly. The length is that of the body as passed, so for a gzip body the packed size.
QByteArray http(int status, const QByteArray &body, const QByteArray &headers = {})
{
    return "HTTP/1.1 " + QByteArray::number(status) +
           " X\r\nContent-Type: application/x-amf\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

//! An answer that leaves the connection open for the next request.
QByteArray keptAlive(const QByteArray &body)
{
    // With the connection left open, Content-Length is the only thing that tells the client where
    // the answer ends.
    return "HTTP/1.1 200 OK\r\nContent-Type: application/x-amf\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\n\r\n" + body;
}

// The CRC-32 that gzip wants in its trailer; the checksum in zlib's stream is an Adler-32 and
// cannot be reused. The table is built on the first call, then each byte takes one lookup. Empty
// input gives 0, as the start value and the final inversion cancel out.
quint32 crc32(const QByteArray &data)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (char ch : data)
        c = table[(c ^ quint8(ch)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

//! data as a gzip member, built from zlib's stream that qCompress makes.
QByteArray gzip(const QByteArray &data)
{
    // qCompress: 4 bytes of length, then a zlib stream of 2 header bytes, the deflate data and 4
    // bytes of checksum.
    const QByteArray zlib = qCompress(data, 9);
    // The length is given because the header contains zero bytes, at which a plain C string would
    // end.
    QByteArray out("\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03", 10);
    // Cuts 4 + 2 bytes from the front and 4 from the back: of 50 bytes, the 40 from index 6 on
    // remain.
    out += zlib.mid(6, zlib.size() - 10);
    // The checksum, then the unpacked length, both written with the lowest byte first.
    const quint32 trailer[2] = {crc32(data), quint32(data.size())};
    for (quint32 v : trailer)
        for (int i = 0; i < 4; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    return out;
}

//! Everything a call reported, in order.
struct Outcomes
{
    // Each entry starts with the name of its signal, so a second outcome of any kind shows in the
    // size.
    QStringList seen;
    // Turns null when the call deletes itself, which settle() waits for.
    QPointer<PendingCall> call;

    // Connecting after call() has returned is early enough only because a call never reports from
    // inside call(). The slots hold this object's address, so it must not be copied or moved and
    // must stay alive while the call can still report.
    explicit Outcomes(PendingCall *c) : call(c)
    {
        QObject::connect(c, &PendingCall::result, [this](const QVariant &v) { seen << u"result "_qs + describe(v); });
        QObject::connect(c, &PendingCall::fault, [this](const QVariant &v) { seen << u"fault "_qs + describe(v); });
        QObject::connect(c, &PendingCall::failed, [this](const QString &r) { seen << u"failed "_qs + r; });
        QObject::connect(c, &PendingCall::refused, [this](const QString &r) { seen << u"refused "_qs + r; });
    }

    //! Waits for the outcome and for the call to go: a second outcome could only come before.
    bool settle()
    {
        return QTest::qWaitFor([this] { return !seen.isEmpty(); }, 20000) &&
               QTest::qWaitFor([this] { return call.isNull(); }, 5000);
    }
};

// A reply is matched to its call by this URI, so a responder has to send it back. For a body that
// does not decode, value(0) gives a default Request instead of reading past the end.
QString answerUri(const HttpRequest &r)
{
    QList<Request> calls;
    QString error;
    decodeRequest(r.body, &calls, &error);
    return calls.value(0).responseUri;
}

} // namespace

// Most tests set up an HttpFixture whose responder decides the answer, make a call through a
// Gateway and let Outcomes gather the signals of the PendingCall until it is gone. A call ends in
// exactly one of result, fault, failed or refused, and then deletes itself. Client and server
// share one thread, so a test has to wait with the event loop running; a blocking wait would stop
// the server as well.
class TestGateway : public QObject
{
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
    void requestOnTheWire();
    void responseUrisCountPerGateway();
    void callOutlivesItsGateway();
    void connectionRefused();
    void redirectNotFollowed();
    void tlsToPlainServer();
    void tlsUntrustedCertificate();
    void timeLimit_data();
    void timeLimit();
    void keptAliveConnectionCarriesTheNextCall();
    void lateAnswerNeverReachesTheNextCall();
};

// The expected text is only the start of what is reported, so a row can leave out wording that
// comes from the network layer. The replies are fixed bytes and can name /1 because each row uses
// a new Gateway, whose first call has that URI.
void TestGateway::outcomes_data()
{
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<QString>("expected");

    // QVariantMap sorts its keys, so the description lists AC first, whatever the order here.
    const QVariantMap logon{{u"ACTION"_qs, u"UID_LOGON"_qs}, {u"CHK"_qs, u"UID_LOGON"_qs}, {u"AC"_qs, 12}};
    QTest::newRow("result") << http(200, encodeReply(u"/1"_qs, logon))
                            << u"result {AC:int:12,ACTION:str:\"UID_LOGON\",CHK:str:\"UID_LOGON\"}"_qs;
    // A null answer is still a result, not a failure.
    QTest::newRow("empty result") << http(200, encodeReply(u"/1"_qs, QVariant::fromValue(nullptr)))
                                  << u"result null"_qs;
    QTest::newRow("fault") << http(200, encodeReply(u"/1"_qs, QVariantMap{{u"code"_qs, u"SYS"_qs}}, true))
                           << u"fault {code:str:\"SYS\"}"_qs;
    // AMF0 has a single number type, a double, so the 12 sent as an int comes back as double:12.
    QTest::newRow("version 0 result") << http(200, encodeReply(u"/1"_qs, logon, false, 0))
                                      << u"result {AC:double:12,ACTION:str:\"UID_LOGON\",CHK:str:\"UID_LOGON\"}"_qs;
    QTest::newRow("version 0 fault") << http(200, encodeReply(u"/1"_qs, u"x"_qs, true, 0)) << u"fault str:\"x\""_qs;
    QTest::newRow("HTTP 500") << http(500, "oops") << u"failed the gateway answered HTTP 500"_qs;
    // The status decides: a body that would decode as a good result is not looked at for one.
    QTest::newRow("HTTP 503 with an AMF body")
        << http(503, encodeReply(u"/1"_qs, 1)) << u"failed the gateway answered HTTP 503"_qs;
    QTest::newRow("HTTP 404") << http(404, "no") << u"failed the gateway answered HTTP 404"_qs;
    // 401 and 403 are reported as refused, the other error statuses in this table as failed.
    QTest::newRow("HTTP 401") << http(401, "") << u"refused the gateway answered HTTP 401"_qs;
    QTest::newRow("HTTP 403") << http(403, "") << u"refused the gateway answered HTTP 403"_qs;
    QTest::newRow("garbage body") << http(200, "<html>Fatal error</html>") << u"failed not an AMF packet: version"_qs;
    QTest::newRow("empty body") << http(200, "") << u"failed not an AMF packet: 0 bytes"_qs;
    // http() counts the shortened body, so the HTTP exchange is complete and only the AMF decoder
    // can notice the missing 3 bytes.
    QTest::newRow("truncated packet") << http(200, encodeReply(u"/1"_qs, u"abcdef"_qs).chopped(3))
                                      << u"failed not an AMF packet"_qs;
    QTest::newRow("answer to another call")
        << http(200, encodeReply(u"/9"_qs, 1)) << u"failed the reply holds no answer to /1"_qs;
    // A null array makes the fixture abort the connection instead of answering.
    QTest::newRow("closed without answer") << QByteArray() << u"failed "_qs;
    // 100 bytes are promised and the connection closes before they have come; the part that did
    // must not pass for a reply.
    QTest::newRow("closed mid-body") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n\x00\x03")
                                     << u"failed "_qs;
    // No length given: the body ends when the server closes, and the bound cuts it short.
    QTest::newRow("streamed too large") << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n") +
                                               QByteArray(kMaxReplyBytes + 1, '\0')
                                        << u"failed the reply is larger than the 67108864 bytes accepted"_qs;
    const QVariantMap small{{u"ACTION"_qs, u"VER"_qs}};
    // Content-Length is the packed size here, and the body has to be unpacked before it is
    // decoded.
    QTest::newRow("gzip result") << http(200, gzip(encodeReply(u"/1"_qs, small)), "Content-Encoding: gzip\r\n")
                                 << u"result {ACTION:str:\"VER\"}"_qs;
    // 32 MiB of zeros in about 32 kB.
    QTest::newRow("gzip bomb") << http(200, gzip(QByteArray(32 * 1024 * 1024, '\0')), "Content-Encoding: gzip\r\n")
                               << u"failed Decompression failed: the gzip-encoded reply unpacks to far more than its "
                                  u"size, as a decompression bomb does"_qs;
    // One byte more than the 64 MiB accepted. The refusal rests on the header alone, as a body of
    // that size is never sent.
    QTest::newRow("announced too large")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 67108865\r\n\r\n\x00\x03\x00\x00", 46)
        << u"failed the reply announces 67108865 bytes, more than the 67108864 accepted"_qs;
}

void TestGateway::outcomes()
{
    QFETCH(QByteArray, response);
    QFETCH(QString, expected);
    HttpFixture server;
    server.responder = [&](const HttpRequest &) { return response; };
    QVERIFY(server.listen());
    Gateway gateway(server.url());
    Outcomes o(gateway.call(u"fcs.FCS_REMOTING"_qs, {u"a"_qs}));
    QVERIFY(o.settle());
    // settle() returned only after the call was gone, so this count is final.
    QCOMPARE(o.seen.size(), 1);
    QVERIFY2(o.seen[0].startsWith(expected), qPrintable(o.seen[0]));
}

// Compares the body with encodeRequest() for the same arguments, so it checks what the gateway
// sends and how, not the encoding itself.
void TestGateway::requestOnTheWire()
{
    HttpFixture server;
    server.responder = [](const HttpRequest &r) { return http(200, encodeReply(answerUri(r), true)); };
    QVERIFY(server.listen());
    Gateway gateway(server.url());
    // Covers text outside Latin-1, a null and a number besides plain strings.
    const QVariantList args{u"帳號"_qs, u"p@ss"_qs, u""_qs, u"UID_LOGON"_qs, QVariant(), 7};
    Outcomes o(gateway.call(u"fcs_uid.FCS_UID_REMOTING.UID_LOGON"_qs, args));
    QVERIFY(o.settle());
    QCOMPARE(o.seen, QStringList{u"result true"_qs});
    QCOMPARE(server.requests.size(), 1);
    const HttpRequest r = server.requests[0];
    QCOMPARE(r.method, QByteArray("POST"));
    QCOMPARE(r.path, QByteArray("/Q7APP/gateway.php"));
    QCOMPARE(r.contentType, QByteArray("application/x-amf"));
    QCOMPARE(r.body, encodeRequest(u"fcs_uid.FCS_UID_REMOTING.UID_LOGON"_qs, u"/1"_qs, args));
}

// The responder sends each call's URI back as its result, so the outcomes show which URI each call
// carried. Two calls are under way at once on the first gateway, and the second gateway starts
// again at /1.
void TestGateway::responseUrisCountPerGateway()
{
    HttpFixture server;
    server.responder = [](const HttpRequest &r) { return http(200, encodeReply(answerUri(r), answerUri(r))); };
    QVERIFY(server.listen());
    Gateway first(server.url());
    Outcomes a(first.call(u"s"_qs, {}));
    Outcomes b(first.call(u"s"_qs, {}));
    Gateway second(server.url());
    Outcomes c(second.call(u"s"_qs, {}));
    // The waits run one after the other, but all calls progress during each; one that has already
    // finished returns at once.
    QVERIFY(a.settle() && b.settle() && c.settle());
    QCOMPARE(a.seen, QStringList{u"result str:\"/1\""_qs});
    QCOMPARE(b.seen, QStringList{u"result str:\"/2\""_qs});
    QCOMPARE(c.seen, QStringList{u"result str:\"/1\""_qs});
}

void TestGateway::callOutlivesItsGateway()
{
    HttpFixture server;
    server.responder = [](const HttpRequest &r) { return http(200, encodeReply(answerUri(r), 1)); };
    QVERIFY(server.listen());
    auto *gateway = new Gateway(server.url());
    Outcomes o(gateway->call(u"s"_qs, {}));
    // The event loop has not run since call(), so the answer cannot have come yet and the call has
    // to finish without its gateway.
    delete gateway;
    QVERIFY(o.settle());
    QCOMPARE(o.seen, QStringList{u"result int:1"_qs});
}

void TestGateway::connectionRefused()
{
    quint16 port;
    {
        // Listens just long enough to learn a free port. The server closes at the end of the
        // block, leaving nothing to accept a connection there.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QUrl url(u"http://127.0.0.1/gateway.php"_qs);
    url.setPort(port);
    Gateway gateway(url);
    Outcomes o(gateway.call(u"s"_qs, {}));
    QVERIFY(o.seen.isEmpty()); // never inside call()
    QVERIFY(o.settle());
    QCOMPARE(o.seen.size(), 1);
    QVERIFY2(o.seen[0].startsWith(u"failed Connection refused"_qs), qPrintable(o.seen[0]));
}

// A 307 asks the client to repeat the POST, body included, at the new address. Following it would
// hand the arguments, here a password, to a server the caller never named.
void TestGateway::redirectNotFollowed()
{
    HttpFixture elsewhere;
    elsewhere.responder = [](const HttpRequest &r) { return http(200, encodeReply(answerUri(r), 1)); };
    QVERIFY(elsewhere.listen());
    HttpFixture server;
    server.responder = [&](const HttpRequest &) {
        return http(307, "", "Location: " + elsewhere.url().toEncoded() + "\r\n");
    };
    QVERIFY(server.listen());
    Gateway gateway(server.url());
    Outcomes o(gateway.call(u"s"_qs, {u"password"_qs}));
    QVERIFY(o.settle());
    QCOMPARE(o.seen, QStringList{u"failed the gateway answered HTTP 307"_qs});
    QVERIFY(elsewhere.requests.isEmpty());
}

void TestGateway::tlsToPlainServer()
{
    HttpFixture server;
    // The client speaks first with its TLS greeting, which the fixture could not read as a
    // request.
    server.answerAtOnce = true;
    server.responder = [](const HttpRequest &) { return http(400, "plain HTTP here"); };
    QVERIFY(server.listen());
    Gateway gateway(server.url(u"https"_qs));
    Outcomes o(gateway.call(u"s"_qs, {}));
    QVERIFY(o.settle());
    QCOMPARE(o.seen.size(), 1);
    QVERIFY2(o.seen[0].startsWith(u"refused TLS failure"_qs), qPrintable(o.seen[0]));
}

void TestGateway::tlsUntrustedCertificate()
{
    QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS backend (libssl, scripts/install-deps)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess openssl;
    // Makes a certificate signed by its own key, which no authority vouches for. -nodes leaves the
    // key unencrypted so that QSslKey can read it without a passphrase, and its type has to match
    // the QSsl::Ec below.
    openssl.start(u"openssl"_qs,
                  {u"req"_qs, u"-x509"_qs, u"-newkey"_qs, u"ec"_qs, u"-pkeyopt"_qs, u"ec_paramgen_curve:prime256v1"_qs,
                   u"-nodes"_qs, u"-days"_qs, u"1"_qs, u"-subj"_qs, u"/CN=127.0.0.1"_qs, u"-keyout"_qs,
                   dir.filePath(u"key.pem"_qs), u"-out"_qs, dir.filePath(u"cert.pem"_qs)});
    QVERIFY(openssl.waitForFinished(30000));
    QCOMPARE(openssl.exitCode(), 0);
    QFile keyFile(dir.filePath(u"key.pem"_qs)), certFile(dir.filePath(u"cert.pem"_qs));
    QVERIFY(keyFile.open(QIODevice::ReadOnly) && certFile.open(QIODevice::ReadOnly));
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Ec));
    config.setLocalCertificate(QSslCertificate(certFile.readAll()));
    // Has no parent here because the fixture takes it over.
    auto *tls = new QSslServer;
    tls->setSslConfiguration(config);
    HttpFixture server(tls);
    server.responder = [](const HttpRequest &r) { return http(200, encodeReply(answerUri(r), 1)); };
    QVERIFY(server.listen());
    Gateway gateway(server.url(u"https"_qs));
    Outcomes o(gateway.call(u"s"_qs, {}));
    QVERIFY(o.settle());
    QCOMPARE(o.seen.size(), 1);
    QVERIFY2(o.seen[0].startsWith(u"refused TLS failure"_qs), qPrintable(o.seen[0]));
    QVERIFY2(o.seen[0].contains(u"self-signed"_qs, Qt::CaseInsensitive), qPrintable(o.seen[0]));
    // The call failed during the handshake, so none of its data reached the server.
    QVERIFY(server.requests.isEmpty());
}

// first goes out as soon as the request is read; then one byte follows every dripMs, or nothing
// more when that is 0.
void TestGateway::timeLimit_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<int>("dripMs");
    const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/x-amf\r\nContent-Length: 100\r\n\r\n";
    QTest::newRow("nothing at all") << QByteArray("") << 0;
    QTest::newRow("headers only") << head << 0;
    // The length is given because the bytes include zeros.
    QTest::newRow("headers and 4 of 100 bytes") << head + QByteArray("\x00\x03\x00\x00", 4) << 0;
    // Never idle for long, so only a limit on the whole call ends it.
    QTest::newRow("a byte every 40 ms") << head << 40;
}

void TestGateway::timeLimit()
{
    QFETCH(QByteArray, first);
    QFETCH(int, dripMs);
    HttpFixture server;
    // Otherwise the fixture would close after its answer, and the call would end by that and not
    // by the limit.
    server.keepOpen = true;
    server.responder = [&](const HttpRequest &) { return first; };
    QVERIFY(server.listen());
    QTimer drip;
    // Does nothing until the request is answered, since held is empty before that. In 600 ms at
    // most about 15 bytes go out, far from the 100 promised.
    QObject::connect(&drip, &QTimer::timeout, [&] {
        for (const auto &s : std::as_const(server.held))
            if (s)
                s->write(QByteArray(1, '\0'));
    });
    if (dripMs > 0)
        drip.start(dripMs);

    Gateway gateway(server.url());
    gateway.setTimeLimit(600);
    QElapsedTimer clock;
    clock.start();
    Outcomes o(gateway.call(u"s"_qs, {}));
    // Waits for the outcome alone, not with settle(), so that the time taken does not include the
    // call's removal.
    QVERIFY(QTest::qWaitFor([&] { return !o.seen.isEmpty(); }, 10000));
    const qint64 took = clock.elapsed();
    QCOMPARE(o.seen, QStringList{u"failed no whole answer within 600 ms"_qs});
    // Not before the limit (a coarse timer may fire up to 5 % early), and not long after it.
    QVERIFY2(took >= 560 && took < 5000, qPrintable(QString::number(took)));
    // A call that ran out of time is not sent again.
    QCOMPARE(server.requests.size(), 1);
    QVERIFY(QTest::qWaitFor([&] { return o.call.isNull(); }, 5000));

    // The whole answer after the limit changes nothing, and the connection is dropped.
    drip.stop();
    // Carries the URI of this very call, so it would count as its answer if anything were still
    // listening.
    const QByteArray late = http(200, encodeReply(u"/1"_qs, 1));
    for (const auto &s : std::as_const(server.held))
        if (s)
            s->write(late);
    // Seen from the server, a dropped connection is a socket that has left the connected state or
    // has already deleted itself.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return std::all_of(server.held.cbegin(), server.held.cend(), [](const QPointer<QTcpSocket> &s) {
                return !s || s->state() != QAbstractSocket::ConnectedState;
            });
        },
        5000));
    // The call went before: nothing more can reach it.
    QCOMPARE(o.seen.size(), 1);
}

void TestGateway::keptAliveConnectionCarriesTheNextCall()
{
    HttpFixture server;
    server.keepOpen = true;
    server.responder = [](const HttpRequest &r) { return keptAlive(encodeReply(answerUri(r), answerUri(r))); };
    QVERIFY(server.listen());
    Gateway gateway(server.url());
    // settle() also waits for the call to be gone, so the connection is free before the next call
    // needs it.
    for (int i = 1; i <= 3; ++i) {
        Outcomes o(gateway.call(u"s"_qs, {}));
        QVERIFY(o.settle());
        QCOMPARE(o.seen, QStringList{u"result str:\"/%1\""_qs.arg(i)});
    }
    QCOMPARE(server.requests.size(), 3);
    // One connection for the three, each answer on it read by its own call.
    QSet<QTcpSocket *> connections;
    // There is an entry for each of the three answers, and the set folds equal sockets into one.
    for (const auto &s : std::as_const(server.held))
        connections.insert(s.data());
    QCOMPARE(connections.size(), 1);
}

void TestGateway::lateAnswerNeverReachesTheNextCall()
{
    HttpFixture server;
    server.keepOpen = true;
    // The first call hears nothing in time; the next is answered at once, on whatever connection
    // it comes.
    server.responder = [](const HttpRequest &r) {
        // The empty answer writes nothing and leaves the first connection open until the limit
        // ends the call.
        return answerUri(r) == u"/1" ? QByteArray("") : keptAlive(encodeReply(answerUri(r), 2));
    };
    QVERIFY(server.listen());
    Gateway gateway(server.url());
    gateway.setTimeLimit(300);
    Outcomes first(gateway.call(u"s"_qs, {}));
    QVERIFY(first.settle());
    QCOMPARE(first.seen, QStringList{u"failed no whole answer within 300 ms"_qs});
    QCOMPARE(server.held.size(), 1);
    // Kept in a QPointer, as the socket deletes itself once the client drops the connection.
    QPointer<QTcpSocket> firstConnection = server.held.value(0);

    // The next call should end by its answer, so it gets more time than a slow machine might use
    // up.
    gateway.setTimeLimit(5000);
    // Started before the late answer is written: if it went out on the first connection, it would
    // meet those bytes ahead of its own reply.
    Outcomes next(gateway.call(u"s"_qs, {}));
    // The first call's answer, late, into its connection should that still be open: the next call
    // must neither read it nor go on it.
    const QByteArray late = http(200, encodeReply(u"/1"_qs, 1));
    if (firstConnection && firstConnection->state() == QAbstractSocket::ConnectedState)
        firstConnection->write(late);
    QVERIFY(next.settle());
    QCOMPARE(next.seen, QStringList{u"result int:2"_qs});
    QCOMPARE(first.seen.size(), 1);
    QCOMPARE(server.requests.size(), 2);
    // The second answer must have gone out on another connection, unless the first one no longer
    // exists.
    QVERIFY(server.held.value(1) != firstConnection || !firstConnection);
}

QTEST_MAIN(TestGateway)
#include "tst_gateway.moc"
