// Sound tag decoding on libavcodec, converted to 16-bit interleaved with libswresample.
#include "platform/media/audiodecoder.h"

#include "platform/media/ffmpeg_p.h"
#include "platform/media/flv.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

#include <cstring>

namespace media {

namespace {

// What a decoder is opened for. decode() builds one per tag and reopens the decoder when it
// differs from the stored one. The format is kept beside the codec id because formats share
// codecs: Mp3 and Mp38k both use the MP3 decoder.
struct Params
{
    int format = -1;
    AVCodecID id = AV_CODEC_ID_NONE;
    int rate = 0;
    int channels = 0;
    QByteArray extradata;
    bool operator==(const Params &o) const
    {
        return format == o.format && id == o.id && rate == o.rate && channels == o.channels && extradata == o.extradata;
    }
};

} // namespace

struct AudioDecoder::Private
{
    Params params;
    ff::CodecContext ctx;
    ff::Packet packet{av_packet_alloc()};
    ff::Frame frame{av_frame_alloc()};
    ff::Swr swr;
    // The input that swr was set up for; convert() builds a new converter when a frame differs
    // from it.
    int swrRate = 0, swrChannels = 0, swrFmt = -1;
    // The latest AAC configuration record. AAC data tags do not carry it, so decode() puts it into
    // the Params of each one. It survives a change to another codec and goes only with reset().
    QByteArray aacConfig;

    // Replaces the decoder and the converter. On failure ctx is null and params still hold the old
    // values, so the caller clears them. error must not be null.
    bool open(const Params &p, QString *error)
    {
        ctx.reset();
        swr.reset();
        const AVCodec *codec = avcodec_find_decoder(p.id);
        if (!codec) {
            *error = QStringLiteral("no decoder");
            return false;
        }
        ctx.reset(avcodec_alloc_context3(codec));
        ctx->sample_rate = p.rate;
        av_channel_layout_default(&ctx->ch_layout, p.channels);
        if (!p.extradata.isEmpty()) {
            // libavcodec frees this buffer together with the context, so it must come from its own
            // allocator. The zeroed padding is there because its readers may run past the end of
            // the data.
            ctx->extradata =
                static_cast<uint8_t *>(av_mallocz(size_t(p.extradata.size()) + AV_INPUT_BUFFER_PADDING_SIZE));
            std::memcpy(ctx->extradata, p.extradata.constData(), size_t(p.extradata.size()));
            ctx->extradata_size = int(p.extradata.size());
        }
        const int rc = avcodec_open2(ctx.get(), codec, nullptr);
        if (rc < 0) {
            *error = ff::errorText(rc);
            ctx.reset();
            return false;
        }
        params = p;
        return true;
    }

