// What the user says and reads in the room: a line passes the send gates, is echoed at once and
// taken back if it is refused; chat status codes and host-status answers become lines and notices.
#include "chat/REMOTING.h"
#include "comps/WEBVIEW_RICHTEXT.h"
#include "model/Comp.h"
#include "model/FmsModel.h"
#include "model/UserModel.h"
#include "views/FMS_CHAT_FRAM.h"
#include "views/FMS_CHAT_FRAM_TEXT.h"

using namespace fmschat;

namespace {

using L = LANGModel;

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

} // namespace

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

void FMS_CHAT_FRAM::lineNotSent()
{
    const Pending p = m_justRelayed ? *m_justRelayed : m_inFlight.takeFirst();
    m_justRelayed.reset();
    WEBVIEW->remove(p.echo);
    r1(QStringLiteral("0"), T_NOT_SENT.GET());
    if (m_say.isEmpty())
        setSayText(p.text);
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
