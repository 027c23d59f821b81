// The room connection object without a server: construction, the port walk, the status reports,
// the media log-in's gates, the chat-line gates, the paid-video check orders, the stream flags and
// the reset. What goes over the wire is tested against the local service (tst_room_visit).
#include "chat/FMS.h"
#include "chat/FMS_TIMER.h"
#include "model/AppModel.h"
#include "platform/rtmp/netconnection.h"
#include "roomprobe.h"

#include <QTest>
#include <QTimer>
#include <QUrl>
#include <memory>

using namespace roomtest;

namespace {
// Tests hand these codes straight to HandlerFMSStatus, or emit them from the connection, so the
// handling of a status runs without a server having answered.
const QString kFailed = QStringLiteral("NetConnection.Connect.Failed");
const QString kSuccess = QStringLiteral("NetConnection.Connect.Success");
} // namespace

//! Stands in for the capture object: counts the acquisitions the publish operations ask for.
class AcquireProbe : public QObject
{
    Q_OBJECT

public:
    // Q_INVOKABLE lets AV_CONNECT be called by name through Qt's meta-object system, so a plain
    // QObject pointer in Model::APP->SERVER_CAMERA is enough to reach it. publishGates reads the
    // count to learn how far each half of a publish got before it stopped.
    int calls = 0;
    Q_INVOKABLE void AV_CONNECT() { ++calls; }
};

// Drives one FMS object through its public methods, through bus keys and through hand-fed status
// codes, then compares three things: the fields left in the shared Model records, the keys the log
// heard, and the state at the moment a key fired. LOAD_CHK is the field to follow: 0 is down, -999
// is connecting, 1 is up. The records are static and outlive the object, so each test and each
// data row starts from a reset.
class TstFms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row. The records are filled before
    // the FMS object is built on them. The log comes last, so it hears nothing of the construction
    // and its listeners are registered after the object's own; by the time it hears a key, the
    // object's handler has run. CONNECT_ID must be six characters long, or DOCONNECT reports a
    // failure instead of connecting.
    void init()
    {
        Model::resetForTest();
        Model::getModel();
        Model::FMS->AID = QStringLiteral("A100");
        Model::FMS->NAME = QStringLiteral("Host");
        Model::FMS->CONNECT_ID = QStringLiteral("ABC123");
        Model::FMS->FCS_IP = QStringLiteral("127.0.0.1");
        m_fms = std::make_unique<FMS>(Model::USER, Model::ROOM);
        m_log = std::make_unique<KeyLog>();
    }
    // The log goes first: a lambda left in onKey holds references to locals of the test that has
    // just returned, so no key may reach it from here on. The FMS object goes next, while the
    // records it works on are still in place, and the records are reset last.
    void cleanup()
    {
        m_log.reset();
        m_fms.reset();
        Model::resetForTest();
    }

    // Private slots are what Qt Test runs, in this order. A slot ending in _data only builds the
    // table; the slot of the same name without the ending then runs once per row, with init() and
    // cleanup() around each run, so rows share no state.
    void construction();
    void firstConnectGoesTo1935();
    void connectAddressOfTheHost_data();
    void connectAddressOfTheHost();
    void failuresWalkDownThePorts();
    void establishedConnectPicksAnyPort();
    void portIndexSurvivesTheRoomReset();
    void doConnectWhileBusyDoesNothing();
    void wrongConnectIdIsAFailedConnection_data();
    void wrongConnectIdIsAFailedConnection();
    void statusReports_data();
    void statusReports();
    void closedConnectionIsNotConnected();
    void ioErrorOnlyFromTheCurrentConnection();
    void uidLogonGates_data();
    void uidLogonGates();
    void doSendGates_data();
    void doSendGates();
    void lineNamingAnotherRoom_data();
    void lineNamingAnotherRoom();
    void paidCheckOrders_data();
    void paidCheckOrders();
    void hostStreamStatus_data();
    void hostStreamStatus();
    void avShowGates_data();
    void avShowGates();
    void stopShowClosesStreams();
    void publishFlags_data();
    void publishFlags();
    void publishGates_data();
    void publishGates();
    void stopOwnStreamIsAlwaysHonoured_data();
    void stopOwnStreamIsAlwaysHonoured();
    void keepAliveTickWhileDown();
    void resetDetaches();
    void newObjectStopsWhatTheOldOneLeft();

private:
    // Reports a failed connect the way the connection would, without waiting for the network. It
    // also puts LOAD_CHK back to 0; without that the next DOCONNECT would find the object busy and
    // do nothing. Declared outside the slots section, so Qt Test does not take it for a test.
    void failConnect() { m_fms->HandlerFMSStatus(kFailed, QStringLiteral("error"), {}); }
    std::unique_ptr<FMS> m_fms;
    std::unique_ptr<KeyLog> m_log;
};

// The keep-alive timer must exist after construction, repeat every 8000 ms and stand still: it is
// a successful connect that starts it. The interval has to agree with RTIME_TMP, which is checked
// beside it.
void TstFms::construction()
{
    FmsModel *f = Model::FMS;
    QCOMPARE(f->LOAD_CHK, 0.0);
    QCOMPARE(f->RTIME_TMP, 8000u);
    QVERIFY(f->CID_RECONNECT);
    QCOMPARE(f->CID_RECONNECT->interval(), 8000);
    QVERIFY(!f->CID_RECONNECT->isSingleShot());
    QVERIFY(!f->CID_RECONNECT->isActive());
    QVERIFY(f->CLIENT_NC);
    QVERIFY(m_fms->_FMS_TIMER);
    QCOMPARE(m_fms->FMS_NU, 1);
    for (const QString &key : {Model::ACT_115, Model::ACT_227, Model::CON_223, Model::CON_224, Model::CON_225,
                               Model::CON_226, Model::CON_205, Model::CON_206, Model::CON_207, Model::CON_208})
        QVERIFY2(Model::getModel()->listenerCount(key) == 2, qPrintable(key)); // the object and the log
}

