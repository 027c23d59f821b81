// Camera and microphone acquisition with the fixed capture settings, muted tracking and the
// camera switch.
#include "chat/FMS_CAMERA.h"

#include "model/AppModel.h"
#include "model/FmsModel.h"
#include "model/Model.h"
#include "model/UserModel.h"
#include "platform/capture/camera.h"
#include "platform/capture/microphone.h"

// Takes a camera and a microphone, applies the stored capture settings and records in the shared
// user model whether each is ready, as the text "1" or "0". AV_CONNECT opens what is not yet held
// and SET_SERVER_CAM_NU swaps the camera; both get it through takeCamera, which also wires its
// signals. Those signals update the same user fields later, so the records follow a device that is
// muted after it was taken.
FMS_CAMERA::FMS_CAMERA(QObject *parent) : QObject(parent)
{
    Model::getModel();
    USER = Model::USER;
    APP = Model::APP;
    FMS_DATA = Model::FMS;
}

capture::Camera *FMS_CAMERA::takeCamera(quint32 index)
{
    capture::Camera *camera = capture::Camera::getCamera(index == 0 ? 0 : 1, this);
    if (!camera)
        return nullptr;
    // Only 6 to 29 frames are taken as set: 29 stays 29, while 5, 30 or 0 gives 10.
    const quint32 fps = APP->SETUP_VIDEO_FPS > 5 && APP->SETUP_VIDEO_FPS < 30 ? APP->SETUP_VIDEO_FPS : 10;
    camera->setMode(int(APP->SETUP_VIDEO_W), int(APP->SETUP_VIDEO_H), fps, true);
    camera->setQuality(int(APP->SETUP_VIDEO_BANDWIDTH), int(APP->SETUP_VIDEO_QUALITY));
    camera->setMotionLevel(100);
    connect(camera, &capture::Camera::status, this, &FMS_CAMERA::SERVER_CAMstatus);
    connect(camera, &capture::Camera::activity, this, &FMS_CAMERA::SERVER_CAMactivity);
    return camera;
}

void FMS_CAMERA::AV_CONNECT()
{
    USER->AV_CONNECT_STAT = 1;
    if (!APP->SERVER_CAM) {
        const quint32 listed = quint32(capture::Camera::names().size());
        // A stored number past the list falls back to the first camera: 1 with one camera listed
        // gives 0.
        const quint32 index = APP->SERVER_CAM_NU < listed ? APP->SERVER_CAM_NU : 0;
        capture::Camera *camera = takeCamera(index);
        APP->SERVER_CAM = camera;
        // Without a camera the microphone is still taken: the user's voice goes without a picture.
        USER->CAM = camera && !camera->muted() ? QStringLiteral("1") : QStringLiteral("0");
    }
    if (!APP->SERVER_MIC) {
        capture::Microphone *mic = capture::Microphone::getMicrophone(APP->SETUP_VIDEO_MIC, this);
        APP->SERVER_MIC = mic;
        if (mic) {
            USER->MIC = mic->muted() ? QStringLiteral("0") : QStringLiteral("1");
            mic->setUseEchoSuppression(true);
            connect(mic, &capture::Microphone::status, this, &FMS_CAMERA::SERVER_MICstatus);
        }
    }
    if (FMS_DATA)
        FMS_DATA->UPDATE_SET_LIVE = 1;
}

void FMS_CAMERA::SET_SERVER_CAM_NU()
{
    const qsizetype count = capture::Camera::names().size();
    // Goes from 0 to 1 only if a second camera is listed: with one camera 0 < 0 fails and the
    // number stays 0.
    APP->SERVER_CAM_NU = APP->SERVER_CAM_NU == 0 && 0 < count - 1 ? 1 : 0;
    QObject *previous = APP->SERVER_CAM.data();
    // The new camera gets the same settings and muted tracking as the first one.
    capture::Camera *camera = takeCamera(APP->SERVER_CAM_NU);
    APP->SERVER_CAM = camera;
    USER->CAM = camera && !camera->muted() ? QStringLiteral("1") : QStringLiteral("0");
    Model::setValue(Model::ACT_227);
    // The old camera is dropped after ACT_227, so listeners can still let go of it during the key;
    // the comparison spares an object that takeCamera returned again.
    if (previous && previous != camera)
        previous->deleteLater();
}

void FMS_CAMERA::SERVER_CAMstatus(const QString &code)
{
    // Any code other than the muted one counts as ready.
    const bool muted = code == u"Camera.Muted";
    USER->CAM = muted ? QStringLiteral("0") : QStringLiteral("1");
    if (muted)
        USER->AV_CONNECT_STAT = 0;
    if (FMS_DATA)
        FMS_DATA->UPDATE_SET_LIVE = 1;
}

void FMS_CAMERA::SERVER_CAMactivity(bool active)
{
    if (active)
        USER->CAM_TIME = 0;
}

void FMS_CAMERA::SERVER_MICstatus(const QString &code)
{
    const bool muted = code == u"Microphone.Muted";
    USER->MIC = muted ? QStringLiteral("0") : QStringLiteral("1");
    if (muted)
        USER->AV_CONNECT_STAT = 0;
    if (FMS_DATA)
        FMS_DATA->UPDATE_SET_LIVE = 1;
}