    //! The frame as 16-bit interleaved at its own rate and channel count.
    bool convert(const AVFrame *f, QByteArray *out)
    {
        const int channels = f->ch_layout.nb_channels;
        if (channels <= 0 || channels > 8 || f->sample_rate <= 0 || f->nb_samples <= 0)
            return false;
        // Already in the output layout, so the bytes are copied without a converter.
        if (f->format == AV_SAMPLE_FMT_S16) {
            out->append(reinterpret_cast<const char *>(f->data[0]), qsizetype(f->nb_samples) * channels * 2);
            return true;
        }
        if (!swr || swrRate != f->sample_rate || swrChannels != channels || swrFmt != f->format) {
            SwrContext *s = nullptr;
            AVChannelLayout layout = f->ch_layout;
            // Layout and rate are the same on both sides, so nothing is mixed or resampled; only
            // the sample format changes.
            if (swr_alloc_set_opts2(&s, &layout, AV_SAMPLE_FMT_S16, f->sample_rate, &layout, AVSampleFormat(f->format),
                                    f->sample_rate, 0, nullptr) < 0 ||
                swr_init(s) < 0) {
                swr_free(&s);
                return false;
            }
            swr.reset(s);
            swrRate = f->sample_rate;
            swrChannels = channels;
            swrFmt = f->format;
        }
        const qsizetype start = out->size();
        // Makes room for the whole frame, then trims to what was written, or back to the old size
        // on failure. 1024 stereo samples take 4096 bytes.
        out->resize(start + qsizetype(f->nb_samples) * channels * 2);
        uint8_t *dst = reinterpret_cast<uint8_t *>(out->data() + start);
        const int n =
            swr_convert(swr.get(), &dst, f->nb_samples, const_cast<const uint8_t **>(f->extended_data), f->nb_samples);
        if (n < 0) {
            out->resize(start);
            return false;
        }
        out->resize(start + qsizetype(n) * channels * 2);
        return true;
    }
};

AudioDecoder::AudioDecoder() : d(std::make_unique<Private>())
{
    ff::quietLog();
}
AudioDecoder::~AudioDecoder() = default;

int AudioDecoder::codec() const
{
    return d->params.format;
}

// Forgets the AAC configuration as well, so AAC data is dropped until a new record arrives. The
// packet and the frame are kept for reuse.
void AudioDecoder::reset()
{
    d->ctx.reset();
    d->swr.reset();
    d->params = {};
    d->aacConfig.clear();
}

AudioDecoder::Result AudioDecoder::decode(const QByteArray &body)
{
    Result result;
    // Marks the result as dropped and returns it with whatever was set before, such as
    // codecChanged.
    auto drop = [&](const QString &reason) {
        result.dropped = true;
        result.reason = reason;
        return result;
    };
    if (body.isEmpty())
        return drop(QStringLiteral("empty sound tag"));
    // The high four bits are the format, bit 1 means 16-bit and bit 0 stereo. 0x2F gives format 2,
    // 16-bit, two channels.
    const quint8 flags = quint8(body[0]);
    const int format = flags >> 4;
    const bool sixteen = flags & 2;
    Params p;
    p.format = format;
    p.rate = flv::soundFlagRate(flags);
    p.channels = (flags & 1) ? 2 : 1;
    QByteArray payload = body.mid(1);
    switch (format) {
    case flv::PcmPlatform:
    case flv::PcmLittleEndian:
        p.id = sixteen ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_PCM_U8;
        break;
    case flv::Adpcm:
        p.id = AV_CODEC_ID_ADPCM_SWF;
        break;
    case flv::Mp3:
        p.id = AV_CODEC_ID_MP3; // the MP3 frames name their own rate
        break;
    case flv::Mp38k:
        p.id = AV_CODEC_ID_MP3;
        p.rate = 8000;
        break;
    // The format itself fixes rate and channels here, so the values read from the flag bits are
    // replaced.
    case flv::Nellymoser16kMono:
        p.id = AV_CODEC_ID_NELLYMOSER;
        p.rate = 16000;
        p.channels = 1;
        break;
    case flv::Nellymoser8kMono:
        p.id = AV_CODEC_ID_NELLYMOSER;
        p.rate = 8000;
        p.channels = 1;
        break;
    case flv::Nellymoser:
        p.id = AV_CODEC_ID_NELLYMOSER;
        break;
    case flv::G711ALaw:
    case flv::G711MuLaw:
        p.id = format == flv::G711ALaw ? AV_CODEC_ID_PCM_ALAW : AV_CODEC_ID_PCM_MULAW;
        p.rate = 8000;
        break;
    case flv::Aac: {
        if (body.size() < 2)
            return drop(QStringLiteral("short AAC tag"));
        p.id = AV_CODEC_ID_AAC;
        p.channels = 2; // the configuration record tells the decoder what it really is
        p.rate = 44100;
        payload = body.mid(2);
        // A zero in the second byte marks a configuration record, which gives no samples; the
        // sound data of other AAC tags starts at the third byte.
        if (quint8(body[1]) == 0) {
            if (payload.isEmpty() || payload.size() > 64)
                return drop(QStringLiteral("bad AAC configuration"));
            d->aacConfig = payload;
            // A repeated record that matches the open decoder changes nothing, so the decoder
            // keeps its state.
            if (d->params.format == flv::Aac && d->params.extradata == payload)
                return result;
            p.extradata = payload;
            QString error;
            result.codecChanged = d->params.format != flv::Aac;
            // Opened at once, so a bad record is reported on its own tag. The data tags that
            // follow build equal Params and do not open it again.
            if (!d->open(p, &error)) {
                d->params = {};
                return drop(QStringLiteral("cannot open decoder: %1").arg(error));
            }
            return result;
        }
        if (d->aacConfig.isEmpty())
            return drop(QStringLiteral("AAC before its configuration"));
        p.extradata = d->aacConfig;
        break;
    }
    case flv::Speex:
        p.id = AV_CODEC_ID_SPEEX;
        p.rate = 16000;
        p.channels = 1;
        break;
    default:
        return drop(QStringLiteral("sound format %1 not supported").arg(format));
    }
    if (payload.isEmpty())
        return drop(QStringLiteral("empty sound packet"));

    if (!d->ctx || !(p == d->params)) {
        // Has to be read before open() replaces params. Only the format counts: a new rate in the
        // same format reopens the decoder but leaves this false.
        result.codecChanged = d->params.format != format;
        QString error;
        if (!d->open(p, &error)) {
            d->params = {};
            return drop(QStringLiteral("cannot open decoder: %1").arg(error));
        }
    }

    AVPacket *pkt = d->packet.get();
    av_packet_unref(pkt);
    // The payload is copied because libavcodec wants padding after the data, which av_new_packet()
    // provides.
    if (av_new_packet(pkt, int(payload.size())) < 0)
        return drop(QStringLiteral("out of memory"));
    std::memcpy(pkt->data, payload.constData(), size_t(payload.size()));
    int rc = avcodec_send_packet(d->ctx.get(), pkt);
    av_packet_unref(pkt);
    if (rc < 0 && rc != AVERROR(EAGAIN))
        return drop(QStringLiteral("sound does not decode: %1").arg(ff::errorText(rc)));
    // One packet can give no frame, one or several, so frames are taken until the decoder asks for
    // more input.
    for (;;) {
        rc = avcodec_receive_frame(d->ctx.get(), d->frame.get());
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            break;
        if (rc < 0) {
            // Samples converted before the error stay in result.pcm, so a dropped result may still
            // carry sound.
            result.dropped = true;
            result.reason = QStringLiteral("sound does not decode: %1").arg(ff::errorText(rc));
            break;
        }
        AVFrame *f = d->frame.get();
        // sampleRate is zero until a frame has been converted, so the first converted frame sets
        // the format for the rest.
        if (result.sampleRate && (result.sampleRate != f->sample_rate || result.channels != f->ch_layout.nb_channels)) {
            av_frame_unref(f);
            continue; // one packet, one format
        }
        if (d->convert(f, &result.pcm)) {
            result.sampleRate = f->sample_rate;
            result.channels = f->ch_layout.nb_channels;
        }
        av_frame_unref(f);
    }
    if (result.pcm.isEmpty() && !result.dropped && format != flv::Aac && format != flv::Mp3 && format != flv::Speex) {
        // Codecs without delay give samples for every packet; none means the packet was bad.
        return drop(QStringLiteral("sound packet gave no samples"));
    }
    return result;
}

} // namespace media
