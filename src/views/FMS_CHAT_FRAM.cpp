// The room screen: entering and leaving, connection status, paid video and billing messages,
// sending lines and chat status, keyboard and own camera, layout and display surfaces.
#include "views/FMS_CHAT_FRAM.h"

#include "chat/FMS.h"
#include "chat/FMS_CAMERA.h"
#include "chat/REMOTING.h"
#include "comps/ALERT_OPTION_MSG.h"
#include "comps/ALERT_PAY2_CONFORM_MSG.h"
#include "comps/ALERT_PAY3_CONFORM_MSG.h"
#include "comps/CALLOUT_CONTENT.h"
#include "comps/ServerText.h"
#include "comps/WEBVIEW_RICHTEXT.h"
#include "model/AppModel.h"
#include "model/Comp.h"
#include "model/Convert.h"
#include "model/FmsModel.h"
#include "model/PhotoAddress.h"
#include "model/UserModel.h"
#include "platform/capture/camera.h"
#include "platform/life/keepawake.h"
#include "platform/media/player.h"
#include "platform/media/preview.h"
#include "platform/rtmp/netstream.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QRandomGenerator>
#include <QScreen>
#include <QSysInfo>
#include <QUrl>

namespace {

using L = LANGModel;

// Entering, leaving and the connection's status.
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
const L T_NO_HOST(QStringLiteral("尚未選擇主持人!"), QStringLiteral("尚未选择主持人!"));
const L T_VIDEO_WAIT(QStringLiteral("主持人視訊準備中"), QStringLiteral("主持人视讯准备中"));
const L T_HOST(QStringLiteral("主持人: "), QStringLiteral("主持人: "));
const L T_LINKING(QStringLiteral("連線中"), QStringLiteral("联机中"));
const L T_SYS_ERR(QStringLiteral("系統異常"), QStringLiteral("系统异常"));
const L T_203_2(QStringLiteral("會員登入失敗：帳號密碼錯誤請重新輸入。"),
                QStringLiteral("会员登入失败：账号密码错误请重新输入。"));
const L T_203_3(QStringLiteral("會員登入失敗：帳號重覆登入"), QStringLiteral("会员登入失败：账号重复登入"));
const L T_203_4(QStringLiteral("會員登入失敗：〔匿稱重覆〕請重新進入聊天室包廂。"),
                QStringLiteral("会员登入失败：〔匿称重复〕请重新进入聊天室包厢。"));
const L T_203_5A(QStringLiteral("會員登入失敗：〔連線編號 "), QStringLiteral("会员登入失败：〔联机编号 "));
const L T_203_5B(QStringLiteral("重覆〕請重新進入聊天室包廂。"), QStringLiteral("重复〕请重新进入聊天室包厢。"));
const L T_203_6A(QStringLiteral("登入失敗：〔線上人數已達"), QStringLiteral("登入失败：〔在线人数已达"));
const L T_203_6B(QStringLiteral("人限制〕請重新進入聊天室包廂。"), QStringLiteral("人限制〕请重新进入聊天室包厢。"));
const L T_203_7B(QStringLiteral(" 錯誤〕請重新進入聊天室。"), QStringLiteral(" 错误〕请重新进入聊天室。"));
const L T_203_99(QStringLiteral("您因為發言不當已經被請出聊天室"), QStringLiteral("您因为发言不当已经被请出聊天室"));
const L T_203_200A(QStringLiteral("主持人 "), QStringLiteral("主持人 "));
const L T_203_200B(QStringLiteral(" 離線不在線上"), QStringLiteral(" 未联机"));

// Paid video and billing messages.
const L T_PRICE2(QStringLiteral("和主持人[一對多]每分鐘"), QStringLiteral("和主持人[一对多]每分钟"));
const L T_PRICE3(QStringLiteral("和主持人[一對一]每分鐘"), QStringLiteral("和主持人[一对一]每分钟"));
const L T_POINT(QStringLiteral("點"), QStringLiteral("点"));
const L T_OPTION_GUEST(QStringLiteral("請先登入會員才能使用[其他功能]"),
                       QStringLiteral("请先登入会员才能使用[其他功能]"));
const L T_FAV_GUEST(QStringLiteral("請先登入會員才能使用[我的最愛]"), QStringLiteral("请先登入会员才能使用[我的最爱]"));
const L T_101(QStringLiteral("您的點數不足無法[一對多]請購買點數"),
              QStringLiteral("您的点数不足无法[一对多]请购买点数"));
const L T_102(QStringLiteral("您的點數不足無法使用[一對一]請購買點數"),
              QStringLiteral("您的点数不足无法使用[一对一]请购买点数"));
const L T_103(QStringLiteral("目前正和主持人[一對一]~請先停止[一對一]才能啟動[一對多]"),
              QStringLiteral("目前正和主持人[一对一]~请先停止[一对一]才能启动[一对多]"));
// Each refusal names the mode that was asked for.
const L T_104(QStringLiteral("主持人未連線不可以啟動[一對多]"), QStringLiteral("主持人未联机不可以启动[一对多]"));
const L T_105(QStringLiteral("系統尚未連線不可以啟動[一對一]"), QStringLiteral("系统尚未联机不可以启动[一对一]"));
const L T_106(QStringLiteral("系統尚未連線不可以啟動[一對多]"), QStringLiteral("系统尚未联机不可以启动[一对多]"));
const L T_107(QStringLiteral("系統尚未連線不可以啟動[一對一]"), QStringLiteral("系统尚未联机不可以启动[一对一]"));
const L T_110(QStringLiteral("請先登入才能使用[一對多]"), QStringLiteral("请先登入才能使用[一对多]"));
const L T_111(QStringLiteral("請先登入才能使用[一對一]"), QStringLiteral("请先登入才能使用[一对一]"));
const L T_120(QStringLiteral("會員正在登入系統中.."), QStringLiteral("会员正在登入系统中.."));
const L T_121A(QStringLiteral("等候主持人 "), QStringLiteral("等候主持人 "));
const L T_121B(QStringLiteral(" 回應"), QStringLiteral(" 回应"));
const L T_122(QStringLiteral("會員登入完成"), QStringLiteral("会员登入完成"));
const L T_126(QStringLiteral("非會員 。"), QStringLiteral("非会员 。"));
const L T_129B(QStringLiteral(" 重覆〕請重新進入聊天室包廂。"), QStringLiteral(" 重复〕请重新进入聊天室包厢。"));
const L T_130B(QStringLiteral(" 錯誤〕請重新進入聊天室包廂。"), QStringLiteral(" 错误〕请重新进入聊天室包厢。"));
const L T_138(QStringLiteral("免費文字聊天開始"), QStringLiteral("免费文字聊天开始"));
const L T_142(QStringLiteral("免費視訊開啟"), QStringLiteral("免费视讯开启"));
const L T_146A(QStringLiteral("] 免費視訊準備中請稍候!視訊將在 "), QStringLiteral("] 免费视讯准备中请稍候!视讯将在 "));
const L T_146B(QStringLiteral(" 秒後自動開啟!"), QStringLiteral(" 秒后自动开启!"));
const L T_147(QStringLiteral("[一對多]啟動等待主持人回應"), QStringLiteral("[一对多]启动等待主持人回应"));
const L T_148(QStringLiteral("主持人同意啟動[一對多]開始計費"), QStringLiteral("主持人同意启动[一对多]开始计费"));
const L T_149(QStringLiteral("[一對多]開始"), QStringLiteral("[一对多]开始"));
const L T_151A(QStringLiteral("[一對多]切換 主持人 "), QStringLiteral("[一对多]切换 主持人 "));
const L T_151B(QStringLiteral(" 切換 "), QStringLiteral(" 切换 "));
const L T_151C(QStringLiteral("區，停止[一對多]計費!!將在 "), QStringLiteral("区，停止[一对多]计费!!将在 "));
const L T_151D(QStringLiteral(" 秒後您會關閉[一對多]!)"), QStringLiteral(" 秒后您会关闭[一对多]!)"));
const L T_152_CAPTION(QStringLiteral("[一對多]忙線中"), QStringLiteral("[一对多]忙线"));
const L T_152_TOP(QStringLiteral("[一對多]忙線中您必需啟動[一對多]付費才能和主持人視訊"),
                  QStringLiteral("[一对多]忙线中您必需启动[一对多]付费才能和主持人视讯"));
const L T_155(QStringLiteral("[一對一]啟動等待主持人回應"), QStringLiteral("[一对一]启动等待主持人回应"));
const L T_157(QStringLiteral("一對一]開始"), QStringLiteral("一对一]开始"));
const L T_159(QStringLiteral("[一對一]忙線中"), QStringLiteral("[一对一]忙线中"));
const L T_163(QStringLiteral("主持人不同意和你[一對一]或[一對多]"),
              QStringLiteral("主持人不同意和你[一对一]或[一对多]"));
const L T_164(QStringLiteral("主持人在線上"), QStringLiteral("主持人在线"));
const L T_165B(QStringLiteral(" 離線，系統將自動登出包廂，請重新邀請其他主持人!"),
               QStringLiteral(" 脱机，系统将自动注销包厢，请重新邀请其他主持人!"));

// Sending lines and chat status.
const L T_PAY_SAY_A(QStringLiteral("您必需付費 "), QStringLiteral("您必需付费 "));
const L T_PAY_SAY_B(QStringLiteral(" 才可以發言"), QStringLiteral(" 才可以发言"));
const L T_NOT_CONNECTED(QStringLiteral("尚未連線完成不可以發言"), QStringLiteral("尚未连线完成不可以发言"));
const L T_NOT_SENT(QStringLiteral("您的發言未送出"), QStringLiteral("您的发言未送出"));
const L T_ALT_100(QStringLiteral("主持人不在線上"), QStringLiteral("主持人不在线上"));
const L T_ALT_101(QStringLiteral("主持人[一對多]忙線中"), QStringLiteral("主持人[一对多]忙线中"));
const L T_ALT_102(QStringLiteral("主持人[一對一]忙線中"), QStringLiteral("主持人[一对一]忙线中"));
const L T_JOINED(QStringLiteral("連線完成"), QStringLiteral("联机完成"));
const L T_TOO_FAST(QStringLiteral("您發言太頻繁~每一秒鐘只能送出一句發言"),
                   QStringLiteral("您发言太频繁~每一秒钟只能送出一句发言"));
const L T_START_A(QStringLiteral("您必需付費啟動"), QStringLiteral("您必需付费启动"));
const L T_PAY_A(QStringLiteral("您必需付費"), QStringLiteral("您必需付费"));
const L T_SPEAK_B(QStringLiteral("才可以發言"), QStringLiteral("才可以发言"));
const L T_4040(QStringLiteral("您必需等主持人同意你邀請並開始計費才可以發言"),
               QStringLiteral("您必需等主持人同意你邀请并开始计费才可以发言"));
const L T_402(QStringLiteral("您必需[購買過點數會員]才可以發言"), QStringLiteral("您必需[购买过点数会员]才可以发言"));
const L T_401(QStringLiteral("您必需是[會員]才可以發言"), QStringLiteral("您必需是[会员]才可以发言"));
const L T_660(QStringLiteral("不可以對自己發言"), QStringLiteral("不可以对自己发言"));
const L T_666(QStringLiteral("您的對象不在線上"), QStringLiteral("您的对象不在在线"));
const L T_777(QStringLiteral("發言不當被請出聊天室"), QStringLiteral("发言不当被请出聊天室"));
const L T_888(QStringLiteral("名字重覆~請更改名字重新登入"), QStringLiteral("名字重复~请更改名字重新登入"));

// Own camera and microphone.
const L T_CAM_PAY(QStringLiteral("您必須付費[一對一]才可以上傳自己的[視訊]"),
                  QStringLiteral("您必须付费[一对一]才可以上传自己的[视讯]"));
const L T_MIC_PAY(QStringLiteral("您必須付費[一對一]才可以上傳自己的[聲音]"),
                  QStringLiteral("您必须付费[一对一]才可以上传自己的[声音]"));

// Layout and the points labels.
const L T_SPENT(QStringLiteral("消費:"), QStringLiteral("消费:"));
const L T_LEFT(QStringLiteral("剩餘:"), QStringLiteral("剩余:"));

// The heights the keyboard rules share the view's height with.
constexpr int kActionBar = 44;
constexpr int kButtonRow = 36;
constexpr int kInputBar = 44;
constexpr int kSmallScreen = 508;

QString num(double v)
{
    return Convert::numberInFull(v);
}

QString text(const QVariant &v)
{
    return v.isValid() && !v.isNull() ? Convert::toText(v) : QString();
}

} // namespace

