// The room connection against the local media server over real RTMP on loopback: the status
// state machine driven by the server, the port walk, the refusal codes, the keep-alive, chat
// lines, and a whole visit with paid video billed per minute and the own camera published.
#include "chat/FMS.h"
#include "chat/FMS_CAMERA.h"
#include "chat/FMS_CLIENT.h"
#include "fcsstatrows.h"
#include "mediaservice.h"
#include "model/AppModel.h"
#include "platform/capture/scripted.h"
#include "platform/media/player.h"
#include "platform/media/publisher.h"
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"
#include "platform/rtmp/rtmpserver.h"
#include "roomprobe.h"
#include "servicestate.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <memory>

using namespace roomtest;
using localservice::MediaService;

namespace {

const QString kHost = QStringLiteral("a1001"); // 小雨, online, free chat, 10 and 40 points a minute

//! A port nothing listens on: bound once to learn a free one, then let go.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

//! Another user in the room, on a connection of its own: what it hears and what it says.
struct Listener
{
    rtmp::NetConnection connection;
    QList<QVariantList> lines; //!< the r1 arguments it was called with

    // The handler is set before connecting so that no early r1 is missed. The eight connect
    // arguments follow the order the app itself uses: name, application, host, member id,
    // connection id, sex, sex type and age. The empty member id makes this user a guest.
    Listener(quint16 port, const QString &aid, const QString &name, const QString &connectId)
    {
        connection.setClient([this](const QString &m, const QVariantList &a) -> std::optional<QVariant> {
            if (m == u"r1")
                lines << a;
            // Every method gets an empty answer, including those this listener does not record.
            return QVariant();
        });
        connection.connect(
            u"rtmp://127.0.0.1:" + QString::number(port) + u"/FCS_CHAT3/" + aid,
            {name, QStringLiteral("UU_APP"), aid, QString(), connectId, QStringLiteral("0"), QString(), QString()});
    }
    // Argument 4 of r1 is the text of the line. value() gives an empty variant when a call is
    // shorter, which then shows up as an empty string.
    QStringList says() const
    {
        QStringList out;
        for (const QVariantList &l : lines)
            out << l.value(4).toString();
        return out;
    }
    // SENT takes eight arguments in a fixed order: colour, text, addressee, AUTOTO, mood, music,
    // word mood and word sign. The addressee is left empty here.
    void say(const QString &text)
    {
        connection.call(QStringLiteral("SENT"), nullptr,
                        {QStringLiteral("000000"), text, QString(), QStringLiteral("1"), QString(), QString(),
                         QString(), QString()});
    }
};

} // namespace

// Every test runs a real client, FMS, against a MediaService of its own, both in this process and
// served by the same event loop. An action starts with DOCONNECT() or Model::setValue(), the
// server answers over the connection, and the outcome is read from three places: the keys in
// m_log, the fields of Model::FMS and Model::USER, and the calls the server recorded. As keys and
// calls pile up, tests clear them just before the action they are about to check.
class TstRoomVisit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fcsStatOverTheWire_data();
    void fcsStatOverTheWire();
    void connectAddressAndArguments();
    void connectsOverIpv6();
    void portWalkReachesTheServer();
    void laterVisitsPlayTheHostOnAnyPort();
    void refusals_data();
    void refusals();
    void serverChecksConnectArguments_data();
    void serverChecksConnectArguments();
    void stalledConnectFails();
    void droppedConnectionIsClosed();
    void serverCloseIsReported();
    void keepAlive();
    void chatLinesGoRoundTheRoom();
    void refusedLinesAreNotSent();
    void chatRightsByRoomMode_data();
    void chatRightsByRoomMode();
    void wholeVisit();
    void pointsRunOut();
    void hostEndsPaidVideo();

private:
    void connectRoom(const QString &aid = kHost);
    void waitForKey(const QString &key, int timeoutMs = 5000);
    void logInAsDemo();

    // The order matters: the state uses the directory, the server holds a plain pointer to the
    // state, and the client talks to the server, so cleanup() releases them from the last to the
    // first.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<localservice::ServiceState> m_state;
    std::unique_ptr<MediaService> m_media;
    std::unique_ptr<FMS> m_fms;
    std::unique_ptr<KeyLog> m_log;
};

void TstRoomVisit::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    localservice::ServiceState::Options so;
    so.dataDir = m_dir->path();
    so.fastHash = true;
    m_state = std::make_unique<localservice::ServiceState>(so);
    QString error;
    QVERIFY2(m_state->open(&error), qPrintable(error));
    MediaService::Options mo;
    // Ten ports, as the client's list has: a later connect takes any of them.
    mo.ports = QList<quint16>(10, 0);
    // A billed minute lasts 400 ms here, which lets a paid visit run out of points within a test;
    // wholeVisit() sets a far longer one for itself.
    mo.minuteMs = 400;
    mo.hostAnswerMs = 20;
    mo.callLog = 64;
    m_media = std::make_unique<MediaService>(m_state.get(), mo);
    QVERIFY2(m_media->start(&error), qPrintable(error));
    QCOMPARE(m_media->ports().size(), 10);

    Model::resetForTest();
    Model::getModel();
    FmsModel *f = Model::FMS;
    f->FCS_IP = QStringLiteral("127.0.0.1");
    // The client's list is filled in the server's order, so index n in PORT_LIST and ports().at(n)
    // mean the same port.
    f->PORT_LIST.clear();
    for (quint16 port : m_media->ports())
        f->PORT_LIST << QString::number(port);
    f->AID = kHost;
    f->CONNECT_ID = QStringLiteral("QW12ER");
    Model::USER->NAME = QStringLiteral("訪客42");
    Model::USER->FID = QStringLiteral("4826093");
    m_fms = std::make_unique<FMS>(Model::USER, Model::ROOM);
    // Created after the client, so the keys begin with what the test itself sets off.
    m_log = std::make_unique<KeyLog>();
}

// The client is reset and destroyed while the server is still up, and the model is reset before
// the server and its state go.
void TstRoomVisit::cleanup()
{
    m_log.reset();
    // Null when init() stopped at a failed check before the client was made.
    if (m_fms) {
        Model::FMS->RESET();
        m_fms->RESET();
        m_fms.reset();
    }
    // Only wholeVisit() installs scripted devices, but removing them here also covers a run of it
    // that ended early at a failed check.
    capture::ScriptedDevices::uninstall();
    Model::resetForTest();
    m_media.reset();
    m_state.reset();
    m_dir.reset();
}

