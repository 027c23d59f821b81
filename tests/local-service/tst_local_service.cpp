// The local service on its own: pages, photos, probe, the script endpoint, the gateway's answers
// to bad requests, and its store (run in process, then as the executable the tests and ./run start).
#include "localservice.h"
#include "platform/remoting/gateway.h"

#include <QEventLoop>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

struct Http
{
    int status = 0;
    QByteArray body;
    QByteArray type;
};

Http request(const QUrl &url, const QByteArray &method = "GET", const QByteArray &body = {})
{
    QNetworkAccessManager nam;
    QNetworkRequest req(url);
    if (!body.isEmpty())
        req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
    QNetworkReply *reply = nam.sendCustomRequest(req, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Http out;
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.body = reply->readAll();
    out.type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    delete reply;
    return out;
}

//! One remote call through the client's own remoting layer: "result", "fault", "failed" or
//! "refused", and the value.
QPair<QString, QVariant> call(const QString &base, const QString &path, const QString &service,
                              const QVariantList &args)
{
    remoting::Gateway gateway{QUrl(base + path)};
    remoting::PendingCall *pending = gateway.call(service, args);
    QPair<QString, QVariant> out;
    QEventLoop loop;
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

const QString kApp = "/Q7APP/gateway.php";

QVariantList regArgs(const QString &nick, const QString &pw)
{
    return {"UID_REG", nick, pw, pw, QVariant(), QVariant(), "", "", "4826093"};
}

} // namespace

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

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<localservice::LocalService> m_service;
    QString m_base;
};

void TstLocalService::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    localservice::LocalService::Options o;
    o.dataDir = m_dir->path();
    o.fastHash = true;
    m_service = std::make_unique<localservice::LocalService>(o);
    QString error;
    QVERIFY2(m_service->start(&error), qPrintable(error));
    m_base = m_service->baseUrl();
    QVERIFY(m_base.startsWith("http://127.0.0.1:"));
}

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
    QCOMPARE(request(QUrl(m_base + "/nothing-here")).status, 404);
}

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
    const QString html = QString::fromUtf8(r.body);
    QVERIFY2(html.contains(mustContain), qPrintable(html));
    QVERIFY(!html.contains("<script>"));
}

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
    QTest::newRow("photo number beyond the host's") << "/A_PH/a1001/9-400x300.jpg" << 404 << QSize();
}

void TstLocalService::photos()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QSize, size);
    const Http r = request(QUrl(m_base + path));
    QCOMPARE(r.status, status);
    if (status != 200)
        return;
    QCOMPARE(r.type, QByteArray("image/jpeg"));
    QImage image;
    QVERIFY(image.loadFromData(r.body, "JPEG"));
    QCOMPARE(image.size(), size);
    // Drawn in the host's colour, away from the name and the face.
    const QColor corner = image.pixelColor(image.width() - 3, image.height() / 2);
    QVERIFY(corner.saturation() > 60);
}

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
    QVERIFY(m_service->calls().isEmpty());
}

void TstLocalService::unknownServiceIsAFault()
{
    QCOMPARE(call(m_base, kApp, "nothing.HERE", {}).first, QStringLiteral("fault"));
    QCOMPARE(call(m_base, kApp, "fcs.FCS_REMOTING", {"", "", "", "NO_SUCH_ACTION"}).first, QStringLiteral("fault"));
    // The relay gateway serves the relay only.
    QCOMPARE(call(m_base, "/Q7UP/gateway.php", "fcs_ver.FCS_VER_REMOTING", {}).first, QStringLiteral("fault"));
    QCOMPARE(m_service->calls().size(), 3);
}

void TstLocalService::scriptEndpoint_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("fault") << QByteArray(R"({"kind":"fault"})") << "fault" << QVariant();
    QTest::newRow("refusal 401") << QByteArray(R"({"kind":"status","status":401})") << "refused" << QVariant();
    QTest::newRow("refusal 403") << QByteArray(R"({"kind":"status","status":403})") << "refused" << QVariant();
    QTest::newRow("server error") << QByteArray(R"({"kind":"status","status":500})") << "failed" << QVariant();
    QTest::newRow("garbage") << QByteArray(R"({"kind":"garbage"})") << "failed" << QVariant();
    QTest::newRow("empty") << QByteArray(R"({"kind":"empty"})") << "result" << QVariant::fromValue(nullptr);
    QTest::newRow("reply") << QByteArray(R"({"kind":"reply","value":{"APK_VER":"000100"}})") << "result"
                           << QVariant(QVariantMap{{"APK_VER", "000100"}});
}

