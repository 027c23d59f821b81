// The room connection's streams: the host's video and audio played, the own camera and
// microphone published in one-to-one video.
#include "chat/FMS.h"
#include "model/AppModel.h"
#include "model/FmsModel.h"
#include "model/Model.h"
#include "model/UserModel.h"
#include "platform/capture/camera.h"
#include "platform/capture/microphone.h"
#include "platform/media/player.h"
#include "platform/media/publisher.h"
#include "platform/rtmp/netconnection.h"
#include "platform/rtmp/netstream.h"

namespace {

//! The capture object's acquisition, run at once; it is reached by name so the connection does not
//! depend on the capture layer.
void acquireDevices()
{
    if (QObject *camera = Model::APP ? Model::APP->SERVER_CAMERA.data() : nullptr)
        QMetaObject::invokeMethod(camera, "AV_CONNECT", Qt::DirectConnection);
}

bool usableName(const QString &name)
{
    return !name.isEmpty() && name != u"null" && name != u"NULL" && name != u"undefined";
}

QVariant record(FmsModel *f)
{
    return QVariant::fromValue(f);
}

//! Closes a stream the record no longer refers to, so it stops receiving or sending, and frees it.
void closeAndDrop(QPointer<rtmp::NetStream> &slot)
{
    if (rtmp::NetStream *ns = slot.data()) {
        // The devices and the sound output come off first, so nothing more reaches a closing stream.
        qDeleteAll(ns->findChildren<media::Publisher *>(Qt::FindDirectChildrenOnly));
        qDeleteAll(ns->findChildren<media::Player *>(Qt::FindDirectChildrenOnly));
        QObject::disconnect(ns, nullptr, nullptr, nullptr);
        ns->close();
        ns->deleteLater();
    }
    slot.clear();
}

} // namespace

void FMS::AV_SHOW()
{
    FmsModel *f = FMS_DATA;
    if (!f || f->CLIENT_STAT == 1)
        return;
    if (f->AVSHOW2.isEmpty())
        return;
    if (f->VIEW != 2 && f->VIEW != 3 && f->VIEW != 5)
        return;
    if (!m_nc)
        return;
    closeAndDrop(f->IN_NS);
    auto *video = new rtmp::NetStream(m_nc, m_nc);
    f->IN_NS = video;
    connect(video, &rtmp::NetStream::netStatus, this,
            [this](const QString &code, const QString &, const QVariantMap &) { IN_NS_STAT(code); });
    video->play(f->AVSHOW2);
    Model::setValue(Model::ACT_222, QVariant::fromValue(video));
    if (!f->IN_NS_MIC) {
        auto *audio = new rtmp::NetStream(m_nc, m_nc);
        audio->setBufferTime(0.3);
        f->IN_NS_MIC = audio;
        attachSoundOutput(audio);
    }
    f->IN_NS_MIC->play(f->AVSHOW2 + u"_MIC");
    f->UPDATE_SET_VIDEO_TITLE = 1;
}

void FMS::IN_NS_STAT(const QString &code)
{
    FmsModel *f = FMS_DATA;
    if (code == u"NetStream.Play.Reset" || code == u"NetStream.Play.Start") {
        Model::setValue(Model::ACT_223, record(f));
        f->CLIENT_STAT = 1;
    } else if (code == u"NetStream.Play.Stop") {
        Model::setValue(Model::ACT_221, record(f));
        f->CLIENT_STAT = 0;
    } else if (code == u"NetStream.Play.PublishNotify") {
        f->CLIENT_STAT = 1;
    }
}

void FMS::STOP_SHOW(double)
{
    FmsModel *f = FMS_DATA;
    if (!f)
        return;
    // Streams asked to play but not started yet are closed too: they would otherwise go on
    // receiving until the room's own reset.
    f->CLIENT_STAT = 0;
    closeAndDrop(f->IN_NS);
    closeAndDrop(f->IN_NS_MIC);
    Model::setValue(Model::ACT_221, record(f));
}

void FMS::AV_PUBLISH()
{
    FmsModel *f = FMS_DATA;
    if (!f || (f->SERVER_STAT_CAM == 1 && f->SERVER_STAT_MIC == 1))
        return;
    AV_PUBLISH_CAM();
    AV_PUBLISH_MIC();
}

