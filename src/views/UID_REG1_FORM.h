// Registration, step 1: account, password twice and the terms.
#pragma once

#include "views/View.h"

#include <QStringList>

// Holds the inputs of the first step for the QML layout, which can bind to them but cannot create
// the object. The setters accept any text; lengths, matching passwords and consent are tested only
// in UID_REG_BTN_CLICK.
class UID_REG1_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UID_REG1_FORMController)
    QML_UNCREATABLE("made by the home view")
    Q_PROPERTY(QString NICKNAME READ NICKNAME WRITE setNICKNAME NOTIFY inputsChanged)
    Q_PROPERTY(QString PASSWORD READ PASSWORD WRITE setPASSWORD NOTIFY inputsChanged)
    Q_PROPERTY(QString PASSWORDR READ PASSWORDR WRITE setPASSWORDR NOTIFY inputsChanged)
    Q_PROPERTY(bool AGREE_RULE READ AGREE_RULE WRITE setAGREE_RULE NOTIFY inputsChanged)
    Q_PROPERTY(QStringList texts READ texts CONSTANT)

public:
    explicit UID_REG1_FORM(QObject *parent = nullptr);

    // The inputs stay in the object between showings; forgetPasswords clears the two passwords but
    // leaves the account and the consent.
    QString NICKNAME() const { return m_nickname; }
    void setNICKNAME(const QString &t);
    QString PASSWORD() const { return m_password; }
    void setPASSWORD(const QString &t);
    QString PASSWORDR() const { return m_passwordR; }
    void setPASSWORDR(const QString &t);
    bool AGREE_RULE() const { return m_agree; }
    void setAGREE_RULE(bool on);
    QStringList texts() const;

    // Stops at the first failed check, in the order account length, password, account characters,
    // consent, so the user sees one notice at a time.
    Q_INVOKABLE void UID_REG_BTN_CLICK();
    Q_INVOKABLE void SHOW_RULE_BTN_CLICK();
    // This class does not override back(), so the button does what View does by default.
    Q_INVOKABLE void BACK_BTN_CLICK() { back(); }
    //! Enter in an input moves to the next; in the last it drops the focus on a phone and sends
    //! the form on a physical keyboard.
    Q_INVOKABLE void enterPressed(const QString &field);

    // Listens to CON_135 alone, so the key passed in needs no test.
    void Handler_UID_REG(const QString &key);
    // The argument is the tag given when the alert was opened, such as "PASSWORD_ERR", not the
    // name of an input; other tags move no focus.
    void Handler_ALERT(const QString &field);
    //! A registration that went through, or a log-out: no password stays behind.
    void forgetPasswords(const QString &key = QString());

    // Shown for an account shorter than 4 or longer than 24, before its characters are looked at.
    static inline const LANGModel AS_001 =
        LANGModel(QStringLiteral("請輸入正確的會員帳號"), QStringLiteral("请输入正确的会员账号"));
    // Covers a password of the wrong length as well as two entries that differ.
    static inline const LANGModel AS_002 =
        LANGModel(QStringLiteral("請輸入正確的會員密碼"), QStringLiteral("请输入正确的会员密码"));
    // Shown when FormChecks::isAccount refuses an account whose length was accepted.
    static inline const LANGModel AS_003 = LANGModel(QStringLiteral("系統僅接受英文、數字、下劃線、連接字符"),
                                                     QStringLiteral("系统仅接受英文、数字、下划线、连接字符"));
    static inline const LANGModel AS_004 =
        LANGModel(QStringLiteral("你必須同意使用條款"), QStringLiteral("你必须同意使用条款"));

    // The constructor gives View the address of this text, so it must keep static storage.
    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("會員註冊帳號"), QStringLiteral("会员注册账号"));
    // The arguments are the traditional Chinese text, the simplified one and, where given, an
    // English one.
    static inline const LANGModel L_001 =
        LANGModel(QStringLiteral("下一步"), QStringLiteral("下一步"), QStringLiteral("Next"));
    static inline const LANGModel L_002 = LANGModel(QStringLiteral("帳號"), QStringLiteral("账号"));
    static inline const LANGModel L_003 =
        LANGModel(QStringLiteral("請輸入數字或英文"), QStringLiteral("请输入数字或英文"));
    static inline const LANGModel L_004 = LANGModel(QStringLiteral("密碼"), QStringLiteral("密码"));
    static inline const LANGModel L_005 = LANGModel(QStringLiteral("不少於4字元"), QStringLiteral("不少于4字符"));
    static inline const LANGModel L_006 = LANGModel(QStringLiteral("密碼確認"), QStringLiteral("密码确认"));
    static inline const LANGModel L_007 = LANGModel(QStringLiteral("不少於4字元"), QStringLiteral("不少于4字符"));
    static inline const LANGModel L_008 = LANGModel(QStringLiteral("同意服務條款"), QStringLiteral("同意服务条款"));
    static inline const LANGModel L_009 = LANGModel(QStringLiteral("檢視使用條款"), QStringLiteral("检视使用条款"));

Q_SIGNALS:
    // One signal serves all four input properties, so a change to one makes QML read the others
    // again too.
    void inputsChanged();

private:
    QString m_nickname = QStringLiteral("");
    QString m_password = QStringLiteral("");
    QString m_passwordR = QStringLiteral("");
    // Starts unticked, so a submit is held at AS_004 until the user agrees.
    bool m_agree = false;
};
