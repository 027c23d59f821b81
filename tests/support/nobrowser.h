// A machine on which no browser can be started: the desktop opens web addresses through
// xdg-open found on PATH, so while this lives PATH names only an empty folder. The real
// QDesktopServices path runs and fails, as it does on a machine without a browser.
#pragma once

#include <QByteArray>
#include <QTemporaryDir>
#include <QtGlobal>

namespace support {

class NoBrowser
{
public:
    NoBrowser() : m_path(qgetenv("PATH")) { qputenv("PATH", m_empty.path().toLocal8Bit()); }
    ~NoBrowser() { qputenv("PATH", m_path); }
    NoBrowser(const NoBrowser &) = delete;
    NoBrowser &operator=(const NoBrowser &) = delete;

private:
    QByteArray m_path;
    QTemporaryDir m_empty;
};

} // namespace support
