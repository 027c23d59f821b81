// Paid video as the room shows it: the server decides and bills, and every billing message
// lands in one table here; the buttons that start, stop or leave, and the dialogs they open.
#include "comps/ALERT_OPTION_MSG.h"
#include "comps/ALERT_PAY2_CONFORM_MSG.h"
#include "comps/ALERT_PAY3_CONFORM_MSG.h"
#include "model/Comp.h"
#include "model/FmsModel.h"
#include "model/UserModel.h"
#include "views/FMS_CHAT_FRAM.h"
#include "views/FMS_CHAT_FRAM_TEXT.h"

using namespace fmschat;

namespace {

using L = LANGModel;

// PAY3_START completes this sentence with the host's PAY7 and the point unit.
const L T_PRICE3(QStringLiteral("和主持人[一對一]每分鐘"), QStringLiteral("和主持人[一对一]每分钟"));
const L T_OPTION_GUEST(QStringLiteral("請先登入會員才能使用[其他功能]"),
                       QStringLiteral("请先登入会员才能使用[其他功能]"));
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
// The message's payload goes between the two halves, and the spaces inside the literals keep it
// apart: a payload of Amy reads 等候主持人 Amy 回應.
const L T_121A(QStringLiteral("等候主持人 "), QStringLiteral("等候主持人 "));
const L T_121B(QStringLiteral(" 回應"), QStringLiteral(" 回应"));
const L T_122(QStringLiteral("會員登入完成"), QStringLiteral("会员登入完成"));
const L T_126(QStringLiteral("非會員 。"), QStringLiteral("非会员 。"));
const L T_129B(QStringLiteral(" 重覆〕請重新進入聊天室包廂。"), QStringLiteral(" 重复〕请重新进入聊天室包厢。"));
const L T_130B(QStringLiteral(" 錯誤〕請重新進入聊天室包廂。"), QStringLiteral(" 错误〕请重新进入聊天室包厢。"));
const L T_138(QStringLiteral("免費文字聊天開始"), QStringLiteral("免费文字聊天开始"));
const L T_142(QStringLiteral("免費視訊開啟"), QStringLiteral("免费视讯开启"));
// Starts with a closing bracket because the arm for 146 puts the opening one and the host's name
// in front.
const L T_146A(QStringLiteral("] 免費視訊準備中請稍候!視訊將在 "), QStringLiteral("] 免费视讯准备中请稍候!视讯将在 "));
const L T_146B(QStringLiteral(" 秒後自動開啟!"), QStringLiteral(" 秒后自动开启!"));
const L T_147(QStringLiteral("[一對多]啟動等待主持人回應"), QStringLiteral("[一对多]启动等待主持人回应"));
const L T_148(QStringLiteral("主持人同意啟動[一對多]開始計費"), QStringLiteral("主持人同意启动[一对多]开始计费"));
const L T_149(QStringLiteral("[一對多]開始"), QStringLiteral("[一对多]开始"));
// Four pieces around three values, joined by the arm for 151 in this order: the host's name, the
// default mood title, the seconds left.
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

} // namespace

// The numbers here match the arms of payTable one for one. A number added to only one of the two
// gives either a listed key that shows nothing or an arm this list does not report.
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

