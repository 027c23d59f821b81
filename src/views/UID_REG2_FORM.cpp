/*
 * Takes e-mail and phone, completes the list that step one began in Model::UID_REG_DATA and sends
 * it with CON_139. The answer comes back as ACT_107 for success or ACT_108 with a reason, and one
 * handler serves both as well as the showing by CON_138. Step one must have filled slots 0 to 2
 * first, since this form writes only 5 and 6.
 */
#include "UID_REG2_FORM.h"

#include "model/Comp.h"
#include "views/FormChecks.h"

UID_REG2_FORM::UID_REG2_FORM(QObject *parent) : View(QStringLiteral("UID_REG2"), &L_TITLE, parent)
{
    listen(Model::CON_138, &UID_REG2_FORM::Handler_UID_REG);
    listen(Model::ACT_107, &UID_REG2_FORM::Handler_UID_REG);
    listen(Model::ACT_108, &UID_REG2_FORM::Handler_UID_REG);
}

void UID_REG2_FORM::setEMAIL(const QString &t)
{
    if (m_email != t) {
        m_email = t;
        Q_EMIT inputsChanged();
    }
}

void UID_REG2_FORM::setTEL(const QString &t)
{
    if (m_tel != t) {
        m_tel = t;
        Q_EMIT inputsChanged();
    }
}

QStringList UID_REG2_FORM::texts() const
{
    // L_001 to L_004 sit at the index of their number, and the submit text comes last, at 5.
    return {L_TITLE.GET(), L_001.GET(), L_002.GET(), L_003.GET(), L_004.GET(), L_SUBMIT.GET()};
}

void UID_REG2_FORM::UID_REG_BTN_CLICK()
{
    hook();
    // The phone is tested twice, its form here and its length after the e-mail. With a phone of
    // the wrong length and a bad e-mail, the e-mail notice therefore comes first.
    if (!FormChecks::isPhone(m_tel)) {
        Comp::ALERT1_MSG_OPEN(this, AS_001.GET(), QStringLiteral("TEL_ERR"));
        return;
    }
    // The length must be 6 to 100 even when the form of the address is accepted.
    if (!FormChecks::isEmail(m_email) || m_email.size() < 6 || m_email.size() > 100) {
        Comp::ALERT1_MSG_OPEN(this, AS_002.GET(), QStringLiteral("EMAIL_ERR"));
        return;
    }
    if (m_tel.size() < 6 || m_tel.size() > 15) {
        Comp::ALERT1_MSG_OPEN(this, AS_001.GET(), QStringLiteral("TEL_ERR"));
        return;
    }
    Comp::LOADING_OPEN(this);
    // After step one the list has three entries, so four unset ones are added and slots 5 and 6
    // can be assigned. On a repeated submit the list is already long enough and the two are
    // overwritten.
    while (Model::UID_REG_DATA.size() < 7)
        Model::UID_REG_DATA.append(QVariant());
    Model::UID_REG_DATA[5] = m_email;
    Model::UID_REG_DATA[6] = m_tel;
    fireUnkept(Model::CON_139, Model::UID_REG_DATA);
}

void UID_REG2_FORM::Handler_UID_REG(const QString &key)
{
    // Done for each of the three keys, so the overlay opened by the submit is gone before a notice
    // or another screen appears.
    Comp::LOADING_CLOSE();
    if (key == Model::CON_138) {
        record(Model::CON_138);
        return;
    }
    if (key == Model::ACT_107) {
        Comp::ALERT1_MSG_OPEN(this, AS_003.GET());
        fire(Model::CON_142);
        return;
    }
    // A payload that cannot be read as text gives an empty reason, which ends in the general
    // notice AS_008.
    const QString reason = payload(key).toString();
    if (reason == u"NICKNAME")
        Comp::ALERT1_MSG_OPEN(this, AS_004.GET());
    else if (reason == u"NAME")
        Comp::ALERT1_MSG_OPEN(this, AS_005.GET());
    else if (reason == u"EMAIL")
        Comp::ALERT1_MSG_OPEN(this, AS_006.GET());
    else if (reason == u"TEL")
        Comp::ALERT1_MSG_OPEN(this, AS_007.GET());
    else
        Comp::ALERT1_MSG_OPEN(this, AS_008.GET());
    // The account is entered in step one, so a taken one leads back there. The other refusals
    // leave the user on this screen.
    if (reason == u"NICKNAME")
        fire(Model::CON_135);
}

void UID_REG2_FORM::BACK_BTN_CLICK()
{
    hook();
    fire(Model::CON_135);
}

void UID_REG2_FORM::enterPressed(const QString &field)
{
    // EMAIL is the only input with a next one; any other name is treated as the last input.
    if (field == u"EMAIL")
        setFocusField(QStringLiteral("TEL"));
    else if (enterSubmits())
        UID_REG_BTN_CLICK();
    else
        clearFocus();
}
