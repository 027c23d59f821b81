// Player: tags queued to a decoding thread, pictures and sound back on the player's thread.
#include "platform/media/player.h"

#include "platform/media/audiodecoder.h"
#include "platform/media/flv.h"
#include "platform/media/logging.h"
#include "platform/media/soundoutput.h"
#include "platform/media/videodecoder.h"
#include "platform/rtmp/netstream.h"

#include <QThread>
#include <atomic>
#include <cstring>

// Moves FLV tags from RTMP streams through a decoding thread to the video sink and sound output.
// pushVideo() and pushAudio() count a tag as pending and post it to DecodeWorker, which decodes it
// and emits signals; lambdas connected in the constructor receive them on the player's thread and
// update the state there. The two threads share the worker's atomic counters and its generation
// number. Every tag and result carries the generation it was pushed under, so raising the number
// in reset() makes all older work void.
Q_LOGGING_CATEGORY(lcMedia, "nova.media", QtWarningMsg)

namespace media {

namespace {

// A live stream the decoder cannot keep up with: past this many waiting pictures the player
// skips to the next key frame instead of falling further behind.
constexpr int MaxPendingVideo = 90;
constexpr int MaxPendingAudio = 400;
// The same in bytes: a server's tags may be large, and what waits must stay bounded.
constexpr qint64 MaxPendingBytes = 32 * 1024 * 1024;

//! Lives on the decoding thread.
class DecodeWorker : public QObject
{
    Q_OBJECT

public:
    // The push methods add to the pending counts and the decoding thread subtracts, so a limit
    // check that races with the worker can only see too many waiting, not too few.
    std::atomic<int> pendingVideo{0};
    std::atomic<int> pendingAudio{0};
    std::atomic<qint64> pendingBytes{0};
    std::atomic<int> generation{0};

    void video(int gen, quint32 timestamp, const QByteArray &body)
    {
        // Counted off before the generation check: tags voided by a reset must give back their
        // share too, or the queue would look full for good.
        --pendingVideo;
        pendingBytes -= body.size();
        if (gen != generation)
            return;
        auto r = m_video.decode(timestamp, body);
        if (r.codecChanged)
            Q_EMIT codecChanged(gen, true, m_video.codec());
        if (r.dropped)
            Q_EMIT dropped(gen, true, r.reason);
        // One tag may yield no frame or several, so the time comes from each frame and not from
        // the tag. startTime() is in microseconds: 40000 becomes 40 ms.
        for (const auto &frame : std::as_const(r.frames))
            Q_EMIT frame_(gen, frame, quint32(frame.startTime() / 1000));
    }

    void audio(int gen, quint32 timestamp, const QByteArray &body)
    {
        --pendingAudio;
        pendingBytes -= body.size();
        if (gen != generation)
            return;
        auto r = m_audio.decode(body);
        if (r.codecChanged)
            Q_EMIT codecChanged(gen, false, m_audio.codec());
        if (r.dropped)
            Q_EMIT dropped(gen, false, r.reason);
        else if (!r.pcm.isEmpty())
            Q_EMIT sound(gen, r.pcm, r.sampleRate, r.channels, timestamp);
    }

    // Posted to the decoding thread like the tags, so the decoders are never reset in the middle
    // of a decode.
    void reset()
    {
        m_video.reset();
        m_audio.reset();
    }

Q_SIGNALS:
    void frame_(int gen, const QVideoFrame &frame, quint32 timestamp);
    void sound(int gen, const QByteArray &pcm, int rate, int channels, quint32 timestamp);
    void dropped(int gen, bool video, const QString &reason);
    void codecChanged(int gen, bool video, int codec);

private:
    VideoDecoder m_video;
    AudioDecoder m_audio;
};

} // namespace

// Nothing here is locked, so it belongs to the player's thread; what both threads touch lives in
// DecodeWorker.
struct Player::Private
{
    Player *q;
    QThread thread;
    DecodeWorker *worker = nullptr;
    QPointer<QVideoSink> sink;
    QPointer<rtmp::NetStream> video, audio;
    QMetaObject::Connection videoConn, audioConn;
    SoundOutput sound;
    double bufferTime = 0.1;
    // While true, the buffer time is read again from the sound stream at each played packet, so a
    // change made on the stream takes effect. setBufferTime() turns it off and setting a sound
    // stream turns it on.
    bool bufferFromStream = true;
    bool soundEnabled = true;
    qreal volume = 1;
    // Set when the queue overflowed: inter frames build on the ones just lost, so video is refused
    // until a key frame is let in.
    bool waitKeyFrame = false;

