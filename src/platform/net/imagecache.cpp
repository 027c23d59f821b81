// Picture loading for the photo cache: http and https through QNetworkAccessManager, nothing else.
#include "platform/net/imagecache.h"

#include "platform/net/networkaccess.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace nova::net {

ImageCache::ImageCache(int capacity, QObject *parent) : QObject(parent), m_capacity(qMax(1, capacity)) {}

ImageCache::~ImageCache()
{
    for (auto &e : m_entries)
        if (e.reply)
            e.reply->abort();
}

ImageCache::State ImageCache::state(const QString &url) const
{
    const auto it = m_entries.constFind(url);
    return it == m_entries.cend() ? State::Missing : it->state;
}

QImage ImageCache::image(const QString &url) const
{
    const auto it = m_entries.constFind(url);
    return it == m_entries.cend() ? QImage() : it->image;
}

void ImageCache::touch(Entry &e)
{
    m_order.splice(m_order.begin(), m_order, e.order);
}

void ImageCache::evict()
{
    while (int(m_entries.size()) > m_capacity && !m_order.empty()) {
        const QString victim = m_order.back();
        m_order.pop_back();
        const auto it = m_entries.find(victim);
        if (it != m_entries.end()) {
            if (it->reply) {
                // Its finish handler finds no entry and lets the picture go.
                QNetworkReply *r = it->reply;
                it->reply = nullptr;
                r->abort();
            }
            m_entries.erase(it);
        }
    }
}

ImageCache::State ImageCache::request(const QString &url)
{
    auto it = m_entries.find(url);
    if (it != m_entries.end()) {
        touch(*it);
        if (it->state != State::Failed)
            return it->state;
        it->state = State::Loading;
        startLoad(url);
        return State::Loading;
    }
    m_order.push_front(url);
    Entry e;
    e.order = m_order.begin();
    m_entries.insert(url, e);
    evict();
    startLoad(url);
    return state(url);
}

bool ImageCache::isLoadable(const QString &url)
{
    // The text itself, not only what QUrl makes of it: QUrl lowercases the scheme and mends what
    // it can.
    const QString scheme = url.section(u':', 0, 0).toLower();
    if (scheme != u"http" && scheme != u"https")
        return false;
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && !u.host().isEmpty();
}

void ImageCache::startLoad(const QString &url)
{
    if (!isLoadable(url)) {
        // Refused: it fails on the next turn, so callers see the same order of events as for a
        // download.
        QTimer::singleShot(0, this, [this, url] {
            const auto it = m_entries.find(url);
            if (it != m_entries.end() && it->state == State::Loading)
                finishLoad(url, QImage());
        });
        return;
    }
    ++m_loadsStarted;
    QNetworkRequest req{QUrl(url, QUrl::StrictMode)};
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // A page of photos must not hold back a remote call on the same manager.
    req.setPriority(QNetworkRequest::LowPriority);
    QNetworkReply *reply = ::net::threadNetworkAccessManager()->get(req);
    m_entries[url].reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > maxBodyBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, url, reply] {
        reply->deleteLater();
        const auto it = m_entries.find(url);
        if (it == m_entries.end() || it->reply != reply)
            return; // evicted, or superseded by a newer load
        it->reply = nullptr;
        QImage img;
        if (reply->error() == QNetworkReply::NoError)
            img.loadFromData(reply->read(maxBodyBytes));
        finishLoad(url, img);
    });
}

void ImageCache::finishLoad(const QString &url, const QImage &image)
{
    const auto it = m_entries.find(url);
    if (it == m_entries.end())
        return;
    if (image.isNull()) {
        it->state = State::Failed;
        it->image = QImage();
        Q_EMIT failed(url);
    } else {
        it->state = State::Ready;
        it->image = image;
        Q_EMIT loaded(url);
    }
}

} // namespace nova::net
