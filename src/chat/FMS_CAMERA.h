// Acquires the device's camera and microphone for the user's own streams and preview.
#pragma once

#include <QObject>
#include <QString>

class AppModel;
class FmsModel;
class UserModel;

namespace capture {
class Camera;
class Microphone;
} // namespace capture

//! One for the run, held in Model::APP->SERVER_CAMERA; the devices it takes go to
//! Model::APP->SERVER_CAM and SERVER_MIC (owned by this object) and their readiness to
//! Model::USER->CAM and MIC.
class FMS_CAMERA : public QObject
{
    Q_OBJECT

public:
    explicit FMS_CAMERA(QObject *parent = nullptr);

    UserModel *USER = nullptr;
    AppModel *APP = nullptr;
    FmsModel *FMS_DATA = nullptr;

    //! Takes the camera and the microphone, each only when none is held yet.
    Q_INVOKABLE void AV_CONNECT();
    //! Switches between the first two cameras and fires ACT_227.
    Q_INVOKABLE void SET_SERVER_CAM_NU();

    void SERVER_CAMstatus(const QString &code);
    void SERVER_CAMactivity(bool active);
    void SERVER_MICstatus(const QString &code);

private:
    capture::Camera *takeCamera(quint32 index);
};