CALLOUT_CONTENT *FMS_CHAT_FRAM::CALLOUT = nullptr;

FMS_CHAT_FRAM::FMS_CHAT_FRAM(QObject *parent) : View(QStringLiteral("FMS_CHAT"), &L_TITLE, parent)
{
    init();
}

FMS_CHAT_FRAM::~FMS_CHAT_FRAM()
{
    if (m_fms) {
        m_fms->RESET();
        delete m_fms.data();
    }
    if (CALLOUT && CALLOUT->parent() == this)
        CALLOUT = nullptr;
}

void FMS_CHAT_FRAM::init()
{
    if (!CALLOUT)
        CALLOUT = new CALLOUT_CONTENT(this);
    WEBVIEW = new WEBVIEW_RICHTEXT(this);
    m_keepAwake = new life::KeepAwake(this);

    SET_CURRENTSTATE(QStringLiteral("INIT"), T_LOADING.GET());
    FMS_DATA = Model::FMS;
    // The host's player is made when a room connects: it opens the codecs, which start-up does
    // not need.
    for (auto &p : MY_VIDEO)
        p = new media::Preview(this);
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

    TIMER_RESIZE.setSingleShot(true);
    TIMER_RESIZE.setInterval(500);
    connect(&TIMER_RESIZE, &QTimer::timeout, this, &FMS_CHAT_FRAM::Handler_TIMER_RESIZE);
    m_pictureStall.setSingleShot(true);
    m_pictureStall.setInterval(pictureStallMs());
    connect(&m_pictureStall, &QTimer::timeout, this, [this] { setPictureAwaited(m_playing); });
    followInputMethod();
    applyBands();
    resize();
}

// --- entering and leaving --------------------------------------------------------------------------

void FMS_CHAT_FRAM::makeConnection()
{
    if (Model::FMS_DATA.size() > 1 && Model::FMS_DATA.at(1).value<QObject *>())
        return;
    m_fms = new FMS(Model::USER, Model::ROOM, 1, this);
    while (Model::FMS_DATA.size() < 2)
        Model::FMS_DATA.append(QVariant());
    Model::FMS_DATA[1] = QVariant::fromValue<QObject *>(m_fms.data());
}

