// Microphone backend on Qt Multimedia: QAudioSource, reduced to mono 16-bit samples.
#include "platform/capture/devices_p.h"
#include "platform/capture/logging.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSource>
#include <QMediaDevices>
#include <algorithm>
#include <cmath>

namespace capture {

namespace {

// Records from one input device. configure() settles m_format, start() opens a QAudioSource with
// it, and each readyRead runs read(), which emits the samples. m_io is the device that the source
// hands out, so stop() clears both pointers together.
class QtMicrophoneBackend : public MicrophoneBackend
{
public:
    explicit QtMicrophoneBackend(const QAudioDevice &device) : m_device(device) {}
    ~QtMicrophoneBackend() override { stop(); }

    QString name() const override { return m_device.description(); }

    int configure(int sampleRate) override
    {
        QAudioFormat wanted;
        wanted.setSampleRate(sampleRate);
        wanted.setChannelCount(1);
        wanted.setSampleFormat(QAudioFormat::Int16);
        // Mono 16-bit at the asked rate is tried first, because read() can then pass the bytes on
        // without converting them.
        if (m_device.isFormatSupported(wanted)) {
            m_format = wanted;
        } else {
            // The device keeps its own rate; what it gives is reduced to mono 16-bit below.
            m_format = m_device.preferredFormat();
            // Second choice: the device's preferred rate, still mono 16-bit. If that is refused
            // too, the preferred format stays and read() mixes it down.
            QAudioFormat mono = m_format;
            mono.setChannelCount(1);
            mono.setSampleFormat(QAudioFormat::Int16);
            if (m_device.isFormatSupported(mono))
                m_format = mono;
        }
        // An open source keeps the format it was created with, so a new format needs a new source.
        if (m_source) {
            stop();
            start();
        }
        // This can differ from the rate asked for: a device that refuses 8000 and prefers 48000
        // gives 48000 here. read() never resamples, so the caller has to take the samples at this
        // rate.
        return m_format.sampleRate();
    }

    bool hasEchoSuppression() const override { return false; }
    void setEchoSuppression(bool) override {}
    bool isMuted() const override { return m_muted; }

    void start() override
    {
        if (m_source)
            return;
        m_source = new QAudioSource(m_device, m_format, this);
        // A source that stops with an error is reported as muted, and one that becomes active as
        // unmuted. A stop without an error leaves the muted state as it was.
        connect(m_source, &QAudioSource::stateChanged, this, [this](QAudio::State state) {
            if (state == QAudio::StoppedState && m_source && m_source->error() != QAudio::NoError) {
                qCInfo(lcCapture).noquote()
                    << "microphone" << m_device.description() << "stopped with error" << int(m_source->error());
                setMuted(true);
            } else if (state == QAudio::ActiveState)
                setMuted(false);
        });
        m_io = m_source->start();
        if (!m_io) {
            qCInfo(lcCapture).noquote() << "microphone" << m_device.description() << "did not start";
            setMuted(true);
            return;
        }
        connect(m_io, &QIODevice::readyRead, this, [this] { read(); });
    }

    void stop() override
    {
        if (!m_source)
            return;
        m_source->stop();
        // Deletion waits for the event loop, so stop() may run inside a handler of one of the
        // source's own signals.
        m_source->deleteLater();
        m_source = nullptr;
        m_io = nullptr;
    }

private:
    void setMuted(bool muted)
    {
        if (muted == m_muted)
            return;
        m_muted = muted;
        Q_EMIT mutedChanged(muted);
    }

    void read()
    {
        if (!m_io)
            return;
        const QByteArray raw = m_io->readAll();
        const int channels = std::max(1, m_format.channelCount());
        const int bytes = m_format.bytesPerSample();
        // An unknown sample format has zero bytes per sample, which would divide by zero below.
        if (bytes <= 0)
            return;
        // Only whole frames count: 10 bytes of 16-bit stereo make 10 / (2 * 2) = 2 frames, and the
        // last 2 bytes are left out.
        const qsizetype frames = raw.size() / (bytes * channels);
        if (frames == 0)
            return;
        if (channels == 1 && m_format.sampleFormat() == QAudioFormat::Int16) {
            Q_EMIT samples(raw.left(frames * 2));
            return;
        }
        QByteArray out(frames * 2, Qt::Uninitialized);
        auto *o = reinterpret_cast<qint16 *>(out.data());
        const char *in = raw.constData();
        for (qsizetype f = 0; f < frames; ++f) {
            double sum = 0;
            // Averages the channels of one frame. Stereo values 0.5 and -0.25 sum to 0.25, halve
            // to 0.125 and are stored as 4096.
            for (int c = 0; c < channels; ++c)
                sum += m_format.normalizedSampleValue(in + (f * channels + c) * bytes);
            o[f] = qint16(std::clamp(std::lround(sum / channels * 32767.0), -32768L, 32767L));
        }
        Q_EMIT samples(out);
    }

    QAudioDevice m_device;
    QAudioFormat m_format;
    QAudioSource *m_source = nullptr;
    QIODevice *m_io = nullptr;
    bool m_muted = false;
};

} // namespace

namespace devices {

QStringList qtMicrophoneNames()
{
    QStringList names;
    for (const auto &device : QMediaDevices::audioInputs())
        names << device.description();
    return names;
}

// The index counts in the order of qtMicrophoneNames(). Both functions query the list afresh, so
// an index holds only while the set of devices stays the same. An index outside the list gives
// null.
std::unique_ptr<MicrophoneBackend> makeQtMicrophone(int index)
{
    const auto inputs = QMediaDevices::audioInputs();
    if (index < 0 || index >= inputs.size())
        return nullptr;
    return std::make_unique<QtMicrophoneBackend>(inputs.at(index));
}

} // namespace devices
} // namespace capture