// Matches a key alone or followed by a colon or an at sign, so a key that merely starts with the
// same characters does not count. It searches everything logged since the last clear, and a key
// from an earlier step would satisfy it at once. On a timeout the macro leaves this helper only:
// the failure is recorded and the caller runs on.
void TstRoomVisit::waitForKey(const QString &key, int timeoutMs)
{
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(m_log->keys.cbegin(), m_log->keys.cend(),
                                         [&key](const QString &k) {
                                             return k == key || k.startsWith(key + u':') || k.startsWith(key + u'@');
                                         }),
                             timeoutMs);
}

// NET_202 reports the connection and ACT_235 the entry into the room, so both are awaited. As
// ACT_235 also carries the server's refusals of chat lines, tests that wait for one of those clear
// the log after this call.
void TstRoomVisit::connectRoom(const QString &aid)
{
    Model::FMS->AID = aid;
    m_fms->DOCONNECT();
    waitForKey(Model::NET_202);
    // The user is in the room once the server has put the user in its list.
    waitForKey(Model::ACT_235);
}

// Fills in the user record and sends nothing. It must run before the connect, because the member
// id travels in the connect arguments and the nickname and password in the UID_LOGON call that
// follows.
void TstRoomVisit::logInAsDemo()
{
    const auto demo = m_state->memberByNickname(QStringLiteral("demo"));
    QVERIFY(demo);
    UserModel *u = Model::USER;
    u->NICKNAME = QStringLiteral("demo");
    u->UIDPASSWORD = QStringLiteral("demo1234");
    u->NAME = demo->name;
    u->U_ID = demo->uid;
    u->LTYPE = QStringLiteral("UU");
}

// The rows come from fcsstatrows.h, so a change there changes the cases run here.
void TstRoomVisit::fcsStatOverTheWire_data()
{
    addFcsStatRows();
}

// Sends one FCS_STAT from the server and checks three things: the value the client returned, the
// keys it fired and the model fields it left behind. The client's handler is wrapped so that keys
// and fields are captured at the moment the call returns, before any later message can change
// them.
void TstRoomVisit::fcsStatOverTheWire()
{
    QFETCH(QString, setup);
    QFETCH(QString, code);
    QFETCH(QVariant, data);
    QFETCH(QString, array);
    QFETCH(QString, keys);
    QFETCH(double, ret);
    QFETCH(QString, expect);
    connectRoom();
    // The records as the direct test starts them; the welcome has filled them in.
    FmsModel *f = Model::FMS;
    f->NAME = QStringLiteral("Host");
    f->CONNECT_ID = QStringLiteral("ABC123");
    f->ALERT_STAT = QStringLiteral("");
    f->PAY5 = f->PAY6 = f->PAY7 = f->TOTAL_PAY = f->ALERT_STAT_TIME = 0;
    f->VIEW = 1;
    f->AVSHOW1 = f->AVSHOW2 = QStringLiteral("");
    f->LOGON_STAT = QStringLiteral("0");
    Model::USER->VIEW = 0;
    Model::USER->NAME = QStringLiteral("");
    // Applied after the common values so that a row can override them, and before the log is
    // cleared so that keys fired by the setup are not counted.
    apply(setup);
    m_log->keys.clear();
    // What the call itself fired, taken as it returns: answers to what it sent may come before
    // the server sees its result.
    std::optional<QStringList> firedByCall, wrongFields;
    FMS_CLIENT *client = m_fms->client();
    KeyLog *log = m_log.get();
    Model::FMS->CLIENT_NC->setClient([&, client, log](const QString &m, const QVariantList &a) {
        const std::optional<QVariant> r = client->invoke(m, a);
        // Only the first FCS_STAT is captured; a later one must not overwrite what this call did.
        if (m == u"FCS_STAT" && !firedByCall) {
            firedByCall = log->keys;
            wrongFields = mismatches(expect);
        }
        return r;
    });

    std::optional<QVariant> answer;
    // The answer comes back through the event loop, which is why the next step waits for it
    // instead of reading it straight away.
    m_media->callRoom(kHost, QStringLiteral("FCS_STAT"), {code, data, roomtest::array(array)},
                      [&answer](const QString &, bool ok, const QVariant &value) {
                          answer = ok ? value : QVariant(QStringLiteral("_error"));
                      });
    QTRY_VERIFY(answer.has_value());
    QCOMPARE(answer->toDouble(), ret);
    // Checked before the two optionals are dereferenced: they stay empty if the wrapper never saw
    // an FCS_STAT.
    QVERIFY(firedByCall);
    // The keys are joined with spaces, so their order and number count as well as their names.
    QCOMPARE(firedByCall->join(u' '), keys);
    QCOMPARE(*wrongFields, QStringList());
}

// Runs a second server on the IPv6 loopback with the state shared by init(), and points the client
// at it.
void TstRoomVisit::connectsOverIpv6()
{
    MediaService::Options mo;
    mo.address = QHostAddress::LocalHostIPv6;
    mo.hostStreams = false;
    MediaService media6(m_state.get(), mo);
    QString error;
    QVERIFY2(media6.start(&error), qPrintable(error));
    QSignalSpy joined(&media6, &MediaService::clientJoined);
    FmsModel *f = Model::FMS;
    f->FCS_IP = QStringLiteral("::1");
    f->PORT_LIST.clear();
    // Ten entries with the same port keep the list at its usual length while making every choice
    // of index lead to this server.
    for (int i = 0; i < 10; ++i)
        f->PORT_LIST << QString::number(media6.ports().at(0));
    connectRoom();
    // The address needs brackets in the URL, since its own colons could not be told from the one
    // before the port.
    QCOMPARE(f->FCS, u"rtmp://[::1]:" + QString::number(media6.ports().at(0)) + u'/');
    QCOMPARE(joined.size(), 1);
    QCOMPARE(media6.clientCount(kHost), 1);
    QCOMPARE(f->NAME, QString::fromUtf8("小雨"));
}

