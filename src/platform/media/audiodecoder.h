// One FLV sound tag body in, signed 16-bit interleaved samples out.
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace media {

//! Decodes the sound tags of one stream in order. Not thread-safe: one thread at a time.
class AudioDecoder
{
public:
    struct Result
    {
        QByteArray pcm; //!< signed 16-bit interleaved; empty for a sequence header
        int sampleRate = 0;
        int channels = 0;
        bool dropped = false;
        QString reason;
        bool codecChanged = false;
    };

    AudioDecoder();
    ~AudioDecoder();

    Result decode(const QByteArray &body);
    void reset();
    int codec() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace media
