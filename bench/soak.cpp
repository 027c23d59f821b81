// A member's long room visit, as the user meets it, for as many minutes as asked: the whole client
// with its real QML window against a local service and its media side in process on free ports.
// The demo member logs in, enters a host's room and buys one-to-many video billed on a short
// minute; chat lines go out through the input and the send button and come in from another user;
// the camera is turned on and off; the room's switcher moves to another host every little while;
// and a fault is injected every few minutes (a stalled gateway call, a refused call, the media
// server dropped and started again, the network lost and back), after which the failure must be
// on the screen and the visit must recover.
//   soak MINUTES [--switch-every S] [--fault-every S] [--camera-every S] [--minute-ms MS]
//                [--first-host a1001|a1005] [--shots DIR]
// The defaults: a switch every 120 s, a fault every 300 s, the camera every 20 s, a billed minute
// of 2000 ms. The member's own line goes once a second (the room takes no more from one user);
// the other user's four a second make it five.
// Run it on an X server of its own (scripts/soak does) so that the host's video draws.
// Prints a progress line a minute and the figures at the end; exits 1 on any failure, 2 when the
// set-up fails.
#include "comps/ALERT_PAY2_CONFORM_MSG.h"
#include "comps/ALERT_RECONNECT_MSG.h"
#include "comps/AlertDialog.h"
#include "comps/CALLOUT_CONTENT.h"
#include "comps/WEBVIEW_RICHTEXT.h"
#include "mediaservice.h"
#include "model/FmsModel.h"
#include "platform/capture/scripted.h"
#include "platform/rtmp/netstream.h"
#include "platform/rtmp/rtmpserver.h"
#include "support/clientharness.h"
#include "support/roomports.h"
#include "views/APP_DISCONNECT.h"
#include "views/FMS_CHAT_FRAM.h"
#include "views/UID_LOGON_FORM.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QVideoSink>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <unistd.h>

using clientharness::Client;
using localservice::MediaService;

namespace {

const QString kHostA = QStringLiteral("a1001"); // 小雨, free chat
const QString kHostB = QStringLiteral("a1005"); // 琪琪, one-to-many room
const QString kOther = QStringLiteral("阿明");  // the other user whose lines are relayed in
QString g_firstHost = kHostA;

QString hostName(const QString &aid)
{
    return aid == kHostA ? QStringLiteral("小雨") : QStringLiteral("琪琪");
}

long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

void onFatalSignal(int sig)
{
    char buf[64];
    const int n = std::snprintf(buf, sizeof buf, "\nsoak: CRASH: signal %d\n", sig);
    if (n > 0)
        (void)!write(STDERR_FILENO, buf, size_t(n));
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

struct LogLine
{
    QtMsgType type;
    QString file;
    QString text;
};
QList<LogLine> *g_log = nullptr;
QtMessageHandler g_previous = nullptr;

void messageHandler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (g_log && type != QtDebugMsg && type != QtInfoMsg && !clientharness::WarningCatcher::ignorable(msg))
        g_log->append({type, QString::fromUtf8(ctx.file ? ctx.file : ""), msg});
    if (g_previous)
        g_previous(type, ctx, msg);
}

class Soak : public QObject
{
public:
    struct Settings
    {
        double minutes = 2;
        int switchEveryS = 120;
        int faultEveryS = 300;
        int cameraEveryS = 20;
        int minuteMs = 2000;
        QString shots;
    };

    explicit Soak(Settings s) : m_s(std::move(s)) {}
    int run();

private:
    // --- the driver's own tools -------------------------------------------------------------------
    double elapsedS() const { return m_clock.elapsed() / 1000.0; }
    QString stamp() const
    {
        const qint64 s = m_clock.elapsed() / 1000;
        return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QLatin1Char('0')).arg(s % 60, 2, 10, QLatin1Char('0'));
    }
    void note(const QString &what)
    {
        std::printf("[%s] %s\n", qPrintable(stamp()), qPrintable(what)), std::fflush(stdout);
    }
    void failure(const QString &what);
    //! Runs the event loop for ms, as the client's own loop would (deferred deletes included).
    void pump(int ms);
    //! Runs the event loop until done() holds; a failure named what when limitMs passes first.
    bool wait(const std::function<bool()> &done, int limitMs, const QString &what);
    //! The driver's own walks of the accessible tree are kept out of the client's UI gaps.
    QAccessibleInterface *find(const QString &name, QAccessible::Role role = QAccessible::NoRole);
    bool shown(const QString &name, QAccessible::Role role = QAccessible::NoRole) { return find(name, role); }
    bool waitShown(const QString &name, int limitMs, QAccessible::Role role = QAccessible::NoRole);
    //! A tap at the middle of the named control; false (and a failure) when it is not there.
    bool tap(const QString &name, QAccessible::Role role = QAccessible::NoRole);
    QString names();
    void shot(const QString &name);
    FMS_CHAT_FRAM *room() const { return m_client->home()->FMS_CHAT_screen(); }
    bool inPaidVideo() const { return room() && room()->state() == u"PAY2"; }
    //! Dialogs open now, "message" each.
    QStringList openDialogs() const;
    void closeDialogs();
    void checkLog();
    void sample();
    void progress();

