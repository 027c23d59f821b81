// Password recovery: the service mails the log-in data of the account, or of the e-mail address
// registered with one. The screen has two sections, one per way of asking.
#pragma once

#include "views/View.h"

#include <QStringList>

class UID_PASSWORD_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UID_PASSWORD_FORMController)
    QML_UNCREATABLE("made by the home view")
    Q_PROPERTY(QString NICKNAME READ NICKNAME WRITE setNICKNAME NOTIFY inputsChanged)
    Q_PROPERTY(QString EMAIL READ EMAIL WRITE setEMAIL NOTIFY inputsChanged)
    Q_PROPERTY(QStringList texts READ texts CONSTANT)

public:
    explicit UID_PASSWORD_FORM(QObject *parent = nullptr);

    QString NICKNAME() const { return m_nickname; }
    void setNICKNAME(const QString &t);
    QString EMAIL() const { return m_email; }
    void setEMAIL(const QString &t);
    //! The layout's texts in the device language, in the order declared.
    QStringList texts() const;

    Q_INVOKABLE void UID_PASSWORD_NICKNAME_BTN_CLICK();
    Q_INVOKABLE void UID_PASSWORD_EMAIL_BTN_CLICK();
    //! Always the log-in screen, whatever opened this one.
    Q_INVOKABLE void back() override;
    //! Enter in an input asks by that input.
    Q_INVOKABLE void enterPressed(const QString &field);

    void Handler_UID_PASSWORD(const QString &key);
    void Handler_ALERT(const QString &field);
    //! How long the overlay stays after a submit or an answer; tests shorten it.
    void setOverlayDelayForTest(int ms) { m_overlayMs = ms; }

    static inline const LANGModel AS_001 =
        LANGModel(QStringLiteral("請輸入您的會員帳號"), QStringLiteral("请输入您的会员账号"));
    static inline const LANGModel AS_002 =
        LANGModel(QStringLiteral("請輸入您的註冊郵箱"), QStringLiteral("请输入您的注册邮箱"));
    static inline const LANGModel AS_003 = LANGModel(QStringLiteral("您的會員帳號及密碼我們已經寄至您的E-Mail !!"),
                                                     QStringLiteral("您的会员账号及密码我们已经寄至您的E-Mail !!"));
    static inline const LANGModel AS_004 =
        LANGModel(QStringLiteral("密碼查詢失敗 : 帳號不存在"), QStringLiteral("密码查询失败 : 账号不存在"));
    static inline const LANGModel AS_005 = LANGModel(QStringLiteral("密碼查詢失敗 : 1小時內只能查詢一次"),
                                                     QStringLiteral("密码查询失败 : 1小时内只能查询一次"));
    static inline const LANGModel AS_006 =
        LANGModel(QStringLiteral("密碼查詢失敗 : EMAIL不存在"), QStringLiteral("密码查询失败 : EMAIL不存在"));
    static inline const LANGModel AS_007 =
        LANGModel(QStringLiteral("密碼查詢失敗請確認資料是否正確"), QStringLiteral("密码查询失败请确认数据是否正确"));

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("會員查詢密碼"), QStringLiteral("会员查询密码"));
    static inline const LANGModel L_001 = LANGModel(QStringLiteral("請輸入您的帳號"), QStringLiteral("请输入您的账号"));
    static inline const LANGModel L_002 = LANGModel(QStringLiteral("密碼重置連結將發送到您的註冊郵箱裡"),
                                                    QStringLiteral("密码重置链接将发送到您的注册邮箱里"));
    static inline const LANGModel L_003 =
        LANGModel(QStringLiteral("輸入帳號,查詢密碼"), QStringLiteral("输入账号,查询密码"));
    static inline const LANGModel L_004 =
        LANGModel(QStringLiteral("請輸入您的註冊郵箱"), QStringLiteral("请输入您的注册邮箱"));
    static inline const LANGModel L_005 = LANGModel(QStringLiteral("密碼重置連結將發送到您的註冊郵箱裡"),
                                                    QStringLiteral("密码重置链接将发送到您的注册邮箱里"));
    static inline const LANGModel L_006 =
        LANGModel(QStringLiteral("輸入E-Mail,查詢密碼"), QStringLiteral("输入E-Mail,查询密码"));

Q_SIGNALS:
    void inputsChanged();

private:
    void ask(const QVariantList &payload);

    QString m_nickname = QStringLiteral("");
    QString m_email = QStringLiteral("");
    int m_overlayMs = 500;
};
