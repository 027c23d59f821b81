/*
 * Takes the account, the password typed twice and the consent to the terms, and checks them here
 * before anything is passed on. What passes goes into slots 0 to 2 of the shared
 * Model::UID_REG_DATA, and CON_138 then brings up the second step, which adds its own slots and
 * sends the whole list. Model::UID_REG_DATA therefore outlives this form's submit, so
 * forgetPasswords blanks the passwords both in the inputs and in that list once ACT_107 or CON_101
 * arrives.
 */
#include "UID_REG1_FORM.h"

#include "comps/ALERT1_MSG.h"
#include "model/Comp.h"
#include "views/FormChecks.h"

namespace {
//! Slots 3 and 4 stay unset, never empty text.
void writeSlot(int i, const QString &value)
{
    // Indexing needs an existing element, so the list first grows with invalid QVariants. On an
    // empty list, slot 0 appends one entry; a list already longer than i keeps its length.
    while (Model::UID_REG_DATA.size() <= i)
        Model::UID_REG_DATA.append(QVariant());
    Model::UID_REG_DATA[i] = value;
}
} // namespace

UID_REG1_FORM::UID_REG1_FORM(QObject *parent) : View(QStringLiteral("UID_REG1"), &L_TITLE, parent)
{
    listen(Model::CON_135, &UID_REG1_FORM::Handler_UID_REG);
    listen(Model::ACT_107, &UID_REG1_FORM::forgetPasswords);
    listen(Model::CON_101, &UID_REG1_FORM::forgetPasswords);
    connect(Comp::ALERT1(), &ALERT1_MSG::eventDispatched, this, &UID_REG1_FORM::Handler_ALERT);
}

void UID_REG1_FORM::setNICKNAME(const QString &t)
{
    // An unchanged value emits nothing, so a binding that writes back what it just read ends here.
    if (m_nickname != t) {
        m_nickname = t;
        Q_EMIT inputsChanged();
    }
}

void UID_REG1_FORM::setPASSWORD(const QString &t)
{
    if (m_password != t) {
        m_password = t;
        Q_EMIT inputsChanged();
    }
}

void UID_REG1_FORM::setPASSWORDR(const QString &t)
{
    if (m_passwordR != t) {
        m_passwordR = t;
        Q_EMIT inputsChanged();
    }
}

void UID_REG1_FORM::setAGREE_RULE(bool on)
{
    if (m_agree != on) {
        m_agree = on;
        Q_EMIT inputsChanged();
    }
}

QStringList UID_REG1_FORM::texts() const
{
    // The title takes index 0, so L_001 is at 1 and L_009 at 9; a text put in between would shift
    // all those after it.
    return {L_TITLE.GET(), L_001.GET(), L_002.GET(), L_003.GET(), L_004.GET(),
            L_005.GET(),   L_006.GET(), L_007.GET(), L_008.GET(), L_009.GET()};
}

void UID_REG1_FORM::Handler_UID_REG(const QString &)
{
    record(Model::CON_135);
}

void UID_REG1_FORM::UID_REG_BTN_CLICK()
{
    hook();
    // Lengths of 4 and 24 pass, 3 and 25 do not. The tag given to the alert comes back in
    // Handler_ALERT, which picks the input to focus.
    if (m_nickname.size() < 4 || m_nickname.size() > 24) {
        Comp::ALERT1_MSG_OPEN(this, AS_001.GET(), QStringLiteral("NICKNAME_ERR"));
        return;
    }
    // A wrong length and a mismatch share one notice. Both inputs are emptied, through the setters
    // so that the bound fields follow, and the user types the pair again.
    if (m_password.size() < 4 || m_password.size() > 24 || m_password != m_passwordR) {
        setPASSWORD(QStringLiteral(""));
        setPASSWORDR(QStringLiteral(""));
        Comp::ALERT1_MSG_OPEN(this, AS_002.GET(), QStringLiteral("PASSWORD_ERR"));
        return;
    }
    if (!FormChecks::isAccount(m_nickname)) {
        Comp::ALERT1_MSG_OPEN(this, AS_003.GET(), QStringLiteral("NICKNAME_ERR"));
        return;
    }
    if (!m_agree) {
        Comp::ALERT1_MSG_OPEN(this, AS_004.GET());
        return;
    }
    // Slots are written only after the last check, so a refused submit leaves the shared list as
    // it was. They come before the fire, so whoever hears CON_138 finds them in place.
    writeSlot(0, m_nickname);
    writeSlot(1, m_password);
    writeSlot(2, m_passwordR);
    fire(Model::CON_138);
}

void UID_REG1_FORM::SHOW_RULE_BTN_CLICK()
{
    hook();
    // Set before the fire, so the name of this screen is already there when CON_272 is heard.
    Model::PUT_LEFT = QStringLiteral("UID_REG1");
    fire(Model::CON_272);
}

void UID_REG1_FORM::enterPressed(const QString &field)
{
    if (field == u"NICKNAME")
        setFocusField(QStringLiteral("PASSWORD"));
    else if (field == u"PASSWORD")
        setFocusField(QStringLiteral("PASSWORDR"));
    else if (enterSubmits())
        UID_REG_BTN_CLICK();
    else
        clearFocus();
}

void UID_REG1_FORM::Handler_ALERT(const QString &field)
{
    // The alert is shared: the password recovery form also opens it with NICKNAME_ERR, and a
    // hidden form must not react to that.
    if (!isShown())
        return;
    if (field == u"NICKNAME_ERR")
        setFocusField(QStringLiteral("NICKNAME"));
    else if (field == u"PASSWORD_ERR")
        setFocusField(QStringLiteral("PASSWORD"));
}

void UID_REG1_FORM::forgetPasswords(const QString &)
{
    setPASSWORD(QStringLiteral(""));
    setPASSWORDR(QStringLiteral(""));
    // Slots 1 and 2 exist only from a size of 3 on; a shorter list is left alone. The blanking has
    // to come before the copy into Model::_value below, which is taken from this same list.
    if (Model::UID_REG_DATA.size() > 2) {
        Model::UID_REG_DATA[1] = QStringLiteral("");
        Model::UID_REG_DATA[2] = QStringLiteral("");
    }
    // The bus keeps the last payload of every key, and the registration's carries the password.
    if (Model::_value.contains(Model::CON_139))
        Model::_value.insert(Model::CON_139, QVariant(Model::UID_REG_DATA));
}
