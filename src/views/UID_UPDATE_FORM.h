// The e-mail and phone form: both change together; success and back lead to the member hub.
#pragma once

#include "views/View.h"

#include <QStringList>

class UID_UPDATE_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UID_UPDATE_FORMController)
    QML_UNCREATABLE("made by the home view")
    Q_PROPERTY(QString EMAIL READ EMAIL WRITE setEMAIL NOTIFY inputsChanged)
    Q_PROPERTY(QString TEL READ TEL WRITE setTEL NOTIFY inputsChanged)
    Q_PROPERTY(QStringList texts READ texts CONSTANT)

public:
    explicit UID_UPDATE_FORM(QObject *parent = nullptr);
    //! The next showing fills both fields from the record again.
    bool backLosesInput() const override;

    QString EMAIL() const { return m_email; }
    void setEMAIL(const QString &t);
    QString TEL() const { return m_tel; }
    void setTEL(const QString &t);
    QStringList texts() const;

    Q_INVOKABLE void UID_UPDATE_BTN_CLICK();
    Q_INVOKABLE void back() override;
    //! Enter in an input moves to the next; in the last it drops the focus on a phone and sends
    //! the form on a physical keyboard.
    Q_INVOKABLE void enterPressed(const QString &field);

    void Handler_CON(const QString &key);
    void Handler_UID_UPDATE(const QString &key);
    //! How long the overlay stays after an answer; tests shorten it.
    void setOverlayDelayForTest(int ms) { m_overlayMs = ms; }

    static inline const LANGModel AS_001 = LANGModel(QStringLiteral("修改完成"), QStringLiteral("修改完成"));
    static inline const LANGModel AS_002 =
        LANGModel(QStringLiteral("修改失敗 : 帳號錯誤"), QStringLiteral("修改失败 : 账号错误"));
    static inline const LANGModel AS_003 =
        LANGModel(QStringLiteral("修改失敗 : 網名重覆"), QStringLiteral("修改失败 : 网名重复"));
    static inline const LANGModel AS_004 =
        LANGModel(QStringLiteral("修改失敗 : [電子郵件]重覆"), QStringLiteral("修改失败 : [电子邮件]重复"));
    static inline const LANGModel AS_005 =
        LANGModel(QStringLiteral("修改失敗 : 電話重覆"), QStringLiteral("修改失败 : 电话重复"));
    static inline const LANGModel AS_006 = LANGModel(QStringLiteral("修改失敗"), QStringLiteral("修改失败"));
    static inline const LANGModel AS_007 =
        LANGModel(QStringLiteral("請輸入您的[電話]"), QStringLiteral("请输入您的[电话]"));
    static inline const LANGModel AS_008 =
        LANGModel(QStringLiteral("請輸入您的[電子郵件]"), QStringLiteral("请输入您的[电子邮件]"));
    static inline const LANGModel AS_009 =
        LANGModel(QStringLiteral("請輸入您的[電子郵件]"), QStringLiteral("请输入您的[电子邮件]"));
    static inline const LANGModel AS_010 =
        LANGModel(QStringLiteral("請輸入您的[電話]"), QStringLiteral("请输入您的[电话]"));

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("會員修改資料"), QStringLiteral("会员修改数据"));
    static inline const LANGModel L_001 = LANGModel(QStringLiteral("電子郵件"), QStringLiteral("电子邮件"));
    static inline const LANGModel L_002 =
        LANGModel(QStringLiteral("請輸入您的電子郵件"), QStringLiteral("请输入您的电子邮件"));
    static inline const LANGModel L_003 = LANGModel(QStringLiteral("行動電話"), QStringLiteral("移动电话"));
    static inline const LANGModel L_004 = LANGModel(QStringLiteral("請輸入數字"), QStringLiteral("请输入数字"));
    static inline const LANGModel L_005 = LANGModel(QStringLiteral("會員修改資料"), QStringLiteral("会员修改数据"));

Q_SIGNALS:
    void inputsChanged();

private:
    void fill();

    QString m_email = QStringLiteral("");
    QString m_tel = QStringLiteral("");
    int m_overlayMs = 500;
};