void TstRoomVisit::connectAddressAndArguments()
{
    logInAsDemo();
    UserModel *u = Model::USER;
    u->SEX = QStringLiteral("1");
    // Nothing in the app sets these two; distinct values here show where each one travels.
    u->SEXTYPE = QStringLiteral("st");
    u->AGE = QStringLiteral("33");
    // Copied before the connect, so that the expected arguments do not depend on what the server
    // writes back into the records.
    const QString uid = u->U_ID;
    const QString connectId = Model::FMS->CONNECT_ID;
    // Both spies must exist before DOCONNECT(), or the signals of this connect would be missed.
    QSignalSpy asked(m_media.get(), &MediaService::connectAsked);
    QSignalSpy joined(m_media.get(), &MediaService::clientJoined);
    m_fms->DOCONNECT();
    waitForKey(Model::NET_202);
    QCOMPARE(Model::FMS->FCS, u"rtmp://127.0.0.1:" + QString::number(m_media->ports().at(0)) + u'/');
    QCOMPARE(Model::FMS->CLIENT_NC->uri(), Model::FMS->FCS + u"FCS_CHAT3/" + kHost);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).at(0).toString(), u"FCS_CHAT3/" + kHost);
    QCOMPARE(asked.at(0).at(1).toList(),
             (QVariantList{u->NAME, QStringLiteral("UU_APP"), kHost, uid, connectId, QStringLiteral("1"),
                           QStringLiteral("st"), QStringLiteral("33")}));
    QTRY_COMPARE(joined.size(), 1);
    // The welcome, then the member's log-in with its eight arguments.
    QTRY_VERIFY(!m_media->calls().isEmpty());
    const localservice::MediaCall login = m_media->calls().first();
    QCOMPARE(login.method, QStringLiteral("UID_LOGON"));
    QCOMPARE(login.args.size(), 8);
    QCOMPARE(login.args.mid(0, 6), (QVariantList{QStringLiteral("demo"), u->NAME, QStringLiteral("demo1234"),
                                                 QStringLiteral("1"), QStringLiteral("st"), QStringLiteral("33")}));
    // The seventh argument has to arrive as a real null, so its type is checked; comparing it as
    // text could not tell it from an empty string.
    QVERIFY(login.args.at(6).metaType().id() == QMetaType::Nullptr);
    QCOMPARE(login.args.at(7).toString(), kHost);
    waitForKey(Model::MSG_PAY_122);
    QCOMPARE(Model::FMS->LOGON_STAT, QStringLiteral("1"));
    QCOMPARE(Model::USER->U_ID, m_state->memberByNickname(QStringLiteral("demo"))->uid);
    // The balance is known only after the log-in has been answered, hence the wait for MSG_PAY_122
    // above.
    QCOMPARE(Model::USER->UP2_AC, 1000.0);
    QCOMPARE(Model::FMS->NAME, QString::fromUtf8("小雨")); // decoded from the escaped welcome
    // The host's two prices a minute: wholeVisit() is charged 10 for one-to-many and 40 for
    // one-to-one.
    QCOMPARE(Model::FMS->PAY6, 10.0);
    QCOMPARE(Model::FMS->PAY7, 40.0);
    waitForKey(Model::MSG_PAY_164); // the host is online
    QCOMPARE(Model::FMS->ALERT_STAT, QStringLiteral("200"));
}

void TstRoomVisit::portWalkReachesTheServer()
{
    FmsModel *f = Model::FMS;
    const QString live = QString::number(m_media->ports().at(1));
    // Only index 0 is live; indexes 1 to 9 are closed ports.
    f->PORT_LIST = {live, QString::number(closedPort()), QString::number(closedPort())};
    for (int i = 3; i < 10; ++i)
        f->PORT_LIST << QString::number(closedPort());
    f->PORT_NU = 3; // the next try is index 2, then 1, then 0
    QStringList tried;
    // One DOCONNECT() is one attempt, and the client does not go on to the next port by itself.
    // PORT_NU goes from 3 to 2 and fails, to 1 and fails, then to 0 and gets in.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_log->keys.clear();
        m_fms->DOCONNECT();
        // Read right after the call, when PORT_NU already holds the index this attempt uses.
        tried << f->PORT_LIST.at(int(f->PORT_NU));
        QTRY_VERIFY_WITH_TIMEOUT(!m_log->keys.isEmpty(), 10000);
        if (attempt < 2) {
            QCOMPARE(m_log->keys.first(), QStringLiteral("NET_201:NetConnection.Connect.Failed"));
            QCOMPARE(m_log->keys.size(), 1); // once
            // LOAD_CHK is -999 while a connect is under way, 1 once it is up and 0 when it is
            // down.
            QCOMPARE(f->LOAD_CHK, 0.0);
        }
    }
    QCOMPARE(tried, (QStringList{f->PORT_LIST.at(2), f->PORT_LIST.at(1), live}));
    QCOMPARE(m_log->keys.first(), QStringLiteral("NET_202:NetConnection.Connect.Success"));
    QCOMPARE(f->PORT_NU, 0u);
    QCOMPARE(f->LOAD_CHK, 1.0);
}

void TstRoomVisit::laterVisitsPlayTheHostOnAnyPort()
{
    // 小君 gives free video: her stream plays as soon as a guest is in the room.
    const QString host = QStringLiteral("a1004");
    const QString first = QString::number(m_media->ports().at(0));
    FmsModel *f = Model::FMS;
    int frames = 0;
    // ACT_222 hands over the host's stream; the handler counts the video messages that arrive on
    // it. It stays in place for all visits, while the count starts again with each one.
    m_log->onKey = [this, &frames](const QString &key) {
        if (key != Model::ACT_222)
            return;
        auto *stream = Model::getValue(Model::ACT_222).value<rtmp::NetStream *>();
        QVERIFY(stream);
        connect(stream, &rtmp::NetStream::videoMessage, this, [&frames] { ++frames; });
    };
    // Visit after visit, each left before the next, until three have come in by another port
    // than the first (each does nine times in ten).
    QStringList visits, black;
    int elsewhere = 0;
    // The first visit uses the first port, so at least four visits are needed. The bound of 40
    // ends the loop if the choice never moves, and the check after it then fails.
    for (int visit = 0; visit < 40 && elsewhere < 3; ++visit) {
        if (visit > 0) {
            f->RESET();
            m_fms->RESET();
            m_fms = std::make_unique<FMS>(Model::USER, Model::ROOM);
            // The next visit uses the same name, which the server refuses while the old connection
            // is still in the room.
            QTRY_COMPARE(m_media->clientCount(host), 0);
        }
        // Set after the reset, and always six characters long: the server refuses a connection id
        // of five, and visit % 10 keeps the number to one digit.
        f->CONNECT_ID = QStringLiteral("VISIT%1").arg(visit % 10);
        frames = 0;
        m_log->keys.clear();
        connectRoom(host);
        const QString used = f->FCS.section(u':', -1).chopped(1);
        if (visit == 0)
            QCOMPARE(used, first); // the first connect of a run takes the list's first port
        else if (used != first)
            ++elsewhere;
        // A visit without video does not end the test here; it is noted, so that the final message
        // can list all visits and the ports that stayed black.
        const bool played = QTest::qWaitFor([&frames] { return frames > 0; }, 5000);
        visits << used + (played ? u"+" : u"-");
        if (!played)
            black << used;
    }
    QVERIFY2(elsewhere >= 3, qPrintable(visits.join(u' ')));
    QVERIFY2(black.isEmpty(), qPrintable(QStringLiteral("no video by ports ") + black.join(u' ') +
                                         QStringLiteral("; visits: ") + visits.join(u' ')));
}

