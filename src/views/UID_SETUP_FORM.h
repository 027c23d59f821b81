// The member data hub: the member's name, points, sex, phone and e-mail, each row leading to
// where it is changed.
#pragma once

#include "views/View.h"

#include <QHash>
#include <QVariantList>

class UID_SETUP_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(UID_SETUP_FORMController)
    QML_UNCREATABLE("made by the home view")
    Q_PROPERTY(QString SET_NAME READ SET_NAME NOTIFY valuesChanged)
    Q_PROPERTY(QString SET_POINT READ SET_POINT NOTIFY valuesChanged)
    Q_PROPERTY(QString SET_SEX READ SET_SEX NOTIFY valuesChanged)
    Q_PROPERTY(QString SET_TEL READ SET_TEL NOTIFY valuesChanged)
    Q_PROPERTY(QString SET_EMAIL READ SET_EMAIL NOTIFY valuesChanged)
    //! The six rows in order: {name, caption, value} maps.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY valuesChanged)

public:
    explicit UID_SETUP_FORM(QObject *parent = nullptr);

    QString SET_NAME() const { return m_name; }
    QString SET_POINT() const { return m_point; }
    QString SET_SEX() const { return m_sex; }
    QString SET_TEL() const { return m_tel; }
    QString SET_EMAIL() const { return m_email; }
    QVariantList rows() const;

    //! A tap on a row by its highlight's name ("SET_NICKNAME_BACK", ...).
    Q_INVOKABLE void ROW_CLICK(const QString &row);
    Q_INVOKABLE void BACK_BTN_CLICK();
    Q_INVOKABLE void back() override { BACK_BTN_CLICK(); }

    void Handler_CON(const QString &key);
    //! Copies the five values from the member's record as it is now.
    void copyValues();
    //! How long after a showing the values are copied again; tests shorten it.
    void setRecopyDelayForTest(int ms) { m_recopyMs = ms; }

    QHash<QString, QString> A_SEX_DATA;

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("會員資料設定"), QStringLiteral("会员数据设定"));
    static inline const LANGModel L_001 = LANGModel(QStringLiteral("網名"), QStringLiteral("网名"));
    static inline const LANGModel L_002 = LANGModel(QStringLiteral("剩餘點數"), QStringLiteral("剩余点数"));
    static inline const LANGModel L_003 = LANGModel(QStringLiteral("性別"), QStringLiteral("性别"));
    static inline const LANGModel L_004 = LANGModel(QStringLiteral("登入密碼"), QStringLiteral("登入密码"));
    static inline const LANGModel L_005 = LANGModel(QStringLiteral("電話"), QStringLiteral("电话"));
    static inline const LANGModel L_006 =
        LANGModel(QStringLiteral("電子信箱"), QStringLiteral("电子信箱"), QStringLiteral("E-MAIL"));

Q_SIGNALS:
    void valuesChanged();

private:
    QString m_name, m_point, m_sex, m_tel, m_email;
    int m_recopyMs = 1500;
};