void FMS_CHAT_FRAM::makeSurface()
{
    if (remoteVideo)
        return;
    remoteVideo = new media::Player(this);
    // The host's sound plays from its own stream; this player only draws.
    remoteVideo->setSoundOutputEnabled(false);
    if (m_sink)
        remoteVideo->setVideoSink(m_sink);
    connect(remoteVideo, &media::Player::frameDecoded, this, &FMS_CHAT_FRAM::pictureArrived);
}

void FMS_CHAT_FRAM::watchPicture(bool playing)
{
    m_playing = playing;
    m_pictureStall.stop();
    setPictureAwaited(playing);
}

void FMS_CHAT_FRAM::pictureArrived()
{
    if (!m_playing)
        return;
    m_pictureStall.start();
    setPictureAwaited(false);
}

void FMS_CHAT_FRAM::setPictureAwaited(bool awaited)
{
    if (m_pictureAwaited == awaited)
        return;
    m_pictureAwaited = awaited;
    Q_EMIT displayChanged();
}

QVideoSink *FMS_CHAT_FRAM::videoSink() const
{
    // Made with the first room, not at start: a video sink starts the platform's media framework,
    // which costs the start-up a tenth of its time and memory.
    if (!m_sink) {
        auto *self = const_cast<FMS_CHAT_FRAM *>(this);
        self->m_sink = new QVideoSink(self);
        connect(m_sink, &QVideoSink::videoFrameChanged, self, [self](const QVideoFrame &frame) {
            if (self->m_outputSink)
                self->m_outputSink->setVideoFrame(frame);
        });
        if (remoteVideo)
            remoteVideo->setVideoSink(m_sink);
    }
    return m_sink;
}

void FMS_CHAT_FRAM::dropSurface()
{
    if (!remoteVideo)
        return;
    remoteVideo->setVideoStream(nullptr);
    remoteVideo->reset();
    delete remoteVideo.data();
    if (m_sink)
        m_sink->setVideoFrame(QVideoFrame());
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
    FMS_DATA->AID = Model::PUT_DATA;
    SET_CURRENTSTATE(QStringLiteral("INIT"), T_ENTERING.GET());
    makeConnection();
    makeSurface();
    if (!MY_REMOTING)
        MY_REMOTING = new REMOTING(this);
    m_hostStatePending = true;
    if (!hostIdFitsAddress(FMS_DATA->AID)) {
        // The host id becomes a path segment of the media server's address: one that could step
        // into another application is refused as the host-state request failing.
        m_refusingHostId = true;
        fire(Model::NET_114);
        m_refusingHostId = false;
    } else {
        MY_REMOTING->FMS_LIST(FMS_DATA->AID);
    }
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
    if (!FRAM_STAT)
        return;
    FRAM_STAT = false;
    Q_EMIT openChanged();
    VIDEO_PHOTO_STAT_LOAD = 0;
    setPhotoSource(QString());
    FMS_DATA->RESET();
    if (Model::FMS_DATA.size() > 1) {
        if (m_fms) {
            m_fms->RESET();
            // A key fired from inside one of its calls may be what brought the room here.
            m_fms->deleteLater();
            m_fms.clear();
        }
        Model::FMS_DATA[1] = QVariant();
    }
    if (MY_REMOTING) {
        MY_REMOTING->deleteLater();
        MY_REMOTING.clear();
    }
    m_hostStatePending = false;
    m_inFlight.clear();
    m_justRelayed.reset();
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
    setKeepAwake(shown && FRAM_STAT);
}

void FMS_CHAT_FRAM::setKeepAwake(bool on)
{
    if (m_keepAwake)
        m_keepAwake->setOn(on);
}

