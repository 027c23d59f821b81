// The log category of the media codecs and player.
#pragma once

#include <QLoggingCategory>

//! "nova.media": warnings always; info (each failure's reason) and debug only when asked for,
//! as by QT_LOGGING_RULES="nova.media=true".
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
