/*
 * Turns keys fired on the Model bus into screen switches and service requests, and keeps the views
 * in a table by state name. init() registers the handlers and makes the first screens, init1()
 * adds the application life cycle and the network monitor, and ACT_280 then starts the session
 * through startWith(). A handler reads its key's payload back from Model, checks it, and calls
 * switchTo() or m_remoting; many steps fire a further key instead, which comes back in through the
 * same handlers. m_state names the view on show, while Model::currentState names the place the
 * user is in, which can be one of the lists inside FMS_FRAM. The PUT and PUT_LEFT fields in Model
 * tell back() where to return, and it clears them once the target has been opened.
 */
#include "views_web/NOVA528APP_HOME.h"

#include "chat/FMS_CAMERA.h"
#include "chat/REMOTING.h"
#include "comps/MobileLoading.h"
#include "model/AppModel.h"
#include "model/BuildSettings.h"
#include "model/Comp.h"
#include "model/Convert.h"
#include "model/FmsModel.h"
#include "model/HostLists.h"
#include "model/Model.h"
#include "model/UserModel.h"
#include "model/UserModelDAO.h"
#include "platform/life/applife.h"
#include "platform/life/keepawake.h"
#include "platform/net/reachability.h"
#include "platform/web/browser.h"
#include "ui/StartPace.h"
#include "views/APP_DISCONNECT.h"
#include "views/APP_HTML.h"
#include "views/A_BBS_FORM.h"
#include "views/A_GIFT_FORM.h"
#include "views/A_SHOW_FORM.h"
#include "views/FMS_CHAT_FRAM.h"
#include "views/FMS_FRAM.h"
#include "views/FMS_MENU.h"
#include "views/REPORT_ABUSE_FORM.h"
#include "views/UID_CONTACTUS_FORM.h"
#include "views/UID_LOGON_FORM.h"
#include "views/UID_PASSWORD_FORM.h"
#include "views/UID_REG1_FORM.h"
#include "views/UID_REG2_FORM.h"
#include "views/UID_SETUP_FORM.h"
#include "views/UID_UPDATE_FORM.h"
#include "views/UID_UPDATE_NAME_FORM.h"
#include "views/UID_UPDATE_PASSWORD_FORM.h"
#include "views_web/DesktopKeys.h"
#include "views_web/navigationlog.h"

#include <QDateTime>
#include <QJSEngine>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QUrl>
#include <QWindow>
#include <memory>
#include <utility>

// The threshold is warning, so the debug line in enterState() stays silent until a logging rule
// turns this category on.
Q_LOGGING_CATEGORY(lcNavigation, "nova.navigation", QtWarningMsg)

namespace {

// Set by the constructor and null again once that object is destroyed, so instance() cannot hand
// out a dangling pointer.
QPointer<NOVA528APP_HOME> s_home;

qint32 nowSeconds()
{
    return qint32(QDateTime::currentSecsSinceEpoch());
}

// An index past the end gives an empty string, so a payload that is too short fails a length check
// with a low bound of 1 instead of being read out of range.
QString slot(const QVariant &payload, int i)
{
    return payload.toList().value(i).toString();
}

// Both bounds are included. The length counts UTF-16 units, so a character outside the basic
// plane, such as an emoji, counts as two.
bool lengthIn(const QString &text, int low, int high)
{
    return text.size() >= low && text.size() <= high;
}

// Plain text is ruled out by its type, whatever canConvert() says of it, so a key fired with a
// single string is treated as having no array.
bool hasArray(const QVariant &payload)
{
    return payload.isValid() && !payload.isNull() && payload.canConvert<QVariantList>() &&
           payload.metaType().id() != QMetaType::QString;
}

// The start screens, made in the start state before the start signal.
const QStringList &startScreens()
{
    // FMS_MENU, where a start without a stored account ends, is not among these; enterState()
    // makes it on first entry.
    static const QStringList list{QStringLiteral("UID_LOGON"), QStringLiteral("FMS_FRAM"),
                                  QStringLiteral("FMS_CHAT"),  QStringLiteral("UID_SETUP"),
                                  QStringLiteral("UID_REG1"),  QStringLiteral("UID_REG2"),
                                  QStringLiteral("APP_HTML"),  QStringLiteral("REPORT_ABUSE")};
    return list;
}

} // namespace

NOVA528APP_HOME::NOVA528APP_HOME(QObject *parent) : QObject(parent)
{
    s_home = this;
    m_pace = new StartPace(this);
    connect(m_pace, &StartPace::roomAheadChanged, this, &NOVA528APP_HOME::roomAheadChanged);
    connect(m_pace, &StartPace::videoWarmUpChanged, this, &NOVA528APP_HOME::videoWarmUpChanged);
    // Two minutes in the background end the application. The timeout is not connected here:
    // DEACTIVATE_EVENT() connects it and ACTIVATE_EVENT() takes it off again.
    m_exitTimer.setSingleShot(true);
    m_exitTimer.setInterval(120000);
    // Probes every five seconds, but only while APP_DISCONNECT is the state, as enterState()
    // starts and stops it. The monitor exists only from init1() on, hence the null test.
    m_retryTimer.setInterval(5000);
    connect(&m_retryTimer, &QTimer::timeout, this, [this] {
        if (m_monitor)
            m_monitor->probe();
    });
}

NOVA528APP_HOME::~NOVA528APP_HOME()
{
    // Screens listen on the bus by their own pointers; the bus drops them as they go.
    qDeleteAll(m_screens);
    // The entries point at deleted views by now; emptying the table keeps a late lookup from
    // finding one.
    m_screens.clear();
}

// Null before a home view is made and after it is gone.
NOVA528APP_HOME *NOVA528APP_HOME::instance()
{
    return s_home;
}

