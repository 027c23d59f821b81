// The local service on its own: pages, photos, probe, the script endpoint, the gateway's answers
// to bad requests, and its store (run in process, then as the executable the tests and ./run start).
#include "localservice.h"
#include "nova/version.h"
#include "platform/remoting/gateway.h"
#include "platform/remoting/packet.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The status stays 0 when no HTTP answer came at all, for instance when the connection fails or
// the wait runs out, so a comparison with a real code fails cleanly.
struct Http
{
    int status = 0;
    QByteArray body;
    QByteArray type;
};

// Sends one request and returns when the reply is finished or after ten seconds. It waits in a
// nested event loop and not in a blocking call, because the service in the in-process tests is
// created on this same thread and must be able to run meanwhile.
Http request(const QUrl &url, const QByteArray &method = "GET", const QByteArray &body = {},
             const QByteArray &type = "application/octet-stream")
{
    QNetworkAccessManager nam;
    QNetworkRequest req(url);
    // The type goes out with a body only, so for a GET or an empty POST the type argument has no
    // effect.
    if (!body.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader, type);
    QNetworkReply *reply = nam.sendCustomRequest(req, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is the timer's context object: once this function returns and the loop is gone, a
    // pending timeout is dropped with it.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Http out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    out.type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    // The reply is deleted by hand after its data is copied out. The manager that owns it is a
    // local declared earlier, so it is still alive here.
    delete reply;
    return out;
}

// Puts one step in the service's script. The JSON type is required: the endpoint answers other
// types with 403, as scriptRefusesWhatAWebPageCouldSend checks.
Http script(const QString &base, const QByteArray &json)
{
    return request(QUrl(base + "/_script"), "POST", json, "application/json");
}

//! What the service sends back on a plain socket after bytes, until it closes or waitMs pass;
//! closed tells whether it closed.
QByteArray raw(quint16 port, const QByteArray &bytes, int waitMs, bool *closed = nullptr)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Without a connection the caller gets this text as the answer and closed is left untouched.
    // The text starts with no HTTP status line, so the callers' startsWith checks fail on it.
    if (!socket.waitForConnected(5000))
        return "no connection";
    socket.write(bytes);
    QByteArray got;
    QElapsedTimer t;
    t.start();
    bool ended = false;
    QObject::connect(&socket, &QTcpSocket::disconnected, [&] { ended = true; });
    // Short waits that process events keep both ends moving: this socket and a service on the same
    // thread. The loop ends at the disconnect, so a caller pays the full waitMs only when the
    // service keeps the connection open.
    while (!ended && t.elapsed() < waitMs) {
        QTest::qWait(10);
        got += socket.readAll();
    }
    // Bytes received before the disconnect can still be in the buffer, so one more read takes what
    // is left.
    got += socket.readAll();
    if (closed)
        *closed = ended || socket.state() != QAbstractSocket::ConnectedState;
    return got;
}

//! One remote call through the client's own remoting layer: "result", "fault", "failed" or
//! "refused", and the value.
QPair<QString, QVariant> call(const QString &base, const QString &path, const QString &service,
                              const QVariantList &args)
{
    // A new gateway for each call, so no client state passes from one call to the next.
    remoting::Gateway gateway{QUrl(base + path)};
    remoting::PendingCall *pending = gateway.call(service, args);
    // If none of the four signals arrives within ten seconds, the pair stays empty, and a
    // comparison with any outcome name fails.
    QPair<QString, QVariant> out;
    QEventLoop loop;
    // The loop serves as context for the four connections. It is declared last and so destroyed
    // first, which cuts them before out and the gateway go; a signal sent while the gateway is
    // torn down can't write to a dead out.
    QObject::connect(pending, &remoting::PendingCall::result, &loop, [&](const QVariant &v) {
        out = {"result", v};
        loop.quit();
    });
    QObject::connect(pending, &remoting::PendingCall::fault, &loop, [&](const QVariant &v) {
        out = {"fault", v};
        loop.quit();
    });
    QObject::connect(pending, &remoting::PendingCall::failed, &loop, [&](const QString &r) {
        out = {"failed", r};
        loop.quit();
    });
    QObject::connect(pending, &remoting::PendingCall::refused, &loop, [&](const QString &r) {
        out = {"refused", r};
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return out;
}

// The gateway path nearly all remote calls here use. unknownServiceIsAFault also calls the relay's
// path, where the same services are not offered.
const QString kApp = "/Q7APP/gateway.php";

QVariantList regArgs(const QString &nick, const QString &pw)
{
    // Nine values, read by position: the action first, then the nickname and the same password
    // twice. The nulls and empty strings hold the places this helper leaves unset, so that the
    // last value stays ninth.
    return {"UID_REG", nick, pw, pw, QVariant(), QVariant(), "", "", "4826093"};
}

} // namespace

// Tests of the service from outside, over HTTP and plain sockets, with a few looks at its state
// from inside. Qt Test runs init and cleanup around each test and each data row, so a row starts
// with a new directory, a new service and an empty script. A function ending in _data fills the
// table its namesake fetches from.
class TstLocalService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void probe();
    void pages_data();
    void pages();
    void photos_data();
    void photos();
    void gatewayTurnsAwayWhatIsNoCall_data();
    void gatewayTurnsAwayWhatIsNoCall();
    void unknownServiceIsAFault();
    void scriptEndpoint_data();
    void scriptEndpoint();
    void scriptedStepsAreUsedOnceInOrder();
    void passwordsAreSaltedHashes();
    void demoPasswordIsASetting_data();
    void demoPasswordIsASetting();
    void everyStateAndRoomModeIsSeeded();
    void executablePrintsItsPortAndKeepsItsStore();
    void executableNamesItsVersion();

    void membersGetWholeNumberIds();
    void callsAreKeptOnlyWhenAskedInARing();
    void scriptRefusesWhatAWebPageCouldSend_data();
    void scriptRefusesWhatAWebPageCouldSend();
    void oversizedRequestsAreRefusedEarly_data();
    void oversizedRequestsAreRefusedEarly();
    void slowAndIdleConnectionsAreClosed_data();
    void slowAndIdleConnectionsAreClosed();
    void connectionCloseIsHonouredAndKeepAliveStillWorks();
    void passwordChecksLeaveTheLoopFree();
    void tooManyCallsInOneRequestAreRefused();
    void anUnknownNameCostsACheckLikeAKnownOne_data();
    void anUnknownNameCostsACheckLikeAKnownOne();
    void demoPasswordFromAFileOrTheEnvironment_data();
    void demoPasswordFromAFileOrTheEnvironment();

private:
    // Not a slot, so Qt Test doesn't take it for a test of its own.
    void restart(localservice::LocalService::Options o);

    // Declared before the service, so that the service is destroyed first if cleanup has not run,
    // and the directory with its store goes afterwards.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<localservice::LocalService> m_service;
    // Address of the running service without a path. It is read anew at each restart, since the
    // port may change.
    QString m_base;
};