    // --- the visit --------------------------------------------------------------------------------
    bool startMedia(const QList<quint16> &ports);
    bool logIn();
    bool enterRoom(const QString &aid);
    bool buyOneToMany();
    //! Whether the room would take a line now: none waiting, and a second since the last went on.
    bool lineSlotFree() const
    {
        return room()->linesInFlight() == 0 && m_clock.elapsed() - std::max(m_lineInFlightMs, m_lineSentMs) >= 1100;
    }
    void sendLine();
    void toggleCamera();
    bool switchHost();
    bool injectFault(int which);
    bool faultGatewayStall();
    bool faultRefusedCall();
    bool faultMediaDrop();
    bool faultNetworkLost();
    //! After a failure was shown: the visit again, paying.
    bool recover(const QString &aid);

    Settings m_s;
    QElapsedTimer m_clock;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<MediaService> m_media;
    //! The media server's ports, kept to start it again on the same ones after a fault.
    QList<quint16> m_mediaPorts;
    qint64 m_demoId = 0;
    QString m_aid;
    QList<LogLine> m_log;
    int m_logSeen = 0;
    bool m_expectTrouble = false; //!< inside a fault: dialogs and warnings are the point

    // figures
    QStringList m_failures;
    long m_rssPeak = 0, m_rssMinute1 = -1, m_rssStart = 0;
    QList<long> m_rssByMinute;
    qint64 m_lastProbeNs = 0;
    qint64 m_worstProbeLateNs = 0, m_worstProbeDriverNs = 0, m_minuteProbeLateNs = 0;
    int m_driverEpoch = 0, m_probeEpoch = 0;
    std::atomic<qint64> m_lastFrameNs{0};
    std::atomic<qint64> m_worstFrameNs{0};
    std::atomic<bool> m_timingFrames{false};
    QElapsedTimer m_mono;
    qint64 m_frames = 0;
    int m_linesSent = 0, m_linesNotSent = 0, m_linesRelayed = 0, m_linesReceived = 0, m_ownEchoes = 0;
    int m_billed = 0, m_purchases = 0, m_switches = 0, m_cameraToggles = 0, m_faults = 0, m_faultsShown = 0;
    int m_recoveries = 0, m_logRowsMax = 0, m_dialogsUnexpected = 0;
    int m_lineSerial = 0;
    //! When a line was last seen waiting for the relay: it goes on to the room as the relay answers.
    qint64 m_lineInFlightMs = -100000;
    //! When the send button was last tapped with a line in the input.
    qint64 m_lineSentMs = -100000;
    QStringList m_faultLines;
};

void Soak::failure(const QString &what)
{
    m_failures << u'[' + stamp() + u"] " + what;
    std::printf("[%s] FAILURE: %s\n", qPrintable(stamp()), qPrintable(what));
    std::printf("         shown: %s\n", qPrintable(names()));
    if (m_client && room())
        std::printf("         room %s, home %s, dialogs: %s\n", qPrintable(room()->state()),
                    qPrintable(m_client->home()->state()), qPrintable(openDialogs().join(u" | ")));
    std::fflush(stdout);
    shot(QStringLiteral("failure-%1").arg(m_failures.size()));
}

void Soak::pump(int ms)
{
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_client && room() && room()->linesInFlight() > 0)
            m_lineInFlightMs = m_clock.elapsed();
    } while (t.elapsed() < ms);
}

bool Soak::wait(const std::function<bool()> &done, int limitMs, const QString &what)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > limitMs) {
            failure(QStringLiteral("a wait did not end within %1 ms: %2").arg(limitMs).arg(what));
            return false;
        }
        pump(20);
    }
    return true;
}

QAccessibleInterface *Soak::find(const QString &name, QAccessible::Role role)
{
    ++m_driverEpoch;
    QAccessibleInterface *i = m_client->find(name, role);
    ++m_driverEpoch;
    return i;
}

