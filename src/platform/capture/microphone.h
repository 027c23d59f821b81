// A microphone of the device: enumeration, settings, muted state, activity and PCM samples.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

namespace capture {

class MicrophoneBackend;

//! One microphone, shaped after the classic platform's microphone object.
//!
//! Listed and taken through the static functions, from Qt Multimedia unless a test has installed
//! scripted devices (scripted.h). Capture runs while acquire() calls outnumber release() calls;
//! samples arrive as samplesReady() on the thread that made the microphone (the UI thread).
//!
//! Status codes emitted by status(): "Microphone.Muted" when the use of the microphone is refused
//! or lost, "Microphone.Unmuted" when it is granted again.
class Microphone : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int index READ index CONSTANT)
    Q_PROPERTY(bool muted READ muted NOTIFY mutedChanged)
    Q_PROPERTY(int rate READ rate NOTIFY rateChanged)

public:
    ~Microphone() override;

    //! Names of the microphones the platform lists, in its order.
    static QStringList names();
    //! The microphone at index of names(), or nullptr when there is none; a new object each call.
    static Microphone *getMicrophone(int index = 0, QObject *parent = nullptr);
    //! The first microphone whose name is name, else the one at index 0; nullptr when none.
    static Microphone *getMicrophone(const QString &name, QObject *parent = nullptr);

    QString name() const;
    int index() const;

    //! Capture rate in kHz as on the classic platform: 5 (5512 Hz), 8, 11 (11025), 16, 22 (22050),
    //! 44 (44100); 8 at start. A device that cannot give it keeps its own, which rate() then tells.
    void setRate(int kHz);
    int rate() const;
    //! The capture rate in samples per second.
    int sampleRate() const;

    //! Gain 0 to 100, 50 leaves the signal as it is.
    void setGain(double gain);
    double gain() const;
    //! Level 0 to 100 under which sound counts as silence, and how long silence lasts before
    //! activity ends (-1 keeps the timeout).
    void setSilenceLevel(double level, int timeoutMs = -1);
    double silenceLevel() const;
    int silenceTimeout() const;
    //! Loudness of the last samples, 0 to 100; -1 before any.
    double activityLevel() const;

    //! Stored always; takes effect only where the backend has echo suppression.
    void setUseEchoSuppression(bool on);
    bool useEchoSuppression() const;
    bool hasEchoSuppression() const;

    bool muted() const;

    void acquire();
    void release();
    bool isActive() const;

    MicrophoneBackend *backend() const { return m_backend.get(); }

Q_SIGNALS:
    void status(const QString &code);
    void mutedChanged(bool muted);
    //! Sound began (true) or ended (false), judged against silenceLevel().
    void activity(bool active);
    //! Mono signed 16-bit little-endian samples at sampleRate, gain applied.
    void samplesReady(const QByteArray &pcm, int sampleRate);
    void rateChanged();

private:
    Microphone(std::unique_ptr<MicrophoneBackend> backend, int index, QObject *parent);
    void onSamples(const QByteArray &pcm);
    void onMuted(bool muted);

    std::unique_ptr<MicrophoneBackend> m_backend;
    int m_index = 0;
    int m_rateKHz = 8;
    double m_gain = 50;
    double m_silenceLevel = 10;
    int m_silenceTimeout = 2000;
    bool m_echoSuppression = false;
    bool m_muted = false;
    int m_users = 0;
    double m_activityLevel = -1;
    bool m_active = false;
    qint64 m_lastLoudMs = -1;
};

} // namespace capture