NOVA528APP_HOME *NOVA528APP_HOME::create(QQmlEngine *engine, QJSEngine *)
{
    // A window loaded without the application (a test of the dialog layer) gets an empty home
    // view: no state, no screen.
    NOVA528APP_HOME *home = s_home ? s_home.data() : new NOVA528APP_HOME(engine);
    // Without this the QML engine would count the singleton as its own and delete it on shutdown.
    // A home made just above still goes with the engine, through its QObject parent; one made by
    // the application is left to the application.
    if (home)
        QJSEngine::setObjectOwnership(home, QJSEngine::CppOwnership);
    return home;
}

// These are the names enterState() works with. The lists FMS_LIST, FMS_BUSY, FMS_MY and FMS_TRADE
// are missing because they are sub-states of FMS_FRAM and appear only in Model::currentState.
const QStringList &NOVA528APP_HOME::screenStates()
{
    static const QStringList list{QStringLiteral("FMS_MENU"),
                                  QStringLiteral("UID_LOGON"),
                                  QStringLiteral("FMS_FRAM"),
                                  QStringLiteral("FMS_CHAT"),
                                  QStringLiteral("UID_SETUP"),
                                  QStringLiteral("UID_PASSWORD"),
                                  QStringLiteral("UID_REG1"),
                                  QStringLiteral("UID_REG2"),
                                  QStringLiteral("UID_UPDATE"),
                                  QStringLiteral("UID_UPDATE_NAME"),
                                  QStringLiteral("UID_UPDATE_PASSWORD"),
                                  QStringLiteral("A_SHOW"),
                                  QStringLiteral("A_GIFT"),
                                  QStringLiteral("APP_HTML"),
                                  QStringLiteral("REPORT_ABUSE"),
                                  QStringLiteral("APP_DISCONNECT"),
                                  QStringLiteral("UID_CONTACTUS"),
                                  QStringLiteral("A_BBS")};
    return list;
}

