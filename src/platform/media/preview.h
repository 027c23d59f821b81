// The user's own camera picture on a video sink, with the 2-D transform the screen lays on it.
#pragma once

#include "platform/capture/camera.h"

#include <QMatrix4x4>
#include <QObject>
#include <QPointer>
#include <QVideoSink>

namespace media {

//! Shows a camera on a sink (a QML VideoOutput's videoSink) and holds an affine transform
//! (a, b, c, d, tx, ty): a point (x, y) of the picture goes to (a*x + c*y + tx, b*x + d*y + ty).
//! QML applies it as `transform: Matrix4x4 { matrix: preview.matrix }`.
class Preview : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVideoSink *videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    Q_PROPERTY(QObject *camera READ cameraObject NOTIFY cameraChanged)
    Q_PROPERTY(QMatrix4x4 matrix READ matrix NOTIFY transformChanged)
    Q_PROPERTY(qreal a READ a NOTIFY transformChanged)
    Q_PROPERTY(qreal b READ b NOTIFY transformChanged)
    Q_PROPERTY(qreal c READ c NOTIFY transformChanged)
    Q_PROPERTY(qreal d READ d NOTIFY transformChanged)
    Q_PROPERTY(qreal tx READ tx NOTIFY transformChanged)
    Q_PROPERTY(qreal ty READ ty NOTIFY transformChanged)

public:
    explicit Preview(QObject *parent = nullptr);
    ~Preview() override;

    void setVideoSink(QVideoSink *sink);
    QVideoSink *videoSink() const { return m_sink; }
    //! Shows camera on the sink; nullptr detaches (the sink is cleared).
    void attachCamera(capture::Camera *camera);
    capture::Camera *camera() const { return m_camera; }
    QObject *cameraObject() const;

    void setTransform(qreal a, qreal b, qreal c, qreal d, qreal tx, qreal ty);
    QMatrix4x4 matrix() const;
    qreal a() const { return m_t[0]; }
    qreal b() const { return m_t[1]; }
    qreal c() const { return m_t[2]; }
    qreal d() const { return m_t[3]; }
    qreal tx() const { return m_t[4]; }
    qreal ty() const { return m_t[5]; }

Q_SIGNALS:
    void videoSinkChanged();
    void cameraChanged();
    void transformChanged();

private:
    QPointer<QVideoSink> m_sink;
    QPointer<capture::Camera> m_camera;
    qreal m_t[6] = {1, 0, 0, 1, 0, 0};
};

} // namespace media