bool Soak::waitShown(const QString &name, int limitMs, QAccessible::Role role)
{
    return wait([&] { return shown(name, role); }, limitMs, u"\"" + name + u"\" shown");
}

bool Soak::tap(const QString &name, QAccessible::Role role)
{
    QAccessibleInterface *i = find(name, role);
    QQuickWindow *w = m_client->window();
    if (!i || !w) {
        failure(u"nothing to tap named \"" + name + u'"');
        return false;
    }
    const QPoint local = w->mapFromGlobal(i->rect().center());
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, local);
    pump(30);
    return true;
}

QString Soak::names()
{
    ++m_driverEpoch;
    QStringList all = m_client ? m_client->shownNames() : QStringList();
    ++m_driverEpoch;
    // The chat log says little about where the visit is.
    all.erase(std::remove_if(all.begin(), all.end(), [](const QString &n) { return n.contains(u" > "); }), all.end());
    return all.join(u", ");
}

void Soak::shot(const QString &name)
{
    if (m_s.shots.isEmpty() || !m_client || !m_client->window())
        return;
    ++m_driverEpoch;
    m_client->window()->grabWindow().save(m_s.shots + u'/' + name + u".png");
    ++m_driverEpoch;
}

QStringList Soak::openDialogs() const
{
    QStringList out;
    for (const auto &entry : Comp::all())
        if (entry.second && entry.second->isOpen())
            out << entry.first + u':' + entry.second->message();
    return out;
}

void Soak::closeDialogs()
{
    for (const auto &entry : Comp::all())
        if (entry.second && entry.second->isOpen())
            entry.second->close();
}

void Soak::checkLog()
{
    for (; m_logSeen < m_log.size(); ++m_logSeen) {
        const LogLine &l = m_log.at(m_logSeen);
        const bool qml = l.file.endsWith(u".qml") || l.text.contains(u".qml:") || l.text.contains(u"qrc:/");
        if (qml)
            failure(u"QML warning: " + l.text);
        else if (!m_expectTrouble)
            failure(u"warning: " + l.text);
        else
            m_faultLines << l.text;
    }
}

void Soak::sample()
{
    const long rss = rssKb();
    m_rssPeak = std::max(m_rssPeak, rss);
    if (room())
        m_logRowsMax = std::max(m_logRowsMax, room()->log()->rowCount());
}

void Soak::progress()
{
    malloc_trim(0);
    const long rss = rssKb();
    m_rssByMinute << rss;
    if (m_rssByMinute.size() == 1)
        m_rssMinute1 = rss;
    note(QStringLiteral("minute %1: rss %2 MB (peak %3), UI gap worst %4 ms (this minute %13), frame gap worst %5 ms, "
                        "lines sent %6 received %7, billed %8, switches %9, faults %10, failures %11, log rows %12")
             .arg(m_rssByMinute.size())
             .arg(rss / 1024.0, 0, 'f', 1)
             .arg(m_rssPeak / 1024.0, 0, 'f', 1)
             .arg(m_worstProbeLateNs / 1e6, 0, 'f', 1)
             .arg(m_worstFrameNs.load() / 1e6, 0, 'f', 1)
             .arg(m_linesSent)
             .arg(m_linesReceived)
             .arg(m_billed)
             .arg(m_switches)
             .arg(m_faults)
             .arg(m_failures.size())
             .arg(room() ? room()->log()->rowCount() : -1)
             .arg(m_minuteProbeLateNs / 1e6, 0, 'f', 1));
    m_minuteProbeLateNs = 0;
}

// --- the visit ------------------------------------------------------------------------------------

bool Soak::startMedia(const QList<quint16> &ports)
{
    MediaService::Options mo;
    mo.ports = ports;
    mo.minuteMs = m_s.minuteMs;
    mo.hostAnswerMs = 200;
    m_media = std::make_unique<MediaService>(&m_client->service->state(), mo);
    m_client->service->attachMedia(m_media.get());
    QString error;
    if (!m_media->start(&error)) {
        failure(u"the media server did not start: " + error);
        return false;
    }
    m_mediaPorts = m_media->ports();
    Model::FMS->PORT_LIST = roomports::portList(m_mediaPorts);
    connect(m_media.get(), &MediaService::billed, this,
            [this](const QString &, const QString &, double, double) { ++m_billed; });
    connect(m_media.get(), &MediaService::paidEnded, this,
            [this](const QString &aid, const QString &, const QString &why) {
                if (!m_expectTrouble)
                    note(QStringLiteral("paid video ended in %1: %2").arg(aid, why));
            });
    return true;
}

