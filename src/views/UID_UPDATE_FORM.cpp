/*
 * Lets the member change e-mail and phone, starting from the values in Model::USER. A submit that
 * passes the checks sends CON_146 under an overlay; ACT_124 reports success and leads to the hub
 * by CON_150, while ACT_125 brings a reason and leaves the inputs as typed. The form does not
 * write to the record itself.
 */
#include "UID_UPDATE_FORM.h"

#include "model/Comp.h"
#include "model/UserModel.h"
#include "views/FormChecks.h"

#include <QTimer>

UID_UPDATE_FORM::UID_UPDATE_FORM(QObject *parent) : View(QStringLiteral("UID_UPDATE"), &L_TITLE, parent)
{
    // Made on the first CON_145, which it does not hear: this is that first showing.
    record(Model::CON_145);
    // Serves the later showings. The first has already been missed, so the constructor does the
    // same recording, filling and focusing itself.
    listen(Model::CON_145, &UID_UPDATE_FORM::Handler_CON);
    listen(Model::ACT_124, &UID_UPDATE_FORM::Handler_UID_UPDATE);
    listen(Model::ACT_125, &UID_UPDATE_FORM::Handler_UID_UPDATE);
    fill();
    setFocusField(QStringLiteral("EMAIL"));
}

void UID_UPDATE_FORM::setEMAIL(const QString &t)
{
    if (m_email != t) {
        m_email = t;
        Q_EMIT inputsChanged();
    }
}

void UID_UPDATE_FORM::setTEL(const QString &t)
{
    if (m_tel != t) {
        m_tel = t;
        Q_EMIT inputsChanged();
    }
}

QStringList UID_UPDATE_FORM::texts() const
{
    return {L_TITLE.GET(), L_001.GET(), L_002.GET(), L_003.GET(), L_004.GET(), L_005.GET()};
}

void UID_UPDATE_FORM::fill()
{
    // Overwrites whatever was typed and not sent. The setters signal only a real difference, so
    // refilling equal values causes no update.
    setEMAIL(Model::USER->EMAIL);
    setTEL(Model::USER->TEL);
}

bool UID_UPDATE_FORM::backLosesInput() const
{
    // Compares with the record as it is now, not as it was at the showing; one differing field is
    // enough, and an edit typed back to the old value counts as no loss.
    return m_email != Model::USER->EMAIL || m_tel != Model::USER->TEL;
}

void UID_UPDATE_FORM::Handler_CON(const QString &)
{
    record(Model::CON_145);
    fill();
    setFocusField(QStringLiteral("EMAIL"));
}

void UID_UPDATE_FORM::UID_UPDATE_BTN_CLICK()
{
    hook();
    // The form of both inputs is tested before the length of either, so a malformed e-mail is
    // reported ahead of a phone that is too short.
    if (!FormChecks::isPhone(m_tel)) {
        Comp::ALERT1_MSG_OPEN(this, AS_007.GET(), QStringLiteral("TEL_ERR"));
        return;
    }
    if (!FormChecks::isEmail(m_email)) {
        Comp::ALERT1_MSG_OPEN(this, AS_008.GET(), QStringLiteral("EMAIL_ERR"));
        return;
    }
    // 6 and 100 characters pass, 5 and 101 do not.
    if (m_email.size() < 6 || m_email.size() > 100) {
        Comp::ALERT1_MSG_OPEN(this, AS_009.GET(), QStringLiteral("EMAIL_ERR"));
        return;
    }
    if (m_tel.size() < 6 || m_tel.size() > 15) {
        Comp::ALERT1_MSG_OPEN(this, AS_010.GET(), QStringLiteral("TEL_ERR"));
        return;
    }
    Comp::LOADING_OPEN(this);
    const QString none = QStringLiteral("");
    // Same seven positions as the registration list: account at 0, password at 1, e-mail at 5,
    // phone at 6. Account and password come from the record, as this form has no inputs for them.
    // The order must hold, and unused slots are filled rather than dropped.
    fireUnkept(Model::CON_146,
               QVariantList{Model::USER->NICKNAME, Model::USER->UIDPASSWORD, none, none, none, m_email, m_tel});
}

// Hears only the two answers, so after ACT_124 has returned the rest deals with ACT_125. The timer
// that closes the overlay belongs to this form and does not fire if the form is destroyed first.
void UID_UPDATE_FORM::Handler_UID_UPDATE(const QString &key)
{
    // The overlay stays a moment behind the notice that follows.
    QTimer::singleShot(m_overlayMs, this, [] { Comp::LOADING_CLOSE(); });
    if (key == Model::ACT_124) {
        Comp::ALERT1_MSG_OPEN(this, AS_001.GET());
        // CON_150 makes the hub copy the record again, so it can show the new values.
        fire(Model::CON_150);
        return;
    }
    // A missing or unreadable reason becomes empty text and falls through to AS_006.
    const QString reason = payload(key).toString();
    if (reason == u"NICKNAME")
        Comp::ALERT1_MSG_OPEN(this, AS_002.GET());
    else if (reason == u"NAME")
        Comp::ALERT1_MSG_OPEN(this, AS_003.GET());
    else if (reason == u"EMAIL")
        Comp::ALERT1_MSG_OPEN(this, AS_004.GET());
    else if (reason == u"TEL")
        Comp::ALERT1_MSG_OPEN(this, AS_005.GET());
    else
        Comp::ALERT1_MSG_OPEN(this, AS_006.GET());
}

// Leaves for the hub without sending; edits are dropped when the next showing calls fill().
void UID_UPDATE_FORM::back()
{
    hook();
    fire(Model::CON_150);
}

void UID_UPDATE_FORM::enterPressed(const QString &field)
{
    // From EMAIL the focus moves on to TEL. Only in the last input does enterSubmits() decide
    // between sending and dropping the focus.
    if (field == u"EMAIL")
        setFocusField(QStringLiteral("TEL"));
    else if (enterSubmits())
        UID_UPDATE_BTN_CLICK();
    else
        clearFocus();
}
