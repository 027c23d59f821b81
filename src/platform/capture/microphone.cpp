// Microphone: rate, gain, silence detection and muted state over a backend.
#include "platform/capture/microphone.h"

#include "platform/capture/backend.h"
#include "platform/capture/devices_p.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cmath>

namespace capture {

namespace {

// Passes the sample blocks of one MicrophoneBackend on with gain applied, and derives a loudness
// level and an activity state from them. The backend runs while the count kept by acquire() and
// release() is above zero. Each block goes through onSamples(), which scales it, measures it,
// updates activity and then emits samplesReady(). The rate is stored in whole kHz, and hzForKHz()
// turns it back into samples per second.
QElapsedTimer &clock()
{
    static QElapsedTimer timer;
    if (!timer.isValid())
        timer.start();
    return timer;
}

// Four nominal rates are not whole thousands, such as 11 for 11025; the rest are multiplied, so 16
// gives 16000.
int hzForKHz(int kHz)
{
    switch (kHz) {
    case 5:
        return 5512;
    case 11:
        return 11025;
    case 22:
        return 22050;
    case 44:
        return 44100;
    default:
        return kHz * 1000;
    }
}

} // namespace

Microphone::Microphone(std::unique_ptr<MicrophoneBackend> backend, int index, QObject *parent)
    : QObject(parent), m_backend(std::move(backend)), m_index(index)
{
    m_muted = m_backend->isMuted();
    connect(m_backend.get(), &MicrophoneBackend::samples, this, &Microphone::onSamples);
    connect(m_backend.get(), &MicrophoneBackend::mutedChanged, this, &Microphone::onMuted);
    m_rateKHz = m_backend->configure(hzForKHz(m_rateKHz)) / 1000;
}

Microphone::~Microphone()
{
    if (m_backend)
        m_backend->stop();
}

QStringList Microphone::names()
{
    return devices::microphoneNames();
}

Microphone *Microphone::getMicrophone(int index, QObject *parent)
{
    auto backend = devices::makeMicrophone(index);
    if (!backend)
        return nullptr;
    return new Microphone(std::move(backend), index, parent);
}

Microphone *Microphone::getMicrophone(const QString &name, QObject *parent)
{
    // An unknown name gives -1, which becomes index 0. With no microphones at all, the index check
    // in makeMicrophone() then yields nullptr.
    return getMicrophone(std::max<int>(0, names().indexOf(name)), parent);
}

QString Microphone::name() const
{
    return m_backend->name();
}

int Microphone::index() const
{
    return m_index;
}

void Microphone::setRate(int kHz)
{
    static const int allowed[] = {5, 8, 11, 16, 22, 44, 48};
    if (std::find(std::begin(allowed), std::end(allowed), kHz) == std::end(allowed))
        return;
    const int given = m_backend->configure(hzForKHz(kHz));
    // Integer division brings 11025 to 11 and 44100 to 44, the values hzForKHz() maps back.
    const int givenKHz = given == 5512 ? 5 : given / 1000;
    if (givenKHz != m_rateKHz) {
        m_rateKHz = givenKHz;
        Q_EMIT rateChanged();
    }
}

int Microphone::rate() const
{
    return m_rateKHz;
}

int Microphone::sampleRate() const
{
    return hzForKHz(m_rateKHz);
}

void Microphone::setGain(double gain)
{
    m_gain = std::clamp(gain, 0.0, 100.0);
}

double Microphone::gain() const
{
    return m_gain;
}

void Microphone::setSilenceLevel(double level, int timeoutMs)
{
    m_silenceLevel = std::clamp(level, 0.0, 100.0);
    if (timeoutMs >= 0)
        m_silenceTimeout = timeoutMs;
}

double Microphone::silenceLevel() const
{
    return m_silenceLevel;
}

int Microphone::silenceTimeout() const
{
    return m_silenceTimeout;
}

double Microphone::activityLevel() const
{
    return m_activityLevel;
}

void Microphone::setUseEchoSuppression(bool on)
{
    m_echoSuppression = on;
    m_backend->setEchoSuppression(on);
}

bool Microphone::useEchoSuppression() const
{
    return m_echoSuppression;
}

bool Microphone::hasEchoSuppression() const
{
    return m_backend->hasEchoSuppression();
}

bool Microphone::muted() const
{
    return m_muted;
}

void Microphone::acquire()
{
    // Only the first user starts the device; later ones just raise the count.
    if (m_users++ == 0)
        m_backend->start();
}

void Microphone::release()
{
    // The first test stops a surplus call from taking the count below zero or stopping the device
    // again.
    if (m_users > 0 && --m_users == 0)
        m_backend->stop();
}

bool Microphone::isActive() const
{
    return m_users > 0;
}

void Microphone::onSamples(const QByteArray &input)
{
    if (m_users == 0 || input.size() < 2)
        return;
    QByteArray pcm = input;
    // Drops a trailing odd byte, so 5 bytes become 4. At least one sample remains, which keeps the
    // division by n below valid.
    pcm.truncate(pcm.size() & ~1);
    // data() detaches the copy, so applying gain doesn't alter the sender's buffer.
    auto *s = reinterpret_cast<qint16 *>(pcm.data());
    const qsizetype n = pcm.size() / 2;
    // Gain 50 gives 1, 100 gives 2 and 0 gives silence.
    const double factor = m_gain / 50.0;
    double sum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        double v = s[i];
        if (factor != 1.0) {
            // Without the clamp a loud sample would not fit in 16 bits: 20000 at gain 100 becomes
            // 40000 and is held at 32767.
            v = std::clamp(v * factor, -32768.0, 32767.0);
            s[i] = qint16(v);
        }
        sum += v * v;
    }
    // Twice the RMS as a share of full scale: a full-scale sine reads about 100.
    m_activityLevel = std::min(100.0, 200.0 * std::sqrt(sum / double(n)) / 32768.0);

    const qint64 nowMs = clock().elapsed();
    // An RMS of 3277 reads about 20, above the default silence level of 10. A level equal to the
    // threshold still counts as silence.
    if (m_activityLevel > m_silenceLevel) {
        m_lastLoudMs = nowMs;
        if (!m_active) {
            m_active = true;
            Q_EMIT activity(true);
        }
    } else if (m_active && nowMs - m_lastLoudMs >= m_silenceTimeout) {
        // Checked only when a block arrives, so short pauses inside the timeout don't end
        // activity.
        m_active = false;
        Q_EMIT activity(false);
    }
    // Quiet blocks are sent as well; activity() informs listeners but holds nothing back.
    Q_EMIT samplesReady(pcm, sampleRate());
}

void Microphone::onMuted(bool muted)
{
    if (muted == m_muted)
        return;
    m_muted = muted;
    Q_EMIT mutedChanged(muted);
    Q_EMIT status(muted ? QStringLiteral("Microphone.Muted") : QStringLiteral("Microphone.Unmuted"));
}

} // namespace capture
