// The host lists: online, busy, favourites and the hosts the member has paid, one view state each.
#pragma once

#include "views/View.h"

#include <QAbstractListModel>
#include <QTimer>
#include <QVariantList>

class RoomList;

class FMS_FRAM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FMS_FRAMController)
    QML_UNCREATABLE("made by the home view")
    //! The collection of the view state.
    Q_PROPERTY(QAbstractListModel *list READ list NOTIFY stateChanged)
    //! The refresh look: true while a load runs (refresh control hidden, busy indicator shown).
    Q_PROPERTY(bool updating READ updating NOTIFY updatingChanged)
    //! The online/busy tab strip is shown in the online and busy states only.
    Q_PROPERTY(bool tabsShown READ tabsShown NOTIFY stateChanged)
    Q_PROPERTY(QString freeTabColor READ freeTabColor NOTIFY tabsChanged)
    Q_PROPERTY(QString freeLineColor READ freeLineColor NOTIFY tabsChanged)
    Q_PROPERTY(QString busyTabColor READ busyTabColor NOTIFY tabsChanged)
    Q_PROPERTY(QString busyLineColor READ busyLineColor NOTIFY tabsChanged)
    //! The sort bar in its order: {name, label, icon, color} per button.
    Q_PROPERTY(QVariantList sortBar READ sortBar NOTIFY sortBarChanged)
    //! The list's vertical scroll offset as the list view reports it.
    Q_PROPERTY(qreal listOffset READ listOffset WRITE setListOffset NOTIFY listOffsetChanged)
    //! Where the list starts scrolled when the screen is made (the saved online-list offset).
    Q_PROPERTY(int initialOffset READ initialOffset CONSTANT)
    Q_PROPERTY(QString menuLabel READ menuLabel CONSTANT)
    Q_PROPERTY(QString updateLabel READ updateLabel CONSTANT)
    Q_PROPERTY(QString updateBusyLabel READ updateBusyLabel CONSTANT)
    Q_PROPERTY(QString freeTabLabel READ freeTabLabel CONSTANT)
    Q_PROPERTY(QString busyTabLabel READ busyTabLabel CONSTANT)
    //! The row drawn selected, -1 for none.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)

