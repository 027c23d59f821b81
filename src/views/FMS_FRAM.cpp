/*
 * Drives one screen for four host lists, the state name choosing which shared Model collection is
 * on view. A CON key that showed its list starts the loading look, and a NET or ACT result ends
 * it; favourites, paid and busy hosts are then tested for emptiness and sorted again. A refresh,
 * by timer or tap, saves the scroll offset before firing the load key. Sort kinds and directions
 * live in Model, one set per list. The rows shown follow the view's own state(), whereas refresh
 * and sorting follow Model::currentState.
 */
#include "FMS_FRAM.h"

#include "model/Comp.h"
#include "model/HostLists.h"
#include "model/UserModel.h"

#include <QVariantMap>
#include <cmath>

namespace {

const QString kList = QStringLiteral("FMS_LIST");
const QString kBusy = QStringLiteral("FMS_BUSY");
const QString kMy = QStringLiteral("FMS_MY");
const QString kTrade = QStringLiteral("FMS_TRADE");

} // namespace

FMS_FRAM::FMS_FRAM(QObject *parent) : View(QStringLiteral("FMS_FRAM"), &L_TITLE, parent)
{
    // The handlers are registered before NET_106 is fired below, so its result cannot arrive while
    // nobody listens.
    setState(kList);
    listen(Model::CON_104, &FMS_FRAM::Handler_CON);
    listen(Model::CON_250, &FMS_FRAM::Handler_CON);
    listen(Model::CON_254, &FMS_FRAM::Handler_CON);
    listen(Model::CON_256, &FMS_FRAM::Handler_CON);
    listen(Model::NET_107, &FMS_FRAM::Handler_FMS_LIST_ALL);
    listen(Model::NET_108, &FMS_FRAM::Handler_FMS_LIST_ALL);
    listen(Model::ACT_263, &FMS_FRAM::Handler_FMS_MY_ALL);
    listen(Model::ACT_264, &FMS_FRAM::Handler_FMS_MY_ALL);
    listen(Model::ACT_267, &FMS_FRAM::Handler_FMS_TRADE_ALL);
    listen(Model::ACT_268, &FMS_FRAM::Handler_FMS_TRADE_ALL);
    listen(Model::ACT_256, &FMS_FRAM::Handler_FMS_BUSY_ALL);
    listen(Model::ACT_257, &FMS_FRAM::Handler_FMS_BUSY_ALL);
    Comp::LOADING_CLOSE();
    // The online list is asked for before anyone opens it.
    fire(Model::NET_106);
    // The timer runs for the whole run; each tick decides whether there is a list to refresh, so
    // a tick that comes while another screen is shown does not end the automatic refresh.
    m_reload.setInterval(RTIME_TMP);
    connect(&m_reload, &QTimer::timeout, this, &FMS_FRAM::RELOAD);
    m_reload.start();
    // initialOffset is a CONSTANT property without a change signal, so it has to get its value
    // here, before the view reads it.
    if (Model::FMS_LIST_DATA_POSITION > 0) {
        m_initialOffset = Model::FMS_LIST_DATA_POSITION;
        setListOffset(m_initialOffset);
    }
}

// Answers null for a name outside the four states. list() then falls back to the online list, and
// selectionChangingHandler treats it as no row.
RoomList *FMS_FRAM::listOf(const QString &sub)
{
    if (sub == kList)
        return &Model::FMS_LIST_DATA();
    if (sub == kBusy)
        return &Model::FMS_BUSY_DATA();
    if (sub == kMy)
        return &Model::FMS_MY_DATA();
    if (sub == kTrade)
        return &Model::FMS_TRADE_DATA();
    return nullptr;
}

QAbstractListModel *FMS_FRAM::list() const
{
    RoomList *l = listOf(state());
    return l ? l : &Model::FMS_LIST_DATA();
}

bool FMS_FRAM::tabsShown() const
{
    return state() == kList || state() == kBusy;
}

