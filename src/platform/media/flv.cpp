// FLV file reading and writing, just enough for tools and tests.
#include "platform/media/flv.h"

#include <QtEndian>

namespace media::flv {

namespace {
// Converts between a byte stream on a QIODevice and FLV tags, front to back and without seeking.
// Both classes rely on the device's current position, so the header call has to come first and the
// tag calls follow in file order. Each tag is an 11-byte header, the body and a 4-byte trailing
// size.
constexpr quint32 MaxTagSize = 16 * 1024 * 1024;

// Bytes 01 02 03 give 0x010203, which is 66051.
quint32 be24(const uchar *p)
{
    return (quint32(p[0]) << 16) | (quint32(p[1]) << 8) | p[2];
}

void putBe24(char *p, quint32 v)
{
    p[0] = char(v >> 16);
    p[1] = char(v >> 8);
    p[2] = char(v);
}
} // namespace

FileReader::FileReader(QIODevice *device) : m_device(device) {}

bool FileReader::readHeader()
{
    const QByteArray h = m_device->read(9);
    if (h.size() != 9 || !h.startsWith("FLV")) {
        m_error = QStringLiteral("not an FLV file");
        return false;
    }
    m_flags = quint8(h[4]);
    // The header states its own length. The range check below keeps offset - 9 from wrapping and
    // bounds the skip; for the usual 9, just the four bytes of PreviousTagSize0 are skipped.
    const quint32 offset = qFromBigEndian<quint32>(h.constData() + 5);
    if (offset < 9 || offset > 1024) {
        m_error = QStringLiteral("bad FLV header size");
        return false;
    }
    m_device->read(offset - 9 + 4); // the rest of the header and PreviousTagSize0
    return true;
}

std::optional<Tag> FileReader::next()
{
    const QByteArray h = m_device->read(11);
    // Nothing left at a tag boundary is the normal end: no tag and no error set, which is how a
    // caller tells it from a cut file.
    if (h.isEmpty())
        return std::nullopt;
    if (h.size() != 11) {
        m_error = QStringLiteral("file ends inside a tag header");
        return std::nullopt;
    }
    const auto *p = reinterpret_cast<const uchar *>(h.constData());
    const quint32 size = be24(p + 1);
    if (size > MaxTagSize) {
        m_error = QStringLiteral("tag too large");
        return std::nullopt;
    }
    Tag tag;
    tag.type = p[0] & 0x1F;
    // The timestamp's top byte comes after its lower three: 0x01000010 is stored as 00 00 10 01.
    tag.timestamp = be24(p + 4) | (quint32(p[7]) << 24);
    tag.body = m_device->read(size);
    if (quint32(tag.body.size()) != size) {
        m_error = QStringLiteral("file ends inside a tag");
        return std::nullopt;
    }
    // The trailing size is skipped unchecked, so a last tag without it is still returned.
    m_device->read(4);
    return tag;
}

FileWriter::FileWriter(QIODevice *device) : m_device(device) {}

bool FileWriter::writeHeader(bool audio, bool video)
{
    QByteArray h("FLV\x01", 4);
    h.append(char((audio ? 4 : 0) | (video ? 1 : 0)));
    // The length is passed because the literal holds zero bytes: a header size of 9, then a
    // PreviousTagSize0 of 0.
    h.append("\x00\x00\x00\x09\x00\x00\x00\x00", 8);
    return m_device->write(h) == h.size();
}

bool FileWriter::write(const Tag &tag)
{
    QByteArray h(11, 0);
    h[0] = char(tag.type);
    putBe24(h.data() + 1, quint32(tag.body.size()));
    putBe24(h.data() + 4, tag.timestamp & 0xFFFFFF);
    h[7] = char(tag.timestamp >> 24);
    QByteArray tail(4, 0);
    // The trailing size counts the tag header but not itself: a 5-byte body gives 16.
    qToBigEndian<quint32>(quint32(11 + tag.body.size()), tail.data());
    return m_device->write(h) == 11 && m_device->write(tag.body) == tag.body.size() && m_device->write(tail) == 4;
}

} // namespace media::flv
