// Nellymoser encoding with FFmpeg, resampling with libswresample where the codec lacks the rate.
#include "platform/media/audioencoder.h"

#include "platform/media/ffmpeg_p.h"
#include "platform/media/flv.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstring>

namespace media {

// Samples go from the microphone rate through swr into pending, and leave it in whole codec
// frames. inRate is the rate that comes in, rate the one that is coded.
struct AudioEncoder::Private
{
    int inRate = 0;
    int rate = 0;
    ff::CodecContext ctx;
    ff::Swr swr;
    ff::Frame frame{av_frame_alloc()};
    ff::Packet packet{av_packet_alloc()};
    QByteArray pending; // float samples at the coded rate, fewer than one codec frame
    qint64 samplesSent = 0;

    bool open(int sampleRate, QString *error)
    {
        ctx.reset();
        swr.reset();
        pending.clear();
        const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_NELLYMOSER);
        if (!codec) {
            *error = QStringLiteral("no Nellymoser encoder");
            return false;
        }
        rate = codedRate(sampleRate);
        ctx.reset(avcodec_alloc_context3(codec));
        ctx->sample_rate = rate;
        ctx->sample_fmt = AV_SAMPLE_FMT_FLT;
        av_channel_layout_default(&ctx->ch_layout, 1);
        // One tick is one sample, so a pts is simply a sample count.
        ctx->time_base = AVRational{1, rate};
        const int rc = avcodec_open2(ctx.get(), codec, nullptr);
        if (rc < 0) {
            *error = ff::errorText(rc);
            ctx.reset();
            return false;
        }
        AVChannelLayout mono;
        av_channel_layout_default(&mono, 1);
        SwrContext *s = nullptr;
        // Needed even when both rates are equal, because it also turns 16-bit samples into the
        // floats the codec takes.
        if (swr_alloc_set_opts2(&s, &mono, AV_SAMPLE_FMT_FLT, rate, &mono, AV_SAMPLE_FMT_S16, sampleRate, 0, nullptr) <
                0 ||
            swr_init(s) < 0) {
            swr_free(&s);
            *error = QStringLiteral("cannot resample");
            ctx.reset();
            return false;
        }
        swr.reset(s);
        inRate = sampleRate;
        return true;
    }
};

AudioEncoder::AudioEncoder() : d(std::make_unique<Private>())
{
    ff::quietLog();
}

AudioEncoder::~AudioEncoder() = default;

int AudioEncoder::codedRate(int microphoneRate)
{
    static const int rates[] = {8000, 11025, 16000, 22050, 44100};
    // Compares ratios, not differences. For 32000, 44100 is a factor of 1.38 away and 22050 a
    // factor of 1.45, so 44100 is chosen although 22050 is nearer in hertz.
    return *std::min_element(std::begin(rates), std::end(rates), [&](int a, int b) {
        return std::abs(std::log(double(a) / microphoneRate)) < std::abs(std::log(double(b) / microphoneRate));
    });
}

// Builds the first byte of the tag: format in the high four bits, rate index in bits 2 and 3, then
// 16-bit, with the stereo bit clear. For 11025 the low four bits are 1 << 2 | 2 = 6.
quint8 AudioEncoder::soundFlags(int codedRate)
{
    // Mono, 16-bit; the rate bits matter only for the general Nellymoser format.
    switch (codedRate) {
    case 8000:
        return quint8(flv::Nellymoser8kMono << 4 | 0x02);
    case 16000:
        return quint8(flv::Nellymoser16kMono << 4 | 0x02);
    case 11025:
        return quint8(flv::Nellymoser << 4 | 1 << 2 | 0x02);
    case 22050:
        return quint8(flv::Nellymoser << 4 | 2 << 2 | 0x02);
    default:
        return quint8(flv::Nellymoser << 4 | 3 << 2 | 0x02);
    }
}

int AudioEncoder::codedRate() const
{
    return d->rate;
}

QList<AudioEncoder::Packet> AudioEncoder::encode(const QByteArray &pcm, int sampleRate, QString *error)
{
    QList<Packet> out;
    QString ignored;
    if (!error)
        error = &ignored;
    // A rate out of range or less than one sample gives an empty list and leaves error untouched.
    if (sampleRate < 4000 || sampleRate > 192000 || pcm.size() < 2)
        return out;
    // A new microphone rate reopens everything, and open() throws away the samples still pending.
    if ((!d->ctx || sampleRate != d->inRate) && !d->open(sampleRate, error))
        return out;

    const int inSamples = int(pcm.size() / 2);
    // An upper bound that includes what the resampler holds back. pending grows by that much, 4
    // bytes per float, and is then cut to what was really written.
    const int room = swr_get_out_samples(d->swr.get(), inSamples);
    if (room > 0) {
        const qsizetype start = d->pending.size();
        d->pending.resize(start + qsizetype(room) * 4);
        uint8_t *dst = reinterpret_cast<uint8_t *>(d->pending.data() + start);
        const uint8_t *src = reinterpret_cast<const uint8_t *>(pcm.constData());
        const int n = swr_convert(d->swr.get(), &dst, room, &src, inSamples);
        d->pending.resize(start + qsizetype(std::max(0, n)) * 4);
    }

    const int frameSize = d->ctx->frame_size > 0 ? d->ctx->frame_size : 256;
    const quint8 flags = soundFlags(d->rate);
    // What does not fill a frame waits for the next call: with 600 samples and a frame size of
    // 256, two frames go out and 88 samples stay.
    while (d->pending.size() >= qsizetype(frameSize) * 4) {
        AVFrame *f = d->frame.get();
        // The encoder may still hold a reference to the last buffer, so each round lets go of it
        // and gets a new one.
        av_frame_unref(f);
        f->nb_samples = frameSize;
        f->format = AV_SAMPLE_FMT_FLT;
        f->sample_rate = d->rate;
        av_channel_layout_default(&f->ch_layout, 1);
        if (av_frame_get_buffer(f, 0) < 0)
            break;
        std::memcpy(f->data[0], d->pending.constData(), size_t(frameSize) * 4);
        d->pending.remove(0, qsizetype(frameSize) * 4);
        f->pts = d->samplesSent;
        // Counted before sending, so a frame the codec refuses leaves a gap and later timestamps
        // stay in place.
        d->samplesSent += frameSize;
        if (avcodec_send_frame(d->ctx.get(), f) < 0)
            continue;
        while (avcodec_receive_packet(d->ctx.get(), d->packet.get()) == 0) {
            // A packet without a pts gets the start of the frame just sent.
            const qint64 pts = d->packet->pts == AV_NOPTS_VALUE ? d->samplesSent - frameSize : d->packet->pts;
            // Samples to milliseconds: 512 at 8000 Hz is 64. A negative pts is raised to 0 because
            // the timestamp is unsigned.
            const quint32 timestamp = quint32(std::max<qint64>(0, pts) * 1000 / d->rate);
            QByteArray body;
            body.reserve(1 + d->packet->size);
            // Flag byte first, then the coded data, which is the layout AudioDecoder::decode()
            // reads.
            body.append(char(flags));
            body.append(reinterpret_cast<const char *>(d->packet->data), d->packet->size);
            out.append({timestamp, body});
            av_packet_unref(d->packet.get());
        }
    }
    return out;
}

} // namespace media