bool FMS_CHAT_FRAM::backKey()
{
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

// --- the host-state answer and the connection status ---------------------------------------------

void FMS_CHAT_FRAM::hostStateFailed()
{
    m_hostStatePending = false;
    Comp::ALERT_FMS_MSG_OPEN(this, T_114_NOTICE.GET());
    SET_CURRENTSTATE(QStringLiteral("INIT"), T_114.GET());
}

bool FMS_CHAT_FRAM::ownCallReporting() const
{
    return MY_REMOTING && REMOTING::reportingClient() == MY_REMOTING.data();
}

void FMS_CHAT_FRAM::Handler_REQUEST_END(const QString &key)
{
    // Every screen's client ends its calls with these keys: only the room's own calls end its
    // host-state request or decide what became of its line.
    if (!ownCallReporting())
        return;
    if (key == Model::NET_113) {
        m_hostStatePending = false;
    } else if (key == Model::ACT_272) {
        // A request that could not be made, or was answered with nothing.
        if (m_hostStatePending)
            hostStateFailed();
        else if (!m_inFlight.isEmpty())
            lineNotSent();
    } else if (key == Model::ACT_115) {
        if (!m_inFlight.isEmpty()) {
            // The room connection sends it on right after this and may still refuse it.
            m_justRelayed = m_inFlight.takeFirst();
            QTimer::singleShot(0, this, [this] { m_justRelayed.reset(); });
        }
    }
}

void FMS_CHAT_FRAM::lineNotSent()
{
    const Pending p = m_justRelayed ? *m_justRelayed : m_inFlight.takeFirst();
    m_justRelayed.reset();
    WEBVIEW->remove(p.echo);
    r1(QStringLiteral("0"), T_NOT_SENT.GET());
    if (m_say.isEmpty())
        setSayText(p.text);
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
    const QVariantMap report = payload.toMap();
    const QVariantMap app = report.value(QStringLiteral("application")).toMap();
    if (app.isEmpty())
        return T_SYS_ERR.GET() + u"203";
    const QString stat = text(app.value(QStringLiteral("STAT")));
    const QString data = text(app.value(QStringLiteral("DATA")));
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

// --- the host's stream, chat status and lines --------------------------------------------------------

void FMS_CHAT_FRAM::Handler_ACT(const QString &key)
{
    const QVariant p = payload(key);
    if (key == Model::ACT_222) {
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
        LOADING_CLOSE();
        VIDEO_PHOTO_CLOSE();
        VIDEO1_MSG_SHOW(T_HOST.GET() + FMS_DATA->NAME + u' ' + RETURN_VIDEO_STAT() + T_LINKING.GET());
    } else if (key == Model::ACT_221) {
        hostStreamStopped();
    } else if (key == Model::ACT_235) {
        const QVariantList a = p.toList();
        CHAT_STAT(a.value(0).value<FmsModel *>(), text(a.value(1)));
    } else if (key == Model::ACT_240) {
        WEBVIEW->R1(FMS_DATA, p.value<SayPtr>());
    } else if (key == Model::ACT_275) {
        DISCONNECT();
    }
}

void FMS_CHAT_FRAM::clearHostPicture()
{
    watchPicture(false);
    if (remoteVideo) {
        remoteVideo->setVideoStream(nullptr);
        remoteVideo->reset();
    }
    FMS_DATA->IN_NS_RESET();
    VIDEO_PHOTO_OPEN();
}

void FMS_CHAT_FRAM::hostStreamStopped()
{
    clearHostPicture();
    VIDEO1_MSG_SHOW(FMS_DATA->NAME.isEmpty() ? T_NO_HOST.GET() : FMS_DATA->NAME + RETURN_VIDEO_STAT());
}

// --- paid video and billing messages ---------------------------------------------------------------

QStringList FMS_CHAT_FRAM::payKeys()
{
    static const QStringList keys = [] {
        QStringList k;
        for (int n : {101, 102, 103, 104, 105, 106, 107, 110, 111, 120, 121, 122, 125, 126, 127, 128, 129, 130,
                      131, 138, 142, 143, 146, 147, 148, 149, 151, 152, 155, 156, 157, 159, 163, 164, 165})
            k << u"MSG_PAY_" + QString::number(n);
        return k;
    }();
    return keys;
}

const QHash<QString, FMS_CHAT_FRAM::PayArm> &FMS_CHAT_FRAM::payTable()
{
    using R = FMS_CHAT_FRAM;
    static const QHash<QString, PayArm> table = [] {
        QHash<QString, PayArm> t;
        auto key = [](int n) -> QString { return u"MSG_PAY_" + QString::number(n); };
        auto initNotice = [](R *r, const QString &s) {
            r->SET_CURRENTSTATE(QStringLiteral("INIT"), s);
            Comp::ALERT1_MSG_OPEN(r, s);
        };
        auto guest = [](R *r, const QString &s) {
            Model::PUT = QStringLiteral("FMS_CHAT_FRAM");
            Model::PUT_DATA = r->FMS_DATA->AID;
            // Refused like a short balance: nothing went to the server, so the room waits for
            // nothing once the prompt is gone.
            r->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
            Comp::ALERT2_MSG_OPEN(r, s);
        };
        auto lineTop = [](R *r, const QString &s) {
            r->r1(QStringLiteral("0"), s);
            r->TOP_MSG_SHOW(s);
        };
        auto freeVideo = [](R *r) {
            r->VIDEO1_MSG_CLOSE();
            r->VIDEO_PHOTO_CLOSE();
            r->TOP_MSG_SHOW(T_142.GET());
            r->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
        };
        t[key(101)] = [](R *r, const QVariant &) {
            r->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
            Comp::ALERT_PAY_MSG_OPEN(r, T_101.GET());
        };
        t[key(102)] = [](R *r, const QVariant &) {
            r->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
            Comp::ALERT_PAY_MSG_OPEN(r, T_102.GET());
        };
        t[key(103)] = [](R *r, const QVariant &) {
            Comp::ALERT1_MSG_OPEN(r, T_103.GET());
            r->SET_CURRENTSTATE(QStringLiteral("PAY3"));
        };
        t[key(104)] = [initNotice](R *r, const QVariant &) { initNotice(r, T_104.GET()); };
        t[key(105)] = [initNotice](R *r, const QVariant &) { initNotice(r, T_105.GET()); };
        t[key(106)] = [initNotice](R *r, const QVariant &) { initNotice(r, T_106.GET()); };
        // Shown like its one-to-many twin: without a word the room would wait in PAY3_CHECK.
        t[key(107)] = [initNotice](R *r, const QVariant &) { initNotice(r, T_107.GET()); };
        t[key(110)] = [guest](R *r, const QVariant &) { guest(r, T_110.GET()); };
        t[key(111)] = [guest](R *r, const QVariant &) { guest(r, T_111.GET()); };
        t[key(120)] = [lineTop](R *r, const QVariant &) { lineTop(r, T_120.GET()); };
        t[key(121)] = [lineTop](R *r, const QVariant &p) {
            const QString s = T_121A.GET() + text(p) + T_121B.GET();
            lineTop(r, s);
            r->SET_CURRENTSTATE(QStringLiteral("INIT"), s);
        };
        t[key(122)] = [](R *r, const QVariant &) { r->TOP_MSG_SHOW(T_122.GET()); };
        t[key(125)] = [](R *r, const QVariant &) { Comp::ALERT1_MSG_OPEN(r, T_203_2.GET()); };
        t[key(126)] = [](R *r, const QVariant &) { r->TOP_MSG_SHOW(T_126.GET()); };
        t[key(127)] = [](R *r, const QVariant &) { Comp::ALERT1_MSG_OPEN(r, T_203_3.GET()); };
        t[key(128)] = [](R *r, const QVariant &) { Comp::ALERT1_MSG_OPEN(r, T_203_4.GET()); };
        t[key(129)] = [](R *r, const QVariant &p) {
            Comp::ALERT1_MSG_OPEN(r, T_203_5A.GET() + text(p) + T_129B.GET());
        };
        t[key(130)] = [](R *r, const QVariant &p) {
            Comp::ALERT1_MSG_OPEN(r, T_203_5A.GET() + text(p) + T_130B.GET());
        };
        t[key(131)] = [](R *r, const QVariant &p) {
            Comp::ALERT1_MSG_OPEN(r, T_203_6A.GET() + text(p) + T_203_6B.GET());
        };
        t[key(138)] = [](R *r, const QVariant &) {
            r->VIDEO1_MSG_CLOSE();
            r->VIDEO_PHOTO_OPEN();
            r->TOP_MSG_SHOW(T_138.GET());
            r->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
        };
        t[key(142)] = [freeVideo](R *r, const QVariant &) { freeVideo(r); };
        t[key(143)] = [freeVideo](R *r, const QVariant &) {
            if (r->LAST_EVET != Model::MSG_PAY_143)
                freeVideo(r);
        };
        t[key(146)] = [](R *r, const QVariant &p) {
            r->TOP_MSG_SHOW(u'[' + r->FMS_DATA->NAME + T_146A.GET() + text(p) + T_146B.GET());
            r->LOADING_CLOSE();
            r->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
        };
        t[key(147)] = [](R *r, const QVariant &) {
            r->TOP_MSG_SHOW(T_147.GET());
            r->LOADING_OPEN(T_147.GET());
            r->SET_CURRENTSTATE(QStringLiteral("PAY2_CHECK"));
        };
        t[key(148)] = [](R *r, const QVariant &) {
            r->TOP_MSG_SHOW(T_148.GET());
            r->SET_CURRENTSTATE(QStringLiteral("PAY2"));
            r->LOADING_CLOSE();
        };
        t[key(149)] = [](R *r, const QVariant &) {
            r->VIDEO_PHOTO_CLOSE();
            if (Model::USER->VIEW == 2 && r->FMS_DATA->VIEW == 2)
                r->VIDEO1_MSG_CLOSE();
            r->TOP_MSG_SHOW(T_149.GET());
            r->SET_CURRENTSTATE(QStringLiteral("PAY2"));
        };
        t[key(151)] = [](R *r, const QVariant &) {
            r->TOP_MSG_SHOW(T_151A.GET() + r->FMS_DATA->NAME + T_151B.GET() + MOOD2_TITLE_DEFAULT.GET() + T_151C.GET() +
                            num(r->FMS_DATA->ALERT_STAT_TIME) + T_151D.GET());
        };
        t[key(152)] = [](R *r, const QVariant &) {
            if (r->LAST_EVET == Model::MSG_PAY_152)
                return;
            r->VIDEO_PHOTO_OPEN();
            r->VIDEO1_MSG_SHOW(T_152_CAPTION.GET());
            r->TOP_MSG_SHOW(T_152_TOP.GET());
        };
        t[key(155)] = [](R *r, const QVariant &) { r->LOADING_OPEN(T_155.GET()); };
        t[key(156)] = [](R *r, const QVariant &) {
            r->SET_CURRENTSTATE(QStringLiteral("PAY3"));
            r->LOADING_CLOSE();
        };
        t[key(157)] = [](R *r, const QVariant &) {
            r->VIDEO_PHOTO_CLOSE();
            if (Model::USER->VIEW == 3 && r->FMS_DATA->VIEW == 3)
                r->VIDEO1_MSG_CLOSE();
            r->TOP_MSG_SHOW(T_157.GET());
            r->SET_CURRENTSTATE(QStringLiteral("PAY3"));
        };
        t[key(159)] = [](R *r, const QVariant &) {
            r->VIDEO_PHOTO_OPEN();
            r->TOP_MSG_SHOW(T_159.GET());
            r->VIDEO1_MSG_SHOW(T_159.GET());
            r->SET_CURRENTSTATE(QStringLiteral("DEFAULT_BUSY"));
        };
        t[key(163)] = [](R *r, const QVariant &) {
            r->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
            r->TOP_MSG_SHOW(T_163.GET());
            r->LOADING_CLOSE();
        };
        t[key(164)] = [](R *r, const QVariant &) { r->TOP_MSG_SHOW(T_164.GET()); };
        t[key(165)] = [](R *r, const QVariant &) {
            Comp::ALERT_FMS_MSG_OPEN(r, T_203_200A.GET() + r->FMS_DATA->NAME + T_165B.GET());
        };
        return t;
    }();
    return table;
}

void FMS_CHAT_FRAM::Handler_MSG_PAY(const QString &key)
{
    const auto &table = payTable();
    const auto it = table.constFind(key);
    if (it != table.constEnd())
        (*it)(this, payload(key));
    LAST_EVET = key;
}

void FMS_CHAT_FRAM::PAY2_START()
{
    hook();
    SET_CURRENTSTATE(QStringLiteral("PAY2_CHECK"));
    Comp::ALERT_PAY2_CONFORM_MSG_OPEN(this, T_PRICE2.GET() + num(FMS_DATA->PAY6) + T_POINT.GET());
}

void FMS_CHAT_FRAM::PAY3_START()
{
    hook();
    SET_CURRENTSTATE(QStringLiteral("PAY3_CHECK"));
    Comp::ALERT_PAY3_CONFORM_MSG_OPEN(this, T_PRICE3.GET() + num(FMS_DATA->PAY7) + T_POINT.GET());
}

void FMS_CHAT_FRAM::PAY2_CLOSE()
{
    hook();
    SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
    fire(Model::CON_206);
    closeOverlays();
}

void FMS_CHAT_FRAM::PAY3_CLOSE()
{
    hook();
    SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
    fire(Model::CON_208);
    closeOverlays();
}

void FMS_CHAT_FRAM::OTHER_OPTION()
{
    hook();
    if (Model::USER->LTYPE == u"U") {
        Comp::ALERT2_MSG_OPEN(this, T_OPTION_GUEST.GET());
    } else {
        Model::PUT = QStringLiteral("FMS_CHAT_FRAM");
        Model::PUT_DATA = FMS_DATA->AID;
        Comp::ALERT_OPTION_MSG_OPEN(this);
    }
    closeOverlays();
}

void FMS_CHAT_FRAM::FMS_LIST_ALL_UPDATE_BTN_CLICK()
{
    hook();
    DISCONNECT();
    if (Model::PUT_LEFT == u"FMS_MY")
        fire(Model::CON_250);
    else if (Model::PUT_LEFT == u"FMS_TRADE")
        fire(Model::CON_254);
    else
        fire(Model::CON_104);
    closeOverlays();
}

void FMS_CHAT_FRAM::CALLOUT_OPEN()
{
    hook();
    if (Model::USER->LTYPE == u"U") {
        Comp::ALERT2_MSG_OPEN(this, T_FAV_GUEST.GET());
        return;
    }
    if (CALLOUT) {
        CALLOUT->STATUS_BAR_H = 0;
        CALLOUT->ACTION_BAR_H = m_actionBarVisible ? kActionBar : 0;
        CALLOUT->open(m_viewW, m_viewH);
    }
}

// --- sending lines and chat status -------------------------------------------------------------------

void FMS_CHAT_FRAM::setSayText(const QString &t)
{
    const QString v = t.isNull() ? QStringLiteral("") : t;
    if (m_say == v)
        return;
    m_say = v;
    Q_EMIT sayTextChanged();
}

void FMS_CHAT_FRAM::DOSEND()
{
    hook();
    const double room = FMS_DATA->VIEW;
    const double mode = FMS_DATA->PAY5;
    const double mine = Model::USER->VIEW;
    const bool paying = mine == 2 || mine == 3;
    const QString pay1 = T_PAY_SAY_A.GET() + MOOD1_TITLE_DEFAULT.GET() + T_PAY_SAY_B.GET();
    const QString pay2 = T_PAY_SAY_A.GET() + MOOD2_TITLE_DEFAULT.GET() + T_PAY_SAY_B.GET();
    if (room == 2 && !paying)
        return Comp::ALERT_PAY2_MSG_OPEN(this, pay1);
    if (room == 3 && !paying)
        return Comp::ALERT_PAY3_MSG_OPEN(this, pay2);
    if ((mode == 3 || mode == 4) && !paying)
        return Comp::ALERT_PAY2_MSG_OPEN(this, pay1);
    if ((mode == 5 || mode == 6) && mine != 3)
        return Comp::ALERT_PAY3_MSG_OPEN(this, pay2);
    const QString line = m_say;
    if (line.size() < 1 || line.size() > 80)
        return;
    if (!MY_REMOTING)
        return fire(Model::MSG_SAY_102);
    auto echo = SayPtr::create();
    echo->LTIME = WEBVIEW_RICHTEXT::LTIME_RETURN();
    echo->NAME = Model::USER->NAME;
    echo->SEX = Model::USER->SEX;
    echo->SAY = line;
    echo->TONAME = FMS_DATA->NAME;
    echo->COLOR = QStringLiteral("000000");
    echo->AUTOTO = QStringLiteral("1");
    echo->ROOM = FMS_DATA->AID;
    echo->AID = FMS_DATA->AID;
    // The echo goes in before the relay is asked, so that a refusal the relay gives at once finds
    // the line it takes back.
    m_inFlight.append({line, echo});
    setSayText(QString());
    WEBVIEW->R1(FMS_DATA, echo);
    MY_REMOTING->FREECHAT_SENT(line, FMS_DATA->NAME, 1);
}

void FMS_CHAT_FRAM::Handler_MSG_SAY(const QString &key)
{
    // The room connection refusing the line the relay just passed: it was not sent either.
    if (m_justRelayed && (key == Model::MSG_SAY_100 || key == Model::MSG_SAY_101 || key == Model::MSG_SAY_102))
        lineNotSent();
    if (key == Model::MSG_SAY_100)
        Comp::ALERT_PAY2_MSG_OPEN(this, T_PAY_SAY_A.GET() + MOOD1_TITLE_DEFAULT.GET() + T_PAY_SAY_B.GET());
    else if (key == Model::MSG_SAY_101)
        Comp::ALERT_PAY3_MSG_OPEN(this, T_PAY_SAY_A.GET() + MOOD2_TITLE_DEFAULT.GET() + T_PAY_SAY_B.GET());
    else if (key == Model::MSG_SAY_102)
        Comp::ALERT1_MSG_OPEN(this, T_NOT_CONNECTED.GET());
    LAST_EVET = key;
}

void FMS_CHAT_FRAM::Handler_ALT(const QString &key)
{
    // The home view relays a host-state answer's "not free" here: it is shown only in the room
    // open now, and only when that room's own client asked.
    if (!FRAM_STAT || (REMOTING::reporting() && !ownCallReporting()))
        return;
    if (key == Model::ALT_100) {
        VIDEO1_MSG_SHOW(T_ALT_100.GET());
        Comp::ALERT_FMS_MSG_OPEN(this, T_ALT_100.GET());
    } else if (key == Model::ALT_101) {
        VIDEO1_MSG_SHOW(T_ALT_101.GET());
        Comp::ALERT_PAY_MSG_OPEN(this, T_ALT_101.GET());
    } else if (key == Model::ALT_102) {
        VIDEO1_MSG_SHOW(T_ALT_102.GET());
        Comp::ALERT_FMS_MSG_OPEN(this, T_ALT_102.GET());
    }
    LAST_EVET = key;
}

void FMS_CHAT_FRAM::CHAT_STAT(FmsModel *record, const QString &code)
{
    if (code.isEmpty())
        return;
    FmsModel *f = record ? record : FMS_DATA;
    auto lineNotice = [this](const QString &s) {
        r1(QStringLiteral("0"), s);
        Comp::ALERT1_MSG_OPEN(this, s);
    };
    auto lineRoom = [this](const QString &s) {
        Comp::ALERT_FMS_MSG_OPEN(this, s);
        r1(QStringLiteral("0"), s);
    };
    if (code == u"999") {
        f->USER_LIST_STAT = QStringLiteral("1");
        SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
        r1(QStringLiteral("0"), T_JOINED.GET());
    } else if (code == u"111") {
        f->USER_LIST_STAT = QStringLiteral("1");
        r1(QStringLiteral("0"), T_JOINED.GET());
        SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
        resize();
        Comp::LOADING_CLOSE();
        if (Model::PAY_AUTO == u"1" && f->PAY5 == 3) {
            // Used once: a later join of the same visit must not open the purchase again.
            Model::PAY_AUTO = QStringLiteral("0");
            SET_CURRENTSTATE(QStringLiteral("PAY2_CHECK"));
            Comp::ALERT_PAY2_CONFORM_MSG_OPEN(this, T_PRICE2.GET() + num(f->PAY6) + T_POINT.GET());
        }
    } else if (code == u"-111") {
        f->USER_LIST_STAT = QStringLiteral("0");
    } else if (code == u"-101") {
        lineNotice(T_TOO_FAST.GET());
    } else if (code == u"-406") {
        lineNotice(T_START_A.GET() + MOOD2_TITLE_DEFAULT.GET() + T_SPEAK_B.GET());
    } else if (code == u"-405") {
        lineNotice(T_PAY_A.GET() + MOOD2_TITLE_DEFAULT.GET() + T_SPEAK_B.GET());
    } else if (code == u"-4040") {
        lineNotice(T_4040.GET());
    } else if (code == u"-404" || code == u"-403") {
        lineNotice(T_PAY_A.GET() + MOOD1_TITLE_DEFAULT.GET() + T_SPEAK_B.GET());
    } else if (code == u"-402") {
        lineNotice(T_402.GET());
    } else if (code == u"-401") {
        lineNotice(T_401.GET());
    } else if (code == u"-660") {
        lineNotice(T_660.GET());
    } else if (code == u"-666") {
        lineRoom(T_666.GET());
    } else if (code == u"-777" || code == u"-888") {
        f->USER_LIST_STAT = QStringLiteral("0");
        lineRoom(code == u"-777" ? T_777.GET() : T_888.GET());
        f->RESET();
    }
}

QString FMS_CHAT_FRAM::RETURN_VIDEO_STAT() const
{
    static const QHash<QString, const LANGModel *> words = [] {
        static const L w0(QStringLiteral("連線完成"), QStringLiteral("联机完成"));
        static const L w200(QStringLiteral("主持人在線"), QStringLiteral("主持人在线"));
        static const L w114(QStringLiteral("免費一對多視訊"), QStringLiteral("免费一对多视讯"));
        static const L w115(QStringLiteral("免費視訊"), QStringLiteral("免费视讯"));
        static const L w204(QStringLiteral("主持人免費一對多視訊準備中請稍候"),
                            QStringLiteral("主持人免费一对多视讯准备中请稍候"));
        static const L w205(QStringLiteral("主持人免費視訊準備中請稍候"), QStringLiteral("主持人免费视讯准备中请稍候"));
        static const L w116(QStringLiteral("一對多視訊"), QStringLiteral("一对多视讯"));
        static const L w117(QStringLiteral("一對一視訊"), QStringLiteral("一对一视讯"));
        static const L w222(QStringLiteral("[一對多]忙線中"), QStringLiteral("[一对多]忙线中"));
        static const L w233(QStringLiteral("[一對一]忙線中"), QStringLiteral("[一对一]忙线中"));
        return QHash<QString, const LANGModel *>{{QStringLiteral("0"), &w0},      {QStringLiteral("200"), &w200},
                                                 {QStringLiteral("114"), &w114},  {QStringLiteral("115"), &w115},
                                                 {QStringLiteral("-204"), &w204}, {QStringLiteral("-205"), &w205},
                                                 {QStringLiteral("116"), &w116},  {QStringLiteral("117"), &w117},
                                                 {QStringLiteral("-222"), &w222}, {QStringLiteral("-233"), &w233}};
    }();
    const LANGModel *w = words.value(FMS_DATA->ALERT_STAT);
    return w ? w->GET() : QStringLiteral("");
}

void FMS_CHAT_FRAM::r1(const QString &LTIME, const QString &SAY)
{
    auto line = SayPtr::create();
    line->LTIME = LTIME;
    line->SAY = SAY;
    WEBVIEW->R1(FMS_DATA, line);
}

// --- keyboard, own camera and microphone -----------------------------------------------------------

void FMS_CHAT_FRAM::setFlag(bool &flag, bool value)
{
    if (flag == value)
        return;
    flag = value;
    Q_EMIT layoutChanged();
}

void FMS_CHAT_FRAM::applyBands()
{
    // The bands give way to a keyboard drawn over the lower screen. With a physical keyboard the
    // input has the focus too, and the chat must stay readable while the user types.
    const bool covered = KEYBOARD_B && m_softKeyboard;
    if (m_viewH <= kSmallScreen)
        m_videoBandH = int(covered ? m_viewW * 0.8 * 0.75 : m_viewW * 0.75);
    m_actionBarVisible = !covered;
    const int bar = m_actionBarVisible ? kActionBar + kButtonRow : 0;
    m_middleBandH = covered ? 0 : std::max(0, m_viewH - m_videoBandH - kInputBar - bar);
    Q_EMIT layoutChanged();
}

void FMS_CHAT_FRAM::setSoftKeyboardShown(bool shown)
{
    if (m_softKeyboard == shown)
        return;
    m_softKeyboard = shown;
    applyBands();
}

void FMS_CHAT_FRAM::followInputMethod()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QInputMethod *im = QGuiApplication::inputMethod();
    if (!im)
        return;
    auto update = [this, im] { setSoftKeyboardShown(im->isVisible() || !im->keyboardRectangle().isEmpty()); };
    connect(im, &QInputMethod::visibleChanged, this, update);
    connect(im, &QInputMethod::keyboardRectangleChanged, this, update);
    update();
}

void FMS_CHAT_FRAM::KEYBOARD_ACTIVATE()
{
    KEYBOARD_B = true;
    applyBands();
}

void FMS_CHAT_FRAM::KEYBOARD_DEACTIVATE()
{
    KEYBOARD_B = false;
    applyBands();
}

void FMS_CHAT_FRAM::dropFocus()
{
    clearFocus();
    Q_EMIT focusDropped();
}

void FMS_CHAT_FRAM::CLICK_VIDEO1()
{
    if (!KEYBOARD_B)
        return;
    KEYBOARD_DEACTIVATE();
    dropFocus();
}

void FMS_CHAT_FRAM::SAY_ENTER()
{
    KEYBOARD_DEACTIVATE();
    dropFocus();
}

void FMS_CHAT_FRAM::CLICK_WEBVIEW()
{
    hook();
    if (KEYBOARD_B) {
        KEYBOARD_DEACTIVATE();
        setFocusField(QStringLiteral("SAY_BTN"));
    } else {
        KEYBOARD_ACTIVATE();
        setFocusField(QStringLiteral("SAY"));
    }
}

bool FMS_CHAT_FRAM::camOn() const
{
    return Model::USER && Model::USER->CAM_PUBLISH == u"1";
}

bool FMS_CHAT_FRAM::micOn() const
{
    return Model::USER && Model::USER->MIC_PUBLISH == u"1";
}

void FMS_CHAT_FRAM::toggleSend(QString &flag, const LANGModel &payText, const QString &offKey, const QString &onKey)
{
    hook();
    // Outside one-to-one the toggle only remembers the choice and says what sending needs.
    const bool oneToOne = Model::USER->VIEW == 3;
    if (!oneToOne)
        Comp::ALERT_PAY3_MSG_OPEN(this, payText.GET());
    const bool on = flag != u"1";
    flag = on ? QStringLiteral("1") : QStringLiteral("0");
    if (oneToOne)
        fire(on ? onKey : offKey);
}

void FMS_CHAT_FRAM::CLICK_CAM()
{
    toggleSend(Model::USER->CAM_PUBLISH, T_CAM_PAY, Model::CON_224, Model::CON_223);
    CLICK_CAM_SET();
}

void FMS_CHAT_FRAM::CLICK_MIC()
{
    toggleSend(Model::USER->MIC_PUBLISH, T_MIC_PAY, Model::CON_226, Model::CON_225);
    CLICK_MIC_SET();
}

void FMS_CHAT_FRAM::CLICK_CAM_SET()
{
    m_previewWidth = camOn() ? 90 : 0;
    Q_EMIT devicesChanged();
}

void FMS_CHAT_FRAM::CLICK_MIC_SET()
{
    Q_EMIT devicesChanged();
}

void FMS_CHAT_FRAM::CLICK_CAM_NU()
{
    hook();
    if (Model::USER->VIEW != 3)
        Comp::ALERT_PAY3_MSG_OPEN(this, T_CAM_PAY.GET());
    BTN_TURN_DOWN = !BTN_TURN_DOWN;
    if (auto *cam = qobject_cast<FMS_CAMERA *>(Model::APP->SERVER_CAMERA.data()))
        cam->SET_SERVER_CAM_NU();
    SET_MY_VIDEO();
}

void FMS_CHAT_FRAM::SET_MY_VIDEO()
{
    for (media::Preview *p : MY_VIDEO)
        if (p)
            p->attachCamera(nullptr);
    auto *camera = qobject_cast<capture::Camera *>(Model::APP ? Model::APP->SERVER_CAM.data() : nullptr);
    const bool ios =
        QSysInfo::prettyProductName().contains(u"iPhone") || QSysInfo::prettyProductName().contains(u"iPad");
    const QScreen *screen = QGuiApplication::primaryScreen();
    const bool turned = screen && screen->orientation() != screen->nativeOrientation();
    if (camera && camera->position() == capture::Position::Back) {
        MY_VIDEO[0]->attachCamera(camera);
        if (turned && !ios)
            MY_VIDEO[0]->setTransform(0, -1, 1, 0, 0, 120);
        else
            MY_VIDEO[0]->setTransform(0, 1, -1, 0, 90, 0);
        m_previewA = true;
        m_previewB = false;
    } else {
        if (camera)
            MY_VIDEO[1]->attachCamera(camera);
        if (camera && camera->position() == capture::Position::Unknown)
            // A desktop webcam: a mirror, as for a front camera on an upright screen, scaled into
            // the 90-wide area without a turn.
            MY_VIDEO[1]->setTransform(-0.75, 0, 0, 0.75, 90, 0);
        else if (ios)
            MY_VIDEO[1]->setTransform(0, 1, -1, 0, 90, 0);
        else if (turned)
            MY_VIDEO[1]->setTransform(0, 1, 1, 0, 0, 0);
        else
            MY_VIDEO[1]->setTransform(0, -1, -1, 0, 90, 120);
        m_previewA = false;
        m_previewB = true;
    }
    Q_EMIT devicesChanged();
}

// --- layout, view states and display surfaces ------------------------------------------------------

void FMS_CHAT_FRAM::setInitMsg(const QString &t)
{
    m_initMsg = ServerText::cut(t, ServerText::kMessage);
    Q_EMIT displayChanged();
}

void FMS_CHAT_FRAM::SET_CURRENTSTATE(const QString &state, const QString &t)
{
    QString s = state;
    if (state == u"DEFAULT") {
        const double mode = FMS_DATA ? FMS_DATA->PAY5 : 1;
        int buttons = 0;
        if (mode == 0 || mode == 3) {
            s = QStringLiteral("DEFAULT_3");
            buttons = 5;
        } else if (mode == 2) {
            s = QStringLiteral("DEFAULT_2");
            buttons = 4;
        } else if (mode == 4) {
            s = QStringLiteral("DEFAULT_4");
            buttons = 4;
        } else if (m_buttonCount != 5) {
            // The other modes show five buttons in the widths the last mode left. Widths shared
            // among four (or the layout's own) would push the last button off the screen or
            // leave a gap: the row is fitted to five, as modes 0 and 3 fit it.
            buttons = 5;
        }
        if (buttons) {
            m_buttonCount = buttons;
            m_buttonWidth = m_viewW / buttons;
            Q_EMIT layoutChanged();
        }
    }
    setState(s);
    if (state == u"INIT") {
        setInitMsg(t);
    } else if (state == u"PAY2" || state == u"PAY3") {
        m_totalPay = T_SPENT.GET() + num(FMS_DATA->TOTAL_PAY) + T_POINT.GET();
        m_up2Ac = T_LEFT.GET() + num(Model::USER->UP2_AC) + T_POINT.GET();
        Q_EMIT displayChanged();
    }
}

void FMS_CHAT_FRAM::TOP_MSG_SHOW(const QString &t)
{
    m_topMsg = t.isNull() ? QStringLiteral("") : ServerText::cut(t, ServerText::kMessage);
    Q_EMIT displayChanged();
    resize();
}

void FMS_CHAT_FRAM::VIDEO1_MSG_SHOW(const QString &t)
{
    m_caption = ServerText::cut(t, ServerText::kMessage);
    m_captionVisible = true;
    Q_EMIT displayChanged();
}

void FMS_CHAT_FRAM::VIDEO1_MSG_CLOSE()
{
    m_caption = QStringLiteral("");
    m_captionVisible = false;
    Q_EMIT displayChanged();
}

void FMS_CHAT_FRAM::LOADING_OPEN(const QString &t)
{
    VIDEO_PHOTO_CLOSE();
    m_overlayText = ServerText::cut(t, ServerText::kMessage);
    m_overlayVisible = true;
    Q_EMIT displayChanged();
}

void FMS_CHAT_FRAM::LOADING_CLOSE()
{
    m_overlayVisible = false;
    Q_EMIT displayChanged();
}

bool FMS_CHAT_FRAM::overlayVisible() const
{
    // A picture awaited under the host's photo is not waited for on the screen.
    return m_overlayVisible || (m_pictureAwaited && m_hostVideoVisible);
}

QString FMS_CHAT_FRAM::overlayText() const
{
    return m_overlayVisible || !m_pictureAwaited ? m_overlayText : T_VIDEO_WAIT.GET();
}

void FMS_CHAT_FRAM::VIDEO_PHOTO_OPEN()
{
    m_hostVideoVisible = false;
    const QString base = Model::APP ? Model::APP->A_PH_URL : QString();
    setPhotoSource(PhotoAddress::of(base, FMS_DATA->AID, PhotoAddress::Size::HostActions));
    m_photoVisible = VIDEO_PHOTO_STAT_LOAD == 1;
    m_photoLoading = !m_photoVisible;
    VIDEO_PHOTO_STAT = 1;
    Q_EMIT displayChanged();
    // The same source again is not loaded again, so its answer would never come: the answer it
    // already gave stands for it.
    if (!m_photoVisible && m_photoAnswer != 0)
        photoLoaded(m_photoAnswer);
}

void FMS_CHAT_FRAM::setPhotoSource(const QString &source)
{
    if (m_photoSource == source)
        return;
    m_photoSource = source;
    m_photoAnswer = 0;
    Q_EMIT photoSourceChanged();
}

void FMS_CHAT_FRAM::VIDEO_PHOTO_CLOSE()
{
    m_hostVideoVisible = remoteVideo != nullptr;
    m_photoVisible = false;
    VIDEO_PHOTO_STAT = 0;
    Q_EMIT displayChanged();
}

void FMS_CHAT_FRAM::photoLoaded(int status)
{
    m_photoAnswer = status;
    m_photoLoading = false;
    if (status == 200) {
        if (VIDEO_PHOTO_STAT == 1) {
            m_photoVisible = true;
            VIDEO_PHOTO_STAT_LOAD = 1;
        }
    } else {
        m_photoVisible = false;
    }
    Q_EMIT displayChanged();
    resize();
}

void FMS_CHAT_FRAM::CHECK_POPUP()
{
    if (KEYBOARD_B) {
        KEYBOARD_DEACTIVATE();
        dropFocus();
    }
    if (Comp::ALERT_PAY2_CONFORM()->isOpen())
        Comp::ALERT_PAY2_CONFORM_MSG_CLOSE();
    if (Comp::ALERT_PAY3_CONFORM()->isOpen())
        Comp::ALERT_PAY3_CONFORM_MSG_CLOSE();
    closeOverlays();
    if (Comp::ALERT_OPTION()->isOpen())
        Comp::ALERT_OPTION_MSG_CLOSE();
}

void FMS_CHAT_FRAM::viewResized(int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    m_viewW = width;
    m_viewH = height;
    // A wider or narrower window (a turned tablet, a desktop window) shares its width the way the
    // last room mode did: widths left from the old width would cut labels off or leave a gap.
    if (m_buttonCount)
        m_buttonWidth = m_viewW / m_buttonCount;
    if (m_viewH > kSmallScreen)
        m_videoBandH = std::min(int(m_viewW * 0.75), m_viewH / 2);
    applyBands();
    resize();
}

void FMS_CHAT_FRAM::resize()
{
    if (!TIMER_RESIZE.isActive())
        TIMER_RESIZE.start();
}

void FMS_CHAT_FRAM::Handler_TIMER_RESIZE()
{
    ++m_refits;
    Q_EMIT layoutChanged();
    WEBVIEW->UPDATE();
}

QString FMS_CHAT_FRAM::label(const QString &part) const
{
    static const QHash<QString, L> labels{
        {QStringLiteral("BTN_FMS_LIST"), L(QStringLiteral("主持人列表"), QStringLiteral("主持人列表"))},
        {QStringLiteral("BTN_PAY2"), L(QStringLiteral("一對多"), QStringLiteral("一对多"))},
        {QStringLiteral("BTN_PAY3"), L(QStringLiteral("一對一"), QStringLiteral("一对一"))},
        {QStringLiteral("INIT_MSG"), L(QStringLiteral("系統載入中.."), QStringLiteral("系统加载中.."))},
        {QStringLiteral("DEFAULT_BUSY_MSG"), L(QStringLiteral("一對一忙線中.."), QStringLiteral("一对一忙线中.."))},
        {QStringLiteral("BTN_FAV"), L(QStringLiteral("我的最愛"), QStringLiteral("我的最爱"))},
        {QStringLiteral("BTN_OPTION"), L(QStringLiteral("其他功能"), QStringLiteral("其他功能"))},
        {QStringLiteral("BTN_PAY2_CLOSE"), L(QStringLiteral("停止一對多"), QStringLiteral("停止一对多"))},
        {QStringLiteral("BTN_PAY3_CLOSE"), L(QStringLiteral("停止一對一"), QStringLiteral("停止一对一"))},
        {QStringLiteral("TOTAL_PAY"), L(QStringLiteral("消費點數:0點"), QStringLiteral("消费点数:0点"))},
        {QStringLiteral("UP2_AC"), L(QStringLiteral("剩餘點數:0點"), QStringLiteral("剩余点数:0点"))},
        {QStringLiteral("LOADING_MSG"),
         L(QStringLiteral("系統連線中請稍後...."), QStringLiteral("系统联机中请稍后...."))},
        {QStringLiteral("SAY_BTN"), L(QStringLiteral("發言"), QStringLiteral("发言"))},
        // Names the screen reader gives the parts that carry no text of their own.
        {QStringLiteral("WEBVIEW"), L(QStringLiteral("聊天內容"), QStringLiteral("聊天内容"))},
        {QStringLiteral("SAY"), L(QStringLiteral("發言內容"), QStringLiteral("发言内容"))},
        {QStringLiteral("CAM_ON"), L(QStringLiteral("關閉視訊"), QStringLiteral("关闭视讯"))},
        {QStringLiteral("CAM_OFF"), L(QStringLiteral("開啟視訊"), QStringLiteral("开启视讯"))},
        {QStringLiteral("MIC_ON"), L(QStringLiteral("關閉聲音"), QStringLiteral("关闭声音"))},
        {QStringLiteral("MIC_OFF"), L(QStringLiteral("開啟聲音"), QStringLiteral("开启声音"))},
        {QStringLiteral("BTN_TURN"), L(QStringLiteral("切換鏡頭"), QStringLiteral("切换镜头"))},
    };
    const auto it = labels.constFind(part);
    return it == labels.constEnd() ? QString() : it->GET();
}

void FMS_CHAT_FRAM::setOutputSink(QVideoSink *sink)
{
    m_outputSink = sink;
    if (m_outputSink && m_sink && m_sink->videoFrame().isValid())
        m_outputSink->setVideoFrame(m_sink->videoFrame());
}
