#include "FMS_CHAT_FRAM.h"

FMS_CHAT_FRAM::FMS_CHAT_FRAM(QObject *parent) : View(QStringLiteral("FMS_CHAT"), &L_TITLE, parent) {}
