/*
 * Collects one reason code and an optional description and fires them as a report under CON_128,
 * with the loading overlay up until ACT_127 or ACT_128 answers. CON_127 starts a showing, which
 * clears the tick but keeps the description. The rows are rebuilt from m_abuse on each read, so
 * choiceChanged is what tells the view to read them again. A success empties the description and
 * calls returnToTheHost(); a refusal leaves both inputs in place.
 */
#include "REPORT_ABUSE_FORM.h"

#include "model/Comp.h"
#include "model/UserModel.h"

REPORT_ABUSE_FORM::REPORT_ABUSE_FORM(QObject *parent) : View(QStringLiteral("REPORT_ABUSE"), &L_TITLE, parent)
{
    listen(Model::CON_127, &REPORT_ABUSE_FORM::Handler_CON);
    listen(Model::ACT_127, &REPORT_ABUSE_FORM::Handler_ACT);
    listen(Model::ACT_128, &REPORT_ABUSE_FORM::Handler_ACT);
}

const QStringList &REPORT_ABUSE_FORM::codes()
{
    // The order pairs by index with the labels in rows(): "7" goes with TYPE1, "1" with TYPE4, "6"
    // with TYPE9. Reordering one list alone would file reports under the wrong reason.
    static const QStringList list{QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                                  QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                  QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")};
    return list;
}

void REPORT_ABUSE_FORM::setMEMO(const QString &t)
{
    if (m_memo != t) {
        m_memo = t;
        Q_EMIT memoChanged();
    }
}

QVariantList REPORT_ABUSE_FORM::rows() const
{
    static const LANGModel *const labels[] = {&TYPE1, &TYPE2, &TYPE3, &TYPE4, &TYPE5, &TYPE6, &TYPE7, &TYPE8, &TYPE9};
    QVariantList out;
    for (int i = 0; i < codes().size(); ++i) {
        const bool on = codes().at(i) == m_abuse;
        out.append(QVariantMap{
            {QStringLiteral("code"), codes().at(i)},
            {QStringLiteral("label"), labels[i]->GET()},
            {QStringLiteral("checked"), on},
            {QStringLiteral("icon"), on ? QStringLiteral("ICON_CHECKBOX_OK") : QStringLiteral("ICON_CHECKBOX_NO")}});
    }
    return out;
}

QStringList REPORT_ABUSE_FORM::texts() const
{
    return {L_NEXT.GET(), L_MEMO.GET(), L_PROMPT.GET(), L_NOTE.GET()};
}

void REPORT_ABUSE_FORM::REST_BTN()
{
    if (m_abuse.isEmpty())
        return;
    m_abuse = QStringLiteral("");
    Q_EMIT choiceChanged();
}

void REPORT_ABUSE_FORM::Handler_CON(const QString &)
{
    Comp::LOADING_CLOSE();
    record(Model::CON_127);
    setFocusField(QStringLiteral("MEMO"));
    REST_BTN();
}

void REPORT_ABUSE_FORM::SELECT_ABUSE(const QString &code)
{
    hook();
    // An unknown code is dropped before the reset, so the earlier tick survives it.
    if (!codes().contains(code))
        return;
    // Tapping the ticked row again leaves it ticked, since the code is set anew after the reset.
    REST_BTN();
    m_abuse = code;
    Q_EMIT choiceChanged();
}

void REPORT_ABUSE_FORM::REPORT_ABUSE_BTN_CLICK()
{
    hook();
    // Only a missing reason stops the report; an empty description goes through.
    if (m_abuse.isEmpty()) {
        Comp::ALERT1_MSG_OPEN(this, AS_005.GET());
        return;
    }
    const QString none = QStringLiteral("");
    const QVariantList payload{
        Model::USER->U_ID, Model::USER->UIDPASSWORD, Model::PUT_DATA, m_abuse, m_memo, none, none};
    Comp::LOADING_OPEN(this);
    // The description stays until the service takes the report: a refused one can be sent again.
    fireUnkept(Model::CON_128, payload);
}

void REPORT_ABUSE_FORM::Handler_ACT(const QString &key)
{
    Comp::LOADING_CLOSE();
    if (key == Model::ACT_128) {
        // The payload of ACT_128 is the refusal's reason; one that matches neither word, an empty
        // one included, gets the general notice.
        const QString reason = payload(key).toString();
        if (reason == u"PASSWORD")
            Comp::ALERT1_MSG_OPEN(this, AS_002.GET());
        else if (reason == u"RESEND")
            Comp::ALERT1_MSG_OPEN(this, AS_003.GET());
        else
            Comp::ALERT1_MSG_OPEN(this, AS_004.GET());
        return;
    }
    setMEMO(QStringLiteral(""));
    Comp::ALERT1_MSG_OPEN(this, AS_001.GET());
    returnToTheHost();
}
