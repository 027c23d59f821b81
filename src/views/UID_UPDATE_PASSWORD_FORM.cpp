#include "UID_UPDATE_PASSWORD_FORM.h"

#include "model/Comp.h"
#include "model/UserModel.h"
#include "model/UserModelDAO.h"

UID_UPDATE_PASSWORD_FORM::UID_UPDATE_PASSWORD_FORM(QObject *parent)
    : View(QStringLiteral("UID_UPDATE_PASSWORD"), &L_TITLE, parent)
{
    // Made on the first CON_117, which it does not hear: this is that first showing.
    record(Model::CON_117);
    setFocusField(QStringLiteral("PASSWORD"));
    listen(Model::CON_117, &UID_UPDATE_PASSWORD_FORM::Handler_CON);
    listen(Model::ACT_122, &UID_UPDATE_PASSWORD_FORM::Handler_UID_UPDATE_PASSWORD);
    listen(Model::ACT_123, &UID_UPDATE_PASSWORD_FORM::Handler_UID_UPDATE_PASSWORD);
}

void UID_UPDATE_PASSWORD_FORM::setPASSWORD(const QString &t)
{
    if (m_old != t) {
        m_old = t;
        Q_EMIT inputsChanged();
    }
}

void UID_UPDATE_PASSWORD_FORM::setPASSWORD_A(const QString &t)
{
    if (m_a != t) {
        m_a = t;
        Q_EMIT inputsChanged();
    }
}

void UID_UPDATE_PASSWORD_FORM::setPASSWORD_B(const QString &t)
{
    if (m_b != t) {
        m_b = t;
        Q_EMIT inputsChanged();
    }
}

QStringList UID_UPDATE_PASSWORD_FORM::texts() const
{
    return {L_TITLE.GET(), L_001.GET(), L_002.GET(), L_003.GET(), L_004.GET(), L_005.GET(), L_006.GET(), L_007.GET()};
}

void UID_UPDATE_PASSWORD_FORM::emptyAll()
{
    setPASSWORD(QStringLiteral(""));
    setPASSWORD_A(QStringLiteral(""));
    setPASSWORD_B(QStringLiteral(""));
}

void UID_UPDATE_PASSWORD_FORM::Handler_CON(const QString &)
{
    record(Model::CON_117);
    setFocusField(QStringLiteral("PASSWORD"));
    emptyAll();
}

void UID_UPDATE_PASSWORD_FORM::UID_UPDATE_PASSWORD_BTN_CLICK()
{
    hook();
    const bool ok = m_a == m_b && m_a.size() >= 4 && m_a.size() <= 24 && m_old.size() >= 4 && m_old.size() <= 24;
    if (!ok) {
        setPASSWORD_A(QStringLiteral(""));
        setPASSWORD_B(QStringLiteral(""));
        Comp::ALERT1_MSG_OPEN(this, AS_003.GET());
        return;
    }
    Comp::LOADING_OPEN(this);
    m_sentNew = m_a;
    m_passwordBefore = Model::USER->UIDPASSWORD;
    const QString none = QStringLiteral("");
    fireUnkept(Model::CON_118, QVariantList{Model::USER->NICKNAME, m_old, m_a, none, none, none, none});
    emptyAll();
}

void UID_UPDATE_PASSWORD_FORM::Handler_UID_UPDATE_PASSWORD(const QString &key)
{
    Comp::LOADING_CLOSE();
    if (key == Model::ACT_123) {
        m_sentNew.clear();
        Comp::ALERT1_MSG_OPEN(this, AS_002.GET());
        return;
    }
    UserModel &user = *Model::USER;
    // An answer without the password leaves the old one in the record: every later request
    // would go out with a password the service no longer takes.
    if (!m_sentNew.isEmpty() && user.UIDPASSWORD == m_passwordBefore)
        user.UIDPASSWORD = m_sentNew;
    m_sentNew.clear();
    m_passwordBefore.clear();
    // The remembered account follows, or the next start's log-in would be refused.
    if (Model::DAO && Model::DAO->remembers(user.U_ID))
        Model::DAO->create(user);
    Comp::ALERT1_MSG_OPEN(this, AS_001.GET());
    if (Model::PUT == u"FMS_CHAT_FRAM")
        returnIntoRoom(); // no list holds the host: the form stays, its back leads to the hub
    else if (Model::PUT == u"FMS_MENU")
        fire(Model::CON_130);
    else
        fire(Model::CON_150);
}

void UID_UPDATE_PASSWORD_FORM::back()
{
    hook();
    fire(Model::CON_150);
}

void UID_UPDATE_PASSWORD_FORM::enterPressed(const QString &field)
{
    if (field == u"PASSWORD")
        setFocusField(QStringLiteral("PASSWORD_A"));
    else if (field == u"PASSWORD_A")
        setFocusField(QStringLiteral("PASSWORD_B"));
    else if (enterSubmits())
        UID_UPDATE_PASSWORD_BTN_CLICK();
    else
        clearFocus();
}
