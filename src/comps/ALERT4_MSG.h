// The host actions: photo and name of the host in Model::PUT_DATA and what can be done with it.
#pragma once

#include "comps/AlertDialog.h"

// Declares the host menu. QML reads the name and the photo address as properties that share one
// change signal, C++ fills them through the setters, and the buttons registered by the constructor
// lead to the public click methods.
class ALERT4_MSG : public AlertDialog
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString TITLE READ TITLE_TEXT NOTIFY contentChanged)
    Q_PROPERTY(QString A_PH READ A_PH_SOURCE NOTIFY contentChanged)

public:
    explicit ALERT4_MSG(QObject *parent = nullptr);

    // Replaces the base's fixed title text: the constructor passes nullptr for that, so the
    // heading is the host's name.
    QString title() const override { return m_title; }
    QString TITLE_TEXT() const { return m_title; }
    void setTITLE(const QString &name);
    //! The photo image's address.
    QString A_PH_SOURCE() const { return m_photo; }
    // Stored at full length, unlike the name.
    void setA_PH(const QString &address);

    void CHAT_BTN_CLICK();
    void A_SHOW_BTN_CLICK();
    void A_MY_BTN_CLICK();
    // The counterpart of A_MY_BTN_CLICK(): each view state lists one of the two buttons, never
    // both.
    void MOVE_A_MY_BTN_CLICK();
    void A_GIFT_BTN_CLICK();
    void A_BBS_BTN_CLICK();
    void REPORT_ABUSE_BTN_CLICK();
    // The close areas' handler; it fires a key only when PUT_LEFT is FMS_MY, FMS_TRADE or
    // FMS_LIST.
    void CANCEL();

    // Used by both favourite actions and resolved with GET() when a guest taps.
    static inline const LANGModel AS_001 =
        langText(QStringLiteral("請先登入會員才能使用 [我的最愛]"), QStringLiteral("请先登入会员才能使用 [我的最爱]"));
    static inline const LANGModel AS_002 =
        langText(QStringLiteral("請先登入會員才能使用 [送禮]"), QStringLiteral("请先登入会员才能使用 [送礼]"));

private:
    //! Members fire the key; guests get the log-in prompt with the text instead.
    void memberOnly(const QString &key, const LANGModel &guestText);
    // For actions open to guests too: runs the hook, closes and fires the key without looking at
    // LTYPE.
    void go(const QString &key);

    QString m_title = QStringLiteral("");
    QString m_photo = QStringLiteral("");

    // The buttons keep the addresses of these labels, not copies, so the labels must stay alive as
    // long as the buttons use them.
    static inline const LANGModel L_001 = langText(QStringLiteral("視訊聊天"), QStringLiteral("视讯聊天"));
    static inline const LANGModel L_002 = langText(QStringLiteral("詳細資料"), QStringLiteral("详细资料"));
    static inline const LANGModel L_003 = langText(QStringLiteral("加入最愛"), QStringLiteral("加入最爱"));
    static inline const LANGModel L_004 = langText(QStringLiteral("移除最愛"), QStringLiteral("移除最爱"));
    static inline const LANGModel L_005 = langText(QStringLiteral("贈送禮物"), QStringLiteral("赠送礼物"));
    static inline const LANGModel L_006 = langText(QStringLiteral("留言給女友"), QStringLiteral("留言给女友"));
    static inline const LANGModel L_007 = langText(QStringLiteral("檢舉不當使用"), QStringLiteral("检举不当使用"));
};
