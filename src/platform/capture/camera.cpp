// Camera: settings, frame pacing, motion measure and muted state over a backend.
#include "platform/capture/camera.h"

#include "platform/capture/backend.h"
#include "platform/capture/devices_p.h"
#include "platform/capture/logging.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QVideoSink>
#include <algorithm>
#include <cstdlib>

// Turns the raw frames of one CameraBackend into a paced stream with a motion measure and a muted
// state. Preview sinks and acquire() holders are the users, and updateRunning() starts or stops
// the backend as they come and go. A frame from the backend enters onFrame(), which drops it if it
// comes too early, has its motion measured against an earlier kept frame, and then hands it to the
// sinks and to frameReady(). Mute changes take a separate path through onMuted().
Q_LOGGING_CATEGORY(lcCapture, "nova.capture", QtWarningMsg)

namespace capture {

namespace {

// Elapsed time shared by the cameras, started on first use. Pacing and the motion timeout use only
// differences between readings, so a change of the wall clock doesn't disturb them.
QElapsedTimer &clock()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}

constexpr int GridW = 16;
constexpr int GridH = 12;

//! Brightness at a grid of points, enough to tell motion from a still picture cheaply.
QByteArray lumaGrid(const QVideoFrame &source)
{
    // map() is not const, so a second handle to the same pixel data is mapped in place of the
    // caller's.
    QVideoFrame frame = source;
    if (!frame.map(QVideoFrame::ReadOnly))
        return {};
    QByteArray grid(GridW * GridH, 0);
    const int w = frame.width(), h = frame.height();
    const uchar *bits = frame.bits(0);
    const int stride = frame.bytesPerLine(0);
    const auto fmt = frame.pixelFormat();
    int bytesPerPixel = 1; // planar or semi-planar YUV: plane 0 is luma
    int lumaOffset = 0;
    switch (fmt) {
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
    case QVideoFrameFormat::Format_XRGB8888:
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
    case QVideoFrameFormat::Format_BGRX8888:
    case QVideoFrameFormat::Format_ABGR8888:
    case QVideoFrameFormat::Format_XBGR8888:
    case QVideoFrameFormat::Format_RGBA8888:
    case QVideoFrameFormat::Format_RGBX8888:
    case QVideoFrameFormat::Format_AYUV:
    case QVideoFrameFormat::Format_AYUV_Premultiplied:
        bytesPerPixel = 4;
        lumaOffset = 1; // a colour channel or Y: either follows brightness
        break;
    case QVideoFrameFormat::Format_UYVY:
        // The bytes run U, Y, V, Y, so brightness is the second byte of each pair; in YUYV below
        // it is the first.
        bytesPerPixel = 2;
        lumaOffset = 1;
        break;
    case QVideoFrameFormat::Format_YUYV:
        bytesPerPixel = 2;
        break;
    default:
        break;
    }
    if (bits && w > 0 && h > 0) {
        for (int gy = 0; gy < GridH; ++gy) {
            // Takes the middle of each grid cell, which keeps every point inside the picture: a
            // height of 120 gives rows 5, 15 and so on to 115, and a width of 160 gives columns 5
            // to 155.
            const int y = (2 * gy + 1) * h / (2 * GridH);
            for (int gx = 0; gx < GridW; ++gx) {
                const int x = (2 * gx + 1) * w / (2 * GridW);
                grid[gy * GridW + gx] = char(bits[y * stride + x * bytesPerPixel + lumaOffset]);
            }
        }
    }
    frame.unmap();
    return grid;
}

} // namespace

Camera::Camera(std::unique_ptr<CameraBackend> backend, int index, QObject *parent)
    : QObject(parent), m_backend(std::move(backend)), m_index(index)
{
    // The unique_ptr is the sole owner; a QObject parent would delete the backend a second time.
    m_backend->setParent(nullptr);
    m_muted = m_backend->isMuted();
    connect(m_backend.get(), &CameraBackend::frame, this, &Camera::onFrame);
    connect(m_backend.get(), &CameraBackend::mutedChanged, this, &Camera::onMuted);
    const auto [size, fps] = m_backend->configure(QSize(m_width, m_height), m_fps);
    m_width = size.width();
    m_height = size.height();
    m_fps = fps;
}

