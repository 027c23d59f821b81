// A bounded picture cache that loads by address, shared by every view that shows remote photos.
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <list>

class QNetworkReply;

namespace nova::net {

//! Pictures keyed by address, at most capacity() of them; the least recently used goes first.
//!
//! An entry exists from the moment its load starts, so a second request for an address under way
//! starts nothing new. A failed entry is kept as failed and loaded again by the next request, so a
//! picture that was missing once shows as soon as the server has it.
class ImageCache : public QObject
{
    Q_OBJECT

public:
    enum class State
    {
        Missing,
        Loading,
        Ready,
        Failed
    };

    //! Bodies above this are refused: a photo is a few kilobytes, and a server must not make us
    //! buffer without bound.
    static constexpr qint64 maxBodyBytes = 8 * 1024 * 1024;

    //! Whether a picture at url is ever loaded: an absolute http or https address with a host.
    //! Photo addresses come from the service's replies, so nothing else is read, in particular no
    //! file of the device (file:, a path) and no packaged resource (qrc:, ":/").
    static bool isLoadable(const QString &url);

    explicit ImageCache(int capacity = 300, QObject *parent = nullptr);
    ~ImageCache() override;

    //! Makes sure the picture at url is held or on its way: returns Ready when it is held,
    //! Loading when a load runs (possibly started by this call). Marks the entry most recently used.
    State request(const QString &url);
    State state(const QString &url) const;
    //! The held picture, or a null image.
    QImage image(const QString &url) const;
    bool contains(const QString &url) const { return m_entries.contains(url); }
    int size() const { return int(m_entries.size()); }
    int capacity() const { return m_capacity; }
    //! How many downloads have been started, for tests and benchmarks; a refused address starts none.
    int loadsStarted() const { return m_loadsStarted; }

Q_SIGNALS:
    void loaded(const QString &url);
    void failed(const QString &url);

private:
    struct Entry
    {
        State state = State::Loading;
        QImage image;
        std::list<QString>::iterator order;
        QPointer<QNetworkReply> reply;
    };

    void startLoad(const QString &url);
    void finishLoad(const QString &url, const QImage &image);
    void touch(Entry &e);
    void evict();

    int m_capacity;
    int m_loadsStarted = 0;
    QHash<QString, Entry> m_entries;
    std::list<QString> m_order; // front: most recently used
};

} // namespace nova::net