// On fresh records the connect goes to index 0 of the port list, which is port 1935. The checks
// run before control returns to the event loop, so they see the connecting state (-999) and no
// network result yet.
void TstFms::firstConnectGoesTo1935()
{
    m_fms->DOCONNECT();
    QCOMPARE(Model::FMS->LOAD_CHK, -999.0);
    QCOMPARE(Model::FMS->PORT_NU, 0u);
    // FCS ends in a slash and stops before the application name. The room's AID is the last part
    // of the path, so A100 gives /FCS_CHAT3/A100.
    QCOMPARE(Model::FMS->FCS + u"FCS_CHAT3/" + Model::FMS->AID, QStringLiteral("rtmp://127.0.0.1:1935/FCS_CHAT3/A100"));
    QVERIFY(QTime::fromString(Model::FMS->START_TIME, QStringLiteral("HH:mm:ss")).isValid());
}

// An IPv6 address needs brackets in a URL, or its colons would run into the port. Brackets already
// there are not doubled, and the long form is shortened to ::1. The percent sign before a zone is
// itself written as %25, so ::1%lo becomes [::1%25lo].
void TstFms::connectAddressOfTheHost_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("fcs"); // empty: no address to connect to
    QTest::newRow("IPv4") << "127.0.0.1"
                          << "rtmp://127.0.0.1:1935/";
    QTest::newRow("name") << "localhost"
                          << "rtmp://localhost:1935/";
    QTest::newRow("IPv6") << "::1"
                          << "rtmp://[::1]:1935/";
    QTest::newRow("IPv6 bracketed") << "[::1]"
                                    << "rtmp://[::1]:1935/";
    QTest::newRow("IPv6 written long") << "0:0:0:0:0:0:0:1"
                                       << "rtmp://[::1]:1935/";
    QTest::newRow("IPv4 in IPv6") << "::ffff:127.0.0.1"
                                  << "rtmp://[::ffff:127.0.0.1]:1935/";
    QTest::newRow("IPv6 with a zone") << "::1%lo"
                                      << "rtmp://[::1%25lo]:1935/";
    // The address check takes any zone text; this one would close the brackets and name a host.
    QTest::newRow("IPv6 zone naming a host") << "::1%x]@elsewhere.example:80/"
                                             << "";
}

// Every address here is on loopback, or none at all: the connects really start.
void TstFms::connectAddressOfTheHost()
{
    QFETCH(QString, host);
    QFETCH(QString, fcs);
    Model::FMS->FCS_IP = host;
    m_fms->DOCONNECT();
    const QUrl url(Model::FMS->CLIENT_NC->uri());
    if (fcs.isEmpty()) {
        QCOMPARE(url.host(), QString());
        // The refused address still ends as an ordinary failed connection, with ERR_101 ahead of
        // NET_201. QTRY_COMPARE keeps the event loop running while it waits, so the keys may
        // arrive after DOCONNECT has returned.
        QTRY_COMPARE(m_log->keys.join(u' '), QStringLiteral("ERR_101 NET_201:NetConnection.Connect.Failed"));
        return;
    }
    // The address is checked as text and again through QUrl: the text shows the exact brackets and
    // escapes, the parsed form shows that port and path are still read as such behind an IPv6
    // host.
    QCOMPARE(Model::FMS->FCS, fcs);
    QCOMPARE(Model::FMS->CLIENT_NC->uri(), fcs + u"FCS_CHAT3/A100");
    QVERIFY(url.isValid());
    QCOMPARE(url.port(), 1935);
    QCOMPARE(url.path(), QStringLiteral("/FCS_CHAT3/A100"));
}

// DOCONNECT itself lowers the index before it connects; the failure report leaves it alone.
// Starting at 8, the first connect uses 7 and the eighth uses 0. From 0 there is nothing lower, so
// the next connect draws an index at random.
void TstFms::failuresWalkDownThePorts()
{
    Model::FMS->PORT_NU = 8;
    QList<quint32> used;
    for (int i = 0; i < 8; ++i) {
        m_fms->DOCONNECT();
        used << Model::FMS->PORT_NU;
        QCOMPARE(Model::FMS->FCS, u"rtmp://127.0.0.1:" + Model::FMS->PORT_LIST.at(int(Model::FMS->PORT_NU)) + u'/');
        failConnect();
    }
    QCOMPARE(used, (QList<quint32>{7, 6, 5, 4, 3, 2, 1, 0}));
    QSet<quint32> after;
    for (int i = 0; i < 200; ++i) {
        // Set back to 0 on each pass, because a drawn index such as 6 would otherwise make the
        // next connect walk down to 5 instead of drawing again.
        Model::FMS->PORT_NU = 0;
        m_fms->DOCONNECT();
        after << Model::FMS->PORT_NU;
        failConnect();
    }
    // With ten equally likely ports, one given port stays undrawn in 200 tries with a chance of
    // 0.9^200, about 7 in 10^10, so a random miss is not a practical cause of failure here. Fewer
    // passes would raise that chance quickly.
    QCOMPARE(after.size(), 10); // random over all ten
}

// Account, password and display name are all set, so the successful connect goes on to send the
// member log-in by itself and LOGON_STAT becomes -999, the pending value. Index 0 afterwards is
// the one from which a later DOCONNECT draws at random.
void TstFms::establishedConnectPicksAnyPort()
{
    apply(QStringLiteral("USER.NICKNAME=a;USER.UIDPASSWORD=p;USER.NAME=N"));
    m_fms->DOCONNECT();
    // The room hears the key with the connection up and the log-in already sent.
    QString seen;
    m_log->onKey = [&seen](const QString &) {
        seen = field(QStringLiteral("LOAD_CHK")) + u'/' + field(QStringLiteral("LOGON_STAT")) + u'/' +
               field(QStringLiteral("PORT_NU"));
    };
    m_fms->HandlerFMSStatus(kSuccess, QStringLiteral("status"), {});
    // Read as LOAD_CHK/LOGON_STAT/PORT_NU, taken inside the key's listener. A handler that fired
    // NET_202 before it sent the log-in would show another value in the middle, even if the fields
    // ended up the same.
    QCOMPARE(seen, QStringLiteral("1/-999/0"));
    QCOMPARE(Model::FMS->PORT_NU, 0u);
    QCOMPARE(Model::FMS->LOAD_CHK, 1.0);
    QVERIFY(Model::FMS->CID_RECONNECT->isActive());
    QCOMPARE(m_log->keys.join(u' '), QStringLiteral("NET_202:NetConnection.Connect.Success"));
}

