// The log category of RTMP connections.
#pragma once

#include <QLoggingCategory>

//! "nova.rtmp": warnings always; info (each failure's reason) and debug only when asked for,
//! as by QT_LOGGING_RULES="nova.rtmp=true".
Q_DECLARE_LOGGING_CATEGORY(lcRtmp)
