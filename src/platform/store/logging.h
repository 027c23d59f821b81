// The log category of the on-device stores.
#pragma once

#include <QLoggingCategory>

//! "nova.store": warnings always; info (each failure's reason) and debug only when asked for,
//! as by QT_LOGGING_RULES="nova.store=true".
Q_DECLARE_LOGGING_CATEGORY(lcStore)
