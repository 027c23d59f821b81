#include "NOVA528APP_FID_4826093.h"

#include <QGuiApplication>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

int main(int argc, char *argv[])
{
    // The in-app web page's engine shares the window's graphics context, so it is set up first.
    QtWebEngineQuick::initialize();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("NOVA528APP_FID_4826093"));
    QGuiApplication::setOrganizationName(QStringLiteral("NOVA528"));
    NOVA528APP_FID_4826093 application;
    application.start(true);
    return QGuiApplication::exec();
}
