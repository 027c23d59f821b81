// The room's keep-alive against a scripted media server on loopback that answers it at once, late,
// with errors, or stops answering while its TCP connection stays up.
#include "chat/FMS.h"
#include "chat/FMS_TIMER.h"
#include "platform/rtmp/chunkstream.h"
#include "platform/rtmp/command.h"
#include "platform/rtmp/netconnection.h"
#include "roomprobe.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace roomtest;

namespace {

//! Shortened keep-alive period; the server's late answers and the checks are counted in it.
constexpr int kPeriodMs = 200;

//! A media server of one room: accepts the connect, then answers "CHECK_ONLINE" as scripted and
//! ignores every other call. Its TCP connection stays up whatever it answers.
class ScriptedRoom : public QObject
{
public:
    enum class Answer
    {
        Result,
        Error,
        Late, //!< each answer one and a half periods after the call
        None,
    };

    ScriptedRoom()
    {
        m_tcp.listen(QHostAddress::LocalHost, 0);
        connect(&m_tcp, &QTcpServer::newConnection, this, [this] {
            // One connection at a time; a new one replaces the one before.
            while (QTcpSocket *s = m_tcp.nextPendingConnection()) {
                if (m_socket)
                    m_socket->abort();
                m_socket = s;
                closedByClient = false;
                m_chunks = std::make_unique<rtmp::ChunkStream>(rtmp::ChunkStream::Role::Server);
                m_chunks->start();
                connect(s, &QTcpSocket::readyRead, this, &ScriptedRoom::onReadyRead);
                connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    if (s == m_socket)
                        closedByClient = true;
                });
            }
        });
    }

    ~ScriptedRoom() override
    {
        // The sockets go with the server, after this object has begun to go.
        for (QTcpSocket *s : m_tcp.findChildren<QTcpSocket *>())
            s->disconnect(this);
    }

    quint16 port() const { return m_tcp.serverPort(); }
    bool connected() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }

    Answer answer = Answer::Result;
    int checks = 0;   //!< "CHECK_ONLINE" calls received
    int answered = 0; //!< of those, answered
    bool closedByClient = false;

private:
    void onReadyRead()
    {
        if (!m_chunks->feed(m_socket->readAll()))
            return;
        for (const rtmp::Message &m : m_chunks->takeMessages()) {
            if (m.type != rtmp::CommandAmf0Message && m.type != rtmp::CommandAmf3Message)
                continue;
            rtmp::Command c;
            QString error;
            if (!rtmp::decodeCommand(m, &c, &error))
                continue;
            if (c.name == u"connect")
                reply(QStringLiteral("_result"), c.transactionId,
                      rtmp::statusInfo(QStringLiteral("status"), QStringLiteral("NetConnection.Connect.Success")));
            else if (c.name == u"CHECK_ONLINE")
                checkOnline(c.transactionId);
        }
        flush();
    }

    void checkOnline(double tx)
    {
        ++checks;
        switch (answer) {
        case Answer::Result:
            reply(QStringLiteral("_result"), tx, 1.0);
            break;
        case Answer::Error:
            reply(QStringLiteral("_error"), tx,
                  rtmp::statusInfo(QStringLiteral("error"), QStringLiteral("NetConnection.Call.Failed")));
            break;
        case Answer::Late:
            QTimer::singleShot(kPeriodMs * 3 / 2, this, [this, tx] {
                if (!connected())
                    return;
                reply(QStringLiteral("_result"), tx, 1.0);
                flush();
            });
            break;
        case Answer::None:
            break;
        }
    }

    void reply(const QString &name, double tx, const QVariant &value)
    {
        ++answered;
        m_chunks->send(rtmp::CommandChunkStream, rtmp::CommandAmf0Message, 0, 0,
                       rtmp::encodeCommand(name, tx, rtmp::amfNull(), {value}));
    }
    void flush()
    {
        if (connected() && m_chunks->hasOutput())
            m_socket->write(m_chunks->takeOutput());
    }

    QTcpServer m_tcp;
    QPointer<QTcpSocket> m_socket;
    std::unique_ptr<rtmp::ChunkStream> m_chunks;
};

} // namespace

class TstFmsTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void keepAliveAnswers_data();
    void keepAliveAnswers();
    void serverThatStopsAnsweringIsClosed();

private:
    //! Connects the room to the scripted server and shortens the keep-alive's period.
    void connectRoom();

    std::unique_ptr<ScriptedRoom> m_server;
    std::unique_ptr<FMS> m_fms;
    std::unique_ptr<KeyLog> m_log;
};