// Built once, on the first call, and shared by every room. The arms therefore get the room as
// their argument and capture nothing but the small helpers below, which hold no state; a captured
// room would be used for all later ones.
const QHash<QString, FMS_CHAT_FRAM::PayArm> &FMS_CHAT_FRAM::payTable()
{
    using R = FMS_CHAT_FRAM;
    static const QHash<QString, PayArm> table = [] {
        QHash<QString, PayArm> t;
        // The stated return type gives a finished QString even where joining strings yields a
        // string builder.
        auto key = [](int n) -> QString { return u"MSG_PAY_" + QString::number(n); };
        // For a start refused because a side is not connected. INIT is the one state that keeps
        // the text passed with it, so the reason stays in the room after the dialog is closed.
        auto initNotice = [](R *r, const QString &s) {
            r->SET_CURRENTSTATE(QStringLiteral("INIT"), s);
            Comp::ALERT1_MSG_OPEN(r, s);
        };
        // PUT and PUT_DATA name this view and the host's AID before the prompt opens, the same
        // pair OTHER_OPTION leaves for its dialog.
        auto guest = [](R *r, const QString &s) {
            Model::PUT = QStringLiteral("FMS_CHAT_FRAM");
            Model::PUT_DATA = r->FMS_DATA->AID;
            // Refused like a short balance: nothing went to the server, so the room waits for
            // nothing once the prompt is gone.
            r->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
            Comp::ALERT2_MSG_OPEN(r, s);
        };
        // Leaves the view state alone; an arm that needs another state sets it afterwards, as 121
        // does.
        auto lineTop = [](R *r, const QString &s) {
            r->r1(QStringLiteral("0"), s);
            r->TOP_MSG_SHOW(s);
        };
        // Uncovers the host's picture by removing the caption and the photo over it. DEFAULT is
        // then resolved by the room's PAY5: a value of 2 gives DEFAULT_2 with four buttons, 0 or 3
        // gives DEFAULT_3 with five.
        auto freeVideo = [](R *r) {
            r->VIDEO1_MSG_CLOSE();
            r->VIDEO_PHOTO_CLOSE();
            r->TOP_MSG_SHOW(T_142.GET());
            r->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
        };
        // PAY2_START has already moved the room to PAY2_CHECK, so a refusal has to bring the
        // normal buttons back itself.
        t[key(101)] = [](R *r, const QVariant &) {
            r->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
            Comp::ALERT_PAY_MSG_OPEN(r, T_101.GET());
        };
        t[key(102)] = [](R *r, const QVariant &) {
            r->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
            Comp::ALERT_PAY_MSG_OPEN(r, T_102.GET());
        };
        // The one-to-one is still running, so the room returns to PAY3 and not to DEFAULT, which
        // would take away the state that belongs to it. Entering PAY3 also refreshes the spent and
        // remaining points.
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
        // 129 and 130 share their opening words and differ only in the ending: one reports a
        // duplicate, the other an error.
        t[key(129)] = [](R *r, const QVariant &p) {
            Comp::ALERT1_MSG_OPEN(r, T_203_5A.GET() + text(p) + T_129B.GET());
        };
        t[key(130)] = [](R *r, const QVariant &p) {
            Comp::ALERT1_MSG_OPEN(r, T_203_5A.GET() + text(p) + T_130B.GET());
        };
        t[key(131)] = [](R *r, const QVariant &p) {
            Comp::ALERT1_MSG_OPEN(r, T_203_6A.GET() + text(p) + T_203_6B.GET());
        };
        // Text chat has no picture, so the photo stands in and the host's video is hidden.
        t[key(138)] = [](R *r, const QVariant &) {
            r->VIDEO1_MSG_CLOSE();
            r->VIDEO_PHOTO_OPEN();
            r->TOP_MSG_SHOW(T_138.GET());
            r->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
        };
        t[key(142)] = [freeVideo](R *r, const QVariant &) { freeVideo(r); };
        // Does what 142 does, but not twice in a row: after 143, 143 the second is skipped, while
        // after 143, 164, 143 the last one runs again.
        t[key(143)] = [freeVideo](R *r, const QVariant &) {
            if (r->LAST_EVET != Model::MSG_PAY_143)
                freeVideo(r);
        };
        // With the name Amy and a payload of 10 the line reads [Amy] 免費視訊準備中請稍候!視訊將在 10 秒後自動開啟!
        t[key(146)] = [](R *r, const QVariant &p) {
            r->TOP_MSG_SHOW(u'[' + r->FMS_DATA->NAME + T_146A.GET() + text(p) + T_146B.GET());
            r->LOADING_CLOSE();
            r->SET_CURRENTSTATE(QStringLiteral("DEFAULT"));
        };
        // LOADING_OPEN also closes the host's photo, and LOADING_CLOSE does not bring it back; an
        // arm that wants the photo after the wait has to open it.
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
        // The caption goes only when the user and the host are both in view 2. If either is still
        // in another view, the caption stays although the photo is gone and the room enters PAY2.
        t[key(149)] = [](R *r, const QVariant &) {
            r->VIDEO_PHOTO_CLOSE();
            if (Model::USER->VIEW == 2 && r->FMS_DATA->VIEW == 2)
                r->VIDEO1_MSG_CLOSE();
            r->TOP_MSG_SHOW(T_149.GET());
            r->SET_CURRENTSTATE(QStringLiteral("PAY2"));
        };
        // Only announces the switch: the state stays as it is while the seconds run. The number
        // comes from the host's data, not from the message's payload.
        t[key(151)] = [](R *r, const QVariant &) {
            r->TOP_MSG_SHOW(T_151A.GET() + r->FMS_DATA->NAME + T_151B.GET() + MOOD2_TITLE_DEFAULT.GET() + T_151C.GET() +
                            num(r->FMS_DATA->ALERT_STAT_TIME) + T_151D.GET());
        };
        // A repeat straight after itself is dropped, so the photo, caption and top line are not
        // set again. The view state is not touched in either case.
        t[key(152)] = [](R *r, const QVariant &) {
            if (r->LAST_EVET == Model::MSG_PAY_152)
                return;
            r->VIDEO_PHOTO_OPEN();
            r->VIDEO1_MSG_SHOW(T_152_CAPTION.GET());
            r->TOP_MSG_SHOW(T_152_TOP.GET());
        };
        // Opens the wait without setting a state, unlike 147; the PAY3_CHECK set by PAY3_START
        // stays in force.
        t[key(155)] = [](R *r, const QVariant &) { r->LOADING_OPEN(T_155.GET()); };
        t[key(156)] = [](R *r, const QVariant &) {
            r->SET_CURRENTSTATE(QStringLiteral("PAY3"));
            r->LOADING_CLOSE();
        };
        // The one-to-one twin of 149, with view 3 as the condition for removing the caption.
        t[key(157)] = [](R *r, const QVariant &) {
            r->VIDEO_PHOTO_CLOSE();
            if (Model::USER->VIEW == 3 && r->FMS_DATA->VIEW == 3)
                r->VIDEO1_MSG_CLOSE();
            r->TOP_MSG_SHOW(T_157.GET());
            r->SET_CURRENTSTATE(QStringLiteral("PAY3"));
        };
        // DEFAULT_BUSY is taken as it stands: only the exact name DEFAULT is resolved by room
        // mode, so the button count and widths stay as they were.
        t[key(159)] = [](R *r, const QVariant &) {
            r->VIDEO_PHOTO_OPEN();
            r->TOP_MSG_SHOW(T_159.GET());
            r->VIDEO1_MSG_SHOW(T_159.GET());
            r->SET_CURRENTSTATE(QStringLiteral("DEFAULT_BUSY"));
        };
        // One arm answers a refusal of either mode. It must close the overlay too, or the wait
        // opened by 147 or 155 would stay on the screen.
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

// Runs the arm for a billing message and then remembers the key. A key without an arm shows
// nothing but is still remembered, so it too ends a run of repeats.
void FMS_CHAT_FRAM::Handler_MSG_PAY(const QString &key)
{
    const auto &table = payTable();
    const auto it = table.constFind(key);
    if (it != table.constEnd())
        (*it)(this, payload(key));
    // Has to come after the arm: 143 and 152 compare it with their own key to spot a repeat, and
    // set earlier it would make each first message look like one.
    LAST_EVET = key;
}

// Sends nothing itself: it puts the room in PAY2_CHECK and asks the user to confirm the price,
// taken from PAY6. FMS_DATA must be set.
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

// The room shows its normal buttons at once, without waiting for the server's answer to the stop.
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

// A guest, LTYPE U, gets the login prompt and leaves PUT and PUT_DATA unchanged; overlays are
// closed on both paths.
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

// Leaves the room before asking for a list. PUT_LEFT picks which one, and any value other than the
// two named falls back to CON_104.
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

// Clears what lies over the room. The keyboard flag is lowered before the focus is dropped, as in
// CLICK_VIDEO1, and each dialog is closed only if it is open.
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
