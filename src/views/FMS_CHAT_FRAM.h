// The room of one host: video, sound, chat and paid video.
#pragma once

#include "chat/REMOTING.h"
#include "comps/CALLOUT_CONTENT.h"
#include "comps/WEBVIEW_RICHTEXT.h"
#include "model/SayModel.h"
#include "platform/media/player.h"
#include "platform/media/preview.h"
#include "views/View.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QVideoSink>
#include <functional>
#include <optional>

class FMS;
class FmsModel;
namespace life {
class KeepAwake;
}

//! Enters a host's room on CON_105 (a host-state request through its own remoting client, then the
//! media connection), shows the connection's state, the host's video and the chat log, sends lines,
//! drives paid video from the billing messages, and leaves in one place (DISCONNECT).
//!
//! Everything the QML shows is a property here; every tap is one invokable. The host's decoded
//! frames land on videoSink(), which the QML's VideoOutput shows (setOutputSink()).
//!
//! One class, defined in a file per concern: FMS_CHAT_FRAM.cpp (entering, leaving, the
//! connection's status), _PAY (the billing messages, the pay buttons and their dialogs), _CHAT
//! (lines, chat status, the log), _LAYOUT (the keyboard bands, the layout, the view states),
//! _DEVICES (the own camera and microphone), _PICTURE (the host's surface, photo and the wait for
//! a picture), _ADDRESS (the host id in the media address).
class FMS_CHAT_FRAM : public View
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FMS_CHAT_FRAMController)
    QML_UNCREATABLE("made by the home view")

    Q_PROPERTY(QString initMsg READ initMsg NOTIFY displayChanged)
    Q_PROPERTY(QString topMsg READ topMsg NOTIFY displayChanged)
    Q_PROPERTY(QString captionText READ captionText NOTIFY displayChanged)
    Q_PROPERTY(bool captionVisible READ captionVisible NOTIFY displayChanged)
    Q_PROPERTY(QString overlayText READ overlayText NOTIFY displayChanged)
    Q_PROPERTY(bool overlayVisible READ overlayVisible NOTIFY displayChanged)
    Q_PROPERTY(bool pictureAwaited READ pictureAwaited NOTIFY displayChanged)
    Q_PROPERTY(QString photoSource READ photoSource NOTIFY photoSourceChanged)
    Q_PROPERTY(bool photoVisible READ photoVisible NOTIFY displayChanged)
    Q_PROPERTY(bool photoLoading READ photoLoading NOTIFY displayChanged)
    Q_PROPERTY(bool hostVideoVisible READ hostVideoVisible NOTIFY displayChanged)
    Q_PROPERTY(QString totalPayText READ totalPayText NOTIFY displayChanged)
    Q_PROPERTY(QString up2AcText READ up2AcText NOTIFY displayChanged)
    Q_PROPERTY(int buttonWidth READ buttonWidth NOTIFY layoutChanged)
    Q_PROPERTY(int videoBandHeight READ videoBandHeight NOTIFY layoutChanged)
    Q_PROPERTY(int middleBandHeight READ middleBandHeight NOTIFY layoutChanged)
    Q_PROPERTY(bool actionBarVisible READ actionBarVisible NOTIFY layoutChanged)
    Q_PROPERTY(bool keyboardUp READ keyboardUp NOTIFY layoutChanged)
    Q_PROPERTY(bool softKeyboardShown READ softKeyboardShown NOTIFY layoutChanged)
    Q_PROPERTY(int refits READ refits NOTIFY layoutChanged)
    Q_PROPERTY(QString sayText READ sayText WRITE setSayText NOTIFY sayTextChanged)
    Q_PROPERTY(bool camOn READ camOn NOTIFY devicesChanged)
    Q_PROPERTY(bool micOn READ micOn NOTIFY devicesChanged)
    Q_PROPERTY(bool turnDown READ turnDown NOTIFY devicesChanged)
    Q_PROPERTY(bool previewAVisible READ previewAVisible NOTIFY devicesChanged)
    Q_PROPERTY(bool previewBVisible READ previewBVisible NOTIFY devicesChanged)
    Q_PROPERTY(int previewWidth READ previewWidth NOTIFY devicesChanged)
    Q_PROPERTY(media::Preview *previewA READ previewA CONSTANT)
    Q_PROPERTY(media::Preview *previewB READ previewB CONSTANT)
    Q_PROPERTY(WEBVIEW_RICHTEXT *log READ log CONSTANT)
    Q_PROPERTY(CALLOUT_CONTENT *callout READ callout CONSTANT)
    Q_PROPERTY(QVideoSink *videoSink READ videoSink CONSTANT)
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)

