// What the contact form and the message board share with the abuse report: one message typed for
// the service, sent with the member's account, the loading overlay while it goes, a notice for the
// answer and the way back. Each form names its keys and its texts.
#pragma once

#include "views/View.h"

#include <QStringList>

class MessageForm : public View
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString MEMO READ MEMO WRITE setMEMO NOTIFY memoChanged)
    //! The send button, the message's caption and prompt, the note under the form.
    Q_PROPERTY(QStringList texts READ texts CONSTANT)

public:
    QString MEMO() const { return m_memo; }
    void setMEMO(const QString &memo);
    QStringList texts() const;

    Q_INVOKABLE void SEND_BTN_CLICK();
    Q_INVOKABLE void BACK_BTN_CLICK() { back(); }
    bool submitKey() override
    {
        SEND_BTN_CLICK();
        return true;
    }

    void Handler_CON(const QString &key);
    void Handler_ACT(const QString &key);

    //! The code the service files the message under: no reason is asked for, so every message
    //! goes under the general code, inside the range the home view accepts.
    static inline const QString CODE = QStringLiteral("0");

Q_SIGNALS:
    void memoChanged();

protected:
    struct Keys
    {
        QString show, submit, done, failed;
    };
    struct Texts
    {
        const LANGModel *send, *caption, *prompt, *note, *done, *failed, *password;
    };
    MessageForm(const QString &state, const LANGModel *title, Keys keys, Texts texts, QObject *parent);

    //! The host the message is about; empty when it is about none.
    virtual QString aboutHost() const = 0;
    //! Where the user goes once the service has the message.
    virtual void returnAfterSending() = 0;

private:
    void showing();

    Keys m_keys;
    Texts m_texts;
    QString m_memo = QStringLiteral("");
};
