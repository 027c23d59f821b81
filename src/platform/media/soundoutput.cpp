// Sound output: resampling to the device format, buffering and a push-mode QAudioSink.
#include "platform/media/soundoutput.h"

#include "platform/media/ffmpeg_p.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <QTimer>
#include <algorithm>

namespace media {

// Turns blocks of 16-bit sound into steady playback on the device. write() opens the device when
// there is no sink, converts the block to the device format, appends it to a byte queue and calls
// feed(), which hands over what the sink has room for; a timer repeats feed() between writes. The
// queue holds converted bytes, so its lengths are measured with the device format and not the
// input's. A failure latches: later sound is only counted as dropped. clear() closes the sink
// without latching, so the next write() opens a new one.
struct SoundOutput::Private
{
    SoundOutput *q;
    double bufferTime = 0.1;
    qreal volume = 1;
    bool failed = false;
    bool reported = false;
    bool buffering = true;
    QAudioFormat format;
    QAudioSink *sink = nullptr;
    QIODevice *io = nullptr;
    QByteArray queue;
    QTimer pump;
    ff::Swr swr;
    int inRate = 0, inChannels = 0;
    qint64 played = 0, dropped = 0;

    int bytesPerFrame() const { return format.bytesPerFrame(); }
    // Rounds down to whole frames before counting bytes, so the result never splits a frame: 0.1 s
    // at 48000 Hz in 16-bit stereo is 4800 frames, 19200 bytes.
    qsizetype bytesFor(double seconds) const { return qsizetype(seconds * format.sampleRate()) * bytesPerFrame(); }

    void fail(const QString &reason)
    {
        failed = true;
        if (sink) {
            sink->stop();
            // This can run inside the sink's own stateChanged signal, so the sink must not be
            // deleted on the spot.
            sink->deleteLater();
            sink = nullptr;
            io = nullptr;
        }
        pump.stop();
        // When no device was ever found the format is still empty and a frame has 0 bytes; the max
        // keeps the division valid.
        dropped += queue.size() / std::max(1, bytesPerFrame());
        queue.clear();
        if (!reported) {
            reported = true;
            Q_EMIT q->unavailable(reason);
        }
    }

    bool open(int rate, int channels)
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) {
            fail(QStringLiteral("no sound output device"));
            return false;
        }
        QAudioFormat wanted;
        wanted.setSampleRate(rate);
        wanted.setChannelCount(channels);
        wanted.setSampleFormat(QAudioFormat::Int16);
        format = device.isFormatSupported(wanted) ? wanted : device.preferredFormat();
        // convert() produces only Int16 or Float, so another preferred sample type is replaced by
        // Int16 while the preferred rate and channel count stay.
        if (format.sampleFormat() != QAudioFormat::Int16 && format.sampleFormat() != QAudioFormat::Float) {
            QAudioFormat f = format;
            f.setSampleFormat(QAudioFormat::Int16);
            format = f;
        }
        sink = new QAudioSink(device, format, q);
        sink->setVolume(volume);
        // Hold a little more than the buffer time on the device so a late timer never starves it.
        sink->setBufferSize(std::max<qsizetype>(bytesFor(0.2), bytesFor(bufferTime)));
        QObject::connect(sink, &QAudioSink::stateChanged, q, [this](QAudio::State state) {
            if (!sink)
                return;
            // An underrun only means that sound came too late; feed() buffers again, so it does
            // not count as a failure.
            if (state == QAudio::StoppedState && sink->error() != QAudio::NoError &&
                sink->error() != QAudio::UnderrunError)
                fail(QStringLiteral("sound device failed"));
        });
        io = sink->start();
        if (!io || sink->error() == QAudio::OpenError) {
            fail(QStringLiteral("sound device does not open"));
            return false;
        }
        pump.start();
        return true;
    }

    bool convert(const QByteArray &pcm, int rate, int channels, QByteArray *out)
    {
        const AVSampleFormat outFmt =
            format.sampleFormat() == QAudioFormat::Float ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16;
        if (rate == format.sampleRate() && channels == format.channelCount() && outFmt == AV_SAMPLE_FMT_S16) {
            *out = pcm;
            return true;
        }
        // The resampler carries samples over from block to block, so it is rebuilt only when the
        // input changes. The output format is not compared: it changes only in open(), and clear()
        // resets the resampler before a new one.
        if (!swr || inRate != rate || inChannels != channels) {
            AVChannelLayout inLayout, outLayout;
            av_channel_layout_default(&inLayout, channels);
            av_channel_layout_default(&outLayout, format.channelCount());
            SwrContext *s = nullptr;
            if (swr_alloc_set_opts2(&s, &outLayout, outFmt, format.sampleRate(), &inLayout, AV_SAMPLE_FMT_S16, rate, 0,
                                    nullptr) < 0 ||
                swr_init(s) < 0) {
                swr_free(&s);
                return false;
            }
            swr.reset(s);
            inRate = rate;
            inChannels = channels;
        }
        const int inFrames = int(pcm.size() / (2 * channels));
        // An upper bound that includes samples held back from earlier blocks; the array is cut to
        // the real count after the conversion.
        const int maxOut = swr_get_out_samples(swr.get(), inFrames);
        if (maxOut <= 0)
            return true;
        out->resize(qsizetype(maxOut) * bytesPerFrame());
        uint8_t *dst = reinterpret_cast<uint8_t *>(out->data());
        const uint8_t *src = reinterpret_cast<const uint8_t *>(pcm.constData());
        const int n = swr_convert(swr.get(), &dst, maxOut, &src, inFrames);
        if (n < 0)
            return false;
        out->resize(qsizetype(n) * bytesPerFrame());
        return true;
    }

    void feed()
    {
        if (!sink || !io)
            return;
        if (buffering) {
            // With a buffer time of 0 this still waits for one whole frame.
            if (queue.size() < std::max<qsizetype>(bytesPerFrame(), bytesFor(bufferTime)))
                return;
            buffering = false;
        }
        const qsizetype free = sink->bytesFree();
        // Only whole frames are handed over: with 4-byte frames and 1030 bytes free, at most 1028
        // are written.
        const qsizetype n = std::min(free, queue.size()) / bytesPerFrame() * bytesPerFrame();
        if (n > 0) {
            const qint64 written = io->write(queue.constData(), n);
            if (written > 0) {
                // The device may take less than offered; the rest stays queued for the next call.
                queue.remove(0, written);
                played += written / bytesPerFrame();
            }
        }
        // Ran dry: gather a buffer again before going on.
        if (queue.isEmpty() && sink->bytesFree() == sink->bufferSize())
            buffering = true;
    }
};