public:
    explicit FMS_CHAT_FRAM(QObject *parent = nullptr);
    //! No back by key: leaving the room ends a visit that may be paid: only its own buttons leave it.
    bool backShown() const override { return false; }
    //! Escape closes the host switcher as its close button does; the room itself stays.
    bool backKey() override;
    ~FMS_CHAT_FRAM() override;

    // --- what the QML reads ----------------------------------------------------------------------
    QString initMsg() const { return m_initMsg; }
    QString topMsg() const { return m_topMsg; }
    QString captionText() const { return m_caption; }
    bool captionVisible() const { return m_captionVisible; }
    //! The video overlay: what the room put on it, else the wait for the host's picture.
    QString overlayText() const;
    bool overlayVisible() const;
    //! A host stream plays and its picture is awaited: none has come since the play started, or
    //! none for pictureStallMs() since the last one.
    bool pictureAwaited() const { return m_pictureAwaited; }
    //! How long a playing stream may go without a picture before the room shows it is waiting.
    static constexpr int pictureStallMs() { return 4000; }
    QString photoSource() const { return m_photoSource; }
    bool photoVisible() const { return m_photoVisible; }
    bool photoLoading() const { return m_photoLoading; }
    bool hostVideoVisible() const { return m_hostVideoVisible; }
    QString totalPayText() const { return m_totalPay; }
    QString up2AcText() const { return m_up2Ac; }
    int buttonWidth() const { return m_buttonWidth; }
    int videoBandHeight() const { return m_videoBandH; }
    int middleBandHeight() const { return m_middleBandH; }
    bool actionBarVisible() const { return m_actionBarVisible; }
    bool keyboardUp() const { return KEYBOARD_B; }
    // The soft keyboard is View::softKeyboardShown(), which every screen reads: the bands make
    // room for an on-screen keyboard; a physical one covers nothing and leaves the layout as it is.
    //! Plays the platform's input method reporting its on-screen keyboard shown or hidden, for
    //! every screen (View::setSoftKeyboardForTest), and lays the bands out for it. Tests of the
    //! phone's layout stand in for a phone's keyboard here.
    void setSoftKeyboardShown(bool shown);
    int refits() const { return m_refits; }
    QString sayText() const { return m_say; }
    void setSayText(const QString &text);
    bool camOn() const;
    bool micOn() const;
    bool turnDown() const { return BTN_TURN_DOWN; }
    bool previewAVisible() const { return m_previewA; }
    bool previewBVisible() const { return m_previewB; }
    int previewWidth() const { return m_previewWidth; }
    media::Preview *previewA() const { return MY_VIDEO[0]; }
    media::Preview *previewB() const { return MY_VIDEO[1]; }
    WEBVIEW_RICHTEXT *log() const { return WEBVIEW; }
    CALLOUT_CONTENT *callout() const { return CALLOUT; }
    //! Where the host's decoded frames land, QML or not.
    QVideoSink *videoSink() const;
    bool isOpen() const { return FRAM_STAT; }
    //! The host surface of this visit, or none.
    media::Player *hostPlayer() const { return remoteVideo; }
    REMOTING *remoting() const { return MY_REMOTING; }

    // --- taps (one per control) ------------------------------------------------------------------
    Q_INVOKABLE void PAY2_START();
    Q_INVOKABLE void PAY3_START();
    Q_INVOKABLE void PAY2_CLOSE();
    Q_INVOKABLE void PAY3_CLOSE();
    Q_INVOKABLE void CANCEL_PAY2_CHECK() { PAY2_CLOSE(); }
    Q_INVOKABLE void CANCEL_PAY3_CHECK() { PAY3_CLOSE(); }
    Q_INVOKABLE void OTHER_OPTION();
    Q_INVOKABLE void FMS_LIST_ALL_UPDATE_BTN_CLICK();
    Q_INVOKABLE void CALLOUT_OPEN();
    Q_INVOKABLE void DOSEND();
    Q_INVOKABLE void CLICK_VIDEO1();
    Q_INVOKABLE void CLICK_WEBVIEW();
    Q_INVOKABLE void CLICK_CAM();
    Q_INVOKABLE void CLICK_MIC();
    Q_INVOKABLE void CLICK_CAM_NU();
    //! The soft keyboard came up or went down (the input's focus on the desktop).
    Q_INVOKABLE void KEYBOARD_ACTIVATE();
    Q_INVOKABLE void KEYBOARD_DEACTIVATE();
    //! The Enter key in the input: the focus leaves every control; nothing is sent.
    Q_INVOKABLE void SAY_ENTER();
    //! The view's resize event: the size the room lays out in.
    Q_INVOKABLE void viewResized(int width, int height);
    //! The status of the host photo's request: 200 loaded, anything else not.
    Q_INVOKABLE void photoLoaded(int status);
    //! The QML VideoOutput's own sink; frames of videoSink() are handed on to it.
    Q_INVOKABLE void setOutputSink(QVideoSink *sink);

    void closeOverlays() override;

    //! A control's label in the device language ("BTN_FMS_LIST", "BTN_PAY2", ... "SAY_BTN").
    Q_INVOKABLE QString label(const QString &part) const;

    // --- the operations the room's parts share ---------------------------------------------------
    void DISCONNECT();
    void SET_CURRENTSTATE(const QString &state, const QString &text = QString());
    void TOP_MSG_SHOW(const QString &text = QString());
    void VIDEO1_MSG_SHOW(const QString &text);
    void VIDEO1_MSG_CLOSE();
    void LOADING_OPEN(const QString &text);
    void LOADING_CLOSE();
    void VIDEO_PHOTO_OPEN();
    void VIDEO_PHOTO_CLOSE();
    void CHECK_POPUP();
    void CHAT_STAT(FmsModel *record, const QString &code);
    QString RETURN_VIDEO_STAT() const;
    void r1(const QString &LTIME, const QString &SAY);
    void SET_MY_VIDEO();
    //! A send toggle (camera or microphone): flips its flag and, in one-to-one, tells the room.
    void toggleSend(QString &flag, const LANGModel &payText, const QString &offKey, const QString &onKey);
    void CLICK_CAM_SET();
    void CLICK_MIC_SET();
    void resize();

    QString LAST_EVET = QStringLiteral("");
    bool FRAM_STAT = false;
    bool KEYBOARD_B = false;
    bool BTN_TURN_DOWN = false;
    qint32 VIDEO_PHOTO_STAT = 0;
    qint32 VIDEO_PHOTO_STAT_LOAD = 0;
    QTimer TIMER_RESIZE;

    //! Whether a host id can stand as the last segment of the room's media address: no separator,
    //! escape, query or fragment sign, and not a step to this or the parent folder.
    static bool hostIdFitsAddress(const QString &aid);

    //! The keys of the billing-message table, in the order of its rows.
    static QStringList payKeys();
    //! Whether the last DOSEND's line is still waiting for the relay's word.
    int linesInFlight() const { return int(m_inFlight.size()); }
    bool hostStatePending() const { return m_hostStatePending; }

    static inline const LANGModel L_TITLE = LANGModel(QStringLiteral("視訊聊天"), QStringLiteral("视讯聊天"));
    static inline const LANGModel MOOD1_TITLE_DEFAULT = LANGModel(QStringLiteral("一對多"), QStringLiteral("一对多"));
    static inline const LANGModel MOOD2_TITLE_DEFAULT = LANGModel(QStringLiteral("一對一"), QStringLiteral("一对一"));

