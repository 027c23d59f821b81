// Video tag decoding on libavcodec, pictures handed out in a layout QVideoFrame can carry.
#include "platform/media/videodecoder.h"

#include "platform/media/ffmpeg_p.h"
#include "platform/media/flv.h"

#include <QVideoFrameFormat>
#include <algorithm>
#include <cstring>
#include <mutex>

namespace media {

namespace {

// Bigger pictures than any camera of the service sends would only be an attack on memory.
constexpr int MaxSide = 4096;

// One plane of a picture: its rows of bytes, as they lie in memory.
struct Plane
{
    const uint8_t *data;
    int stride;
    int bytes;
    int rows;
};

// The planes of a picture in the layout a Qt frame of that format takes.
int planesOf(QVideoFrameFormat::PixelFormat format, const uint8_t *const data[], const int stride[], int w, int h,
             Plane out[3])
{
    if (format == QVideoFrameFormat::Format_BGRA8888) {
        out[0] = {data[0], stride[0], 4 * w, h};
        return 1;
    }
    const int chromaRows = format == QVideoFrameFormat::Format_YUV420P ? (h + 1) / 2 : h;
    out[0] = {data[0], stride[0], w, h};
    out[1] = {data[1], stride[1], (w + 1) / 2, chromaRows};
    out[2] = {data[2], stride[2], (w + 1) / 2, chromaRows};
    return 3;
}

// Whether the mapped frame, as Qt lays it out, has room for each plane. Qt's layout gives the colour
// planes of a 4:2:0 frame half its rows rounded down: the colour row of an odd last row has no room
// there and is left out. Nothing else may be short.
bool holds(const QVideoFrame &frame, const Plane planes[], int count)
{
    if (frame.planeCount() != count)
        return false;
    const bool halfRows = frame.pixelFormat() == QVideoFrameFormat::Format_YUV420P;
    for (int p = 0; p < count; ++p) {
        const int bpl = frame.bytesPerLine(p);
        const int read = p > 0 && halfRows ? planes[0].rows / 2 : planes[p].rows;
        if (bpl < planes[p].bytes || qint64(bpl) * read > frame.mappedBytes(p))
            return false;
    }
    return true;
}

// Copies each plane into the mapped frame, within the room Qt gave it.
void copyPlanes(QVideoFrame &frame, const Plane planes[], int count)
{
    for (int p = 0; p < count; ++p) {
        const int bpl = frame.bytesPerLine(p);
        const int rows = std::min(planes[p].rows, frame.mappedBytes(p) / bpl);
        uchar *dst = frame.bits(p);
        for (int r = 0; r < rows; ++r)
            std::memcpy(dst + qsizetype(r) * bpl, planes[p].data + qsizetype(r) * planes[p].stride,
                        size_t(planes[p].bytes));
    }
}

} // namespace

struct VideoDecoder::Private
{
    int codecId = -1;
    QByteArray config; // AVC sequence header or VP6 adjustment byte the context was opened with
    ff::CodecContext ctx;
    ff::Packet packet{av_packet_alloc()};
    ff::Frame frame{av_frame_alloc()};
    ff::Sws sws;
    int swsW = 0, swsH = 0, swsFmt = -1;
    // A converted picture, in a buffer of FFmpeg's own: its converters write past the end of a
    // row of a small picture, which a Qt frame has no room for.
    ff::Frame converted{av_frame_alloc()};
    // Whether Qt's own layout of a 4:2:2 frame of that size holds the picture (Qt 6.4 gives its
    // colour planes a quarter of the width from three rows on); asked once per size.
    QSize size422;
    bool holds422 = false;

