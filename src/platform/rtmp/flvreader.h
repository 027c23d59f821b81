// Reads the tags of an FLV file: the form ffmpeg writes and RTMP media messages carry.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace rtmp {

struct FlvTag
{
    //! 8 audio, 9 video, 18 script data: the RTMP message types they travel as.
    quint8 type = 0;
    quint32 timestamp = 0;
    //! The tag body without its 11-byte header: what an RTMP audio, video or data message holds.
    QByteArray body;
};

//! Parses a whole FLV file held in memory; false with *error set when it is not one or is cut
//! short (the tags read so far stay in *tags).
bool readFlv(const QByteArray &file, QList<FlvTag> *tags, QString *error);

} // namespace rtmp
