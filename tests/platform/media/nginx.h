// nginx and ffmpeg as peers for the media tests.
#pragma once

#include "support/nginx.h"

#include <QProcess>

namespace mediatest {

//! nginx with one live application, "live".
class Nginx : public support::Nginx
{
public:
    Nginx() : support::Nginx(QStringLiteral("live"), QStringLiteral("chunk_size 4096;")) {}
};

//! An ffmpeg run in the background, ended when this goes.
class Background
{
public:
    explicit Background(const QStringList &args)
    {
        m_process.start("ffmpeg", QStringList{"-hide_banner", "-loglevel", "error", "-nostdin"} + args);
        m_process.waitForStarted(5000);
    }
    ~Background()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    QProcess &process() { return m_process; }

private:
    QProcess m_process;
};

} // namespace mediatest
