// The interface each camera and microphone backend implements.
#pragma once

#include "platform/capture/camera.h"

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QVideoFrame>

namespace capture {

//! A source of frames. Frames may come at any rate; the camera keeps the ones its mode asks for.
class CameraBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual QString name() const = 0;
    virtual Position position() const = 0;
    //! Asks for a size and rate; returns the size and rate the device will give.
    virtual std::pair<QSize, double> configure(QSize size, double fps) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isMuted() const { return false; }

Q_SIGNALS:
    void frame(const QVideoFrame &frame);
    void mutedChanged(bool muted);
};

//! A source of mono 16-bit samples.
class MicrophoneBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    virtual QString name() const = 0;
    //! Asks for a rate in samples per second; returns the rate the device will give.
    virtual int configure(int sampleRate) = 0;
    virtual bool hasEchoSuppression() const = 0;
    virtual void setEchoSuppression(bool on) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isMuted() const { return false; }

Q_SIGNALS:
    void samples(const QByteArray &pcm);
    void mutedChanged(bool muted);
};

} // namespace capture