bool Soak::logIn()
{
    Model::setValue(Model::CON_131);
    UID_LOGON_FORM *form = m_client->home()->UID_LOGON_screen();
    if (!form) {
        failure(QStringLiteral("no log-in form"));
        return false;
    }
    form->setNICKNAME(QStringLiteral("demo"));
    form->setPASSWORD(QStringLiteral("demo1234"));
    form->UID_LOGON_BTN_CLICK();
    return wait([] { return Model::USER->LTYPE == u"UU"; }, 15000, QStringLiteral("the demo member logged in")) &&
           wait([this] { return m_client->home()->state() == u"FMS_MENU"; }, 10000,
                QStringLiteral("the menu after the log-in"));
}

bool Soak::enterRoom(const QString &aid)
{
    // What the host-actions dialog's chat button fires.
    m_aid = aid;
    Model::PUT_DATA = aid;
    Model::setValue(Model::CON_105);
    return wait([this] { return room() && room()->state().startsWith(u"DEFAULT"); }, 15000,
                u"the room of " + aid + u" entered") &&
           waitShown(QStringLiteral("一對多"), 5000, QAccessible::Button);
}

bool Soak::buyOneToMany()
{
    // The action bar refits once the room's data is in; a finger waits for it to stand still.
    pump(500);
    if (!tap(QStringLiteral("一對多"), QAccessible::Button))
        return false;
    if (!waitShown(QStringLiteral("確定開始"), 5000, QAccessible::Button) ||
        !tap(QStringLiteral("確定開始"), QAccessible::Button))
        return false;
    if (!wait([this] { return inPaidVideo(); }, 15000, QStringLiteral("one-to-many video started")))
        return false;
    if (!waitShown(QStringLiteral("停止一對多"), 5000, QAccessible::Button))
        return false;
    if (!wait([this] { return room()->videoSink() && room()->videoSink()->videoFrame().isValid(); }, 10000,
              QStringLiteral("the host's picture"))) {
        FmsModel *f = Model::FMS;
        int messages = 0;
        if (f->IN_NS)
            connect(f->IN_NS.data(), &rtmp::NetStream::videoMessage, this, [&messages] { ++messages; });
        pump(2000);
        std::printf("         video messages in 2 s: %d\n", messages);
        for (const QString &aid : {kHostA, kHostB})
            std::printf("         %s: published %d, players %d, clients %d\n", qPrintable(aid),
                        m_media->server()->isPublished(u"FCS_CHAT3/" + aid, u"AV" + aid),
                        m_media->server()->playerCount(u"FCS_CHAT3/" + aid, u"AV" + aid), m_media->clientCount(aid));
        std::printf("         stream %s, view %g, client stat %g, playing %d, player %d\n", qPrintable(f->AVSHOW2),
                    f->VIEW, f->CLIENT_STAT, f->IN_NS ? 1 : 0, room()->hostPlayer() ? 1 : 0);
        return false;
    }
    ++m_purchases;
    m_lastFrameNs = 0;
    m_timingFrames = true;
    return true;
}

void Soak::sendLine()
{
    if (!inPaidVideo() || !lineSlotFree())
        return;
    QQuickWindow *w = m_client->window();
    if (!room()->keyboardUp()) {
        if (!tap(QStringLiteral("發言內容"), QAccessible::EditableText))
            return;
    }
    if (!room()->sayText().isEmpty()) {
        failure(u"the input held \"" + room()->sayText() + u"\" before typing");
        room()->setSayText(QString());
    }
    const QString text = QStringLiteral("line %1").arg(++m_lineSerial);
    for (const QChar ch : text)
        QTest::keyClick(w, char(ch.toLatin1()));
    pump(10);
    if (room()->sayText() != text) {
        failure(u"typed \"" + text + u"\" but the input holds \"" + room()->sayText() + u'"');
        room()->setSayText(QString());
        return;
    }
    m_lineSentMs = m_clock.elapsed();
    if (!tap(QStringLiteral("發言"), QAccessible::Button))
        return;
    if (!m_expectTrouble && !room()->sayText().isEmpty())
        failure(QStringLiteral("the input kept the line after sending"));
    ++m_linesSent;
}

