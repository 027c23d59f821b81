// Remoting calls over HTTP POST.
#include "gateway.h"

#include "logging.h"
#include "packet.h"
#include "platform/net/networkaccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>
#include <QTimer>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcRemoting, "nova.remoting", QtWarningMsg)

namespace remoting {

namespace {

//! The network stack's words for a failed reply, with the cause filled in where it leaves it out:
//! Qt 6.4 stops a compressed body that unpacks out of all proportion to its size (a decompression
//! bomb) but gives its "Decompression failed: %1" no detail.
QString failureReason(const QNetworkReply *reply)
{
    const QString said = reply->errorString().trimmed();
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed();
    if (!encoding.isEmpty() && (said.isEmpty() || said.endsWith(u':')))
        return said + (said.isEmpty() ? u""_s : u" "_s) +
               u"the %1-encoded reply unpacks to far more than its size, as a decompression bomb does"_s.arg(
                   QString::fromLatin1(encoding));
    return reply->errorString();
}

} // namespace

Gateway::Gateway(const QUrl &url, QObject *parent) : QObject(parent), m_url(url) {}

void Gateway::setTimeLimit(int milliseconds)
{
    m_timeLimitMs = qMax(1, milliseconds);
}

PendingCall *Gateway::call(const QString &target, const QVariantList &args)
{
    const QString responseUri = u"/"_s + QString::number(++m_lastId);
    // No parent: a call's answer still counts when the gateway object that made it is gone.
    return new PendingCall(m_url, target, responseUri, encodeRequest(target, responseUri, args), m_timeLimitMs);
}

PendingCall::PendingCall(const QUrl &url, const QString &target, const QString &responseUri, const QByteArray &body,
                         int timeLimitMs)
    : m_target(target), m_responseUri(responseUri), m_limit(new QTimer(this))
{
    // A whole limit rather than an idle one: a server that trickles a byte now and then must not
    // hold the caller for ever either.
    m_limit->setSingleShot(true);
    connect(m_limit, &QTimer::timeout, this,
            [this, timeLimitMs] { finish(&PendingCall::failed, u"no whole answer within %1 ms"_s.arg(timeLimitMs)); });
    m_limit->start(timeLimitMs);

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-amf"_s);
    // A redirect would carry the arguments, passwords among them, to wherever the answer names.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // The thread's one manager, shared with picture loads: a call the user waits for goes first.
    request.setPriority(QNetworkRequest::HighPriority);
    // The reply is this call's own. A call that ends before its answer deletes the unfinished
    // reply, which drops the connection rather than handing it back for the next call, so a late
    // answer never reaches another call.
    QNetworkAccessManager *nam = net::threadNetworkAccessManager();
    // Owned by the manager, not by the gateway: the call outlives the object that made it, yet goes
    // with the manager at the thread's or the application's end rather than being left behind
    // unanswered. The manager deletes its replies before its other children, so this call's
    // reply is gone by then.
    setParent(nam);
    m_reply = nam->post(request, body);
    qCDebug(lcRemoting).noquote() << "call" << target << responseUri << "to" << url.toDisplayString() << "with"
                                  << body.size() << "bytes";
    connect(m_reply, &QNetworkReply::readyRead, this, &PendingCall::onReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &PendingCall::onFinished);
    connect(m_reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError> &errors) {
        QStringList texts;
        for (const QSslError &e : errors)
            texts << e.errorString();
        m_tlsErrors = texts.join(u"; "_s);
    });
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] {
        const qlonglong announced = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        if (announced > kMaxReplyBytes)
            finish(&PendingCall::failed,
                   u"the reply announces %1 bytes, more than the %2 accepted"_s.arg(announced).arg(kMaxReplyBytes));
    });
}

PendingCall::~PendingCall()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

bool PendingCall::takeEnd()
{
    if (m_done)
        return false;
    m_done = true;
    m_limit->stop();
    if (m_reply) {
        // Deleting the reply drops its connection; aborting here, inside the reply's own signal,
        // would confuse the network stack.
        m_reply->disconnect(this);
        m_reply->deleteLater();
    }
    deleteLater();
    return true;
}

void PendingCall::finish(void (PendingCall::*signal)(const QString &), const QString &reason)
{
    if (!takeEnd())
        return;
    // The target and the reason only: the arguments hold passwords, and the body is theirs.
    qCInfo(lcRemoting).noquote() << "call" << m_target << m_responseUri
                                 << (signal == &PendingCall::refused ? "refused:" : "failed:") << reason;
    emit(this->*signal)(reason);
}

void PendingCall::finishWith(bool isFault, const QVariant &value)
{
    if (!takeEnd())
        return;
    if (isFault) {
        const QVariantMap info = value.toMap();
        qCInfo(lcRemoting).noquote() << "call" << m_target << m_responseUri
                                     << "fault:" << info.value(u"code"_s).toString()
                                     << info.value(u"description"_s).toString();
        emit fault(value);
        return;
    }
    qCDebug(lcRemoting).noquote() << "call" << m_target << m_responseUri << "answered";
    emit result(value);
}

void PendingCall::onReadyRead()
{
    if (m_done || !m_reply)
        return;
    // Only what has arrived: read(n) sets n bytes aside before it reads, and n here is the whole
    // limit, 64 MiB, for every few bytes of a trickling reply.
    m_body += m_reply->read(qMin(m_reply->bytesAvailable(), kMaxReplyBytes + 1 - m_body.size()));
    if (m_body.size() > kMaxReplyBytes)
        finish(&PendingCall::failed, u"the reply is larger than the %1 bytes accepted"_s.arg(kMaxReplyBytes));
}

void PendingCall::onFinished()
{
    if (m_done || !m_reply)
        return;
    onReadyRead();
    if (m_done)
        return;
    const QNetworkReply::NetworkError error = m_reply->error();
    const QVariant statusAttribute = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = statusAttribute.isValid() ? statusAttribute.toInt() : 0;

    if (error == QNetworkReply::SslHandshakeFailedError || !m_tlsErrors.isEmpty()) {
        finish(&PendingCall::refused,
               u"TLS failure: "_s + (m_tlsErrors.isEmpty() ? m_reply->errorString() : m_tlsErrors));
        return;
    }
    if (status == 401 || status == 403) {
        finish(&PendingCall::refused, u"the gateway answered HTTP %1"_s.arg(status));
        return;
    }
    if (status != 0 && (status < 200 || status >= 300)) {
        finish(&PendingCall::failed, u"the gateway answered HTTP %1"_s.arg(status));
        return;
    }
    if (error != QNetworkReply::NoError || status == 0) {
        finish(&PendingCall::failed, failureReason(m_reply));
        return;
    }
    bool isFault = false;
    QVariant value;
    QString why;
    if (!decodeReply(m_body, m_responseUri, &isFault, &value, &why)) {
        finish(&PendingCall::failed, why);
        return;
    }
    finishWith(isFault, value);
}

} // namespace remoting
