// Publisher: camera pictures and microphone samples encoded on a worker thread, tags sent on ours.
#include "platform/media/publisher.h"

#include "platform/capture/camera.h"
#include "platform/capture/microphone.h"
#include "platform/media/audioencoder.h"
#include "platform/media/flv.h"
#include "platform/media/videoencoder.h"
#include "platform/rtmp/netstream.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <cmath>

namespace media {

namespace {

// Pictures waiting for the encoder; one more is skipped rather than queued, so a slow device
// lowers the frame rate instead of the delay growing.
constexpr int MaxPendingFrames = 2;

class EncodeWorker : public QObject
{
    Q_OBJECT

public:
    std::atomic<int> pendingFrames{0};

    void video(const QVideoFrame &frame, quint32 timestamp, const VideoEncoderSettings &settings)
    {
        --pendingFrames;
        QString error;
        if (!m_video->configure(settings, &error)) {
            Q_EMIT failed(QStringLiteral("video encoder: %1").arg(error));
            return;
        }
        const QByteArray body = m_video->encode(frame, timestamp);
        if (body.isEmpty())
            Q_EMIT skipped();
        else
            Q_EMIT videoTag(timestamp, body);
    }

    void audio(const QByteArray &pcm, int rate)
    {
        QString error;
        const auto packets = m_audio->encode(pcm, rate, &error);
        if (!error.isEmpty())
            Q_EMIT failed(QStringLiteral("sound encoder: %1").arg(error));
        for (const auto &p : packets)
            Q_EMIT audioTag(p.timestamp, p.body, m_audio->codedRate());
    }

    //! A newly attached device starts with a fresh encoder: a key frame first, its own rate.
    void resetVideo() { m_video = std::make_unique<VideoEncoder>(); }
    void resetAudio() { m_audio = std::make_unique<AudioEncoder>(); }

Q_SIGNALS:
    void videoTag(quint32 timestamp, const QByteArray &body);
    void audioTag(quint32 timestamp, const QByteArray &body, int codedRate);
    void skipped();
    void failed(const QString &reason);

private:
    std::unique_ptr<VideoEncoder> m_video = std::make_unique<VideoEncoder>();
    std::unique_ptr<AudioEncoder> m_audio = std::make_unique<AudioEncoder>();
};

} // namespace

struct Publisher::Private
{
    Publisher *q;
    QThread thread;
    EncodeWorker *worker = nullptr;
    QPointer<rtmp::NetStream> stream;
    QPointer<capture::Camera> camera;
    QPointer<capture::Microphone> microphone;
    QMetaObject::Connection cameraConn, microphoneConn;
    // One clock for the stream: a device attached later, or a second camera, continues its
    // timestamps instead of starting again at 0.
    QElapsedTimer clock;
    quint32 audioBase = 0;
    double lastVideoTs = -1;

    //! The picture's timestamp on the frame-rate grid: devices deliver with jitter, and players
    //! that count in frame periods take two pictures in one period as an error. A picture that
    //! comes too early for the next period is skipped (returns -1); after a gap the picture takes
    //! the grid point nearest to it, so every step stays a whole number of periods and players
    //! still read the stream's rate right.
    qint64 videoTimestamp(double fps)
    {
        const double interval = 1000.0 / std::max(1.0, fps);
        const double t = now();
        double ts;
        if (lastVideoTs < 0)
            ts = t;
        else if (t > lastVideoTs + 1.5 * interval)
            ts = lastVideoTs + std::round((t - lastVideoTs) / interval) * interval;
        else if (t < lastVideoTs + 0.5 * interval)
            return -1;
        else
            ts = lastVideoTs + interval;
        lastVideoTs = ts;
        return qint64(std::llround(ts));
    }
    int videoSent = 0, audioSent = 0, skipped = 0;
    bool metaSent = false;
    //! Pictures were left out while the stream could not carry them: the next one starts a fresh
    //! encoder, so the server's first picture is a key frame its players can start from.
    bool restartVideo = false;

    //! A stream that cannot carry tags yet (not made on the server, not publishing): what would be
    //! sent to it is lost, so nothing is encoded for it.
    bool streamWaiting() const { return stream && !stream->isPublishing(); }

    quint32 now()
    {
        if (!clock.isValid())
            clock.start();
        return quint32(clock.elapsed());
    }

