// The room's life and its connection: made once for the run, entered on CON_105 and left in
// DISCONNECT alone, so that what a visit holds (its connection, its client, its surface) comes and
// goes in one place; the host-state answer and the connection's status are read here, each only
// for this visit's own calls.
#include "views/FMS_CHAT_FRAM.h"

#include "chat/FMS.h"
#include "chat/REMOTING.h"
#include "comps/CALLOUT_CONTENT.h"
#include "comps/WEBVIEW_RICHTEXT.h"
#include "model/Comp.h"
#include "model/FmsModel.h"
#include "model/UserModel.h"
#include "platform/life/keepawake.h"
#include "platform/media/player.h"
#include "platform/media/preview.h"
#include "platform/rtmp/netstream.h"
#include "views/FMS_CHAT_FRAM_TEXT.h"

#include <QRandomGenerator>

using namespace fmschat;

namespace {

using L = LANGModel;

const L T_LOADING(QStringLiteral("系統載入中請稍後.."), QStringLiteral("系统加载中请稍后.."));
const L T_ENTERING(QStringLiteral("取得包廂資訊請稍後.."), QStringLiteral("取得包厢信息请稍后.."));
const L T_FREE(QStringLiteral("準備連線請稍後.."), QStringLiteral("准备联机请稍后.."));
const L T_GUEST(QStringLiteral("訪客"), QStringLiteral("访客"));
const L T_114_NOTICE(QStringLiteral("伺服器連線失敗!請確認您的網路是否正常!"),
                     QStringLiteral("服务器联机失败!请确认您的网络是否正常!"));
const L T_114(QStringLiteral("伺服器連線失敗!"), QStringLiteral("服务器联机失败!"));
const L T_201(QStringLiteral("伺服器連線失敗!請重登入.."), QStringLiteral("服务器联机失败!请重登入.."));
const L T_202(QStringLiteral("伺服器連線成功!確認會員身份.."), QStringLiteral("服务器联机成功!确认会员身份.."));
const L T_OFFLINE(QStringLiteral("主持人離線"), QStringLiteral("主持人未联机"));
const L T_HOST(QStringLiteral("主持人: "), QStringLiteral("主持人: "));
const L T_LINKING(QStringLiteral("連線中"), QStringLiteral("联机中"));
const L T_SYS_ERR(QStringLiteral("系統異常"), QStringLiteral("系统异常"));
const L T_203_5B(QStringLiteral("重覆〕請重新進入聊天室包廂。"), QStringLiteral("重复〕请重新进入聊天室包厢。"));
const L T_203_7B(QStringLiteral(" 錯誤〕請重新進入聊天室。"), QStringLiteral(" 错误〕请重新进入聊天室。"));
const L T_203_99(QStringLiteral("您因為發言不當已經被請出聊天室"), QStringLiteral("您因为发言不当已经被请出聊天室"));
const L T_203_200B(QStringLiteral(" 離線不在線上"), QStringLiteral(" 未联机"));

} // namespace

// Shared by all instances of the screen. The first one to run init creates it and is its parent,
// so other instances may use it but must not clear it.
CALLOUT_CONTENT *FMS_CHAT_FRAM::CALLOUT = nullptr;

FMS_CHAT_FRAM::FMS_CHAT_FRAM(QObject *parent) : View(QStringLiteral("FMS_CHAT"), &L_TITLE, parent)
{
    init();
}

// After DISCONNECT m_fms is already clear, so this branch matters for a client that was made but
// whose room was not left. It is reset before it is deleted so that it ends its work while the
// screen still exists.
FMS_CHAT_FRAM::~FMS_CHAT_FRAM()
{
    if (m_fms) {
        m_fms->RESET();
        delete m_fms.data();
    }
    // Only the instance that owns the callout clears the shared pointer. The object itself goes
    // with the other children once this body is done, and the next instance then makes a new one.
    if (CALLOUT && CALLOUT->parent() == this)
        CALLOUT = nullptr;
}

