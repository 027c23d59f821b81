// The local service's log category.
#pragma once

#include <QLoggingCategory>

//! "nova.localservice": warnings always; each request's path and each call's target (never its
//! arguments or body) at debug, refusals at info, when asked for, as by
//! QT_LOGGING_RULES="nova.localservice=true".
Q_DECLARE_LOGGING_CATEGORY(lcLocalService)
