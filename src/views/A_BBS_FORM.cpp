/*
 * Hands the shared message form its keys and texts, and chooses the way back after sending.
 */
#include "views/A_BBS_FORM.h"

#include "views/UID_CONTACTUS_FORM.h"

// The texts are passed by address; as static members they outlive the form.
A_BBS_FORM::A_BBS_FORM(QObject *parent)
    : MessageForm(QStringLiteral("A_BBS"), &L_TITLE, {Model::CON_147, Model::CON_148, Model::ACT_138, Model::ACT_139},
                  {&UID_CONTACTUS_FORM::L_SEND, &L_MEMO, &L_PROMPT, nullptr, &UID_CONTACTUS_FORM::AS_001,
                   &UID_CONTACTUS_FORM::AS_002, &UID_CONTACTUS_FORM::AS_003},
                  parent)
{}

void A_BBS_FORM::returnAfterSending()
{
    returnToTheHost();
}
