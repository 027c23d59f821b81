// A camera of the device: enumeration, capture settings, muted state, activity and frames.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>

namespace capture {

class CameraBackend;

//! Which way a camera faces.
enum class Position
{
    Unknown,
    Front,
    Back
};

//! One camera, shaped after the classic platform's camera object.
//!
//! Cameras are listed and taken through the static functions; the list comes from Qt Multimedia
//! unless a test has installed scripted devices (scripted.h). The product never installs them.
//!
//! Capture runs while the camera has users: preview sinks added with addVideoSink() and holders of
//! acquire() (the publisher). Frames are delivered at the mode's frame rate as frameReady() on the
//! thread that made the camera (the UI thread).
//!
//! Status codes emitted by status(): "Camera.Muted" when the use of the camera is refused or lost,
//! "Camera.Unmuted" when it is granted again.
class Camera : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int index READ index CONSTANT)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(int width READ width NOTIFY modeChanged)
    Q_PROPERTY(int height READ height NOTIFY modeChanged)
    Q_PROPERTY(double fps READ fps NOTIFY modeChanged)
    Q_PROPERTY(int position READ positionValue CONSTANT)

public:
    ~Camera() override;

    //! Names of the cameras the platform lists, in its order.
    static QStringList names();
    //! The camera at index of names(), or nullptr when there is none. Each call makes a new
    //! object owned by parent.
    static Camera *getCamera(int index = 0, QObject *parent = nullptr);

    QString name() const;
    int index() const;
    Position position() const;
    int positionValue() const { return int(position()); }

    //! Capture size and frame rate. When the device cannot give all three, the size wins and the
    //! frame rate gives way to the nearest one it can give (favorArea as on the classic platform).
    void setMode(int width, int height, double fps, bool favorArea = true);
    int width() const;
    int height() const;
    double fps() const;

    //! Bandwidth in bytes per second (0: as much as quality needs) and picture quality 0 to 100
    //! (0: whatever fits the bandwidth). The encoder reads them.
    void setQuality(int bandwidthBytesPerSecond, int quality);
    int bandwidth() const;
    int quality() const;

    //! Motion that counts as activity, 0 to 100, and how long below it ends activity.
    void setMotionLevel(int level, int timeoutMs = 2000);
    int motionLevel() const;
    int motionTimeout() const;
    //! Motion seen in the last frames, 0 to 100; -1 before any frame.
    double activityLevel() const;

    //! Frames between key frames the encoder must not exceed.
    void setKeyFrameInterval(int frames);
    int keyFrameInterval() const;

    bool muted() const;

    //! Preview: frames are also set on every added sink. Adding a sink starts capture.
    void addVideoSink(QVideoSink *sink);
    void removeVideoSink(QVideoSink *sink);
    //! Capture runs while acquire() calls outnumber release() calls or a sink is added.
    void acquire();
    void release();
    bool isActive() const;

    //! For tests and the scripted backend only: the backend behind this camera.
    CameraBackend *backend() const { return m_backend.get(); }

Q_SIGNALS:
    void status(const QString &code);
    void mutedChanged(bool muted);
    //! Activity began (true) or ended (false), judged against motionLevel().
    void activity(bool active);
    void frameReady(const QVideoFrame &frame);
    void modeChanged();

private:
    Camera(std::unique_ptr<CameraBackend> backend, int index, QObject *parent);
    void onFrame(const QVideoFrame &frame);
    void onMuted(bool muted);
    void updateRunning();
    void measureMotion(const QVideoFrame &frame);

    std::unique_ptr<CameraBackend> m_backend;
    int m_index = 0;
    int m_width = 160;
    int m_height = 120;
    double m_fps = 15;
    int m_bandwidth = 16384;
    int m_quality = 0;
    int m_motionLevel = 50;
    int m_motionTimeout = 2000;
    int m_keyFrameInterval = 15;
    bool m_muted = false;
    int m_users = 0;
    QList<QPointer<QVideoSink>> m_sinks;
    qint64 m_lastFrameUs = -1;
    qint64 m_lastActiveMs = -1;
    bool m_active = false;
    double m_activityLevel = -1;
    QByteArray m_lastLuma;

    friend class CameraBackend;
};

} // namespace capture
