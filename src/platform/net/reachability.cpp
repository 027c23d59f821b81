/*
 * Sends a HEAD request to one address and turns its outcome into a flag and a signal. The first
 * start() also ties probe() to the platform's network changes; later calls only probe again.
 * m_pending names the one reply that counts: probe() replaces it, and finished() ignores any
 * other.
 */
#include "platform/net/reachability.h"

#include "platform/net/networkaccess.h"

#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace net {

Reachability::Reachability(const QUrl &probe, QObject *parent) : QObject(parent), m_probe(probe) {}

Reachability::~Reachability()
{
    if (m_pending)
        m_pending->abort();
}

void Reachability::start()
{
    if (!m_started) {
        m_started = true;
        if (QNetworkInformation::loadDefaultBackend() || QNetworkInformation::instance()) {
            QNetworkInformation *info = QNetworkInformation::instance();
            connect(info, &QNetworkInformation::reachabilityChanged, this, &Reachability::probe);
        }
    }
    probe();
}

void Reachability::probe()
{
    if (m_pending) {
        QNetworkReply *old = m_pending;
        m_pending = nullptr;
        // abort() emits finished() itself, so the link is cut first; finished() then never runs
        // for this reply, which is why it is deleted here.
        old->disconnect(this);
        old->abort();
        old->deleteLater();
    }
    QNetworkRequest request(m_probe);
    request.setTransferTimeout(m_timeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *reply = net::threadNetworkAccessManager()->head(request);
    m_pending = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
}

void Reachability::finished(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply != m_pending)
        return;
    m_pending = nullptr;
    // Without an HTTP answer this reads 0, so a timeout gives false while a 503 gives true.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Any answer of the web server means the way there works; only no answer is a loss.
    m_available = reply->error() == QNetworkReply::NoError || (status >= 200 && status < 600);
    Q_EMIT reported(m_available);
}

} // namespace net