// The unchecked cast holds because makeScreen() expands the same NOVA_HOME_SCREENS list: the view
// stored under a name has the class paired with that name here. The result is null until that
// screen has been made.
#define NOVA_HOME_TYPED(state, cls)                                                                                    \
    cls *NOVA528APP_HOME::state##_screen() const                                                                       \
    {                                                                                                                  \
        return static_cast<cls *>(screen(QStringLiteral(#state)));                                                     \
    }
NOVA_HOME_SCREENS(NOVA_HOME_TYPED)
#undef NOVA_HOME_TYPED

View *NOVA528APP_HOME::makeScreen(const QString &state)
{
    View *v = nullptr;
// Expands to one separate test per screen. At most one can match, since a name listed twice would
// also define its accessor above twice. A name outside the list leaves v null, and nothing is
// stored or signalled.
#define NOVA_HOME_MAKE(st, cls)                                                                                        \
    if (state == QLatin1String(#st))                                                                                   \
        v = new cls(this);
    NOVA_HOME_SCREENS(NOVA_HOME_MAKE)
#undef NOVA_HOME_MAKE
    if (!v)
        return nullptr;
    // The state must have no screen yet: a second insert would replace the entry, and the
    // destructor would no longer reach the first view. It is stored before the signals, so a
    // listener can already look the screen up.
    m_screens.insert(state, v);
    Q_EMIT screensChanged();
    Q_EMIT screenCreated(state);
    return v;
}

// --- set-up ----------------------------------------------------------------------------------------

void NOVA528APP_HOME::init()
{
    // Starts the three-minute count that Handler_ACT() checks before it shows an update notice on
    // a return to the front.
    Model::LAST_ACTION = nowSeconds();
    // The start state: the eight most used screens are made at once. The bus and the home view's
    // listeners come first, so for every key the two share the home view switches the screen
    // before the screen's own handler runs.
    Model::getModel();
    // No screen has this name, so the first switch finds no view to hide and still counts as a
    // change of state.
    m_state = QStringLiteral("DEFAULT1");
    Q_EMIT stateChanged();
    // Every dialog follows the window's size on its own (0 = the window's), so nothing is bound here.
    SET_EVENT();
    SET_ALERT_EVENT();
    SET_EVENT_PAY();
    // The handlers registered above mostly call this without a null test, so no key that leads to
    // a request may be fired before this line. The start screens are made after it.
    m_remoting = new REMOTING(this);
    for (const QString &s : startScreens())
        makeScreen(s);
}

void NOVA528APP_HOME::SET_EVENT()
{
    Model *m = Model::getModel();
    for (const QString &k :
         {Model::CON_101, Model::CON_102, Model::CON_131, Model::CON_132, Model::CON_120, Model::CON_105,
          Model::CON_240, Model::CON_245, Model::CON_246, Model::CON_248, Model::CON_249})
        m->addEventListener(k, this, &NOVA528APP_HOME::HandlerUID_LOGON);
    for (const QString &k : {Model::NET_106, Model::ACT_256, Model::ACT_265, Model::ACT_269, Model::NET_108,
                             Model::CON_104, Model::CON_250, Model::CON_254, Model::CON_256})
        m->addEventListener(k, this, &NOVA528APP_HOME::Handler_FMS_LIST_ALL);
    // NET_112 has no branch of its own in the handler; for that key only the guard at its top has
    // an effect.
    for (const QString &k : {Model::NET_112, Model::NET_113, Model::NET_114})
        m->addEventListener(k, this, &NOVA528APP_HOME::Handler_FMS_LIST);
    for (const QString &k : {Model::CON_135, Model::CON_138, Model::CON_139, Model::CON_117, Model::CON_118,
                             Model::CON_109, Model::CON_142, Model::CON_143, Model::CON_145, Model::CON_146})
        m->addEventListener(k, this, &NOVA528APP_HOME::Handler_UID_REG);
    for (const QString &k :
         {Model::CON_127, Model::CON_128, Model::CON_130, Model::CON_150, Model::CON_271, Model::CON_272,
          Model::CON_280, Model::CON_140, Model::CON_141, Model::CON_147, Model::CON_148})
        m->addEventListener(k, this, &NOVA528APP_HOME::Handler_CON);
    m->addEventListener(Model::CON_261, this, &NOVA528APP_HOME::Handler_VER);
    // NET_STATUS() fires ACT_276 when the connection is lost; ACT_278 is the key handed to the
    // reconnect dialog.
    m->addEventListener(Model::ACT_276, this, &NOVA528APP_HOME::Handler_NET);
    m->addEventListener(Model::ACT_278, this, &NOVA528APP_HOME::Handler_NET);
    // A log-in the service never answered ends here, so the overlay does not stay up for good.
    m->addEventListener(Model::NET_102, this, &NOVA528APP_HOME::Handler_LOGON_END);
    // Once init1() has run this key has two listeners: here it can end a log-in, while in
    // Handler_ACT() it belongs to the version check and shows nothing.
    m->addEventListener(Model::ACT_272, this, &NOVA528APP_HOME::Handler_LOGON_END);
    m->addEventListener(Model::ACT_101, this, &NOVA528APP_HOME::Handler_LOGON_END);
    m->addEventListener(Model::ACT_102, this, &NOVA528APP_HOME::Handler_LOGON_END);
}

void NOVA528APP_HOME::SET_ALERT_EVENT()
{
    Model *m = Model::getModel();
    for (const QString &k : {Model::ACT_259, Model::ACT_260, Model::ACT_261, Model::ACT_262})
        m->addEventListener(k, this, &NOVA528APP_HOME::Handler_ACT_ALERT);
}

void NOVA528APP_HOME::SET_EVENT_PAY()
{
    Model *m = Model::getModel();
    m->addEventListener(Model::CON_230, this, &NOVA528APP_HOME::Handler_PAY);
    m->addEventListener(Model::CON_229, this, &NOVA528APP_HOME::Handler_PAY);
}

void NOVA528APP_HOME::init1(const QUrl &probeUrl)
{
    Model *m = Model::getModel();
    // ACT_280 begins the session, with the stored account or as a guest. The other three are
    // outcomes of the version check that CON_261 asks for.
    for (const QString &k : {Model::ACT_270, Model::ACT_271, Model::ACT_272, Model::ACT_280})
        m->addEventListener(k, this, &NOVA528APP_HOME::Handler_ACT);
    if (!m_life) {
        m_life = new life::AppLife(this);
        connect(m_life, &life::AppLife::deactivated, this, &NOVA528APP_HOME::DEACTIVATE_EVENT);
        // Coming back to the front asks for the version with reason 1, which Handler_ACT() reads
        // to decide whether a notice may be shown, and then calls off the pending exit.
        connect(m_life, &life::AppLife::activated, this, [this] {
            Model::setValue(Model::CON_261, 1);
            ACTIVATE_EVENT();
        });
        m_life->swallowBackKey();
        m_keepAwake = new life::KeepAwake(this);
    }
    // The phones follow the application state, which needs no window.
    if (m_watching || life::AppLife::followsApplicationState())
        m_life->watch(m_window);
    // Made once; a later call keeps the running monitor and its first address.
    if (!m_monitor) {
        // An empty address means the caller has no probe of its own, and the built-in one is used.
        const QUrl probe = probeUrl.isEmpty() ? QUrl(QString::fromUtf8(BuildSettings::probeUrl)) : probeUrl;
        m_monitor = new net::Reachability(probe, this);
        // Connected before start() is scheduled, so the first report cannot be missed.
        connect(m_monitor, &net::Reachability::reported, this, &NOVA528APP_HOME::NET_STATUS);
        // Its first answer comes later anyway; the platform's network plugin it loads need not
        // delay the first frame.
        m_pace->afterFirstFrame(m_monitor, [monitor = m_monitor] { monitor->start(); });
    }
}

void NOVA528APP_HOME::watchWindow(QWindow *window)
{
    // This may be called before or after init1(). The window and the fact of the call are both
    // kept, so if the life-cycle object does not exist yet, init1() attaches it to the window
    // later.
    m_window = window;
    m_watching = true;
    if (m_life)
        m_life->watch(window);
    // A second call with the same window keeps the existing key filter; two filters on one window
    // would each act on a key press. Another window gets its own, and a window that is not a
    // QQuickWindow gets none.
    auto *quick = qobject_cast<QQuickWindow *>(window);
    if (quick && (!m_desktopKeys || m_desktopKeys->parent() != quick))
        m_desktopKeys = new DesktopKeys(this, quick);
    m_pace->watchWindow(window);
}

// This and the calls below pass straight to the pace object, which exists from the constructor on
// and so needs no null test.
bool NOVA528APP_HOME::firstFrameShown() const
{
    return m_pace->firstFrameShown();
}

bool NOVA528APP_HOME::roomAhead() const
{
    return m_pace->roomAhead();
}

bool NOVA528APP_HOME::videoWarmUp() const
{
    return m_pace->videoWarmUp();
}

void NOVA528APP_HOME::warmUpVideo(QVideoSink *sink)
{
    m_pace->warmUpVideo(sink);
}

// --- states ----------------------------------------------------------------------------------------

void NOVA528APP_HOME::enterState(const QString &state)
{
    // Null in the start state. It has to be looked up before m_state changes, or the view being
    // left could no longer be found.
    View *before = screen(m_state);
    // A screen made on first entry does its first showing's work in its own set-up; the key that
    // opened it is already being dispatched, so it does not hear that key.
    View *after = screen(state);
    if (!after)
        after = makeScreen(state);
    // Entering the current state again fires no stateChanged and hides nothing, but setShown(true)
    // still runs, so the view is told of a new showing.
    const bool changed = m_state != state;
    if (changed)
        qCDebug(lcNavigation).noquote() << "screen" << m_state << "->" << state;
    // Set before any view is told, so whatever runs inside setShown() or on stateChanged already
    // reads the new state. The old view is hidden first, and the new one is shown last.
    m_state = state;
    if (before && before != after)
        before->setShown(false);
    if (changed)
        Q_EMIT stateChanged();
    // Done once, on the first entry to the lists. It comes before the view is shown and before
    // showList() fires the request, so the connection is in place when the load begins.
    if (state == u"FMS_FRAM" && !m_roomAheadArmed) {
        m_roomAheadArmed = true;
        prepareRoomAfterList(qobject_cast<FMS_FRAM *>(after));
    }
    // Leaving the disconnect screen by any route stops the probing, as each switch passes here.
    if (state == u"APP_DISCONNECT")
        m_retryTimer.start();
    else
        m_retryTimer.stop();
    // Null only for a name that makeScreen() does not know; the state has then changed with no
    // view on show.
    if (after)
        after->setShown(true);
    // Normal idle comes back on every switch, unless the screen shown keeps the device awake
    // (the room, the web page); leaving either by back no longer leaves the device awake.
    if (m_keepAwake)
        m_keepAwake->setOn(after && after->keepsAwake());
}

void NOVA528APP_HOME::prepareRoomAfterList(FMS_FRAM *list)
{
    // The first room visit would open the codec libraries and build the room's screen after the
    // tap; the host list is where that tap comes from, and the user reads it first. Its rows come
    // first, though: the work waits for the list's load to end.
    m_pace->prepareRoom(list != nullptr);
    // Null when the view was not an FMS_FRAM. The pace object has been told so above, and there is
    // no load to wait for.
    if (!list)
        return;
    // The lambda must undo the very connection it belongs to, whose handle exists only after
    // connect() returns; the shared pointer lets it read the handle later.
    auto loaded = std::make_shared<QMetaObject::Connection>();
    *loaded = connect(list, &FMS_FRAM::updatingChanged, m_pace, [list, loaded, pace = m_pace] {
        // The signal also comes when a load begins; only the change to not updating means the rows
        // are there.
        if (list->updating())
            return;
        // Makes this a single call: later refreshes of the list do not report the load again.
        disconnect(*loaded);
        pace->listLoaded();
    });
}

void NOVA528APP_HOME::switchTo(const QString &state)
{
    // While the two views are being told, Model::currentState still names the place being left.
    // showList() does it the other way round, as its view has to know which list is wanted.
    enterState(state);
    Model::currentState = state;
}

// The prefix is followed by a number from 0 to 9999999 without leading zeros, so 42 adds just
// "42". Each call draws a new number, so callers store the result.
QString NOVA528APP_HOME::guestName()
{
    return C_001.GET() + QString::number(QRandomGenerator::global()->bounded(10000000));
}

bool NOVA528APP_HOME::isTulipa() const
{
    return Model::APP && Model::APP->VERSION == u"TULIPA";
}

// Any type other than "UU" is a guest, including the "U" that logOut() sets.
bool NOVA528APP_HOME::isGuest()
{
    return Model::USER->LTYPE != u"UU";
}

// --- start, version check, life ----------------------------------------------------------------------

void NOVA528APP_HOME::Handler_ACT(const QString &key)
{
    if (key == Model::ACT_280) {
        // Without an account store there is nothing to ask, and the start goes on as a guest.
        if (!Model::DAO) {
            startWith({});
            return;
        }
        // The key store may have to ask its owner first (an unlock prompt): the window goes on
        // drawing meanwhile, and the rest of the start follows its answer.
        auto answered = std::make_shared<bool>(false);
        // The answer may come inside this call or long after it. The flag is shared between the
        // lambda and this method because a late answer arrives when the method's own variables are
        // gone.
        Model::DAO->getItem(this, [this, answered](const QSharedPointer<StoredAccount> &row) {
            *answered = true;
            startWith(row);
        });
        // Only a late answer needs the overlay. When startWith() has already run, opening it here
        // would leave it up with nobody to close it.
        if (!*answered) {
            m_startWaitsForStore = true;
            Comp::LOADING_OPEN(this);
        }
        return;
    }
    // The reason given for the last check: 0 from startWith(), 1 from a return to the front. Only
    // reason 2 gets a message on ACT_270.
    const int asked = Model::getValue(Model::CON_261).toInt();
    if (key == Model::ACT_270) {
        if (asked == 2)
            Comp::ALERT1_MSG_OPEN(this, C_002.GET() + Model::APP->DEFAULT_VER_TITLE + C_003.GET());
    } else if (key == Model::ACT_271) {
        // On a return to the front the notice needs more than 180 seconds since LAST_ACTION: with
        // LAST_ACTION at 1000 it stays away at 1180 and shows at 1181.
        if (asked == 1) {
            if (nowSeconds() > Model::LAST_ACTION + 180)
                Comp::ALERT_UPDATE_MSG_OPEN(this, Model::getValue(Model::ACT_271));
        } else {
            // A notice shown for another reason starts the quiet three minutes again, so a quick
            // trip to the background does not repeat it.
            Model::LAST_ACTION = nowSeconds();
            Comp::ALERT_UPDATE_MSG_OPEN(this, Model::getValue(Model::ACT_271));
        }
    }
    // ACT_272: a check that was not made shows nothing and is not retried.
}

void NOVA528APP_HOME::startWith(const QSharedPointer<StoredAccount> &row)
{
    // Read and cleared in one step, so only the start that opened the overlay closes it. An answer
    // that came inside getItem() finds false here, as Handler_ACT() sets the flag only after that
    // call.
    const bool waited = std::exchange(m_startWaitsForStore, false);
    if (row) {
        // The switch comes before CON_132 because the log-in handler opens its overlay on the
        // screen of the current state. A stored pair that fails the length checks also leaves the
        // user on this form.
        switchTo(QStringLiteral("UID_LOGON"));
        Model::setValue(Model::CON_132, QVariantList{row->NICKNAME, row->PASSWORD});
    } else {
        // A name already present is kept; a new guest name is drawn only when there is none.
        if (Model::USER->NAME.isEmpty())
            Model::USER->NAME = guestName();
        switchTo(QStringLiteral("FMS_MENU"));
    }
    // A log-in under way keeps the overlay; the log-in form closes it with the result.
    if (waited && !m_logonPending)
        Comp::LOADING_CLOSE();
    // The version is asked only now, after the first screen has been chosen and any log-in
    // started.
    Model::setValue(Model::CON_261, 0);
    // Made once and published at once, so other code finds the object even though its devices are
    // asked for later.
    if (!Model::APP->SERVER_CAMERA) {
        auto *camera = new FMS_CAMERA(this);
        Model::APP->SERVER_CAMERA = camera;
        // The devices answer later anyway; asking once the first screen is drawn keeps the
        // media framework's start off the way to the first frame.
        m_pace->afterFirstFrame(camera, [camera] { camera->AV_CONNECT(); });
    }
}

void NOVA528APP_HOME::Handler_VER(const QString &)
{
    if (m_remoting)
        m_remoting->VER();
}

void NOVA528APP_HOME::DEACTIVATE_EVENT()
{
    // Wherever the user is, a device left in the background dims and sleeps as usual again.
    if (m_keepAwake)
        m_keepAwake->setOn(false);
    if (m_state == u"FMS_CHAT") {
        if (View *room = screen(QStringLiteral("FMS_CHAT")))
            room->closeOverlays();
        // Fired while the room is still the screen on show; CON_130 then leaves it. That key runs
        // through Handler_CON(), so the guard there can send a guest to the log-in form instead of
        // the menu.
        Model::setValue(Model::FMS_CHAT_REMOVING_EVENT);
        Model::setValue(Model::CON_130);
    }
    // Two deactivations without a return between them must not connect the timeout twice. start()
    // itself runs again each time and begins the two minutes anew.
    if (!m_exitArmed) {
        connect(&m_exitTimer, &QTimer::timeout, this, &NOVA528APP_HOME::timerHandler);
        m_exitArmed = true;
    }
    m_exitTimer.start();
}

void NOVA528APP_HOME::ACTIVATE_EVENT()
{
    m_exitTimer.stop();
    if (m_exitArmed) {
        disconnect(&m_exitTimer, &QTimer::timeout, this, &NOVA528APP_HOME::timerHandler);
        m_exitArmed = false;
    }
}

void NOVA528APP_HOME::timerHandler()
{
    // Disarms the timer first, so it is stopped and disconnected before the exit is asked for.
    ACTIVATE_EVENT();
    if (m_life)
        m_life->exit();
}

// --- network ---------------------------------------------------------------------------------------

void NOVA528APP_HOME::NET_STATUS(bool available)
{
    if (available) {
        Model::MONITOR_NET = true;
        // A good report does not leave the disconnect screen by itself: it offers the reconnect
        // dialog, whose key ACT_278 leads to Handler_NET(). On other screens only the flag
        // changes.
        if (Model::currentState == u"APP_DISCONNECT")
            Comp::ALERT_RECONNECT_MSG_OPEN(this, C_014.GET(), Model::ACT_278);
        return;
    }
    Model::MONITOR_NET = false;
    if (View *shown = screen(m_state))
        shown->clearFocus();
    // A copy, because ACT_276 leads to switchTo(), which overwrites Model::currentState while the
    // key is still being handled.
    const QString current = Model::currentState;
    // The timer keeps probing on this screen, so failures repeat; stopping here keeps the
    // disconnect screen from being recorded as the place that was lost.
    if (current == u"APP_DISCONNECT")
        return;
    Model::setValue(Model::ACT_275, current);
    // The web page stays up without a connection: it gets ACT_275 but not the switch to the
    // disconnect screen.
    if (current != u"APP_HTML")
        Model::setValue(Model::ACT_276, current);
}

void NOVA528APP_HOME::Handler_NET(const QString &key)
{
    if (key == Model::ACT_276) {
        switchTo(QStringLiteral("APP_DISCONNECT"));
        return;
    }
    // ACT_278: the network is back and the user confirmed; the last screen is rebuilt.
    const QString event = Model::currentEVENT;
    // With no event recorded there is no screen to rebuild: NOVA528 goes to the menu, any other
    // version to the log-in form.
    if (event.isEmpty()) {
        Model::setValue(Model::APP->VERSION == u"NOVA528" ? Model::CON_130 : Model::CON_131);
        return;
    }
    // Fires the recorded key again with the payload the bus still holds, so the usual handler
    // rebuilds the screen as if the user had just opened it.
    Model::setValue(event, Model::getValue(event));
}

// --- routing ---------------------------------------------------------------------------------------

bool NOVA528APP_HOME::guardsStop(const QString &key, bool listKey)
{
    // True means the key has been dealt with here and the caller must return at once. Only the
    // TULIPA version holds guests back; for the others each key passes.
    if (!isTulipa())
        return false;
    // List keys are simple: a guest goes to the log-in form, a member passes.
    if (listKey) {
        if (isGuest()) {
            switchTo(QStringLiteral("UID_LOGON"));
            return true;
        }
        return false;
    }
    // The terms page, and a page the user asked for in the system browser where none can start
    // (the buy-points site, the new version), show whoever asks.
    if (key == Model::CON_272 || (key == Model::CON_271 && web::SystemBrowser::fallingBack()))
        return false;
    // Registration is open to guests, so back returns to its first form before the guest test
    // below could send them to the log-in form. The return fields are used up by this.
    if (key == Model::CON_280 && Model::PUT_LEFT == u"UID_REG1") {
        Model::setValue(Model::CON_135);
        Model::PUT_LEFT = QStringLiteral("");
        Model::PUT_LEFT_DATA = QStringLiteral("");
        return true;
    }
    // This is the payload of CON_280 even when another key is being handled. A guest passes only
    // if it holds some text.
    const QVariant backPayload = Model::getValue(Model::CON_280);
    if (isGuest() && (backPayload.isNull() || backPayload.toString().isEmpty())) {
        switchTo(QStringLiteral("UID_LOGON"));
        return true;
    }
    return false;
}

void NOVA528APP_HOME::HandlerUID_LOGON(const QString &key)
{
    const QVariant p = Model::getValue(key);
    if (key == Model::CON_130) {
        switchTo(QStringLiteral("FMS_MENU"));
    } else if (key == Model::CON_131) {
        switchTo(QStringLiteral("UID_LOGON"));
    } else if (key == Model::CON_132) {
        // A name of 2 to 24 and a password of 2 to 34 characters, ends included. Anything else,
        // such as a one-letter name, sends no request and shows the log-in form.
        if (hasArray(p) && lengthIn(slot(p, 0), 2, 24) && lengthIn(slot(p, 1), 2, 34)) {
            Comp::LOADING_OPEN(screen(m_state) ? static_cast<QObject *>(screen(m_state)) : this);
            // Both flags are set before the call because it may fire its refusal before it
            // returns. m_inLogonCall covers just the call itself and tells that ACT_272 from the
            // version check's; m_logonPending stays until Handler_LOGON_END() sees a result.
            m_logonPending = true;
            m_inLogonCall = true;
            m_remoting->UID_LOGON(slot(p, 0), slot(p, 1));
            m_inLogonCall = false;
        } else {
            switchTo(QStringLiteral("UID_LOGON"));
        }
    } else if (key == Model::CON_120) {
        if (hasArray(p))
            m_remoting->UID_LOAD(slot(p, 0), slot(p, 1));
    } else if (key == Model::CON_101) {
        logOut();
    } else if (key == Model::CON_102) {
        if (m_life)
            m_life->exit();
    } else if (key == Model::CON_105) {
        enterRoom();
    } else if (key == Model::CON_240) {
        // This view is not a start screen and may be made by this very switch, so it has to come
        // before the request whose answer it shows.
        switchTo(QStringLiteral("A_SHOW"));
        m_remoting->A_SHOW(Model::PUT_DATA);
    } else if (key == Model::CON_245) {
        switchTo(QStringLiteral("A_GIFT"));
    } else if (key == Model::CON_246) {
        static const QStringList amounts{QStringLiteral("50"),  QStringLiteral("100"), QStringLiteral("150"),
                                         QStringLiteral("200"), QStringLiteral("300"), QStringLiteral("500")};
        // Compared as text, so the number 100 and the string "100" both pass. An amount outside
        // the list, such as 250, is dropped without a message.
        if (hasArray(p) && amounts.contains(slot(p, 3)))
            m_remoting->A_GIFT(slot(p, 2), slot(p, 3), slot(p, 4));
    } else if (key == Model::CON_248) {
        m_remoting->A_MY_ADD(Model::PUT_DATA);
    } else if (key == Model::CON_249) {
        m_remoting->A_MY_MOVE(Model::PUT_DATA);
    }
}

void NOVA528APP_HOME::Handler_LOGON_END(const QString &key)
{
    // Only the log-in's own refusal to call counts: the version check fires the same key.
    if (!m_logonPending || (key == Model::ACT_272 && !m_inLogonCall))
        return;
    m_logonPending = false;
    // These two keys mean that no result is coming, so the overlay is closed here and a message
    // shown. ACT_101 and ACT_102 only end the wait, as the form handles the overlay for them.
    if (key == Model::NET_102 || key == Model::ACT_272) {
        Comp::LOADING_CLOSE();
        Comp::ALERT1_MSG_OPEN(this, C_015.GET());
    }
}

void NOVA528APP_HOME::logOut()
{
    UserModel &user = *Model::USER;
    user.NAME = guestName();
    user.NICKNAME = QStringLiteral("");
    user.UIDPASSWORD = QStringLiteral("");
    user.U_ID = QStringLiteral("");
    // From here on isGuest() is true, so the menu opened below already treats the user as a guest.
    user.LTYPE = QStringLiteral("U");
    if (Model::DAO)
        Model::DAO->reset();
    // The bus keeps every payload; the last log-in and password change must not outlive the member.
    Model::_value.insert(Model::CON_132, QVariant());
    Model::_value.insert(Model::CON_118, QVariant());
    Model::REMOVEALL_FMS_TRDE_DATA();
    Model::REMOVEALL_FMS_MY_DATA();
    switchTo(QStringLiteral("FMS_MENU"));
    // Other versions go on from the menu to the log-in form at once.
    if (Model::APP->VERSION != u"NOVA528")
        Model::setValue(Model::CON_131);
}

void NOVA528APP_HOME::enterRoom()
{
    const QVariant p = Model::getValue(Model::CON_105);
    // A payload that is not a room gives a null pointer, and the host is then the one PUT_DATA
    // names.
    const RoomPtr room = p.value<RoomPtr>();
    if (room) {
        Model::FMS->AID = room->AID;
        // A value already there is kept; it is filled only when empty, so that later steps that go
        // by PUT_DATA find the host.
        if (Model::PUT_DATA.isEmpty())
            Model::PUT_DATA = room->AID;
    } else {
        Model::FMS->AID = Model::PUT_DATA;
    }
    // The host id has to be in place by now, as the switch shows the room.
    switchTo(QStringLiteral("FMS_CHAT"));
}

void NOVA528APP_HOME::Handler_FMS_LIST_ALL(const QString &key)
{
    if (guardsStop(key, true))
        return;
    // These four open a list. showList() then fires the matching request key, which arrives in
    // this same handler and reaches the service in the branches below.
    if (key == Model::CON_104 || key == Model::CON_256 || key == Model::CON_250 || key == Model::CON_254) {
        showList(key);
    } else if (key == Model::NET_106 || key == Model::ACT_256) {
        m_remoting->FMS_LIST_ALL_UPDATE();
    } else if (key == Model::ACT_265) {
        // Tested again although showList() has turned guests away, because the request key can
        // also be fired on its own.
        if (!isGuest())
            m_remoting->A_MY_SHOW();
    } else if (key == Model::ACT_269) {
        if (!isGuest())
            m_remoting->A_TRADE_SHOW();
    } else if (key == Model::NET_108) {
        Comp::LOADING_CLOSE();
    }
}

void NOVA528APP_HOME::showList(const QString &key)
{
    QString sub;
    QString request;
    if (key == Model::CON_104) {
        sub = QStringLiteral("FMS_LIST");
        request = Model::NET_106;
    } else if (key == Model::CON_256) {
        sub = QStringLiteral("FMS_BUSY");
        request = Model::ACT_256;
    } else if (key == Model::CON_250) {
        // Refused before anything has changed, so the current screen stays and the message appears
        // over it.
        if (isGuest()) {
            Comp::ALERT2_MSG_OPEN(screen(m_state), C_004.GET());
            return;
        }
        sub = QStringLiteral("FMS_MY");
        request = Model::ACT_265;
    } else {
        if (isGuest()) {
            Comp::ALERT2_MSG_OPEN(screen(m_state), C_005.GET());
            return;
        }
        sub = QStringLiteral("FMS_TRADE");
        request = Model::ACT_269;
    }
    // Names the list, not the view: m_state becomes FMS_FRAM while this holds FMS_MY, for example,
    // and back() compares against the list's name.
    Model::currentState = sub;
    enterState(QStringLiteral("FMS_FRAM"));
    if (View *lists = screen(QStringLiteral("FMS_FRAM")))
        lists->setState(sub);
    // Last on purpose: the view is on show and set to the right list before the service is asked.
    Model::setValue(request);
}

void NOVA528APP_HOME::Handler_FMS_LIST(const QString &key)
{
    if (guardsStop(key, true))
        return;
    if (key == Model::NET_113) {
        Comp::LOADING_CLOSE();
        const QString v = Convert::toText(Model::getValue(Model::NET_113));
        // The codes 0, 2 and 3 each have their own notice; any other value only closes the
        // overlay.
        if (v == u"0")
            Model::setValue(Model::ALT_100, C_006.GET());
        else if (v == u"2")
            Model::setValue(Model::ALT_101, C_007.GET());
        else if (v == u"3")
            Model::setValue(Model::ALT_102, C_008.GET());
    } else if (key == Model::NET_114) {
        Comp::LOADING_CLOSE();
    }
}

void NOVA528APP_HOME::Handler_UID_REG(const QString &key)
{
    // No guard runs in this handler, so guests can reach registration and the password form in
    // every version.
    const QVariant p = Model::getValue(key);
    if (key == Model::CON_135) {
        switchTo(QStringLiteral("UID_REG1"));
    } else if (key == Model::CON_138) {
        switchTo(QStringLiteral("UID_REG2"));
    } else if (key == Model::CON_139) {
        if (hasArray(p) && lengthIn(slot(p, 0), 1, 24) && lengthIn(slot(p, 1), 1, 24))
            m_remoting->UID_REG(p.toList());
    } else if (key == Model::CON_109) {
        // The key has two uses: without an array it opens the form, with one it sends the form.
        if (!hasArray(p)) {
            switchTo(QStringLiteral("UID_PASSWORD"));
        } else {
            // One of the two is sent; each is held to the bounds the other forms use.
            const QString account = slot(p, 0);
            const QString mail = slot(p, 5);
            // One valid field is enough: account "abc" with an empty mail is sent. With both empty
            // nothing is sent.
            if ((!account.isEmpty() && account.size() <= 24) || (!mail.isEmpty() && mail.size() <= 100))
                m_remoting->UID_PASSWORD(p.toList());
        }
    } else if (key == Model::CON_142) {
        switchTo(QStringLiteral("UID_UPDATE_NAME"));
    } else if (key == Model::CON_143) {
        // Reading this before the array test does no harm: a missing fifth entry is an invalid
        // value, whose text should match neither "0" nor "1", and hasArray() is still required
        // below.
        const QVariant sex = p.toList().value(4);
        const QString s = Convert::toText(sex);
        if (hasArray(p) && lengthIn(slot(p, 3), 1, 24) && (s == u"0" || s == u"1"))
            m_remoting->UID_UPDATE_NAME(p.toList());
    } else if (key == Model::CON_145) {
        switchTo(QStringLiteral("UID_UPDATE"));
    } else if (key == Model::CON_146) {
        // Slot 5 must hold 6 to 100 characters, while slot 6 may be empty and is only held to 15.
        if (hasArray(p) && lengthIn(slot(p, 5), 6, 100) && slot(p, 6).size() <= 15)
            m_remoting->UID_UPDATE(p.toList());
    } else if (key == Model::CON_117) {
        switchTo(QStringLiteral("UID_UPDATE_PASSWORD"));
    } else if (key == Model::CON_118) {
        if (hasArray(p) && lengthIn(slot(p, 0), 1, 24) && lengthIn(slot(p, 1), 1, 24))
            m_remoting->UID_UPDATE_PASSWORD(p.toList());
    }
}

void NOVA528APP_HOME::Handler_CON(const QString &key)
{
    if (guardsStop(key, false))
        return;
    const QVariant p = Model::getValue(key);
    // Built once, as the texts "0" to "10". The match is exact, so "07" and "11" are both refused.
    static const QStringList codes = [] {
        QStringList l;
        for (int i = 0; i <= 10; ++i)
            l << QString::number(i);
        return l;
    }();
    const bool codeAccepted = hasArray(p) && codes.contains(slot(p, 3));
    if (key == Model::CON_127) {
        switchTo(QStringLiteral("REPORT_ABUSE"));
    } else if (key == Model::CON_128) {
        // A refused code still fires an ACT key, so listeners hear an outcome though no request
        // was sent. The two other forms below work the same way.
        if (codeAccepted)
            m_remoting->REPORT_ABUSE(slot(p, 2), slot(p, 3), slot(p, 4));
        else
            Model::setValue(Model::ACT_128);
    } else if (key == Model::CON_140) {
        switchTo(QStringLiteral("UID_CONTACTUS"));
    } else if (key == Model::CON_141) {
        if (codeAccepted)
            m_remoting->UID_CONTACTUS_ADD(slot(p, 2), slot(p, 3), slot(p, 4));
        else
            Model::setValue(Model::ACT_141);
    } else if (key == Model::CON_147) {
        switchTo(QStringLiteral("A_BBS"));
    } else if (key == Model::CON_148) {
        if (codeAccepted)
            m_remoting->A_BBS_ADD(slot(p, 2), slot(p, 3), slot(p, 4));
        else
            Model::setValue(Model::ACT_139);
    } else if (key == Model::CON_130) {
        switchTo(QStringLiteral("FMS_MENU"));
    } else if (key == Model::CON_150) {
        switchTo(QStringLiteral("UID_SETUP"));
    } else if (key == Model::CON_271 || key == Model::CON_272) {
        switchTo(QStringLiteral("APP_HTML"));
    } else if (key == Model::CON_280) {
        back();
    }
}

void NOVA528APP_HOME::back()
{
    if (Model::currentState == u"APP_HTML" && m_life)
        m_life->setOrientationPortrait();
    // A copy, since the keys fired below change Model::currentState.
    const QString cur = Model::currentState;
    // A rule is skipped when its target is where the user already is, so back cannot reopen the
    // same place. With PUT_LEFT and the current place both FMS_MY and PUT empty, all the tests
    // fail and CON_130 is fired.
    auto applies = [&cur](bool test, const QString &names) { return test && cur != names; };
    bool done = false;
    if (Model::PUT == u"FMS_CHAT_FRAM") {
        if (const RoomPtr room = View::roomForReturn(Model::PUT_DATA)) {
            // Back into the room keeps the return fields: the room writes them again.
            Model::setValue(Model::CON_105, QVariant::fromValue(room));
            return;
        }
        done = true; // no list holds the host: nothing is fired, the fields are cleared
    }
    if (!done) {
        // The order is the priority: a return to A_SHOW wins over any list in PUT_LEFT, and the
        // lists win over FMS_SETUP.
        if (applies(Model::PUT == u"A_SHOW", QStringLiteral("A_SHOW")))
            Model::setValue(Model::CON_240);
        else if (applies(Model::PUT_LEFT == u"FMS_LIST", QStringLiteral("FMS_LIST")))
            Model::setValue(Model::CON_104);
        else if (applies(Model::PUT_LEFT == u"FMS_MY", QStringLiteral("FMS_MY")))
            Model::setValue(Model::CON_250);
        else if (applies(Model::PUT_LEFT == u"FMS_TRADE", QStringLiteral("FMS_TRADE")))
            Model::setValue(Model::CON_254);
        else if (Model::PUT == u"FMS_SETUP")
            Model::setValue(Model::CON_150);
        else if (applies(Model::PUT_LEFT == u"UID_REG1", QStringLiteral("UID_REG1")))
            Model::setValue(Model::CON_135);
        else
            Model::setValue(Model::CON_130);
    }
    // Cleared only after the key has been fired: the handler of CON_240, for one, passes PUT_DATA
    // to the service and would otherwise send an empty host.
    Model::PUT_LEFT = QStringLiteral("");
    Model::PUT_LEFT_DATA = QStringLiteral("");
    Model::PUT = QStringLiteral("");
    Model::PUT_DATA = QStringLiteral("");
}

void NOVA528APP_HOME::Handler_ACT_ALERT(const QString &key)
{
    // The answer is for the host the request was placed for: by the time it comes the user may
    // have opened another host, whom Model.PUT_DATA names now.
    const QString host = REMOTING::reporting() ? REMOTING::reportingHost() : Model::PUT_DATA;
    if (key == Model::ACT_259) {
        Comp::ALERT1_MSG_OPEN(screen(m_state), C_009.GET());
        // The host may not be found in the model; the message is shown all the same, and nothing
        // is added to the user's list.
        if (const RoomPtr room = Model::GETRoomModel(host))
            Model::SET_FMS_MY_DATA(room);
    } else if (key == Model::ACT_260) {
        Comp::ALERT1_MSG_OPEN(screen(m_state), C_010.GET());
    } else if (key == Model::ACT_261) {
        Comp::ALERT1_MSG_OPEN(screen(m_state), C_011.GET());
        Model::REMOVE_FMS_MY_DATA(host);
    } else if (key == Model::ACT_262) {
        Comp::ALERT1_MSG_OPEN(screen(m_state), C_012.GET());
    }
    // Fired after the data has changed, so a list that redraws on its key finds the new contents.
    // On any other screen no key is sent.
    if (Model::currentState == u"FMS_LIST")
        Model::setValue(Model::CON_260);
    else if (Model::currentState == u"FMS_TRADE")
        Model::setValue(Model::CON_255);
    else if (Model::currentState == u"FMS_MY")
        Model::setValue(Model::CON_251);
}

QString NOVA528APP_HOME::payAddress()
{
    // The nickname is percent-encoded so that its characters cannot split the query: "a&b" becomes
    // "a%26b". The parts are joined with "&", so PAY_URL has to carry a query already.
    return Model::APP->PAY_URL + u"&VER=" + Model::APP->DEFAULT_VER + u"&NICKNAME=" +
           QString::fromUtf8(QUrl::toPercentEncoding(Model::USER->NICKNAME));
}

void NOVA528APP_HOME::Handler_PAY(const QString &key)
{
    if (key == Model::CON_229) {
        // Buying points must not end in nothing where no browser can be started.
        const QString address = payAddress();
        // If the browser cannot start, the same address opens in the application's own page
        // through CON_271. guardsStop() lets that key pass for a guest while the fallback is
        // running.
        web::SystemBrowser::open(QUrl(address), [address](const QUrl &) {
            Model::setValue(Model::CON_271, QVariantList{address, C_013.GET()});
        });
        return;
    }
    // Each request waits its own second, so two quick taps open the page twice.
    QTimer::singleShot(m_payDelay, this, [] {
        // The address is built when the delay is over, so it carries the nickname of that moment.
        // The timer is bound to this object and does not fire once it is destroyed.
        Model::setValue(Model::CON_271, QVariantList{payAddress(), C_013.GET()});
    });
}