    void sendMetaData(int codedRate)
    {
        if (metaSent)
            return;
        metaSent = true;
        QVariantMap meta;
        if (camera) {
            meta.insert(QStringLiteral("width"), camera->width());
            meta.insert(QStringLiteral("height"), camera->height());
            meta.insert(QStringLiteral("framerate"), camera->fps());
            meta.insert(QStringLiteral("videocodecid"), double(flv::SorensonH263));
            if (camera->bandwidth() > 0)
                meta.insert(QStringLiteral("videodatarate"), camera->bandwidth() * 8 / 1000.0);
        }
        if (microphone) {
            meta.insert(QStringLiteral("audiocodecid"), double(AudioEncoder::soundFlags(codedRate) >> 4));
            meta.insert(QStringLiteral("audiosamplerate"), double(codedRate));
            meta.insert(QStringLiteral("audiosamplesize"), 16.0);
            meta.insert(QStringLiteral("stereo"), false);
        }
        if (stream)
            stream->send(QStringLiteral("@setDataFrame"), {QStringLiteral("onMetaData"), meta});
        Q_EMIT q->metaData(meta);
    }
};

Publisher::Publisher(rtmp::NetStream *stream, QObject *parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
    d->stream = stream;
    d->worker = new EncodeWorker;
    d->worker->moveToThread(&d->thread);
    connect(&d->thread, &QThread::finished, d->worker, &QObject::deleteLater);
    d->thread.setObjectName(QStringLiteral("media encode"));
    d->thread.start();

    connect(d->worker, &EncodeWorker::videoTag, this, [this](quint32 ts, const QByteArray &body) {
        if (!d->camera)
            return;
        d->sendMetaData(d->microphone ? AudioEncoder::codedRate(d->microphone->sampleRate()) : 0);
        ++d->videoSent;
        if (d->stream)
            d->stream->sendVideo(ts, body);
        Q_EMIT videoTag(ts, body);
    });
    connect(d->worker, &EncodeWorker::audioTag, this, [this](quint32 ts, const QByteArray &body, int rate) {
        if (!d->microphone)
            return;
        d->sendMetaData(rate);
        ++d->audioSent;
        ts += d->audioBase;
        if (d->stream)
            d->stream->sendAudio(ts, body);
        Q_EMIT audioTag(ts, body);
    });
    connect(d->worker, &EncodeWorker::skipped, this, [this] { ++d->skipped; });
    connect(d->worker, &EncodeWorker::failed, this, &Publisher::encodeError);
}

Publisher::~Publisher()
{
    attachCamera(nullptr);
    attachMicrophone(nullptr);
    d->thread.quit();
    d->thread.wait();
}

void Publisher::setStream(rtmp::NetStream *stream)
{
    d->stream = stream;
    d->metaSent = false;
}

rtmp::NetStream *Publisher::stream() const
{
    return d->stream;
}

void Publisher::attachCamera(capture::Camera *camera)
{
    if (camera == d->camera)
        return;
    if (d->camera) {
        disconnect(d->cameraConn);
        d->camera->release();
    }
    d->camera = camera;
    d->metaSent = false;
    QMetaObject::invokeMethod(d->worker, [w = d->worker] { w->resetVideo(); });
    if (!camera)
        return;
    d->cameraConn = connect(camera, &capture::Camera::frameReady, this, [this](const QVideoFrame &frame) {
        if (d->streamWaiting()) {
            d->restartVideo = true;
            d->metaSent = false;
            ++d->skipped;
            return;
        }
        if (d->restartVideo) {
            d->restartVideo = false;
            QMetaObject::invokeMethod(d->worker, [w = d->worker] { w->resetVideo(); });
        }
        if (d->worker->pendingFrames >= MaxPendingFrames) {
            ++d->skipped;
            return;
        }
        const qint64 stamp = d->videoTimestamp(d->camera->fps());
        if (stamp < 0) {
            ++d->skipped;
            return;
        }
        const quint32 ts = quint32(stamp);
        VideoEncoderSettings s;
        s.width = d->camera->width();
        s.height = d->camera->height();
        s.fps = d->camera->fps();
        s.bandwidth = d->camera->bandwidth();
        s.quality = d->camera->quality();
        s.keyFrameInterval = d->camera->keyFrameInterval();
        ++d->worker->pendingFrames;
        QMetaObject::invokeMethod(d->worker, [w = d->worker, frame, ts, s] { w->video(frame, ts, s); });
    });
    camera->acquire();
}

void Publisher::attachMicrophone(capture::Microphone *microphone)
{
    if (microphone == d->microphone)
        return;
    if (d->microphone) {
        disconnect(d->microphoneConn);
        d->microphone->release();
    }
    d->microphone = microphone;
    d->metaSent = false;
    QMetaObject::invokeMethod(d->worker, [w = d->worker] { w->resetAudio(); });
    if (!microphone)
        return;
    d->audioBase = d->clock.isValid() ? d->now() : 0;
    d->microphoneConn =
        connect(microphone, &capture::Microphone::samplesReady, this, [this](const QByteArray &pcm, int rate) {
            if (d->streamWaiting()) {
                d->metaSent = false;
                return;
            }
            QMetaObject::invokeMethod(d->worker, [w = d->worker, pcm, rate] { w->audio(pcm, rate); });
        });
    microphone->acquire();
}

capture::Camera *Publisher::camera() const
{
    return d->camera;
}

capture::Microphone *Publisher::microphone() const
{
    return d->microphone;
}

int Publisher::videoTagsSent() const
{
    return d->videoSent;
}

int Publisher::audioTagsSent() const
{
    return d->audioSent;
}

int Publisher::framesSkipped() const
{
    return d->skipped;
}

} // namespace media

#include "publisher.moc"