// Builds the parts that live as long as the screen, subscribes to the model's keys, and only then
// prepares the first room client and the timers. The host's player is left to CONNECT.
void FMS_CHAT_FRAM::init()
{
    if (!CALLOUT)
        CALLOUT = new CALLOUT_CONTENT(this);
    WEBVIEW = new WEBVIEW_RICHTEXT(this);
    m_keepAwake = new life::KeepAwake(this);

    // INIT reads nothing from the room's record, so it can be set before FMS_DATA is taken over on
    // the next line.
    SET_CURRENTSTATE(QStringLiteral("INIT"), T_LOADING.GET());
    FMS_DATA = Model::FMS;
    // The host's player is made when a room connects: it opens the codecs, which start-up does
    // not need.
    for (auto &p : MY_VIDEO)
        p = new media::Preview(this);
    // Needs both previews from the loop above, since it sets a transform on one of them even when
    // there is no camera.
    SET_MY_VIDEO();

    listen(Model::FMS_CHAT_REMOVING_EVENT, &FMS_CHAT_FRAM::Handler_REMOVING_EVENT);
    for (const QString &k : {Model::CON_105, Model::CON_218, Model::CON_219})
        listen(k, &FMS_CHAT_FRAM::Handler_CON);
    for (const QString &k : {Model::ERR_101, Model::NET_112, Model::NET_114, Model::NET_200, Model::NET_201,
                             Model::NET_202, Model::NET_203, Model::NET_204, Model::NET_205})
        listen(k, &FMS_CHAT_FRAM::Handler_FMS_NET);
    for (const QString &k : {Model::ACT_220, Model::ACT_221, Model::ACT_222, Model::ACT_223, Model::ACT_224,
                             Model::ACT_225, Model::ACT_235, Model::ACT_240, Model::ACT_275})
        listen(k, &FMS_CHAT_FRAM::Handler_ACT);
    // Subscribes to 100 to 115 and 120 to 170, which is 67 keys and more than payTable has arms
    // for. Those without an arm still reach Handler_MSG_PAY and change LAST_EVET, which the repeat
    // checks of messages 143 and 152 depend on.
    for (int n = 100; n <= 170; ++n) {
        if (n > 115 && n < 120)
            continue;
        listen(u"MSG_PAY_" + QString::number(n), &FMS_CHAT_FRAM::Handler_MSG_PAY);
    }
    for (const QString &k :
         {Model::MSG_SAY_100, Model::MSG_SAY_101, Model::MSG_SAY_102, Model::MSG_SAY_103, Model::MSG_SAY_104})
        listen(k, &FMS_CHAT_FRAM::Handler_MSG_SAY);
    for (const QString &k : {Model::ALT_100, Model::ALT_101, Model::ALT_102, Model::ALT_103})
        listen(k, &FMS_CHAT_FRAM::Handler_ALT);
    // The ends of the two requests the room makes through its own client: which one a failure
    // key belongs to decides what the room shows.
    for (const QString &k : {Model::NET_113, Model::ACT_272, Model::ACT_115})
        listen(k, &FMS_CHAT_FRAM::Handler_REQUEST_END);

    makeConnection();

    // Layout changes come in bursts, so one shot after half a second does a single refit for all
    // requests made in the meantime; see resize.
    TIMER_RESIZE.setSingleShot(true);
    TIMER_RESIZE.setInterval(500);
    connect(&TIMER_RESIZE, &QTimer::timeout, this, &FMS_CHAT_FRAM::Handler_TIMER_RESIZE);
    // Started again by each decoded picture. If it runs out while the stream should be playing,
    // pictures have stopped coming and the waiting notice returns until the next one.
    m_pictureStall.setSingleShot(true);
    m_pictureStall.setInterval(pictureStallMs());
    connect(&m_pictureStall, &QTimer::timeout, this, [this] { setPictureAwaited(m_playing); });
    followInputMethod();
    // Gives the bands a first value even when there is no input method to follow or its keyboard
    // is hidden, in which case setSoftKeyboardShown changes nothing.
    applyBands();
    resize();
}

