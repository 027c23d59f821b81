// The user's own camera and microphone in the room: sent only in one-to-one, so outside it a
// toggle remembers the choice and says what sending needs; the self-preview turned to the screen.
#include "chat/FMS_CAMERA.h"
#include "model/AppModel.h"
#include "model/Comp.h"
#include "model/UserModel.h"
#include "platform/capture/camera.h"
#include "platform/media/preview.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

namespace {

using L = LANGModel;

const L T_CAM_PAY(QStringLiteral("您必須付費[一對一]才可以上傳自己的[視訊]"),
                  QStringLiteral("您必须付费[一对一]才可以上传自己的[视讯]"));
const L T_MIC_PAY(QStringLiteral("您必須付費[一對一]才可以上傳自己的[聲音]"),
                  QStringLiteral("您必须付费[一对一]才可以上传自己的[声音]"));

} // namespace

bool FMS_CHAT_FRAM::camOn() const
{
    return Model::USER && Model::USER->CAM_PUBLISH == u"1";
}

bool FMS_CHAT_FRAM::micOn() const
{
    return Model::USER && Model::USER->MIC_PUBLISH == u"1";
}

void FMS_CHAT_FRAM::toggleSend(QString &flag, const LANGModel &payText, const QString &offKey, const QString &onKey)
{
    hook();
    // Outside one-to-one the toggle only remembers the choice and says what sending needs.
    const bool oneToOne = Model::USER->VIEW == 3;
    if (!oneToOne)
        Comp::ALERT_PAY3_MSG_OPEN(this, payText.GET());
    const bool on = flag != u"1";
    flag = on ? QStringLiteral("1") : QStringLiteral("0");
    if (oneToOne)
        fire(on ? onKey : offKey);
}

void FMS_CHAT_FRAM::CLICK_CAM()
{
    toggleSend(Model::USER->CAM_PUBLISH, T_CAM_PAY, Model::CON_224, Model::CON_223);
    CLICK_CAM_SET();
}

void FMS_CHAT_FRAM::CLICK_MIC()
{
    toggleSend(Model::USER->MIC_PUBLISH, T_MIC_PAY, Model::CON_226, Model::CON_225);
    CLICK_MIC_SET();
}

void FMS_CHAT_FRAM::CLICK_CAM_SET()
{
    m_previewWidth = camOn() ? 90 : 0;
    Q_EMIT devicesChanged();
}

void FMS_CHAT_FRAM::CLICK_MIC_SET()
{
    Q_EMIT devicesChanged();
}

void FMS_CHAT_FRAM::CLICK_CAM_NU()
{
    hook();
    if (Model::USER->VIEW != 3)
        Comp::ALERT_PAY3_MSG_OPEN(this, T_CAM_PAY.GET());
    BTN_TURN_DOWN = !BTN_TURN_DOWN;
    if (auto *cam = qobject_cast<FMS_CAMERA *>(Model::APP->SERVER_CAMERA.data()))
        cam->SET_SERVER_CAM_NU();
    SET_MY_VIDEO();
}

void FMS_CHAT_FRAM::SET_MY_VIDEO()
{
    for (media::Preview *p : MY_VIDEO)
        if (p)
            p->attachCamera(nullptr);
    auto *camera = qobject_cast<capture::Camera *>(Model::APP ? Model::APP->SERVER_CAM.data() : nullptr);
    const bool ios =
        QSysInfo::prettyProductName().contains(u"iPhone") || QSysInfo::prettyProductName().contains(u"iPad");
    const QScreen *screen = QGuiApplication::primaryScreen();
    const bool turned = screen && screen->orientation() != screen->nativeOrientation();
    if (camera && camera->position() == capture::Position::Back) {
        MY_VIDEO[0]->attachCamera(camera);
        if (turned && !ios)
            MY_VIDEO[0]->setTransform(0, -1, 1, 0, 0, 120);
        else
            MY_VIDEO[0]->setTransform(0, 1, -1, 0, 90, 0);
        m_previewA = true;
        m_previewB = false;
    } else {
        if (camera)
            MY_VIDEO[1]->attachCamera(camera);
        if (camera && camera->position() == capture::Position::Unknown)
            // A desktop webcam: a mirror, as for a front camera on an upright screen, scaled into
            // the 90-wide area without a turn.
            MY_VIDEO[1]->setTransform(-0.75, 0, 0, 0.75, 90, 0);
        else if (ios)
            MY_VIDEO[1]->setTransform(0, 1, -1, 0, 90, 0);
        else if (turned)
            MY_VIDEO[1]->setTransform(0, 1, 1, 0, 0, 0);
        else
            MY_VIDEO[1]->setTransform(0, -1, -1, 0, 90, 120);
        m_previewA = false;
        m_previewB = true;
    }
    Q_EMIT devicesChanged();
}
