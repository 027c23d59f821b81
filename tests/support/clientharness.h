// The whole client as a user meets it: the application started with its real QML module against a
// local service in process on a free port, read and driven through what a screen reader sees.
#pragma once

#include "NOVA528APP_FID_4826093.h"
#include "chat/REMOTING.h"
#include "localservice.h"
#include "model/AppModel.h"
#include "model/Comp.h"
#include "model/FmsModel.h"
#include "model/Model.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "model/UserModelDAO.h"
#include "platform/store/keystore.h"
#include "support/gldriver.h"
#include "views_web/NOVA528APP_HOME.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQmlIncubationController>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <unistd.h>

namespace clientharness {

//! Every warning Qt and QML print while a client runs; a test fails on any.
class WarningCatcher
{
public:
    WarningCatcher()
    {
        s_list = &warnings;
        m_previous = qInstallMessageHandler(&WarningCatcher::handler);
        s_previousForPrint = m_previous;
    }
    ~WarningCatcher()
    {
        qInstallMessageHandler(m_previous);
        s_list = nullptr;
    }
    //! Lines that are about the machine, not the client (no sound server, no key store daemon).
    static bool ignorable(const QString &msg)
    {
        // The web engine's word that the process was started without its GL set-up is about the
        // test's main, and the crash that follows it on the first page.
        if (msg.contains(QLatin1String("AA_ShareOpenGLContexts")))
            return false;
        static const char *const machine[] = {"PulseAudio",
                                              "pa_context",
                                              "XDG_RUNTIME_DIR",
                                              "QStandardPaths",
                                              "libpng",
                                              "QNetworkInformation",
                                              "qt.network.monitor",
                                              "Could not find a backend",
                                              "Failed to load",
                                              "QtWebEngine",
                                              "GL",
                                              "Vulkan",
                                              "dbus",
                                              "D-Bus"};
        for (const char *m : machine)
            if (msg.contains(QLatin1String(m)))
                return true;
        return false;
    }
    QStringList warnings;

private:
    static void handler(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
    {
        if (s_list && type != QtDebugMsg && type != QtInfoMsg && !ignorable(msg))
            s_list->append(msg);
        if (s_previousForPrint)
            s_previousForPrint(type, ctx, msg);
    }
    static inline QStringList *s_list = nullptr;
    static inline QtMessageHandler s_previousForPrint = nullptr;
    QtMessageHandler m_previous = nullptr;
};

//! The accessible objects under root whose name (and, when given, role) match, depth first.
inline void collectAccessible(QAccessibleInterface *iface, const std::function<bool(QAccessibleInterface *)> &match,
                              QList<QAccessibleInterface *> &out, int depth = 0)
{
    if (!iface || depth > 64)
        return;
    if (match(iface))
        out.append(iface);
    for (int i = 0; i < iface->childCount(); ++i)
        collectAccessible(iface->child(i), match, out, depth + 1);
}

//! The phone's key store, kept in memory across client restarts within one test; a mock, since a
//! phone's key store cannot run here. Set `failing` to make it unreachable.
class SharedKeys final : public store::KeyStore
{
public:
    static store::MemoryKeyStore &keys()
    {
        static store::MemoryKeyStore k;
        return k;
    }
    static inline bool failing = false;
    void read(const QString &n, ReadDone done) override
    {
        if (failing)
            return done(Status::Failed, {});
        keys().read(n, std::move(done));
    }
    void write(const QString &n, const QByteArray &v, Done done) override
    {
        if (failing)
            return done(Status::Failed);
        keys().write(n, v, std::move(done));
    }
    void remove(const QString &n, Done done) override
    {
        if (failing)
            return done(Status::Failed);
        keys().remove(n, std::move(done));
    }
};

//! The account the client's store remembers, or null, once it has answered.
inline QSharedPointer<StoredAccount> rememberedAccount()
{
    QSharedPointer<StoredAccount> row;
    bool answered = false;
    QObject asking; // an answer later than this call is not heard
    if (Model::DAO)
        Model::DAO->getItem(&asking, [&](const QSharedPointer<StoredAccount> &r) {
            row = r;
            answered = true;
        });
    if (Model::DAO && !QTest::qWaitFor([&] { return answered; }, 5000))
        qWarning("the account store gave no answer within 5 s");
    return row;
}

inline //! Every file under dir that holds the text, as UTF-8 or UTF-16.
    QStringList
    filesHolding(const QString &dir, const QString &text)
{
    QStringList hits;
    const QByteArray utf8 = text.toUtf8();
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        if (bytes.contains(utf8) || bytes.contains(utf16))
            hits << path;
    }
    return hits;
}

//! An available host of the online list, named after its AID.
inline RoomPtr host(const QString &aid)
{
    auto r = RoomPtr::create();
    r->AID = aid;
    r->NAME = u"Host " + aid;
    r->R4 = QStringLiteral("1");
    return r;
}

//! A started client. Make it inside a test function; it tears everything down when it goes.
class Client
{
public:
    struct Options
    {
        bool withWindow = true;
        QSize size = QSize(320, 480);
        //! Runs after the service started and before the client starts (seed, script, store an account).
        std::function<void(localservice::LocalService &)> beforeStart;
        //! The client's documents folder (its account store); empty: a fresh one per client. Give
        //! the same folder to a second client to restart against the same store.
        QString dataDir;
        //! The local service's store folder; empty: a fresh one per client.
        QString serviceDataDir;

