/*
 * Hands MessageForm this form's keys and texts; the null prompt and note read as empty strings.
 */
#include "views/UID_CONTACTUS_FORM.h"

UID_CONTACTUS_FORM::UID_CONTACTUS_FORM(QObject *parent)
    : MessageForm(QStringLiteral("UID_CONTACTUS"), &L_TITLE,
                  {Model::CON_140, Model::CON_141, Model::ACT_140, Model::ACT_141},
                  {&L_SEND, &L_MEMO, nullptr, nullptr, &AS_001, &AS_002, &AS_003}, parent)
{}
