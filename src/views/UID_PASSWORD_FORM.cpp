#include "UID_PASSWORD_FORM.h"

#include "comps/ALERT1_MSG.h"
#include "model/Comp.h"

#include <QTimer>

UID_PASSWORD_FORM::UID_PASSWORD_FORM(QObject *parent) : View(QStringLiteral("UID_PASSWORD"), &L_TITLE, parent)
{
    // Made on the first CON_109, which it does not hear: this is that first showing.
    record(Model::CON_109);
    listen(Model::CON_109, &UID_PASSWORD_FORM::Handler_UID_PASSWORD);
    listen(Model::ACT_130, &UID_PASSWORD_FORM::Handler_UID_PASSWORD);
    listen(Model::ACT_131, &UID_PASSWORD_FORM::Handler_UID_PASSWORD);
    connect(Comp::ALERT1(), &ALERT1_MSG::eventDispatched, this, &UID_PASSWORD_FORM::Handler_ALERT);
}

void UID_PASSWORD_FORM::setNICKNAME(const QString &t)
{
    if (m_nickname != t) {
        m_nickname = t;
        Q_EMIT inputsChanged();
    }
}

void UID_PASSWORD_FORM::setEMAIL(const QString &t)
{
    if (m_email != t) {
        m_email = t;
        Q_EMIT inputsChanged();
    }
}

QStringList UID_PASSWORD_FORM::texts() const
{
    return {L_TITLE.GET(), L_001.GET(), L_002.GET(), L_003.GET(), L_004.GET(), L_005.GET(), L_006.GET()};
}

void UID_PASSWORD_FORM::UID_PASSWORD_NICKNAME_BTN_CLICK()
{
    hook();
    if (m_nickname.isEmpty()) {
        Comp::ALERT1_MSG_OPEN(this, AS_001.GET(), QStringLiteral("NICKNAME_ERR"));
        return;
    }
    const QString none = QStringLiteral("");
    ask(QVariantList{m_nickname, none, none, none, none, none, none});
}

void UID_PASSWORD_FORM::UID_PASSWORD_EMAIL_BTN_CLICK()
{
    hook();
    if (m_email.isEmpty()) {
        Comp::ALERT1_MSG_OPEN(this, AS_002.GET(), QStringLiteral("EMAIL_ERR"));
        return;
    }
    const QString none = QStringLiteral("");
    ask(QVariantList{none, none, none, none, none, m_email, none});
}

void UID_PASSWORD_FORM::ask(const QVariantList &payload)
{
    Comp::LOADING_OPEN(this);
    // The replay after a network loss fires the recorded key with its stored payload: it must
    // show this screen again, not send the request a second time unasked.
    fireUnkept(Model::CON_109, payload);
}

void UID_PASSWORD_FORM::Handler_UID_PASSWORD(const QString &key)
{
    // Also after the form's own submit, which it hears: the overlay goes whether or not the answer came.
    QTimer::singleShot(m_overlayMs, this, [] { Comp::LOADING_CLOSE(); });
    if (key == Model::CON_109) {
        record(Model::CON_109);
        return;
    }
    if (key == Model::ACT_130) {
        Comp::ALERT1_MSG_OPEN(this, AS_003.GET());
        fire(Model::CON_130);
        return;
    }
    const QVariant p = payload(key);
    const QString reason = p.metaType().id() == QMetaType::QString ? p.toString() : QString();
    if (reason == u"NICKNAME")
        Comp::ALERT1_MSG_OPEN(this, AS_004.GET());
    else if (reason == u"TIME")
        Comp::ALERT1_MSG_OPEN(this, AS_005.GET());
    else if (reason == u"EMAIL")
        Comp::ALERT1_MSG_OPEN(this, AS_006.GET());
    else
        Comp::ALERT1_MSG_OPEN(this, AS_007.GET());
}

void UID_PASSWORD_FORM::Handler_ALERT(const QString &field)
{
    // Only the form on display takes the focus back.
    if (!isShown())
        return;
    if (field == u"NICKNAME_ERR")
        setFocusField(QStringLiteral("NICKNAME"));
    else if (field == u"EMAIL_ERR")
        setFocusField(QStringLiteral("EMAIL"));
}

void UID_PASSWORD_FORM::back()
{
    hook();
    fire(Model::CON_131);
}

void UID_PASSWORD_FORM::enterPressed(const QString &field)
{
    if (field == u"NICKNAME")
        UID_PASSWORD_NICKNAME_BTN_CLICK();
    else if (field == u"EMAIL")
        UID_PASSWORD_EMAIL_BTN_CLICK();
}