void TstLocalService::scriptEndpoint()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, outcome);
    QFETCH(QVariant, value);
    const Http r = request(QUrl(m_base + "/_script"), "POST", json);
    QCOMPARE(r.status, 200);
    const auto answer = call(m_base, kApp, "fcs_ver.FCS_VER_REMOTING", {"000054", "4826093", "zh_TW", "x", "y"});
    QCOMPARE(answer.first, outcome);
    if (value.isValid())
        QCOMPARE(answer.second, value);
    // The step is used up: the next call is answered as usual.
    const auto next = call(m_base, kApp, "fcs_ver.FCS_VER_REMOTING", {"000054", "4826093", "zh_TW", "x", "y"});
    QCOMPARE(next.first, QStringLiteral("result"));
    QCOMPARE(next.second.toMap().value("APK_VER").toString(), QStringLiteral("000054"));
}

void TstLocalService::scriptedStepsAreUsedOnceInOrder()
{
    QCOMPARE(request(QUrl(m_base + "/_script"), "POST", R"({"kind":"fault"})").status, 200);
    QCOMPARE(request(QUrl(m_base + "/_script"), "POST", R"({"kind":"status","status":403})").status, 200);
    QCOMPARE(request(QUrl(m_base + "/_script"), "POST", R"({"kind":"nonsense"})").status, 400);
    QCOMPARE(request(QUrl(m_base + "/_script"), "POST", "{not json").status, 400);
    QCOMPARE(request(QUrl(m_base + "/_script"), "POST", R"({"kind":"version","value":"000200"})").status, 200);
    const QVariantList args{"000054", "4826093", "zh_TW", "x", "y"};
    QCOMPARE(call(m_base, kApp, "fcs_ver.FCS_VER_REMOTING", args).first, QStringLiteral("fault"));
    QCOMPARE(call(m_base, kApp, "fcs_ver.FCS_VER_REMOTING", args).first, QStringLiteral("refused"));
    const auto answer = call(m_base, kApp, "fcs_ver.FCS_VER_REMOTING", args);
    QCOMPARE(answer.second.toMap().value("APK_VER").toString(), QStringLiteral("000200"));
}

void TstLocalService::passwordsAreSaltedHashes()
{
    const auto a = call(m_base, kApp, "fcs_uid.FCS_UID_REMOTING", regArgs("alpha", "same-password"));
    const auto b = call(m_base, kApp, "fcs_uid.FCS_UID_REMOTING", regArgs("beta", "same-password"));
    QCOMPARE(a.second.toMap().value("CHK").toString(), QStringLiteral("UID_REG_OK"));
    QCOMPARE(b.second.toMap().value("CHK").toString(), QStringLiteral("UID_REG_OK"));
    QStringList hashes;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "peek");
        db.setDatabaseName(m_service->state().databasePath());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY(q.exec("SELECT NICKNAME, PWHASH FROM MEMBER WHERE NICKNAME IN ('alpha', 'beta')"));
        while (q.next())
            hashes.append(q.value(1).toString());
    }
    QSqlDatabase::removeDatabase("peek");
    QCOMPARE(hashes.size(), 2);
    for (const QString &h : hashes) {
        QVERIFY2(h.startsWith("$argon2id$"), qPrintable(h));
        QVERIFY(!h.contains("same-password"));
    }
    QVERIFY(hashes.at(0) != hashes.at(1)); // salted
    // A log-in checks against the hash.
    const auto in =
        call(m_base, kApp, "fcs.FCS_REMOTING", {"alpha", "same-password", "", "UID_LOGON", "U", "", "", ""});
    QCOMPARE(in.second.toMap().value("CHK").toString(), QStringLiteral("UID_LOGON"));
    const auto out = call(m_base, kApp, "fcs.FCS_REMOTING", {"alpha", "wrong", "", "UID_LOGON", "U", "", "", ""});
    QCOMPARE(out.second.toMap().value("CHK").toString(), QStringLiteral("UID_LOGON_ERR"));
}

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
    m_service.reset();
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    localservice::LocalService::Options o;
    o.dataDir = dir.path();
    o.fastHash = true;
    if (!setting.isEmpty())
        o.demoPassword = setting;
    localservice::LocalService service(o);
    QString error;
    QVERIFY2(service.start(&error), qPrintable(error));
    QVERIFY(service.state().logIn(QStringLiteral("demo"), works));
    QVERIFY(!service.state().logIn(QStringLiteral("demo"), refused));
}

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

void TstLocalService::executablePrintsItsPortAndKeepsItsStore()
{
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
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        QProcess p;
        base = startOne(p, {"--port", QString::number(port)});
        QVERIFY2(!base.isEmpty(), p.readAllStandardError().constData());
        QCOMPARE(base, QStringLiteral("http://127.0.0.1:%1").arg(port));
        const auto in = call(base, kApp, "fcs_uid.FCS_UID_REMOTING",
                             {"UID_LOAD", "kept", "kept-pw", "", "", "", "", "", "4826093"});
        QCOMPARE(in.second.toMap().value("CHK").toString(), QStringLiteral("UID_LOGON"));
        stop(p);
    }
    {
        QProcess p;
        p.start(exe, {"--port", "not-a-port"});
        QVERIFY(p.waitForFinished(5000));
        QVERIFY(p.exitCode() != 0);
    }
}

QTEST_MAIN(TstLocalService)
#include "tst_local_service.moc"