QVariantList FMS_FRAM::sortBar() const
{
    struct Button
    {
        const char *name;
        const LANGModel *label;
        const char *icon;
        const char *activeIcon;
        const char *kind;
    };
    // Array order is the order on the bar. BTN_FAV opens a choice instead of sorting, so it has no
    // kind and no active icon.
    static const Button buttons[] = {
        {"BTN_FAV", &L_BTN_FAV, "ICON_SORT_SEARCH_21", nullptr, ""},
        {"BTN_AID", &L_BTN_AID, "ICON_SORT_AID_21", "ICON_SORT_AID2_21", "AID"},
        {"BTN_R4", &L_BTN_R4, "ICON_SORT_R4_21", "ICON_SORT_R42_21", "R4"},
        {"BTN_NAME", &L_BTN_NAME, "ICON_SORT_NAME_21", "ICON_SORT_NAME2_21", "NAME"},
        {"BTN_PAY5", &L_BTN_PAY5, "ICON_SORT_PAY5_21", "ICON_SORT_PAY52_21", "PAY5"},
    };
    QVariantList out;
    for (const Button &b : buttons) {
        // The icon test is needed because m_activeSort starts empty and would match BTN_FAV's
        // empty kind; without it that button would show active with a null icon name before the
        // first sort.
        const bool active = b.activeIcon && m_activeSort == QLatin1String(b.kind);
        out.append(
            QVariantMap{{QStringLiteral("name"), QString::fromLatin1(b.name)},
                        {QStringLiteral("label"), b.label->GET()},
                        {QStringLiteral("icon"), QString::fromLatin1(active ? b.activeIcon : b.icon)},
                        {QStringLiteral("color"), active ? QStringLiteral("#ffffff") : QStringLiteral("#999999")}});
    }
    return out;
}

void FMS_FRAM::setListOffset(qreal offset)
{
    // Casting NaN or infinity to qint32, as happens when the offset is saved, is undefined
    // behaviour, so both become 0.
    if (!std::isfinite(offset))
        offset = 0;
    // qFuzzyCompare is unreliable when one side is 0, so both are shifted by 1: 0 against 0
    // compares 1 with 1 and stops, 0 against 0.5 compares 1 with 1.5 and is stored.
    if (qFuzzyCompare(offset + 1, m_listOffset + 1))
        return;
    m_listOffset = offset;
    Q_EMIT listOffsetChanged();
}

void FMS_FRAM::setUpdating(bool on)
{
    if (m_updating == on)
        return;
    m_updating = on;
    Q_EMIT updatingChanged();
}

void FMS_FRAM::setTitleText(const LANGModel &text)
{
    m_title = text;
    Q_EMIT titleChanged();
}

void FMS_FRAM::markFreeTab(bool free)
{
    if (m_freeMarked == free)
        return;
    m_freeMarked = free;
    Q_EMIT tabsChanged();
}

void FMS_FRAM::setSelected(int index)
{
    if (m_selected == index)
        return;
    m_selected = index;
    Q_EMIT selectedIndexChanged();
}

bool FMS_FRAM::listShown(const QString &sub) const
{
    return isShown() && Model::currentState == sub;
}

// --- keys ------------------------------------------------------------------------------------------

void FMS_FRAM::Handler_CON(const QString &key)
{
    QString sub;
    if (key == Model::CON_104)
        sub = kList;
    else if (key == Model::CON_256)
        sub = kBusy;
    else if (key == Model::CON_250)
        sub = kMy;
    else if (key == Model::CON_254)
        sub = kTrade;
    else
        return;
    // The home view shows the list before this runs. When it refused the key (a guest asking
    // for the favourites or the paid hosts) no request was made: nothing here may wait for a
    // result, and the last screen and return address stay what they were.
    if (!listShown(sub))
        return;
    record(key);
    Model::PUT = sub;
    // The loading display opens only when there are no rows yet; with rows from an earlier load,
    // the updating look is enough.
    if (sub == kMy && Model::FMS_MY_DATA().length() == 0)
        Comp::LOADING_OPEN(this);
    if (sub == kTrade && Model::FMS_TRADE_DATA().length() == 0)
        Comp::LOADING_OPEN(this);
    setUpdating(true);
    if (sub == kList) {
        setTitleText(AS_009);
        markFreeTab(true);
    } else if (sub == kBusy) {
        setTitleText(AS_014);
        markFreeTab(false);
    } else if (sub == kMy) {
        setTitleText(AS_010);
    } else {
        setTitleText(AS_011);
    }
}

void FMS_FRAM::failed()
{
    setUpdating(false);
    Comp::ALERT1_MSG_OPEN(this, AS_001.GET());
    Comp::LOADING_CLOSE();
}

// Both loading signs are cleared first, so they go away even when an empty list takes the early
// return.
void FMS_FRAM::sortedResult(RoomList *list, const QString &sub)
{
    setUpdating(false);
    Comp::LOADING_CLOSE();
    if (list->length() == 0) {
        // The notice belongs to the list it speaks of; a result that comes while another screen
        // (or the room's switcher) is up says nothing here.
        if (listShown(sub))
            Comp::ALERT_FMS_MSG_OPEN(this, EMPTY_TEXT);
        return;
    }
    SORT();
}

