#include "A_SHOW_FORM.h"

A_SHOW_FORM::A_SHOW_FORM(QObject *parent) : View(QStringLiteral("A_SHOW"), &L_TITLE, parent) {}