Camera::~Camera()
{
    if (m_backend)
        m_backend->stop();
}

QStringList Camera::names()
{
    return devices::cameraNames();
}

Camera *Camera::getCamera(int index, QObject *parent)
{
    auto backend = devices::makeCamera(index);
    if (!backend)
        return nullptr;
    return new Camera(std::move(backend), index, parent);
}

QString Camera::name() const
{
    return m_backend->name();
}

int Camera::index() const
{
    return m_index;
}

Position Camera::position() const
{
    return m_backend->position();
}

void Camera::setMode(int width, int height, double fps, bool favorArea)
{
    Q_UNUSED(favorArea) // the size always wins here: the frame rate is what a device can bend
    if (width <= 0 || height <= 0 || fps <= 0)
        return;
    const auto [size, given] = m_backend->configure(QSize(width, height), fps);
    m_width = size.width();
    m_height = size.height();
    // A device faster than asked is paced down to the asked rate; a slower one sets the rate.
    m_fps = std::min(fps, given);
    Q_EMIT modeChanged();
}

int Camera::width() const
{
    return m_width;
}

int Camera::height() const
{
    return m_height;
}

double Camera::fps() const
{
    return m_fps;
}

void Camera::setQuality(int bandwidthBytesPerSecond, int quality)
{
    m_bandwidth = std::max(0, bandwidthBytesPerSecond);
    m_quality = std::clamp(quality, 0, 100);
}

int Camera::bandwidth() const
{
    return m_bandwidth;
}

int Camera::quality() const
{
    return m_quality;
}

void Camera::setMotionLevel(int level, int timeoutMs)
{
    m_motionLevel = std::clamp(level, 0, 100);
    m_motionTimeout = std::max(0, timeoutMs);
}

int Camera::motionLevel() const
{
    return m_motionLevel;
}

int Camera::motionTimeout() const
{
    return m_motionTimeout;
}

double Camera::activityLevel() const
{
    return m_activityLevel;
}

void Camera::setKeyFrameInterval(int frames)
{
    m_keyFrameInterval = std::clamp(frames, 1, 300);
}

int Camera::keyFrameInterval() const
{
    return m_keyFrameInterval;
}

bool Camera::muted() const
{
    return m_muted;
}

void Camera::addVideoSink(QVideoSink *sink)
{
    if (!sink)
        return;
    // A sink listed twice would be given every frame twice.
    for (const auto &s : std::as_const(m_sinks))
        if (s == sink)
            return;
    m_sinks.append(sink);
    // The check is queued, so the backend is not stopped from inside the sink's destructor. If the
    // camera dies first, Qt drops the pending call.
    connect(sink, &QObject::destroyed, this,
            [this] { QMetaObject::invokeMethod(this, &Camera::updateRunning, Qt::QueuedConnection); });
    updateRunning();
}

void Camera::removeVideoSink(QVideoSink *sink)
{
    // Also clears out entries whose sink is already gone, so passing null just prunes the list.
    m_sinks.removeIf([sink](const QPointer<QVideoSink> &s) { return s.isNull() || s == sink; });
    if (sink) {
        disconnect(sink, &QObject::destroyed, this, nullptr);
        // An empty frame clears the last picture, which would otherwise stay on the preview.
        sink->setVideoFrame(QVideoFrame());
    }
    updateRunning();
}

void Camera::acquire()
{
    ++m_users;
    updateRunning();
}

void Camera::release()
{
    // Surplus calls stop at zero; a negative count would swallow the next acquire().
    if (m_users > 0)
        --m_users;
    updateRunning();
}