void FMS_FRAM::Handler_FMS_LIST_ALL(const QString &key)
{
    if (key == Model::NET_107) {
        setUpdating(false);
        Comp::LOADING_CLOSE();
    } else {
        failed();
    }
}

void FMS_FRAM::Handler_FMS_MY_ALL(const QString &key)
{
    if (key == Model::ACT_263)
        sortedResult(&Model::FMS_MY_DATA(), kMy);
    else
        failed();
}

void FMS_FRAM::Handler_FMS_TRADE_ALL(const QString &key)
{
    if (key == Model::ACT_267)
        sortedResult(&Model::FMS_TRADE_DATA(), kTrade);
    else
        failed();
}

void FMS_FRAM::Handler_FMS_BUSY_ALL(const QString &key)
{
    if (key == Model::ACT_256)
        sortedResult(&Model::FMS_BUSY_DATA(), kBusy);
    else
        failed();
}

// --- refresh ---------------------------------------------------------------------------------------

void FMS_FRAM::RELOAD()
{
    // The busy list is left to the user's own refresh; the timer keeps running for the others.
    const QString s = Model::currentState;
    if (isShown() && (s == kList || s == kMy || s == kTrade))
        LIST_UPDATE();
}

void FMS_FRAM::LIST_UPDATE()
{
    setUpdating(true);
    const QString s = Model::currentState;
    const qint32 offset = qint32(std::trunc(m_listOffset));
    if (s == kTrade) {
        Model::FMS_TRADE_DATA_POSITION = offset;
        fire(Model::ACT_269);
    } else if (s == kMy) {
        Model::FMS_MY_DATA_POSITION = offset;
        fire(Model::ACT_265);
    } else if (s == kList || s == kBusy) {
        // The busy list is cut from the online list, so it refreshes by reloading that one.
        Model::FMS_LIST_DATA_POSITION = offset;
        fire(Model::NET_106);
    }
}

// Skips the state test of RELOAD, so a tap can also refresh the busy list, which the timer leaves
// alone.
void FMS_FRAM::BTN_UPDATE()
{
    hook();
    LIST_UPDATE();
}

// --- sorting ---------------------------------------------------------------------------------------

qint32 *FMS_FRAM::SortState::flag(const QString &kind) const
{
    if (kind == u"AID")
        return aid;
    if (kind == u"NAME")
        return name;
    if (kind == u"R4")
        return r4;
    // Any other kind, the empty one included, means PAY5. applySort has the same fallback, so flag
    // and sort agree.
    return pay5;
}

// The pointers lead into Model, so the choices do not depend on this view's lifetime. Each
// initializer must follow the field order of SortState: the four flag pointers share one type, and
// a swapped pair would compile and toggle the wrong kind. In any other state all pointers are
// null, so callers test list first.
FMS_FRAM::SortState FMS_FRAM::sortState()
{
    const QString s = Model::currentState;
    if (s == kTrade)
        return {&Model::FMS_TRADE_DATA(),         &Model::FMS_TRADE_SORT_TYPE,    &Model::FMS_TRADE_SORT_AID_STAT,
                &Model::FMS_TRADE_SORT_NAME_STAT, &Model::FMS_TRADE_SORT_R4_STAT, &Model::FMS_TRADE_SORT_PAY5_STAT};
    if (s == kBusy)
        return {&Model::FMS_BUSY_DATA(),         &Model::FMS_BUSY_SORT_TYPE,    &Model::FMS_BUSY_SORT_AID_STAT,
                &Model::FMS_BUSY_SORT_NAME_STAT, &Model::FMS_BUSY_SORT_R4_STAT, &Model::FMS_BUSY_SORT_PAY5_STAT};
    if (s == kMy)
        return {&Model::FMS_MY_DATA(),         &Model::FMS_MY_SORT_TYPE,    &Model::FMS_MY_SORT_AID_STAT,
                &Model::FMS_MY_SORT_NAME_STAT, &Model::FMS_MY_SORT_R4_STAT, &Model::FMS_MY_SORT_PAY5_STAT};
    if (s == kList)
        return {&Model::FMS_LIST_DATA(),         &Model::FMS_LIST_SORT_TYPE,    &Model::FMS_LIST_SORT_AID_STAT,
                &Model::FMS_LIST_SORT_NAME_STAT, &Model::FMS_LIST_SORT_R4_STAT, &Model::FMS_LIST_SORT_PAY5_STAT};
    return {};
}