// Leaving a room and entering another must go on down the port list, not begin again at a port
// that has just failed. The index goes from 5 to 4 on the first connect, both resets and a new
// object leave it there, and the second connect lowers it to 3.
void TstFms::portIndexSurvivesTheRoomReset()
{
    Model::FMS->PORT_NU = 5;
    m_fms->DOCONNECT();
    failConnect();
    Model::FMS->RESET();
    m_fms->RESET();
    // make_unique runs before the assignment destroys the old object, so for a moment two FMS
    // objects exist on the same records. The RESET above has already detached the old one from the
    // bus.
    m_fms = std::make_unique<FMS>(Model::USER, Model::ROOM);
    Model::FMS->CONNECT_ID = QStringLiteral("ABC123");
    m_fms->DOCONNECT();
    QCOMPARE(Model::FMS->PORT_NU, 3u);
}

// Both busy states are covered: -999 while a connect is under way and 1 once it is up. In either,
// a further DOCONNECT must leave the port index and LOAD_CHK as they are.
void TstFms::doConnectWhileBusyDoesNothing()
{
    m_fms->DOCONNECT();
    const quint32 port = Model::FMS->PORT_NU;
    m_fms->DOCONNECT();
    QCOMPARE(Model::FMS->PORT_NU, port);
    Model::FMS->LOAD_CHK = 1;
    m_fms->DOCONNECT();
    QCOMPARE(Model::FMS->PORT_NU, port);
    QCOMPARE(Model::FMS->LOAD_CHK, 1.0);
}

// The length must be exactly six: one short, one over and empty are each refused.
void TstFms::wrongConnectIdIsAFailedConnection_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("five") << "ABC12";
    QTest::newRow("seven") << "ABC1234";
    QTest::newRow("empty") << "";
}

// The refusal comes from inside DOCONNECT, so the key is there as soon as it returns, with no
// wait. It still uses up a port step (4 to 3), and LOAD_CHK is already 0 when the key is heard, so
// a listener could connect again. LOGON_STAT ends at -1 here, not at the 0 that a reported failure
// leaves.
void TstFms::wrongConnectIdIsAFailedConnection()
{
    QFETCH(QString, id);
    Model::FMS->CONNECT_ID = id;
    Model::FMS->PORT_NU = 4;
    QString loadAtKey;
    m_log->onKey = [&loadAtKey](const QString &) { loadAtKey = field(QStringLiteral("LOAD_CHK")); };
    m_fms->DOCONNECT();
    QCOMPARE(m_log->keys, QStringList{QStringLiteral("NET_201:NetConnection.Connect.Failed")});
    QCOMPARE(loadAtKey, QStringLiteral("0"));
    QCOMPARE(mismatches(QStringLiteral("LOAD_CHK=0;LOGON_STAT=-1")), QStringList());
    QCOMPARE(Model::FMS->PORT_NU, 3u);
}

void TstFms::statusReports_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariantMap>("info");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expect");
    // Builds a refusal as the server sends it: the reason code sits in application.STAT, with
    // optional extra data in application.DATA.
    const auto app = [](const QVariant &stat, const QVariant &data = {}) {
        return QVariantMap{{QStringLiteral("code"), QStringLiteral("NetConnection.Connect.Rejected")},
                           {QStringLiteral("application"),
                            QVariantMap{{QStringLiteral("STAT"), stat}, {QStringLiteral("DATA"), data}}}};
    };
    // What each report in this table leaves behind, whatever its code: not connected, not logged
    // in, no stream flags and no host name. Rows add the room status they expect to this.
    const QString cleared =
        QStringLiteral("LOAD_CHK=0;LOGON_STAT=0;CLIENT_STAT=0;SERVER_STAT_CAM=0;SERVER_STAT_MIC=0;NAME=");
    // The room status before the report is "115"; the port index is the one the connect used.
    QTest::newRow("failed") << kFailed << QVariantMap{} << "NET_201:NetConnection.Connect.Failed"
                            << cleared + u";ALERT_STAT=115;PORT_NU=0";
    // These refusal codes are copied to ALERT_STAT unchanged, so code 5 turns 115 into 5. A code
    // outside the list, such as 42, or a refusal with no code leaves the 115 that was there.
    for (const char *stat : {"2", "3", "4", "5", "6", "7", "-99", "-200"})
        QTest::addRow("refused %s", stat)
            << "NetConnection.Connect.Rejected" << app(QString::fromLatin1(stat), QStringLiteral("50"))
            << "NET_203:NetConnection.Connect.Rejected"
            << cleared + u";PORT_NU=0;ALERT_STAT=" + QString::fromLatin1(stat);
    QTest::newRow("refused unknown") << "NetConnection.Connect.Rejected" << app(QStringLiteral("42"))
                                     << "NET_203:NetConnection.Connect.Rejected" << cleared + u";ALERT_STAT=115";
    QTest::newRow("refused, no code") << "NetConnection.Connect.Rejected" << QVariantMap{}
                                      << "NET_203:NetConnection.Connect.Rejected" << cleared + u";ALERT_STAT=115";
    QTest::newRow("other") << "NetConnection.Connect.AppShutdown" << QVariantMap{}
                           << "NET_205:NetConnection.Connect.AppShutdown" << cleared + u";ALERT_STAT=115;PORT_NU=0";
}

void TstFms::statusReports()
{
    QFETCH(QString, code);
    QFETCH(QVariantMap, info);
    QFETCH(QString, keys);
    QFETCH(QString, expect);
    m_fms->DOCONNECT();
    // The fields are set to values the report must change. Left at zero, they would pass even if
    // the handler cleared nothing.
    apply(QStringLiteral("LOGON_STAT=-999;CLIENT_STAT=1;ALERT_STAT=115"));
    Model::FMS->SERVER_STAT_CAM = Model::FMS->SERVER_STAT_MIC = 1;
    // Starts as a question mark so that a key that was never heard cannot pass for an emptied
    // name.
    QString seenName = QStringLiteral("?");
    m_log->onKey = [&seenName](const QString &) { seenName = Model::FMS->NAME; };
    m_fms->HandlerFMSStatus(code, QStringLiteral("error"), info);
    QCOMPARE(m_log->keys.join(u' '), keys);
    QCOMPARE(seenName, QString()); // the room hears the key after the clearing
    QCOMPARE(mismatches(expect), QStringList());
    // A refusal's report carries the server's object as it came.
    const QString key = keys.section(u':', 0, 0);
    const QVariantMap report = Model::getValue(key).toMap();
    QCOMPARE(report.value(QStringLiteral("code")).toString(), code);
    QCOMPARE(report.value(QStringLiteral("application")).toMap(), info.value(QStringLiteral("application")).toMap());
}

