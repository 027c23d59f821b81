// Placeholder publisher until the encoders are in.
#include "platform/media/publisher.h"
#include "platform/capture/camera.h"
#include "platform/capture/microphone.h"
#include "platform/rtmp/netstream.h"

#include <QPointer>

namespace media {

struct Publisher::Private
{
    QPointer<rtmp::NetStream> stream;
    QPointer<capture::Camera> camera;
    QPointer<capture::Microphone> microphone;
};

Publisher::Publisher(rtmp::NetStream *stream, QObject *parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->stream = stream;
}
Publisher::~Publisher() = default;
void Publisher::setStream(rtmp::NetStream *stream) { d->stream = stream; }
rtmp::NetStream *Publisher::stream() const { return d->stream; }
void Publisher::attachCamera(capture::Camera *camera) { d->camera = camera; }
void Publisher::attachMicrophone(capture::Microphone *microphone) { d->microphone = microphone; }
capture::Camera *Publisher::camera() const { return d->camera; }
capture::Microphone *Publisher::microphone() const { return d->microphone; }
int Publisher::videoTagsSent() const { return 0; }
int Publisher::audioTagsSent() const { return 0; }
int Publisher::framesSkipped() const { return 0; }

} // namespace media
