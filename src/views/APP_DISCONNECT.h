// The network-lost screen: shown while the network is down, with nothing left open over it.
#pragma once

#include "views/View.h"

class APP_DISCONNECT : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(APP_DISCONNECTController)
    QML_UNCREATABLE("made by the home view")
    //! The busy indicator `LOADING`: made visible each time the screen is put on display.
    Q_PROPERTY(bool LOADING READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString text1 READ text1 CONSTANT)
    Q_PROPERTY(QString text2 READ text2 CONSTANT)
    Q_PROPERTY(QString loadingLabel READ loadingLabel CONSTANT)

public:
    explicit APP_DISCONNECT(QObject *parent = nullptr);
    //! No back by key: the network-lost screen has no way back but the network.
    bool backShown() const override { return false; }

    bool loading() const { return m_loading; }
    QString text1() const { return L_001.GET(); }
    QString text2() const { return L_002.GET(); }
    QString loadingLabel() const { return L_LOADING.GET(); }

    void Handler_ACT(const QString &key);
    //! Closes every popup, the loading overlay first and the room's host switcher last; the
    //! reconnect prompt stays, it is the way on.
    static void CLOSE_ALL();
    //! Takes the keyboard focus from every screen.
    static void CLEAR_FOCUS();

    static inline const LANGModel L_001 = LANGModel(QStringLiteral("網路異常"), QStringLiteral("网路异常"));
    static inline const LANGModel L_002 =
        LANGModel(QStringLiteral("請確認網路連接狀態後再試一次"), QStringLiteral("请确认网路连接状态后再试一次"));
    //! What a screen reader says for the busy indicator.
    static inline const LANGModel L_LOADING = LANGModel(QStringLiteral("連線中"), QStringLiteral("连线中"));

Q_SIGNALS:
    void loadingChanged();

protected:
    void shownEvent(bool shown) override;

private:
    bool m_loading = false;
};
