#include "UID_LOGON_FORM.h"

UID_LOGON_FORM::UID_LOGON_FORM(QObject *parent) : View(QStringLiteral("UID_LOGON"), &L_TITLE, parent) {}
