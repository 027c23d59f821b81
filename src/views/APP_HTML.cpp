#include "APP_HTML.h"

APP_HTML::APP_HTML(QObject *parent) : View(QStringLiteral("APP_HTML"), &L_TITLE, parent) {}
