// FFmpeg is opened the first time a picture or a sound is coded, not when the application starts.
// libavcodec alone brings some sixty codec libraries with it; loading them at start cost a third
// of the time to the first frame and a quarter of the memory, for screens that never code media.
// Each function the media layer calls is defined here and forwards to the library's own, found
// by name in the library opened on first use.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/media/logging.h"

#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace {

// Defines FFmpeg's C functions under their own names and passes each call on to the real library,
// so callers use the usual headers unchanged. A call enters a wrapper made by NOVA_FFMPEG, which
// on its first run asks resolve() for the address; resolve() takes the library from handle().
// Addresses and handles sit in function-local statics, so each is looked up once and then shared
// by all threads. loadCodecs() only moves the opening of the libraries to an earlier moment;
// nothing depends on it having run.
enum Lib
{
    Util,
    Codec,
    Scale,
    Resample
};

// The first call opens all four libraries, whichever one it asks for; later calls just pick a
// stored handle. A failed dlopen is stored as null and not tried again. The handles stay open,
// since the wrappers keep addresses that point into these libraries.
void *handle(Lib lib)
{
    // Function-local statics: the decoders' worker thread may be the first to ask.
    static void *const util =
        dlopen(("libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR)).c_str(), RTLD_NOW | RTLD_LOCAL);
    // The file name carries the major version of the headers compiled against: a major of 61 gives
    // libavcodec.so.61. FFmpeg keeps its struct layouts compatible only within a major version, so
    // a library of another one must not be loaded here.
    static void *const codec =
        dlopen(("libavcodec.so." + std::to_string(LIBAVCODEC_VERSION_MAJOR)).c_str(), RTLD_NOW | RTLD_LOCAL);
    static void *const scale =
        dlopen(("libswscale.so." + std::to_string(LIBSWSCALE_VERSION_MAJOR)).c_str(), RTLD_NOW | RTLD_LOCAL);
    static void *const resample =
        dlopen(("libswresample.so." + std::to_string(LIBSWRESAMPLE_VERSION_MAJOR)).c_str(), RTLD_NOW | RTLD_LOCAL);
    switch (lib) {
    case Util:
        return util;
    case Codec:
        return codec;
    case Scale:
        return scale;
    case Resample:
        return resample;
    }
    return nullptr;
}

// Never returns null: a missing library or function ends the process, so the wrappers call the
// result unchecked.
void *resolve(Lib lib, const char *name)
{
    void *h = handle(lib);
    // The null test matters: glibc takes a null handle as "search the global scope", which could
    // find the wrapper of the same name defined below and make it call itself. With a real handle
    // only that library and its dependencies are searched.
    void *fn = h ? dlsym(h, name) : nullptr;
    if (!fn) {
        // The build found these libraries; a machine without them cannot code any media.
        qCCritical(lcMedia, "cannot load %s from FFmpeg: %s", name, dlerror());
        std::abort();
    }
    return fn;
}

} // namespace

// The name is used twice, as the function defined and as the string looked up, so the two cannot
// differ. params is the parenthesised parameter list and args the same names in call form: (l, n)
// turns the last line into fn(l, n). As the headers declare these functions too, a parameter list
// that disagrees with them does not compile.
#define NOVA_FFMPEG(lib, ret, name, params, args)                                                                      \
    extern "C" ret name params                                                                                         \
    {                                                                                                                  \
        using Fn = ret(*) params;                                                                                      \
        static const Fn fn = reinterpret_cast<Fn>(resolve(lib, #name));                                                \
        return fn args;                                                                                                \
    }

NOVA_FFMPEG(Util, void, av_channel_layout_default, (AVChannelLayout * l, int n), (l, n))
NOVA_FFMPEG(Util, AVFrame *, av_frame_alloc, (void), ())
NOVA_FFMPEG(Util, void, av_frame_free, (AVFrame * *f), (f))
NOVA_FFMPEG(Util, int, av_frame_get_buffer, (AVFrame * f, int align), (f, align))
NOVA_FFMPEG(Util, int, av_frame_make_writable, (AVFrame * f), (f))
NOVA_FFMPEG(Util, void, av_frame_unref, (AVFrame * f), (f))
NOVA_FFMPEG(Util, void, av_log_set_level, (int level), (level))
NOVA_FFMPEG(Util, void *, av_mallocz, (size_t size), (size))
NOVA_FFMPEG(Util, int, av_strerror, (int e, char *buf, size_t size), (e, buf, size))
NOVA_FFMPEG(Codec, int, av_new_packet, (AVPacket * p, int size), (p, size))
NOVA_FFMPEG(Codec, AVPacket *, av_packet_alloc, (void), ())
NOVA_FFMPEG(Codec, void, av_packet_free, (AVPacket * *p), (p))
NOVA_FFMPEG(Codec, void, av_packet_unref, (AVPacket * p), (p))
NOVA_FFMPEG(Codec, AVCodecContext *, avcodec_alloc_context3, (const AVCodec *c), (c))
NOVA_FFMPEG(Codec, const AVCodec *, avcodec_find_decoder, (enum AVCodecID id), (id))
NOVA_FFMPEG(Codec, const AVCodec *, avcodec_find_encoder, (enum AVCodecID id), (id))
NOVA_FFMPEG(Codec, void, avcodec_free_context, (AVCodecContext * *c), (c))
NOVA_FFMPEG(Codec, int, avcodec_open2, (AVCodecContext * c, const AVCodec *codec, AVDictionary **o), (c, codec, o))
NOVA_FFMPEG(Codec, int, avcodec_receive_frame, (AVCodecContext * c, AVFrame *f), (c, f))
NOVA_FFMPEG(Codec, int, avcodec_receive_packet, (AVCodecContext * c, AVPacket *p), (c, p))
NOVA_FFMPEG(Codec, int, avcodec_send_frame, (AVCodecContext * c, const AVFrame *f), (c, f))
NOVA_FFMPEG(Codec, int, avcodec_send_packet, (AVCodecContext * c, const AVPacket *p), (c, p))
NOVA_FFMPEG(Resample, int, swr_alloc_set_opts2,
            (struct SwrContext * *ps, AVChannelLayout *outLayout, enum AVSampleFormat outFormat, int outRate,
             AVChannelLayout *inLayout, enum AVSampleFormat inFormat, int inRate, int logOffset, void *logCtx),
            (ps, outLayout, outFormat, outRate, inLayout, inFormat, inRate, logOffset, logCtx))
NOVA_FFMPEG(Resample, int, swr_convert,
            (struct SwrContext * s, uint8_t **out, int outCount, const uint8_t **in, int inCount),
            (s, out, outCount, in, inCount))
NOVA_FFMPEG(Resample, void, swr_free, (struct SwrContext * *s), (s))
NOVA_FFMPEG(Resample, int, swr_get_out_samples, (struct SwrContext * s, int n), (s, n))
NOVA_FFMPEG(Resample, int, swr_init, (struct SwrContext * s), (s))
NOVA_FFMPEG(Scale, void, sws_freeContext, (struct SwsContext * c), (c))
NOVA_FFMPEG(Scale, struct SwsContext *, sws_getContext,
            (int srcW, int srcH, enum AVPixelFormat srcFormat, int dstW, int dstH, enum AVPixelFormat dstFormat,
             int flags, SwsFilter *srcFilter, SwsFilter *dstFilter, const double *param),
            (srcW, srcH, srcFormat, dstW, dstH, dstFormat, flags, srcFilter, dstFilter, param))
NOVA_FFMPEG(Scale, int, sws_scale,
            (struct SwsContext * c, const uint8_t *const src[], const int srcStride[], int y, int h,
             uint8_t *const dst[], const int dstStride[]),
            (c, src, srcStride, y, h, dst, dstStride))

namespace media {

void loadCodecs()
{
    // Failures are not reported here: a library that did not open shows up when a wrapper first
    // needs it. Function addresses are still looked up on each wrapper's first call.
    for (const Lib lib : {Util, Codec, Scale, Resample})
        handle(lib);
}

} // namespace media
