// The client connection and its streams against the server side and against scripted hostile servers.
#include "platform/amf/amf.h"
#include "platform/rtmp/chunkstream.h"
#include "platform/rtmp/command.h"
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"
#include "platform/rtmp/rtmpserver.h"
#include "support/eventorder.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace rtmp;

namespace {

// One report as it was received. The signal's middle argument is dropped, since the code and the
// info object are enough for these tests.
struct Status
{
    QString code;
    QVariantMap info;
};

// Collects status reports and I/O errors of a connection.
struct Watch
{
    // Kept in order of arrival with duplicates, so comparing the whole list also catches a report
    // that came twice or in the wrong order.
    QList<Status> statuses;
    QStringList errors;
    // Tells a connection from a stream by cast and listens to the matching signal; a stream has
    // its status reports recorded but no I/O errors. The lambdas hold this, so a copy of a Watch
    // would stay as it was while the original goes on collecting.
    explicit Watch(QObject *o)
    {
        if (auto *nc = qobject_cast<NetConnection *>(o)) {
            QObject::connect(nc, &NetConnection::netStatus,
                             [this](const QString &c, const QString &, const QVariantMap &i) {
                                 statuses.append({c, i});
                             });
            QObject::connect(nc, &NetConnection::ioError, [this](const QString &t) { errors.append(t); });
        } else if (auto *ns = qobject_cast<NetStream *>(o)) {
            QObject::connect(ns, &NetStream::netStatus,
                             [this](const QString &c, const QString &, const QVariantMap &i) {
                                 statuses.append({c, i});
                             });
        }
    }
    QStringList codes() const
    {
        QStringList out;
        for (const Status &s : statuses)
            out << s.code;
        return out;
    }
    // Searches everything collected so far, so a report that arrived before the call counts at
    // once, unlike with QSignalSpy::wait(). For the same reason it can't be used to wait for a
    // second report with the same code.
    bool waitFor(const QString &code, int ms = 5000)
    {
        return QTest::qWaitFor([&] { return codes().contains(code); }, ms);
    }
};

//! A call answered, if only with a failure: the server has handled everything sent before it.
bool roundTrip(NetConnection &nc)
{
    // The success flag is ignored, because a failure answer proves just as well that the server
    // got this far.
    bool answered = false;
    nc.call(QStringLiteral("noSuchMethod"), [&](bool, const QVariant &) { answered = true; });
    return QTest::qWaitFor([&] { return answered; }, 5000);
}

// The default application is the one that liveStreamFansOut asks the server about by name, so the
// two have to stay the same.
QString url(quint16 port, const QString &app = QStringLiteral("FCS_CHAT3/123"))
{
    return QStringLiteral("rtmp://127.0.0.1:%1/%2").arg(port).arg(app);
}

// A server that does the handshake and then sends what the test scripted, whatever the client says.
class ScriptedServer : public QObject
{
public:
    QTcpServer tcp;
    // Raw bytes for the wire, chunk headers included; nothing is added when they are written.
    QByteArray script;
    // Ends the connection after the script. disconnectFromHost() first lets pending data go out,
    // so the client still gets the whole script.
    bool closeAfter = false;
    ScriptedServer()
    {
        // Port 0 lets the system choose a free port, so tests can't collide over a fixed one;
        // port() tells which it was.
        tcp.listen(QHostAddress::LocalHost, 0);
        connect(&tcp, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *s = tcp.nextPendingConnection();
            // TCP may deliver the handshake in pieces of any size, so bytes and progress must
            // survive from one readyRead to the next. Both live on the heap per socket and are
            // freed when the socket is destroyed.
            auto *got = new QByteArray;
            auto *stage = new int(0);
            connect(s, &QTcpSocket::destroyed, [got, stage] {
                delete got;
                delete stage;
            });
            connect(s, &QTcpSocket::readyRead, s, [this, s, got, stage] {
                got->append(s->readAll());
                // C0 is one byte and C1 is 1536, so nothing can be answered before 1537 bytes are
                // in. The buffer is not trimmed afterwards, and later thresholds count from the
                // start of the connection.
                if (*stage == 0 && got->size() >= 1537) {
                    // S0 with version 3, S1 as filler and S2 as the echo of C1, together 1 + 1536
                    // + 1536 = 3073 bytes. The echo starts at offset 1 to leave out C0.
                    QByteArray reply(1, 3);
                    reply += QByteArray(1536, 's');
                    reply += got->mid(1, 1536);
                    s->write(reply);
                    *stage = 1;
                }
                // C2 and the connect command are in: play the script.
                if (*stage == 1 && got->size() > 1537 + 1536 + 12) {
                    *stage = 2;
                    // Reached once more than 1537 + 1536 + 12 = 3085 bytes have come in. Playing
                    // the script earlier could answer a connect that the client has not sent yet.
                    // Stage 2 keeps further client data from playing it again.
                    s->write(script);
                    if (closeAfter)
                        s->disconnectFromHost();
                }
            });
        });
    }
    quint16 port() const { return tcp.serverPort(); }
};

