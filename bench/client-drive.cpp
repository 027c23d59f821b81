// Loaded into the shipped client with LD_PRELOAD by client-first-frame: it takes the client, as a
// user would and as soon as each control shows, from its start through the online list into a
// host's room, by the controls' accessible names and real mouse clicks, and notes on the monotonic
// clock when each step was reached and when the first frame showing the host's picture was swapped
// to the window. The client itself is the shipped executable, unchanged.
//
// Environment: CLIENT_DRIVE_LOG, the file the notes are appended to ("NAME NS" a line);
// CLIENT_DRIVE_HOST, the accessible name of the host's row; CLIENT_DRIVE_SHOT, if set, a PNG file
// for the window as it was when the picture counted as shown. A click that opens nothing (the list
// still moving under it) is made again after a second. It looks at the window after every
// frame swapped and at least every 10 ms, and clicks a control once it has stayed in place from one
// frame drawn to the next, so within a frame or two of its showing.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>
#include <QVideoFrame>
#include <QVideoSink>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void note(const char *what, qint64 ns)
{
    const QByteArray path = qgetenv("CLIENT_DRIVE_LOG");
    FILE *f = path.isEmpty() ? stderr : std::fopen(path.constData(), "a");
    if (!f)
        return;
    std::fprintf(f, "%s %lld\n", what, static_cast<long long>(ns));
    if (f != stderr)
        std::fclose(f);
}

QAccessibleInterface *findAccessible(QAccessibleInterface *i, const QString &name, QAccessible::Role role,
                                     int depth = 0)
{
    if (!i || depth > 64 || i->state().invisible || i->state().offscreen)
        return nullptr;
    if ((role == QAccessible::NoRole || i->role() == role) && i->text(QAccessible::Name) == name)
        return i;
    for (int k = 0; k < i->childCount(); ++k)
        if (QAccessibleInterface *hit = findAccessible(i->child(k), name, role, depth + 1))
            return hit;
    return nullptr;
}

QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    return nullptr;
}

//! Whether an area shows the host's picture: not one flat colour, and a good part of it in the
//! picture's own background colour (as the room benchmarks' harness decides it).
bool showsPicture(const QImage &area, QRgb background)
{
    if (area.isNull())
        return false;
    QSet<QRgb> colours;
    int samples = 0, near = 0;
    for (int y = 0; y < area.height(); y += 3)
        for (int x = 0; x < area.width(); x += 3) {
            const QRgb p = area.pixel(x, y);
            colours.insert(p & 0xF0F0F0);
            ++samples;
            if (qAbs(qRed(p) - qRed(background)) < 40 && qAbs(qGreen(p) - qGreen(background)) < 40 &&
                qAbs(qBlue(p) - qBlue(background)) < 40)
                ++near;
        }
    return colours.size() > 2 && samples > 0 && near * 4 >= samples;
}

class Driver : public QObject
{
public:
    Driver() : m_host(QString::fromUtf8(qgetenv("CLIENT_DRIVE_HOST")))
    {
        m_poll.setInterval(10);
        connect(&m_poll, &QTimer::timeout, this, &Driver::look);
        m_poll.start();
    }

private:
    enum Step
    {
        Window,
        Menu,
        List,
        Actions,
        Room,
        Shown,
        Done
    };

    void look()
    {
        if (m_looking || m_step == Done)
            return;
        m_looking = true;
        step();
        m_looking = false;
    }

    void step()
    {
        if (m_step == Window) {
            for (QWindow *w : QGuiApplication::topLevelWindows())
                if (auto *q = qobject_cast<QQuickWindow *>(w); q && q->isExposed())
                    m_window = q;
            if (!m_window)
                return;
            QAccessible::setActive(true);
            watchFrames();
            m_step = Menu;
        }
        // A click that has opened nothing within a second is made again.
        if ((m_step == List || m_step == Actions) && nowNs() - m_clickNs > 1000000000LL &&
            !shown(m_step == List ? m_host : QStringLiteral("視訊聊天")))
            m_step = Step(m_step - 1);
        if (m_step == Menu && click(QStringLiteral("目前在線主持人"), QAccessible::NoRole, "menu"))
            m_step = List;
        if (m_step == List && click(m_host, QAccessible::Button, "list"))
            m_step = Actions;
        if (m_step == Actions && watchSink() && click(QStringLiteral("視訊聊天"), QAccessible::Button, "actions")) {
            m_step = Room;
            // The tap makes what is left of the room at once; its first picture may come before
            // the window draws again.
            watchSink();
        }
        if (m_step == Room && !m_armed)
            watchSink();
        if (m_step == Room && m_swapNs) {
            // A frame swapped after the picture reached the sink; it counts once the window's pixels
            // show it, else the next one is waited for.
            const qint64 swap = m_swapNs;
            if (!m_backgroundRead) {
                const QImage img = m_picture.toImage();
                m_background = img.isNull() ? 0 : img.pixel(4, 4);
                m_backgroundRead = true;
            }
            const QImage grab = m_window->grabWindow();
            if (QQuickItem *video = findItem(m_window->contentItem(), QStringLiteral("VIDEO1"))) {
                const QRectF r = video->mapRectToScene(QRectF(0, 0, video->width(), video->height()));
                const qreal dpr = m_window->devicePixelRatio();
                const QImage area =
                    grab.copy(QRect(int(r.x() * dpr), int(r.y() * dpr), int(r.width() * dpr), int(r.height() * dpr)));
                if (showsPicture(area, m_background)) {
                    // Saved first: the process is ended once the frame is noted.
                    if (const QByteArray shot = qgetenv("CLIENT_DRIVE_SHOT"); !shot.isEmpty())
                        grab.save(QString::fromLocal8Bit(shot));
                    note("frame", swap);
                    m_step = Done;
                    m_poll.stop();
                    return;
                }
            }
            m_synced = false;
            m_swapNs = 0;
            m_window->update();
        }
    }

