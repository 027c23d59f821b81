#include "UID_SETUP_FORM.h"

UID_SETUP_FORM::UID_SETUP_FORM(QObject *parent) : View(QStringLiteral("UID_SETUP"), &L_TITLE, parent) {}
