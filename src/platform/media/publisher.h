// Encodes a camera and a microphone into FLV tags for an RTMP publish stream.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QVariantMap>
#include <memory>

namespace capture {
class Camera;
class Microphone;
} // namespace capture

namespace rtmp {
class NetStream;
}

namespace media {

//! What the classic platform sends for an attached camera and microphone:
//! video as Sorenson H.263 at the camera's mode (size, frame rate), its bandwidth and quality (the
//! quality picks a fixed quantiser; quality 0 lets the bandwidth decide) and a key frame at least
//! every keyFrameInterval() frames and every 2 s; sound as Nellymoser at the microphone's rate
//! (FLV sound format 5 at 8 kHz, 4 at 16 kHz, 6 at other rates; 48 kHz and other rates the codec
//! lacks are resampled to the nearest it has).
//!
//! Tags carry milliseconds since the first frame or sample. Before the first tag a stream gets
//! "@setDataFrame" "onMetaData" with what it will carry. Encoding runs on a worker thread; tags
//! reach the stream and the signals on the thread that made the publisher. A frame that comes
//! while the encoder is still busy with two others is skipped.
class Publisher : public QObject
{
    Q_OBJECT

public:
    explicit Publisher(rtmp::NetStream *stream = nullptr, QObject *parent = nullptr);
    ~Publisher() override;

    //! Where the tags go; nullptr: only signalled. Does not take ownership.
    void setStream(rtmp::NetStream *stream);
    rtmp::NetStream *stream() const;

    //! Starts encoding the camera's frames (the camera is acquired); nullptr detaches.
    void attachCamera(capture::Camera *camera);
    //! Starts encoding the microphone's samples (the microphone is acquired); nullptr detaches.
    void attachMicrophone(capture::Microphone *microphone);
    capture::Camera *camera() const;
    capture::Microphone *microphone() const;

    int videoTagsSent() const;
    int audioTagsSent() const;
    int framesSkipped() const;

Q_SIGNALS:
    void videoTag(quint32 timestamp, const QByteArray &body);
    void audioTag(quint32 timestamp, const QByteArray &body);
    void metaData(const QVariantMap &metaData);
    void encodeError(const QString &reason);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace media
