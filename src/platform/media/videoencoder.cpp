// Sorenson H.263 encoding with FFmpeg's flv1 encoder, pictures converted with libswscale.
#include "platform/media/videoencoder.h"

#include "platform/media/ffmpeg_p.h"
#include "platform/media/flv.h"

#include <QImage>
#include <algorithm>
#include <cmath>

namespace media {

namespace {

// Matches a picture format to the FFmpeg one with the same bytes in memory, so encode() can scale
// straight from the mapped planes. AV_PIX_FMT_NONE sends the picture through QImage instead.
// Premultiplied formats share the plain layout, because the YUV420P target has no alpha.
AVPixelFormat avFormat(QVideoFrameFormat::PixelFormat f)
{
    switch (f) {
    case QVideoFrameFormat::Format_YUV420P:
        return AV_PIX_FMT_YUV420P;
    case QVideoFrameFormat::Format_YUV422P:
        return AV_PIX_FMT_YUV422P;
    case QVideoFrameFormat::Format_NV12:
        return AV_PIX_FMT_NV12;
    case QVideoFrameFormat::Format_NV21:
        return AV_PIX_FMT_NV21;
    case QVideoFrameFormat::Format_YUYV:
        return AV_PIX_FMT_YUYV422;
    case QVideoFrameFormat::Format_UYVY:
        return AV_PIX_FMT_UYVY422;
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
        return AV_PIX_FMT_ARGB;
    case QVideoFrameFormat::Format_XRGB8888:
        return AV_PIX_FMT_0RGB;
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
        return AV_PIX_FMT_BGRA;
    case QVideoFrameFormat::Format_BGRX8888:
        return AV_PIX_FMT_BGR0;
    case QVideoFrameFormat::Format_ABGR8888:
        return AV_PIX_FMT_ABGR;
    case QVideoFrameFormat::Format_XBGR8888:
        return AV_PIX_FMT_0BGR;
    case QVideoFrameFormat::Format_RGBA8888:
        return AV_PIX_FMT_RGBA;
    case QVideoFrameFormat::Format_RGBX8888:
        return AV_PIX_FMT_RGB0;
    case QVideoFrameFormat::Format_Y8:
        return AV_PIX_FMT_GRAY8;
    default:
        return AV_PIX_FMT_NONE;
    }
}

} // namespace

// Maps quality linearly onto the quantiser and rounds: 100 gives 2, 1 gives 31, and 90 gives 2 +
// 10 * 29 / 99 = 4.93, so 5. Input outside 1 to 100 is clamped first.
int quantiserForQuality(int quality)
{
    // 100 is the finest quantiser H.263 allows in practice, 1 the coarsest.
    return std::clamp(int(std::lround(2 + (100 - std::clamp(quality, 1, 100)) * 29.0 / 99.0)), 2, 31);
}

struct VideoEncoder::Private
{
    VideoEncoderSettings settings;
    ff::CodecContext ctx;
    ff::Frame picture{av_frame_alloc()};
    ff::Packet packet{av_packet_alloc()};
    ff::Sws sws;
    int swsW = 0, swsH = 0, swsFmt = -1;
    qint64 lastKeyMs = -1;
    qint64 framesSinceKey = 0;
    // Bandwidth as a bucket of bytes that fills at the set rate and holds up to one second.
    double bucket = 0;
    qint64 bucketMs = -1;
    int skipped = 0;
    bool opened = false;
};

VideoEncoder::VideoEncoder() : d(std::make_unique<Private>())
{
    ff::quietLog();
}

VideoEncoder::~VideoEncoder() = default;

VideoEncoderSettings VideoEncoder::settings() const
{
    return d->settings;
}

int VideoEncoder::framesSkipped() const
{
    return d->skipped;
}

// Clamps the request before comparing it, so asking for a width of 321 after 320 counts as no
// change and keeps the running encoder with its key frame and bucket state. A failure leaves
// opened false, and encode() then returns empty bodies.
bool VideoEncoder::configure(const VideoEncoderSettings &in, QString *error)
{
    VideoEncoderSettings s = in;
    // Clearing the low bit keeps the size even, as YUV420P halves both sides for its chroma
    // planes.
    s.width = std::clamp(s.width & ~1, 16, 2048);
    s.height = std::clamp(s.height & ~1, 16, 2048);
    s.fps = std::clamp(s.fps, 1.0, 60.0);
    s.keyFrameInterval = std::clamp(s.keyFrameInterval, 1, 300);
    if (d->opened && s == d->settings)
        return true;
    d->opened = false;
    d->ctx.reset();
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_FLV1);
    if (!codec) {
        if (error)
            *error = QStringLiteral("no Sorenson H.263 encoder");
        return false;
    }
    d->ctx.reset(avcodec_alloc_context3(codec));
    AVCodecContext *c = d->ctx.get();
    c->width = s.width;
    c->height = s.height;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    // A millisecond time base lets encode() pass its timestamp as the pts unchanged.
    c->time_base = AVRational{1, 1000};
    c->framerate = AVRational{int(std::lround(s.fps * 1000)), 1000};
    // A key frame at least every keyFrameInterval frames and every two seconds.
    c->gop_size = std::max(1, std::min(s.keyFrameInterval, int(std::floor(2 * s.fps))));
    // Without B-frames nothing is reordered, so a packet belongs to the picture just sent.
    c->max_b_frames = 0;
    c->thread_count = 1;
    if (s.quality > 0) {
        c->flags |= AV_CODEC_FLAG_QSCALE;
        // FFmpeg counts quality in lambda units, 118 for each quantiser step: quantiser 5 becomes
        // 590. Equal qmin and qmax then leave rate control no room to move.
        c->global_quality = FF_QP2LAMBDA * quantiserForQuality(s.quality);
        c->qmin = c->qmax = quantiserForQuality(s.quality);
    } else {
        // FFmpeg wants bits, the settings hold bytes: 327680 becomes 2621440 bits per second. A
        // buffer size equal to the rate allows one second of data.
        c->bit_rate = std::max(8000LL, qint64(s.bandwidth) * 8);
        c->rc_max_rate = c->bit_rate;
        c->rc_buffer_size = int(std::min<qint64>(c->bit_rate, INT_MAX));
        c->qmin = 2;
        c->qmax = 31;
    }
    const int rc = avcodec_open2(c, codec, nullptr);
    if (rc < 0) {
        if (error)
            *error = ff::errorText(rc);
        d->ctx.reset();
        return false;
    }
    // av_frame_get_buffer() needs the format and size set and a frame without buffers, so the old
    // picture is released first.
    av_frame_unref(d->picture.get());
    d->picture->format = AV_PIX_FMT_YUV420P;
    d->picture->width = s.width;
    d->picture->height = s.height;
    if (av_frame_get_buffer(d->picture.get(), 0) < 0) {
        d->ctx.reset();
        return false;
    }
    d->settings = s;
    // A new encoder has no earlier picture to predict from; -1 makes encode() force a key frame.
    d->lastKeyMs = -1;
    d->framesSinceKey = 0;
    d->bucket = s.bandwidth;
    d->bucketMs = -1;
    d->opened = true;
    return true;
}

