// The navigation's log category.
#pragma once

#include <QLoggingCategory>

//! "nova.navigation": each change of the shown screen at debug, when asked for, as by
//! QT_LOGGING_RULES="nova.navigation=true".
Q_DECLARE_LOGGING_CATEGORY(lcNavigation)
