#include "UID_REG2_FORM.h"

UID_REG2_FORM::UID_REG2_FORM(QObject *parent) : View(QStringLiteral("UID_REG2"), &L_TITLE, parent) {}