// A close after a good connect differs from a failure: LOAD_CHK drops to 0 but the host's name
// stays. CHECK_FMS must therefore turn to 0 on the connection state alone, since name and room
// status are both still filled in.
void TstFms::closedConnectionIsNotConnected()
{
    m_fms->DOCONNECT();
    m_fms->HandlerFMSStatus(kSuccess, QStringLiteral("status"), {});
    Model::FMS->ALERT_STAT = QStringLiteral("1");
    QCOMPARE(m_fms->CHECK_FMS(), 1.0);
    m_log->keys.clear();
    m_fms->HandlerFMSStatus(QStringLiteral("NetConnection.Connect.Closed"), QStringLiteral("status"), {});
    QCOMPARE(m_log->keys, QStringList{QStringLiteral("NET_204:NetConnection.Connect.Closed")});
    QCOMPARE(Model::FMS->LOAD_CHK, 0.0);
    QCOMPARE(Model::FMS->NAME, QStringLiteral("Host"));
    QCOMPARE(m_fms->CHECK_FMS(), 0.0);
    // A chat line is now refused instead of vanishing.
    m_log->keys.clear();
    m_fms->DOSEND(QStringLiteral("000000"), QStringLiteral("hi"), {}, QStringLiteral("1"), {}, {}, {}, {});
    QCOMPARE(m_log->keys, QStringList{QStringLiteral("MSG_SAY_102")});
}

// The error handler compares the connection that reports with the one the record holds. Once
// CLIENT_NC points elsewhere, the same signal from the earlier connection gives no key.
void TstFms::ioErrorOnlyFromTheCurrentConnection()
{
    rtmp::NetConnection *nc = Model::FMS->CLIENT_NC;
    Q_EMIT nc->ioError(QStringLiteral("broken"));
    QCOMPARE(m_log->keys, QStringList{QStringLiteral("ERR_101")});
    QCOMPARE(Model::FMS->LOAD_CHK, 0.0);
    m_log->keys.clear();
    rtmp::NetConnection other;
    Model::FMS->CLIENT_NC = &other;
    Q_EMIT nc->ioError(QStringLiteral("broken"));
    QVERIFY(m_log->keys.isEmpty());
    // The record must not be left pointing at a local that ends with this function, so the
    // object's own connection is put back before cleanup() runs.
    Model::FMS->CLIENT_NC = nc;
}

// The rows fix the order of the checks. A log-in already pending stops everything, so the old U_ID
// stays. A half-filled record, with only an account or only a password, goes no further either.
// The id is then cleared before the connection is checked, which is why the row without a
// connection loses U_ID yet sends nothing. A guest has neither account nor password:
// UPDATE_SET_LIVE is set, but LOGON_STAT stays 0.
void TstFms::uidLogonGates_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("expect");
    QTest::newRow("member") << "USER.NICKNAME=a;USER.UIDPASSWORD=p;USER.NAME=N;USER.U_ID=9"
                            << "LOGON_STAT=-999;USER.U_ID=;UPDATE_SET_LIVE=1";
    QTest::newRow("guest") << "USER.NAME=N;USER.U_ID=9"
                           << "LOGON_STAT=0;USER.U_ID=;UPDATE_SET_LIVE=1";
    QTest::newRow("no display name") << "USER.NICKNAME=a;USER.UIDPASSWORD=p;USER.NAME="
                                     << "LOGON_STAT=0;UPDATE_SET_LIVE=0";
    QTest::newRow("account only") << "USER.NICKNAME=a;USER.NAME=N"
                                  << "LOGON_STAT=0;UPDATE_SET_LIVE=0";
    QTest::newRow("password only") << "USER.UIDPASSWORD=p;USER.NAME=N"
                                   << "LOGON_STAT=0;UPDATE_SET_LIVE=0";
    QTest::newRow("pending keeps id") << "USER.NICKNAME=a;USER.UIDPASSWORD=p;USER.NAME=N;LOGON_STAT=-999;USER.U_ID=9"
                                      << "LOGON_STAT=-999;USER.U_ID=9;UPDATE_SET_LIVE=0";
    QTest::newRow("not connected") << "USER.NICKNAME=a;USER.UIDPASSWORD=p;USER.NAME=N;LOAD_CHK=0;USER.U_ID=9"
                                   << "LOGON_STAT=0;USER.U_ID=;UPDATE_SET_LIVE=0";
}

void TstFms::uidLogonGates()
{
    QFETCH(QString, setup);
    QFETCH(QString, expect);
    // Set before apply(), so that a row can override it; the row without a connection does so with
    // LOAD_CHK=0.
    Model::FMS->LOAD_CHK = 1;
    apply(setup);
    m_fms->UID_LOGON();
    QCOMPARE(mismatches(expect), QStringList());
    QVERIFY(m_log->keys.isEmpty());
}

// An empty key means the line passed the gates. MSG_SAY_102 stands for a connection that is not
// ready: not up, no host name or no room status. MSG_SAY_100 and MSG_SAY_101 depend on what the
// user is in: with the room's VIEW at 2 a user at 1 gets 100, and with it at 3 a user at 5 gets
// 101. PAY5 sets a floor of its own: at 6, a user in one-to-many is still refused.
void TstFms::doSendGates_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("key");
    const QString ready = QStringLiteral("LOAD_CHK=1;ALERT_STAT=1;");
    QTest::newRow("not connected") << "LOAD_CHK=-999;ALERT_STAT=1"
                                   << "MSG_SAY_102";
    QTest::newRow("no host name") << ready + u"NAME=" << "MSG_SAY_102";
    QTest::newRow("no room status") << "LOAD_CHK=1;ALERT_STAT="
                                    << "MSG_SAY_102";
    // Only an empty room status blocks the line. The value -1 is text like any other and passes.
    QTest::newRow("old visit's -1 counts") << "LOAD_CHK=1;ALERT_STAT=-1"
                                           << "";
    QTest::newRow("room one-to-many, user none") << ready + u"VIEW=2;USER.VIEW=1" << "MSG_SAY_100";
    QTest::newRow("room one-to-many, user paying") << ready + u"VIEW=2;USER.VIEW=2" << "";
    QTest::newRow("room one-to-one, user none") << ready + u"VIEW=3;USER.VIEW=5" << "MSG_SAY_101";
    QTest::newRow("room one-to-one, user one-to-many") << ready + u"VIEW=3;USER.VIEW=2" << "";
    QTest::newRow("mode 3, user none") << ready + u"PAY5=3;USER.VIEW=1" << "MSG_SAY_100";
    QTest::newRow("mode 4, user one-to-one") << ready + u"PAY5=4;USER.VIEW=3" << "";
    QTest::newRow("mode 6, user one-to-many") << ready + u"PAY5=6;USER.VIEW=2" << "MSG_SAY_101";
    QTest::newRow("mode 5, user one-to-one") << ready + u"PAY5=5;USER.VIEW=3" << "";
    QTest::newRow("free room") << ready + u"PAY5=1;VIEW=1;USER.VIEW=0" << "";
}

