// Registration, step 2: e-mail and phone, then the registration itself.
#pragma once

#include "views/View.h"

#include <QStringList>

// Holds only the two inputs of this step; account and password are not copied here but stay in
// Model::UID_REG_DATA. Like step one, the object is made in C++ and bound from QML, and its input
// properties share one change signal.
class UID_REG2_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UID_REG2_FORMController)
    QML_UNCREATABLE("made by the home view")
    Q_PROPERTY(QString EMAIL READ EMAIL WRITE setEMAIL NOTIFY inputsChanged)
    Q_PROPERTY(QString TEL READ TEL WRITE setTEL NOTIFY inputsChanged)
    Q_PROPERTY(QStringList texts READ texts CONSTANT)

public:
    explicit UID_REG2_FORM(QObject *parent = nullptr);

    QString EMAIL() const { return m_email; }
    void setEMAIL(const QString &t);
    QString TEL() const { return m_tel; }
    void setTEL(const QString &t);
    QStringList texts() const;

    // Sends only after both inputs pass; on a failed check the shared list stays untouched and no
    // overlay opens.
    Q_INVOKABLE void UID_REG_BTN_CLICK();
    // Leads to step one by CON_135 and keeps what was typed here. back() forwards to it, so both
    // ways out behave alike.
    Q_INVOKABLE void BACK_BTN_CLICK();
    Q_INVOKABLE void back() override { BACK_BTN_CLICK(); }
    //! Enter in an input moves to the next; in the last it drops the focus on a phone and sends
    //! the form on a physical keyboard.
    Q_INVOKABLE void enterPressed(const QString &field);

    // Tells its three keys apart itself: CON_138 is a showing, ACT_107 a success, and what remains
    // is a refusal.
    void Handler_UID_REG(const QString &key);

    // Used for both phone checks, the form and the length of 6 to 15.
    static inline const LANGModel AS_001 =
        LANGModel(QStringLiteral("請輸入您的[電話]"), QStringLiteral("请输入您的[电话]"));
    // Used for a malformed address and for one outside 6 to 100 characters.
    static inline const LANGModel AS_002 =
        LANGModel(QStringLiteral("請輸入您的[電子郵件]"), QStringLiteral("请输入您的[电子邮件]"));
    static inline const LANGModel AS_003 = LANGModel(QStringLiteral("註冊成功"), QStringLiteral("注册成功"));
    // AS_004 to AS_007 answer the reasons NICKNAME, NAME, EMAIL and TEL in that order; a new
    // reason needs its own branch in Handler_UID_REG.
    static inline const LANGModel AS_004 =
        LANGModel(QStringLiteral("註冊失敗 : 帳號重覆"), QStringLiteral("注册失败 : 账号重复"));
    static inline const LANGModel AS_005 =
        LANGModel(QStringLiteral("註冊失敗 : 網名重覆"), QStringLiteral("注册失败 : 网名重复"));
    static inline const LANGModel AS_006 =
        LANGModel(QStringLiteral("註冊失敗 : [電子郵件]重覆"), QStringLiteral("注册失败 : [电子邮件]重复"));
    static inline const LANGModel AS_007 =
        LANGModel(QStringLiteral("註冊失敗 : 電話重覆"), QStringLiteral("注册失败 : 电话重复"));
    // The fallback for a reason that is empty or matches none of the four.
    static inline const LANGModel AS_008 = LANGModel(QStringLiteral("註冊失敗"), QStringLiteral("注册失败"));

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("會員註冊帳號"), QStringLiteral("会员注册账号"));
    static inline const LANGModel L_001 =
        LANGModel(QStringLiteral("電子郵件"), QStringLiteral("电子邮件"), QStringLiteral("E-MAIL"));
    // Same words as L_001, yet a separate entry, because texts() hands them out by position.
    static inline const LANGModel L_002 =
        LANGModel(QStringLiteral("電子郵件"), QStringLiteral("电子邮件"), QStringLiteral("E-MAIL"));
    static inline const LANGModel L_003 = LANGModel(QStringLiteral("行動電話"), QStringLiteral("移动电话"));
    static inline const LANGModel L_004 = LANGModel(QStringLiteral("請輸入數字"), QStringLiteral("请输入数字"));
    //! The submit button declares no text of its own; it says what it does.
    static inline const LANGModel L_SUBMIT = LANGModel(QStringLiteral("送出"), QStringLiteral("送出"));

Q_SIGNALS:
    void inputsChanged();

private:
    QString m_email = QStringLiteral("");
    QString m_tel = QStringLiteral("");
};
