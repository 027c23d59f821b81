// The abuse report: a member ticks one of nine reasons for the host of the current action, may
// describe the matter, and sends.
#pragma once

#include "views/View.h"

#include <QStringList>
#include <QVariantList>

class REPORT_ABUSE_FORM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(REPORT_ABUSE_FORMController)
    QML_UNCREATABLE("made by the home view")
    Q_PROPERTY(QString MEMO READ MEMO WRITE setMEMO NOTIFY memoChanged)
    Q_PROPERTY(QString ABUSE READ ABUSE NOTIFY choiceChanged)
    //! The nine reason rows from the top: {code, label, checked, icon}.
    Q_PROPERTY(QVariantList rows READ rows NOTIFY choiceChanged)
    Q_PROPERTY(QStringList texts READ texts CONSTANT)

public:
    explicit REPORT_ABUSE_FORM(QObject *parent = nullptr);
    bool submitKey() override
    {
        REPORT_ABUSE_BTN_CLICK();
        return true;
    }
    //! The next showing clears the reason ticked (the description is kept).
    bool backLosesInput() const override { return !m_abuse.isEmpty(); }

    QString MEMO() const { return m_memo; }
    void setMEMO(const QString &t);
    //! The chosen reason code, empty while none is chosen.
    QString ABUSE() const { return m_abuse; }
    QVariantList rows() const;
    //! The send button, the description's caption and prompt, the note under the form.
    QStringList texts() const;

    Q_INVOKABLE void SELECT_ABUSE(const QString &code);
    Q_INVOKABLE void REPORT_ABUSE_BTN_CLICK();
    Q_INVOKABLE void BACK_BTN_CLICK() { back(); }

    void Handler_CON(const QString &key);
    void Handler_ACT(const QString &key);

    //! The codes the rows send, from the top.
    static const QStringList &codes();

    static inline const LANGModel AS_001 = LANGModel(QStringLiteral("您檢舉不當使用已經送出,我們會盡快處理."),
                                                     QStringLiteral("您检举不当使用已经送出,我们会尽快处理."));
    static inline const LANGModel AS_002 = LANGModel(QStringLiteral("檢舉不當使用失敗 : 會員帳號密碼錯誤請重新登入"),
                                                     QStringLiteral("检举不当使用失败 : 会员账号密码错误请重新登入"));
    static inline const LANGModel AS_003 =
        LANGModel(QStringLiteral("檢舉不當使用失敗 : 每3分鐘只能送一次檢舉不當使用"),
                  QStringLiteral("检举不当使用失败 : 每3分钟只能送一次检举不当使用"));
    static inline const LANGModel AS_004 =
        LANGModel(QStringLiteral("檢舉不當使用失敗"), QStringLiteral("检举不当使用失败"));
    static inline const LANGModel AS_005 =
        LANGModel(QStringLiteral("請選擇原因再點選[下一步]"), QStringLiteral("请选择原因再点选[下一步]"));

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("檢舉"), QStringLiteral("检举"));
    static inline const LANGModel L_NEXT =
        LANGModel(QStringLiteral("下一步"), QStringLiteral("下一步"), QStringLiteral("NEXT"));
    static inline const LANGModel L_MEMO = LANGModel(QStringLiteral("說明:"), QStringLiteral("说明:"));
    static inline const LANGModel L_PROMPT =
        LANGModel(QStringLiteral("請描述檢舉內容"), QStringLiteral("请描述检举内容"));
    static inline const LANGModel L_NOTE =
        LANGModel(QStringLiteral("經過查證屬實後，我們將會在24小時內刪除或封鎖其帳號"),
                  QStringLiteral("经过查证属实后，我们将会在24小时内删除或封锁其帐号"));
    static inline const LANGModel TYPE1 = LANGModel(QStringLiteral("此帳號令人反感"), QStringLiteral("此帐号令人反感"));
    static inline const LANGModel TYPE2 = LANGModel(QStringLiteral("此帳號過於裸露"), QStringLiteral("此帐号过于裸露"));
    static inline const LANGModel TYPE3 = LANGModel(QStringLiteral("此帳號內容不當"), QStringLiteral("此帐号内容不当"));
    static inline const LANGModel TYPE4 = LANGModel(QStringLiteral("此為詐騙帳號"), QStringLiteral("此为诈骗账号"));
    static inline const LANGModel TYPE5 = LANGModel(QStringLiteral("此為廣告帳號"), QStringLiteral("此为广告账号"));
    static inline const LANGModel TYPE6 = LANGModel(QStringLiteral("此為援交帳號"), QStringLiteral("此为援交账号"));
    static inline const LANGModel TYPE7 = LANGModel(QStringLiteral("她未滿18歲"), QStringLiteral("她未满18岁"));
    static inline const LANGModel TYPE8 =
        LANGModel(QStringLiteral("此為不雅發言內容帳號"), QStringLiteral("此为不雅发言内容账号"));
    static inline const LANGModel TYPE9 =
        LANGModel(QStringLiteral("此為色情視訊內容帳號"), QStringLiteral("此为色情视讯内容账号"));

Q_SIGNALS:
    void memoChanged();
    void choiceChanged();

private:
    //! Unticks every row (REST_BTN).
    void REST_BTN();

    QString m_memo = QStringLiteral("");
    QString m_abuse = QStringLiteral("");
};
