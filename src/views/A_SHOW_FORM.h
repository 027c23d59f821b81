// A host's profile with its photo pages and gifts.
#pragma once

#include "views/View.h"

#include <QAbstractListModel>
#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <memory>

class A_SHOW_FORM;

//! What the profile's scroller shows, one row each, in order: the text blocks, one row per
//! received gift, then the six photo slots. A list of gifts of any length is laid out only as far
//! as it is in view, never as one block.
class ProfileRows : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role
    {
        KindRole = Qt::UserRole + 1, //!< "block", "gift" or "photo"
        NameRole,                    //!< the part's name: the block's id, "A_SHOW_GIFT", "A_PH1".. "A_PH6"
        MarkupRole,                  //!< a block's rich text, every record value escaped in it
        TextRole,                    //!< the same words plain, for the screen reader; a gift's line
        SourceRole                   //!< a photo's address, empty for a hidden one
    };

    explicit ProfileRows(const A_SHOW_FORM *form) : QAbstractListModel(nullptr), m_form(form) {}
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    //! Around a change of what the form holds: the rows start again from it.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }

private:
    const A_SHOW_FORM *m_form;
};

class A_SHOW_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(A_SHOW_FORMController)
    QML_UNCREATABLE("made by the home view")
    //! The scroller's rows (ProfileRows).
    Q_PROPERTY(QAbstractItemModel *rows READ rows CONSTANT)
    Q_PROPERTY(QString favouriteLabel READ favouriteLabel CONSTANT)
    Q_PROPERTY(QString giftLabel READ giftLabel CONSTANT)
    Q_PROPERTY(QString roomLabel READ roomLabel CONSTANT)

public:
    explicit A_SHOW_FORM(QObject *parent = nullptr);

    QAbstractItemModel *rows() const { return m_rows.get(); }
    //! Photo slots 0 to 5: an address to load, or empty for a hidden picture.
    QStringList photos() const { return m_photos; }
    //! The markup and the plain words of one block by its id ("A_SHOW_DATA", ...); the gift block
    //! "A_SHOW_GIFT" is every gift's line, each followed by an empty one.
    QString markup(const QString &id) const;
    QString plainText(const QString &id) const;
    //! The text blocks above the gifts: {id, markup, text} maps, in order.
    const QVariantList &blocks() const { return m_blocks; }
    //! One line per received gift, in the reply's order, its fields cut.
    const QStringList &giftLines() const { return m_giftLines; }
    //! The host the three buttons act on: the one whose profile is on display.
    QString shownAid() const { return m_shownAid; }

    QString favouriteLabel() const { return L_FAV.GET(); }
    QString giftLabel() const { return L_GIFT.GET(); }
    QString roomLabel() const { return L_GO.GET(); }

    //! Each of the three buttons gets the whole part of a third of the screen width.
    Q_INVOKABLE static int buttonWidth(qreal screenWidth);

    //! The region and blood-type names of a code; empty for a code the table lacks.
    QString regionName(const QString &code) const { return m_regions.value(code); }
    QString bloodTypeName(const QString &code) const { return m_bloodTypes.value(code); }
    //! The gift's name by its points, compared as text; empty for any other value.
    static QString giftName(const QString &points);

    void Handler_A_SHOW(const QString &key);
    Q_INVOKABLE void A_MY_BTN_EVENT();
    Q_INVOKABLE void A_GIFT_BTN_EVENT();
    Q_INVOKABLE void CHAT_BTN_EVENT();
    //! Back: the click hook, then CON_280.
    void BACK_BTN_CLICK() { back(); }

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("詳細資料"), QStringLiteral("详细资料"));
    static inline const LANGModel L_FAV = LANGModel(QStringLiteral("加入最愛"), QStringLiteral("加入最爱"));
    static inline const LANGModel L_GIFT = LANGModel(QStringLiteral("贈送禮物"), QStringLiteral("赠送礼物"));
    static inline const LANGModel L_GO = LANGModel(QStringLiteral("進入包廂"), QStringLiteral("进入包厢"));

    static inline const LANGModel AS_001 = LANGModel(QStringLiteral("歲, "), QStringLiteral("岁, "));
    static inline const LANGModel AS_002 =
        LANGModel(QStringLiteral("目前上線狀態 : "), QStringLiteral("目前上线状态 : "));
    static inline const LANGModel AS_003 = LANGModel(QStringLiteral("在線"), QStringLiteral("在线"));
    static inline const LANGModel AS_004 = LANGModel(QStringLiteral("離線"), QStringLiteral("脱机"));
    static inline const LANGModel AS_005 =
        LANGModel(QStringLiteral("最後上線時間 : "), QStringLiteral("最后上线时间 : "));
    static inline const LANGModel AS_006 = LANGModel(QStringLiteral("個人資料"), QStringLiteral("个人资料"));
    static inline const LANGModel AS_007 = LANGModel(QStringLiteral("自我介紹"), QStringLiteral("自我介绍"));
    static inline const LANGModel AS_008 = LANGModel(QStringLiteral("網名:"), QStringLiteral("网名:"));
    static inline const LANGModel AS_009 = LANGModel(QStringLiteral(" 送 "), QStringLiteral(" 送 "));
    static inline const LANGModel AS_010 = LANGModel(QStringLiteral("巧克力"), QStringLiteral("巧克力"));
    static inline const LANGModel AS_011 = LANGModel(QStringLiteral("鮮花"), QStringLiteral("鲜花"));
    static inline const LANGModel AS_019 = LANGModel(QStringLiteral("項鍊"), QStringLiteral("项链"));
    static inline const LANGModel AS_012 = LANGModel(QStringLiteral("香水"), QStringLiteral("香水"));
    static inline const LANGModel AS_013 = LANGModel(QStringLiteral("手錶"), QStringLiteral("手表"));
    static inline const LANGModel AS_014 = LANGModel(QStringLiteral("鑽石"), QStringLiteral("钻石"));
    static inline const LANGModel AS_015 = LANGModel(QStringLiteral("禮物"), QStringLiteral("礼物"));
    static inline const LANGModel AS_016 = LANGModel(QStringLiteral("資料錯誤"), QStringLiteral("数据错误"));
    static inline const LANGModel AS_017 =
        LANGModel(QStringLiteral("請先登入會員才能使用[我的最愛]"), QStringLiteral("请先登入会员才能使用[我的最爱]"));
    static inline const LANGModel AS_018 =
        LANGModel(QStringLiteral("請先登入會員才能使用[送禮]"), QStringLiteral("请先登入会员才能使用[送礼]"));

Q_SIGNALS:
    //! The scroller goes back to the top (a new profile is shown).
    void scrollToTop();

private:
    void render();
    void setReturn();
    void addBlock(const QString &id, const QString &markup, const QString &text);

    QHash<QString, QString> m_regions;
    QHash<QString, QString> m_bloodTypes;
    QVariantList m_blocks;
    QStringList m_giftLines;
    QStringList m_photos;
    std::unique_ptr<ProfileRows> m_rows;
    QString m_shownAid;
};
