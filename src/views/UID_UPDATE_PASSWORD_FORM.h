// The password change form: the old password once, the new one twice; the server decides.
#pragma once

#include "views/View.h"

#include <QStringList>

class UID_UPDATE_PASSWORD_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UID_UPDATE_PASSWORD_FORMController)
    QML_UNCREATABLE("made by the home view")
    Q_PROPERTY(QString PASSWORD READ PASSWORD WRITE setPASSWORD NOTIFY inputsChanged)
    Q_PROPERTY(QString PASSWORD_A READ PASSWORD_A WRITE setPASSWORD_A NOTIFY inputsChanged)
    Q_PROPERTY(QString PASSWORD_B READ PASSWORD_B WRITE setPASSWORD_B NOTIFY inputsChanged)
    Q_PROPERTY(QStringList texts READ texts CONSTANT)

public:
    explicit UID_UPDATE_PASSWORD_FORM(QObject *parent = nullptr);
    //! The next showing empties the three fields.
    bool backLosesInput() const override { return !m_old.isEmpty() || !m_a.isEmpty() || !m_b.isEmpty(); }

    QString PASSWORD() const { return m_old; }
    void setPASSWORD(const QString &t);
    QString PASSWORD_A() const { return m_a; }
    void setPASSWORD_A(const QString &t);
    QString PASSWORD_B() const { return m_b; }
    void setPASSWORD_B(const QString &t);
    QStringList texts() const;

    Q_INVOKABLE void UID_UPDATE_PASSWORD_BTN_CLICK();
    Q_INVOKABLE void back() override;
    //! Enter in an input moves to the next; in the last it drops the focus on a phone and sends
    //! the form on a physical keyboard.
    Q_INVOKABLE void enterPressed(const QString &field);

    void Handler_CON(const QString &key);
    void Handler_UID_UPDATE_PASSWORD(const QString &key);

    static inline const LANGModel AS_001 = LANGModel(QStringLiteral("密碼修改完成"), QStringLiteral("密码修改完成"));
    static inline const LANGModel AS_002 =
        LANGModel(QStringLiteral("密碼修改失敗請確認資料是否正確"), QStringLiteral("密码修改失败请确认数据是否正确"));
    static inline const LANGModel AS_003 =
        LANGModel(QStringLiteral("新設密碼錯誤請確認資料是否正確"), QStringLiteral("新设密码错误请确认数据是否正确"));

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("會員設定密碼"), QStringLiteral("会员设定密码"));
    static inline const LANGModel L_001 =
        LANGModel(QStringLiteral("請輸入您的舊密碼"), QStringLiteral("请输入您的旧密码"));
    static inline const LANGModel L_002 =
        LANGModel(QStringLiteral("請輸入您的新密碼"), QStringLiteral("请输入您的新密码"));
    static inline const LANGModel L_003 =
        LANGModel(QStringLiteral("請再輸入一次新密碼"), QStringLiteral("请再输入一次新密码"));
    static inline const LANGModel L_004 = LANGModel(QStringLiteral("會員修改密碼"), QStringLiteral("会员修改密码"));
    static inline const LANGModel L_005 = LANGModel(QStringLiteral("舊密碼"), QStringLiteral("旧密码"));
    static inline const LANGModel L_006 = LANGModel(QStringLiteral("新密碼"), QStringLiteral("新密码"));
    static inline const LANGModel L_007 = LANGModel(QStringLiteral("確認密碼"), QStringLiteral("确认密码"));

Q_SIGNALS:
    void inputsChanged();

private:
    void emptyAll();

    QString m_old = QStringLiteral("");
    QString m_a = QStringLiteral("");
    QString m_b = QStringLiteral("");
    //! The change in flight: the new password, and the one the member had when it was sent.
    QString m_sentNew;
    QString m_passwordBefore;
};
