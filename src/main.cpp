#include "NOVA528APP_FID_4826093.h"
#include "nova/version.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QIcon>

int main(int argc, char *argv[])
{
    NOVA528APP_FID_4826093::prepareGraphics();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("NOVA528APP_FID_4826093"));
    QGuiApplication::setOrganizationName(QStringLiteral("NOVA528"));
    QGuiApplication::setApplicationVersion(QStringLiteral(NOVA_VERSION));
    // The desktop shell finds the entry, and with it the icon and name, by this.
    QGuiApplication::setDesktopFileName(QStringLiteral(NOVA_APP_ID));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/app.svg")));
    // Qt has taken its own options out of the arguments by now; what is left is ours.
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Live video chat with the hosts who are online."));
    cli.addHelpOption();
    cli.addVersionOption();
    cli.process(app);
    NOVA528APP_FID_4826093 application;
    application.start(true);
    return QGuiApplication::exec();
}