void TstLocalService::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    localservice::LocalService::Options o;
    o.dataDir = m_dir->path();
    // Cheap hashing keeps the many log-ins short. passwordChecksLeaveTheLoopFree switches it off
    // where the real cost matters.
    o.fastHash = true;
    // Turns the call log on. The tests that count calls(), or expect it to be empty, would prove
    // nothing without it.
    o.callLog = 64;
    restart(o);
}

// Replaces the running service by one with other options on the same directory, so members
// registered before are still in the store. The options are taken as given apart from dataDir: a
// caller that passes fresh ones also loses the call log that init asked for.
void TstLocalService::restart(localservice::LocalService::Options o)
{
    // The old service must be gone before the new one opens the store; assigning over the pointer
    // would build the new one first.
    m_service.reset();
    o.dataDir = m_dir->path();
    m_service = std::make_unique<localservice::LocalService>(o);
    QString error;
    QVERIFY2(m_service->start(&error), qPrintable(error));
    m_base = m_service->baseUrl();
    // The tests append paths to this base and expect the numeric loopback address; the Host checks
    // of the script endpoint depend on that form.
    QVERIFY(m_base.startsWith("http://127.0.0.1:"));
}

// The service goes first, because removing the directory deletes the store it works on. Tests that
// have already stopped the service are fine here: resetting an empty pointer does nothing.
void TstLocalService::cleanup()
{
    m_service.reset();
    m_dir.reset();
}

void TstLocalService::probe()
{
    const Http r = request(QUrl(m_base + "/probe"));
    QCOMPARE(r.status, 200);
    QCOMPARE(r.body, QByteArray("ok\n"));
    // Shows that the 200 above belongs to the probe path and is not the answer to just any
    // address.
    QCOMPARE(request(QUrl(m_base + "/nothing-here")).status, 404);
}

// Each row is an address and a piece of text its page must contain. The affiliate rows send
// FID=4826093 and look for that number inside the element with the id fid.
void TstLocalService::pages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mustContain");
    QTest::newRow("buy points") << "/APK/APP/pay.phtml?FID=4826093&VER=000054&NICKNAME=demo"
                                << "demo，目前點數：1000";
    QTest::newRow("buy points, affiliate") << "/APK/APP/pay.phtml?FID=4826093&VER=000054&NICKNAME=demo"
                                           << "<span id=\"fid\">4826093</span>";
    QTest::newRow("terms") << "/APK/APP/rule.phtml?FID=4826093"
                           << "服務條款";
    QTest::newRow("guide") << "/APK/APP/app.phtml?FID=4826093"
                           << "使用說明";
    QTest::newRow("site") << "/?FID=4826093"
                          << "<p id=\"fid\">4826093</p>";
    // What the client puts in the address is shown as text, never as markup.
    QTest::newRow("query is escaped") << "/APK/APP/pay.phtml?FID=%3Cscript%3E&NICKNAME=%3Cb%3E"
                                      << "&lt;script&gt;";
}

void TstLocalService::pages()
{
    QFETCH(QString, path);
    QFETCH(QString, mustContain);
    const Http r = request(QUrl(m_base + path));
    QCOMPARE(r.status, 200);
    QVERIFY(r.type.startsWith("text/html"));
    // The expected texts are partly Chinese, so the bytes are decoded as UTF-8 before the search.
    // On a failure the whole page is printed.
    const QString html = QString::fromUtf8(r.body);
    QVERIFY2(html.contains(mustContain), qPrintable(html));
    // Applies to each row, not only the escaping one: a page that gains a plain script tag of its
    // own would fail here as well.
    QVERIFY(!html.contains("<script>"));
}

// The path names the host, the photo number and the size: /A_PH/a1001/1-135x135.jpg is photo 1 of
// a1001 at 135 by 135. The 404 rows carry an invalid QSize, which is never compared.
void TstLocalService::photos_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QSize>("size");
    QTest::newRow("list photo") << "/A_PH/a1001/1-135x135.jpg" << 200 << QSize(135, 135);
    QTest::newRow("dialog photo") << "/A_PH/a1009/1-200x200.jpg" << 200 << QSize(200, 200);
    QTest::newRow("profile photo") << "/A_PH/a1006/2-400x300.jpg" << 200 << QSize(400, 300);
    QTest::newRow("unknown host") << "/A_PH/zzz/1-135x135.jpg" << 404 << QSize();
    QTest::newRow("size not served") << "/A_PH/a1001/1-999x999.jpg" << 404 << QSize();
    // 400x300 is served for another host in the row above, so the number 9 is the part meant to
    // cause the 404.
    QTest::newRow("photo number beyond the host's") << "/A_PH/a1001/9-400x300.jpg" << 404 << QSize();
}