void TstFmsTimer::init()
{
    m_server = std::make_unique<ScriptedRoom>();
    Model::resetForTest();
    Model::getModel();
    FmsModel *f = Model::FMS;
    f->FCS_IP = QStringLiteral("127.0.0.1");
    f->PORT_LIST.clear();
    for (int i = 0; i < 10; ++i)
        f->PORT_LIST << QString::number(m_server->port());
    f->AID = QStringLiteral("a1001");
    f->CONNECT_ID = QStringLiteral("QW12ER");
    m_fms = std::make_unique<FMS>(Model::USER, Model::ROOM);
    m_log = std::make_unique<KeyLog>();
}

void TstFmsTimer::cleanup()
{
    m_log.reset();
    Model::FMS->RESET();
    m_fms->RESET();
    m_fms.reset();
    Model::resetForTest();
    m_server.reset();
}

void TstFmsTimer::connectRoom()
{
    m_fms->DOCONNECT();
    QTRY_VERIFY(m_log->keys.contains(QStringLiteral("NET_202:NetConnection.Connect.Success")));
    QCOMPARE(Model::FMS->CID_RECONNECT->interval(), 8000);
    Model::FMS->CID_RECONNECT->setInterval(kPeriodMs);
    Model::FMS->CID_RECONNECT->start();
    m_log->keys.clear();
}

void TstFmsTimer::keepAliveAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("at once") << int(ScriptedRoom::Answer::Result);
    // Never more than two wait at a tick: the server is slow, not gone.
    QTest::newRow("a period and a half late") << int(ScriptedRoom::Answer::Late);
    QTest::newRow("with errors") << int(ScriptedRoom::Answer::Error);
}

void TstFmsTimer::keepAliveAnswers()
{
    QFETCH(int, answer);
    m_server->answer = ScriptedRoom::Answer(answer);
    connectRoom();
    // Well past three periods: the room stays up.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->answered >= 6, 10000);
    QVERIFY(m_log->keys.isEmpty());
    QCOMPARE(Model::FMS->LOAD_CHK, 1.0);
    QVERIFY(Model::FMS->CLIENT_NC->isConnected());
    QVERIFY(m_fms->_FMS_TIMER->unanswered() <= 2);
}

void TstFmsTimer::serverThatStopsAnsweringIsClosed()
{
    connectRoom();
    QTRY_VERIFY(m_server->answered >= 2);
    m_server->answer = ScriptedRoom::Answer::None;
    const int before = m_server->checks;
    QElapsedTimer silent;
    silent.start();

    QTRY_VERIFY_WITH_TIMEOUT(!m_log->keys.isEmpty(), 10000);
    const qint64 took = silent.elapsed();
    QCOMPARE(m_log->keys, QStringList{QStringLiteral("NET_204:NetConnection.Connect.Closed")});
    // Three keep-alives went unanswered (one may have been on its way as the server fell
    // silent), each given its period, and no fourth was sent.
    QCOMPARE(m_server->checks - before, FMS_TIMER::kUnansweredLimit);
    QVERIFY2(took >= 2 * kPeriodMs, qPrintable(QString::number(took)));
    QCOMPARE(Model::FMS->LOAD_CHK, 0.0);
    QCOMPARE(m_fms->CHECK_FMS(), 0.0);
    QTRY_VERIFY(m_server->closedByClient);

    // Nothing more: no second report, no more calls on the dead room.
    QTest::qWait(4 * kPeriodMs);
    QCOMPARE(m_log->keys.size(), 1);
    QCOMPARE(m_server->checks - before, FMS_TIMER::kUnansweredLimit);
    QVERIFY(Model::FMS->CID_RECONNECT->isActive());

    // Entered again, on a server that answers: the keep-alive counts afresh and the room stays.
    m_server->answer = ScriptedRoom::Answer::Result;
    m_fms->DOCONNECT();
    QTRY_VERIFY(m_log->keys.contains(QStringLiteral("NET_202:NetConnection.Connect.Success")));
    const int again = m_server->checks;
    QTRY_VERIFY_WITH_TIMEOUT(m_server->checks - again >= 5, 10000);
    QCOMPARE(m_log->keys.join(u' '),
             QStringLiteral("NET_204:NetConnection.Connect.Closed NET_202:NetConnection.Connect.Success"));
    QCOMPARE(Model::FMS->LOAD_CHK, 1.0);
}

QTEST_MAIN(TstFmsTimer)
#include "tst_fms_timer.moc"