void TstRoomVisit::refusals_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("stat");
    QTest::addColumn<QVariant>("data");
    // These codes come without DATA; of the scripted refusals only 6 carries a number, the limit
    // of the room.
    for (const char *s : {"2", "3", "4", "5", "7", "-99", "-200"})
        QTest::addRow("scripted %s", s) << "script" << QString::fromLatin1(s) << QVariant();
    QTest::newRow("scripted 6 with limit") << "script"
                                           << "6" << QVariant(50.0);
    // This row and the two after it reach codes from the scripted list by a real cause in the
    // server's state.
    QTest::newRow("host offline") << "offline"
                                  << "-200" << QVariant();
    QTest::newRow("unknown member") << "member"
                                    << "2" << QVariant();
    QTest::newRow("banned") << "ban"
                            << "-99" << QVariant();
}

// The row's cause is set up before the connect, and the refusal is then followed from the status
// event to the model. The server puts its code in STAT, and any number that goes with it in DATA,
// inside the application object of the rejection.
void TstRoomVisit::refusals()
{
    QFETCH(QString, how);
    QFETCH(QString, stat);
    QFETCH(QVariant, data);
    if (how == u"script")
        m_media->refuseNext(stat, data);
    else if (how == u"offline")
        m_state->setHostState(kHost, QStringLiteral("0"));
    else if (how == u"member")
        Model::USER->U_ID = QStringLiteral("999999");
    else if (how == u"ban")
        m_media->ban(Model::USER->NAME);
    // A starting value that differs from every code in the table, so the later comparison proves
    // that the refusal wrote the field.
    Model::FMS->ALERT_STAT = QStringLiteral("-1");
    m_fms->DOCONNECT();
    waitForKey(Model::NET_203);
    QCOMPARE(m_log->keys.first(), QStringLiteral("NET_203:NetConnection.Connect.Rejected"));
    const QVariantMap app = Model::getValue(Model::NET_203).toMap().value(QStringLiteral("application")).toMap();
    QCOMPARE(app.value(QStringLiteral("STAT")).toString(), stat);
    if (data.isValid())
        QCOMPARE(app.value(QStringLiteral("DATA")).toDouble(), data.toDouble());
    QCOMPARE(Model::FMS->ALERT_STAT, stat);
    QCOMPARE(Model::FMS->LOAD_CHK, 0.0);
    // The name is filled in by the welcome, which a refused user never gets.
    QCOMPARE(Model::FMS->NAME, QString());
    // The server then drops the connection, as the classic server does.
    waitForKey(Model::NET_204);
}