void TstLocalService::photos()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QSize, size);
    const Http r = request(QUrl(m_base + path));
    QCOMPARE(r.status, status);
    // A refused photo has no image to examine.
    if (status != 200)
        return;
    QCOMPARE(r.type, QByteArray("image/jpeg"));
    QImage image;
    // Naming the format makes the decoder treat the bytes as JPEG, so the data is checked against
    // the declared type.
    QVERIFY(image.loadFromData(r.body, "JPEG"));
    QCOMPARE(image.size(), size);
    // Drawn in the host's colour, away from the name and the face.
    const QColor corner = image.pixelColor(image.width() - 3, image.height() / 2);
    // For a 135x135 photo the sampled pixel is (132, 67). Saturation runs from 0 for grey to 255,
    // so a limit of 60 leaves room for JPEG losses but still fails on a blank or grey picture.
    QVERIFY(corner.saturation() > 60);
}

// Two kinds of refusal: a wrong method gets 405 whatever the body, and a POST whose body can't be
// read as a packet gets 400. The last row is only three bytes long.
void TstLocalService::gatewayTurnsAwayWhatIsNoCall_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("status");
    QTest::newRow("GET") << QByteArray("GET") << QByteArray() << 405;
    QTest::newRow("not a packet") << QByteArray("POST") << QByteArray("hello world") << 400;
    QTest::newRow("truncated packet") << QByteArray("POST") << QByteArray::fromHex("000300") << 400;
}

void TstLocalService::gatewayTurnsAwayWhatIsNoCall()
{
    QFETCH(QByteArray, method);
    QFETCH(QByteArray, body);
    QFETCH(int, status);
    QCOMPARE(request(QUrl(m_base + kApp), method, body).status, status);
    // The log is on, so an empty list means that the request was turned away before it counted as
    // a call.
    QVERIFY(m_service->calls().isEmpty());
}

void TstLocalService::unknownServiceIsAFault()
{
    // A call that is well formed but names nothing known gets a fault inside a normal reply, not
    // an HTTP error as for an unreadable packet.
    QCOMPARE(call(m_base, kApp, "nothing.HERE", {}).first, QStringLiteral("fault"));
    // Here the service exists and only the action, the fourth argument, is unknown.
    QCOMPARE(call(m_base, kApp, "fcs.FCS_REMOTING", {"", "", "", "NO_SUCH_ACTION"}).first, QStringLiteral("fault"));
    // The relay gateway serves the relay only.
    QCOMPARE(call(m_base, "/Q7UP/gateway.php", "fcs_ver.FCS_VER_REMOTING", {}).first, QStringLiteral("fault"));
    // Calls that end in a fault are logged too, one entry for each of the three.
    QCOMPARE(m_service->calls().size(), 3);
}

// Each row is a scripted step, the outcome the client's remoting layer must report for the next
// call, and the value. An invalid QVariant means that the value is not compared.
void TstLocalService::scriptEndpoint_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("fault") << QByteArray(R"({"kind":"fault"})") << "fault" << QVariant();
    // The client tells refusals from other errors: 401 and 403 come out as "refused", while 500 in
    // a later row comes out as "failed".
    QTest::newRow("refusal 401") << QByteArray(R"({"kind":"status","status":401})") << "refused" << QVariant();
    QTest::newRow("refusal 403") << QByteArray(R"({"kind":"status","status":403})") << "refused" << QVariant();
    QTest::newRow("server error") << QByteArray(R"({"kind":"status","status":500})") << "failed" << QVariant();
    QTest::newRow("garbage") << QByteArray(R"({"kind":"garbage"})") << "failed" << QVariant();
    // This row and the next do carry a proper value, yet the client must report "failed" and not
    // hand over a partly read one.
    QTest::newRow("truncated") << QByteArray(R"({"kind":"truncated","value":{"APK_VER":"000100","APK_URL":"x"}})")
                               << "failed" << QVariant();
    QTest::newRow("cut") << QByteArray(R"({"kind":"cut","value":{"APK_VER":"000100","APK_URL":"x"}})") << "failed"
                         << QVariant();
    // The answer is held back by 100 ms and must still arrive as an ordinary result, well within
    // the ten seconds call() waits.
    QTest::newRow("late") << QByteArray(R"({"kind":"late","value":{"APK_VER":"000100"},"delayMs":100})") << "result"
                          << QVariant(QVariantMap{{"APK_VER", "000100"}});
    // A variant holding nullptr is valid, unlike an empty QVariant(), so this row does compare the
    // value: the client must deliver a null.
    QTest::newRow("empty") << QByteArray(R"({"kind":"empty"})") << "result" << QVariant::fromValue(nullptr);
    QTest::newRow("reply") << QByteArray(R"({"kind":"reply","value":{"APK_VER":"000100"}})") << "result"
                           << QVariant(QVariantMap{{"APK_VER", "000100"}});
}

void TstLocalService::scriptEndpoint()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, outcome);
    QFETCH(QVariant, value);
    const Http r = script(m_base, json);
    QCOMPARE(r.status, 200);
    const auto answer = call(m_base, kApp, "fcs_ver.FCS_VER_REMOTING", {"000054", "4826093", "zh_TW", "x", "y"});
    QCOMPARE(answer.first, outcome);
    // isValid() is false only for the rows that gave QVariant(); for these the outcome alone
    // counts.
    if (value.isValid())
        QCOMPARE(answer.second, value);
    // The step is used up: the next call is answered as usual.
    const auto next = call(m_base, kApp, "fcs_ver.FCS_VER_REMOTING", {"000054", "4826093", "zh_TW", "x", "y"});
    QCOMPARE(next.first, QStringLiteral("result"));
    // The usual answer, 000054, differs from the scripted 000100, so a step that was used twice
    // would show here.
    QCOMPARE(next.second.toMap().value("APK_VER").toString(), QStringLiteral("000054"));
}

