/*
 * Shows the member's record as six rows and turns a tap on one into the key of the screen that
 * handles it. Each CON_150 copies the values from Model::USER into strings kept here, and rows()
 * builds its maps from those copies, so a later change of the record shows only after the next
 * copy. Model::PUT says where the user came from and decides where Back leads.
 */
#include "UID_SETUP_FORM.h"

#include "comps/ServerText.h"
#include "model/Convert.h"
#include "model/UserModel.h"

#include <QTimer>
#include <QVariantMap>

UID_SETUP_FORM::UID_SETUP_FORM(QObject *parent) : View(QStringLiteral("UID_SETUP"), &L_TITLE, parent)
{
    // Maps the record's code to the text shown, so "C" gives "0號". A code not in the table yields
    // an empty string through value().
    A_SEX_DATA = {{QStringLiteral("1"), QStringLiteral("男性")}, {QStringLiteral("0"), QStringLiteral("女性")},
                  {QStringLiteral("A"), QStringLiteral("T")},    {QStringLiteral("B"), QStringLiteral("P")},
                  {QStringLiteral("C"), QStringLiteral("0號")},  {QStringLiteral("D"), QStringLiteral("1號")}};
    listen(Model::CON_150, &UID_SETUP_FORM::Handler_CON);
}

QVariantList UID_SETUP_FORM::rows() const
{
    // hasValue tells a row that has no value to show, such as the password, from one whose value
    // happens to be empty.
    auto row = [](const char *name, const LANGModel &caption, const QString &value, bool hasValue) {
        return QVariantMap{{QStringLiteral("name"), QLatin1String(name)},
                           {QStringLiteral("caption"), caption.GET()},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("hasValue"), hasValue}};
    };
    return {row("SET_NICKNAME_BACK", L_001, m_name, true), row("SET_POINT_BACK", L_002, m_point, true),
            row("SET_SEX_BACK", L_003, m_sex, true),       row("SET_PASSWORD_BACK", L_004, QString(), false),
            row("SET_TEL_BACK", L_005, m_tel, true),       row("SET_EMAIL_BACK", L_006, m_email, true)};
}

void UID_SETUP_FORM::copyValues()
{
    // Dereferenced without a test, so Model::USER must be set before the form is shown.
    const UserModel &u = *Model::USER;
    m_name = ServerText::cut(u.NAME, ServerText::kField);
    // Points in full: a balance of 100000 is not "1e+05".
    m_point = Convert::numberInFull(u.UP2_AC);
    m_sex = A_SEX_DATA.value(u.SEX);
    m_tel = u.TEL;
    m_email = u.EMAIL;
    // Emitted once after all five are copied, so QML never reads a mix of old and new values.
    Q_EMIT valuesChanged();
}

void UID_SETUP_FORM::Handler_CON(const QString &)
{
    record(Model::CON_150);
    copyValues();
    // Each showing copies once more later, by a timer of its own.
    QTimer::singleShot(m_recopyMs, this, &UID_SETUP_FORM::copyValues);
}

void UID_SETUP_FORM::ROW_CLICK(const QString &row)
{
    // Built once, on the first tap. Name and sex share CON_142, phone and e-mail share CON_145,
    // the key that shows the form where both are changed.
    static const QHash<QString, QString> keys{
        {QStringLiteral("SET_NICKNAME_BACK"), Model::CON_142}, {QStringLiteral("SET_POINT_BACK"), Model::CON_230},
        {QStringLiteral("SET_SEX_BACK"), Model::CON_142},      {QStringLiteral("SET_PASSWORD_BACK"), Model::CON_117},
        {QStringLiteral("SET_TEL_BACK"), Model::CON_145},      {QStringLiteral("SET_EMAIL_BACK"), Model::CON_145}};
    const QString key = keys.value(row);
    // An unknown row name gets an empty key and ends here, before Model::PUT is touched.
    if (key.isEmpty())
        return;
    hook();
    // Replaces an earlier mark such as FMS_CHAT_FRAM, which BACK_BTN_CLICK tests.
    Model::PUT = QStringLiteral("FMS_SETUP");
    fire(key);
}

void UID_SETUP_FORM::BACK_BTN_CLICK()
{
    hook();
    if (Model::PUT == u"FMS_CHAT_FRAM") {
        // A host no list holds any more: the menu, rather than a hub the user cannot leave.
        if (!returnIntoRoom())
            fire(Model::CON_130);
        // Also reached when returnIntoRoom() succeeded; without it CON_130 would fire after the
        // return to the room.
        return;
    }
    fire(Model::CON_130);
}
