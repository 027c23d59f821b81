// Reads the tags of an FLV file.
#include "platform/rtmp/flvreader.h"

namespace rtmp {

bool readFlv(const QByteArray &file, QList<FlvTag> *tags, QString *error)
{
    const auto *p = reinterpret_cast<const uchar *>(file.constData());
    const qsizetype size = file.size();
    if (size < 9 || p[0] != 'F' || p[1] != 'L' || p[2] != 'V') {
        *error = QStringLiteral("not an FLV file");
        return false;
    }
    const quint32 headerSize = quint32(p[5]) << 24 | quint32(p[6]) << 16 | quint32(p[7]) << 8 | p[8];
    // The header is 9 bytes in every FLV version there is; a size below that would read the tags
    // out of the header itself, and a far larger one is no FLV file (the same bound as
    // media::flv::FileReader's).
    if (headerSize < 9 || headerSize > 1024) {
        *error = QStringLiteral("bad FLV header size %1").arg(headerSize);
        return false;
    }
    qsizetype pos = qsizetype(headerSize) + 4; // the first back pointer
    while (pos < size) {
        if (size - pos < 11) {
            *error = QStringLiteral("a tag header cut short at %1").arg(pos);
            return false;
        }
        FlvTag tag;
        tag.type = p[pos] & 0x1f;
        const quint32 length = quint32(p[pos + 1]) << 16 | quint32(p[pos + 2]) << 8 | p[pos + 3];
        tag.timestamp = quint32(p[pos + 7]) << 24 | quint32(p[pos + 4]) << 16 | quint32(p[pos + 5]) << 8 | p[pos + 6];
        pos += 11;
        if (size - pos < qsizetype(length)) {
            *error = QStringLiteral("a tag body cut short at %1").arg(pos);
            return false;
        }
        tag.body = file.mid(pos, length);
        pos += qsizetype(length) + 4;
        tags->append(std::move(tag));
    }
    return true;
}

} // namespace rtmp
