// The display name and sex form: reached from the member hub, after a registration, and after a
// log-in whose member has no usable name or sex.
#pragma once

#include "views/View.h"

#include <QStringList>

class UID_UPDATE_NAME_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UID_UPDATE_NAME_FORMController)
    QML_UNCREATABLE("made by the home view")
    Q_PROPERTY(QString NAME READ NAME WRITE setNAME NOTIFY nameChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectionChanged)
    Q_PROPERTY(QVariantList BTNBAR READ BTNBAR NOTIFY selectionChanged)
    Q_PROPERTY(QStringList texts READ texts CONSTANT)
    Q_PROPERTY(QString sexCaption READ sexCaption CONSTANT)

public:
    explicit UID_UPDATE_NAME_FORM(QObject *parent = nullptr);
    //! The next showing takes the name and sex from the record again.
    bool backLosesInput() const override;

    QString NAME() const { return m_name; }
    void setNAME(const QString &text);
    //! 0 female, 1 male, -1 none.
    int selectedIndex() const { return m_selected; }
    //! The sex bar's items: {label, icon, selected} maps, built anew on every selection.
    QVariantList BTNBAR() const { return m_items; }
    QStringList texts() const;
    //! What a screen reader calls the sex bar, the group its two choices are one of.
    QString sexCaption() const { return L_SEX.GET(); }

    Q_INVOKABLE void BTNBAR_CHANGE(int index);
    Q_INVOKABLE void UID_UPDATE_NAME_BTN_CLICK();
    //! Enter in the name: drops the focus on a phone, sends the form on a physical keyboard.
    Q_INVOKABLE void enterPressed()
    {
        if (enterSubmits())
            UID_UPDATE_NAME_BTN_CLICK();
        else
            clearFocus();
    }
    //! The back button always leads to the hub.
    Q_INVOKABLE void back() override;

    void Handler_CON(const QString &key);
    void Handler_UID_UPDATE_NAME(const QString &key);

    //! The sex labels: fixed by the language when the class is first used.
    static const QStringList &UID_SEX_DATA();

    static inline const LANGModel AS_001 = LANGModel(QStringLiteral("設定完成"), QStringLiteral("设定完成"));
    static inline const LANGModel AS_002 =
        LANGModel(QStringLiteral("設定失敗請確認資料是否正確"), QStringLiteral("设定失败请确认数据是否正确"));
    static inline const LANGModel AS_003 =
        LANGModel(QStringLiteral("請輸入您的[網名]"), QStringLiteral("请输入您的[网名]"));
    static inline const LANGModel AS_004 =
        LANGModel(QStringLiteral("請輸入您的[性別]"), QStringLiteral("请输入您的[性别]"));
    static inline const LANGModel AS_005 =
        LANGModel(QStringLiteral("修改失敗 : 帳號錯誤"), QStringLiteral("修改失败 : 账号错误"));
    static inline const LANGModel AS_006 =
        LANGModel(QStringLiteral("修改失敗 : 網名重覆"), QStringLiteral("修改失败 : 网名重复"));

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("會員設定網名"), QStringLiteral("会员设定网名"));
    static inline const LANGModel L_001 = LANGModel(QStringLiteral("網名:"), QStringLiteral("网名:"));
    static inline const LANGModel L_002 = LANGModel(QStringLiteral("網名"), QStringLiteral("网名:"));
    static inline const LANGModel L_003 = LANGModel(QStringLiteral("會員設定網名"), QStringLiteral("会员设定网名"));
    //! The bar has no caption on the screen: the hub's caption of the same choice.
    static inline const LANGModel L_SEX = LANGModel(QStringLiteral("性別"), QStringLiteral("性别"));

Q_SIGNALS:
    void nameChanged();
    void selectionChanged();

private:
    void select(int index);

    QString m_name = QStringLiteral("");
    int m_selected = -1;
    QVariantList m_items;
};