void FMS_CHAT_FRAM::makeConnection()
{
    // Slot 1 of Model::FMS_DATA holds the room client. An object already there is kept, so CONNECT
    // and the NET_112 branch can both call this without making two. m_fms may then be null if this
    // screen did not make that object, which is why callers test it.
    if (Model::FMS_DATA.size() > 1 && Model::FMS_DATA.at(1).value<QObject *>())
        return;
    m_fms = new FMS(Model::USER, Model::ROOM, 1, this);
    // Fills the list up to index 1 so that the assignment below has a place to go. With an empty
    // list, slot 0 is left as an invalid value.
    while (Model::FMS_DATA.size() < 2)
        Model::FMS_DATA.append(QVariant());
    Model::FMS_DATA[1] = QVariant::fromValue<QObject *>(m_fms.data());
}

void FMS_CHAT_FRAM::Handler_CON(const QString &key)
{
    if (key == Model::CON_105) {
        // A late result or an edition's log-in guard may enter while a room is open: that room is
        // left first, so the new visit starts from a fresh connection and client.
        if (FRAM_STAT)
            DISCONNECT();
        record(Model::CON_105);
        videoSink(); // the host's picture has somewhere to go from the first visit on
        if (CALLOUT)
            CALLOUT->close();
        FRAM_STAT = true;
        Q_EMIT openChanged();
        Model::PAY_AUTO = QStringLiteral("0");
        Model::PUT = QStringLiteral("FMS_CHAT_FRAM");
        CONNECT();
    } else if (key == Model::CON_218 || key == Model::CON_219) {
        // A price declined ends only the wait it opened: a confirmation reached from a mode that
        // bills already (the own camera's pay prompt, say) leaves that mode and its stop button.
        if (state() == u"PAY2_CHECK" || state() == u"PAY3_CHECK")
            SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
    }
}

void FMS_CHAT_FRAM::CONNECT()
{
    // Takes the host's id left in Model::PUT_DATA, prepares the client and the player, and asks
    // for the host's state. The room connection is not opened here: that happens in
    // Handler_FMS_NET when NET_112 arrives.
    FMS_DATA->AID = Model::PUT_DATA;
    SET_CURRENTSTATE(QStringLiteral("INIT"), T_ENTERING.GET());
    makeConnection();
    makeSurface();
    if (!MY_REMOTING)
        MY_REMOTING = new REMOTING(this);
    // Raised before the request is made, so that a failure reported from inside the call is
    // already taken as the host-state request's own.
    m_hostStatePending = true;
    if (!hostIdFitsAddress(FMS_DATA->AID)) {
        // The host id becomes a path segment of the media server's address: one that could step
        // into another application is refused as the host-state request failing.
        m_refusingHostId = true;
        // No client is reporting at this moment, so ownCallReporting would be false and the key
        // would pass for another screen's. The flag around the call makes Handler_FMS_NET treat it
        // as the room's own, which works only while the handlers run inside fire.
        fire(Model::NET_114);
        m_refusingHostId = false;
    } else {
        MY_REMOTING->FMS_LIST(FMS_DATA->AID);
    }
    // From here on the steps also run after a refused id: the visit stays open, showing the
    // failure, until DISCONNECT ends it.
    setKeepAwake(true);
    SET_MY_VIDEO();
    CLICK_MIC_SET();
    CLICK_CAM_SET();
    resize();
}

void FMS_CHAT_FRAM::Handler_REMOVING_EVENT(const QString &)
{
    DISCONNECT();
}

