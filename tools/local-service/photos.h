// Host photos drawn on request: the host's colour and name.
#pragma once

#include "servicestate.h"

#include <QByteArray>

namespace localservice {

//! A JPEG of w by h pixels for photo number index of the host. Needs a QGuiApplication.
QByteArray drawHostPhoto(const Host &host, int w, int h, int index);

} // namespace localservice
