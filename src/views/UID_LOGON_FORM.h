// The log-in form: account and password in, a member out. It also ends the automatic log-in at
// start-up and shows the failure of the main menu's member reload.
#pragma once

#include "views/View.h"

class UID_LOGON_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UID_LOGON_FORMController)
    QML_UNCREATABLE("made by the home view")
    Q_PROPERTY(QString NICKNAME READ NICKNAME WRITE setNICKNAME NOTIFY inputsChanged)
    Q_PROPERTY(QString PASSWORD READ PASSWORD WRITE setPASSWORD NOTIFY inputsChanged)
    Q_PROPERTY(bool hasBack READ hasBack NOTIFY stateChanged)
    Q_PROPERTY(QStringList texts READ texts CONSTANT)

public:
    explicit UID_LOGON_FORM(QObject *parent = nullptr);

    QString NICKNAME() const { return m_nickname; }
    void setNICKNAME(const QString &text);
    QString PASSWORD() const { return m_password; }
    void setPASSWORD(const QString &text);
    bool hasBack() const { return state() == u"NOVA528"; }
    bool backShown() const override { return hasBack(); }
    //! The layout's labels in the device language, in the order declared.
    QStringList texts() const;

    Q_INVOKABLE void UID_LOGON_BTN_CLICK();
    Q_INVOKABLE void FORGET_BTN_CLICK();
    Q_INVOKABLE void FMS_BTN_CLICK();
    Q_INVOKABLE void BACK_BTN_CLICK() { back(); }
    //! Enter in an input: the account moves on to the password; the password drops the focus on a
    //! phone and logs in on a physical keyboard.
    Q_INVOKABLE void enterPressed(const QString &field);

    void Handler_CON(const QString &key);
    void HandlerUID_LOGON(const QString &key);
    void Handler_ALERT(const QString &field);
    void Handler_LOGOUT(const QString &key);

    static inline const LANGModel AS_001 =
        LANGModel(QStringLiteral("請輸入您的會員帳號"), QStringLiteral("请输入您的会员账号"));
    static inline const LANGModel AS_002 =
        LANGModel(QStringLiteral("請輸入您的會員密碼"), QStringLiteral("请输入您的会员密码"));
    static inline const LANGModel AS_003 =
        LANGModel(QStringLiteral("帳號密碼錯誤請重新登入"), QStringLiteral("帐号密码错误请重新登入"));

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("登入"), QStringLiteral("登入"));
    static inline const LANGModel L_001 = LANGModel(QStringLiteral("忘記密碼"), QStringLiteral("忘记密码"));
    static inline const LANGModel L_002 = LANGModel(QStringLiteral("帳號"), QStringLiteral("账号"));
    static inline const LANGModel L_003 =
        LANGModel(QStringLiteral("請輸入數字或英文"), QStringLiteral("请输入数字或英文"));
    static inline const LANGModel L_004 = LANGModel(QStringLiteral("密碼"), QStringLiteral("密码"));
    static inline const LANGModel L_005 = LANGModel(QStringLiteral("不少於4字元"), QStringLiteral("不少于4字符"));
    static inline const LANGModel L_006 = LANGModel(QStringLiteral("登入"), QStringLiteral("登入"));
    static inline const LANGModel L_007 = LANGModel(QStringLiteral("註冊會員"), QStringLiteral("注册会员"));

Q_SIGNALS:
    void inputsChanged();

private:
    //! After a log-in, once its account is stored: the form that was asked for, or where Model::PUT
    //! pointed when the log-in succeeded.
    void wayOn(const QString &put, const QString &putData);

    quint64 m_logons = 0;
    QString m_nickname = QStringLiteral("");
    QString m_password = QStringLiteral("");
};