        //! A client with no QML loaded: the controllers alone.
        static Options noWindow()
        {
            Options o;
            o.withWindow = false;
            return o;
        }
    };

    Client() : Client(Options()) {}
    explicit Client(Options options) : m_options(std::move(options))
    {
        QAccessible::setActive(true);
        Model::resetForTest();
        Comp::resetForTest();
        const QString data = m_options.dataDir.isEmpty() ? m_dataDir.path() : m_options.dataDir;
        UserModelDAO::setDefaultsForTest(data, [] { return std::make_unique<SharedKeys>(); });
        localservice::LocalService::Options o;
        o.fastHash = true;
        if (!m_options.serviceDataDir.isEmpty())
            o.dataDir = m_options.serviceDataDir;
        service = std::make_unique<localservice::LocalService>(o);
        QString error;
        started = service->start(&error);
        if (!started) {
            qWarning("local service: %s", qPrintable(error));
            return;
        }
        const QString base = service->baseUrl();
        NOVA528APP_FID_4826093::setServiceForTest(base, base, base + u"/probe");
        if (m_options.beforeStart)
            m_options.beforeStart(*service);
        app = std::make_unique<NOVA528APP_FID_4826093>();
        app->start(m_options.withWindow);
        if (m_options.withWindow && window()) {
            window()->resize(m_options.size);
            window()->show();
            if (!QTest::qWaitForWindowExposed(window())) {
                started = false;
                QTest::qFail("the client's window was not exposed within 5 s", __FILE__, __LINE__);
                return;
            }
            support::keepGlDriverLoaded();
        }
    }

    ~Client()
    {
        // Screens and dialogs are made ahead of their first showing, a piece at a time while the
        // window is idle; an engine that goes while one is half made warns of it.
        if (!QTest::qWaitFor([this] { return !stillMaking(); }, 10000))
            qFatal("a screen or dialog was still being made 10 s after the test ended");
        app.reset();
        NOVA528APP_FID_4826093::setServiceForTest({}, {}, {});
        // Calls still out fail once the service is gone; they end, writing into the records,
        // before the records go.
        service.reset();
        if (!QTest::qWaitFor([] { return REMOTING::callsInFlight() == 0; }, 10000))
            qFatal("calls still in flight after the service stopped");
        Comp::resetForTest();
        Model::resetForTest();
        UserModelDAO::setDefaultsForTest({}, nullptr);
    }

    NOVA528APP_HOME *home() const { return app ? app->home() : nullptr; }

    QQuickWindow *window() const
    {
        if (!app || !app->engine() || app->engine()->rootObjects().isEmpty())
            return nullptr;
        return qobject_cast<QQuickWindow *>(app->engine()->rootObjects().first());
    }