Q_SIGNALS:
    void displayChanged();
    void photoSourceChanged();
    void layoutChanged();
    void sayTextChanged();
    void devicesChanged();
    void openChanged();
    //! The focus is taken from every control (the keyboard goes down).
    void focusDropped();

protected:
    void shownEvent(bool shown) override;

private:
    void init();
    void Handler_REMOVING_EVENT(const QString &key);
    void Handler_CON(const QString &key);
    void Handler_FMS_NET(const QString &key);
    void Handler_ACT(const QString &key);
    void Handler_MSG_PAY(const QString &key);
    void Handler_MSG_SAY(const QString &key);
    void Handler_ALT(const QString &key);
    void Handler_REQUEST_END(const QString &key);
    //! Whether the call reporting its end now is one of the room's own client.
    bool ownCallReporting() const;
    void Handler_TIMER_RESIZE();
    void CONNECT();
    void makeConnection();
    void makeSurface();
    void dropSurface();
    //! Starts (a stream is attached) or ends the wait for the host's picture.
    void watchPicture(bool playing);
    void pictureArrived();
    //! The surface cleared, the play streams dropped, the photo shown.
    void clearHostPicture();
    //! The host's stream stopped: its picture cleared and the caption saying so.
    void hostStreamStopped();
    void setPictureAwaited(bool awaited);
    void hostStateFailed();
    void lineNotSent();
    void setKeepAwake(bool on);
    void dropFocus();
    void applyBands();
    void followInputMethod();
    //! The input method's keyboard came, went or moved: the bands follow a keyboard come or gone.
    void followSoftKeyboard();
    void setInitMsg(const QString &text);
    void setPhotoSource(const QString &source);
    QString rejectionText(const QVariant &payload) const;

    using PayArm = std::function<void(FMS_CHAT_FRAM *, const QVariant &)>;
    static const QHash<QString, PayArm> &payTable();

    static CALLOUT_CONTENT *CALLOUT;
    QPointer<media::Player> remoteVideo;
    FmsModel *FMS_DATA = nullptr;
    QPointer<REMOTING> MY_REMOTING;
    QPointer<FMS> m_fms;
    media::Preview *MY_VIDEO[3] = {nullptr, nullptr, nullptr};
    WEBVIEW_RICHTEXT *WEBVIEW = nullptr;
    QVideoSink *m_sink = nullptr;
    QPointer<QVideoSink> m_outputSink;
    life::KeepAwake *m_keepAwake = nullptr;

    struct Pending
    {
        QString text;
        SayPtr echo;
    };
    QList<Pending> m_inFlight;
    //! The line the relay just took, while the room connection may still refuse it.
    std::optional<Pending> m_justRelayed;
    bool m_hostStatePending = false;
    //! True while the room itself reports a host id it will not connect to.
    bool m_refusingHostId = false;

    QString m_initMsg;
    QString m_topMsg;
    QString m_caption;
    bool m_captionVisible = false;
    QString m_overlayText;
    bool m_overlayVisible = false;
    //! A host stream is attached to the surface and expected to send pictures.
    bool m_playing = false;
    bool m_pictureAwaited = false;
    //! Runs from each picture; its end means the stream has gone quiet.
    QTimer m_pictureStall;
    QString m_photoSource;
    bool m_photoVisible = false;
    bool m_photoLoading = false;
    //! The last load answer for the photo's present source; 0 while none came.
    int m_photoAnswer = 0;
    bool m_hostVideoVisible = true;
    QString m_totalPay;
    QString m_up2Ac;
    int m_buttonWidth = 64;
    //! How many buttons the last resolution of DEFAULT shared the width among; 0 before the first.
    int m_buttonCount = 0;
    int m_viewW = 320;
    int m_viewH = 480;
    int m_videoBandH = 240;
    int m_middleBandH = 0;
    bool m_actionBarVisible = true;
    //! The soft keyboard the bands were last laid out for (softKeyboardShown() then).
    bool m_bandsSoftKeyboard = false;
    int m_refits = 0;
    QString m_say = QStringLiteral("");
    bool m_previewA = false;
    bool m_previewB = true;
    int m_previewWidth = 0;
};
