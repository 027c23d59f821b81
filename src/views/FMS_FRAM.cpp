#include "FMS_FRAM.h"

FMS_FRAM::FMS_FRAM(QObject *parent) : View(QStringLiteral("FMS_FRAM"), &L_TITLE, parent) {}