void FMS_CHAT_FRAM::DISCONNECT()
{
    // Leaving can be asked for several times, by the removing event, by ACT_275, by the list
    // button or by a new entry. Only the first call for a visit does the work.
    if (!FRAM_STAT)
        return;
    // Lowered before anything is torn down. A NET_204 caused by closing the connection then finds
    // the room closed and shows no offline alert.
    FRAM_STAT = false;
    Q_EMIT openChanged();
    // The loaded mark and the source belong to this host's photo. If they stayed, the next
    // VIDEO_PHOTO_OPEN would show a photo as ready before its own had loaded.
    VIDEO_PHOTO_STAT_LOAD = 0;
    setPhotoSource(QString());
    FMS_DATA->RESET();
    if (Model::FMS_DATA.size() > 1) {
        if (m_fms) {
            // The connection is ended at once, while the object lives until control is back in the
            // event loop. Clearing the slot below lets makeConnection build a fresh client for the
            // next visit.
            m_fms->RESET();
            // A key fired from inside one of its calls may be what brought the room here.
            m_fms->deleteLater();
            m_fms.clear();
        }
        Model::FMS_DATA[1] = QVariant();
    }
    if (MY_REMOTING) {
        // Deleted later for the same reason as the room client. With the pointer cleared,
        // ownCallReporting is false, so a late end of one of its calls cannot touch the next
        // visit.
        MY_REMOTING->deleteLater();
        MY_REMOTING.clear();
    }
    m_hostStatePending = false;
    // Lines still without an answer are forgotten with the visit; their text is not put back into
    // the input.
    m_inFlight.clear();
    m_justRelayed.reset();
    // The wait ends before the player goes, so no timeout or late picture can bring the waiting
    // notice back in a closed room.
    watchPicture(false);
    dropSurface();
    SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
    Comp::ALERT_FMS_MSG_CLOSE();
    TOP_MSG_SHOW();
    VIDEO1_MSG_CLOSE();
    WEBVIEW->RESET();
    setKeepAwake(false);
    Q_EMIT displayChanged();
}

void FMS_CHAT_FRAM::shownEvent(bool shown)
{
    // The screen is kept awake only while the view is shown and a room is open; hiding the view
    // releases it, and showing it again takes it back.
    setKeepAwake(shown && FRAM_STAT);
}

void FMS_CHAT_FRAM::setKeepAwake(bool on)
{
    if (m_keepAwake)
        m_keepAwake->setOn(on);
}

bool FMS_CHAT_FRAM::backKey()
{
    // Returns true when the key was used up. Only an open callout uses it; otherwise the key is
    // left to the caller.
    if (!CALLOUT || !CALLOUT->isOpen())
        return false;
    CALLOUT->close();
    return true;
}

void FMS_CHAT_FRAM::closeOverlays()
{
    if (CALLOUT)
        CALLOUT->close();
}

void FMS_CHAT_FRAM::hostStateFailed()
{
    // Once this is cleared, a further failure key is no longer taken as the host-state request's;
    // the handlers then look at unsent lines instead.
    m_hostStatePending = false;
    Comp::ALERT_FMS_MSG_OPEN(this, T_114_NOTICE.GET());
    SET_CURRENTSTATE(QStringLiteral("INIT"), T_114.GET());
}

bool FMS_CHAT_FRAM::ownCallReporting() const
{
    // Tells whether the client that is reporting the end of a call right now is the room's. The
    // answer has meaning only while such a key is being handled.
    return MY_REMOTING && REMOTING::reportingClient() == MY_REMOTING.data();
}

void FMS_CHAT_FRAM::Handler_REQUEST_END(const QString &key)
{
    // Every screen's client ends its calls with these keys: only the room's own calls end its
    // host-state request or decide what became of its line.
    if (!ownCallReporting())
        return;
    // The host-state request has ended, so later failures concern sent lines. Nothing is shown for
    // this key.
    if (key == Model::NET_113) {
        m_hostStatePending = false;
    } else if (key == Model::ACT_272) {
        // A request that could not be made, or was answered with nothing.
        if (m_hostStatePending)
            hostStateFailed();
        else if (!m_inFlight.isEmpty())
            lineNotSent();
    } else if (key == Model::ACT_115) {
        // Answers are matched to lines by order, the oldest first. With lines A and B in flight,
        // the first ACT_115 takes A out and remembers it, and B stays for the next answer.
        if (!m_inFlight.isEmpty()) {
            // The room connection sends it on right after this and may still refuse it.
            m_justRelayed = m_inFlight.takeFirst();
            // The mark lasts only until control returns to the event loop. A refusal fired in the
            // same pass is about this line; one that comes later must not take it back.
            QTimer::singleShot(0, this, [this] { m_justRelayed.reset(); });
        }
    }
}