QByteArray VideoEncoder::encode(const QVideoFrame &source, quint32 timestamp)
{
    if (!d->opened || !source.isValid())
        return {};
    const auto &s = d->settings;
    if (s.bandwidth > 0 && s.quality > 0) {
        // A fixed quality keeps its picture; pictures that would pass the bandwidth are skipped.
        if (d->bucketMs >= 0)
            d->bucket =
                std::min<double>(s.bandwidth, d->bucket + (qint64(timestamp) - d->bucketMs) * s.bandwidth / 1000.0);
        d->bucketMs = timestamp;
        // The bucket goes below zero because a body is charged after it is encoded. At 327680
        // bytes per second a debt of 10000 is refilled in about 31 ms; pictures before that are
        // dropped here, ahead of any conversion work.
        if (d->bucket < 0) {
            ++d->skipped;
            return {};
        }
    }

    QVideoFrame frame = source;
    AVPixelFormat fmt = avFormat(frame.pixelFormat());
    QImage image;
    const uint8_t *src[4] = {};
    int srcStride[4] = {};
    bool mapped = false;
    if (fmt != AV_PIX_FMT_NONE && frame.map(QVideoFrame::ReadOnly)) {
        mapped = true;
        for (int p = 0; p < frame.planeCount() && p < 4; ++p) {
            src[p] = frame.bits(p);
            srcStride[p] = frame.bytesPerLine(p);
        }
    } else {
        // Formats without a direct match (textures, JPEG) go through QImage.
        image = frame.toImage().convertToFormat(QImage::Format_ARGB32);
        if (image.isNull())
            return {};
        fmt = AV_PIX_FMT_BGRA; // ARGB32 in memory on a little-endian machine
        src[0] = image.constBits();
        srcStride[0] = int(image.bytesPerLine());
    }
    const int w = mapped ? frame.width() : image.width();
    const int h = mapped ? frame.height() : image.height();
    if (!d->sws || d->swsW != w || d->swsH != h || d->swsFmt != fmt) {
        d->sws.reset(
            sws_getContext(w, h, fmt, s.width, s.height, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr));
        d->swsW = w;
        d->swsH = h;
        d->swsFmt = fmt;
    }
    // The encoder may still hold a reference to the last picture; this gives the frame its own
    // buffer before sws_scale() overwrites it.
    if (!d->sws || av_frame_make_writable(d->picture.get()) < 0) {
        if (mapped)
            frame.unmap();
        return {};
    }
    sws_scale(d->sws.get(), src, srcStride, 0, h, d->picture->data, d->picture->linesize);
    if (mapped)
        frame.unmap();

    AVFrame *pic = d->picture.get();
    pic->pts = timestamp;
    // With an interval of 15, 14 inter frames follow a key frame, then 14 + 1 >= 15 forces the
    // next. Skipped pictures are not counted, but their time is, so the two-second rule still
    // applies across a gap.
    const bool forceKey =
        d->lastKeyMs < 0 || qint64(timestamp) - d->lastKeyMs >= 2000 || d->framesSinceKey + 1 >= s.keyFrameInterval;
    pic->pict_type = forceKey ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    pic->quality = d->ctx->global_quality;
    if (avcodec_send_frame(d->ctx.get(), pic) < 0)
        return {};
    QByteArray body;
    while (avcodec_receive_packet(d->ctx.get(), d->packet.get()) == 0) {
        const bool key = d->packet->flags & AV_PKT_FLAG_KEY;
        // FLV puts the frame type in the high four bits and the codec in the low four: 0x12 for a
        // key frame, 0x22 for an inter frame.
        body.append(char(((key ? flv::KeyFrame : flv::InterFrame) << 4) | flv::SorensonH263));
        body.append(reinterpret_cast<const char *>(d->packet->data), d->packet->size);
        // Taken from the packet, not from forceKey, so a key frame the encoder chose itself also
        // restarts both counts.
        if (key) {
            d->lastKeyMs = timestamp;
            d->framesSinceKey = 0;
        } else {
            ++d->framesSinceKey;
        }
        av_packet_unref(d->packet.get());
    }
    if (s.bandwidth > 0 && s.quality > 0)
        d->bucket -= body.size();
    return body;
}

} // namespace media
