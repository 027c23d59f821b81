#include "views/MessageForm.h"

#include "model/Comp.h"
#include "model/UserModel.h"

MessageForm::MessageForm(const QString &state, const LANGModel *title, Keys keys, Texts texts, QObject *parent)
    : View(state, title, parent), m_keys(std::move(keys)), m_texts(texts)
{
    listen(m_keys.show, &MessageForm::Handler_CON);
    listen(m_keys.done, &MessageForm::Handler_ACT);
    listen(m_keys.failed, &MessageForm::Handler_ACT);
    // Made on its first showing, after the key that shows it was dispatched: that showing's work
    // is done here.
    showing();
}

void MessageForm::setMEMO(const QString &memo)
{
    if (m_memo != memo) {
        m_memo = memo;
        Q_EMIT memoChanged();
    }
}

QStringList MessageForm::texts() const
{
    return {m_texts.send->GET(), m_texts.caption->GET(), m_texts.prompt ? m_texts.prompt->GET() : QString(),
            m_texts.note ? m_texts.note->GET() : QString()};
}

void MessageForm::showing()
{
    Comp::LOADING_CLOSE();
    record(m_keys.show);
    setFocusField(QStringLiteral("MEMO"));
}

void MessageForm::Handler_CON(const QString &)
{
    showing();
}

void MessageForm::SEND_BTN_CLICK()
{
    hook();
    const QString none = QStringLiteral("");
    const QVariantList payload{Model::USER->U_ID, Model::USER->UIDPASSWORD, aboutHost(), CODE, m_memo, none, none};
    Comp::LOADING_OPEN(this);
    // The message stays until the service takes it: a refused one can be sent again.
    fireUnkept(m_keys.submit, payload);
}

void MessageForm::Handler_ACT(const QString &key)
{
    Comp::LOADING_CLOSE();
    if (key == m_keys.failed) {
        const QString reason = payload(key).toString();
        Comp::ALERT1_MSG_OPEN(this, reason == u"PASSWORD" ? m_texts.password->GET() : m_texts.failed->GET());
        return;
    }
    setMEMO(QStringLiteral(""));
    Comp::ALERT1_MSG_OPEN(this, m_texts.done->GET());
    returnAfterSending();
}
