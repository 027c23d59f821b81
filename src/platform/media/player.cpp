// Placeholder player until the decoders are in.
#include "platform/media/player.h"
#include "platform/rtmp/netstream.h"

#include <QVideoSink>

namespace media {

struct Player::Private
{
    QPointer<QVideoSink> sink;
    QPointer<rtmp::NetStream> video, audio;
    double bufferTime = 0.1;
    qreal volume = 1;
};

Player::Player(QObject *parent) : QObject(parent), d(std::make_unique<Private>()) {}
Player::~Player() = default;
void Player::setVideoSink(QVideoSink *sink) { d->sink = sink; Q_EMIT videoSinkChanged(); }
QVideoSink *Player::videoSink() const { return d->sink; }
void Player::setVideoStream(rtmp::NetStream *stream) { d->video = stream; }
void Player::setAudioStream(rtmp::NetStream *stream) { d->audio = stream; }
rtmp::NetStream *Player::videoStream() const { return d->video; }
rtmp::NetStream *Player::audioStream() const { return d->audio; }
void Player::setBufferTime(double seconds) { d->bufferTime = seconds; }
double Player::bufferTime() const { return d->bufferTime; }
void Player::setSoundOutputEnabled(bool) {}
void Player::setVolume(qreal volume) { d->volume = volume; Q_EMIT volumeChanged(); }
qreal Player::volume() const { return d->volume; }
void Player::pushVideo(quint32, const QByteArray &) {}
void Player::pushAudio(quint32, const QByteArray &) {}
void Player::reset() {}
QSize Player::videoSize() const { return {}; }
int Player::framesDecoded() const { return 0; }
int Player::framesDropped() const { return 0; }
int Player::audioPacketsDecoded() const { return 0; }
int Player::audioPacketsDropped() const { return 0; }
qint64 Player::samplesDecoded() const { return 0; }
int Player::videoCodec() const { return -1; }
int Player::audioCodec() const { return -1; }
int Player::sampleRate() const { return 0; }
int Player::channels() const { return 0; }
bool Player::soundAvailable() const { return false; }

} // namespace media
