// One FLV video tag body in, decoded pictures out, as QVideoFrame.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVideoFrame>
#include <memory>

namespace media {

//! Decodes the video tags of one stream in order. Not thread-safe: one thread at a time.
class VideoDecoder
{
public:
    struct Result
    {
        QList<QVideoFrame> frames; //!< none for a sequence header, or while the decoder fills
        bool dropped = false;      //!< the tag did not decode (or is of a codec not supported)
        QString reason;
        bool codecChanged = false;
    };

    VideoDecoder();
    ~VideoDecoder();

    Result decode(quint32 timestamp, const QByteArray &body);
    void reset();
    int codec() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace media