void FMS_FRAM::applySort(const QString &kind, qint32 flag)
{
    const SortState st = sortState();
    if (!st.list)
        return;
    const QString k = (kind == u"AID" || kind == u"NAME" || kind == u"R4") ? kind : QStringLiteral("PAY5");
    st.list->sortBy(k, flag == 1);
    // There is one active kind for the whole view, not one per list, so the bar shows whatever was
    // sorted last.
    m_activeSort = k;
    Q_EMIT sortBarChanged();
}

void FMS_FRAM::sortTapped(const QString &kind)
{
    const SortState st = sortState();
    if (!st.list)
        return;
    *st.type = kind;
    // Each list keeps a flag per kind. From 0, a tap on NAME stores 1 and sorts with true, the
    // next stores 0 and sorts with false; a tap on AID in between leaves NAME's flag alone.
    qint32 *f = st.flag(kind);
    *f = *f == 0 ? 1 : 0;
    applySort(kind, *f);
}

// Repeats the stored sort without flipping its flag, so freshly loaded rows keep the order last
// chosen. Going through sortTapped would reverse the direction on each load.
void FMS_FRAM::SORT()
{
    const SortState st = sortState();
    if (!st.list)
        return;
    applySort(*st.type, *st.flag(*st.type));
}

void FMS_FRAM::SORT_AID()
{
    sortTapped(QStringLiteral("AID"));
}

void FMS_FRAM::SORT_R4()
{
    sortTapped(QStringLiteral("R4"));
}

void FMS_FRAM::SORT_NAME()
{
    sortTapped(QStringLiteral("NAME"));
}

void FMS_FRAM::SORT_PAY5()
{
    sortTapped(QStringLiteral("PAY5"));
}

void FMS_FRAM::SORT_FAV()
{
    // This LTYPE gets a request to log in instead of the choice. PUT and PUT_LEFT name the current
    // list, with no host id, before the message opens.
    if (Model::USER->LTYPE == u"U") {
        Model::PUT = Model::currentState;
        Model::PUT_LEFT = Model::currentState;
        Model::PUT_DATA = QStringLiteral("");
        Model::PUT_LEFT_DATA = QStringLiteral("");
        Comp::ALERT2_MSG_OPEN(this, AS_008.GET());
        return;
    }
    Comp::ALERT_FMS_LIST_MSG_OPEN(this, Model::currentState);
}

void FMS_FRAM::sortTap(const QString &button)
{
    hook();
    if (button == u"BTN_FAV")
        SORT_FAV();
    else if (button == u"BTN_AID")
        SORT_AID();
    else if (button == u"BTN_R4")
        SORT_R4();
    else if (button == u"BTN_NAME")
        SORT_NAME();
    else if (button == u"BTN_PAY5")
        SORT_PAY5();
}

// --- taps ------------------------------------------------------------------------------------------

void FMS_FRAM::selectionChangingHandler(int index)
{
    // The row is taken by state(), as list() does, so index refers to the rows on screen. Without
    // a room the tap ends before any shared value changes.
    RoomList *shown = listOf(state());
    const RoomPtr room = shown ? shown->at(index) : RoomPtr();
    if (!room)
        return;
    hook();
    // Whichever list is shown, the offset goes to the online list's slot.
    Model::FMS_LIST_DATA_POSITION = qint32(std::trunc(m_listOffset));
    Model::PUT = Model::currentState;
    Model::PUT_DATA = room->AID;
    Model::PUT_LEFT = Model::currentState;
    Model::PUT_LEFT_DATA = room->AID;
    setSelected(index);
    Comp::ALERT4_MSG_OPEN(this, AS_007.GET(), Model::currentState);
    // Passing this as context drops the call if the view is destroyed within the 1500 ms, so the
    // lambda cannot touch a dead object.
    QTimer::singleShot(DESELECT_MS, this, [this] { setSelected(-1); });
}

void FMS_FRAM::BTN_FMS_FREE_CLICK()
{
    // Marked before the key is fired, so the tab reacts at once. When Handler_CON marks it again,
    // the flag is unchanged and no second signal goes out.
    markFreeTab(true);
    hook();
    fire(Model::CON_104);
}

void FMS_FRAM::BTN_FMS_BUSY_CLICK()
{
    markFreeTab(false);
    hook();
    fire(Model::CON_256);
}

void FMS_FRAM::BTN_MENU()
{
    hook();
    fire(Model::CON_130);
    // Cleared after the fire, so anything a handler writes to these four during that call is
    // overwritten.
    Model::PUT_LEFT = QStringLiteral("");
    Model::PUT_LEFT_DATA = QStringLiteral("");
    Model::PUT = QStringLiteral("");
    Model::PUT_DATA = QStringLiteral("");
}
