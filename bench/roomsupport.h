// What the room benchmarks share: the local service on a thread of its own (so the client's UI
// thread carries only the client), the whole client with its window, and taps by accessible name.
#pragma once

#include "NOVA528APP_FID_4826093.h"
#include "chat/REMOTING.h"
#include "localservice.h"
#include "mediaservice.h"
#include "model/Comp.h"
#include "model/Model.h"
#include "model/UserModelDAO.h"
#include "support/clientharness.h"
#include "views_web/NOVA528APP_HOME.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

namespace roombench {

//! The monotonic clock in nanoseconds; ffplay's probe reads the same clock.
inline qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

inline double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

inline long rssKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

//! Runs the event loop until done() holds or the limit passes; false on the limit. It wakes at
//! least every millisecond, so a moment is seen within one.
inline bool spin(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer t;
    t.start();
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.start(1);
    while (!done()) {
        if (t.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Outside exec() nothing let go is deleted; the running client's loop would.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

//! The value after --name on the command line, or fallback (every option here takes a value).
inline QString option(int argc, char **argv, const char *name, const QString &fallback = {})
{
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] == '-' && !std::strcmp(argv[i] + 2, name))
            return QString::fromLocal8Bit(argv[i + 1]);
    return fallback;
}

//! The first argument that is neither an option nor an option's value, or fallback.
inline QString positional(int argc, char **argv, const QString &fallback)
{
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' && argv[i][1] == '-')
            ++i;
        else
            return QString::fromLocal8Bit(argv[i]);
    }
    return fallback;
}

//! The names and graphics set-up the client's own main() gives, before and after the application.
inline void prepareLikeTheClient()
{
    NOVA528APP_FID_4826093::prepareGraphics();
}
inline void nameLikeTheClient()
{
    QGuiApplication::setApplicationName(QStringLiteral("NOVA528APP_FID_4826093"));
    QGuiApplication::setOrganizationName(QStringLiteral("NOVA528"));
}

//! The local service (gateway and media server with the hosts' streams) on its own thread.
class ServiceThread
{
public:
    ~ServiceThread() { stop(); }

    //! false, having said why on stderr, when it does not start. httpPort and mediaPorts 0: free
    //! ones; given ports must all be bound.
    bool start(quint16 httpPort = 0, const QList<quint16> &mediaPorts = {0})
    {
        QString why;
        QString *error = &why;
        m_context = new QObject;
        m_context->moveToThread(&m_thread);
        m_thread.start();
        bool ok = false;
        QMetaObject::invokeMethod(
            m_context,
            [&] {
                localservice::LocalService::Options o;
                o.fastHash = true;
                o.dataDir = m_data.path();
                o.port = httpPort;
                m_service = std::make_unique<localservice::LocalService>(o);
                if (!m_service->start(error))
                    return;
                localservice::MediaService::Options mo;
                mo.ports = mediaPorts;
                m_media = std::make_unique<localservice::MediaService>(&m_service->state(), mo);
                m_service->attachMedia(m_media.get());
                if (!m_media->start(error))
                    return;
                if (m_media->ports().size() != mediaPorts.size()) {
                    why = QStringLiteral("a media port is taken");
                    return;
                }
                baseUrl = m_service->baseUrl();
                rtmpPort = m_media->ports().value(0);
                ok = true;
            },
            Qt::BlockingQueuedConnection);
        if (!ok)
            std::fprintf(stderr, "the local service did not start: %s\n", qPrintable(why));
        return ok;
    }

    //! Runs fn on the service's thread and waits for it.
    void run(const std::function<void()> &fn)
    {
        QMetaObject::invokeMethod(m_context, fn, Qt::BlockingQueuedConnection);
    }
    //! Runs fn on the service's thread later.
    void post(const std::function<void()> &fn) { QMetaObject::invokeMethod(m_context, fn, Qt::QueuedConnection); }

    int clientCount(const QString &aid)
    {
        int n = 0;
        run([&] { n = m_media->clientCount(aid); });
        return n;
    }

