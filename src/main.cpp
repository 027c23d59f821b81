#include "NOVA528APP_FID_4826093.h"

#include <QGuiApplication>

int main(int argc, char *argv[])
{
    NOVA528APP_FID_4826093::prepareGraphics();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("NOVA528APP_FID_4826093"));
    QGuiApplication::setOrganizationName(QStringLiteral("NOVA528"));
    NOVA528APP_FID_4826093 application;
    application.start(true);
    return QGuiApplication::exec();
}
