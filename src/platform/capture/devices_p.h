// Picks the backend for a listed device: Qt Multimedia, or the scripted devices a test installed.
#pragma once

#include "platform/capture/backend.h"

#include <QStringList>
#include <memory>

namespace capture::devices {

QStringList cameraNames();
QStringList microphoneNames();
//! nullptr when no device has that index.
std::unique_ptr<CameraBackend> makeCamera(int index);
std::unique_ptr<MicrophoneBackend> makeMicrophone(int index);

// Qt Multimedia backends (qtcamera.cpp, qtmicrophone.cpp).
QStringList qtCameraNames();
std::unique_ptr<CameraBackend> makeQtCamera(int index);
QStringList qtMicrophoneNames();
std::unique_ptr<MicrophoneBackend> makeQtMicrophone(int index);

} // namespace capture::devices