// Most rows change one thing from the admitted row, which has the host a1001, the name N, no
// member id and a connection id of six characters. An empty stat stands for admission.
void TstRoomVisit::serverChecksConnectArguments_data()
{
    QTest::addColumn<QString>("aid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("uid");
    QTest::addColumn<QString>("connectId");
    QTest::addColumn<QString>("stat");
    QTest::addColumn<QVariant>("data");
    const QString demo = QStringLiteral("demo-uid"); // replaced by the demo member's id
    QTest::newRow("connection id of five") << kHost << "N"
                                           << ""
                                           << "AB123"
                                           << "7" << QVariant();
    QTest::newRow("unknown host") << "zz999"
                                  << "N"
                                  << ""
                                  << "AB1234"
                                  << "-200" << QVariant();
    QTest::newRow("offline host") << "a1010"
                                  << "N"
                                  << ""
                                  << "AB1234"
                                  << "-200" << QVariant();
    QTest::newRow("unknown member") << kHost << "N"
                                    << "424242"
                                    << "AB1234"
                                    << "2" << QVariant();
    // FIRST1 and, in the next row, First are the connection id and the name of the user the test
    // puts in the room beforehand.
    QTest::newRow("connection id in use") << kHost << "N"
                                          << ""
                                          << "FIRST1"
                                          << "5" << QVariant();
    QTest::newRow("name in use") << kHost << "First"
                                 << ""
                                 << "AB1234"
                                 << "4" << QVariant();
    QTest::newRow("member twice") << kHost << "N" << demo << "AB1234"
                                  << "3" << QVariant();
    // The arguments are those of the admitted row. What differs is the room limit, which the test
    // sets when it sees this row's tag, so the tag must not be renamed on one side only.
    QTest::newRow("room full") << kHost << "N"
                               << ""
                               << "AB1234"
                               << "6" << QVariant(1.0);
    QTest::newRow("admitted") << kHost << "N"
                              << ""
                              << "AB1234"
                              << "" << QVariant();
}

// Uses bare connections in place of the app's client, so that arguments the client would not send
// can be tried and the server's answer is seen directly.
void TstRoomVisit::serverChecksConnectArguments()
{
    QFETCH(QString, aid);
    QFETCH(QString, name);
    QFETCH(QString, uid);
    QFETCH(QString, connectId);
    QFETCH(QString, stat);
    QFETCH(QVariant, data);
    const QString demoUid = m_state->memberByNickname(QStringLiteral("demo"))->uid;
    if (uid == u"demo-uid")
        uid = demoUid;
    const QString base = u"rtmp://127.0.0.1:" + QString::number(m_media->ports().at(0)) + u"/FCS_CHAT3/";
    const auto join = [&](rtmp::NetConnection &nc, const QString &room, const QVariantList &args) {
        QString code;
        QVariantMap info;
        connect(&nc, &rtmp::NetConnection::netStatus, this,
                [&](const QString &c, const QString &, const QVariantMap &i) {
                    if (code.isEmpty()) {
                        code = c;
                        info = i;
                    }
                });
        nc.setClient([](const QString &, const QVariantList &) { return std::optional<QVariant>(QVariant()); });
        nc.connect(base + room, args);
        // QVERIFY cannot be used here, because it returns without a value and this lambda must
        // return a pair. qFail() only records the failure, and the lambda goes on to return an
        // empty code.
        if (!QTest::qWaitFor([&code] { return !code.isEmpty(); }, 5000))
            QTest::qFail("the connection reported no status within 5 s", __FILE__, __LINE__);
        return std::make_pair(code, info);
    };
    // Someone is in the room already, as a member.
    rtmp::NetConnection first;
    // The first user takes a name, a connection id and a member id, so that each of the three
    // "already in use" refusals has something to clash with.
    const auto [firstCode, firstInfo] = join(first, kHost,
                                             {QStringLiteral("First"), QStringLiteral("UU_APP"), kHost, demoUid,
                                              QStringLiteral("FIRST1"), QStringLiteral("0"), QString(), QString()});
    QCOMPARE(firstCode, QStringLiteral("NetConnection.Connect.Success"));
    // Set only once the first user is in, as that user fills the one place. The refusal then
    // reports the limit, 1, in DATA.
    if (QByteArray(QTest::currentDataTag()) == "room full")
        m_media->setRoomLimit(1);
    rtmp::NetConnection nc;
    const auto [code, info] =
        join(nc, aid, {name, QStringLiteral("UU_APP"), aid, uid, connectId, QStringLiteral("1"), QString(), QString()});
    // The admitted row ends here; two clients in the room show that the second one really got in.
    if (stat.isEmpty()) {
        QCOMPARE(code, QStringLiteral("NetConnection.Connect.Success"));
        QTRY_COMPARE(m_media->clientCount(kHost), 2);
        return;
    }
    QCOMPARE(code, QStringLiteral("NetConnection.Connect.Rejected"));
    const QVariantMap app = info.value(QStringLiteral("application")).toMap();
    QCOMPARE(app.value(QStringLiteral("STAT")).toString(), stat);
    if (data.isValid())
        QCOMPARE(app.value(QStringLiteral("DATA")).toDouble(), data.toDouble());
}

void TstRoomVisit::stalledConnectFails()
{
    m_media->stallNext();
    // Must be set before the connect it applies to; it makes the stalled attempt give up after
    // half a second.
    Model::FMS->CLIENT_NC->setConnectTimeout(500);
    m_fms->DOCONNECT();
    // Read before the event loop has run again, so it shows the state of an attempt still under
    // way.
    QCOMPARE(Model::FMS->LOAD_CHK, -999.0);
    waitForKey(Model::NET_201, 10000);
    QCOMPARE(Model::FMS->LOAD_CHK, 0.0);
    // Nothing reconnects by itself.
    QTest::qWait(200);
    // The filter covers NET_201 to NET_204, so a second attempt or a close reported after the
    // failure would raise the count above one.
    QCOMPARE(m_log->keys.filter(QStringLiteral("NET_20")).size(), 1);
}

// Here the connection is lost without a word from the server; serverCloseIsReported() covers the
// case where the server asks the client to close.
void TstRoomVisit::droppedConnectionIsClosed()
{
    connectRoom();
    QCOMPARE(m_fms->CHECK_FMS(), 1.0);
    m_log->keys.clear();
    m_media->dropAll();
    waitForKey(Model::NET_204);
    QCOMPARE(Model::FMS->LOAD_CHK, 0.0);
    QCOMPARE(m_fms->CHECK_FMS(), 0.0);
    m_log->keys.clear();
    m_media->clearCalls();
    auto say = SayPtr::create();
    say->SAY = QStringLiteral("anyone?");
    Model::setValue(Model::ACT_115, QVariant::fromValue(say));
    // No wait is needed, as the refusal is fired inside setValue() itself.
    QVERIFY(m_log->keys.contains(QStringLiteral("MSG_SAY_102")));
    // A new connect is possible again and works.
    m_fms->DOCONNECT();
    waitForKey(Model::NET_202);
}

void TstRoomVisit::serverCloseIsReported()
{
    connectRoom();
    m_log->keys.clear();
    // Calls the method named close on the client, which is then expected to end the connection
    // itself.
    m_media->callRoom(kHost, QStringLiteral("close"), {});
    waitForKey(Model::NET_204);
    QCOMPARE(Model::FMS->ALERT_STAT, QStringLiteral("-1"));
    QCOMPARE(Model::FMS->LOAD_CHK, 0.0);
    QTRY_COMPARE(m_media->clientCount(kHost), 0);
    // Leaves time for a second NET_204 to appear, so that the count of one below means something.
    QTest::qWait(100);
    QCOMPARE(m_log->keys.filter(QStringLiteral("NET_204")).size(), 1);
}

void TstRoomVisit::keepAlive()
{
    QCOMPARE(Model::FMS->CID_RECONNECT->interval(), 8000);
    connectRoom();
    QVERIFY(Model::FMS->CID_RECONNECT->isActive());
    // Shortened here so the test need not wait 8 s a tick.
    Model::FMS->CID_RECONNECT->setInterval(150);
    Model::FMS->CID_RECONNECT->start();
    // Any value other than zero would do: the check for 0 further down shows that the keep-alive
    // cleared it.
    Model::FMS->FMS_CONNECT_LTIME = 7;
    m_media->clearCalls();
    QTRY_VERIFY(m_media->calls().size() >= 3);
    for (const localservice::MediaCall &c : m_media->calls()) {
        QCOMPARE(c.method, QStringLiteral("CHECK_ONLINE"));
        QCOMPARE(c.args, (QVariantList{kHost, QStringLiteral("QW12ER")}));
    }
    QTRY_COMPARE(Model::FMS->FMS_CHECK_ONLINE_LTIME, 0u);
    // Three calls at 8 each make 24: the counter goes up by the nominal 8 s a tick, not by the
    // shortened interval.
    QVERIFY(Model::FMS->FMS_READ_LTIME >= 24);
    QCOMPARE(Model::FMS->FMS_CONNECT_LTIME, 0u);
    // Down: the ticks go on and call nothing (a call would move the read counter).
    Model::FMS->LOAD_CHK = 0;
    const quint32 read = Model::FMS->FMS_READ_LTIME;
    // Longer than three ticks of 150 ms, so a call made while down would have moved the counter by
    // now.
    QTest::qWait(500);
    QCOMPARE(Model::FMS->FMS_READ_LTIME, read);
    QVERIFY(Model::FMS->CID_RECONNECT->isActive());
}

void TstRoomVisit::chatLinesGoRoundTheRoom()
{
    connectRoom();
    // A second user in the room, by another port, hears the line; the sender gets no copy of its
    // own, which its room showed as it sent it.
    Listener other(m_media->ports().at(1), kHost, QStringLiteral("Other"), QStringLiteral("ZZ99ZZ"));
    // Both must be in the room before anything is said, or the listener could miss the line.
    QTRY_COMPARE(m_media->clientCount(kHost), 2);
    QStringList ownHeard;
    // ACT_240 is the key under which a line from the room reaches this user; the texts are
    // collected to show which lines came back.
    m_log->onKey = [&ownHeard](const QString &key) {
        if (key == Model::ACT_240)
            ownHeard << Model::getValue(Model::ACT_240).value<SayPtr>()->SAY;
    };
    // connectRoom() has already logged an ACT_235. Without this clear, the wait for the refusal
    // below would end at once.
    m_log->keys.clear();
    m_media->clearCalls();
    auto say = SayPtr::create();
    // The fields get distinct values so that the comparison of the SENT arguments shows the place
    // of each one.
    say->COLOR = QStringLiteral("000000");
    say->SAY = QString::fromUtf8("你好");
    say->TONAME = QString::fromUtf8("小雨");
    say->AUTOTO = QStringLiteral("1");
    say->MOOD = QStringLiteral("m");
    say->MUSIC = QStringLiteral("mu");
    say->WORD_MOOD = QStringLiteral("wm");
    say->WORD_SIGN = QStringLiteral("ws");
    // Two lines at once: the second comes within the second and the server refuses it.
    Model::setValue(Model::ACT_115, QVariant::fromValue(say));
    Model::setValue(Model::ACT_115, QVariant::fromValue(say));
    QTRY_VERIFY(other.says().contains(QString::fromUtf8("你好")));
    // In r1, argument 2 is the sender's name, 5 the addressee and 12 the room.
    const QVariantList line = other.lines.last();
    QCOMPARE(line.value(2).toString(), Model::USER->NAME);
    QCOMPARE(line.value(5).toString(), QString::fromUtf8("小雨"));
    QCOMPARE(line.value(12).toString(), kHost);
    // The server records the refused line as well, so two calls are expected although only one
    // goes round the room.
    QTRY_COMPARE(m_media->calls().size(), 2);
    const localservice::MediaCall sent = m_media->calls().first();
    QCOMPARE(sent.method, QStringLiteral("SENT"));
    QCOMPARE(sent.args, (QVariantList{QStringLiteral("000000"), QString::fromUtf8("你好"), QString::fromUtf8("小雨"),
                                      QStringLiteral("1"), QStringLiteral("m"), QStringLiteral("mu"),
                                      QStringLiteral("wm"), QStringLiteral("ws")}));
    // The refusal of the second line comes to the sender after anything the server sent it for
    // the first: by then a copy of its own line would have arrived.
    waitForKey(Model::ACT_235);
    QCOMPARE(Model::getValue(Model::ACT_235).toList().value(1).toString(), QStringLiteral("-101"));
    QVERIFY2(!ownHeard.contains(QString::fromUtf8("你好")), qPrintable(ownHeard.join(u'|')));
    // Exactly one copy: the refused line reached nobody.
    QCOMPARE(other.says().count(QString::fromUtf8("你好")), 1);

    // The other user's line comes to this one, and not back to the other.
    QTest::qWait(1000); // a line a second from each user
    other.say(QStringLiteral("hi there"));
    QTRY_VERIFY(ownHeard.contains(QStringLiteral("hi there")));
    QCOMPARE(Model::getValue(Model::ACT_240).value<SayPtr>()->NAME, QStringLiteral("Other"));
    // Gives a stray copy time to come back to its sender before its absence is checked.
    QTest::qWait(200);
    QVERIFY(!other.says().contains(QStringLiteral("hi there")));
}

// Three lines go out in turn and only the last may reach the server. They share one connection and
// so arrive in order: by the time "passes" is there, either refused line would have been recorded
// too.
void TstRoomVisit::refusedLinesAreNotSent()
{
    connectRoom();
    m_media->clearCalls();
    m_log->keys.clear();
    const auto line = [](const QString &text) {
        auto say = SayPtr::create();
        say->COLOR = QStringLiteral("000000");
        say->SAY = text;
        say->AUTOTO = QStringLiteral("1");
        Model::setValue(Model::ACT_115, QVariant::fromValue(say));
    };
    Model::FMS->VIEW = 2; // the room in one-to-many, the user not
    Model::USER->VIEW = 1;
    line(QStringLiteral("refused"));
    // VIEW goes back to 1 so that the second line is stopped by PAY5 alone, which gives
    // MSG_SAY_101 where the first gave MSG_SAY_100.
    Model::FMS->VIEW = 1;
    Model::FMS->PAY5 = 6;
    line(QStringLiteral("refused too"));
    Model::FMS->PAY5 = 0;
    line(QStringLiteral("passes"));
    QCOMPARE(m_log->keys.filter(QStringLiteral("MSG_SAY_")),
             (QStringList{QStringLiteral("MSG_SAY_100"), QStringLiteral("MSG_SAY_101")}));
    QTRY_COMPARE(m_media->calls().size(), 1);
    QCOMPARE(m_media->calls().first().args.value(1).toString(), QStringLiteral("passes"));
}

// For the room modes the refusal is -400 less the mode, so mode 4 gives -404. Mode 1 lets members
// through, while modes 5 and 6 refuse even a member.
void TstRoomVisit::chatRightsByRoomMode_data()
{
    QTest::addColumn<quint32>("mode");
    QTest::addColumn<bool>("member");
    QTest::addColumn<QString>("toName");
    QTest::addColumn<QString>("code");
    QTest::newRow("members only, guest") << 1u << false << ""
                                         << "-401";
    QTest::newRow("members only, member") << 1u << true << ""
                                          << "";
    QTest::newRow("one-to-many only") << 4u << false << ""
                                      << "-404";
    QTest::newRow("one-to-one only") << 6u << true << ""
                                     << "-406";
    QTest::newRow("VIP one-to-one") << 5u << true << ""
                                    << "-405";
    // The name is the one init() gives the user, which makes the line addressed to its own sender.
    QTest::newRow("to oneself") << 0u << false << "訪客42"
                                << "-660";
    QTest::newRow("to nobody here") << 0u << false << "Nobody"
                                    << "-666";
    QTest::newRow("free chat") << 0u << false << ""
                               << "";
}

void TstRoomVisit::chatRightsByRoomMode()
{
    QFETCH(quint32, mode);
    QFETCH(bool, member);
    QFETCH(QString, toName);
    QFETCH(QString, code);
    // Mode and member data are both set before the connect, so the visit starts with them.
    m_state->setHostMode(kHost, mode);
    if (member)
        logInAsDemo();
    connectRoom();
    // Until the log-in has been answered the server may still see a guest, and the member rows
    // would get the wrong refusal.
    if (member)
        waitForKey(Model::MSG_PAY_122);
    // Someone else in the room hears what the server lets through.
    Listener other(m_media->ports().at(2), kHost, QStringLiteral("Other"), QStringLiteral("ZZ99ZZ"));
    QTRY_COMPARE(m_media->clientCount(kHost), 2);
    // The client's own gates would stop these lines; the server checks them on its side too.
    m_log->keys.clear();
    m_media->clearCalls();
    Model::FMS->CLIENT_NC->call(QStringLiteral("SENT"), nullptr,
                                {QStringLiteral("000000"), QStringLiteral("hi"), toName, QStringLiteral("1"), QString(),
                                 QString(), QString(), QString()});
    if (code.isEmpty()) {
        QTRY_VERIFY(other.says().contains(QStringLiteral("hi")));
        QVERIFY(m_log->keys.filter(QStringLiteral("ACT_235")).isEmpty());
    } else {
        waitForKey(Model::ACT_235);
        QCOMPARE(Model::getValue(Model::ACT_235).toList().value(1).toString(), code);
        QVERIFY(!other.says().contains(QStringLiteral("hi")));
    }
}

// Follows one member through a visit: chat, one-to-many video, stop, one-to-one video with the own
// camera, stop. The steps depend on each other, as each starts from the view and the balance the
// one before it left: 1000 points, 980 after two minutes of one-to-many, 940 after one minute of
// one-to-one.
void TstRoomVisit::wholeVisit()
{
    // Installed before the camera object is made, so that it finds these devices and no real ones.
    capture::ScriptedDevices::install(
        {capture::ScriptedCamera{QStringLiteral("front"), capture::Position::Front, {}, 30, false}},
        {capture::ScriptedMicrophone{QStringLiteral("mic"), {}, 440, 0.5, false}});
    FMS_CAMERA camera;
    Model::APP->SERVER_CAMERA = &camera;
    camera.AV_CONNECT();

    // Connect and log in as a member.
    logInAsDemo();
    // A copy, because the optional it is taken from ends with this statement while the id is
    // needed later.
    const localservice::Member demo = *m_state->memberByNickname(QStringLiteral("demo"));
    connectRoom();
    waitForKey(Model::MSG_PAY_122);
    QCOMPARE(Model::USER->UP2_AC, 1000.0);
    waitForKey(Model::MSG_PAY_164);

    // Chat, heard by another user in the room, who then leaves.
    {
        Listener other(m_media->ports().at(3), kHost, QStringLiteral("Other"), QStringLiteral("ZZ99ZZ"));
        QTRY_COMPARE(m_media->clientCount(kHost), 2);
        auto say = SayPtr::create();
        say->COLOR = QStringLiteral("000000");
        say->SAY = QStringLiteral("hello");
        say->AUTOTO = QStringLiteral("1");
        Model::setValue(Model::ACT_115, QVariant::fromValue(say));
        QTRY_VERIFY(other.says().contains(QStringLiteral("hello")));
    }
    QTRY_COMPARE(m_media->clientCount(kHost), 1);

    // One-to-many: asked, accepted, the host's stream plays, billed for two minutes. The minutes
    // pass when the test says, so the balances can be checked exactly.
    m_media->setMinuteMs(3600 * 1000);
    QSignalSpy billed(m_media.get(), &MediaService::billed);
    m_log->keys.clear();
    m_media->clearCalls();
    Model::setValue(Model::CON_205);
    // Set by the request itself, before the server has answered.
    QCOMPARE(Model::FMS->ALERT_STAT, QStringLiteral("106"));
    QTRY_VERIFY(!m_media->calls().isEmpty());
    const localservice::MediaCall pay = m_media->calls().first();
    QCOMPARE(pay.method, QStringLiteral("PAY_ACTION"));
    // Host, the mode 2 for one-to-many given twice, the connection id, an empty text and the
    // user's FID. The stop further down sends the same list with the mode negated.
    QCOMPARE(pay.args, (QVariantList{kHost, 2.0, 2.0, QStringLiteral("QW12ER"), QString(), QStringLiteral("4826093")}));
    waitForKey(Model::MSG_PAY_147);
    waitForKey(Model::MSG_PAY_148);
    QCOMPARE(Model::USER->VIEW, 2.0);
    waitForKey(Model::ACT_222);
    QCOMPARE(Model::FMS->AVSHOW2, MediaService::hostStreamName(kHost));
    waitForKey(Model::MSG_PAY_149); // the first minute, paid as it starts
    QCOMPARE(Model::USER->UP2_AC, 1000.0 - 10);
    m_log->keys.clear();
    // The log was cleared just before, so the MSG_PAY_149 awaited next can only belong to this
    // second minute.
    m_media->advanceMinute(kHost);
    waitForKey(Model::MSG_PAY_149);
    QCOMPARE(billed.size(), 2);
    QCOMPARE(Model::USER->UP2_AC, 1000.0 - 2 * 10);
    QCOMPARE(Model::FMS->ALERT_STAT, QStringLiteral("116"));
    QCOMPARE(Model::FMS->TOTAL_PAY, 20.0);
    // The server's own record must agree with the balance shown to the client: 1000 less two
    // minutes at 10.
    QCOMPARE(m_state->memberByNickname(QStringLiteral("demo"))->points, 980.0);
    QVERIFY(m_state->paidHosts(demo.id).contains(kHost));
    QTRY_COMPARE(Model::FMS->CLIENT_STAT, 1.0); // the host's stream plays
    // The host's generated picture and tone arrive and decode.
    QSignalSpy hostSound(Model::FMS->IN_NS_MIC.data(), &rtmp::NetStream::audioMessage);
    media::Player player;
    player.setSoundOutputEnabled(false);
    player.setVideoStream(Model::FMS->IN_NS);
    QTRY_VERIFY_WITH_TIMEOUT(player.framesDecoded() >= 2, 5000);
    QCOMPARE(player.videoSize(), QSize(320, 240));
    QCOMPARE(player.videoCodec(), 2); // Sorenson H.263
    QTRY_VERIFY(hostSound.size() >= 2);

    // Stop.
    m_log->keys.clear();
    m_media->clearCalls();
    Model::setValue(Model::CON_206);
    // While the stop is under way VIEW holds the negated mode; it becomes 1 once the server has
    // confirmed with MSG_PAY_138.
    QCOMPARE(Model::FMS->VIEW, -2.0);
    waitForKey(Model::MSG_PAY_138);
    QList<localservice::MediaCall> stops;
    // A CHECK_ONLINE from the keep-alive may lie among the calls, so only PAY_ACTION is counted.
    for (const localservice::MediaCall &c : m_media->calls())
        if (c.method == u"PAY_ACTION")
            stops << c;
    QCOMPARE(stops.size(), 1);
    QCOMPARE(stops.at(0).args,
             (QVariantList{kHost, -2.0, -2.0, QStringLiteral("QW12ER"), QString(), QStringLiteral("4826093")}));
    QCOMPARE(Model::FMS->ALERT_STAT, QStringLiteral("115"));
    QCOMPARE(Model::USER->VIEW, 1.0);
    QCOMPARE(Model::FMS->VIEW, 1.0);
    m_media->advanceMinute(kHost);
    QCOMPARE(int(billed.size()), 2); // nothing billed after the stop

    // One-to-one with the own camera and microphone.
    Model::USER->CAM_PUBLISH = QStringLiteral("1");
    Model::USER->MIC_PUBLISH = QStringLiteral("1");
    m_log->keys.clear();
    Model::setValue(Model::CON_207);
    QCOMPARE(Model::FMS->ALERT_STAT, QStringLiteral("107"));
    waitForKey(Model::MSG_PAY_155);
    waitForKey(Model::MSG_PAY_156);
    // The own stream is named U plus the connection id, here UQW12ER, and its sound goes out
    // separately as UQW12ER_MIC.
    QTRY_COMPARE(Model::FMS->AVSHOW1, u"U" + Model::FMS->CONNECT_ID);
    QTRY_VERIFY(Model::FMS->SERVER_NS && Model::FMS->SERVER_NS_MIC);
    rtmp::Server *server = m_media->server();
    const QString app = u"FCS_CHAT3/" + kHost;
    QTRY_VERIFY(server->isPublished(app, Model::FMS->AVSHOW1));
    QTRY_VERIFY(server->isPublished(app, Model::FMS->AVSHOW1 + u"_MIC"));
    QTRY_COMPARE(Model::FMS->SERVER_STAT_CAM, 1.0);
    // The publishers are looked up as children of the two outgoing streams, so they can be found
    // only after both streams exist.
    auto *camPublisher = Model::FMS->SERVER_NS->findChild<media::Publisher *>();
    auto *micPublisher = Model::FMS->SERVER_NS_MIC->findChild<media::Publisher *>();
    QVERIFY(camPublisher && micPublisher);
    QTRY_VERIFY(camPublisher->videoTagsSent() >= 2);
    QTRY_VERIFY(micPublisher->audioTagsSent() >= 2);
    waitForKey(Model::MSG_PAY_157);
    QCOMPARE(Model::USER->UP2_AC, 980.0 - 40);
    // Two minutes of one-to-many and one of one-to-one; the minute advanced after the stop added
    // nothing.
    QCOMPARE(billed.size(), 3);

    // The user stops the camera in one-to-one; then the whole one-to-one.
    Model::setValue(Model::CON_224);
    QVERIFY(!Model::FMS->SERVER_NS);
    QTRY_VERIFY(!server->isPublished(app, Model::FMS->AVSHOW1));
    m_log->keys.clear();
    Model::setValue(Model::CON_208);
    waitForKey(Model::MSG_PAY_138);
    QVERIFY(!Model::FMS->SERVER_NS_MIC);
    QTRY_VERIFY(!server->isPublished(app, Model::FMS->AVSHOW1 + u"_MIC"));
}

// The member has 15 points and a minute costs 10: the first minute leaves 5, which cannot pay for
// a second, so the server ends the video by itself. This relies on the 400 ms minute set in
// init().
void TstRoomVisit::pointsRunOut()
{
    QString reason;
    const auto poor = m_state->registerMember(QStringLiteral("poor"), QStringLiteral("poor1234"), {}, {}, &reason);
    QVERIFY(poor);
    m_state->setNameAndSex(poor->id, QStringLiteral("Poor"), QStringLiteral("0"));
    m_state->addPoints(poor->id, 15);
    UserModel *u = Model::USER;
    u->NICKNAME = QStringLiteral("poor");
    u->UIDPASSWORD = QStringLiteral("poor1234");
    u->NAME = QStringLiteral("Poor");
    u->U_ID = poor->uid;
    // Created before the video starts so that its end cannot be missed; the third value of the
    // signal is the reason.
    QSignalSpy ended(m_media.get(), &MediaService::paidEnded);
    connectRoom();
    waitForKey(Model::MSG_PAY_122);
    Model::setValue(Model::CON_205);
    waitForKey(Model::MSG_PAY_149);
    QCOMPARE(Model::USER->UP2_AC, 5.0);
    waitForKey(Model::MSG_PAY_138, 5000);
    QCOMPARE(ended.size(), 1);
    QCOMPARE(ended.first().at(2).toString(), QStringLiteral("points"));
    QCOMPARE(Model::FMS->ALERT_STAT, QStringLiteral("115"));
    QCOMPARE(Model::USER->VIEW, 1.0);
    // The 5 points left over stay with the member, as no part of a minute is charged.
    QCOMPARE(m_state->memberByNickname(QStringLiteral("poor"))->points, 5.0);
}

// The video ends from the host's side while the member still has points. The user must land in the
// same state as after a stop of their own, with VIEW back at 1.
void TstRoomVisit::hostEndsPaidVideo()
{
    logInAsDemo();
    connectRoom();
    waitForKey(Model::MSG_PAY_122);
    Model::setValue(Model::CON_205);
    waitForKey(Model::MSG_PAY_149);
    m_log->keys.clear();
    m_media->endPaidVideo(kHost);
    waitForKey(Model::MSG_PAY_138);
    QCOMPARE(Model::USER->VIEW, 1.0);
    QCOMPARE(m_state->host(kHost)->r4, QStringLiteral("1"));
    // The host goes offline.
    m_log->keys.clear();
    m_media->setHostOnline(kHost, false);
    waitForKey(Model::MSG_PAY_165);
    QCOMPARE(Model::FMS->ALERT_STAT, QStringLiteral("-300"));
}

QTEST_MAIN(TstRoomVisit)
#include "tst_room_visit.moc"
