// With the logs on, a room that fails or drops says why in one line: the room's address and the
// reason, against the local media server over real RTMP on loopback.
#include "chat/FMS.h"
#include "mediaservice.h"
#include "model/AppModel.h"
#include "roomprobe.h"
#include "servicestate.h"
#include "support/logcapture.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace roomtest;
using localservice::MediaService;

namespace {

// Used both as the AID the client connects with and as the last part of the room address expected
// in the log line.
const QString kHost = QStringLiteral("a1001");

//! A port nothing listens on: bound once to learn a free one, then let go.
quint16 closedPort()
{
    QTcpServer probe;
    // Port 0 lets the system choose a free port. The socket closes when probe goes out of scope,
    // after the number has been read.
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

// Each row brings about one kind of failure, waits until the client has fired the matching key,
// and then looks for exactly one log line that holds the room address and the reason. init()
// builds a new server, model and client for every row, and cleanup() takes them down again.
class TstRoomLog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void failedRoomSaysWhyInOneLine_data();
    void failedRoomSaysWhyInOneLine();

private:
    bool heard(const QString &key, int timeoutMs = 8000);

    // Declared in order of dependence: the state works in the directory and the media server holds
    // a plain pointer to the state, so each must outlive the one after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<localservice::ServiceState> m_state;
    std::unique_ptr<MediaService> m_media;
    std::unique_ptr<FMS> m_fms;
    std::unique_ptr<KeyLog> m_log;
};

void TstRoomLog::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    localservice::ServiceState::Options so;
    so.dataDir = m_dir->path();
    so.fastHash = true;
    m_state = std::make_unique<localservice::ServiceState>(so);
    QString error;
    QVERIFY2(m_state->open(&error), qPrintable(error));
    MediaService::Options mo;
    // Port 0 again leaves the choice to the system; the real number is read back from ports() once
    // the server has started.
    mo.ports = {0};
    mo.hostAnswerMs = 20;
    m_media = std::make_unique<MediaService>(m_state.get(), mo);
    QVERIFY2(m_media->start(&error), qPrintable(error));

    Model::resetForTest();
    Model::getModel();
    FmsModel *f = Model::FMS;
    f->FCS_IP = QStringLiteral("127.0.0.1");
    f->PORT_LIST = {QString::number(m_media->ports().at(0))};
    f->AID = kHost;
    f->CONNECT_ID = QStringLiteral("QW12ER");
    Model::USER->NAME = QStringLiteral("訪客42");
    Model::USER->FID = QStringLiteral("4826093");
    m_fms = std::make_unique<FMS>(Model::USER, Model::ROOM);
    // Created last, so that the log starts empty for the connect under test.
    m_log = std::make_unique<KeyLog>();
}

void TstRoomLog::cleanup()
{
    m_log.reset();
    // m_fms is still null when init() stopped at a failed check. The media server may be gone too,
    // after the "server gone" row, and resetting an empty pointer does nothing.
    if (m_fms) {
        Model::FMS->RESET();
        m_fms->RESET();
        m_fms.reset();
    }
    Model::resetForTest();
    m_media.reset();
    m_state.reset();
    m_dir.reset();
}

// Takes the bare key or the key followed by a colon and a detail, such as
// NET_201:NetConnection.Connect.Failed. Returns false on a timeout instead of failing, so the
// caller can report what was heard.
bool TstRoomLog::heard(const QString &key, int timeoutMs)
{
    return QTest::qWaitFor(
        [&] {
            return std::any_of(m_log->keys.cbegin(), m_log->keys.cend(),
                               [&key](const QString &k) { return k == key || k.startsWith(key + u':'); });
        },
        timeoutMs);
}

void TstRoomLog::failedRoomSaysWhyInOneLine_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("why");
    QTest::newRow("nothing listens") << "closed port" << Model::NET_201 << "could not connect: Connection refused";
    QTest::newRow("the server refuses") << "refused" << Model::NET_203 << "rejected: NetConnection.Connect.Rejected";
    // Only the start of the reason is given, which is enough because the test looks for it as part
    // of a line.
    QTest::newRow("the server goes") << "server gone" << Model::NET_204 << "closed: The remote host closed";
}

void TstRoomLog::failedRoomSaysWhyInOneLine()
{
    QFETCH(QString, how);
    QFETCH(QString, key);
    QFETCH(QString, why);
    // Has to exist before DOCONNECT() so that the line written on failure is captured.
    support::LogCapture logs;
    if (how == u"closed port")
        Model::FMS->PORT_LIST = {QString::number(closedPort())};
    else if (how == u"refused")
        m_media->refuseNext(QStringLiteral("115"), {});
    m_fms->DOCONNECT();
    if (how == u"server gone") {
        // The connection must be up before the server is destroyed; otherwise this would be a
        // failed connect and not a drop.
        QVERIFY(heard(Model::NET_202));
        m_media.reset();
    }
    QVERIFY2(heard(key), qPrintable(m_log->keys.join(u' ')));
    const QString room = u"rtmp://127.0.0.1:" + Model::FMS->PORT_LIST.value(0) + u"/FCS_CHAT3/" + kHost;
    const QStringList said = logs.of(QStringLiteral("nova.rtmp")).filter(room + u' ' + why);
    // A count of one catches silence as well as a reason logged twice; on failure the message
    // shows every captured line.
    QVERIFY2(said.size() == 1, qPrintable(logs.lines().join(u'\n')));
    // The code given to refuseNext() must turn up in that same line.
    if (how == u"refused")
        QVERIFY2(said.first().contains(u"STAT=115"), qPrintable(said.first()));
}

QTEST_MAIN(TstRoomLog)
#include "tst_room_log.moc"
