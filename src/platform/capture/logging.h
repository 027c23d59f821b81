// The log category of the camera and microphone.
#pragma once

#include <QLoggingCategory>

//! "nova.capture": warnings always; info (each failure's reason) and debug only when asked for,
//! as by QT_LOGGING_RULES="nova.capture=true".
Q_DECLARE_LOGGING_CATEGORY(lcCapture)