    bool shown(const QString &name)
    {
        return findAccessible(QAccessible::queryAccessibleInterface(m_window), name, QAccessible::NoRole);
    }

    //! Clicks the named control at its middle, as a finger would; false while it is not shown. The
    //! step is noted at its first click.
    bool click(const QString &name, QAccessible::Role role, const char *what)
    {
        QAccessibleInterface *i = findAccessible(QAccessible::queryAccessibleInterface(m_window), name, role);
        if (!i)
            return false;
        // Only once it has stayed put over a frame drawn: a control not laid out yet (a dialog's
        // buttons before its first frame) would take the click elsewhere.
        const QRect rect = i->rect();
        const int frames = m_frames;
        if (m_lastName != name || m_lastRect != rect) {
            m_lastName = name;
            m_lastRect = rect;
            m_lastFrames = frames;
            return false;
        }
        if (frames == m_lastFrames)
            return false;
        const QPoint global = rect.center();
        const QPointF local = m_window->mapFromGlobal(global);
        m_clickNs = nowNs();
        if (!m_noted.contains(what)) {
            m_noted.insert(what);
            note(what, m_clickNs);
        }
        QMouseEvent press(QEvent::MouseButtonPress, local, local, QPointF(global), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, local, QPointF(global), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(m_window, &release);
        return true;
    }

    //! Follows the room's video sink from before the room is entered; false while it is not made.
    bool watchSink()
    {
        QQuickItem *video = nullptr;
        for (QQuickItem *root : {m_window->contentItem()})
            video = findSink(root);
        auto *sink = video ? video->property("videoSink").value<QVideoSink *>() : nullptr;
        if (!sink)
            return true; // made by the tap itself: looked for again once in the room
        if (m_sink != sink) {
            m_sink = sink;
            connect(sink, &QVideoSink::videoFrameChanged, this, &Driver::pictureArrived);
            // Found late, it may hold its first picture already: that one counts from now.
            pictureArrived(sink->videoFrame());
        }
        return true;
    }

    void pictureArrived(const QVideoFrame &f)
    {
        if (!f.isValid() || m_armed || m_step != Room)
            return;
        note("decoded", nowNs());
        // Its colour is read once a frame has swapped: the first conversion to an image sets up a
        // renderer of its own, the driver's work and not the client's.
        m_picture = f;
        m_backgroundRead = false;
        m_armed = true;
        if (m_window)
            m_window->update();
    }

    //! The room's video item whether shown or not (before the room, it is not).
    static QQuickItem *findSink(QQuickItem *root)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == u"VIDEO1")
            return root;
        for (QQuickItem *child : root->childItems())
            if (QQuickItem *found = findSink(child))
                return found;
        return nullptr;
    }

    void watchFrames()
    {
        QQuickWindow *w = m_window;
        connect(
            w, &QQuickWindow::beforeSynchronizing, w,
            [this] {
                if (m_armed)
                    m_synced = true;
            },
            Qt::DirectConnection);
        connect(
            w, &QQuickWindow::frameSwapped, w,
            [this] {
                const qint64 t = nowNs();
                ++m_frames;
                if (!m_firstSwap.exchange(true))
                    note("window", t);
                qint64 none = 0;
                if (m_synced)
                    m_swapNs.compare_exchange_strong(none, t);
                // Every frame may show a control that was not there before.
                QMetaObject::invokeMethod(this, &Driver::afterFrame, Qt::QueuedConnection);
            },
            Qt::DirectConnection);
    }

    void afterFrame()
    {
        // The sink is made with the room's screen, on the tap of 視訊聊天 at the latest.
        if (m_step == Room && !m_armed)
            watchSink();
        look();
    }

    QString m_host;
    QTimer m_poll;
    QPointer<QQuickWindow> m_window;
    QPointer<QVideoSink> m_sink;
    Step m_step = Window;
    bool m_looking = false;
    qint64 m_clickNs = 0;
    QString m_lastName;
    QRect m_lastRect;
    int m_lastFrames = 0;
    std::atomic<int> m_frames{0};
    QSet<QByteArray> m_noted;
    QVideoFrame m_picture;
    bool m_backgroundRead = false;
    QRgb m_background = 0;
    std::atomic<bool> m_armed{false};
    std::atomic<bool> m_synced{false};
    std::atomic<bool> m_firstSwap{false};
    std::atomic<qint64> m_swapNs{0};
};

void startDriving()
{
    // Once the application object exists; it owns the driver.
    new Driver;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startDriving)