SoundOutput::SoundOutput(QObject *parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
    d->pump.setInterval(10);
    connect(&d->pump, &QTimer::timeout, this, [this] { d->feed(); });
}

SoundOutput::~SoundOutput()
{
    // The sink is a child object and outlives d, which its state handler reads, so it is stopped
    // while d still exists.
    if (d->sink)
        d->sink->stop();
}

void SoundOutput::setBufferTime(double seconds)
{
    // A sink that is already open keeps its device buffer size; the new value counts for the next
    // buffering and trimming.
    d->bufferTime = std::clamp(seconds, 0.0, 10.0);
}

double SoundOutput::bufferTime() const
{
    return d->bufferTime;
}

void SoundOutput::setVolume(qreal volume)
{
    d->volume = std::clamp<qreal>(volume, 0, 1);
    if (d->sink)
        d->sink->setVolume(d->volume);
}

void SoundOutput::write(const QByteArray &pcm, int sampleRate, int channels)
{
    if (pcm.isEmpty() || sampleRate <= 0 || channels <= 0)
        return;
    if (d->failed) {
        d->dropped += pcm.size() / (2 * channels);
        return;
    }
    if (!d->sink && !d->open(sampleRate, channels)) {
        d->dropped += pcm.size() / (2 * channels);
        return;
    }
    QByteArray converted;
    if (!d->convert(pcm, sampleRate, channels, &converted)) {
        d->dropped += pcm.size() / (2 * channels);
        return;
    }
    d->queue.append(converted);
    // The queue may run one second over the buffer time, then is cut back to the buffer time,
    // oldest sound first. With a buffer time of 0.1 s, a queue of 1.2 s loses 1.1 s in one cut,
    // rather than a little on each write.
    const qsizetype limit = d->bytesFor(d->bufferTime + 1.0);
    if (d->queue.size() > limit) {
        const qsizetype cut = (d->queue.size() - d->bytesFor(d->bufferTime)) / d->bytesPerFrame() * d->bytesPerFrame();
        d->queue.remove(0, cut);
        d->dropped += cut / d->bytesPerFrame();
    }
    d->feed();
}

void SoundOutput::clear()
{
    d->queue.clear();
    d->buffering = true;
    // Samples held in the resampler belong to the old sound, and the next open() may choose
    // another format.
    d->swr.reset();
    if (d->sink) {
        d->sink->stop();
        d->sink->deleteLater();
        d->sink = nullptr;
        d->io = nullptr;
    }
    d->pump.stop();
}

bool SoundOutput::available() const
{
    // True before the device was ever opened; once a failure is recorded it stays false, even
    // after clear().
    return !d->failed;
}

qint64 SoundOutput::framesPlayed() const
{
    return d->played;
}

qint64 SoundOutput::framesDropped() const
{
    return d->dropped;
}

QAudioFormat SoundOutput::deviceFormat() const
{
    // An empty format until the first open has chosen one.
    return d->format;
}

} // namespace media
