// The log category of the remoting client.
#pragma once

#include <QLoggingCategory>

//! "nova.remoting": warnings always; info (each failure's reason) and debug only when asked for,
//! as by QT_LOGGING_RULES="nova.remoting=true".
Q_DECLARE_LOGGING_CATEGORY(lcRemoting)
