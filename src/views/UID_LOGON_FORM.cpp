#include "UID_LOGON_FORM.h"

#include "comps/ALERT1_MSG.h"
#include "model/AppModel.h"
#include "model/Comp.h"
#include "model/UserModel.h"
#include "model/UserModelDAO.h"

UID_LOGON_FORM::UID_LOGON_FORM(QObject *parent) : View(QStringLiteral("UID_LOGON"), &L_TITLE, parent)
{
    // Holds until the first CON_131, when Handler_CON sets the state from the version.
    setState(QStringLiteral("NOVA528"));
    listen(Model::CON_131, &UID_LOGON_FORM::Handler_CON);
    listen(Model::ACT_101, &UID_LOGON_FORM::HandlerUID_LOGON);
    listen(Model::ACT_102, &UID_LOGON_FORM::HandlerUID_LOGON);
    // A log-out leaves no password behind in the form.
    listen(Model::CON_101, &UID_LOGON_FORM::Handler_LOGOUT);
    connect(Comp::ALERT1(), &ALERT1_MSG::eventDispatched, this, &UID_LOGON_FORM::Handler_ALERT);
}

void UID_LOGON_FORM::setNICKNAME(const QString &text)
{
    if (m_nickname == text)
        return;
    m_nickname = text;
    Q_EMIT inputsChanged();
}

void UID_LOGON_FORM::setPASSWORD(const QString &text)
{
    if (m_password == text)
        return;
    m_password = text;
    Q_EMIT inputsChanged();
}

QStringList UID_LOGON_FORM::texts() const
{
    return {L_TITLE.GET(), L_001.GET(), L_002.GET(), L_003.GET(), L_004.GET(), L_005.GET(), L_006.GET(), L_007.GET()};
}

void UID_LOGON_FORM::Handler_CON(const QString &)
{
    record(Model::CON_131);
    // The state decides the back button: hasBack() is true for NOVA528 alone, so any other version
    // shows none.
    setState(Model::APP->VERSION == u"NOVA528" ? QStringLiteral("NOVA528") : QStringLiteral("PEARL35"));
    // With both inputs filled the focus is left as it is.
    if (m_nickname.isEmpty())
        setFocusField(QStringLiteral("NICKNAME"));
    else if (m_password.isEmpty())
        setFocusField(QStringLiteral("PASSWORD"));
}

void UID_LOGON_FORM::UID_LOGON_BTN_CLICK()
{
    hook();
    // Lengths in UTF-16 units, as typed: nothing is trimmed.
    if (m_nickname.size() < 4 || m_nickname.size() > 24) {
        // Lengths 4 and 24 both pass: "abc" stops here, "abcd" goes on.
        Comp::ALERT1_MSG_OPEN(this, AS_001.GET(), QStringLiteral("NICKNAME_ERR"));
        return;
    }
    // Reached only with an acceptable account, so one tap raises one notice at most.
    if (m_password.size() < 4 || m_password.size() > 24) {
        Comp::ALERT1_MSG_OPEN(this, AS_002.GET(), QStringLiteral("PASSWORD_ERR"));
        return;
    }
    fire(Model::CON_132, QVariantList{m_nickname, m_password});
}

void UID_LOGON_FORM::FORGET_BTN_CLICK()
{
    hook();
    fire(Model::CON_109);
}

void UID_LOGON_FORM::FMS_BTN_CLICK()
{
    hook();
    fire(Model::CON_135);
}

void UID_LOGON_FORM::enterPressed(const QString &field)
{
    if (field == u"NICKNAME")
        setFocusField(QStringLiteral("PASSWORD"));
    else if (enterSubmits())
        UID_LOGON_BTN_CLICK();
    else
        clearFocus();
}

void UID_LOGON_FORM::HandlerUID_LOGON(const QString &key)
{
    if (key == Model::ACT_102) {
        Comp::LOADING_CLOSE();
        Comp::ALERT1_MSG_OPEN(this, AS_003.GET());
        return;
    }
    // The way on is the one this log-in was asked for, whatever is current once the account is
    // stored; a later log-in or a log-out meanwhile takes it over.
    const quint64 logon = ++m_logons;
    auto goOn = [this, logon, put = Model::PUT, putData = Model::PUT_DATA] {
        if (logon != m_logons)
            return;
        Comp::LOADING_CLOSE();
        wayOn(put, putData);
    };
    if (!Model::DAO) {
        goOn();
        return;
    }
    auto stored = std::make_shared<bool>(false);
    Model::DAO->create(*Model::USER, this, [goOn, stored] {
        *stored = true;
        goOn();
    });
    // The key store has to ask its owner first: the overlay stays up, or comes back, meanwhile.
    if (!*stored)
        Comp::LOADING_OPEN(this);
}

void UID_LOGON_FORM::wayOn(const QString &put, const QString &putData)
{
    const UserModel &user = *Model::USER;
    if (user.NAME.isEmpty() || (user.SEX != u"0" && user.SEX != u"1")) {
        fire(Model::CON_142);
        return;
    }
    if (put == u"FMS_CHAT_FRAM") {
        // A host no list holds any more cannot be entered again: the menu is the way on, rather
        // than a log-in screen that may show no back button.
        if (const RoomPtr room = roomForReturn(putData))
            fire(Model::CON_105, QVariant::fromValue(room));
        else
            fire(Model::CON_130);
    } else if (put == u"FMS_LIST") {
        fire(Model::CON_104);
    } else if (put == u"A_SHOW") {
        fire(Model::CON_240);
    } else {
        fire(Model::CON_130);
    }
}

void UID_LOGON_FORM::Handler_ALERT(const QString &field)
{
    // Only the form on display takes the focus back.
    if (!isShown())
        return;
    if (field == u"NICKNAME_ERR")
        setFocusField(QStringLiteral("NICKNAME"));
    else if (field == u"PASSWORD_ERR")
        setFocusField(QStringLiteral("PASSWORD"));
}

void UID_LOGON_FORM::Handler_LOGOUT(const QString &)
{
    // A log-in still waiting for the account store does not go on for a member who left.
    ++m_logons;
    setPASSWORD(QStringLiteral(""));
}
