// Start-up work timed by the window's frames: what the first frame does not need waits until it is
// on the screen, and what the first room visit would do after its tap (open the codec libraries,
// make the room's screen, build the drawing of a video picture) is done ahead, once the frames have
// drawn a host list's rows. It knows no screen: the home view says when a host list is first shown
// and when its load ends, and the root window makes the room's screen once roomAhead turns true.
#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <functional>

class QQuickWindow;
class QVideoSink;
class QWindow;

class StartPace : public QObject
{
    Q_OBJECT

public:
    explicit StartPace(QObject *parent);

    //! Follows the window's frames (a window given after the first frame, or again, only replaces
    //! the one the warm-ups draw in).
    void watchWindow(QWindow *window);
    //! Runs work once the first frame is on the screen: the device lists and the network probe
    //! would otherwise hold the first picture of the menu back. With no window, on the next turn of
    //! the event loop; with one that draws nothing (started hidden) after a second at the latest.
    void afterFirstFrame(QObject *context, std::function<void()> work);
    bool firstFrameShown() const { return m_firstFrameShown; }

    //! A host list is shown for the first time; listLoading says whether its load is under way,
    //! whose end listLoaded() reports. Without one, or when the load never ends, the room's work is
    //! done anyway, later.
    void prepareRoom(bool listLoading);
    //! The host list's load ended: the room's work follows the frames that draw what it brought.
    void listLoaded();
    bool roomAhead() const { return m_roomAhead; }
    bool videoWarmUp() const { return m_videoWarmUp; }
    //! The warm-up picture's sink: given one picture, and once a frame has drawn it the warm-up ends.
    void warmUpVideo(QVideoSink *sink);

Q_SIGNALS:
    void roomAheadChanged();
    void videoWarmUpChanged();

private:
    QQuickWindow *quickWindow() const;
    void runAfterFirstFrame();
    void startRoomWhenIdle();
    void startRoom();

    QPointer<QWindow> m_window;
    bool m_windowWatched = false;
    bool m_firstFrameShown = false;
    QTimer m_firstFrameLimit;
    QList<QPair<QPointer<QObject>, std::function<void()>>> m_afterFirstFrame;
    bool m_roomAhead = false;
    QTimer m_roomAheadLimit;
    bool m_videoWarmUp = false;
};