bool Camera::isActive() const
{
    // Destroyed sinks can linger as null pointers until updateRunning() prunes them, so the list
    // being non-empty is not enough.
    return m_users > 0 || std::any_of(m_sinks.begin(), m_sinks.end(), [](const auto &s) { return !s.isNull(); });
}

void Camera::updateRunning()
{
    m_sinks.removeIf([](const QPointer<QVideoSink> &s) { return s.isNull(); });
    if (isActive()) {
        // Reached again when a second user joins a running camera, so a backend's start() must
        // tolerate repeated calls.
        m_backend->start();
    } else {
        m_backend->stop();
        // Forgets the pacing history, so the first frame after a restart is kept at once.
        m_lastFrameUs = -1;
    }
}

void Camera::onFrame(const QVideoFrame &frame)
{
    if (!isActive() || !frame.isValid())
        return;
    const qint64 now = clock().nsecsElapsed() / 1000;
    // In microseconds: 15 fps gives 66666, so the next frame is accepted from 50000 after the last
    // due time. A 30 fps device then has its frame at 33333 dropped and the one at 66666 kept.
    const qint64 interval = qint64(1e6 / m_fps);
    // Devices run at their own rate; keep the frames that fall due at ours, letting a frame come
    // a quarter interval early so a device at exactly our rate is never thinned.
    if (m_lastFrameUs >= 0 && now < m_lastFrameUs + interval - interval / 4)
        return;
    // Steps by whole intervals rather than to the arrival time, so early or late frames don't
    // shift the average rate. With a 20 fps device at 15 fps, the frame at 50000 is kept but
    // recorded as 66666, so the one at 100000 is dropped and three in four pass. After a gap of
    // two intervals or more the schedule restarts from now, which avoids a burst of catching up.
    m_lastFrameUs = (m_lastFrameUs >= 0 && now - m_lastFrameUs < 2 * interval) ? m_lastFrameUs + interval : now;

    // Runs before delivery, so activityLevel() already describes this frame when frameReady() is
    // emitted.
    measureMotion(frame);
    for (const auto &sink : std::as_const(m_sinks))
        if (sink)
            sink->setVideoFrame(frame);
    Q_EMIT frameReady(frame);
}

void Camera::measureMotion(const QVideoFrame &frame)
{
    const QByteArray grid = lumaGrid(frame);
    // A frame that can't be mapped leaves the level, the stored grid and the activity state as
    // they were.
    if (grid.isEmpty())
        return;
    if (m_lastLuma.size() == grid.size()) {
        int moved = 0;
        for (int i = 0; i < grid.size(); ++i)
            if (std::abs(int(uchar(grid[i])) - int(uchar(m_lastLuma[i]))) > 16)
                ++moved;
        // The share of grid points whose brightness changed by more than 16 of 255: 96 of the 192
        // points give 50, which just meets the default motion level.
        m_activityLevel = 100.0 * moved / grid.size();
    } else {
        m_activityLevel = 0;
    }
    m_lastLuma = grid;

    const qint64 nowMs = clock().elapsed();
    // The test against zero keeps a still picture from counting as activity when the motion level
    // is 0.
    if (m_activityLevel > 0 && m_activityLevel >= m_motionLevel) {
        m_lastActiveMs = nowMs;
        if (!m_active) {
            m_active = true;
            Q_EMIT activity(true);
        }
    } else if (m_active && nowMs - m_lastActiveMs >= m_motionTimeout) {
        // Activity ends only while frames are being measured; no timer runs, so the timeout is
        // noticed at the first quiet frame past it.
        m_active = false;
        Q_EMIT activity(false);
    }
}

void Camera::onMuted(bool muted)
{
    if (muted == m_muted)
        return;
    m_muted = muted;
    Q_EMIT mutedChanged(muted);
    Q_EMIT status(muted ? QStringLiteral("Camera.Muted") : QStringLiteral("Camera.Unmuted"));
}

} // namespace capture
