#include "UID_UPDATE_FORM.h"

UID_UPDATE_FORM::UID_UPDATE_FORM(QObject *parent) : View(QStringLiteral("UID_UPDATE"), &L_TITLE, parent) {}
