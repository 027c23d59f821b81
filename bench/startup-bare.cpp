// The yardstick for start-up: a bare Qt Quick window that shows one page, ending at its first frame.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

// Loads a one-page window from inline QML and runs the event loop until the first swapped frame
// ends the process with status 0.
int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData(QByteArrayLiteral("import QtQuick\nimport QtQuick.Controls\n"
                                      "ApplicationWindow { width: 320; height: 480; visible: true\n"
                                      "  Page { anchors.fill: parent; header: ToolBar { Label { text: \"主選單\" } }\n"
                                      "    Label { anchors.centerIn: parent; text: \"page\" } } }"));
    // A QML error in loadData shows only as an empty root list, on which first() must not be
    // called.
    if (engine.rootObjects().isEmpty())
        return 2;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    QObject::connect(window, &QQuickWindow::frameSwapped, [] {
        std::fflush(stdout);
        // _Exit skips destructors, so teardown adds nothing to the measured time.
        std::_Exit(0);
    });
    return QGuiApplication::exec();
}
