// Plays the video and sound tags of RTMP play streams to a video sink and the sound device.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QVideoFrame>
#include <QVideoSink>
#include <memory>

namespace rtmp {
class NetStream;
}

namespace media {

//! Opens the codec libraries now rather than with the first stream; safe from any thread, and a
//! no-op once they are open.
void loadCodecs();

//! A black picture of the given size in the format the video decoders give (planar YUV 4:2:0).
QVideoFrame blackFrame(QSize size);

//! Decodes FLV video and audio tag bodies and plays them.
//!
//! Video: Sorenson H.263 (2), VP6 (4), VP6 with alpha (5), AVC (7, after its sequence header).
//! Sound: PCM (0, 3), MP3 (2, 14), Nellymoser (4, 5, 6), G.711 A-law and mu-law (7, 8), AAC (10,
//! after its sequence header), Speex (11).
//!
//! Video and sound may come from one stream or from two (the host's picture on one, its sound on
//! another); either may be absent. Decoding runs on a worker thread; frames, samples and reports
//! come back as queued signals on the thread that made the player.
//!
//! A tag that does not decode is dropped and counted; a change of codec or picture size is
//! followed. Neither stops playback. Without a sound device, sound is decoded, dropped and
//! reported once by soundUnavailable().
//!
//! Sound starts once the stream's buffer time of sound has arrived (NetStream::bufferTime() when
//! the stream is set, else setBufferTime()); video frames are shown as they are decoded.
class Player : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVideoSink *videoSink READ videoSink WRITE setVideoSink NOTIFY videoSinkChanged)
    Q_PROPERTY(QSize videoSize READ videoSize NOTIFY videoSizeChanged)
    Q_PROPERTY(qreal volume READ volume WRITE setVolume NOTIFY volumeChanged)

public:
    explicit Player(QObject *parent = nullptr);
    ~Player() override;

    //! Where decoded frames go (a QML VideoOutput's videoSink). nullptr: frames are only signalled.
    void setVideoSink(QVideoSink *sink);
    QVideoSink *videoSink() const;

    //! Decode the video tags of stream; nullptr detaches. Does not take ownership.
    void setVideoStream(rtmp::NetStream *stream);
    //! Decode and play the sound tags of stream; nullptr detaches. Takes its buffer time.
    void setAudioStream(rtmp::NetStream *stream);
    rtmp::NetStream *videoStream() const;
    rtmp::NetStream *audioStream() const;

    //! Seconds of sound gathered before it starts playing (again after running dry).
    void setBufferTime(double seconds);
    double bufferTime() const;

    //! false: sound is decoded but not played (no device is opened).
    void setSoundOutputEnabled(bool on);
    void setVolume(qreal volume);
    qreal volume() const;

    //! Feeds one tag body as if a stream had delivered it (files, tests, tools).
    void pushVideo(quint32 timestamp, const QByteArray &body);
    void pushAudio(quint32 timestamp, const QByteArray &body);

    //! Drops what is queued and buffered, forgets the codecs and clears the sink. Streams stay set.
    void reset();

    QSize videoSize() const;
    int framesDecoded() const;
    int framesDropped() const;
    int audioPacketsDecoded() const;
    int audioPacketsDropped() const;
    //! Samples per channel decoded, at the stream's own rate.
    qint64 samplesDecoded() const;
    //! FLV codec ids of the last tags decoded; -1 before any.
    int videoCodec() const;
    int audioCodec() const;
    int sampleRate() const;
    int channels() const;
    bool soundAvailable() const;

Q_SIGNALS:
    void videoSinkChanged();
    void videoSizeChanged(const QSize &size);
    void volumeChanged();
    //! Every decoded frame, also set on the sink.
    void frameDecoded(const QVideoFrame &frame, quint32 timestamp);
    //! Every decoded sound packet as signed 16-bit interleaved samples at the stream's own rate.
    void audioDecoded(const QByteArray &pcm, int sampleRate, int channels, quint32 timestamp);
    //! A tag was dropped: it did not decode, or its codec is not supported.
    void tagDropped(bool video, const QString &reason);
    void codecChanged(bool video, int codecId);
    //! Sound cannot be played (no device, the device failed); decoding goes on.
    void soundUnavailable(const QString &reason);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace media