// Builds the bytes a server would send for one message, by driving a real ChunkStream through a
// handshake in memory. The body is passed through as given, so malformed commands can be framed
// correctly too.
QByteArray chunked(quint32 chunkSize, quint8 type, const QByteArray &body, bool announce = true)
{
    ChunkStream cs(ChunkStream::Role::Server);
    cs.start();
    // A throwaway client end. The stream can't send messages before its handshake is done, so the
    // two feed each other in protocol order: C0 and C1, then the server's answer, then C2.
    ChunkStream peer(ChunkStream::Role::Client);
    peer.start();
    cs.feed(peer.takeOutput());
    peer.feed(cs.takeOutput());
    cs.feed(peer.takeOutput());
    // Drops any handshake output still left. ScriptedServer does its own handshake, and extra
    // bytes here would be read by the client as chunks.
    cs.takeOutput();
    if (announce)
        cs.setChunkSize(chunkSize);
    cs.send(3, type, 0, 0, body);
    return cs.takeOutput();
}

// The reply to connect. RTMP gives the connect command transaction id 1, and the result must
// repeat it to be matched with the request.
QByteArray connectResult()
{
    return encodeCommand(QStringLiteral("_result"), 1, amfNull(),
                         {statusInfo(QStringLiteral("status"), QStringLiteral("NetConnection.Connect.Success"))});
}

} // namespace