    //! Resizes the window and waits until it has drawn itself at the new size.
    bool resize(QSize size)
    {
        QQuickWindow *w = window();
        if (!w)
            return false;
        w->resize(size);
        return QTest::qWaitFor([&] { return w->size() == size; }, 5000) && nextFrame();
    }

    //! Lets bindings, loaders and pending replies run for a moment.
    static void settle(int ms = 50) { QTest::qWait(ms); }

    //! Visible accessible objects named `name` (and of `role`, unless NoRole).
    QList<QAccessibleInterface *> findAll(const QString &name, QAccessible::Role role = QAccessible::NoRole) const
    {
        QList<QAccessibleInterface *> out;
        QAccessibleInterface *root = window() ? QAccessible::queryAccessibleInterface(window()) : nullptr;
        collectAccessible(
            root,
            [&](QAccessibleInterface *i) {
                if (i->state().invisible || i->state().offscreen)
                    return false;
                if (role != QAccessible::NoRole && i->role() != role)
                    return false;
                // Qt reports no name for a password input; a screen reader reads its description.
                const QString heard = i->text(QAccessible::Name);
                return (heard.isEmpty() ? i->text(QAccessible::Description) : heard) == name;
            },
            out);
        return out;
    }
    QAccessibleInterface *find(const QString &name, QAccessible::Role role = QAccessible::NoRole) const
    {
        const auto all = findAll(name, role);
        return all.isEmpty() ? nullptr : all.first();
    }
    //! Waits until something so named shows.
    bool waitFor(const QString &name, int timeoutMs = 5000, QAccessible::Role role = QAccessible::NoRole) const
    {
        return QTest::qWaitFor([&] { return find(name, role) != nullptr; }, timeoutMs);
    }

    //! Asks the window for a frame and waits until it is drawn: layout that was pending when
    //! asked for has been done by then.
    bool nextFrame(int timeoutMs = 5000) const
    {
        QQuickWindow *w = window();
        if (!w)
            return false;
        auto drawn = std::make_shared<bool>(false);
        const QMetaObject::Connection c =
            QObject::connect(w, &QQuickWindow::frameSwapped, w, [drawn] { *drawn = true; });
        w->update();
        const bool ok = QTest::qWaitFor([&] { return *drawn; }, timeoutMs);
        QObject::disconnect(c);
        return ok;
    }

    //! Waits until the named control takes a tap where it shows: found, enabled, its middle in
    //! the window, and in the same place once a frame has been drawn (a row laid out again as
    //! the screen changes state moves its buttons).
    bool waitClickable(const QString &name, QAccessible::Role role = QAccessible::NoRole, int timeoutMs = 5000) const
    {
        const QDeadlineTimer deadline(timeoutMs);
        const auto place = [&]() -> QRect {
            QAccessibleInterface *i = find(name, role);
            auto *item = i ? qobject_cast<QQuickItem *>(i->object()) : nullptr;
            if (!item || !item->isVisible() || !item->isEnabled() || !window())
                return {};
            const QRect r = i->rect();
            const QRect shown(window()->mapToGlobal(QPoint(0, 0)), window()->size());
            return shown.contains(r.center()) ? r : QRect();
        };
        while (!deadline.hasExpired()) {
            QRect before;
            if (!QTest::qWaitFor(
                    [&] {
                        before = place();
                        return !before.isEmpty();
                    },
                    int(deadline.remainingTime())))
                return false;
            if (!nextFrame(int(std::max<qint64>(1, deadline.remainingTime()))))
                return false;
            if (place() == before)
                return true;
        }
        return false;
    }

    //! A tap at the middle of the named control, as a finger would give it.
    bool click(const QString &name, QAccessible::Role role = QAccessible::NoRole)
    {
        // A row laid out again for a new state moves its buttons only when the next frame is
        // prepared: tapping where the control stood before that taps its neighbour.
        if (window() && window()->isExposed())
            nextFrame();
        QAccessibleInterface *i = find(name, role);
        if (!i || !window())
            return false;
        const QRect r = i->rect();
        const QPoint global = r.center();
        const QPoint local = window()->mapFromGlobal(global);
        QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, local);
        settle();
        return true;
    }

