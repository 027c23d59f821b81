#include "REPORT_ABUSE_FORM.h"

REPORT_ABUSE_FORM::REPORT_ABUSE_FORM(QObject *parent) : View(QStringLiteral("REPORT_ABUSE"), &L_TITLE, parent) {}
