// nginx with its RTMP module on a free loopback port in a fresh folder, for the media peer tests.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace mediatest {

class Nginx
{
public:
    static QString modulePath()
    {
        for (const QString &p : {QStringLiteral("/usr/lib/nginx/modules/ngx_rtmp_module.so"),
                                 QStringLiteral("/usr/share/nginx/modules/ngx_rtmp_module.so")})
            if (QFileInfo::exists(p))
                return p;
        return {};
    }
    static bool available() { return !modulePath().isEmpty() && QFileInfo::exists(QStringLiteral("/usr/sbin/nginx")); }

    ~Nginx() { stop(); }

    bool start()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return false;
        m_port = probe.serverPort();
        probe.close();
        const QString conf = QString(R"(daemon off;
master_process off;
worker_processes 1;
error_log %1/error.log warn;
pid %1/nginx.pid;
load_module %2;
events { worker_connections 64; }
rtmp {
    server {
        listen 127.0.0.1:%3;
        chunk_size 4096;
        application live { live on; }
    }
}
)")
                                 .arg(m_dir.path(), modulePath())
                                 .arg(m_port);
        QFile f(m_dir.filePath("nginx.conf"));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write(conf.toUtf8());
        f.close();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start("/usr/sbin/nginx", {"-p", m_dir.path(), "-c", f.fileName(), "-e", m_dir.filePath("error.log")});
        if (!m_process.waitForStarted(5000))
            return false;
        // Ready once it accepts a connection.
        return QTest::qWaitFor(
            [&] {
                QTcpSocket s;
                s.connectToHost(QHostAddress::LocalHost, m_port);
                return s.waitForConnected(200);
            },
            5000);
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000)) {
                m_process.kill();
                m_process.waitForFinished();
            }
        }
    }

    quint16 port() const { return m_port; }
    QString url(const QString &stream = {}) const
    {
        return QString("rtmp://127.0.0.1:%1/live").arg(m_port) + (stream.isEmpty() ? QString() : "/" + stream);
    }
    QString log() const
    {
        QFile f(m_dir.filePath("error.log"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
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