// Queues good and bad steps in turn, then makes three equal calls. The rejected scripts must leave
// no step behind: the calls get the fault, the 403 and the version in exactly that order.
void TstLocalService::scriptedStepsAreUsedOnceInOrder()
{
    QCOMPARE(script(m_base, R"({"kind":"fault"})").status, 200);
    QCOMPARE(script(m_base, R"({"kind":"status","status":403})").status, 200);
    QCOMPARE(script(m_base, R"({"kind":"nonsense"})").status, 400);
    QCOMPARE(script(m_base, "{not json").status, 400);
    QCOMPARE(script(m_base, R"({"kind":"media.drop"})").status, 400); // no media server here
    // This kind gives only the version as its value; it comes back as APK_VER in an otherwise
    // normal answer.
    QCOMPARE(script(m_base, R"({"kind":"version","value":"000200"})").status, 200);
    // The three calls send the same arguments, so the difference between their answers comes from
    // the script alone.
    const QVariantList args{"000054", "4826093", "zh_TW", "x", "y"};
    QCOMPARE(call(m_base, kApp, "fcs_ver.FCS_VER_REMOTING", args).first, QStringLiteral("fault"));
    QCOMPARE(call(m_base, kApp, "fcs_ver.FCS_VER_REMOTING", args).first, QStringLiteral("refused"));
    const auto answer = call(m_base, kApp, "fcs_ver.FCS_VER_REMOTING", args);
    QCOMPARE(answer.second.toMap().value("APK_VER").toString(), QStringLiteral("000200"));
}

// Registers two members with one password and reads their stored hashes straight from the database
// file, since the gateway is not asked for them. The log-ins afterwards show that the stored form
// can still be checked.
void TstLocalService::passwordsAreSaltedHashes()
{
    const auto a = call(m_base, kApp, "fcs_uid.FCS_UID_REMOTING", regArgs("alpha", "same-password"));
    const auto b = call(m_base, kApp, "fcs_uid.FCS_UID_REMOTING", regArgs("beta", "same-password"));
    QCOMPARE(a.second.toMap().value("CHK").toString(), QStringLiteral("UID_REG_OK"));
    QCOMPARE(b.second.toMap().value("CHK").toString(), QStringLiteral("UID_REG_OK"));
    QStringList hashes;
    {
        // A named connection of its own, apart from the default one. The block around it makes db
        // and q go out of scope before removeDatabase, which Qt requires: a connection still in
        // use can't be removed properly.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peek");
        db.setDatabaseName(m_service->state().databasePath());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("SELECT NICKNAME, PWHASH FROM MEMBER WHERE NICKNAME IN ('alpha', 'beta')"));
        while (q.next())
            hashes.append(q.value(1).toString());
    }
    QSqlDatabase::removeDatabase("peek");
    // Guards the at(0) and at(1) below, and shows that both registrations reached the file.
    QCOMPARE(hashes.size(), 2);
    for (const QString &h : hashes) {
        // The encoded Argon2 form begins with the name of the variant, and this must hold with
        // fast hashing as well.
        QVERIFY2(h.startsWith("$argon2id$"), qPrintable(h));
        QVERIFY(!h.contains("same-password"));
    }
    QVERIFY(hashes.at(0) != hashes.at(1)); // salted
    // A log-in checks against the hash.
    const auto in =
        call(m_base, kApp, "fcs.FCS_REMOTING", {"alpha", "same-password", "", "UID_LOGON", "U", "", "", ""});
    QCOMPARE(in.second.toMap().value("CHK").toString(), QStringLiteral("UID_LOGON"));
    // The same name with another password: the answer differs in CHK, while the call itself still
    // succeeds.
    const auto out = call(m_base, kApp, "fcs.FCS_REMOTING", {"alpha", "wrong", "", "UID_LOGON", "U", "", "", ""});
    QCOMPARE(out.second.toMap().value("CHK").toString(), QStringLiteral("UID_LOGON_ERR"));
}

// Each row names one password that must work and one that must not. Setting a password replaces
// the default: in the second row demo1234 stops working.
void TstLocalService::demoPasswordIsASetting_data()
{
    QTest::addColumn<QString>("setting"); // empty: the default
    QTest::addColumn<QString>("works");
    QTest::addColumn<QString>("refused");
    QTest::newRow("default") << QString() << "demo1234"
                             << "other-pass9";
    QTest::newRow("set") << "other-pass9"
                         << "other-pass9"
                         << "demo1234";
}

void TstLocalService::demoPasswordIsASetting()
{
    QFETCH(QString, setting);
    QFETCH(QString, works);
    QFETCH(QString, refused);
    // This test runs its own service on a new directory and doesn't need the one from init. In an
    // untouched store the demo member's password can only come from the option or its default.
    m_service.reset();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    localservice::LocalService::Options o;
    o.dataDir = dir.path();
    o.fastHash = true;
    // Left alone for the default row, so that the option's own initial value is tested and not an
    // empty password.
    if (!setting.isEmpty())
        o.demoPassword = setting;
    localservice::LocalService service(o);
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    // Asks the state directly, without the gateway, as only the password is in question.
    QVERIFY(service.state().logIn(QStringLiteral("demo"), works));
    QVERIFY(!service.state().logIn(QStringLiteral("demo"), refused));
}

// Collects the values over all seeded hosts; the sets drop duplicates. Comparing whole sets
// catches a missing value and an unexpected one alike, so adding a new state or mode to the seed
// means changing this test too. Seven modes need at least seven hosts.
void TstLocalService::everyStateAndRoomModeIsSeeded()
{
    QSet<QString> states;
    QSet<quint32> modes;
    for (const auto &h : m_service->state().hosts()) {
        states.insert(h.r4);
        modes.insert(h.pay5);
    }
    QCOMPARE(states, (QSet<QString>{"0", "1", "2", "3"}));
    QCOMPARE(modes, (QSet<quint32>{0, 1, 2, 3, 4, 5, 6}));
}

void TstLocalService::executableNamesItsVersion()
{
    QProcess p;
    p.start(QStringLiteral(NOVA_BINARY_DIR "/tools/local-service/local-service"), {"--version"});
    // The program must print and exit by itself; if it went on to serve, this wait would run out.
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // The version is joined to the text when the test is compiled, so test and executable must
    // come from the same build.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), QStringLiteral("local-service " NOVA_VERSION));
}