void FMS_CHAT_FRAM::Handler_FMS_NET(const QString &key)
{
    const QVariant p = payload(key);
    // Each of these ends the connection that carried the host's stream: no picture can come.
    if (key == Model::NET_201 || key == Model::NET_203 || key == Model::NET_204 || key == Model::ERR_101) {
        // The room connection says nothing of its streams when it goes; the room clears the
        // host's picture, or the last one would stay as if it still played. The caption is left
        // as it stood: the status it would be written from belongs to the connection just gone.
        if (m_playing || (remoteVideo && remoteVideo->videoStream()))
            clearHostPicture();
        watchPicture(false);
    }
    if (key == Model::NET_112) {
        // As an answer, the key is this visit's only when the room's own client asked: another
        // client's query, or one of a visit already left, says nothing of this room. Heard
        // outside an answer, it is the pay prompt's "付費進入包廂".
        const bool answer = REMOTING::reporting();
        if (answer && !ownCallReporting())
            return;
        if (answer)
            m_hostStatePending = false;
        const bool connecting = m_fms && (FMS_DATA->LOAD_CHK == 1 || FMS_DATA->LOAD_CHK == -999);
        if (FRAM_STAT && !answer && connecting) {
            // The prompt has set Model.PAY_AUTO and closed; with the connection there already
            // the room stays as it is, rather than waiting in INIT for a connect that never comes.
        } else if (FRAM_STAT) {
            SET_CURRENTSTATE(QStringLiteral("INIT"), T_FREE.GET());
            if (Model::USER->NAME.isEmpty())
                Model::USER->NAME = T_GUEST.GET() + QString::number(QRandomGenerator::global()->bounded(10000000));
            makeConnection();
            if (m_fms)
                m_fms->DOCONNECT();
            VIDEO_PHOTO_OPEN();
        }
    } else if (key == Model::NET_114) {
        const bool own = ownCallReporting() || m_refusingHostId;
        if (own && m_hostStatePending) {
            hostStateFailed();
        } else {
            // A refused line leaves the room as it was: the connection is up, and INIT would
            // leave the user only the buttons that leave the room.
            Comp::ALERT_FMS_MSG_OPEN(this, T_114_NOTICE.GET());
            if (own && !m_inFlight.isEmpty())
                lineNotSent();
        }
    } else if (key == Model::NET_201) {
        Comp::ALERT_FMS_MSG_OPEN(this, T_201.GET());
        SET_CURRENTSTATE(QStringLiteral("INIT"), T_201.GET());
    } else if (key == Model::NET_202) {
        r1(QStringLiteral("99"), QStringLiteral("1"));
        SET_CURRENTSTATE(QStringLiteral("INIT"), T_202.GET());
        r1(QStringLiteral("99"), QStringLiteral("2"));
        r1(QStringLiteral("0"), T_202.GET());
    } else if (key == Model::NET_203) {
        const QString t = rejectionText(p);
        SET_CURRENTSTATE(QStringLiteral("INIT"), t);
        if (FRAM_STAT)
            Comp::ALERT_FMS_MSG_OPEN(this, t);
    } else if (key == Model::NET_204) {
        // The close that follows a refusal is part of it: the refusal's reason stays shown.
        if (FRAM_STAT && LAST_EVET != Model::NET_203) {
            CHECK_POPUP();
            SET_CURRENTSTATE(QStringLiteral("INIT"), T_OFFLINE.GET());
            Comp::ALERT_FMS_MSG_OPEN(this, T_OFFLINE.GET());
        }
    } else if (key == Model::ERR_101) {
        CHECK_POPUP();
        SET_CURRENTSTATE(QStringLiteral("INIT"), T_OFFLINE.GET());
        Comp::ALERT_FMS_MSG_OPEN(this, T_OFFLINE.GET());
    }
    LAST_EVET = key;
}

