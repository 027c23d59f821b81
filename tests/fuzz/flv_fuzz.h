// One fuzz input as an FLV file: both FLV readers, then every video and sound tag through the
// decoders the player runs. Shared by the libFuzzer target and the test that replays the corpus.
#pragma once

#include "platform/media/audiodecoder.h"
#include "platform/media/flv.h"
#include "platform/media/videodecoder.h"
#include "platform/rtmp/flvreader.h"

#include <QBuffer>
#include <QString>

namespace flvfuzz {

// Returns the first broken promise as text, or an empty string. A tag may be dropped, but it must
// say why, and each picture handed out must be usable by a video sink.
inline QString checkVideo(const media::VideoDecoder::Result &r)
{
    if (r.dropped && r.reason.isEmpty())
        return QStringLiteral("a video tag dropped without a reason");
    for (const QVideoFrame &f : r.frames) {
        if (!f.isValid())
            return QStringLiteral("an invalid picture handed out");
        if (f.width() <= 0 || f.height() <= 0 || f.width() > 4096 || f.height() > 4096)
            return QStringLiteral("a picture of %1x%2 handed out").arg(f.width()).arg(f.height());
        // What the video sink does with each picture it is given.
        QVideoFrame mapped = f;
        // map() is not const, so a copy of the frame is mapped. A picture can have a valid size
        // and still fail here.
        if (!mapped.map(QVideoFrame::ReadOnly))
            return QStringLiteral("a picture of %1x%2 that does not map").arg(f.width()).arg(f.height());
        mapped.unmap();
    }
    return {};
}

inline QString checkAudio(const media::AudioDecoder::Result &r)
{
    if (r.dropped && r.reason.isEmpty())
        return QStringLiteral("a sound tag dropped without a reason");
    // A tag may yield no samples, and then the channel count and rate mean nothing and are not
    // checked.
    if (r.pcm.isEmpty())
        return {};
    if (r.channels < 1 || r.channels > 8 || r.sampleRate <= 0)
        return QStringLiteral("samples of %1 channels at %2 Hz").arg(r.channels).arg(r.sampleRate);
    // Samples take two bytes, so stereo comes in steps of four: 4098 bytes would leave 2 over and
    // fail. The channel check above must come first, as zero channels would divide by zero.
    if (r.pcm.size() % (2 * r.channels) != 0)
        return QStringLiteral("%1 bytes of samples for %2 channels").arg(r.pcm.size()).arg(r.channels);
    return {};
}

//! Returns a problem, or empty.
inline QString runOne(const quint8 *data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char *>(data), qsizetype(size));
    QList<rtmp::FlvTag> whole;
    QString error;
    const bool wholeOk = rtmp::readFlv(file, &whole, &error);
    if (!wholeOk && error.isEmpty())
        return QStringLiteral("readFlv failed without a reason");

    // The streaming reader must find the same tags, and fail where the whole-file reader fails.
    QBuffer buffer;
    // The data must be set before open(), since QBuffer ignores setData() while it is open.
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    media::flv::FileReader reader(&buffer);
    QList<media::flv::Tag> streamed;
    const bool headerOk = reader.readHeader();
    if (headerOk) {
        while (auto tag = reader.next())
            streamed.append(*tag);
    }
    // next() yields nothing both at the end and on a fault, so only error() tells the two apart.
    const bool streamedOk = headerOk && reader.error().isEmpty();
    if (!streamedOk && reader.error().isEmpty())
        return QStringLiteral("FileReader failed without a reason");
    if (streamedOk != wholeOk)
        return QStringLiteral("the readers disagree: readFlv %1 (%2), FileReader %3 (%4)")
            .arg(wholeOk ? u"reads" : u"fails", error, streamedOk ? u"reads" : u"fails", reader.error());
    // Compared even when both readers failed: the tags found before the fault must match as well.
    if (whole.size() != streamed.size())
        return QStringLiteral("the readers find %1 and %2 tags").arg(whole.size()).arg(streamed.size());
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (whole[i].type != streamed[i].type || whole[i].timestamp != streamed[i].timestamp ||
            whole[i].body != streamed[i].body)
            return QStringLiteral("the readers differ at tag %1").arg(i);
    }

    // One decoder of each sort serves the whole file, so what an earlier tag sets up is still
    // there for later ones. The tags must therefore be decoded in file order.
    media::VideoDecoder video;
    media::AudioDecoder audio;
    // Runs for a broken file too, on the tags read before the fault. Tags that are neither video
    // nor sound are passed over.
    for (const rtmp::FlvTag &tag : whole) {
        QString problem;
        if (tag.type == media::flv::Video)
            problem = checkVideo(video.decode(tag.timestamp, tag.body));
        else if (tag.type == media::flv::Audio)
            problem = checkAudio(audio.decode(tag.body));
        if (!problem.isEmpty())
            return problem;
    }
    return {};
}

} // namespace flvfuzz
