// Plays 16-bit interleaved sound on the default output device, after a buffer time.
#pragma once

#include <QAudioFormat>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

namespace media {

//! Takes decoded sound at any rate and channel count, converts it to the device's format with
//! libswresample and writes it to a QAudioSink. Playback starts once bufferTime() of sound is
//! queued, and starts over that way after running dry. More than a second beyond the buffer time
//! is dropped from the front so a live stream never drifts behind.
//!
//! Without a device, or when the device fails, sound is dropped and unavailable() is emitted once.
class SoundOutput : public QObject
{
    Q_OBJECT

public:
    explicit SoundOutput(QObject *parent = nullptr);
    ~SoundOutput() override;

    void setBufferTime(double seconds);
    double bufferTime() const;
    void setVolume(qreal volume);

    void write(const QByteArray &pcm, int sampleRate, int channels);
    //! Drops what is queued and stops the device.
    void clear();

    bool available() const;
    //! Sample frames handed to the device, and dropped (no device, or too far behind).
    qint64 framesPlayed() const;
    qint64 framesDropped() const;
    QAudioFormat deviceFormat() const;

Q_SIGNALS:
    void unavailable(const QString &reason);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace media