void Soak::toggleCamera()
{
    if (!inPaidVideo())
        return;
    const QString name = room()->label(room()->camOn() ? QStringLiteral("CAM_ON") : QStringLiteral("CAM_OFF"));
    const bool wasOn = room()->camOn();
    // The camera buttons lie on the host's picture; a tap by the screen reader's press action
    // when they are not laid out for a finger.
    if (QAccessibleInterface *i = find(name, QAccessible::Button); i && i->actionInterface()) {
        i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    } else {
        room()->CLICK_CAM();
    }
    pump(30);
    ++m_cameraToggles;
    if (room()->camOn() == wasOn)
        failure(QStringLiteral("the camera toggle did not change"));
    // Outside one-to-one, sending one's own camera needs that; the user is told so.
    m_expectTrouble = true;
    // Its close area would leave for the host list; "等一下再決定" only closes it.
    if (waitShown(QStringLiteral("您必須付費[一對一]才可以上傳自己的[視訊]"), 3000, QAccessible::StaticText))
        tap(QStringLiteral("等一下再決定"), QAccessible::Button);
    pump(50);
    m_expectTrouble = false;
    if (!openDialogs().isEmpty())
        failure(u"a dialog stayed open after the camera notice: " + openDialogs().join(u" | "));
}

bool Soak::switchHost()
{
    const QString to = m_aid == kHostA ? kHostB : kHostA;
    m_timingFrames = false;
    m_expectTrouble = true;
    // The switcher lies behind the paid video's bar: the user stops it first.
    if (inPaidVideo()) {
        if (!tap(QStringLiteral("停止一對多"), QAccessible::Button))
            return m_expectTrouble = false;
        wait([this] { return room()->state().startsWith(u"DEFAULT"); }, 5000, QStringLiteral("paid video stopped"));
        pump(200);
        closeDialogs();
    }
    bool ok = waitShown(QStringLiteral("我的最愛"), 5000, QAccessible::Button) &&
              tap(QStringLiteral("我的最愛"), QAccessible::Button) &&
              waitShown(hostName(to), 8000, QAccessible::Button) && tap(hostName(to), QAccessible::Button);
    if (ok) {
        m_aid = to;
        ok = wait([this, to] { return Model::FMS->AID == to && room()->state().startsWith(u"DEFAULT"); }, 15000,
                  u"the room of " + to + u" after the switch");
    }
    pump(300);
    closeDialogs();
    m_expectTrouble = false;
    if (!ok)
        return recover(to);
    ++m_switches;
    note(u"switched to " + to);
    return buyOneToMany();
}

bool Soak::recover(const QString &aid)
{
    closeDialogs();
    m_expectTrouble = true;
    const bool ok = enterRoom(aid);
    pump(300);
    closeDialogs();
    m_expectTrouble = false;
    if (!ok)
        return false;
    ++m_recoveries;
    return buyOneToMany();
}

bool Soak::faultGatewayStall()
{
    // The room's host-state call goes unanswered; past the time limit the entry fails, and says so.
    m_client->service->scriptNext({localservice::Scripted::Stall, 500, {}});
    Model::PUT_DATA = m_aid;
    Model::setValue(Model::CON_105);
    return waitShown(QStringLiteral("伺服器連線失敗!請確認您的網路是否正常!"), 45000, QAccessible::StaticText) &&
           waitShown(QStringLiteral("伺服器連線失敗!"), 2000, QAccessible::Button);
}

bool Soak::faultRefusedCall()
{
    // The chat relay refuses the next line: the line is taken back and the user told.
    if (!wait([this] { return lineSlotFree(); }, 40000, QStringLiteral("the last line's relay")))
        return false;
    localservice::Scripted s;
    s.kind = localservice::Scripted::Status;
    s.status = 403;
    m_client->service->scriptNext(s);
    const int before = m_linesSent;
    sendLine();
    if (m_linesSent == before)
        return false;
    const bool told = wait(
        [this] {
            for (auto *i : m_client->findAll(QStringLiteral("您的發言未送出"), QAccessible::StaticText))
                if (i)
                    return true;
            const QStringList rows = [this] {
                QStringList out;
                WEBVIEW_RICHTEXT *log = room()->log();
                for (int r = 0; r < log->rowCount(); ++r)
                    out << log->data(log->index(r), WEBVIEW_RICHTEXT::PlainRole).toString();
                return out;
            }();
            for (const QString &r : rows)
                if (r.contains(u"您的發言未送出"))
                    return names().contains(r);
            return false;
        },
        10000, QStringLiteral("\"您的發言未送出\" shown"));
    --m_linesSent;
    ++m_linesNotSent;
    // The line was put back into the input: the user closes the notice and sends it again.
    pump(200);
    closeDialogs();
    const QString back = room()->sayText();
    if (back.isEmpty()) {
        failure(QStringLiteral("the refused line was not put back into the input"));
    } else {
        if (wait([this] { return lineSlotFree(); }, 40000, QStringLiteral("a second after the last line")) &&
            (m_lineSentMs = m_clock.elapsed(), tap(QStringLiteral("發言"), QAccessible::Button)) &&
            wait([this] { return room()->linesInFlight() == 0; }, 10000, QStringLiteral("the line sent again")) &&
            room()->sayText().isEmpty())
            ++m_linesSent;
    }
    return told;
}

