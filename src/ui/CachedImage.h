// A picture item that loads through the application's shared photo cache.
#pragma once

#include "platform/net/imagecache.h"

#include <QImage>
#include <QQuickPaintedItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

//! Paints the picture at `source` once the shared cache holds it. Only http and https addresses
//! are loaded (ImageCache::isLoadable); any other address fails and shows the placeholder. Until then, and when the
//! load fails, `showPlaceholder` is true and the QML around it shows its placeholder. An empty source shows nothing. A
//! failed picture is asked for again the next time the item is shown.
class CachedImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool showPlaceholder READ showPlaceholder NOTIFY statusChanged)

public:
    enum Status
    {
        Null,
        Loading,
        Ready,
        Error
    };
    Q_ENUM(Status)

    explicit CachedImage(QQuickItem *parent = nullptr);

    //! The one cache of host photos for the whole run (300 pictures).
    static nova::net::ImageCache &sharedCache();
    static bool hasSharedCache();

    QString source() const { return m_source; }
    void setSource(const QString &source);
    //! Milliseconds a new address waits before its load starts; 0 loads at once.
    int delay() const { return m_delay; }
    void setDelay(int ms);
    Status status() const { return m_status; }
    bool showPlaceholder() const { return !m_source.isEmpty() && m_status != Ready; }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();
    void delayChanged();
    void statusChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void load();
    void listen();
    void startRequest(const QString &url);
    void setStatus(Status s);
    void onLoaded(const QString &url);
    void onFailed(const QString &url);

    QString m_source;
    QString m_pending;
    QString m_requested;
    int m_delay = 0;
    bool m_listening = false;
    Status m_status = Null;
    QImage m_image;
    QTimer m_delayTimer;
};
