#include "UID_REG1_FORM.h"

UID_REG1_FORM::UID_REG1_FORM(QObject *parent) : View(QStringLiteral("UID_REG1"), &L_TITLE, parent) {}