    QString hostName(const QString &aid)
    {
        QString name;
        run([&] {
            if (const localservice::Host *h = m_service->state().host(aid))
                name = h->name;
        });
        return name;
    }

    //! Objects made inside run() or post() that must go before the service.
    QObject *context() const { return m_context; }
    //! The gateway, to script from inside run() or post().
    localservice::LocalService *gateway() const { return m_service.get(); }
    localservice::MediaService *media() const { return m_media.get(); }

    void stop()
    {
        if (!m_thread.isRunning())
            return;
        run([this] {
            qDeleteAll(m_context->children());
            m_media.reset();
            m_service.reset();
        });
        m_context->deleteLater();
        m_thread.quit();
        m_thread.wait();
    }

    QString baseUrl;
    quint16 rtmpPort = 0;

private:
    QTemporaryDir m_data;
    QThread m_thread;
    QObject *m_context = nullptr;
    std::unique_ptr<localservice::LocalService> m_service;
    std::unique_ptr<localservice::MediaService> m_media;
};

//! The whole client with its window, against the service at base. Make it after the application.
class Client
{
public:
    Client(const QString &base, QSize size)
    {
        QAccessible::setActive(true);
        Model::resetForTest();
        Comp::resetForTest();
        UserModelDAO::setDefaultsForTest(m_data.path(), [] { return std::make_unique<clientharness::SharedKeys>(); });
        NOVA528APP_FID_4826093::setServiceForTest(base, base, base + u"/probe");
        app = std::make_unique<NOVA528APP_FID_4826093>();
        app->start(true);
        if (QQuickWindow *w = window()) {
            w->resize(size);
            w->show();
            if (!QTest::qWaitForWindowExposed(w))
                std::fprintf(stderr, "the window was not exposed\n");
        }
    }
    ~Client()
    {
        app.reset();
        NOVA528APP_FID_4826093::setServiceForTest({}, {}, {});
        spin([] { return REMOTING::callsInFlight() == 0; }, 10000);
        Comp::resetForTest();
        Model::resetForTest();
        UserModelDAO::setDefaultsForTest({}, nullptr);
    }

    NOVA528APP_HOME *home() const { return app->home(); }
    QQuickWindow *window() const
    {
        if (!app->engine() || app->engine()->rootObjects().isEmpty())
            return nullptr;
        return qobject_cast<QQuickWindow *>(app->engine()->rootObjects().first());
    }

    QAccessibleInterface *find(const QString &name, QAccessible::Role role = QAccessible::NoRole) const
    {
        QList<QAccessibleInterface *> out;
        QAccessibleInterface *root = window() ? QAccessible::queryAccessibleInterface(window()) : nullptr;
        clientharness::collectAccessible(
            root,
            [&](QAccessibleInterface *i) {
                return !i->state().invisible && !i->state().offscreen &&
                       (role == QAccessible::NoRole || i->role() == role) && i->text(QAccessible::Name) == name;
            },
            out);
        return out.value(0);
    }

    //! A real mouse press and release at the middle of the named control; false when not shown.
    bool click(const QString &name, QAccessible::Role role = QAccessible::NoRole)
    {
        QAccessibleInterface *i = find(name, role);
        if (!i)
            return false;
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, window()->mapFromGlobal(i->rect().center()));
        return true;
    }

    bool waitFor(const QString &name, QAccessible::Role role, int limitMs)
    {
        return spin([&] { return find(name, role) != nullptr; }, limitMs);
    }

    std::unique_ptr<NOVA528APP_FID_4826093> app;

private:
    QTemporaryDir m_data;
};

struct FfplayRun
{
    double fromStart = -1, fromOpen = -1;
};