public:
    explicit FMS_FRAM(QObject *parent = nullptr);
    //! No back by key: the lists have no back button, only the menu button.
    bool backShown() const override { return false; }

    QString title() const override { return m_title.GET(); }
    QAbstractListModel *list() const;
    //! The collection a sub-state names ("FMS_LIST", "FMS_BUSY", "FMS_MY", "FMS_TRADE"), or null.
    static RoomList *listOf(const QString &sub);
    bool updating() const { return m_updating; }
    bool tabsShown() const;
    QString freeTabColor() const { return m_freeMarked ? s_markedTab : s_plainTab; }
    QString freeLineColor() const { return m_freeMarked ? s_markedLine : s_plainLine; }
    QString busyTabColor() const { return m_freeMarked ? s_plainTab : s_markedTab; }
    QString busyLineColor() const { return m_freeMarked ? s_plainLine : s_markedLine; }
    QVariantList sortBar() const;
    //! The kind whose button shows active ("AID", "R4", "NAME", "PAY5"), empty before any sort.
    QString activeSort() const { return m_activeSort; }
    qreal listOffset() const { return m_listOffset; }
    void setListOffset(qreal offset);
    int selectedIndex() const { return m_selected; }
    int initialOffset() const { return m_initialOffset; }
    QString menuLabel() const { return L_BTN_MENU.GET(); }
    QString updateLabel() const { return L_BTN_UPDATE.GET(); }
    QString updateBusyLabel() const { return L_UPDATE_BUSY.GET(); }
    QString freeTabLabel() const { return L_FMS_FREE.GET(); }
    QString busyTabLabel() const { return L_FMS_BUSY.GET(); }

    //! The refresh timer, running from creation.
    QTimer *CID_RECONNECT() { return &m_reload; }

    // Taps, one per control.
    //! The menu button on the navigation side.
    Q_INVOKABLE void BTN_MENU();
    //! The refresh control (tapped, or pressed and released outside it).
    Q_INVOKABLE void BTN_UPDATE();
    Q_INVOKABLE void BTN_FMS_FREE_CLICK();
    Q_INVOKABLE void BTN_FMS_BUSY_CLICK();
    //! A sort-bar button by its name ("BTN_FAV", "BTN_AID", "BTN_R4", "BTN_NAME", "BTN_PAY5").
    Q_INVOKABLE void sortTap(const QString &button);
    //! A tap on the row at index of the list shown.
    Q_INVOKABLE void selectionChangingHandler(int index);

    // The screen's operations.
    void Handler_CON(const QString &key);
    void Handler_FMS_LIST_ALL(const QString &key);
    void Handler_FMS_MY_ALL(const QString &key);
    void Handler_FMS_TRADE_ALL(const QString &key);
    void Handler_FMS_BUSY_ALL(const QString &key);
    void RELOAD();
    void LIST_UPDATE();
    void SORT();
    void SORT_AID();
    void SORT_R4();
    void SORT_NAME();
    void SORT_PAY5();
    void SORT_FAV();

    static inline const LANGModel AS_001 = LANGModel(QStringLiteral("網路連線異常!"), QStringLiteral("网络联机异常!"));
    static inline const LANGModel AS_007 =
        LANGModel(QStringLiteral("請選擇您要的操作!"), QStringLiteral("请选择您要的操作!"));
    static inline const LANGModel AS_008 =
        LANGModel(QStringLiteral("請先登入會員才能使用[選擇列表]"), QStringLiteral("请先登入会员才能使用[选择列表]"));
    static inline const LANGModel AS_009 =
        LANGModel(QStringLiteral("在線主持人列表"), QStringLiteral("在线主持人列表"));
    static inline const LANGModel AS_010 =
        LANGModel(QStringLiteral("我的最愛主持人列表"), QStringLiteral("我的最爱主持人列表"));
    static inline const LANGModel AS_011 =
        LANGModel(QStringLiteral("已消費主持人列表"), QStringLiteral("已消费主持人列表"));
    static inline const LANGModel AS_014 =
        LANGModel(QStringLiteral("忙線主持人列表"), QStringLiteral("忙线主持人列表"));
    //! Shown as it stands in every language.
    static inline const QString EMPTY_TEXT = QStringLiteral("您目前沒有相關資料");

    // Layout labels.
    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("主持人列表"), QStringLiteral("主持人列表"));
    static inline const LANGModel L_BTN_FAV = LANGModel(QStringLiteral("選擇列表"), QStringLiteral("选择列表"));
    static inline const LANGModel L_BTN_AID = LANGModel(QStringLiteral("編號排序"), QStringLiteral("编号排序"));
    static inline const LANGModel L_BTN_R4 = LANGModel(QStringLiteral("狀態排序"), QStringLiteral("状态排序"));
    static inline const LANGModel L_BTN_NAME = LANGModel(QStringLiteral("網名排序"), QStringLiteral("网名排序"));
    static inline const LANGModel L_BTN_PAY5 = LANGModel(QStringLiteral("頻道排序"), QStringLiteral("频道排序"));
    static inline const LANGModel L_FMS_FREE = LANGModel(QStringLiteral("在線主持人"), QStringLiteral("在线主持人"));
    static inline const LANGModel L_FMS_BUSY = LANGModel(QStringLiteral("忙線主持人"), QStringLiteral("忙线主持人"));
    static inline const LANGModel L_BTN_MENU = LANGModel(QStringLiteral("主目錄"), QStringLiteral("主目录"));
    static inline const LANGModel L_BTN_UPDATE = LANGModel(QStringLiteral("重新整理"), QStringLiteral("重新整理"));
    static inline const LANGModel L_UPDATE_BUSY = LANGModel(QStringLiteral("載入中"), QStringLiteral("载入中"));

    static constexpr int RTIME_TMP = 120000;
    static constexpr int DESELECT_MS = 1500;

Q_SIGNALS:
    void updatingChanged();
    void tabsChanged();
    void sortBarChanged();
    void listOffsetChanged();
    void selectedIndexChanged();

private:
    struct SortState
    {
        RoomList *list = nullptr;
        QString *type = nullptr;
        qint32 *aid = nullptr;
        qint32 *name = nullptr;
        qint32 *r4 = nullptr;
        qint32 *pay5 = nullptr;
        qint32 *flag(const QString &kind) const;
    };
    //! The sort state of the list Model::currentState names; its list is null for any other state.
    static SortState sortState();
    void sortTapped(const QString &kind);
    void applySort(const QString &kind, qint32 flag);
    void setUpdating(bool on);
    void setTitleText(const LANGModel &text);
    void markFreeTab(bool free);
    void setSelected(int index);
    //! The home view showed sub on this key (a refused key leaves another state in place).
    bool listShown(const QString &sub) const;
    //! Result of a load with a sort and an empty test (favourites, paid hosts, busy).
    void sortedResult(RoomList *list, const QString &sub);
    void failed();

    LANGModel m_title = L_TITLE;
    bool m_updating = false;
    bool m_freeMarked = true;
    QString m_activeSort = QStringLiteral("");
    qreal m_listOffset = 0;
    int m_initialOffset = 0;
    int m_selected = -1;
    QTimer m_reload;

    static inline const QString s_markedTab = QStringLiteral("#294a6d");
    static inline const QString s_plainTab = QStringLiteral("#1d2434");
    static inline const QString s_markedLine = QStringLiteral("#0a0f1a");
    static inline const QString s_plainLine = QStringLiteral("#464c59");
};
