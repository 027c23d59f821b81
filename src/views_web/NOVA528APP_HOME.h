// The home view: the navigation controller. It shows one screen at a time by its view state,
// hears every screen and request key first, checks form payloads and calls the remoting client,
// resolves back, and handles network loss and the application's life in the background.
#pragma once

#include "model/LANGModel.h"
#include "views/View.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVideoSink>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QWindow;
class REMOTING;
class DesktopKeys;
class StartPace;
struct StoredAccount;

class FMS_MENU;
class UID_LOGON_FORM;
class FMS_FRAM;
class FMS_CHAT_FRAM;
class UID_SETUP_FORM;
class UID_PASSWORD_FORM;
class UID_REG1_FORM;
class UID_REG2_FORM;
class UID_UPDATE_FORM;
class UID_UPDATE_NAME_FORM;
class UID_UPDATE_PASSWORD_FORM;
class A_SHOW_FORM;
class A_GIFT_FORM;
class APP_HTML;
class REPORT_ABUSE_FORM;
class APP_DISCONNECT;
class UID_CONTACTUS_FORM;
class A_BBS_FORM;

namespace life {
class AppLife;
class KeepAwake;
} // namespace life
namespace net {
class Reachability;
}

// One property per screen: null until the screen is made, then the same object for the run.
#define NOVA_HOME_SCREENS(X)                                                                                           \
    X(FMS_MENU, FMS_MENU)                                                                                              \
    X(UID_LOGON, UID_LOGON_FORM)                                                                                       \
    X(FMS_FRAM, FMS_FRAM)                                                                                              \
    X(FMS_CHAT, FMS_CHAT_FRAM)                                                                                         \
    X(UID_SETUP, UID_SETUP_FORM)                                                                                       \
    X(UID_PASSWORD, UID_PASSWORD_FORM)                                                                                 \
    X(UID_REG1, UID_REG1_FORM)                                                                                         \
    X(UID_REG2, UID_REG2_FORM)                                                                                         \
    X(UID_UPDATE, UID_UPDATE_FORM)                                                                                     \
    X(UID_UPDATE_NAME, UID_UPDATE_NAME_FORM)                                                                           \
    X(UID_UPDATE_PASSWORD, UID_UPDATE_PASSWORD_FORM)                                                                   \
    X(A_SHOW, A_SHOW_FORM)                                                                                             \
    X(A_GIFT, A_GIFT_FORM)                                                                                             \
    X(APP_HTML, APP_HTML)                                                                                              \
    X(REPORT_ABUSE, REPORT_ABUSE_FORM)                                                                                 \
    X(APP_DISCONNECT, APP_DISCONNECT)                                                                                  \
    X(UID_CONTACTUS, UID_CONTACTUS_FORM)                                                                               \
    X(A_BBS, A_BBS_FORM)

class NOVA528APP_HOME : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Home)
    QML_SINGLETON
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    //! Whether the room's screen is to be made ahead of its first visit: from the first showing of
    //! a host list on, where the next tap may open a room.
    Q_PROPERTY(bool roomAhead READ roomAhead NOTIFY roomAheadChanged)
    //! Whether a picture in the decoders' format is to be drawn under the screens: from the first
    //! showing of a host list until one frame has shown it.
    Q_PROPERTY(bool videoWarmUp READ videoWarmUp NOTIFY videoWarmUpChanged)
    Q_PROPERTY(View *FMS_MENU READ screen_FMS_MENU NOTIFY screensChanged)
    Q_PROPERTY(View *UID_LOGON READ screen_UID_LOGON NOTIFY screensChanged)
    Q_PROPERTY(View *FMS_FRAM READ screen_FMS_FRAM NOTIFY screensChanged)
    Q_PROPERTY(View *FMS_CHAT READ screen_FMS_CHAT NOTIFY screensChanged)
    Q_PROPERTY(View *UID_SETUP READ screen_UID_SETUP NOTIFY screensChanged)
    Q_PROPERTY(View *UID_PASSWORD READ screen_UID_PASSWORD NOTIFY screensChanged)
    Q_PROPERTY(View *UID_REG1 READ screen_UID_REG1 NOTIFY screensChanged)
    Q_PROPERTY(View *UID_REG2 READ screen_UID_REG2 NOTIFY screensChanged)
    Q_PROPERTY(View *UID_UPDATE READ screen_UID_UPDATE NOTIFY screensChanged)
    Q_PROPERTY(View *UID_UPDATE_NAME READ screen_UID_UPDATE_NAME NOTIFY screensChanged)
    Q_PROPERTY(View *UID_UPDATE_PASSWORD READ screen_UID_UPDATE_PASSWORD NOTIFY screensChanged)
    Q_PROPERTY(View *A_SHOW READ screen_A_SHOW NOTIFY screensChanged)
    Q_PROPERTY(View *A_GIFT READ screen_A_GIFT NOTIFY screensChanged)
    Q_PROPERTY(View *APP_HTML READ screen_APP_HTML NOTIFY screensChanged)
    Q_PROPERTY(View *REPORT_ABUSE READ screen_REPORT_ABUSE NOTIFY screensChanged)
    Q_PROPERTY(View *APP_DISCONNECT READ screen_APP_DISCONNECT NOTIFY screensChanged)
    Q_PROPERTY(View *UID_CONTACTUS READ screen_UID_CONTACTUS NOTIFY screensChanged)
    Q_PROPERTY(View *A_BBS READ screen_A_BBS NOTIFY screensChanged)

