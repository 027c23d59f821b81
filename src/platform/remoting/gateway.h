// Calls a named service of an AMF remoting gateway over HTTP with positional arguments.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>

class QNetworkReply;
class QTimer;

namespace remoting {

//! One call in flight. It emits exactly one of its four signals, always from the event loop
//! (never inside Gateway::call()), and then deletes itself later; do not delete it yourself
//! from one of its signals. A call with no whole answer within its time limit ends as failed();
//! whatever the server sends after that is dropped.
class PendingCall : public QObject
{
    Q_OBJECT

public:
    ~PendingCall() override;

    QString target() const { return m_target; }
    QString responseUri() const { return m_responseUri; }

signals:
    //! The gateway's "/N/onResult".
    void result(const QVariant &value);
    //! The gateway's "/N/onStatus": the service raised an error; info is what it sent.
    void fault(const QVariant &info);
    //! No answer: the connection failed, the time limit passed, the HTTP status was not 2xx (401
    //! and 403 aside), or the body was not an AMF packet holding the answer.
    void failed(const QString &reason);
    //! A TLS failure or HTTP 401/403.
    void refused(const QString &reason);

private:
    friend class Gateway;
    PendingCall(const QUrl &url, const QString &target, const QString &responseUri, const QByteArray &body,
                int timeLimitMs);
    void onReadyRead();
    void onFinished();
    void finish(void (PendingCall::*signal)(const QString &), const QString &reason);
    void finishWith(bool fault, const QVariant &value);
    bool takeEnd();

    QString m_target;
    QString m_responseUri;
    QPointer<QNetworkReply> m_reply;
    QTimer *m_limit = nullptr;
    QByteArray m_body;
    QString m_tlsErrors;
    bool m_done = false;
};

//! A remoting gateway at one address. Every call is its own HTTP POST, on the thread's one shared
//! network manager (net::threadNetworkAccessManager()), so calls to a host reuse a kept-alive
//! connection; calls overlap freely and each outlives the Gateway that made it.
class Gateway : public QObject
{
    Q_OBJECT

public:
    //! What a call may take unless setTimeLimit() says otherwise.
    static constexpr int kDefaultTimeLimitMs = 30000;

    explicit Gateway(const QUrl &url, QObject *parent = nullptr);

    QUrl url() const { return m_url; }
    //! The time, from the request to the last byte of the answer, that each later call may take.
    //! Values below 1 ms count as 1 ms.
    void setTimeLimit(int milliseconds);
    int timeLimit() const { return m_timeLimitMs; }

    //! target: the service and method as the gateway routes them ("service.method"). Each argument goes
    //! in AMF3 on its own. Connect to the returned call's signals right away.
    PendingCall *call(const QString &target, const QVariantList &args);

private:
    QUrl m_url;
    int m_lastId = 0;
    int m_timeLimitMs = kDefaultTimeLimitMs;
};

} // namespace remoting
