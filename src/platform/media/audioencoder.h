// Microphone samples in, Nellymoser FLV sound tag bodies out.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace media {

//! Not thread-safe: one thread at a time.
class AudioEncoder
{
public:
    struct Packet
    {
        quint32 timestamp; //!< milliseconds since the first sample
        QByteArray body;
    };

    AudioEncoder();
    ~AudioEncoder();

    //! The rate Nellymoser is sent at for a microphone rate: the rate itself where the codec has
    //! it (8000, 11025, 16000, 22050, 44100), else the nearest it has.
    static int codedRate(int microphoneRate);
    //! The FLV sound flags byte for Nellymoser at a coded rate.
    static quint8 soundFlags(int codedRate);

    //! Mono 16-bit samples at sampleRate; the encoder (re)opens when the rate changes.
    QList<Packet> encode(const QByteArray &pcm, int sampleRate, QString *error = nullptr);
    int codedRate() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace media