void FMS::AV_PUBLISH_CAM()
{
    FmsModel *f = FMS_DATA;
    UserModel *u = Model::USER;
    if (!f || !u || f->SERVER_STAT_CAM == 1 || u->CAM_PUBLISH == u"0" || !usableName(f->AVSHOW1))
        return;
    if (u->CAM != u"1" || u->MIC != u"1")
        acquireDevices();
    if (u->CAM == u"1" && u->VIEW == 3 && f->VIEW == 3 && m_nc) {
        f->SERVER_STAT_CAM = 1;
        closeAndDrop(f->SERVER_NS);
        auto *ns = new rtmp::NetStream(m_nc, m_nc);
        f->SERVER_NS = ns;
        connect(ns, &rtmp::NetStream::netStatus, this,
                [this](const QString &code, const QString &, const QVariantMap &) { SERVER_NS_STAT(code); });
        attachCamera(ns);
        ns->publish(f->AVSHOW1);
    }
}

void FMS::AV_PUBLISH_MIC()
{
    FmsModel *f = FMS_DATA;
    UserModel *u = Model::USER;
    if (!f || !u || f->SERVER_STAT_MIC == 1 || u->MIC_PUBLISH == u"0" || !usableName(f->AVSHOW1))
        return;
    if (u->CAM != u"1" || u->MIC != u"1")
        acquireDevices();
    if (u->MIC == u"1" && u->VIEW == 3 && f->VIEW == 3 && m_nc) {
        f->SERVER_STAT_MIC = 1;
        closeAndDrop(f->SERVER_NS_MIC);
        auto *ns = new rtmp::NetStream(m_nc, m_nc);
        f->SERVER_NS_MIC = ns;
        connect(ns, &rtmp::NetStream::netStatus, this,
                [this](const QString &code, const QString &, const QVariantMap &) { SERVER_NS_MIC_STAT(code); });
        attachMicrophone(ns);
        ns->publish(f->AVSHOW1 + u"_MIC");
    }
}

namespace {

//! The own-stream flag a publish stream's report leaves, or -1 for a report that leaves it alone.
int publishFlag(const QString &code)
{
    if (code == u"NetStream.Publish.Start" || code == u"NetStream.Publish.Idle" || code == u"NetStream.Pause.Notify" ||
        code == u"NetStream.Unpause.Notify")
        return 1;
    if (code == u"NetStream.Publish.BadName" || code == u"NetStream.Unpublish.Success")
        return 0;
    return -1;
}

} // namespace

void FMS::SERVER_NS_STAT(const QString &code)
{
    if (const int flag = publishFlag(code); flag >= 0)
        FMS_DATA->SERVER_STAT_CAM = flag;
}

void FMS::SERVER_NS_MIC_STAT(const QString &code)
{
    if (const int flag = publishFlag(code); flag >= 0)
        FMS_DATA->SERVER_STAT_MIC = flag;
}

void FMS::stopCamStream()
{
    // A stream whose publish the server refused has its flag at 0 but is still open: close it too.
    closeAndDrop(FMS_DATA->SERVER_NS);
    FMS_DATA->SERVER_STAT_CAM = 0;
}

void FMS::stopMicStream()
{
    closeAndDrop(FMS_DATA->SERVER_NS_MIC);
    FMS_DATA->SERVER_STAT_MIC = 0;
}

void FMS::STOP_PUBLISH()
{
    if (!FMS_DATA)
        return;
    stopCamStream();
    stopMicStream();
}

void FMS::STOP_PUBLISH_CAM()
{
    FmsModel *f = FMS_DATA;
    if (!f)
        return;
    // Stopping one's own camera is always honoured; the refusal is left for a stop with nothing to stop.
    if (f->SERVER_STAT_CAM != 0 || f->SERVER_NS) {
        stopCamStream();
        return;
    }
    if (Model::USER->VIEW != 3)
        Model::setValue(Model::MSG_PAY_113);
}

void FMS::STOP_PUBLISH_MIC()
{
    FmsModel *f = FMS_DATA;
    if (!f)
        return;
    if (f->SERVER_STAT_MIC != 0 || f->SERVER_NS_MIC) {
        stopMicStream();
        return;
    }
    if (Model::USER->VIEW != 3)
        Model::setValue(Model::MSG_PAY_114);
}

void FMS::attachCamera(rtmp::NetStream *stream)
{
    auto *publisher = new media::Publisher(stream, stream);
    publisher->attachCamera(qobject_cast<capture::Camera *>(Model::APP->SERVER_CAM.data()));
}

void FMS::attachMicrophone(rtmp::NetStream *stream)
{
    auto *publisher = new media::Publisher(stream, stream);
    publisher->attachMicrophone(qobject_cast<capture::Microphone *>(Model::APP->SERVER_MIC.data()));
}

void FMS::attachSoundOutput(rtmp::NetStream *stream)
{
    // The host's sound plays by itself, as the classic platform's play streams do; the room only
    // puts the video stream on its surface.
    auto *player = new media::Player(stream);
    player->setAudioStream(stream);
}
