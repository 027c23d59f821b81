#include "StartPace.h"

#include "platform/media/player.h"

#include <QQuickWindow>
#include <QThreadPool>
#include <QVideoSink>
#include <memory>
#include <utility>

StartPace::StartPace(QObject *parent) : QObject(parent) {}

QQuickWindow *StartPace::quickWindow() const
{
    return qobject_cast<QQuickWindow *>(m_window.data());
}

void StartPace::watchWindow(QWindow *window)
{
    m_window = window;
    auto *quick = qobject_cast<QQuickWindow *>(window);
    if (!quick || m_windowWatched || m_firstFrameShown)
        return;
    m_windowWatched = true;
    connect(quick, &QQuickWindow::frameSwapped, this, &StartPace::runAfterFirstFrame,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    m_firstFrameLimit.setSingleShot(true);
    m_firstFrameLimit.setInterval(1000);
    connect(&m_firstFrameLimit, &QTimer::timeout, this, &StartPace::runAfterFirstFrame);
    m_firstFrameLimit.start();
}

void StartPace::afterFirstFrame(QObject *context, std::function<void()> work)
{
    if (m_firstFrameShown) {
        QTimer::singleShot(0, context, std::move(work));
        return;
    }
    m_afterFirstFrame.append({context, std::move(work)});
    // Decided when it fires: the window may be handed over after the work was queued.
    QTimer::singleShot(0, this, [this] {
        if (!m_windowWatched)
            runAfterFirstFrame();
    });
}

void StartPace::runAfterFirstFrame()
{
    if (m_firstFrameShown)
        return;
    m_firstFrameShown = true;
    m_firstFrameLimit.stop();
    const auto work = std::exchange(m_afterFirstFrame, {});
    for (const auto &[context, run] : work)
        if (context)
            run();
}

void StartPace::prepareRoom(bool listLoading)
{
    // A load that never ends, or a window that draws nothing, still gets the room made, later.
    m_roomAheadLimit.setSingleShot(true);
    m_roomAheadLimit.setInterval(listLoading ? 3000 : 0);
    m_roomAheadLimit.callOnTimeout(this, &StartPace::startRoom, Qt::SingleShotConnection);
    m_roomAheadLimit.start();
}

void StartPace::listLoaded()
{
    // The limit came first: the work is done.
    if (m_roomAhead)
        return;
    auto *window = quickWindow();
    if (!window || !window->isExposed()) {
        startRoomWhenIdle();
        return;
    }
    // The first frame after the load brings the rows; the one after it finds them laid out and
    // still, where a tap on a row lands.
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this, w = QPointer<QQuickWindow>(window)] {
            if (!w) {
                startRoomWhenIdle();
                return;
            }
            connect(w, &QQuickWindow::frameSwapped, this, &StartPace::startRoomWhenIdle,
                    Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
            w->update();
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    window->update();
}

void StartPace::startRoomWhenIdle()
{
    QTimer::singleShot(0, this, &StartPace::startRoom);
}

void StartPace::startRoom()
{
    m_roomAheadLimit.stop();
    if (m_roomAhead)
        return;
    m_roomAhead = true;
    QThreadPool::globalInstance()->start(&media::loadCodecs);
    Q_EMIT roomAheadChanged();
    if (quickWindow()) {
        m_videoWarmUp = true;
        Q_EMIT videoWarmUpChanged();
    }
}

void StartPace::warmUpVideo(QVideoSink *sink)
{
    auto *window = quickWindow();
    if (!sink || !window || !m_videoWarmUp)
        return;
    // Sides that are no power of two, as a stream's pictures have them: the software renderer
    // builds its texture sampling for each kind apart.
    sink->setVideoFrame(media::blackFrame(QSize(6, 6)));
    // The frame after next has drawn it: the next may have been synchronised before it came.
    auto swaps = std::make_shared<int>(0);
    auto done = std::make_shared<QMetaObject::Connection>();
    *done = connect(
        window, &QQuickWindow::frameSwapped, this,
        [this, swaps, done, w = QPointer<QQuickWindow>(window)] {
            if (!m_videoWarmUp)
                return;
            if (++*swaps < 2) {
                if (w)
                    w->update();
                return;
            }
            disconnect(*done);
            m_videoWarmUp = false;
            Q_EMIT videoWarmUpChanged();
        },
        Qt::QueuedConnection);
    window->update();
}