void TstFms::doSendGates()
{
    QFETCH(QString, setup);
    QFETCH(QString, key);
    apply(setup);
    auto say = SayPtr::create();
    say->COLOR = QStringLiteral("000000");
    say->SAY = QStringLiteral("hello");
    say->AUTOTO = QStringLiteral("1");
    m_log->keys.clear();
    // The line goes in through the bus, not through DOSEND, so the object's listener is tested
    // too. The log hears ACT_115 as well; that entry is taken out below and only the answer is
    // compared.
    Model::setValue(Model::ACT_115, QVariant::fromValue(say));
    m_log->keys.removeAll(QStringLiteral("ACT_115:say"));
    QCOMPARE(m_log->keys.join(u' '), key);
}

void TstFms::lineNamingAnotherRoom_data()
{
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("key"); // what the send gives, while the connection is still being made
    QTest::newRow("its own room") << "a1001"
                                  << "MSG_SAY_102";
    QTest::newRow("no room named") << ""
                                   << "MSG_SAY_102";
    QTest::newRow("another room") << "a1002"
                                  << "";
}

// The connection is held at -999 on purpose: a line that gets as far as the connection check is
// answered with MSG_SAY_102. No key at all therefore shows that a line for another room was
// dropped before that check, without a message to the user.
void TstFms::lineNamingAnotherRoom()
{
    QFETCH(QString, room);
    QFETCH(QString, key);
    apply(QStringLiteral("AID=a1001;LOAD_CHK=-999;ALERT_STAT=1"));
    auto say = SayPtr::create();
    say->SAY = QStringLiteral("hello");
    say->ROOM = room;
    m_log->keys.clear();
    Model::setValue(Model::ACT_115, QVariant::fromValue(say));
    m_log->keys.removeAll(QStringLiteral("ACT_115:say"));
    QCOMPARE(m_log->keys.join(u' '), key);
}

// PAY6 is the price compared for one-to-many and PAY7 for one-to-one. The price itself is enough:
// 9.5 of 10 is refused and 10 passes, 29 of 30 is refused and 30 passes. In the expected keys, the
// part after @ agrees with the room status at that moment: 1 in the ready rows, 115 once a stop
// has run, empty where none is set.
void TstFms::paidCheckOrders_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expect");
    QTest::addColumn<bool>("returnAddress");
    const QString ready = QStringLiteral("LOAD_CHK=1;ALERT_STAT=1;USER.U_ID=77;PAY6=10;PAY7=30;");
    const QString cm = Model::CON_205, co = Model::CON_207;
    QTest::newRow("many: guest not connected") << "LOAD_CHK=0" << cm << "MSG_PAY_106@"
                                               << "" << false;
    QTest::newRow("one: guest not connected") << "LOAD_CHK=0" << co << "MSG_PAY_111@"
                                              << "" << true;
    QTest::newRow("many: guest") << "LOAD_CHK=1" << cm << "MSG_PAY_110@"
                                 << "" << true;
    QTest::newRow("one: member not connected") << "LOAD_CHK=0;USER.U_ID=77" << co << "MSG_PAY_107@"
                                               << "" << false;
    // Asking again for the mode already running is a stop, decided before the balance is looked
    // at, so 0 points do not matter. A stop stores the mode negated, here 2 as -2.
    QTest::newRow("many: in one-to-many stops, any balance")
        << ready + u"USER.VIEW=2;USER.UP2_AC=0;VIEW=2" << cm << "ACT_221:FMS"
        << "VIEW=-2;ALERT_STAT=115;USER.VIEW=2" << false;
    QTest::newRow("many: too few points") << ready + u"USER.UP2_AC=9.5" << cm << "MSG_PAY_101@1"
                                          << "VIEW=1" << true;
    QTest::newRow("many: exactly the price") << ready + u"USER.UP2_AC=10" << cm << ""
                                             << "VIEW=2;ALERT_STAT=106" << false;
    QTest::newRow("many: balance not a number") << ready + u"USER.UP2_AC=x" << cm << "MSG_PAY_101@1"
                                                << "" << true;
    // Two rows show the order of the checks. With 50 points the running one-to-one is stopped
    // first, and MSG_PAY_103 then comes with status 115. With 5 points the balance check ends the
    // order earlier and the one-to-one goes on, VIEW still 3.
    QTest::newRow("many: room in one-to-one") << ready + u"USER.UP2_AC=50;VIEW=3" << cm << "ACT_221:FMS MSG_PAY_103@115"
                                              << "VIEW=-3;ALERT_STAT=115" << false;
    QTest::newRow("many: room in one-to-one, too few") << ready + u"USER.UP2_AC=5;VIEW=3" << cm << "MSG_PAY_101@1"
                                                       << "VIEW=3" << true;
    QTest::newRow("many: not ready") << ready + u"USER.UP2_AC=50;NAME=" << cm << "MSG_PAY_104@1"
                                     << "VIEW=1" << false;
    QTest::newRow("one: room in one-to-one stops") << ready + u"USER.UP2_AC=0;VIEW=3" << co << "ACT_221:FMS"
                                                   << "VIEW=-3;ALERT_STAT=115" << false;
    QTest::newRow("one: too few points") << ready + u"USER.UP2_AC=29" << co << "MSG_PAY_102@1"
                                         << "VIEW=1" << true;
    QTest::newRow("one: not ready") << ready + u"USER.UP2_AC=30;ALERT_STAT=" << co << "MSG_PAY_105@"
                                    << "" << false;
    QTest::newRow("one: asks") << ready + u"USER.UP2_AC=30" << co << ""
                               << "VIEW=3;ALERT_STAT=107" << false;
    // Stopping needs no connection: the mode, the status and the slot are put back even with
    // LOAD_CHK at 0.
    QTest::newRow("stop many, not connected") << "LOAD_CHK=0;VIEW=2" << QString(Model::CON_206) << "ACT_221:FMS"
                                              << "VIEW=-2;ALERT_STAT=115" << false;
    QTest::newRow("stop one") << ready + u"VIEW=3" << QString(Model::CON_208) << "ACT_221:FMS"
                              << "VIEW=-3;ALERT_STAT=115" << false;
}

