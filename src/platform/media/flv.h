// FLV tag bodies (the first byte of video and sound tags) and FLV files for tools and tests.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <optional>

namespace media::flv {

enum TagType : quint8
{
    Audio = 8,
    Video = 9,
    Script = 18
};

enum VideoCodec : quint8
{
    SorensonH263 = 2,
    ScreenVideo = 3,
    Vp6 = 4,
    Vp6Alpha = 5,
    ScreenVideo2 = 6,
    Avc = 7
};
enum VideoFrameType : quint8
{
    KeyFrame = 1,
    InterFrame = 2,
    DisposableInterFrame = 3,
    GeneratedKeyFrame = 4,
    InfoFrame = 5
};

enum SoundFormat : quint8
{
    PcmPlatform = 0,
    Adpcm = 1,
    Mp3 = 2,
    PcmLittleEndian = 3,
    Nellymoser16kMono = 4,
    Nellymoser8kMono = 5,
    Nellymoser = 6,
    G711ALaw = 7,
    G711MuLaw = 8,
    Aac = 10,
    Speex = 11,
    Mp38k = 14,
};

inline int videoCodec(const QByteArray &body)
{
    return body.isEmpty() ? -1 : quint8(body[0]) & 0x0F;
}
inline int videoFrameType(const QByteArray &body)
{
    return body.isEmpty() ? -1 : quint8(body[0]) >> 4;
}
inline bool isKeyFrame(const QByteArray &body)
{
    return videoFrameType(body) == KeyFrame;
}
inline int soundFormat(const QByteArray &body)
{
    return body.isEmpty() ? -1 : quint8(body[0]) >> 4;
}
//! The rate the sound flags' two rate bits name: 5512, 11025, 22050 or 44100.
inline int soundFlagRate(quint8 flags)
{
    static const int rates[] = {5512, 11025, 22050, 44100};
    return rates[(flags >> 2) & 3];
}

struct Tag
{
    quint8 type = 0;
    quint32 timestamp = 0;
    QByteArray body;
};

//! Reads the tags of an FLV file one by one. A file that ends inside a tag or has an impossible
//! length ends the reading with error() set; nothing past it is read.
class FileReader
{
public:
    explicit FileReader(QIODevice *device);
    bool readHeader();
    std::optional<Tag> next();
    QString error() const { return m_error; }
    bool hasAudio() const { return m_flags & 4; }
    bool hasVideo() const { return m_flags & 1; }

private:
    QIODevice *m_device;
    QString m_error;
    quint8 m_flags = 0;
};

//! Writes FLV files; script tags hold the AMF0 bytes given.
class FileWriter
{
public:
    explicit FileWriter(QIODevice *device);
    bool writeHeader(bool audio, bool video);
    bool write(const Tag &tag);

private:
    QIODevice *m_device;
};

} // namespace media::flv
