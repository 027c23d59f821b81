#include "APP_DISCONNECT.h"

APP_DISCONNECT::APP_DISCONNECT(QObject *parent) : View(QStringLiteral("APP_DISCONNECT"), &L_TITLE, parent) {}