// Starts the real program twice on one directory and checks that a member registered in the first
// run can log in during the second. The address is learned from the line the program prints.
void TstLocalService::executablePrintsItsPortAndKeepsItsStore()
{
    // Frees the directory: the executable is about to open the same store.
    m_service.reset();
    const QString exe = QStringLiteral(NOVA_BINARY_DIR "/tools/local-service/local-service");
    const auto startOne = [&](QProcess &p, const QStringList &extra) -> QString {
        p.setProgram(exe);
        p.setArguments(QStringList{"--data", m_dir->path(), "--fast-hash"} + extra);
        p.start();
        if (!p.waitForStarted(5000))
            return {};
        if (!QTest::qWaitFor([&] { return p.canReadLine(); }, 10000))
            return {};
        const QString line = QString::fromUtf8(p.readLine()).trimmed();
        const auto m = QRegularExpression("^local-service http (127\\.0\\.0\\.1:[0-9]+)$").match(line);
        return m.hasMatch() ? "http://" + m.captured(1) : QString();
    };
    // Asks the process to end and kills it after five seconds, so that the next run doesn't meet
    // one that still holds the store or the port.
    const auto stop = [](QProcess &p) {
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(5000);
        }
    };

    QString base;
    {
        QProcess p;
        // Port 0 leaves the choice to the system, so the printed line is the only way to learn the
        // address.
        base = startOne(p, {"--port", "0"});
        QVERIFY2(!base.isEmpty(), p.readAllStandardError().constData());
        QCOMPARE(request(QUrl(base + "/probe")).status, 200);
        const auto reg = call(base, kApp, "fcs_uid.FCS_UID_REMOTING", regArgs("kept", "kept-pw"));
        QCOMPARE(reg.second.toMap().value("CHK").toString(), QStringLiteral("UID_REG_OK"));
        stop(p);
    }
    {
        // A fixed port, and the same store: the member is still there.
        QTcpServer probe;
        // Borrows a free port number from the system. The listener must be closed again before the
        // program starts, or the program could not bind to it.
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        QProcess p;
        base = startOne(p, {"--port", QString::number(port)});
        QVERIFY2(!base.isEmpty(), p.readAllStandardError().constData());
        // The program must use exactly the port it was given and not fall back to another.
        QCOMPARE(base, QStringLiteral("http://127.0.0.1:%1").arg(port));
        // Logs in with the password from the first run, which shows that both the member and the
        // hash were kept.
        const auto in = call(base, kApp, "fcs_uid.FCS_UID_REMOTING",
                             {"UID_LOAD", "kept", "kept-pw", "", "", "", "", "", "4826093"});
        QCOMPARE(in.second.toMap().value("CHK").toString(), QStringLiteral("UID_LOGON"));
        stop(p);
    }
    {
        QProcess p;
        p.start(exe, {"--port", "not-a-port"});
        // A bad port must end the program with an error code; running on with some other port
        // would let this wait fail.
        QVERIFY(p.waitForFinished(5000));
        QVERIFY(p.exitCode() != 0);
    }
}

void TstLocalService::membersGetWholeNumberIds()
{
    const auto a = call(m_base, kApp, "fcs_uid.FCS_UID_REMOTING", regArgs("whole1", "pw-whole1"));
    const auto b = call(m_base, kApp, "fcs_uid.FCS_UID_REMOTING", regArgs("whole2", "pw-whole2"));
    const QString first = a.second.toMap().value("U_ID").toString();
    const QString second = b.second.toMap().value("U_ID").toString();
    // No sign, prefix or leading zero is allowed: "17" matches, "M17" and "017" do not.
    const QRegularExpression whole("^[1-9][0-9]*$");
    QVERIFY2(whole.match(first).hasMatch(), qPrintable(first));
    QVERIFY2(whole.match(second).hasMatch(), qPrintable(second));
    // Two registrations in a row get neighbouring numbers, for example 17 and 18.
    QCOMPARE(second.toLongLong(), first.toLongLong() + 1);
    // The id works wherever the member is named by it, and only as the plain number.
    QVERIFY(m_service->state().logInById(first, "pw-whole1"));
    QVERIFY(!m_service->state().logInById("M" + first, "pw-whole1"));
    QVERIFY(!m_service->state().logInById("0" + first, "pw-whole1"));
    // The same id goes through the gateway as well, as the second argument and followed by the
    // password.
    const auto fav = call(m_base, kApp, "fcs_aid.FCS_AID_REMOTING",
                          {"A_MY_ADD", first, "pw-whole1", "a1001", QVariant(), QVariant()});
    QCOMPARE(fav.second.toMap().value("ERR").toString(), QStringLiteral("OK"));
}

void TstLocalService::callsAreKeptOnlyWhenAskedInARing()
{
    localservice::LocalService::Options o;
    o.fastHash = true;
    restart(o); // no call log asked for
    // The first argument is a running number, so a logged call can be recognised later by
    // args.value(0).
    const auto version = [this](const QString &v) {
        return call(m_base, kApp, "fcs_ver.FCS_VER_REMOTING", {v, "4826093", "zh_TW", "x", "y"}).first;
    };
    for (int i = 0; i < 3; ++i)
        QCOMPARE(version(QString::number(i)), QStringLiteral("result"));
    QVERIFY(m_service->calls().isEmpty());

    // The log can be switched on while the service runs. With room for two, the calls 0 to 4 leave
    // 3 and 4, the older one first.
    m_service->recordCalls(2);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(version(QString::number(i)), QStringLiteral("result"));
    QCOMPARE(m_service->calls().size(), 2);
    QCOMPARE(m_service->calls().at(0).args.value(0).toString(), QStringLiteral("3"));
    QCOMPARE(m_service->calls().at(1).args.value(0).toString(), QStringLiteral("4"));
    // Zero switches the log off and also drops the entries already kept.
    m_service->recordCalls(0);
    QVERIFY(m_service->calls().isEmpty());
}