QString FMS_CHAT_FRAM::rejectionText(const QVariant &payload) const
{
    // Expects a map whose "application" entry holds STAT and DATA. STAT "6" with DATA "50" gives
    // 登入失敗：〔線上人數已達50人限制〕 and the request to enter again. A report without that entry gives the
    // system error with 203, and an unlisted STAT gives empty text.
    const QVariantMap report = payload.toMap();
    const QVariantMap app = report.value(QStringLiteral("application")).toMap();
    if (app.isEmpty())
        return T_SYS_ERR.GET() + u"203";
    const QString stat = text(app.value(QStringLiteral("STAT")));
    const QString data = text(app.value(QStringLiteral("DATA")));
    // The connection id is taken from the room's own record, not from the report, so STAT 5 and 7
    // name the id this client connected with.
    const QString id = FMS_DATA->CONNECT_ID;
    if (stat == u"2")
        return T_203_2.GET();
    if (stat == u"3")
        return T_203_3.GET();
    if (stat == u"4")
        return T_203_4.GET();
    if (stat == u"5")
        return T_203_5A.GET() + id + T_203_5B.GET();
    if (stat == u"6")
        return T_203_6A.GET() + data + T_203_6B.GET();
    if (stat == u"7")
        return T_203_5A.GET() + id + T_203_7B.GET();
    if (stat == u"-99")
        return T_203_99.GET();
    if (stat == u"-200")
        return T_203_200A.GET() + FMS_DATA->NAME + T_203_200B.GET();
    return QStringLiteral("");
}

void FMS_CHAT_FRAM::Handler_ACT(const QString &key)
{
    // The stream arrives with ACT_222, is reported as playing with ACT_223 and ends with ACT_221.
    // The other keys bring chat status, a chat line, or the order to leave the room.
    const QVariant p = payload(key);
    if (key == Model::ACT_222) {
        // Null when the payload holds no stream. The player is then emptied, and watchPicture is
        // told that no picture is expected.
        auto *stream = p.value<rtmp::NetStream *>();
        if (remoteVideo) {
            if (stream) {
                remoteVideo->setVideoStream(stream);
            } else {
                remoteVideo->setVideoStream(nullptr);
                remoteVideo->reset();
            }
        }
        // Until its first picture the stream only shows black: the room says what it waits for,
        // also after the server's word that the stream plays.
        watchPicture(stream && remoteVideo);
        LOADING_OPEN(T_VIDEO_WAIT.GET());
    } else if (key == Model::ACT_223) {
        // This lowers only the explicit overlay. overlayVisible goes on reporting the wait until
        // the first picture is decoded, because VIDEO_PHOTO_CLOSE makes the video area visible.
        LOADING_CLOSE();
        VIDEO_PHOTO_CLOSE();
        VIDEO1_MSG_SHOW(T_HOST.GET() + FMS_DATA->NAME + u' ' + RETURN_VIDEO_STAT() + T_LINKING.GET());
    } else if (key == Model::ACT_221) {
        hostStreamStopped();
    } else if (key == Model::ACT_235) {
        // The list holds the room record and the status code. With entries missing, the record is
        // null and CHAT_STAT uses the room's own; an empty code is ignored there.
        const QVariantList a = p.toList();
        CHAT_STAT(a.value(0).value<FmsModel *>(), text(a.value(1)));
    } else if (key == Model::ACT_240) {
        WEBVIEW->R1(FMS_DATA, p.value<SayPtr>());
    } else if (key == Model::ACT_275) {
        DISCONNECT();
    }
}
