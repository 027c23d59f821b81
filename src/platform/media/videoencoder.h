// Camera pictures in, Sorenson H.263 FLV video tag bodies out.
#pragma once

#include <QByteArray>
#include <QString>
#include <QVideoFrame>
#include <memory>

namespace media {

struct VideoEncoderSettings
{
    int width = 320;
    int height = 240;
    double fps = 10;
    int bandwidth = 327680; //!< bytes per second; 0: no limit
    int quality = 90;       //!< 1 to 100 fixes the quantiser; 0 lets the bandwidth decide
    int keyFrameInterval = 15;
    bool operator==(const VideoEncoderSettings &) const = default;
};

//! The quantiser (2 to 31, smaller is finer) a picture quality of 1 to 100 stands for.
int quantiserForQuality(int quality);

//! Not thread-safe: one thread at a time.
class VideoEncoder
{
public:
    VideoEncoder();
    ~VideoEncoder();

    //! Reopens the encoder when the settings differ from the last ones.
    bool configure(const VideoEncoderSettings &settings, QString *error = nullptr);
    VideoEncoderSettings settings() const;

    //! One picture, scaled to the configured size; returns the tag body, empty when the picture
    //! was skipped to keep within the bandwidth or could not be read.
    QByteArray encode(const QVideoFrame &frame, quint32 timestamp);
    int framesSkipped() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace media