void TstFms::paidCheckOrders()
{
    QFETCH(QString, setup);
    QFETCH(QString, key);
    QFETCH(QString, keys);
    QFETCH(QString, expect);
    QFETCH(bool, returnAddress);
    apply(setup);
    // Emptied first, so that the two fields hold something only if the order stored a return
    // address: the screen to come back to and the room's AID.
    Model::PUT = Model::PUT_DATA = QStringLiteral("");
    Model::ROOM->NAME = QStringLiteral("RoomName");
    const PublishPtr slot = Model::USER->VIDEO_SHOW.value(1);
    QVERIFY(slot);
    // Each field of the slot gets a marker that no order writes, so both a slot left alone and one
    // only partly rewritten show up in the comparison below.
    slot->NAME = slot->CONNECT_ID = slot->STAT = slot->VIEW = slot->TYPE_PAY = QStringLiteral("x");
    // A stop stores the mode and the status before the host's streams stop, and the slot after.
    QString atStop;
    m_log->onKey = [&atStop, slot](const QString &k) {
        if (k == Model::ACT_221)
            atStop = field(QStringLiteral("VIEW")) + u'/' + field(QStringLiteral("ALERT_STAT")) + u'/' + slot->STAT;
    };
    m_log->keys.clear();
    Model::setValue(key);
    QStringList got = m_log->keys;
    got.removeAll(key); // the key itself, heard after the object's handler
    QCOMPARE(got.join(u' '), keys);
    QCOMPARE(mismatches(expect), QStringList());
    QCOMPARE(Model::PUT, returnAddress ? QStringLiteral("FMS_CHAT_FRAM") : QString());
    QCOMPARE(Model::PUT_DATA, returnAddress ? QStringLiteral("A100") : QString());
    // The video slot as NAME/CONNECT_ID/STAT/VIEW/TYPE_PAY; a refusal leaves it alone.
    const QString held = QStringList{slot->NAME, slot->CONNECT_ID, slot->STAT, slot->VIEW, slot->TYPE_PAY}.join(u'/');
    if (expect.contains(u"ALERT_STAT=106"))
        QCOMPARE(held, QStringLiteral("RoomName//-1/2/3"));
    else if (expect.contains(u"ALERT_STAT=107"))
        QCOMPARE(held, QStringLiteral("RoomName//-1/3/3"));
    else if (expect.contains(u"ALERT_STAT=115")) {
        // A stop empties the name and the payment type and sets STAT to -9 and VIEW to 1. For
        // one-to-many, atStop reads -2/115/x: mode and status were already stored when ACT_221
        // fired, while the slot still held its marker.
        QCOMPARE(held, QStringLiteral("//-9/1/"));
        QCOMPARE(atStop, field(QStringLiteral("VIEW")) + u"/115/x");
    } else {
        QCOMPARE(held, QStringLiteral("x/x/x/x/x"));
    }
}

// Reset and Start both count as playing. PublishNotify sets the flag without telling the room, and
// a code not handled leaves a flag of 1 as it was.
void TstFms::hostStreamStatus_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("before");
    QTest::addColumn<double>("after");
    QTest::newRow("reset") << "NetStream.Play.Reset"
                           << "ACT_223:FMS" << 0.0 << 1.0;
    QTest::newRow("start") << "NetStream.Play.Start"
                           << "ACT_223:FMS" << 0.0 << 1.0;
    QTest::newRow("stop") << "NetStream.Play.Stop"
                          << "ACT_221:FMS" << 1.0 << 0.0;
    QTest::newRow("publish notify") << "NetStream.Play.PublishNotify"
                                    << "" << 0.0 << 1.0;
    QTest::newRow("other") << "NetStream.Play.UnpublishNotify"
                           << "" << 1.0 << 1.0;
}

void TstFms::hostStreamStatus()
{
    QFETCH(QString, code);
    QFETCH(QString, keys);
    QFETCH(double, before);
    QFETCH(double, after);
    Model::FMS->CLIENT_STAT = before;
    // Neither 0 nor 1, so a listener that never ran cannot match the value before.
    double seen = -1;
    m_log->onKey = [&seen](const QString &) { seen = Model::FMS->CLIENT_STAT; };
    m_fms->IN_NS_STAT(code);
    QCOMPARE(m_log->keys.join(u' '), keys);
    if (!keys.isEmpty())
        QCOMPARE(seen, before); // the room hears the key before the flag changes
    QCOMPARE(Model::FMS->CLIENT_STAT, after);
}

// Playing needs a mode that shows video (2, 3 or 5), a stream name in AVSHOW2 and a CLIENT_STAT
// that is not already 1.
void TstFms::avShowGates_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("plays");
    QTest::newRow("one-to-many") << "VIEW=2;AVSHOW2=h" << true;
    QTest::newRow("one-to-one") << "VIEW=3;AVSHOW2=h" << true;
    QTest::newRow("free video") << "VIEW=5;AVSHOW2=h" << true;
    QTest::newRow("text only") << "VIEW=1;AVSHOW2=h" << false;
    QTest::newRow("no name") << "VIEW=2;AVSHOW2=" << false;
    QTest::newRow("already playing") << "VIEW=2;AVSHOW2=h;CLIENT_STAT=1" << false;
}

