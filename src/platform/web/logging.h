// The log category of the web pages and the browser.
#pragma once

#include <QLoggingCategory>

//! "nova.web": warnings always; info (each failure's reason) and debug only when asked for,
//! as by QT_LOGGING_RULES="nova.web=true".
Q_DECLARE_LOGGING_CATEGORY(lcWeb)