// Each row is a set of headers and whether the script endpoint must take them. Acceptance needs
// all of it together: the service's own numeric address as Host, no Origin, and a JSON type, with
// or without a charset.
void TstLocalService::scriptRefusesWhatAWebPageCouldSend_data()
{
    QTest::addColumn<QByteArray>("headers"); // besides Content-Length; HOST stands for the service's own
    QTest::addColumn<bool>("accepted");
    const QByteArray json = "Content-Type: application/json\r\n";
    QTest::newRow("test on this machine") << "Host: HOST\r\n" + json << true;
    QTest::newRow("json with a charset") << QByteArray(
                                                "Host: HOST\r\nContent-Type: application/json; charset=utf-8\r\n")
                                         << true;
    QTest::newRow("from a web page") << "Host: HOST\r\nOrigin: http://evil.example\r\n" + json << false;
    QTest::newRow("null origin") << "Host: HOST\r\nOrigin: null\r\n" + json << false;
    QTest::newRow("foreign host (rebound name)") << "Host: evil.example:80\r\n" + json << false;
    QTest::newRow("loopback host, other port") << "Host: 127.0.0.1:1\r\n" + json << false;
    // The port is right here; the name alone is enough for a refusal, since only the numeric form
    // is accepted.
    QTest::newRow("localhost by name") << "Host: localhost:PORT\r\n" + json << false;
    QTest::newRow("no host") << json << false;
    QTest::newRow("plain text") << QByteArray("Host: HOST\r\nContent-Type: text/plain\r\n") << false;
    QTest::newRow("form") << QByteArray("Host: HOST\r\nContent-Type: application/x-www-form-urlencoded\r\n") << false;
    QTest::newRow("no type") << QByteArray("Host: HOST\r\n") << false;
}

// Sends the request as plain text, so that the Host header can be wrong or missing, and then makes
// a normal call to see whether the step was queued. The status alone would not show that a refused
// script left nothing behind.
void TstLocalService::scriptRefusesWhatAWebPageCouldSend()
{
    QFETCH(QByteArray, headers);
    QFETCH(bool, accepted);
    const QByteArray own = QUrl(m_base).authority().toLatin1();
    // The search is case-sensitive, so only the placeholders are replaced and the header name
    // "Host" stays as it is.
    headers.replace("HOST", own).replace("PORT", QByteArray::number(m_service->port()));
    // A reply a page would love to plant: the update address.
    const QByteArray body = R"({"kind":"reply","value":{"APK_URL":"http://evil.example/app"}})";
    // Connection: close makes the service end the connection after its answer, so raw() returns
    // then and doesn't wait the full five seconds.
    const QByteArray req = "POST /_script HTTP/1.1\r\n" + headers +
                           "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" +
                           body;
    const QByteArray answer = raw(m_service->port(), req, 5000);
    QVERIFY2(answer.startsWith(accepted ? "HTTP/1.1 200" : "HTTP/1.1 403"), answer.constData());
    const auto next = call(m_base, kApp, "fcs_ver.FCS_VER_REMOTING", {"000054", "4826093", "zh_TW", "x", "y"});
    QCOMPARE(next.first, QStringLiteral("result"));
    // Works in both directions: an accepted step must show its address in the next answer, and a
    // refused one must not.
    QCOMPARE(next.second.toMap().value("APK_URL").toString() == u"http://evil.example/app", accepted);
}

// Each row is the beginning of a request and the status that must refuse it: 413 for the body, 431
// for the header, 411 when no length is given.
void TstLocalService::oversizedRequestsAreRefusedEarly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("status");
    QTest::newRow("256 MiB body, by its length") << QByteArray("POST /Q7APP/gateway.php HTTP/1.1\r\nHost: x\r\n"
                                                               "Content-Length: 268435456\r\n\r\n")
                                                 << QByteArray("413");
    // 1048577 is 1024 * 1024 + 1, one byte more than 1 MiB.
    QTest::newRow("just over the body limit") << QByteArray("POST /Q7APP/gateway.php HTTP/1.1\r\nHost: x\r\n"
                                                            "Content-Length: 1048577\r\n\r\n")
                                              << QByteArray("413");
    QTest::newRow("a header line without end")
        << "GET /probe HTTP/1.1\r\nX-Long: " + QByteArray(64 * 1024, 'a') << QByteArray("431");
    // 3000 lines of 8 bytes make 24000 bytes. No single line is long here, so this row covers the
    // header as a whole, where the one before covers a single endless line.
    QTest::newRow("many header lines") << "GET /probe HTTP/1.1\r\n" + QByteArray("X-A: b\r\n").repeated(3000) + "\r\n"
                                       << QByteArray("431");
    QTest::newRow("a body of unknown length") << QByteArray("POST /Q7APP/gateway.php HTTP/1.1\r\nHost: x\r\n"
                                                            "Transfer-Encoding: chunked\r\n\r\n")
                                              << QByteArray("411");
}

void TstLocalService::oversizedRequestsAreRefusedEarly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, status);
    bool closed = false;
    // Nothing of a body is sent: the refusal comes on the header alone, and the connection ends.
    const QByteArray answer = raw(m_service->port(), bytes, 5000, &closed);
    QVERIFY2(answer.startsWith(QByteArray(QByteArray("HTTP/1.1 ") + status)), answer.left(200).constData());
    QVERIFY(closed);
    // After the refusal the service must still answer others as usual.
    QCOMPARE(request(QUrl(m_base + "/probe")).status, 200);
}

// Three places where a client can stall: before the first byte, inside the header, and inside the
// body, where 10 of the 100 announced bytes arrive.
void TstLocalService::slowAndIdleConnectionsAreClosed_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("idle, no request") << QByteArray();
    QTest::newRow("header never finished (slowloris)") << QByteArray("GET /probe HTTP/1.1\r\nHost: x\r\n");
    QTest::newRow("body never finished") << QByteArray("POST /Q7APP/gateway.php HTTP/1.1\r\nHost: x\r\n"
                                                       "Content-Length: 100\r\n\r\n0123456789");
}