// Each test sets up its own server and client in this one process. Waiting is done with qWaitFor,
// which keeps the event loop turning; a blocking wait would stall the sockets the test depends on.
class TstNetConnection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void connectCarriesAppObjectAndArguments()
    {
        Server server;
        QVERIFY(server.listen());
        ServerConnection *seen = nullptr;
        server.setConnectHandler([&](ServerConnection *c) {
            seen = c;
            c->accept();
        });
        NetConnection nc;
        Watch w(&nc);
        // Empty strings stand between and after the filled ones, and one argument is not ASCII.
        // The whole list is compared below, so dropping or moving an empty argument fails the
        // test.
        const QVariantList args{QStringLiteral("游客12"),
                                QStringLiteral("UU_APP"),
                                QStringLiteral("123"),
                                QString(),
                                QStringLiteral("ABCDEF"),
                                QStringLiteral("1"),
                                QString(),
                                QString()};
        nc.connect(url(server.serverPort()), args);
        QVERIFY(w.waitFor(QStringLiteral("NetConnection.Connect.Success")));
        QVERIFY(nc.isConnected());
        QVERIFY(seen);
        QCOMPARE(seen->app(), QStringLiteral("FCS_CHAT3/123"));
        QCOMPARE(seen->connectArgs(), args);
        const QVariantMap o = seen->connectObject();
        QCOMPARE(o.value(QStringLiteral("tcUrl")).toString(), url(server.serverPort()));
        // Object encoding 0 announces AMF0.
        QCOMPARE(o.value(QStringLiteral("objectEncoding")).toDouble(), 0.0);
        // Only the presence of these keys is checked, not their values. The key is passed as the
        // message, so a failure names the missing one.
        for (const char *k : {"app", "flashVer", "tcUrl", "swfUrl", "pageUrl", "fpad", "capabilities", "audioCodecs",
                              "videoCodecs", "videoFunction", "objectEncoding"})
            QVERIFY2(o.contains(QString::fromLatin1(k)), k);
        // The code reaches listeners twice, as the signal's argument and inside the info object,
        // and both must agree.
        QCOMPARE(w.statuses.first().info.value(QStringLiteral("code")).toString(),
                 QStringLiteral("NetConnection.Connect.Success"));
    }

    void rejectionCarriesTheApplicationsObject()
    {
        Server server;
        QVERIFY(server.listen());
        server.setConnectHandler([](ServerConnection *c) {
            c->reject({{QStringLiteral("STAT"), QStringLiteral("6")}, {QStringLiteral("DATA"), QStringLiteral("50")}});
        });
        NetConnection nc;
        Watch w(&nc);
        nc.connect(url(server.serverPort()));
        QVERIFY(w.waitFor(QStringLiteral("NetConnection.Connect.Closed")));
        // A refusal gives exactly two reports in this order. The server's object travels in the
        // first one, under "application".
        QCOMPARE(w.codes(), (QStringList{QStringLiteral("NetConnection.Connect.Rejected"),
                                         QStringLiteral("NetConnection.Connect.Closed")}));
        const QVariantMap app = w.statuses.first().info.value(QStringLiteral("application")).toMap();
        QCOMPARE(app.value(QStringLiteral("STAT")).toString(), QStringLiteral("6"));
        QCOMPARE(app.value(QStringLiteral("DATA")).toString(), QStringLiteral("50"));
        QVERIFY(!nc.isConnected());
        // A refusal by the application is a regular answer and must not show up as an I/O error as
        // well.
        QVERIFY(w.errors.isEmpty());
    }

    void callsBothWays()
    {
        Server server;
        QVERIFY(server.listen());
        QList<QPair<QString, QVariantList>> serverGot;
        ServerConnection *sc = nullptr;
        server.setConnectHandler([&](ServerConnection *c) {
            sc = c;
            // The returned optional decides the answer: a value becomes a successful result,
            // nullopt a failure. CHECK_ONLINE with "123" as its first argument therefore answers
            // "ok:123", while NO_SUCH is recorded and then fails.
            c->setCallHandler([&](const QString &m, const QVariantList &a) -> std::optional<QVariant> {
                serverGot.append({m, a});
                if (m == QLatin1String("CHECK_ONLINE"))
                    return QVariant(QStringLiteral("ok:") + a.value(0).toString());
                if (m == QLatin1String("SENT"))
                    return QVariant(1.0);
                return std::nullopt;
            });
            c->accept();
        });
        NetConnection nc;
        Watch w(&nc);
        QList<QPair<QString, QVariantList>> clientGot;
        nc.setClient([&](const QString &m, const QVariantList &a) -> std::optional<QVariant> {
            clientGot.append({m, a});
            if (m == QLatin1String("FCS_STAT"))
                return QVariant(100.0);
            // An empty QVariant is still a value inside the optional, so this counts as handled,
            // unlike the nullopt below.
            if (m == QLatin1String("r1"))
                return QVariant();
            return std::nullopt;
        });
        nc.connect(url(server.serverPort()));
        QVERIFY(w.waitFor(QStringLiteral("NetConnection.Connect.Success")));

        QList<QPair<bool, QVariant>> answers;
        nc.call(QStringLiteral("CHECK_ONLINE"),
                [&](bool ok, const QVariant &v) {
                    answers.append({ok, v});
                },
                {QStringLiteral("123"), QStringLiteral("ABCDEF")});
        nc.call(QStringLiteral("NO_SUCH"), [&](bool ok, const QVariant &v) { answers.append({ok, v}); });
        // Without a callback there is nothing to add to the answers, which is why the wait below
        // expects two answers but three calls at the server.
        nc.call(QStringLiteral("SENT"), nullptr, {QStringLiteral("000000"), QStringLiteral("你好")});
        // Both counts are needed: the two answers say nothing about whether SENT has arrived.
        QVERIFY(QTest::qWaitFor([&] { return answers.size() == 2 && serverGot.size() == 3; }, 5000));
        QCOMPARE(answers[0].first, true);
        QCOMPARE(answers[0].second.toString(), QStringLiteral("ok:123"));
        QCOMPARE(answers[1].first, false);
        QCOMPARE(serverGot[2].second.value(1).toString(), QStringLiteral("你好"));

        QList<QPair<bool, QVariant>> fromClient;
        auto keep = [&](bool ok, const QVariant &v) { fromClient.append({ok, v}); };
        // The connection answers this one itself with 0, although the client handler has no case
        // for it.
        sc->call(QStringLiteral("onBWCheck"), keep);
        sc->call(QStringLiteral("onBWDone"), nullptr, {1000.0});
        sc->call(QStringLiteral("FCS_STAT"), keep, {QStringLiteral("0"), QString(), QVariantList{}});
        sc->call(QStringLiteral("UNKNOWN_METHOD"), keep);
        sc->call(QStringLiteral("r1"), nullptr, {QStringLiteral("a")});
        // Five calls go out. Three have a callback (onBWCheck, FCS_STAT, UNKNOWN_METHOD) and three
        // reach the client handler (FCS_STAT, UNKNOWN_METHOD, r1), so the two counts of 3 cover
        // different calls.
        QVERIFY(QTest::qWaitFor([&] { return fromClient.size() == 3 && clientGot.size() == 3; }, 5000));
        QCOMPARE(fromClient[0], qMakePair(true, QVariant(0.0)));
        QCOMPARE(fromClient[1], qMakePair(true, QVariant(100.0)));
        QCOMPARE(fromClient[2].first, false);
        // The bandwidth check never reaches the client object.
        QCOMPARE(clientGot[0].first, QStringLiteral("FCS_STAT"));
        QCOMPARE(clientGot[1].first, QStringLiteral("UNKNOWN_METHOD"));
        QCOMPARE(clientGot[2].first, QStringLiteral("r1"));
        // The empty string and the empty list must arrive as arguments of their own, not vanish
        // from the end.
        QCOMPARE(clientGot[0].second.size(), 3);
    }

    void closeReportsClosedOnBothEnds()
    {
        Server server;
        QVERIFY(server.listen());
        NetConnection nc;
        Watch w(&nc);
        nc.connect(url(server.serverPort()));
        QVERIFY(w.waitFor(QStringLiteral("NetConnection.Connect.Success")));
        QVERIFY(QTest::qWaitFor([&] { return server.connections().size() == 1; }));
        // Attached before close(), since a spy sees only what is emitted after its creation.
        QSignalSpy serverSide(server.connections().first(), &ServerConnection::closed);
        nc.close();
        QVERIFY(!nc.isConnected());
        // Only the success report is there so far. Callers may thus call close() without their
        // status handler running in the middle of it.
        QCOMPARE(w.codes().size(), 1); // reported later, not inside close()
        QVERIFY(w.waitFor(QStringLiteral("NetConnection.Connect.Closed")));
        // The server side may have noticed the close while the line above was waiting. wait()
        // would then see no new signal and time out, so the recorded count decides.
        QVERIFY(serverSide.wait(5000) || serverSide.size() == 1);
        // The socket is gone with the close: a second report could only be queued already.
        QVERIFY(support::postedBeforeNowDelivered());
        QCOMPARE(w.codes().size(), 2);
    }

    // Commands are small and often follow one another: with Nagle on, the second waits for the
    // server's delayed ACK (a chat line's round trip went from 0.3 ms to 40 ms).
    void socketSendsWithoutDelay()
    {
        Server server;
        QVERIFY(server.listen());
        NetConnection nc;
        Watch w(&nc);
        nc.connect(url(server.serverPort()));
        QVERIFY(w.waitFor(QStringLiteral("NetConnection.Connect.Success")));
        // The socket is reached as a child object of the connection; changing its parent or class
        // would break this lookup.
        auto *socket = nc.findChild<QTcpSocket *>();
        QVERIFY(socket);
        QCOMPARE(socket->socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);
    }

    void serverGoingAwayReportsClosed()
    {
        // On the heap so that it can be destroyed in the middle of the test.
        auto *server = new Server;
        QVERIFY(server->listen());
        NetConnection nc;
        Watch w(&nc);
        nc.connect(url(server->serverPort()));
        QVERIFY(w.waitFor(QStringLiteral("NetConnection.Connect.Success")));
        delete server;
        // A loss after a successful connect is reported as Closed. Failed is for connects that
        // never succeeded, as in the tests below.
        QVERIFY(w.waitFor(QStringLiteral("NetConnection.Connect.Closed")));
        QVERIFY(w.errors.isEmpty());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("refused") << QStringLiteral("refused");
        QTest::newRow("silent server") << QStringLiteral("silent");
        QTest::newRow("not an rtmp address") << QStringLiteral("badurl");
    }
    void failures()
    {
        QFETCH(QString, kind);
        QTcpServer silent;
        // Listens but does not read or answer, so for the "silent" row the TCP connect succeeds
        // and the handshake then hangs until the connect time limit.
        QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
        // Read before the close below, because a closed QTcpServer reports port 0. The "refused"
        // row needs the number of a port that has just stopped listening.
        quint16 port = silent.serverPort();
        if (kind == QLatin1String("refused"))
            silent.close();
        NetConnection nc;
        // Pins the default of 15 seconds before it is shortened to keep the test quick.
        QCOMPARE(nc.connectTimeout(), 15000);
        nc.setConnectTimeout(500);
        Watch w(&nc);
        nc.connect(kind == QLatin1String("badurl") ? QStringLiteral("http://127.0.0.1/x") : url(port));
        // Past the connect's time limit, whose timer would carry a second report: a precise timer
        // armed after it for longer comes after it.
        QTimer pastLimit;
        pastLimit.setSingleShot(true);
        pastLimit.setTimerType(Qt::PreciseTimer);
        // 500 * 11 / 10 = 550 ms, a little after the 500 ms limit.
        pastLimit.start(nc.connectTimeout() * 11 / 10);
        QVERIFY(w.waitFor(QStringLiteral("NetConnection.Connect.Failed"), 5000));
        QVERIFY(QTest::qWaitFor([&] { return !pastLimit.isActive(); }, 5000));
        QVERIFY(support::postedBeforeNowDelivered());
        // Exactly one report, even when the failure came at once and the time limit passed later.
        QCOMPARE(w.codes(), QStringList{QStringLiteral("NetConnection.Connect.Failed")});
    }

    void hostileServers_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<bool>("closeAfter");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("ioError");
        const QByteArray result = connectResult();
        // With chunk size 1 every byte of the body travels in a chunk of its own, so the client
        // has to join as many pieces as the body has bytes.
        QTest::newRow("chunk size 1") << chunked(1, CommandAmf0Message, result) << false
                                      << QStringLiteral("NetConnection.Connect.Success") << false;
        // The largest value the 31 bits of the chunk size field can hold. The client must accept
        // it without reserving that much memory up front, and the message arrives in one chunk.
        QTest::newRow("chunk size 0x7fffffff") << chunked(0x7fffffff, CommandAmf0Message, result) << false
                                               << QStringLiteral("NetConnection.Connect.Success") << false;
        // An AMF3 command message carries one extra byte before the AMF0 values, here 0, which the
        // client has to skip.
        QTest::newRow("AMF3 command") << chunked(128, CommandAmf3Message, QByteArray(1, 0) + result) << false
                                      << QStringLiteral("NetConnection.Connect.Success") << false;
        // Cut off after 40 bytes, so the message can't be completed and the connect ends when the
        // server hangs up.
        QTest::newRow("truncated message, then gone") << chunked(128, CommandAmf0Message, result).left(40) << true
                                                      << QStringLiteral("NetConnection.Connect.Failed") << true;
        QTest::newRow("huge declared length, then gone")
            << QByteArray::fromHex("03000000ffffff1400000000") + QByteArray(5000, 'x') << true
            << QStringLiteral("NetConnection.Connect.Failed") << true;
        // The server stays connected in this row and the two after it, so the client has to give
        // up on its own because of what it read.
        QTest::newRow("unknown message type") << QByteArray::fromHex("030000000000010700000000aa") << false
                                              << QStringLiteral("NetConnection.Connect.Failed") << true;
        QTest::newRow("malformed command") << chunked(128, CommandAmf0Message, QByteArray::fromHex("0200055f726573"))
                                           << false << QStringLiteral("NetConnection.Connect.Failed") << true;
        QTest::newRow("chunk size 0") << QByteArray::fromHex("02000000000004010000000000000000") << false
                                      << QStringLiteral("NetConnection.Connect.Failed") << true;
    }
    void hostileServers()
    {
        QFETCH(QByteArray, script);
        QFETCH(bool, closeAfter);
        QFETCH(QString, outcome);
        QFETCH(bool, ioError);
        ScriptedServer server;
        server.script = script;
        server.closeAfter = closeAfter;
        NetConnection nc;
        // Longer than the 5000 ms that waitFor allows, so an expected failure can't be produced by
        // the time limit: it has to come from the script.
        nc.setConnectTimeout(10000);
        Watch w(&nc);
        nc.connect(url(server.port()));
        QVERIFY(w.waitFor(outcome));
        // Checked right after the status arrived, so the I/O error must have been reported by
        // then, and only once.
        QCOMPARE(w.errors.size(), ioError ? 1 : 0);
        if (ioError)
            QVERIFY(w.errors.first().startsWith(url(server.port()) + QStringLiteral(": ")));
    }

    void liveStreamFansOut()
    {
        Server server;
        QVERIFY(server.listen());
        NetConnection pubConn;
        NetConnection playConn;
        Watch pw(&pubConn);
        Watch lw(&playConn);
        pubConn.connect(url(server.serverPort()));
        playConn.connect(url(server.serverPort()));
        QVERIFY(pw.waitFor(QStringLiteral("NetConnection.Connect.Success")));
        QVERIFY(lw.waitFor(QStringLiteral("NetConnection.Connect.Success")));

        // The player comes first and waits for the publisher.
        NetStream player(&playConn);
        Watch playerStatus(&player);
        QList<QPair<quint32, QByteArray>> video;
        QList<QPair<quint32, QByteArray>> audio;
        QStringList data;
        connect(&player, &NetStream::videoMessage, [&](quint32 t, const QByteArray &b) { video.append({t, b}); });
        connect(&player, &NetStream::audioMessage, [&](quint32 t, const QByteArray &b) { audio.append({t, b}); });
        // "|RtmpSampleAccess" is skipped so that the list holds just what the publisher sent.
        // Other messages are noted as name and width, for example "onMetaData:320".
        connect(&player, &NetStream::dataMessage, [&](const QString &h, const QVariantList &a) {
            if (h != QLatin1String("|RtmpSampleAccess"))
                data << h + QLatin1Char(':') + amf::asMap(a.value(0)).value(QStringLiteral("width")).toString();
        });
        player.setBufferTime(0.3);
        player.play(QStringLiteral("host_1"));
        QVERIFY(playerStatus.waitFor(QStringLiteral("NetStream.Play.Start")));
        QCOMPARE(playerStatus.codes().first(), QStringLiteral("NetStream.Play.Reset"));

        NetStream pub(&pubConn);
        Watch pubStatus(&pub);
        pub.publish(QStringLiteral("host_1"));
        QVERIFY(pubStatus.waitFor(QStringLiteral("NetStream.Publish.Start")));
        QVERIFY(playerStatus.waitFor(QStringLiteral("NetStream.Play.PublishNotify")));
        QVERIFY(server.isPublished(QStringLiteral("FCS_CHAT3/123"), QStringLiteral("host_1")));

        // "@setDataFrame" is an instruction to the server. Players receive the inner name,
        // onMetaData, with the map as first argument.
        pub.send(QStringLiteral("@setDataFrame"),
                 {QStringLiteral("onMetaData"), QVariantMap{{QStringLiteral("width"), 320.0}}});
        pub.sendVideo(0, QByteArray::fromHex("2201")); // an inter frame before any key frame: dropped
        pub.sendVideo(0, QByteArray::fromHex("12aa"));
        pub.sendAudio(10, QByteArray::fromHex("6a01"));
        // 16777216 is 2 to the power of 24, so this time no longer fits the 24-bit timestamp field
        // and needs the extended one. The body is 2 + 9000 = 9002 bytes, and both time and size
        // must arrive unchanged.
        pub.sendVideo(16777216 + 5, QByteArray::fromHex("22bb") + QByteArray(9000, 'v'));
        QVERIFY(QTest::qWaitFor([&] { return video.size() == 2 && audio.size() == 1; }, 5000));
        QCOMPARE(data, QStringList{QStringLiteral("onMetaData:320")});
        QCOMPARE(video[0].second, QByteArray::fromHex("12aa"));
        QCOMPARE(video[1].first, 16777221u);
        QCOMPARE(video[1].second.size(), 9002);
        QCOMPARE(audio[0].first, 10u);

        // A second publisher of the same name is refused.
        NetStream other(&playConn);
        Watch otherStatus(&other);
        other.publish(QStringLiteral("host_1"));
        QVERIFY(otherStatus.waitFor(QStringLiteral("NetStream.Publish.BadName")));

        player.receiveVideo(false);
        // The request travels on the player's connection and the next frames on the publisher's,
        // with no order between the two. Without this round trip the video could reach the server
        // before the request does.
        QVERIFY(roundTrip(playConn));
        pub.sendVideo(100, QByteArray::fromHex("12cc"));
        pub.sendAudio(100, QByteArray::fromHex("6a02"));
        // The audio was sent after the video on the same stream, so once it has arrived, a video
        // message that was let through would have arrived too.
        QVERIFY(QTest::qWaitFor([&] { return audio.size() == 2; }, 5000));
        QCOMPARE(video.size(), 2);

        pub.close();
        QVERIFY(playerStatus.waitFor(QStringLiteral("NetStream.Play.UnpublishNotify")));
        QVERIFY(!server.isPublished(QStringLiteral("FCS_CHAT3/123"), QStringLiteral("host_1")));
        player.close();
        // The player gets no report to wait for here, so the server's own count is polled until it
        // has handled the close.
        QVERIFY(QTest::qWaitFor(
            [&] { return server.playerCount(QStringLiteral("FCS_CHAT3/123"), QStringLiteral("host_1")) == 0; }));
    }

    void pingIsAnswered()
    {
        Server server;
        QVERIFY(server.listen());
        NetConnection nc;
        Watch w(&nc);
        nc.connect(url(server.serverPort()));
        QVERIFY(w.waitFor(QStringLiteral("NetConnection.Connect.Success")));
        // The client may learn of its success before the test can rely on the server's list, and
        // first() needs an entry.
        QVERIFY(QTest::qWaitFor([&] { return server.connections().size() == 1; }));
        ServerConnection *sc = server.connections().first();
        sc->ping();
        // No handler is set on the client: the connection answers pings by itself.
        QVERIFY(QTest::qWaitFor([&] { return sc->pingsAnswered() == 1; }, 5000));
    }

    void deletingTheConnectionInsideItsReportIsSafe()
    {
        Server server;
        QVERIFY(server.listen());
        auto *nc = new NetConnection;
        QPointer<NetConnection> guard(nc);
        // Whatever report comes first deletes its sender while the signal is still being emitted,
        // so NetConnection must not touch its own members after that emit returns.
        connect(nc, &NetConnection::netStatus, nc, [nc] { delete nc; });
        nc->connect(url(server.serverPort()));
        // The QPointer turns null when the object is destroyed, which shows that the report came
        // and the delete ran to its end.
        QVERIFY(QTest::qWaitFor([&] { return guard.isNull(); }, 5000));
    }
};

// Runs on a QCoreApplication, so no display is needed. The moc file is included below because the
// Q_OBJECT class is declared in a source file, not a header.
QTEST_GUILESS_MAIN(TstNetConnection)
#include "tst_netconnection.moc"
