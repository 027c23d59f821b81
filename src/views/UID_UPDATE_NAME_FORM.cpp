/*
 * Runs the form where a member sets a display name and sex, keeping a working copy of both for QML
 * to bind to. The constructor and Handler_CON fill that copy from Model::USER, and edits change
 * the copy alone. A submit checks it, opens the loading display and fires CON_143;
 * Handler_UID_UPDATE_NAME then takes the answer, ACT_120 or ACT_121, from the bus. On success
 * Model::PUT picks the way out.
 */
#include "UID_UPDATE_NAME_FORM.h"

#include "model/Comp.h"
#include "model/UserModel.h"

#include <QVariantMap>

UID_UPDATE_NAME_FORM::UID_UPDATE_NAME_FORM(QObject *parent) : View(QStringLiteral("UID_UPDATE_NAME"), &L_TITLE, parent)
{
    // Made on the first CON_142, which it does not hear: this is that first showing.
    setNAME(Model::USER->NAME);
    select(Model::USER->SEX == u"0" ? 0 : 1);
    listen(Model::CON_142, &UID_UPDATE_NAME_FORM::Handler_CON);
    listen(Model::ACT_120, &UID_UPDATE_NAME_FORM::Handler_UID_UPDATE_NAME);
    listen(Model::ACT_121, &UID_UPDATE_NAME_FORM::Handler_UID_UPDATE_NAME);
    record(Model::CON_142);
    setFocusField(QStringLiteral("NAME"));
}

const QStringList &UID_UPDATE_NAME_FORM::UID_SEX_DATA()
{
    static const QStringList labels = Model::SYS_LANG == u"en"
                                          ? QStringList{QStringLiteral("WOMAN"), QStringLiteral("MAN")}
                                          : QStringList{QStringLiteral("女性"), QStringLiteral("男性")};
    return labels;
}

QStringList UID_UPDATE_NAME_FORM::texts() const
{
    return {L_TITLE.GET(), L_001.GET(), L_002.GET(), L_003.GET()};
}

void UID_UPDATE_NAME_FORM::setNAME(const QString &text)
{
    // Equal text ends here, so an input that writes back the value it was just given sets off no
    // further nameChanged.
    if (m_name == text)
        return;
    m_name = text;
    Q_EMIT nameChanged();
}

void UID_UPDATE_NAME_FORM::select(int index)
{
    m_selected = index;
    const bool female = index == 0;
    // Both items are rebuilt together because each icon depends on the choice: index 0 pairs
    // ICON_SEX_F_16 with ICON_SEX_M2_16, index 1 pairs ICON_SEX_F2_16 with ICON_SEX_M_16.
    m_items = {
        QVariantMap{
            {QStringLiteral("label"), UID_SEX_DATA().at(0)},
            {QStringLiteral("icon"), female ? QStringLiteral("ICON_SEX_F_16") : QStringLiteral("ICON_SEX_F2_16")},
            {QStringLiteral("selected"), female}},
        QVariantMap{
            {QStringLiteral("label"), UID_SEX_DATA().at(1)},
            {QStringLiteral("icon"), female ? QStringLiteral("ICON_SEX_M2_16") : QStringLiteral("ICON_SEX_M_16")},
            {QStringLiteral("selected"), !female}},
    };
    Q_EMIT selectionChanged();
}

bool UID_UPDATE_NAME_FORM::backLosesInput() const
{
    // With no name in the record Handler_CON leaves the typed text alone, so that text does not
    // count as lost.
    const bool nameRefilled = !Model::USER->NAME.isEmpty() && m_name != Model::USER->NAME;
    return nameRefilled || m_selected != (Model::USER->SEX == u"1" ? 1 : 0);
}

void UID_UPDATE_NAME_FORM::Handler_CON(const QString &)
{
    record(Model::CON_142);
    if (!Model::USER->NAME.isEmpty())
        setNAME(Model::USER->NAME);
    select(Model::USER->SEX == u"1" ? 1 : 0);
    setFocusField(QStringLiteral("NAME"));
}

void UID_UPDATE_NAME_FORM::BTNBAR_CHANGE(int index)
{
    hook();
    select(index == 0 ? 0 : 1);
}

void UID_UPDATE_NAME_FORM::UID_UPDATE_NAME_BTN_CLICK()
{
    hook();
    // size() counts UTF-16 units: a character outside the basic plane, such as an emoji, takes
    // two, so twelve of them fill the limit of 24.
    if (m_name.size() < 1 || m_name.size() > 24) {
        Comp::ALERT1_MSG_OPEN(this, AS_003.GET());
        return;
    }
    if (m_selected != 0 && m_selected != 1) {
        Comp::ALERT1_MSG_OPEN(this, AS_004.GET());
        return;
    }
    Comp::LOADING_OPEN(this);
    const QString none = QStringLiteral("");
    fireUnkept(Model::CON_143,
               QVariantList{Model::USER->NICKNAME, Model::USER->UIDPASSWORD, none, m_name, m_selected, none, none});
}

void UID_UPDATE_NAME_FORM::Handler_UID_UPDATE_NAME(const QString &key)
{
    Comp::LOADING_CLOSE();
    // ACT_121 is the refusal and carries its reason as a string; a missing or unknown reason falls
    // through to the general AS_002.
    if (key == Model::ACT_121) {
        const QString reason = payload(key).toString();
        if (reason == u"NICKNAME")
            Comp::ALERT1_MSG_OPEN(this, AS_005.GET());
        else if (reason == u"NAME")
            Comp::ALERT1_MSG_OPEN(this, AS_006.GET());
        else
            Comp::ALERT1_MSG_OPEN(this, AS_002.GET());
        return;
    }
    Comp::ALERT1_MSG_OPEN(this, AS_001.GET());
    const QString put = Model::PUT;
    if (put == u"FMS_CHAT_FRAM") {
        returnIntoRoom(); // no list holds the host: the form stays, its back leads to the hub
    } else if (put == u"FMS_MENU") {
        fire(Model::CON_130);
    } else if (put == u"FMS_SETUP") {
        fire(Model::CON_150);
    } else {
        // Also taken when PUT is empty.
        fire(Model::CON_104);
    }
}

void UID_UPDATE_NAME_FORM::back()
{
    hook();
    fire(Model::CON_150);
}
