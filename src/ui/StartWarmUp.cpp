#include "StartWarmUp.h"

#include "platform/store/sqlitefile.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>
#include <QThreadPool>
#include <atomic>

namespace StartWarmUp {

void begin()
{
    static std::atomic_bool begun = false;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()) || begun.exchange(true))
        return;
    QThreadPool::globalInstance()->start([] {
        // The family list comes from fontconfig's configuration and caches, read once per process
        // and shared by every thread. (Laying text out here would not help the GUI thread: font
        // engines are kept per thread, so it would only cost memory.)
        QFontDatabase::families();
        // Every picture plugin, the vector icons' among them.
        QImageReader::supportedImageFormats();
        store::SqliteFile::loadDriver();
    });
}

} // namespace StartWarmUp
