// Camera backend on Qt Multimedia: QCamera into a QVideoSink through a capture session.
#include "platform/capture/devices_p.h"
#include "platform/capture/logging.h"

#include <QCamera>
#include <QCameraDevice>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoSink>
#include <algorithm>
#include <cmath>

namespace capture {

namespace {

// Runs a QCamera through a capture session into a private QVideoSink and forwards the sink's
// frames as the backend's frame() signal. Camera errors are turned into the muted state, which
// lasts until the camera reports itself active again. configure() picks the closest format the
// device lists, and the functions below list the devices and build a backend by index.
class QtCameraBackend : public CameraBackend
{
public:
    explicit QtCameraBackend(const QCameraDevice &device) : m_device(device), m_camera(device)
    {
        m_session.setCamera(&m_camera);
        m_session.setVideoSink(&m_sink);
        connect(&m_sink, &QVideoSink::videoFrameChanged, this, &CameraBackend::frame);
        connect(&m_camera, &QCamera::errorOccurred, this, [this](QCamera::Error error) {
            if (error == QCamera::NoError)
                return;
            qCInfo(lcCapture).noquote() << "camera" << m_device.description() << "failed:" << m_camera.errorString();
            setMuted(true);
        });
        connect(&m_camera, &QCamera::activeChanged, this, [this](bool active) {
            if (active)
                setMuted(false);
        });
    }

    QString name() const override { return m_device.description(); }

    Position position() const override
    {
        switch (m_device.position()) {
        case QCameraDevice::FrontFace:
            return Position::Front;
        case QCameraDevice::BackFace:
            return Position::Back;
        default:
            return Position::Unknown;
        }
    }

    std::pair<QSize, double> configure(QSize size, double fps) override
    {
        const auto formats = m_device.videoFormats();
        // With no formats to choose from, the request is returned unchanged and the camera's
        // format is left alone.
        if (formats.isEmpty())
            return {size, fps};
        // The size wins: the nearest area first, then the frame rate nearest to the one asked.
        auto score = [&](const QCameraFormat &f) {
            const QSize r = f.resolution();
            const double area = std::abs(double(r.width()) * r.height() - double(size.width()) * size.height());
            // Zero when the asked rate lies within the format's range, else the distance to the
            // nearer end.
            const double rate = fps < f.minFrameRate()   ? f.minFrameRate() - fps
                                : fps > f.maxFrameRate() ? fps - f.maxFrameRate()
                                                         : 0;
            // Pairs compare by area first, so rate only breaks ties. Asked for 640x480 at 15 fps,
            // a 640x480 format fixed at 30 scores (0, 15) and beats 640x360 at 15, which scores
            // (76800, 0).
            return std::pair(area, rate);
        };
        const auto best = *std::min_element(formats.begin(), formats.end(),
                                            [&](const auto &a, const auto &b) { return score(a) < score(b); });
        m_camera.setCameraFormat(best);
        // The rate is pulled into the chosen format's range, so 15 asked of a format fixed at 30
        // returns 30; Camera::setMode() then paces frames down to 15.
        return {best.resolution(), std::clamp<double>(fps, best.minFrameRate(), best.maxFrameRate())};
    }

    void start() override { m_camera.start(); }
    void stop() override { m_camera.stop(); }
    bool isMuted() const override { return m_muted; }

private:
    void setMuted(bool muted)
    {
        // Repeated errors while already muted emit nothing more.
        if (muted == m_muted)
            return;
        m_muted = muted;
        Q_EMIT mutedChanged(muted);
    }

    QCameraDevice m_device;
    QCamera m_camera;
    QMediaCaptureSession m_session;
    QVideoSink m_sink;
    bool m_muted = false;
};

} // namespace

namespace devices {

QStringList qtCameraNames()
{
    QStringList names;
    for (const auto &device : QMediaDevices::videoInputs())
        names << device.description();
    return names;
}

std::unique_ptr<CameraBackend> makeQtCamera(int index)
{
    const auto inputs = QMediaDevices::videoInputs();
    // The list is read anew on each call, so the index is checked against the devices present now.
    if (index < 0 || index >= inputs.size())
        return nullptr;
    return std::make_unique<QtCameraBackend>(inputs.at(index));
}

} // namespace devices
} // namespace capture