//! ffplay playing the host's stream of the room aid on the service's media server, with the room's
//! connect arguments (-rtmp_conn: so the server lets it in as a guest) and options before them: from
//! just before its process starts to its first picture presented, as ffplay-first-frame.so (shim,
//! by LD_PRELOAD) notes it on the same monotonic clock; the time from its avformat_open_input() too.
//! Nobody is in the room before and after. n makes its connection's name its own.
inline std::optional<FfplayRun> runFfplay(ServiceThread &service, const QString &aid, const QString &shim,
                                          const QStringList &options, int n)
{
    if (!spin([&] { return service.clientCount(aid) == 0; }, 5000))
        return std::nullopt;
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("ffplay.log"));
    QProcess ffplay;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), shim);
    env.insert(QStringLiteral("FFPLAY_FIRST_FRAME_LOG"), log);
    ffplay.setProcessEnvironment(env);
    ffplay.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffplay.setStandardOutputFile(QProcess::nullDevice());
    const QString id = QStringLiteral("ff%1").arg(n % 10000, 4, 10, QLatin1Char('0'));
    const QString stream = localservice::MediaService::hostStreamName(aid);
    QStringList args = options;
    args += {QStringLiteral("-autoexit"), QStringLiteral("-loglevel"), QStringLiteral("error"),
             QStringLiteral("-rtmp_app"), u"FCS_CHAT3/" + aid, QStringLiteral("-rtmp_playpath"), stream,
             // The room's connect arguments: name, kind, host, member id (none: a guest), connection id, sex.
             QStringLiteral("-rtmp_conn"), u"S:ffplay" + id + u" S:UU_APP S:" + aid + u" S: S:" + id + u" S:1",
             u"rtmp://127.0.0.1:" + QString::number(service.rtmpPort) + u"/FCS_CHAT3/" + aid + u'/' + stream};
    const qint64 t0 = nowNs();
    ffplay.start(QStringLiteral("ffplay"), args);
    qint64 open = 0, frame = 0;
    const bool ok = spin(
        [&] {
            QFile f(log);
            if (!f.open(QIODevice::ReadOnly))
                return ffplay.state() == QProcess::NotRunning;
            for (const QByteArray &line : f.readAll().split('\n')) {
                if (line.startsWith("open "))
                    open = line.mid(5).toLongLong();
                else if (line.startsWith("frame "))
                    frame = line.mid(6).toLongLong();
            }
            return frame != 0 || ffplay.state() == QProcess::NotRunning;
        },
        30000);
    ffplay.terminate();
    if (!ffplay.waitForFinished(3000)) {
        ffplay.kill();
        ffplay.waitForFinished(3000);
    }
    if (!ok || !frame) {
        std::fprintf(stderr, "ffplay showed no picture (exit %d)\n", ffplay.exitCode());
        return std::nullopt;
    }
    FfplayRun run;
    run.fromStart = ms(frame - t0);
    run.fromOpen = open ? ms(frame - open) : -1;
    if (!spin([&] { return service.clientCount(aid) == 0; }, 5000))
        return std::nullopt;
    return run;
}

inline QQuickItem *findItem(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findItem(child, objectName))
            return found;
    return nullptr;
}

//! The part of a window grab that an item covers.
inline QImage itemPixels(QQuickWindow *window, const QImage &grab, const QString &objectName)
{
    QQuickItem *item = findItem(window->contentItem(), objectName);
    if (!item)
        return {};
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const qreal dpr = window->devicePixelRatio();
    return grab.copy(QRect(int(r.x() * dpr), int(r.y() * dpr), int(r.width() * dpr), int(r.height() * dpr)));
}

//! Whether an area shows the host's picture: not one flat colour, and a good part of it in the
//! picture's own background colour (the band is black, the host's photo is drawn faint).
inline bool showsPicture(const QImage &area, QRgb background)
{
    if (area.isNull())
        return false;
    QSet<QRgb> colours;
    int samples = 0, near = 0;
    for (int y = 0; y < area.height(); y += 3)
        for (int x = 0; x < area.width(); x += 3) {
            const QRgb p = area.pixel(x, y);
            colours.insert(p & 0xF0F0F0);
            ++samples;
            if (qAbs(qRed(p) - qRed(background)) < 40 && qAbs(qGreen(p) - qGreen(background)) < 40 &&
                qAbs(qBlue(p) - qBlue(background)) < 40)
                ++near;
        }
    return colours.size() > 2 && samples > 0 && near * 4 >= samples;
}

} // namespace roombench
