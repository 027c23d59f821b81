// Own-camera preview: a camera shown on a sink, and the transform the screen gives it.
#include "platform/media/preview.h"

#include "platform/capture/camera.h"

namespace media {

// Keeps one camera feeding one sink: the connection is made as soon as both are set, and replacing
// either one first takes the old sink off the old camera. The transform is only stored and
// published; the frames themselves are not changed here.
Preview::Preview(QObject *parent) : QObject(parent) {}

Preview::~Preview()
{
    // The camera is not owned here and may live on, so the sink is taken off it.
    attachCamera(nullptr);
}

void Preview::setVideoSink(QVideoSink *sink)
{
    if (sink == m_sink)
        return;
    if (m_camera && m_sink)
        m_camera->removeVideoSink(m_sink);
    m_sink = sink;
    if (m_camera && m_sink)
        m_camera->addVideoSink(m_sink);
    Q_EMIT videoSinkChanged();
}

void Preview::attachCamera(capture::Camera *camera)
{
    if (camera == m_camera)
        return;
    if (m_camera && m_sink)
        m_camera->removeVideoSink(m_sink);
    else if (m_sink)
        m_sink->setVideoFrame(QVideoFrame());
    m_camera = camera;
    if (m_camera && m_sink)
        m_camera->addVideoSink(m_sink);
    Q_EMIT cameraChanged();
}

QObject *Preview::cameraObject() const
{
    return m_camera.data();
}

void Preview::setTransform(qreal a, qreal b, qreal c, qreal d, qreal tx, qreal ty)
{
    const qreal t[6] = {a, b, c, d, tx, ty};
    if (std::equal(t, t + 6, m_t))
        return;
    std::copy(t, t + 6, m_t);
    Q_EMIT transformChanged();
}

QMatrix4x4 Preview::matrix() const
{
    // QMatrix4x4 takes its values row by row, hence the order 0, 2, 4 in the first row. With (2,
    // 0, 0, 2, 10, 0) the point (3, 4) goes to (16, 8).
    return QMatrix4x4(m_t[0], m_t[2], 0, m_t[4], //
                      m_t[1], m_t[3], 0, m_t[5], //
                      0, 0, 1, 0,                //
                      0, 0, 0, 1);
}

} // namespace media