    QSize size;
    int framesDecoded = 0, framesDropped = 0, audioDecoded = 0, audioDropped = 0;
    QString lastVideoDrop, lastAudioDrop;
    qint64 samples = 0;
    int videoCodec = -1, audioCodec = -1, rate = 0, channels = 0;

    // Checks results a second time, since some may already have been on their way from the worker
    // when reset() raised the generation.
    bool current(int gen) const { return gen == worker->generation; }
};

Player::Player(QObject *parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
    d->worker = new DecodeWorker;
    d->worker->moveToThread(&d->thread);
    // The worker has no parent, as moveToThread() requires, so this connection is what frees it
    // once the thread has finished.
    connect(&d->thread, &QThread::finished, d->worker, &QObject::deleteLater);
    d->thread.setObjectName(QStringLiteral("media decode"));
    d->thread.start();

    // Passing this as the context makes the lambda run on the player's thread, as the worker lives
    // on another one.
    connect(d->worker, &DecodeWorker::frame_, this, [this](int gen, const QVideoFrame &frame, quint32 ts) {
        if (!d->current(gen))
            return;
        ++d->framesDecoded;
        if (frame.size() != d->size) {
            d->size = frame.size();
            Q_EMIT videoSizeChanged(d->size);
        }
        if (d->sink)
            d->sink->setVideoFrame(frame);
        Q_EMIT frameDecoded(frame, ts);
    });
    connect(d->worker, &DecodeWorker::sound, this,
            [this](int gen, const QByteArray &pcm, int rate, int ch, quint32 ts) {
                if (!d->current(gen))
                    return;
                ++d->audioDecoded;
                // Two bytes per sample and channel: 1764 bytes of stereo are 441 samples.
                d->samples += pcm.size() / (2 * ch);
                d->rate = rate;
                d->channels = ch;
                if (d->soundEnabled) {
                    if (d->bufferFromStream && d->audio)
                        d->sound.setBufferTime(d->audio->bufferTime());
                    d->sound.write(pcm, rate, ch);
                }
                Q_EMIT audioDecoded(pcm, rate, ch, ts);
            });
    connect(d->worker, &DecodeWorker::dropped, this, [this](int gen, bool video, const QString &reason) {
        if (!d->current(gen))
            return;
        ++(video ? d->framesDropped : d->audioDropped);
        // Every drop says why; a run of the same reason says it once at info, then at debug.
        QString &last = video ? d->lastVideoDrop : d->lastAudioDrop;
        if (reason != last)
            qCInfo(lcMedia).noquote() << (video ? "video" : "sound") << "tag dropped:" << reason;
        else
            qCDebug(lcMedia).noquote() << (video ? "video" : "sound") << "tag dropped:" << reason;
        last = reason;
        Q_EMIT tagDropped(video, reason);
    });
    connect(d->worker, &DecodeWorker::codecChanged, this, [this](int gen, bool video, int codec) {
        if (!d->current(gen))
            return;
        (video ? d->videoCodec : d->audioCodec) = codec;
        Q_EMIT codecChanged(video, codec);
    });
    connect(&d->sound, &SoundOutput::unavailable, this, &Player::soundUnavailable);
}

Player::~Player()
{
    // Generations count up from 0, so -1 matches no queued tag, and those still run return without
    // decoding. The wait is needed because Private owns the thread, which must have stopped before
    // it is destroyed.
    d->worker->generation = -1;
    d->thread.quit();
    d->thread.wait();
}

void Player::setVideoSink(QVideoSink *sink)
{
    if (sink == d->sink)
        return;
    // The old sink would otherwise keep showing the last picture.
    if (d->sink)
        d->sink->setVideoFrame(QVideoFrame());
    d->sink = sink;
    Q_EMIT videoSinkChanged();
}

QVideoSink *Player::videoSink() const
{
    return d->sink;
}

void Player::setVideoStream(rtmp::NetStream *stream)
{
    disconnect(d->videoConn);
    d->video = stream;
    d->waitKeyFrame = false;
    if (stream)
        d->videoConn = connect(stream, &rtmp::NetStream::videoMessage, this, &Player::pushVideo);
}

void Player::setAudioStream(rtmp::NetStream *stream)
{
    disconnect(d->audioConn);
    d->audio = stream;
    if (stream) {
        // The later call wins: a buffer time set by hand before this is replaced by the stream's.
        // Detaching with nullptr leaves the current one in force.
        d->bufferFromStream = true;
        d->sound.setBufferTime(stream->bufferTime());
        d->audioConn = connect(stream, &rtmp::NetStream::audioMessage, this, &Player::pushAudio);
    }
}

rtmp::NetStream *Player::videoStream() const
{
    return d->video;
}

rtmp::NetStream *Player::audioStream() const
{
    return d->audio;
}

void Player::setBufferTime(double seconds)
{
    d->bufferFromStream = false;
    d->bufferTime = seconds;
    d->sound.setBufferTime(seconds);
}

double Player::bufferTime() const
{
    return d->sound.bufferTime();
}

void Player::setSoundOutputEnabled(bool on)
{
    d->soundEnabled = on;
    if (!on)
        d->sound.clear();
}

void Player::setVolume(qreal volume)
{
    d->volume = volume;
    d->sound.setVolume(volume);
    Q_EMIT volumeChanged();
}

qreal Player::volume() const
{
    return d->volume;
}

void Player::pushVideo(quint32 timestamp, const QByteArray &body)
{
    if (d->waitKeyFrame) {
        // Video resumes only on a key frame that finds the queue at most half full, 45 tags. With
        // 46 waiting even a key frame is dropped, which keeps playback from overflowing again at
        // once. These drops are counted but not signalled; tagDropped was emitted when the skip
        // began.
        if (!flv::isKeyFrame(body) || d->worker->pendingVideo > MaxPendingVideo / 2) {
            ++d->framesDropped;
            return;
        }
        d->waitKeyFrame = false;
    }
    // With 89 tags waiting one more is accepted, with 90 it is refused. The byte limit is shared
    // by video and sound.
    if (d->worker->pendingVideo >= MaxPendingVideo || d->worker->pendingBytes + body.size() > MaxPendingBytes) {
        d->waitKeyFrame = true;
        ++d->framesDropped;
        Q_EMIT tagDropped(true, QStringLiteral("decoder behind: skipping to the next key frame"));
        return;
    }
    // Counted before posting, or the worker could subtract the tag first and take the count below
    // zero.
    ++d->worker->pendingVideo;
    d->worker->pendingBytes += body.size();
    const int gen = d->worker->generation;
    // The lambda holds its own QByteArray, so the body outlives this call. Calls posted to the
    // worker run in order.
    QMetaObject::invokeMethod(d->worker, [w = d->worker, gen, timestamp, body] { w->video(gen, timestamp, body); });
}

void Player::pushAudio(quint32 timestamp, const QByteArray &body)
{
    // Over the limit a sound tag is just counted and dropped, with no signal and no skipping
    // state: the next one is accepted as soon as there is room.
    if (d->worker->pendingAudio >= MaxPendingAudio || d->worker->pendingBytes + body.size() > MaxPendingBytes) {
        ++d->audioDropped;
        return;
    }
    ++d->worker->pendingAudio;
    d->worker->pendingBytes += body.size();
    const int gen = d->worker->generation;
    QMetaObject::invokeMethod(d->worker, [w = d->worker, gen, timestamp, body] { w->audio(gen, timestamp, body); });
}

void Player::reset()
{
    // Raised before the worker's reset is posted: tags queued earlier are skipped, and those
    // pushed afterwards carry the new number and reach decoders that are already reset. The
    // decoded and dropped totals carry on.
    ++d->worker->generation;
    QMetaObject::invokeMethod(d->worker, [w = d->worker] { w->reset(); });
    d->sound.clear();
    d->waitKeyFrame = false;
    // With the size forgotten, the next frame emits videoSizeChanged() even if its size is the
    // same as before.
    d->size = QSize();
    d->videoCodec = d->audioCodec = -1;
    if (d->sink)
        d->sink->setVideoFrame(QVideoFrame());
}

QSize Player::videoSize() const
{
    return d->size;
}

int Player::framesDecoded() const
{
    return d->framesDecoded;
}

int Player::framesDropped() const
{
    return d->framesDropped;
}

int Player::audioPacketsDecoded() const
{
    return d->audioDecoded;
}

int Player::audioPacketsDropped() const
{
    return d->audioDropped;
}

qint64 Player::samplesDecoded() const
{
    return d->samples;
}

int Player::videoCodec() const
{
    return d->videoCodec;
}

int Player::audioCodec() const
{
    return d->audioCodec;
}

int Player::sampleRate() const
{
    return d->rate;
}

int Player::channels() const
{
    return d->channels;
}

bool Player::soundAvailable() const
{
    return d->sound.available();
}

QVideoFrame blackFrame(QSize size)
{
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_YUV420P));
    // Callers get an invalid frame when the memory cannot be mapped.
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    // Video black: luma 16, both chroma planes at their middle.
    for (int plane = 0; plane < frame.planeCount(); ++plane)
        std::memset(frame.bits(plane), plane == 0 ? 16 : 128, size_t(frame.mappedBytes(plane)));
    frame.unmap();
    return frame;
}

} // namespace media

#include "player.moc"
