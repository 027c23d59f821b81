#include "FMS_MENU.h"

FMS_MENU::FMS_MENU(QObject *parent) : View(QStringLiteral("FMS_MENU"), &L_TITLE, parent) {}
