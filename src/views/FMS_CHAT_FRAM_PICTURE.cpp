// The host's picture in the video area. Its surface is made with the first room, not at start,
// since a video sink starts the platform's media framework; a stream that sends no picture shows
// the wait for one, and the host's photo stands in while no video plays.
#include "comps/ServerText.h"
#include "model/AppModel.h"
#include "model/FmsModel.h"
#include "model/PhotoAddress.h"
#include "platform/media/player.h"
#include "views/FMS_CHAT_FRAM.h"
#include "views/FMS_CHAT_FRAM_TEXT.h"

using namespace fmschat;

namespace {

using L = LANGModel;

const L T_NO_HOST(QStringLiteral("尚未選擇主持人!"), QStringLiteral("尚未选择主持人!"));

} // namespace

void FMS_CHAT_FRAM::makeSurface()
{
    if (remoteVideo)
        return;
    remoteVideo = new media::Player(this);
    // The host's sound plays from its own stream; this player only draws.
    remoteVideo->setSoundOutputEnabled(false);
    if (m_sink)
        remoteVideo->setVideoSink(m_sink);
    connect(remoteVideo, &media::Player::frameDecoded, this, &FMS_CHAT_FRAM::pictureArrived);
}

void FMS_CHAT_FRAM::dropSurface()
{
    if (!remoteVideo)
        return;
    remoteVideo->setVideoStream(nullptr);
    remoteVideo->reset();
    delete remoteVideo.data();
    if (m_sink)
        m_sink->setVideoFrame(QVideoFrame());
}

QVideoSink *FMS_CHAT_FRAM::videoSink() const
{
    // Made with the first room, not at start: a video sink starts the platform's media framework,
    // which costs the start-up a tenth of its time and memory.
    if (!m_sink) {
        auto *self = const_cast<FMS_CHAT_FRAM *>(this);
        self->m_sink = new QVideoSink(self);
        connect(m_sink, &QVideoSink::videoFrameChanged, self, [self](const QVideoFrame &frame) {
            if (self->m_outputSink)
                self->m_outputSink->setVideoFrame(frame);
        });
        if (remoteVideo)
            remoteVideo->setVideoSink(m_sink);
    }
    return m_sink;
}

void FMS_CHAT_FRAM::setOutputSink(QVideoSink *sink)
{
    m_outputSink = sink;
    if (m_outputSink && m_sink && m_sink->videoFrame().isValid())
        m_outputSink->setVideoFrame(m_sink->videoFrame());
}

void FMS_CHAT_FRAM::watchPicture(bool playing)
{
    m_playing = playing;
    m_pictureStall.stop();
    setPictureAwaited(playing);
}

void FMS_CHAT_FRAM::pictureArrived()
{
    if (!m_playing)
        return;
    m_pictureStall.start();
    setPictureAwaited(false);
}

void FMS_CHAT_FRAM::setPictureAwaited(bool awaited)
{
    if (m_pictureAwaited == awaited)
        return;
    m_pictureAwaited = awaited;
    Q_EMIT displayChanged();
}

void FMS_CHAT_FRAM::clearHostPicture()
{
    watchPicture(false);
    if (remoteVideo) {
        remoteVideo->setVideoStream(nullptr);
        remoteVideo->reset();
    }
    FMS_DATA->IN_NS_RESET();
    VIDEO_PHOTO_OPEN();
}

void FMS_CHAT_FRAM::hostStreamStopped()
{
    clearHostPicture();
    VIDEO1_MSG_SHOW(FMS_DATA->NAME.isEmpty() ? T_NO_HOST.GET() : FMS_DATA->NAME + RETURN_VIDEO_STAT());
}

void FMS_CHAT_FRAM::VIDEO1_MSG_SHOW(const QString &t)
{
    m_caption = ServerText::cut(t, ServerText::kMessage);
    m_captionVisible = true;
    Q_EMIT displayChanged();
}

void FMS_CHAT_FRAM::VIDEO1_MSG_CLOSE()
{
    m_caption = QStringLiteral("");
    m_captionVisible = false;
    Q_EMIT displayChanged();
}

void FMS_CHAT_FRAM::LOADING_OPEN(const QString &t)
{
    VIDEO_PHOTO_CLOSE();
    m_overlayText = ServerText::cut(t, ServerText::kMessage);
    m_overlayVisible = true;
    Q_EMIT displayChanged();
}

void FMS_CHAT_FRAM::LOADING_CLOSE()
{
    m_overlayVisible = false;
    Q_EMIT displayChanged();
}

bool FMS_CHAT_FRAM::overlayVisible() const
{
    // A picture awaited under the host's photo is not waited for on the screen.
    return m_overlayVisible || (m_pictureAwaited && m_hostVideoVisible);
}

QString FMS_CHAT_FRAM::overlayText() const
{
    return m_overlayVisible || !m_pictureAwaited ? m_overlayText : T_VIDEO_WAIT.GET();
}

void FMS_CHAT_FRAM::VIDEO_PHOTO_OPEN()
{
    m_hostVideoVisible = false;
    const QString base = Model::APP ? Model::APP->A_PH_URL : QString();
    setPhotoSource(PhotoAddress::of(base, FMS_DATA->AID, PhotoAddress::Size::HostActions));
    m_photoVisible = VIDEO_PHOTO_STAT_LOAD == 1;
    m_photoLoading = !m_photoVisible;
    VIDEO_PHOTO_STAT = 1;
    Q_EMIT displayChanged();
    // The same source again is not loaded again, so its answer would never come: the answer it
    // already gave stands for it.
    if (!m_photoVisible && m_photoAnswer != 0)
        photoLoaded(m_photoAnswer);
}

void FMS_CHAT_FRAM::setPhotoSource(const QString &source)
{
    if (m_photoSource == source)
        return;
    m_photoSource = source;
    m_photoAnswer = 0;
    Q_EMIT photoSourceChanged();
}

void FMS_CHAT_FRAM::VIDEO_PHOTO_CLOSE()
{
    m_hostVideoVisible = remoteVideo != nullptr;
    m_photoVisible = false;
    VIDEO_PHOTO_STAT = 0;
    Q_EMIT displayChanged();
}

void FMS_CHAT_FRAM::photoLoaded(int status)
{
    m_photoAnswer = status;
    m_photoLoading = false;
    if (status == 200) {
        if (VIDEO_PHOTO_STAT == 1) {
            m_photoVisible = true;
            VIDEO_PHOTO_STAT_LOAD = 1;
        }
    } else {
        m_photoVisible = false;
    }
    Q_EMIT displayChanged();
    resize();
}