    bool open(AVCodecID id, const QByteArray &extradata, QString *error)
    {
        // Dropped first, so that a failed open leaves no context; decode() takes an empty ctx to
        // mean that nothing can be decoded yet.
        ctx.reset();
        const AVCodec *codec = avcodec_find_decoder(id);
        if (!codec) {
            *error = QStringLiteral("no decoder");
            return false;
        }
        ctx.reset(avcodec_alloc_context3(codec));
        // One thread decodes with the least CPU and no added delay for a live picture.
        ctx->thread_count = 1;
        // A stream header may claim any size; refuse before FFmpeg allocates pictures for it.
        ctx->max_pixels = qint64(MaxSide) * MaxSide;
        if (!extradata.isEmpty()) {
            // libavcodec frees this buffer together with the context, so it must come from its own
            // allocator. The zeroed padding is needed because bitstream readers may read past the
            // end.
            ctx->extradata =
                static_cast<uint8_t *>(av_mallocz(size_t(extradata.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
            std::memcpy(ctx->extradata, extradata.constData(), size_t(extradata.size()));
            ctx->extradata_size = int(extradata.size());
        }
        const int rc = avcodec_open2(ctx.get(), codec, nullptr);
        if (rc < 0) {
            *error = ff::errorText(rc);
            ctx.reset();
            return false;
        }
        return true;
    }

    bool qtHolds422(int w, int h)
    {
        if (size422 != QSize(w, h)) {
            size422 = QSize(w, h);
            QVideoFrame probe(QVideoFrameFormat(size422, QVideoFrameFormat::Format_YUV422P));
            const uint8_t *data[3] = {};
            const int stride[3] = {};
            Plane planes[3];
            const int n = planesOf(QVideoFrameFormat::Format_YUV422P, data, stride, w, h, planes);
            holds422 = probe.map(QVideoFrame::WriteOnly);
            if (holds422) {
                holds422 = holds(probe, planes, n);
                probe.unmap();
            }
        }
        return holds422;
    }

    //! The picture converted to target in converted, or null.
    const AVFrame *convert(const AVFrame *f, AVPixelFormat target)
    {
        const int w = f->width, h = f->height;
        if (!sws || swsW != w || swsH != h || swsFmt != f->format) {
            sws.reset(sws_getContext(w, h, AVPixelFormat(f->format), w, h, target, SWS_FAST_BILINEAR, nullptr, nullptr,
                                     nullptr));
            swsW = w;
            swsH = h;
            swsFmt = f->format;
        }
        AVFrame *c = converted.get();
        if (c->width != w || c->height != h || c->format != target || !c->data[0]) {
            av_frame_unref(c);
            c->width = w;
            c->height = h;
            c->format = target;
            if (av_frame_get_buffer(c, 0) < 0)
                return nullptr;
        }
        if (!sws || sws_scale(sws.get(), f->data, f->linesize, 0, h, c->data, c->linesize) <= 0)
            return nullptr;
        return c;
    }

    QVideoFrame toVideoFrame(const AVFrame *f, QString *why)
    {
        const int w = f->width, h = f->height;
        const auto fmt = AVPixelFormat(f->format);
        // Planar 4:2:0 goes as it is, and 4:2:2 where Qt lays it out right; anything else is
        // converted to 4:2:0 (in the range it came in), or with its alpha to BGRA.
        const bool full = fmt == AV_PIX_FMT_YUVJ420P || fmt == AV_PIX_FMT_YUVJ422P || fmt == AV_PIX_FMT_YUVJ444P;
        const bool yuv420 = fmt == AV_PIX_FMT_YUV420P || fmt == AV_PIX_FMT_YUVJ420P;
        const bool yuv422 = (fmt == AV_PIX_FMT_YUV422P || fmt == AV_PIX_FMT_YUVJ422P) && qtHolds422(w, h);
        const bool alpha = fmt == AV_PIX_FMT_YUVA420P;
        const auto qtFormat = yuv422  ? QVideoFrameFormat::Format_YUV422P
                              : alpha ? QVideoFrameFormat::Format_BGRA8888
                                      : QVideoFrameFormat::Format_YUV420P;
        // Qt gives a 4:2:0 picture of one row no colour rows at all, and divides by their count
        // when the frame is mapped.
        if (qtFormat == QVideoFrameFormat::Format_YUV420P && h < 2) {
            *why = QStringLiteral("picture of one row cannot be shown");
            return {};
        }
        const AVFrame *src = f;
        if (!yuv420 && !yuv422) {
            src = convert(f, alpha ? AV_PIX_FMT_BGRA : full ? AV_PIX_FMT_YUVJ420P : AV_PIX_FMT_YUV420P);
            if (!src) {
                *why = QStringLiteral("picture does not convert");
                return {};
            }
        }
        Plane planes[3];
        const int count = planesOf(qtFormat, src->data, src->linesize, w, h, planes);

        QVideoFrameFormat format(QSize(w, h), qtFormat);
        if (!alpha)
            format.setColorRange(full || f->color_range == AVCOL_RANGE_JPEG ? QVideoFrameFormat::ColorRange_Full
                                                                            : QVideoFrameFormat::ColorRange_Video);
        QVideoFrame out(format);
        if (!out.map(QVideoFrame::WriteOnly)) {
            *why = QStringLiteral("picture has no frame");
            return {};
        }
        if (!holds(out, planes, count)) {
            out.unmap();
            *why = QStringLiteral("picture does not fit its frame");
            return {};
        }
        copyPlanes(out, planes, count);
        out.unmap();
        return out;
    }
};

void ff::quietLog()
{
    static std::once_flag once;
    // The log level is global to FFmpeg, so setting it once serves every decoder, and call_once
    // allows decoders to be made on several threads.
    std::call_once(once, [] { av_log_set_level(AV_LOG_FATAL); });
}

VideoDecoder::VideoDecoder() : d(std::make_unique<Private>())
{
    ff::quietLog();
}
VideoDecoder::~VideoDecoder() = default;

int VideoDecoder::codec() const
{
    return d->codecId;
}

void VideoDecoder::reset()
{
    // After this an AVC stream needs its sequence header again before pictures decode.
    d->ctx.reset();
    d->codecId = -1;
    d->config.clear();
}

VideoDecoder::Result VideoDecoder::decode(quint32 timestamp, const QByteArray &body)
{
    Result result;
    auto drop = [&](const QString &reason) {
        result.dropped = true;
        result.reason = reason;
        return result;
    };
    if (body.isEmpty())
        return drop(QStringLiteral("empty video tag"));
    const int frameType = flv::videoFrameType(body);
    const int codec = flv::videoCodec(body);
    if (frameType == flv::InfoFrame)
        return result; // a command frame carries no picture

    AVCodecID id = AV_CODEC_ID_NONE;
    QByteArray config;
    QByteArray payload;
    bool sequenceHeader = false;
    switch (codec) {
    case flv::SorensonH263:
        id = AV_CODEC_ID_FLV1;
        payload = body.mid(1);
        break;
    case flv::Vp6:
    case flv::Vp6Alpha:
        if (body.size() < 2)
            return drop(QStringLiteral("short VP6 tag"));
        id = codec == flv::Vp6 ? AV_CODEC_ID_VP6F : AV_CODEC_ID_VP6A;
        config = body.mid(1, 1); // the crop the picture size needs
        payload = body.mid(2);
        break;
    case flv::Avc: {
        if (body.size() < 5)
            return drop(QStringLiteral("short AVC tag"));
        id = AV_CODEC_ID_H264;
        const int packetType = quint8(body[1]);
        if (packetType == 2)
            return result; // end of sequence
        if (packetType == 0) {
            sequenceHeader = true;
            config = body.mid(5);
        } else if (packetType == 1) {
            payload = body.mid(5);
        } else {
            return drop(QStringLiteral("unknown AVC packet type"));
        }
        break;
    }
    default:
        return drop(QStringLiteral("video codec %1 not supported").arg(codec));
    }

    if (codec != d->codecId) {
        // A new codec: the old context cannot carry on.
        d->ctx.reset();
        d->config.clear();
        d->codecId = codec;
        result.codecChanged = true;
    }
    if (codec == flv::Avc && !sequenceHeader && !d->ctx)
        return drop(QStringLiteral("AVC picture before its sequence header"));
    if (!d->ctx || (!config.isEmpty() && config != d->config)) {
        QString error;
        if (!d->open(id, config, &error)) {
            d->codecId = -1; // try again with the next tag
            return drop(QStringLiteral("cannot open decoder: %1").arg(error));
        }
        d->config = config;
    }
    if (sequenceHeader)
        return result;
    if (payload.isEmpty())
        return drop(QStringLiteral("empty picture"));

    AVPacket *pkt = d->packet.get();
    av_packet_unref(pkt);
    if (av_new_packet(pkt, int(payload.size())) < 0)
        return drop(QStringLiteral("out of memory"));
    std::memcpy(pkt->data, payload.constData(), size_t(payload.size()));
    qint64 pts = timestamp;
    if (codec == flv::Avc) {
        qint32 cts = (quint8(body[2]) << 16) | (quint8(body[3]) << 8) | quint8(body[4]);
        if (cts & 0x800000)
            cts -= 0x1000000;
        pts += cts;
    }
    pkt->pts = pts;
    pkt->dts = timestamp;
    if (flv::isKeyFrame(body))
        pkt->flags |= AV_PKT_FLAG_KEY;

    int rc = avcodec_send_packet(d->ctx.get(), pkt);
    av_packet_unref(pkt);
    if (rc < 0 && rc != AVERROR(EAGAIN)) {
        // Keep the context: the decoder conceals and the next key frame heals at the latest.
        return drop(QStringLiteral("picture does not decode: %1").arg(ff::errorText(rc)));
    }
    for (;;) {
        rc = avcodec_receive_frame(d->ctx.get(), d->frame.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            break;
        if (rc < 0) {
            result.dropped = true;
            result.reason = QStringLiteral("picture does not decode: %1").arg(ff::errorText(rc));
            break;
        }
        AVFrame *f = d->frame.get();
        const bool corrupt = (f->flags & AV_FRAME_FLAG_CORRUPT) || f->decode_error_flags;
        if (corrupt || f->width <= 0 || f->height <= 0 || f->width > MaxSide || f->height > MaxSide) {
            result.dropped = true;
            result.reason = corrupt ? QStringLiteral("corrupt picture") : QStringLiteral("impossible picture size");
        } else {
            QString why;
            QVideoFrame vf = d->toVideoFrame(f, &why);
            if (vf.isValid()) {
                vf.setStartTime(qint64(f->pts == AV_NOPTS_VALUE ? timestamp : f->pts) * 1000);
                result.frames.append(vf);
            } else {
                result.dropped = true;
                result.reason = why;
            }
        }
        av_frame_unref(f);
    }
    return result;
}

} // namespace media