bool Soak::faultMediaDrop()
{
    // Every media connection ends and the server is gone for a moment; then it starts again on
    // the same ports.
    m_media->dropAll();
    m_media.reset();
    const bool told = waitShown(QStringLiteral("主持人離線"), 30000, QAccessible::StaticText) ||
                      waitShown(QStringLiteral("主持人離線"), 1000, QAccessible::Button);
    pump(2000);
    if (!startMedia(m_mediaPorts))
        return false;
    return told;
}

bool Soak::faultNetworkLost()
{
    m_client->home()->NET_STATUS(false);
    const bool lost = wait([this] { return m_client->home()->state() == u"APP_DISCONNECT"; }, 5000,
                           QStringLiteral("the disconnected screen"));
    APP_DISCONNECT *screen = lost ? m_client->home()->APP_DISCONNECT_screen() : nullptr;
    const bool told = screen && waitShown(screen->text1(), 5000, QAccessible::StaticText);
    pump(3000);
    m_client->home()->NET_STATUS(true);
    if (!waitShown(QStringLiteral("重新連線~返回上一頁!"), 5000, QAccessible::StaticText))
        return false;
    // Its one button replays the last key: the room is entered again.
    const QString button =
        Comp::ALERT_RECONNECT()->buttons().value(0).toMap().value(QStringLiteral("label")).toString();
    if (!tap(button, QAccessible::Button))
        return false;
    wait([this] { return m_client->home()->state() == u"FMS_CHAT"; }, 10000,
         QStringLiteral("the room again after the reconnect"));
    return told;
}

bool Soak::injectFault(int which)
{
    static const char *const kinds[] = {"a gateway stall past the time limit", "a refused call",
                                        "the media server dropped and started again", "the network lost and back"};
    ++m_faults;
    m_timingFrames = false;
    note(QStringLiteral("fault %1: %2").arg(m_faults).arg(QLatin1String(kinds[which % 4])));
    m_expectTrouble = true;
    bool shownOk = false;
    switch (which % 4) {
    case 0:
        shownOk = faultGatewayStall();
        break;
    case 1:
        shownOk = faultRefusedCall();
        break;
    case 2:
        shownOk = faultMediaDrop();
        break;
    case 3:
        shownOk = faultNetworkLost();
        break;
    }
    shot(QStringLiteral("fault-%1").arg(m_faults));
    if (shownOk)
        ++m_faultsShown;
    else
        failure(QStringLiteral("the user was not shown %1").arg(QLatin1String(kinds[which % 4])));
    pump(200);
    m_expectTrouble = false;
    if (which % 4 == 1 && inPaidVideo()) {
        m_timingFrames = true;
        return true;
    }
    return recover(m_aid);
}