    //! Every accessible name shown now, for a failure message.
    QStringList shownNames() const
    {
        QList<QAccessibleInterface *> out;
        QAccessibleInterface *root = window() ? QAccessible::queryAccessibleInterface(window()) : nullptr;
        collectAccessible(
            root,
            [](QAccessibleInterface *i) { return !i->state().invisible && !i->text(QAccessible::Name).isEmpty(); },
            out);
        QStringList names;
        for (auto *i : out)
            names << i->text(QAccessible::Name) + u'[' + QString::number(int(i->role()), 16) + u']';
        return names;
    }

    //! Saves the window as build/<preset>/screenshots/<name>.png and returns the path.
    QString screenshot(const QString &name) const
    {
        const QString dir = QStringLiteral(NOVA_BINARY_DIR "/screenshots");
        QDir().mkpath(dir);
        const QString path = dir + u'/' + name + u".png";
        if (QQuickWindow *w = window())
            w->grabWindow().save(path);
        return path;
    }

    bool started = false;
    std::unique_ptr<localservice::LocalService> service;
    std::unique_ptr<NOVA528APP_FID_4826093> app;

private:
    //! Whether the engine is still making objects in the background: a Loader of the window
    //! loading, or objects incubating.
    bool stillMaking() const
    {
        if (!app || !app->engine())
            return false;
        if (QQmlIncubationController *ic = app->engine()->incubationController(); ic && ic->incubatingObjectCount() > 0)
            return true;
        QQuickWindow *w = window();
        if (!w)
            return false;
        const auto items = w->findChildren<QQuickItem *>();
        constexpr int loaderLoading = 2; // Loader.Loading
        return std::any_of(items.begin(), items.end(), [](const QQuickItem *i) {
            return i->inherits("QQuickLoader") && i->property("status").toInt() == loaderLoading;
        });
    }

    QTemporaryDir m_dataDir;
    Options m_options;
};

//! The first visible item of that object name under root, or null.
inline QQuickItem *findVisibleItem(QQuickItem *root, const QString &objectName)
{
    if (!root)
        return nullptr;
    if (root->objectName() == objectName && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *found = findVisibleItem(child, objectName))
            return found;
    return nullptr;
}

//! The part of the drawn window that an item covers; empty when no such item shows.
inline QImage grabItem(Client &c, const QString &objectName)
{
    QQuickItem *item = findVisibleItem(c.window()->contentItem(), objectName);
    if (!item)
        return {};
    const QImage all = c.window()->grabWindow();
    const QRectF r = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    const qreal dpr = c.window()->devicePixelRatio();
    return all.copy(QRect(int(r.x() * dpr), int(r.y() * dpr), int(r.width() * dpr), int(r.height() * dpr)));
}

//! Colours in a sparse sample of the image, near shades taken as one: a drawn picture has many,
//! an empty or flat area few.
inline int distinctColours(const QImage &img)
{
    QSet<QRgb> seen;
    for (int y = 0; y < img.height(); y += 4)
        for (int x = 0; x < img.width(); x += 4)
            seen.insert(img.pixel(x, y) & 0xF0F0F0);
    return int(seen.size());
}

} // namespace clientharness

//! A test's main that starts the process as the application's own main does. The web engine
//! shares the window's GL contexts, which must be asked for before the application object is
//! made: without it the engine's first page crashes the process. As root, the engine runs only
//! without its sandbox, as ./run starts it.
#define CLIENT_TEST_MAIN(TestObject)                                                                                   \
    int main(int argc, char **argv)                                                                                    \
    {                                                                                                                  \
        if (geteuid() == 0 &&                                                                                          \
            !qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QLatin1String("--no-sandbox")))               \
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --no-sandbox");            \
        NOVA528APP_FID_4826093::prepareGraphics();                                                                     \
        QGuiApplication app(argc, argv);                                                                               \
        TestObject test;                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