void TstLocalService::slowAndIdleConnectionsAreClosed()
{
    QFETCH(QByteArray, bytes);
    localservice::LocalService::Options o;
    o.fastHash = true;
    // Both limits lie far below the five seconds raw() waits, so a connection that is closed in
    // that time was ended by the service.
    o.limits.requestMs = 300;
    o.limits.idleMs = 300;
    restart(o);
    bool closed = false;
    // What the service sends before closing is not checked; only the closing counts.
    raw(m_service->port(), bytes, 5000, &closed);
    QVERIFY(closed);
}

void TstLocalService::connectionCloseIsHonouredAndKeepAliveStillWorks()
{
    localservice::LocalService::Options o;
    o.fastHash = true;
    o.limits.idleMs = 60000; // only the request's own word may close it
    restart(o);
    // The first request asks for the close. The second is HTTP/1.0 without a Connection header,
    // where closing is the default.
    for (const QByteArray &req : {QByteArray("GET /probe HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"),
                                  QByteArray("GET /probe HTTP/1.0\r\n\r\n")}) {
        bool closed = false;
        const QByteArray answer = raw(m_service->port(), req, 5000, &closed);
        QVERIFY2(answer.startsWith("HTTP/1.1 200"), answer.constData());
        QVERIFY(answer.endsWith("ok\n"));
        QVERIFY2(closed, req.constData());
    }
    // Two requests on one connection, the second arriving in two pieces: both answered.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_service->port());
    QVERIFY(socket.waitForConnected(5000));
    // One whole request and the first bytes of another in a single write. The service must keep
    // the "Ho" until the rest arrives and must not drop it with the answered request.
    socket.write("GET /probe HTTP/1.1\r\nHost: x\r\n\r\nGET /probe HTTP/1.1\r\nHo");
    // The first is answered: the server has read the beginning of the second with it.
    QByteArray got;
    // got collects across the polls, as an answer may come in pieces. Exactly one status line is
    // expected: the unfinished second request must not have been answered.
    QVERIFY(QTest::qWaitFor(
        [&] {
            got += socket.readAll();
            return got.count("HTTP/1.1 200") == 1 && got.endsWith("ok\n");
        },
        5000));
    socket.write("st: x\r\n\r\n");
    QVERIFY(QTest::qWaitFor(
        [&] {
            got += socket.readAll();
            return got.count("HTTP/1.1 200") == 2 && got.endsWith("ok\n");
        },
        5000));
    // Neither request asked for a close, so the connection must still be open after both answers.
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);
}

namespace {

//! One request packet that carries every call.
QByteArray batch(const QString &service, const QList<QVariantList> &calls)
{
    remoting::Packet p;
    int n = 0;
    for (const QVariantList &args : calls) {
        QVariantList body;
        for (const QVariant &a : args)
            body << a;
        // Each call gets its own reply address, "/1", "/2" and so on in order, by which
        // decodeReply can later find its answer in the shared reply.
        p.messages.append({service, QStringLiteral("/%1").arg(++n), body});
    }
    return remoting::encodePacket(p);
}

} // namespace

// Sends twelve costly log-ins in one packet and then a probe, which must be answered while the
// log-ins still run. If the checks blocked the service's event loop, the probe would have to wait
// for them.
void TstLocalService::passwordChecksLeaveTheLoopFree()
{
    localservice::LocalService::Options o;
    o.fastHash = false; // the real cost: tens of milliseconds a check
    restart(o);
    QString reason;
    QVERIFY(m_service->state().registerMember("slow", "slow-pass", {}, {}, &reason));
    QList<QVariantList> loads;
    // Twelve stays below the 16 calls one request may carry, and is enough work for the probe to
    // overtake.
    for (int i = 0; i < 12; ++i)
        loads << QVariantList{"UID_LOAD", "slow", "slow-pass", "", "", "", "", "", "4826093"};
    QNetworkAccessManager nam;
    QNetworkRequest gw(QUrl(m_base + kApp));
    gw.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-amf"));
    QNetworkReply *logins = nam.post(gw, batch("fcs_uid.FCS_UID_REMOTING", loads));
    // Waits until the first check is counted; a probe sent earlier might be answered before the
    // work began and prove nothing.
    QVERIFY(QTest::qWaitFor([&] { return m_service->state().verifications() > 0; }, 5000));
    QNetworkReply *probe = nam.get(QNetworkRequest(QUrl(m_base + "/probe")));
    bool probeFirst = false;
    // The order is noted at the moment the probe finishes, because after the wait below both
    // replies are done and it could no longer be told.
    QObject::connect(probe, &QNetworkReply::finished, [&] { probeFirst = !logins->isFinished(); });
    QVERIFY(QTest::qWaitFor([&] { return logins->isFinished() && probe->isFinished(); }, 20000));
    QVERIFY2(probeFirst, "the probe waited for the password checks");
    QCOMPARE(logins->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    const QByteArray reply = logins->readAll();
    // Each of the twelve answers must be in the reply under its own address and be a successful
    // log-in, so moving the checks off the loop loses none.
    for (int i = 1; i <= 12; ++i) {
        bool fault = true;
        QVariant value;
        QString error;
        QVERIFY2(remoting::decodeReply(reply, QStringLiteral("/%1").arg(i), &fault, &value, &error), qPrintable(error));
        QCOMPARE(value.toMap().value("CHK").toString(), QStringLiteral("UID_LOGON"));
    }
    delete logins;
    delete probe;
}

// Tests both sides of the limit with the same list: 17 calls are refused, and after one is removed
// the remaining 16 are accepted.
void TstLocalService::tooManyCallsInOneRequestAreRefused()
{
    QList<QVariantList> loads;
    for (int i = 0; i < 17; ++i)
        loads << QVariantList{"UID_LOAD", "demo", "demo1234", "", "", "", "", "", "4826093"};
    const int before = m_service->state().verifications();
    QCOMPARE(request(QUrl(m_base + kApp), "POST", batch("fcs_uid.FCS_UID_REMOTING", loads)).status, 413);
    // The packet is refused as a whole before any password is checked; running the first 16 and
    // dropping the last would raise the counter.
    QCOMPARE(m_service->state().verifications(), before);
    QVERIFY(m_service->calls().isEmpty());
    loads.removeLast();
    QCOMPARE(request(QUrl(m_base + kApp), "POST", batch("fcs_uid.FCS_UID_REMOTING", loads)).status, 200);
    // Exactly one check for each of the 16 calls.
    QCOMPARE(m_service->state().verifications(), before + 16);
}

// Rows come in known and unknown variants across three services. A wrong password and an unknown
// name must give the same answer, for example ERR = PASSWORD for both loads.
void TstLocalService::anUnknownNameCostsACheckLikeAKnownOne_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    const QString uid = "fcs_uid.FCS_UID_REMOTING", fcs = "fcs.FCS_REMOTING", aid = "fcs_aid.FCS_AID_REMOTING";
    QTest::newRow("load, known") << uid << QVariantList{"UID_LOAD", "demo", "demo1234", "", "", "", "", "", "1"}
                                 << "CHK"
                                 << "UID_LOGON";
    QTest::newRow("load, wrong password")
        << uid << QVariantList{"UID_LOAD", "demo", "nope", "", "", "", "", "", "1"} << "ERR"
        << "PASSWORD";
    QTest::newRow("load, unknown name") << uid << QVariantList{"UID_LOAD", "nobody", "nope", "", "", "", "", "", "1"}
                                        << "ERR"
                                        << "PASSWORD";
    QTest::newRow("log-on, known") << fcs << QVariantList{"demo", "demo1234", "", "UID_LOGON", "U", "", "", ""} << "CHK"
                                   << "UID_LOGON";
    QTest::newRow("log-on, unknown name")
        << fcs << QVariantList{"nobody", "x", "", "UID_LOGON", "U", "", "", ""} << "CHK"
        << "UID_LOGON_ERR";
    QTest::newRow("gift, unknown member id")
        << aid << QVariantList{"A_GIFT", "999999", "x", "a1001", "", "100", ""} << "ERR"
        << "PASSWORD";
    QTest::newRow("gift, known member id")
        << aid << QVariantList{"A_GIFT", "1", "wrong", "a1001", "", "100", ""} << "ERR"
        << "PASSWORD";
}