void TstFms::avShowGates()
{
    QFETCH(QString, setup);
    QFETCH(bool, plays);
    apply(setup);
    m_fms->AV_SHOW();
    QCOMPARE(m_log->keys.join(u' '), plays ? QStringLiteral("ACT_222:stream") : QString());
    QCOMPARE(bool(Model::FMS->IN_NS), plays);
    QCOMPARE(bool(Model::FMS->IN_NS_MIC), plays);
    if (plays) {
        // The room receives the video stream itself as the key's payload, and it must be the very
        // object the record holds. Sound runs on a second stream with its own, explicitly set
        // buffer.
        QCOMPARE(Model::getValue(Model::ACT_222).value<rtmp::NetStream *>(), Model::FMS->IN_NS.data());
        QCOMPARE(Model::FMS->IN_NS_MIC->bufferTime(), 0.3);
        rtmp::NetStream fresh(Model::FMS->CLIENT_NC.data());
        QCOMPARE(Model::FMS->IN_NS->bufferTime(), fresh.bufferTime()); // the video keeps the default
        QCOMPARE(Model::FMS->UPDATE_SET_VIDEO_TITLE, 1.0);
    }
}

// No server answers here, so CLIENT_STAT stays 0 and a second AV_SHOW is not held back as already
// playing. The QPointers turn null when their streams are destroyed; QTRY_VERIFY allows for a
// deletion that waits for the event loop.
void TstFms::stopShowClosesStreams()
{
    apply(QStringLiteral("VIEW=2;AVSHOW2=h"));
    m_fms->AV_SHOW();
    QPointer<rtmp::NetStream> video = Model::FMS->IN_NS.data(), audio = Model::FMS->IN_NS_MIC.data();
    // A second show after the first one stopped replaces the video stream; the old one is closed.
    m_fms->AV_SHOW();
    QTRY_VERIFY(!video);
    video = Model::FMS->IN_NS.data();
    m_log->keys.clear();
    m_fms->STOP_SHOW();
    QCOMPARE(m_log->keys, QStringList{QStringLiteral("ACT_221:FMS")});
    QVERIFY(!Model::FMS->IN_NS);
    QVERIFY(!Model::FMS->IN_NS_MIC);
    QTRY_VERIFY(!video && !audio);
    m_log->keys.clear();
    m_fms->STOP_SHOW(); // nothing plays: still told
    QCOMPARE(m_log->keys, QStringList{QStringLiteral("ACT_221:FMS")});
}

// Each code means the same for camera and microphone, but each has its own handler. A pause keeps
// the flag at 1, since the stream is still published.
void TstFms::publishFlags_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::newRow("start") << "NetStream.Publish.Start" << 0.0 << 1.0;
    QTest::newRow("bad name") << "NetStream.Publish.BadName" << 1.0 << 0.0;
    QTest::newRow("unpublished") << "NetStream.Unpublish.Success" << 1.0 << 0.0;
    QTest::newRow("idle") << "NetStream.Publish.Idle" << 0.0 << 1.0;
    QTest::newRow("paused") << "NetStream.Pause.Notify" << 0.0 << 1.0;
    QTest::newRow("resumed") << "NetStream.Unpause.Notify" << 0.0 << 1.0;
    QTest::newRow("other") << "NetStream.Play.Start" << 0.0 << 0.0;
}

void TstFms::publishFlags()
{
    QFETCH(QString, code);
    QFETCH(double, from);
    QFETCH(double, to);
    Model::FMS->SERVER_STAT_CAM = from;
    Model::FMS->SERVER_STAT_MIC = from;
    m_fms->SERVER_NS_STAT(code);
    QCOMPARE(Model::FMS->SERVER_STAT_CAM, to);
    // The camera's report must not touch the microphone's flag, so that flag is checked before its
    // own handler is called.
    QCOMPARE(Model::FMS->SERVER_STAT_MIC, from);
    m_fms->SERVER_NS_MIC_STAT(code);
    QCOMPARE(Model::FMS->SERVER_STAT_MIC, to);
}

// The acquisition counts show how far each half gets. A missing name, which includes the words
// null, NULL and undefined, or a half's own toggle being off ends it before it asks. After that a
// half asks if either device is not ready: with the microphone at 0 both halves ask, giving 2,
// though the camera is still published. The user's mode is checked later still, so a user in
// one-to-many with no camera also gives 2.
void TstFms::publishGates_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<bool>("cam");
    QTest::addColumn<bool>("mic");
    QTest::addColumn<int>("acquisitions"); // asked of the capture object, once per half that gets that far
    const QString on = QStringLiteral("USER.CAM_PUBLISH=1;USER.MIC_PUBLISH=1;USER.CAM=1;USER.MIC=1;AVSHOW1=me;");
    QTest::newRow("one-to-one") << on + u"VIEW=3;USER.VIEW=3" << true << true << 0;
    QTest::newRow("user in one-to-many") << on + u"VIEW=3;USER.VIEW=2" << false << false << 0;
    QTest::newRow("one-to-many still acquires") << on + u"VIEW=3;USER.VIEW=2;USER.CAM=" << false << false << 2;
    QTest::newRow("room not one-to-one") << on + u"VIEW=2;USER.VIEW=3" << false << false << 0;
    QTest::newRow("camera toggle off") << on + u"VIEW=3;USER.VIEW=3;USER.CAM_PUBLISH=0" << false << true << 0;
    QTest::newRow("toggle off asks nothing")
        << on + u"VIEW=3;USER.VIEW=3;USER.CAM_PUBLISH=0;USER.MIC=0" << false << false << 1;
    QTest::newRow("mic not ready") << on + u"VIEW=3;USER.VIEW=3;USER.MIC=0" << true << false << 2;
    QTest::newRow("name null") << on + u"VIEW=3;USER.VIEW=3;AVSHOW1=null;USER.CAM=0" << false << false << 0;
    QTest::newRow("name NULL") << on + u"VIEW=3;USER.VIEW=3;AVSHOW1=NULL" << false << false << 0;
    QTest::newRow("name undefined") << on + u"VIEW=3;USER.VIEW=3;AVSHOW1=undefined" << false << false << 0;
    QTest::newRow("name empty") << on + u"VIEW=3;USER.VIEW=3;AVSHOW1=" << false << false << 0;
}

