// Scripted cameras and microphones for tests: a moving test pattern and a tone.
#pragma once

#include "platform/capture/backend.h"

#include <QList>
#include <QString>

namespace capture {

//! What one scripted camera looks like to the code that lists it.
struct ScriptedCamera
{
    QString name;
    Position position = Position::Unknown;
    //! Sizes and top frame rate the "device" gives; empty gives any size asked.
    QList<QSize> sizes = {};
    double maxFps = 30;
    bool startMuted = false;
};

struct ScriptedMicrophone
{
    QString name;
    //! Rates the "device" gives; empty gives any rate asked.
    QList<int> rates = {};
    double toneHz = 440;
    //! Peak amplitude, 0 to 1.
    double amplitude = 0.5;
    bool startMuted = false;
};

//! Replaces the platform's device list with scripted devices until uninstall(). Only tests call it;
//! the product always lists Qt Multimedia's devices.
class ScriptedDevices
{
public:
    static void install(const QList<ScriptedCamera> &cameras, const QList<ScriptedMicrophone> &microphones);
    static void uninstall();
    static bool installed();
};

//! The backend behind a camera taken while scripted devices are installed; lets a test act as the
//! device (refuse or grant its use, show motion or a still picture).
class ScriptedCameraBackend : public CameraBackend
{
    Q_OBJECT

public:
    explicit ScriptedCameraBackend(const ScriptedCamera &camera, QObject *parent = nullptr);
    ~ScriptedCameraBackend() override;
    QString name() const override { return m_camera.name; }
    Position position() const override { return m_camera.position; }
    std::pair<QSize, double> configure(QSize size, double fps) override;
    void start() override;
    void stop() override;
    bool running() const;
    bool isMuted() const override { return m_muted; }

    void setMuted(bool muted);
    //! false freezes the pattern, so no motion is seen.
    void setMoving(bool moving);
    int framesMade() const { return m_frameNumber; }

private:
    void makeFrame();

    ScriptedCamera m_camera;
    QSize m_size{160, 120};
    double m_fps = 15;
    bool m_muted = false;
    bool m_moving = true;
    int m_frameNumber = 0;
    struct Clock;
    std::unique_ptr<Clock> m_clock;
};

class ScriptedMicrophoneBackend : public MicrophoneBackend
{
    Q_OBJECT

public:
    explicit ScriptedMicrophoneBackend(const ScriptedMicrophone &microphone, QObject *parent = nullptr);
    ~ScriptedMicrophoneBackend() override;
    QString name() const override { return m_mic.name; }
    int configure(int sampleRate) override;
    bool hasEchoSuppression() const override { return true; }
    void setEchoSuppression(bool on) override { m_echo = on; }
    bool echoSuppression() const { return m_echo; }
    void start() override;
    void stop() override;
    bool running() const;
    bool isMuted() const override { return m_muted; }

    void setMuted(bool muted);
    //! 0 gives silence.
    void setAmplitude(double amplitude) { m_mic.amplitude = amplitude; }
    qint64 samplesMade() const { return m_made; }

private:
    void makeSamples();

    ScriptedMicrophone m_mic;
    int m_rate = 8000;
    bool m_echo = false;
    bool m_muted = false;
    qint64 m_made = 0;
    double m_phase = 0;
    struct Clock;
    std::unique_ptr<Clock> m_clock;
};

} // namespace capture
