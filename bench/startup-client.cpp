// The client's own start, ending at the first frame that shows the main menu. Started by
// startup-bench.sh against a local service given by --service.
#include "NOVA528APP_FID_4826093.h"
#include "views/View.h"
#include "views_web/NOVA528APP_HOME.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char *argv[])
{
    QString service;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--service") == 0)
            service = QString::fromLocal8Bit(argv[i + 1]);
    if (!qEnvironmentVariableIsSet("NO_PREP"))
        NOVA528APP_FID_4826093::prepareGraphics();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("NOVA528APP_FID_4826093"));
    QGuiApplication::setOrganizationName(QStringLiteral("NOVA528"));
    if (!service.isEmpty())
        NOVA528APP_FID_4826093::setServiceForTest(service, service, service + u"/probe");
    NOVA528APP_FID_4826093 client;
    client.start(true);
    if (!client.engine() || client.engine()->rootObjects().isEmpty())
        return 2;
    auto *window = qobject_cast<QQuickWindow *>(client.engine()->rootObjects().first());
    NOVA528APP_HOME *home = client.home();
    QObject::connect(window, &QQuickWindow::frameSwapped, [home] {
        if (home->state() == u"FMS_MENU" && home->screen_FMS_MENU()) {
            std::fflush(stdout);
            std::_Exit(0);
        }
    });
    // A start that never reaches the menu is a failure, not a slow figure.
    QTimer::singleShot(20000, [] {
        std::fprintf(stderr, "startup-client: no main menu within 20 s\n");
        std::_Exit(3);
    });
    return QGuiApplication::exec();
}