void TstFms::publishGates()
{
    QFETCH(QString, setup);
    QFETCH(bool, cam);
    QFETCH(bool, mic);
    QFETCH(int, acquisitions);
    AcquireProbe probe;
    Model::APP->SERVER_CAMERA = &probe;
    apply(setup);
    m_fms->AV_PUBLISH();
    QCOMPARE(probe.calls, acquisitions);
    // The flags are raised by AV_PUBLISH itself, before any status has come back for the streams.
    QCOMPARE(Model::FMS->SERVER_STAT_CAM, cam ? 1.0 : 0.0);
    QCOMPARE(Model::FMS->SERVER_STAT_MIC, mic ? 1.0 : 0.0);
    QCOMPARE(bool(Model::FMS->SERVER_NS), cam);
    QCOMPARE(bool(Model::FMS->SERVER_NS_MIC), mic);
    if (cam && mic) {
        // A second AV_PUBLISH must keep the stream that is running; replacing it would interrupt
        // what the host receives. The same pointer then shows that STOP_PUBLISH really destroys
        // the stream and does not merely drop it from the record.
        QPointer<rtmp::NetStream> camStream = Model::FMS->SERVER_NS.data();
        m_fms->AV_PUBLISH(); // both published: nothing new
        QCOMPARE(Model::FMS->SERVER_NS.data(), camStream.data());
        m_fms->STOP_PUBLISH();
        QVERIFY(!Model::FMS->SERVER_NS && !Model::FMS->SERVER_NS_MIC);
        QTRY_VERIFY(!camStream);
    }
}

// A refusal needs both conditions at once: the user is outside one-to-one and there is no stream
// to stop. The camera stop then answers MSG_PAY_113 and the microphone stop MSG_PAY_114. A user
// who left the mode while still publishing can thus stop without a message.
void TstFms::stopOwnStreamIsAlwaysHonoured_data()
{
    QTest::addColumn<double>("userView");
    QTest::addColumn<bool>("publishing");
    QTest::addColumn<QString>("keys");
    QTest::newRow("in one-to-one") << 3.0 << true << "";
    QTest::newRow("outside one-to-one, publishing") << 2.0 << true << "";
    QTest::newRow("outside one-to-one, nothing to stop") << 2.0 << false << "MSG_PAY_113@ MSG_PAY_114@";
    QTest::newRow("in one-to-one, nothing to stop") << 3.0 << false << "";
}

void TstFms::stopOwnStreamIsAlwaysHonoured()
{
    QFETCH(double, userView);
    QFETCH(bool, publishing);
    QFETCH(QString, keys);
    if (publishing) {
        apply(QStringLiteral(
            "USER.CAM_PUBLISH=1;USER.MIC_PUBLISH=1;USER.CAM=1;USER.MIC=1;AVSHOW1=me;VIEW=3;USER.VIEW=3"));
        m_fms->AV_PUBLISH();
        QVERIFY(Model::FMS->SERVER_NS && Model::FMS->SERVER_NS_MIC);
    }
    // Changed only after publishing, because AV_PUBLISH starts streams only while the user's own
    // mode is 3.
    Model::USER->VIEW = userView;
    m_log->keys.clear();
    m_fms->STOP_PUBLISH_CAM();
    m_fms->STOP_PUBLISH_MIC();
    QCOMPARE(m_log->keys.join(u' '), keys);
    QVERIFY(!Model::FMS->SERVER_NS && !Model::FMS->SERVER_NS_MIC);
    QCOMPARE(Model::FMS->SERVER_STAT_CAM, 0.0);
    QCOMPARE(Model::FMS->SERVER_STAT_MIC, 0.0);
}

// A tick without a connection keeps the timer running but counts nothing: the connected time stays
// at 5 and the online check at 0.
void TstFms::keepAliveTickWhileDown()
{
    Model::FMS->LOAD_CHK = 0;
    Model::FMS->FMS_CONNECT_LTIME = 5;
    m_fms->_FMS_TIMER->RECONNECT();
    QVERIFY(Model::FMS->CID_RECONNECT->isActive());
    QCOMPARE(Model::FMS->FMS_CHECK_ONLINE_LTIME, 0u);
    QCOMPARE(Model::FMS->FMS_CONNECT_LTIME, 5u);
}

// After RESET the object must be deaf on both sides, to the bus and to its connection. Were it
// still attached, the failed status emitted below would fire NET_201 and put LOAD_CHK to 0.
void TstFms::resetDetaches()
{
    m_fms->DOCONNECT();
    m_fms->HandlerFMSStatus(kSuccess, QStringLiteral("status"), {});
    QVERIFY(Model::FMS->CID_RECONNECT->isActive());
    m_fms->RESET();
    QVERIFY(!Model::FMS->CID_RECONNECT->isActive());
    QCOMPARE(Model::FMS->LOAD_CHK, 1.0); // the record's reset clears, not this one
    m_log->keys.clear();
    apply(QStringLiteral("USER.VIEW=1"));
    Model::setValue(Model::CON_224);
    Model::setValue(Model::ACT_115, QVariant::fromValue(SayPtr::create()));
    QCOMPARE(m_log->keys.join(u' '), QStringLiteral("CON_224 ACT_115:say")); // and nothing else
    Q_EMIT Model::FMS->CLIENT_NC->netStatus(kFailed, QStringLiteral("error"), {});
    QCOMPARE(m_log->keys.size(), 2);
    QCOMPARE(Model::FMS->LOAD_CHK, 1.0);
}

// Builds a second object while the first is still alive and connected. The constructor has to stop
// the timer it finds in the record, put its own connection there and bring LOAD_CHK from 1 back to
// 0. A late close from the earlier connection must then give no key, or it would be taken for the
// end of the new visit.
void TstFms::newObjectStopsWhatTheOldOneLeft()
{
    m_fms->DOCONNECT();
    m_fms->HandlerFMSStatus(kSuccess, QStringLiteral("status"), {});
    QPointer<QTimer> oldTimer = Model::FMS->CID_RECONNECT.data();
    QPointer<rtmp::NetConnection> oldNc = Model::FMS->CLIENT_NC.data();
    // The owner forgot the resets: the new object still starts clean.
    FMS second(Model::USER, Model::ROOM);
    QVERIFY(!oldTimer->isActive());
    QVERIFY(Model::FMS->CLIENT_NC.data() != oldNc.data());
    m_log->keys.clear();
    Q_EMIT oldNc->netStatus(QStringLiteral("NetConnection.Connect.Closed"), QStringLiteral("status"), {});
    QVERIFY(m_log->keys.isEmpty());
    QCOMPARE(Model::FMS->LOAD_CHK, 0.0);
    // This object is a local and ends before cleanup() destroys the first one, so it is detached
    // here while the records are still in place.
    second.RESET();
}

// Supplies main() with an application object, which the timers and sockets need for their event
// loop. The moc output is included below because classes with Q_OBJECT are defined in this source
// file and not in a header.
QTEST_MAIN(TstFms)
#include "tst_fms.moc"