int Soak::run()
{
    m_clock.start();
    m_mono.start();
    g_log = &m_log;
    g_previous = qInstallMessageHandler(&messageHandler);

    // Every camera and microphone the room takes is scripted: a moving pattern and a tone.
    capture::ScriptedDevices::install(
        {capture::ScriptedCamera{QStringLiteral("soak camera"), capture::Position::Front, {}, 30, false}},
        {capture::ScriptedMicrophone{QStringLiteral("soak microphone"), {}, 440, 0.3, false}});

    Client::Options o;
    o.size = QSize(320, 480);
    m_client = std::make_unique<Client>(o);
    if (!m_client->started || !m_client->window()) {
        std::fprintf(stderr, "soak: the client did not start\n");
        return 2;
    }
    if (!wait([] { return REMOTING::callsInFlight() == 0; }, 15000, QStringLiteral("the start-up's calls")))
        return 2;
    const auto demo = m_client->service->state().memberByNickname(QStringLiteral("demo"));
    if (!demo)
        return 2;
    m_demoId = demo->id;
    // Enough points for every billed minute of the run, and some over.
    const double minutesBilled = m_s.minutes * 60000.0 / m_s.minuteMs;
    m_client->service->state().addPoints(m_demoId, 20 * 2 * minutesBilled + 1000);
    if (!startMedia(roomports::tenFree()))
        return 2;

    // Probes: the UI thread's lateness (a 1 ms timer) and the window's frame to frame time.
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    connect(&probe, &QTimer::timeout, this, [this] {
        const qint64 now = m_mono.nsecsElapsed();
        if (m_lastProbeNs) {
            const qint64 late = now - m_lastProbeNs - 1000000;
            if (m_probeEpoch != m_driverEpoch)
                m_worstProbeDriverNs = std::max(m_worstProbeDriverNs, late);
            else {
                m_worstProbeLateNs = std::max(m_worstProbeLateNs, late);
                m_minuteProbeLateNs = std::max(m_minuteProbeLateNs, late);
            }
        }
        m_probeEpoch = m_driverEpoch;
        m_lastProbeNs = now;
    });
    QQuickWindow *window = m_client->window();
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            const qint64 now = m_mono.nsecsElapsed();
            ++m_frames;
            const qint64 last = m_lastFrameNs.exchange(now);
            if (m_timingFrames && last) {
                qint64 worst = m_worstFrameNs.load();
                while (now - last > worst && !m_worstFrameNs.compare_exchange_weak(worst, now - last)) {
                }
            }
        },
        Qt::DirectConnection);

    m_rssStart = rssKb();
    note(QStringLiteral("soak for %1 min: switch every %2 s, fault every %3 s, camera every %4 s, billed minute %5 ms, "
                        "rss at the start %6 MB")
             .arg(m_s.minutes)
             .arg(m_s.switchEveryS)
             .arg(m_s.faultEveryS)
             .arg(m_s.cameraEveryS)
             .arg(m_s.minuteMs)
             .arg(m_rssStart / 1024.0, 0, 'f', 1));
    if (!logIn() || !enterRoom(g_firstHost) || !buyOneToMany()) {
        std::fprintf(stderr, "soak: the visit did not start\n");
        return 2;
    }
    // Counting what the log shows: another user's lines and one's own.
    WEBVIEW_RICHTEXT *log = room()->log();
    connect(log, &QAbstractItemModel::rowsInserted, this, [this, log](const QModelIndex &, int first, int last) {
        for (int r = first; r <= last; ++r) {
            const QString plain = log->data(log->index(r), WEBVIEW_RICHTEXT::PlainRole).toString();
            if (plain.startsWith(kOther + u" > "))
                ++m_linesReceived;
            else if (plain.startsWith(Model::USER->NAME + u" > ") && plain.contains(u"line "))
                ++m_ownEchoes;
        }
    });
    // Another user in the room: four lines a second relayed in while the room is paying. The
    // server takes one line a second from each user, so the member's own line makes the fifth.
    QTimer other;
    other.setInterval(250);
    int otherSerial = 0;
    connect(&other, &QTimer::timeout, this, [&] {
        if (!m_media || !inPaidVideo())
            return;
        ++m_linesRelayed;
        m_media->callRoom(m_aid, QStringLiteral("r1"),
                          {QTime::currentTime().toString(QStringLiteral("hh:mm:ss")), QStringLiteral("1"), kOther,
                           QStringLiteral("3366FF"), QStringLiteral("hello %1").arg(++otherSerial), hostName(m_aid)});
    });
    probe.start();
    other.start();

    const qint64 endMs = qint64(m_s.minutes * 60000);
    qint64 nextLine = 0, nextSample = 0, nextMinute = 60000;
    qint64 nextCamera = m_s.cameraEveryS * 1000, nextSwitch = m_s.switchEveryS * 1000,
           nextFault = m_s.faultEveryS * 1000;
    bool shotTaken = false;
    int faultKind = 0;
    while (m_clock.elapsed() < endMs) {
        pump(20);
        checkLog();
        const qint64 now = m_clock.elapsed();
        if (now >= nextSample) {
            nextSample = now + 1000;
            sample();
            if (!m_expectTrouble) {
                const QStringList open = openDialogs();
                if (!open.isEmpty()) {
                    ++m_dialogsUnexpected;
                    failure(u"a dialog no step asked for: " + open.join(u" | "));
                    closeDialogs();
                }
                if (!inPaidVideo()) {
                    failure(u"the paid video stopped by itself in state " + room()->state());
                    recover(m_aid);
                }
            }
        }
        if (now >= nextMinute) {
            nextMinute += 60000;
            progress();
        }
        if (!shotTaken && now > 40000 && inPaidVideo() && m_timingFrames && room()->log()->rowCount() > 12) {
            shotTaken = true;
            shot(QStringLiteral("room-mid-run"));
        }
        if (now >= nextFault) {
            nextFault = now + m_s.faultEveryS * 1000;
            injectFault(faultKind++);
            continue;
        }
        if (now >= nextSwitch) {
            nextSwitch = now + m_s.switchEveryS * 1000;
            switchHost();
            continue;
        }
        if (now >= nextCamera) {
            nextCamera = now + m_s.cameraEveryS * 1000;
            toggleCamera();
            continue;
        }
        if (now >= nextLine) {
            // The server takes a line a second from each user: the next goes as soon as the room
            // would take it (lineSlotFree()), looked at every 50 ms.
            nextLine = now + 50;
            sendLine();
        }
    }
    other.stop();
    probe.stop();
    checkLog();
    if (m_rssByMinute.size() < int(m_s.minutes))
        progress();
    shot(QStringLiteral("room-end"));

    malloc_trim(0);
    const long rssEnd = rssKb();
    // Lines still on their way when the run ended are not missing.
    pump(1000);
    const int received = m_linesReceived;
    m_timingFrames = false;

    std::printf("\n=== soak figures (%.1f min) ===\n", m_s.minutes);
    std::printf("memory (RSS): start %.1f MB, after the first minute %.1f MB, peak %.1f MB, final %.1f MB, "
                "final minus first minute %+.1f MB\n",
                m_rssStart / 1024.0, m_rssMinute1 / 1024.0, m_rssPeak / 1024.0, rssEnd / 1024.0,
                (rssEnd - m_rssMinute1) / 1024.0);
    QStringList byMinute;
    for (long r : m_rssByMinute)
        byMinute << QString::number(r / 1024.0, 'f', 1);
    std::printf("memory by minute (MB): %s\n", qPrintable(byMinute.join(u' ')));
    std::printf(
        "longest UI-thread gap (1 ms timer's worst lateness): %.1f ms (%.1f ms in the driver's own tree walks)\n",
        m_worstProbeLateNs / 1e6, m_worstProbeDriverNs / 1e6);
    std::printf("worst frame-to-frame time of the window during paid video: %.1f ms (the host's picture comes 10 times "
                "a second; %lld frames in all)\n",
                m_worstFrameNs.load() / 1e6, static_cast<long long>(m_frames));
    std::printf("chat lines: sent %d by the member (%d echoed, %d refused on purpose), %d relayed in from another "
                "user, %d received\n",
                m_linesSent, m_ownEchoes, m_linesNotSent, m_linesRelayed, received);
    std::printf("one-to-many: %d purchases, %d minutes billed; camera toggles %d; host switches %d\n", m_purchases,
                m_billed, m_cameraToggles, m_switches);
    std::printf("faults injected %d, shown to the user %d, recoveries %d; chat log rows at most %d\n", m_faults,
                m_faultsShown, m_recoveries, m_logRowsMax);
    std::printf("failures: %d\n", int(m_failures.size()));
    for (const QString &f : m_failures)
        std::printf("  %s\n", qPrintable(f));
    std::fflush(stdout);

    if (room())
        room()->DISCONNECT();
    m_client.reset();
    m_media.reset();
    capture::ScriptedDevices::uninstall();
    qInstallMessageHandler(g_previous);
    g_log = nullptr;
    return m_failures.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, onFatalSignal);
    QGuiApplication app(argc, argv);
    Soak::Settings s;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        const QString a = args.at(i);
        const auto next = [&] { return i + 1 < args.size() ? args.at(++i) : QString(); };
        if (a == u"--switch-every")
            s.switchEveryS = std::max(10, next().toInt());
        else if (a == u"--fault-every")
            s.faultEveryS = std::max(10, next().toInt());
        else if (a == u"--camera-every")
            s.cameraEveryS = std::max(2, next().toInt());
        else if (a == u"--minute-ms")
            s.minuteMs = std::max(100, next().toInt());
        else if (a == u"--first-host")
            g_firstHost = next() == kHostB ? kHostB : kHostA;
        else if (a == u"--shots")
            s.shots = next();
        else if (a.toDouble() > 0)
            s.minutes = a.toDouble();
        else {
            std::fprintf(stderr, "usage: soak MINUTES [--switch-every S] [--fault-every S] [--camera-every S] "
                                 "[--minute-ms MS] [--first-host a1001|a1005] [--shots DIR]\n");
            return 2;
        }
    }
    Soak soak(s);
    return soak.run();
}
