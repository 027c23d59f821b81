#include "UID_UPDATE_NAME_FORM.h"

UID_UPDATE_NAME_FORM::UID_UPDATE_NAME_FORM(QObject *parent) : View(QStringLiteral("UID_UPDATE_NAME"), &L_TITLE, parent) {}