public:
    //! Not default-constructible, so QML takes the application's instance through create().
    explicit NOVA528APP_HOME(QObject *parent);
    ~NOVA528APP_HOME() override;

    //! The one home view of the run (the last one made), or null.
    static NOVA528APP_HOME *instance();
    //! The QML singleton is the home view the application made.
    static NOVA528APP_HOME *create(QQmlEngine *, QJSEngine *);

    //! The view's initialise event: the set-up step.
    void init();
    //! The view's creation-complete event; the monitor probes probeUrl (the build's when empty).
    void init1(const QUrl &probeUrl = QUrl());
    //! Follows the window for the application's life (desktop: minimised or hidden is background).
    //! A window given before the creation-complete step is watched from that step on. Work the
    //! first frame does not need waits until that frame is on the screen.
    void watchWindow(QWindow *window);
    bool firstFrameShown() const;

    QString state() const { return m_state; }
    bool roomAhead() const;
    bool videoWarmUp() const;
    //! The warm-up picture hands its sink over here (StartPace::warmUpVideo).
    Q_INVOKABLE void warmUpVideo(QVideoSink *sink);
    //! The screen of a view state, or null while it is not made yet.
    View *screen(const QString &state) const { return m_screens.value(state); }
#define NOVA_HOME_GETTER(state, cls)                                                                                   \
    View *screen_##state() const                                                                                       \
    {                                                                                                                  \
        return screen(QStringLiteral(#state));                                                                         \
    }                                                                                                                  \
    cls *state##_screen() const;
    NOVA_HOME_SCREENS(NOVA_HOME_GETTER)
#undef NOVA_HOME_GETTER

    //! Every view state that shows a screen, in the table's order.
    static const QStringList &screenStates();

    REMOTING *MY_REMOTING() const
    {
        return m_remoting;
    }
    life::AppLife *appLife() const
    {
        return m_life;
    }
    life::KeepAwake *keepAwake() const
    {
        return m_keepAwake;
    }
    net::Reachability *MONITOR() const
    {
        return m_monitor;
    }
    QTimer *myTimer()
    {
        return &m_exitTimer;
    }

    //! Enters a view state (making its screen on first entry) without touching Model::currentState.
    void enterState(const QString &state);
    //! Enters a view state and writes its name into Model::currentState.
    void switchTo(const QString &state);

    //! "訪客" (in the device language) followed by a random whole number below 10000000.
    static QString guestName();

    // Handlers of the bus keys.
    void HandlerUID_LOGON(const QString &key);
    void Handler_FMS_LIST_ALL(const QString &key);
    void Handler_FMS_LIST(const QString &key);
    void Handler_UID_REG(const QString &key);
    void Handler_CON(const QString &key);
    void Handler_ACT_ALERT(const QString &key);
    void Handler_PAY(const QString &key);
    void Handler_ACT(const QString &key);
    void Handler_VER(const QString &key);
    void Handler_NET(const QString &key);
    void Handler_LOGON_END(const QString &key);

    // The application's life.
    void NET_STATUS(bool available);
    void DEACTIVATE_EVENT();
    void ACTIVATE_EVENT();
    void timerHandler();

    //! The buy-points address for the current user.
    static QString payAddress();

    //! How long the in-app buy-points page waits after its key; tests shorten it.
    void setPayDelayForTest(int ms)
    {
        m_payDelay = ms;
    }

    static inline const LANGModel C_001 = LANGModel(QStringLiteral("訪客"), QStringLiteral("访客"));
    static inline const LANGModel C_002 =
        LANGModel(QStringLiteral("您目前使用的是最新版本"), QStringLiteral("您目前使用的是最新版本"));
    static inline const LANGModel C_003 = LANGModel(QStringLiteral("不用更新!"), QStringLiteral("不用更新!"));
    static inline const LANGModel C_004 =
        LANGModel(QStringLiteral("請先登入會員才能使用[我的最愛]"), QStringLiteral("请先登入会员才能使用[我的最爱]"));
    static inline const LANGModel C_005 = LANGModel(QStringLiteral("請先登入會員才能使用[已消費主持人]"),
                                                    QStringLiteral("请先登入会员才能使用[已消费主持人]"));
    static inline const LANGModel C_006 =
        LANGModel(QStringLiteral("[主持人]不在線上"), QStringLiteral("[主持人]不在线上"));
    static inline const LANGModel C_007 =
        LANGModel(QStringLiteral("[主持人][一對多]忙線中"), QStringLiteral("[主持人][一对多]忙线中"));
    static inline const LANGModel C_008 =
        LANGModel(QStringLiteral("[主持人][一對一]忙線中"), QStringLiteral("[主持人][一对一]忙线中"));
    static inline const LANGModel C_009 =
        LANGModel(QStringLiteral("加入我的最愛完成!"), QStringLiteral("加入我的最愛完成!"));
    static inline const LANGModel C_010 =
        LANGModel(QStringLiteral("加入我的最愛失敗!"), QStringLiteral("加入我的最愛失敗!"));
    static inline const LANGModel C_011 = LANGModel(QStringLiteral("移除最愛完成"), QStringLiteral("移除最愛完成"));
    static inline const LANGModel C_012 = LANGModel(QStringLiteral("移除最愛失敗"), QStringLiteral("移除最愛失敗"));
    static inline const LANGModel C_013 = LANGModel(QStringLiteral("購買點數"), QStringLiteral("購買點數"));
    static inline const LANGModel C_014 =
        LANGModel(QStringLiteral("重新連線~返回上一頁!"), QStringLiteral("重新連線~返回上一頁!"));
    //! A log-in that could not reach the service.
    static inline const LANGModel C_015 = LANGModel(QStringLiteral("網路連線異常!"), QStringLiteral("网路连线异常!"));

Q_SIGNALS:
    void stateChanged();
    void roomAheadChanged();
    void videoWarmUpChanged();
    void screensChanged();
    //! A screen was made (at start or on first entry of its state).
    void screenCreated(const QString &state);

private:
    void SET_EVENT();
    void SET_ALERT_EVENT();
    void SET_EVENT_PAY();
    View *makeScreen(const QString &state);
    //! The start once the account store has answered: with the remembered account, or as a guest.
    void startWith(const QSharedPointer<StoredAccount> &row);
    void prepareRoomAfterList(FMS_FRAM *list);
    void logOut();
    void enterRoom();
    void showList(const QString &key);
    void back();
    bool guardsStop(const QString &key, bool listKey);
    bool isTulipa() const;
    static bool isGuest();

    QString m_state = QStringLiteral("");
    QHash<QString, View *> m_screens;
    REMOTING *m_remoting = nullptr;
    life::AppLife *m_life = nullptr;
    life::KeepAwake *m_keepAwake = nullptr;
    QPointer<QWindow> m_window;
    bool m_watching = false;
    net::Reachability *m_monitor = nullptr;
    QTimer m_exitTimer;
    bool m_exitArmed = false;
    bool m_logonPending = false;
    bool m_inLogonCall = false;
    //! The start waits for the account store (its key store) under the loading overlay.
    bool m_startWaitsForStore = false;
    //! While the network-lost screen is up the monitor asks again now and then: that screen has
    //! no button, and a device whose network never "changes" would leave the user stuck.
    QTimer m_retryTimer;
    int m_payDelay = 1000;
    StartPace *m_pace = nullptr;
    bool m_roomAheadArmed = false;
    QPointer<DesktopKeys> m_desktopKeys;
};
