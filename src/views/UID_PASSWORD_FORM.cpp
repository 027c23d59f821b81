#include "UID_PASSWORD_FORM.h"

UID_PASSWORD_FORM::UID_PASSWORD_FORM(QObject *parent) : View(QStringLiteral("UID_PASSWORD"), &L_TITLE, parent) {}
