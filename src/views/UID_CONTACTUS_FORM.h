// The service's contact form, from the member menu's "客服中心": a message to the service itself.
#pragma once

#include "views/MessageForm.h"

class UID_CONTACTUS_FORM : public MessageForm
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UID_CONTACTUS_FORMController)
    QML_UNCREATABLE("made by the home view")

public:
    explicit UID_CONTACTUS_FORM(QObject *parent = nullptr);

    // The system has no texts of this form; each is the nearest one it has elsewhere.
    //! The menu row's own text.
    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("客服中心"), QStringLiteral("客服中心"));
    //! The other forms' send button.
    static inline const LANGModel L_SEND = LANGModel(QStringLiteral("送出"), QStringLiteral("送出"));
    //! The gift form's message caption.
    static inline const LANGModel L_MEMO = LANGModel(QStringLiteral("留言:"), QStringLiteral("留言:"));
    //! The settings forms' notices.
    static inline const LANGModel AS_001 = LANGModel(QStringLiteral("設定完成"), QStringLiteral("设定完成"));
    static inline const LANGModel AS_002 =
        LANGModel(QStringLiteral("設定失敗請確認資料是否正確"), QStringLiteral("设定失败请确认资料是否正确"));
    //! The log-in form's notice for a wrong password.
    static inline const LANGModel AS_003 = LANGModel(QStringLiteral("會員登入失敗：帳號密碼錯誤請重新輸入。"),
                                                     QStringLiteral("会员登入失败：帐号密码错误请重新输入。"));

protected:
    //! A message to the service names no host.
    QString aboutHost() const override { return QStringLiteral(""); }
    //! Back where the form was opened from (the menu).
    void returnAfterSending() override { fire(Model::CON_280); }
};
