// How the room shares the screen: the bands a phone's keyboard makes room for, the button row
// sized for the room mode, the view states and the refit after a change of size.
#include "comps/CALLOUT_CONTENT.h"
#include "comps/ServerText.h"
#include "comps/WEBVIEW_RICHTEXT.h"
#include "model/Comp.h"
#include "model/FmsModel.h"
#include "model/UserModel.h"
#include "views/FMS_CHAT_FRAM.h"
#include "views/FMS_CHAT_FRAM_TEXT.h"

#include <QGuiApplication>
#include <QInputMethod>

using namespace fmschat;

namespace {

using L = LANGModel;

const L T_FAV_GUEST(QStringLiteral("請先登入會員才能使用[我的最愛]"), QStringLiteral("请先登入会员才能使用[我的最爱]"));
const L T_SPENT(QStringLiteral("消費:"), QStringLiteral("消费:"));
const L T_LEFT(QStringLiteral("剩餘:"), QStringLiteral("剩余:"));

// The heights the keyboard rules share the view's height with.
constexpr int kActionBar = 44;
constexpr int kButtonRow = 36;
constexpr int kInputBar = 44;
constexpr int kSmallScreen = 508;

} // namespace

void FMS_CHAT_FRAM::applyBands()
{
    // The bands give way to a keyboard drawn over the lower screen. With a physical keyboard the
    // input has the focus too, and the chat must stay readable while the user types.
    m_bandsSoftKeyboard = softKeyboardShown();
    const bool covered = KEYBOARD_B && m_bandsSoftKeyboard;
    if (m_viewH <= kSmallScreen)
        m_videoBandH = int(covered ? m_viewW * 0.8 * 0.75 : m_viewW * 0.75);
    m_actionBarVisible = !covered;
    const int bar = m_actionBarVisible ? kActionBar + kButtonRow : 0;
    m_middleBandH = covered ? 0 : std::max(0, m_viewH - m_videoBandH - kInputBar - bar);
    Q_EMIT layoutChanged();
}

void FMS_CHAT_FRAM::setSoftKeyboardShown(bool shown)
{
    setSoftKeyboardForTest(shown ? 1 : 0);
    followSoftKeyboard();
}

void FMS_CHAT_FRAM::followSoftKeyboard()
{
    // The keyboard's rectangle moves on every step of its slide: the bands change only when it
    // comes or goes.
    if (softKeyboardShown() != m_bandsSoftKeyboard)
        applyBands();
}

void FMS_CHAT_FRAM::followInputMethod()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return;
    QInputMethod *im = QGuiApplication::inputMethod();
    if (!im)
        return;
    connect(im, &QInputMethod::visibleChanged, this, &FMS_CHAT_FRAM::followSoftKeyboard);
    connect(im, &QInputMethod::keyboardRectangleChanged, this, &FMS_CHAT_FRAM::followSoftKeyboard);
    followSoftKeyboard();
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
