// The gift form.
#pragma once

#include "views/View.h"

#include <QVariantList>

class A_GIFT_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(A_GIFT_FORMController)
    QML_UNCREATABLE("made by the home view")
    //! The header line: the host and the member's balance.
    Q_PROPERTY(QString GIFT_POINT READ GIFT_POINT NOTIFY formChanged)
    //! The points of the chosen gift, empty while none is chosen.
    Q_PROPERTY(QString GIFT_SELECTED READ GIFT_SELECTED NOTIFY formChanged)
    //! The message as typed; the QML field writes it back on every change.
    Q_PROPERTY(QString MEMO READ MEMO WRITE setMEMO NOTIFY memoChanged)
    //! The six tiles in order: {points, label, icon, frame, selected} maps.
    Q_PROPERTY(QVariantList gifts READ gifts NOTIFY formChanged)
    Q_PROPERTY(QString nextLabel READ nextLabel CONSTANT)
    Q_PROPERTY(QString memoLabel READ memoLabel CONSTANT)
    Q_PROPERTY(QString memoPrompt READ memoPrompt CONSTANT)

public:
    explicit A_GIFT_FORM(QObject *parent = nullptr);
    bool submitKey() override
    {
        A_GIFT_BTN_CLICK();
        return true;
    }
    //! The next showing empties the message and clears the gift chosen.
    bool backLosesInput() const override { return !m_memo.isEmpty() || !m_selected.isEmpty(); }

    QString GIFT_POINT() const { return m_giftPoint; }
    QString GIFT_SELECTED() const { return m_selected; }
    QString MEMO() const { return m_memo; }
    void setMEMO(const QString &memo);
    QVariantList gifts() const;
    QString nextLabel() const { return L_NEXT.GET(); }
    QString memoLabel() const { return L_MEMO.GET(); }
    QString memoPrompt() const { return L_MEMO_PROMPT.GET(); }

    //! The points each tile sends, in the tiles' order.
    static const QStringList &amounts();

    void Handler_CON(const QString &key);
    void Handler_ACT(const QString &key);
    //! A tile tapped: the choice moves to its points.
    Q_INVOKABLE void SELECT_GIFT(const QString &points);
    //! Hides every tile's highlight frame.
    void REST_BTN();
    //! Next: asks to confirm the chosen gift.
    Q_INVOKABLE void A_GIFT_BTN_CLICK();
    //! Back to where the form was opened from; the return fields stay as they are.
    Q_INVOKABLE void BACK_BTN_CLICK();
    void back() override { BACK_BTN_CLICK(); }

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("贈送禮物"), QStringLiteral("赠送礼物"));
    static inline const LANGModel L_NEXT = LANGModel(QStringLiteral("下一步"), QStringLiteral("下一步"));
    static inline const LANGModel L_MEMO = LANGModel(QStringLiteral("留言:"), QStringLiteral("留言:"));
    static inline const LANGModel L_MEMO_PROMPT =
        LANGModel(QStringLiteral("您可在此留言給她"), QStringLiteral("您可在此留言给她"));
    static inline const LANGModel L_50 = LANGModel(QStringLiteral("巧克力(50點)"), QStringLiteral("巧克力(50点)"));
    static inline const LANGModel L_100 = LANGModel(QStringLiteral("鮮花(100點)"), QStringLiteral("鲜花(100点)"));
    static inline const LANGModel L_150 = LANGModel(QStringLiteral("項鍊(150點)"), QStringLiteral("项链(150点)"));
    static inline const LANGModel L_200 = LANGModel(QStringLiteral("香水(200點)"), QStringLiteral("香水(200点)"));
    static inline const LANGModel L_300 = LANGModel(QStringLiteral("手錶(300點)"), QStringLiteral("手表(300点)"));
    static inline const LANGModel L_500 = LANGModel(QStringLiteral("鑽石(500點)"), QStringLiteral("钻石(500点)"));

    static inline const LANGModel AS_001A = LANGModel(QStringLiteral("送禮給 : "), QStringLiteral("送礼给 : "));
    static inline const LANGModel AS_001B = LANGModel(QStringLiteral("   目前點數"), QStringLiteral("   目前点数"));
    static inline const LANGModel AS_001C = LANGModel(QStringLiteral("點"), QStringLiteral("点"));
    static inline const LANGModel AS_002 =
        LANGModel(QStringLiteral("您贈送禮物已經完成"), QStringLiteral("您赠送礼物已经完成"));
    static inline const LANGModel AS_003 = LANGModel(QStringLiteral("送禮失敗 : 會員帳號密碼錯誤請重新登入"),
                                                     QStringLiteral("送礼失败 : 会员账号密码错误请重新登入"));
    static inline const LANGModel AS_004 = LANGModel(QStringLiteral("送禮失敗 : 每3分鐘只能送一次禮物"),
                                                     QStringLiteral("送礼失败 : 每3分钟只能送一次礼物"));
    static inline const LANGModel AS_005 =
        LANGModel(QStringLiteral("送禮失敗 : 點數不足"), QStringLiteral("送礼失败 : 点数不足"));
    static inline const LANGModel AS_006 = LANGModel(QStringLiteral("送禮失敗"), QStringLiteral("送礼失败"));
    static inline const LANGModel AS_007 = LANGModel(QStringLiteral("請選擇您要送的禮物再點選[下一步]"),
                                                     QStringLiteral("请选择您要送的礼物再点选[下一步]"));
    static inline const LANGModel AS_008A = LANGModel(QStringLiteral("請確認您要贈送禮物給主持人，會員帳號會扣"),
                                                      QStringLiteral("请确认您要赠送礼物给主持人，会员账号会扣"));
    static inline const LANGModel AS_008B = LANGModel(QStringLiteral("點"), QStringLiteral("点"));

Q_SIGNALS:
    void formChanged();
    void memoChanged();

private:
    //! The work of every showing: the header read again, the form empty.
    void refresh();
    static QString hostName(const QString &aid);

    QString m_giftPoint = QStringLiteral("");
    QString m_selected = QStringLiteral("");
    QString m_memo = QStringLiteral("");
};
