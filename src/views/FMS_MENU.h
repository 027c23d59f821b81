// The main menu: the guest's or the member's rows, each tap firing the key its row holds.
#pragma once

#include "views/View.h"

#include <QAbstractListModel>

class MenuList;

class FMS_MENU : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FMS_MENUController)
    QML_UNCREATABLE("made by the home view")
    //! The table shown: the guest's or the member's.
    Q_PROPERTY(QAbstractListModel *list READ list NOTIFY listChanged)
    //! The version label `TITLE2`.
    Q_PROPERTY(QString versionTitle READ versionTitle NOTIFY versionTitleChanged)
    Q_PROPERTY(QString versionLabel READ versionLabel CONSTANT)
    Q_PROPERTY(QString listButtonLabel READ listButtonLabel CONSTANT)
    //! The row drawn selected, -1 for none.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)

public:
    explicit FMS_MENU(QObject *parent = nullptr);
    //! No back by key: the menu has no back button.
    bool backShown() const override { return false; }

    QAbstractListModel *list() const;
    //! True while the member table is the one shown.
    bool memberShown() const { return m_member; }
    QString versionTitle() const { return m_version; }
    QString versionLabel() const { return L_TITLE2.GET(); }
    QString listButtonLabel() const { return L_BTN_LIST.GET(); }
    int selectedIndex() const { return m_selected; }

    //! A tap on the row at index of the table shown.
    Q_INVOKABLE void selectionChangingHandler(int index);
    //! The version label.
    Q_INVOKABLE void LIVE_UPDATE();
    //! The action-side button: the online host list.
    Q_INVOKABLE void BTN_LIST();

    void ENTER();
    void Handler_CON(const QString &key);
    void Handler_ACT(const QString &key);
    void UID_LOAD();

    // Row texts.
    static inline const LANGModel AS_001 = LANGModel(QStringLiteral("訪客"), QStringLiteral("访客"));
    static inline const LANGModel AS_002 = LANGModel(QStringLiteral("點數:0點"), QStringLiteral("点数:0点"));
    static inline const LANGModel AS_003 = LANGModel(QStringLiteral("主持人列表"), QStringLiteral("主持人列表"));
    static inline const LANGModel AS_004 =
        LANGModel(QStringLiteral("目前在線主持人"), QStringLiteral("目前在线主持人"));
    static inline const LANGModel AS_005 = LANGModel(QStringLiteral("其他"), QStringLiteral("其他"));
    static inline const LANGModel AS_006 = LANGModel(QStringLiteral("註冊帳號"), QStringLiteral("注册账号"));
    static inline const LANGModel AS_007 = LANGModel(QStringLiteral("登入帳號"), QStringLiteral("登入账号"));
    //! The guest's exit row; it has no English text.
    static inline const LANGModel AS_008 = LANGModel(QStringLiteral("離開"), QStringLiteral("离开"));
    static inline const LANGModel AS_009 = LANGModel(QStringLiteral("使用說明"), QStringLiteral("使用说明"));
    static inline const LANGModel AS_010 = LANGModel(QStringLiteral("剩餘點數:0點"), QStringLiteral("剩余点数:0点"));
    static inline const LANGModel AS_011 = LANGModel(QStringLiteral("會員"), QStringLiteral("会员"));
    static inline const LANGModel AS_012 = LANGModel(QStringLiteral("帳號資料"), QStringLiteral("账号数据"));
    static inline const LANGModel AS_013 = LANGModel(QStringLiteral("編號"), QStringLiteral("编号"));
    static inline const LANGModel AS_014 =
        LANGModel(QStringLiteral("我的最愛主持人"), QStringLiteral("我的最爱主持人"));
    static inline const LANGModel AS_015 = LANGModel(QStringLiteral("已消費主持人"), QStringLiteral("已消费主持人"));
    static inline const LANGModel AS_016 = LANGModel(QStringLiteral("更多"), QStringLiteral("更多"));
    static inline const LANGModel AS_017 =
        LANGModel(QStringLiteral("購買點數(網站)"), QStringLiteral("购买点数(網站)"));
    static inline const LANGModel AS_018 = LANGModel(QStringLiteral("登出帳號"), QStringLiteral("注销账号"));
    static inline const LANGModel AS_019 =
        LANGModel(QStringLiteral("離開"), QStringLiteral("离开"), QStringLiteral("Exit"));
    static inline const LANGModel AS_020 = LANGModel(QStringLiteral("剩餘點數:"), QStringLiteral("剩余点数:"));
    static inline const LANGModel AS_021 = LANGModel(QStringLiteral("點"), QStringLiteral("点"));
    static inline const LANGModel AS_022 = LANGModel(QStringLiteral("編號 LV"), QStringLiteral("编号 LV"));
    //! The contact row, the same in every language.
    static inline const QString CONTACTUS_TEXT = QStringLiteral("客服中心");

    // Layout labels.
    static inline const LANGModel L_TITLE1 = LANGModel(QStringLiteral("主目錄"), QStringLiteral("主目录"));
    static inline const LANGModel L_TITLE2 = LANGModel(QStringLiteral("版本"), QStringLiteral("版本"));
    static inline const LANGModel L_BTN_LIST = LANGModel(QStringLiteral("在線主持人"), QStringLiteral("在线主持人"));

    static constexpr int ENTER_DESELECT_MS = 500;
    static constexpr int TAP_DESELECT_MS = 1500;

Q_SIGNALS:
    void listChanged();
    void versionTitleChanged();
    void selectedIndexChanged();

private:
    void buildGuestTable();
    void buildMemberTable();
    void refreshGuestHeader();
    void refreshMemberHeader();
    void show(bool member);
    void setSelected(int index);
    void deselectAfter(int ms);

    bool m_member = false;
    QString m_version = QStringLiteral("");
    int m_selected = -1;
};