// Each call must raise the counter by exactly one, even if the name or id doesn't exist. Neither
// the answer nor the work done then tells whether a member is there.
void TstLocalService::anUnknownNameCostsACheckLikeAKnownOne()
{
    QFETCH(QString, service);
    QFETCH(QVariantList, args);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const int before = m_service->state().verifications();
    const auto answer = call(m_base, kApp, service, args);
    QCOMPARE(answer.second.toMap().value(field).toString(), expected);
    QCOMPARE(m_service->state().verifications(), before + 1);
}

// Three ways to hand over the password without putting it on the command line. The second file row
// ends the file with a carriage return and a line feed, which must not become part of the
// password.
void TstLocalService::demoPasswordFromAFileOrTheEnvironment_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("file") << "file";
    QTest::newRow("file with a line end") << "file-crlf";
    QTest::newRow("environment") << "env";
}

void TstLocalService::demoPasswordFromAFileOrTheEnvironment()
{
    QFETCH(QString, how);
    m_service.reset();
    QTemporaryDir data;
    QVERIFY(data.isValid());
    // Must differ from the default demo1234, as the last call expects the default to be refused.
    const QString secret = "kept-out-of-ps-7";
    QStringList args{"--data", data.path(), "--fast-hash"};
    QProcess p;
    // Adds to the inherited environment and doesn't start from an empty one, so the program keeps
    // what it may need to run, such as library paths.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (how.startsWith("file")) {
        QFile f(data.filePath("pw.txt"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(secret.toUtf8() + (how == u"file-crlf" ? "\r\n" : ""));
        // Closing writes the buffered text to disk before the program reads the file.
        f.close();
        args << "--demo-password-file" << f.fileName();
    } else {
        env.insert("LOCAL_SERVICE_DEMO_PASSWORD", secret);
    }
    // Checks the test's own setup: the arguments may name the file but must not contain the
    // password.
    QVERIFY(!args.join(' ').contains(secret));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(NOVA_BINARY_DIR "/tools/local-service/local-service"), args);
    QVERIFY(p.waitForStarted(5000));
    QVERIFY2(QTest::qWaitFor([&] { return p.canReadLine(); }, 10000), p.readAllStandardError().constData());
    const auto m = QRegularExpression("^local-service http (127\\.0\\.0\\.1:[0-9]+)$")
                       .match(QString::fromUtf8(p.readLine()).trimmed());
    QVERIFY(m.hasMatch());
    const QString base = "http://" + m.captured(1);
    const auto in = call(base, kApp, "fcs_uid.FCS_UID_REMOTING", {"UID_LOAD", "demo", secret, "", "", "", "", "", "1"});
    QCOMPARE(in.second.toMap().value("CHK").toString(), QStringLiteral("UID_LOGON"));
    const auto old =
        call(base, kApp, "fcs_uid.FCS_UID_REMOTING", {"UID_LOAD", "demo", "demo1234", "", "", "", "", "", "1"});
    // The given password replaces the default and is not accepted beside it.
    QCOMPARE(old.second.toMap().value("ERR").toString(), QStringLiteral("PASSWORD"));
    p.terminate();
    if (!p.waitForFinished(5000))
        p.kill();
    // Collects the process after a kill; if it has already ended, this returns at once. The
    // process has to be gone before its data directory is removed at the end of the function.
    p.waitForFinished(5000);
}

// Supplies main() with an application object, which the event loops, sockets and processes above
// need. The moc include has to follow the class, because it refers to its full definition.
QTEST_MAIN(TstLocalService)
#include "tst_local_service.moc"
