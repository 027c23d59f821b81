// The cached picture item: placeholder while loading or failed, retry when shown again.
#include "ui/CachedImage.h"

#include <QPainter>

namespace {
nova::net::ImageCache *s_cache = nullptr;
}

nova::net::ImageCache &CachedImage::sharedCache()
{
    if (!s_cache)
        s_cache = new nova::net::ImageCache(300); // lives for the run
    return *s_cache;
}

bool CachedImage::hasSharedCache()
{
    return s_cache != nullptr;
}

CachedImage::CachedImage(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    m_delayTimer.setSingleShot(true);
    connect(&m_delayTimer, &QTimer::timeout, this, [this] {
        const QString url = m_pending;
        m_pending.clear();
        // A row scrolled away or recycled meanwhile asks for nothing.
        if (!isVisible() || !parentItem() || url != m_source)
            return;
        startRequest(url);
    });
}

void CachedImage::listen()
{
    // The cache comes into being with the first photo asked for, not with the first item.
    if (m_listening)
        return;
    // Without this flag each new source would connect again, and one cache signal would run the
    // handlers several times.
    m_listening = true;
    nova::net::ImageCache &cache = sharedCache();
    connect(&cache, &nova::net::ImageCache::loaded, this, &CachedImage::onLoaded);
    connect(&cache, &nova::net::ImageCache::failed, this, &CachedImage::onFailed);
}

void CachedImage::setSource(const QString &source)
{
    if (source == m_source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    load();
}

void CachedImage::setDelay(int ms)
{
    if (ms == m_delay)
        return;
    // A wait already running keeps its old length; the new value counts from the next load().
    m_delay = ms;
    Q_EMIT delayChanged();
}

void CachedImage::setStatus(Status s)
{
    if (s == m_status)
        return;
    m_status = s;
    Q_EMIT statusChanged();
}

// Drops everything that belongs to the previous source, then takes one of four ways: nothing for
// an empty source, the picture at once when the cache has it, a delayed request, or an immediate
// one.
void CachedImage::load()
{
    m_delayTimer.stop();
    m_pending.clear();
    // While this is empty, onLoaded() and onFailed() ignore the cache's signals, even when another
    // item's request for the same address ends during the delay.
    m_requested.clear();
    m_image = QImage();
    update();
    if (m_source.isEmpty()) {
        setStatus(Null);
        return;
    }
    listen();
    nova::net::ImageCache &cache = sharedCache();
    if (cache.state(m_source) == nova::net::ImageCache::State::Ready) {
        cache.request(m_source); // most recently used now
        m_image = cache.image(m_source);
        setStatus(Ready);
        update();
        return;
    }
    setStatus(Loading);
    // The delay holds back the start of a new load, so it is skipped when the cache is already
    // loading this address.
    if (m_delay > 0 && cache.state(m_source) != nova::net::ImageCache::State::Loading) {
        m_pending = m_source;
        m_delayTimer.start(m_delay);
        return;
    }
    startRequest(m_source);
}

void CachedImage::startRequest(const QString &url)
{
    m_requested = url;
    nova::net::ImageCache &cache = sharedCache();
    // The picture may have arrived during the delay, so a ready answer is handled here directly
    // instead of by waiting for a signal.
    if (cache.request(url) == nova::net::ImageCache::State::Ready)
        onLoaded(url);
}

void CachedImage::onLoaded(const QString &url)
{
    // The cache signals every listening item about every picture, so each item picks out the
    // address that it both shows and has asked for.
    if (url != m_source || url != m_requested)
        return;
    m_image = sharedCache().image(url);
    setStatus(m_image.isNull() ? Error : Ready);
    update();
}

void CachedImage::onFailed(const QString &url)
{
    if (url != m_source || url != m_requested)
        return;
    m_image = QImage();
    setStatus(Error);
    update();
}

void CachedImage::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    // A retry goes straight to startRequest(), so the delay does not apply to it.
    if (change == ItemVisibleHasChanged && value.boolValue && m_status == Error && !m_source.isEmpty()) {
        setStatus(Loading);
        startRequest(m_source);
    }
}

void CachedImage::paint(QPainter *painter)
{
    // Also keeps the divisions below from dividing by zero.
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    // Fill the frame and cut what sticks out, as photos of differing shapes sit in one grid.
    const QSizeF target(width(), height());
    QSizeF scaled = QSizeF(m_image.size()).scaled(target, Qt::KeepAspectRatioByExpanding);
    // The visible part is worked out in the scaled picture and converted back to image pixels. A
    // 400x200 image in a 100x100 item scales to 200x100, so src starts at x = (200 - 100) / 2 *
    // 400 / 200 = 100, y = 0, and measures 200x200: the middle of the photo.
    const QRectF src((scaled.width() - target.width()) / 2 * m_image.width() / scaled.width(),
                     (scaled.height() - target.height()) / 2 * m_image.height() / scaled.height(),
                     target.width() * m_image.width() / scaled.width(),
                     target.height() * m_image.height() / scaled.height());
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(QPointF(0, 0), target), m_image, src);
}
