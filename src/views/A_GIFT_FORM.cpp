#include "A_GIFT_FORM.h"

A_GIFT_FORM::A_GIFT_FORM(QObject *parent) : View(QStringLiteral("A_GIFT"), &L_TITLE, parent) {}
