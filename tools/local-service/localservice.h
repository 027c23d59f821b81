// The local service's HTTP side: the two gateways, the web pages, the host photos, the
// reachability probe and the test-script endpoint, all on one loopback port.
#pragma once

#include "gatewayactions.h"
#include "httpguard.h"
#include "servicestate.h"

#include <QAbstractHttpServer>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

class QTcpSocket;

namespace localservice {

class MediaService;

//! What the gateway does with the next call instead of answering it.
struct Scripted
{
    enum Kind
    {
        Fault,     //!< an onStatus fault
        Status,    //!< an HTTP status (401 or 403 as a refusal, 500 as a server error)
        Stall,     //!< never answer; the connection stays open
        Garbage,   //!< 200 with a body that is no remoting packet
        Truncated, //!< 200 with the first half of a reply of value: an envelope cut short
        Empty,     //!< an onResult of null
        Reply,     //!< an onResult of value
        Cut,       //!< 200 announcing the whole reply of value, the connection closed halfway through it
        Late,      //!< the reply of value (none: the service's own), delayMs after the request
    };
    Kind kind = Fault;
    int status = 500;
    QVariant value;
    int delayMs = 0; //!< Late only
};

//! One remote call the gateway received.
struct SeenCall
{
    QString path;
    QString service;
    QVariantList args;
};

class LocalService : public QAbstractHttpServer
{
    Q_OBJECT

public:
    struct Options
    {
        QString dataDir;                                   //!< empty: a fresh temporary folder
        bool fastHash = false;                             //!< cheapest password hashing, for tests
        QString demoPassword = QStringLiteral("demo1234"); //!< password of the demo member seeded into a new store
        QHostAddress address = QHostAddress::LocalHost;
        quint16 port = 0; //!< 0: any free port
        int callLog = 0;  //!< gateway calls kept for calls(), the newest; 0 keeps none
        int maxCallsPerRequest = 16;
        HttpLimits limits;
    };

    explicit LocalService(Options options, QObject *parent = nullptr);
    ~LocalService() override;

    //! Opens the store and listens. False with a reason on failure.
    bool start(QString *error = nullptr);
    quint16 port() const { return m_port; }
    //! "http://127.0.0.1:PORT"
    QString baseUrl() const;

    ServiceState &state() { return *m_state; }
    GatewayActions &actions() { return *m_actions; }

    //! Queues what the next gateway call gets instead of its answer, one entry per call.
    void scriptNext(const Scripted &step);
    void clearScript() { m_script.clear(); }
    //! The last gateway calls received, oldest first: as many as recordCalls() or
    //! Options::callLog asked to keep, none unless asked.
    const QList<SeenCall> &calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    //! Keeps the last capacity calls from now on (0: none).
    void recordCalls(int capacity);
    //! The media server that "media." steps of /_script go to.
    void attachMedia(MediaService *media);

Q_SIGNALS:
    //! A gateway request was handled (answered, refused, stalled...).
    void gatewayRequest(const QString &path);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Batch;
    void answerNext(const std::shared_ptr<Batch> &batch);
    void gateway(const QHttpServerRequest &request, QTcpSocket *socket, const QString &path);
    void script(const QHttpServerRequest &request, QTcpSocket *socket);
    void photo(const QHttpServerRequest &request, QTcpSocket *socket, const QString &path);
    void page(const QHttpServerRequest &request, QTcpSocket *socket, const QString &path);

    Options m_options;
    std::unique_ptr<QTemporaryDir> m_tempDir;
    std::unique_ptr<ServiceState> m_state;
    std::unique_ptr<GatewayActions> m_actions;
    quint16 m_port = 0;
    QList<Scripted> m_script;
    QList<SeenCall> m_calls;
    QPointer<MediaService> m_media;
    QHash<QString, QByteArray> m_photos;
};

} // namespace localservice
