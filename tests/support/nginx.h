// nginx with its RTMP module on a free loopback port, its configuration and logs in a fresh folder.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace support {

// Runs a real nginx as a child process for as long as an Nginx object lives, so that tests have an
// RTMP server on loopback. The static lookups tell whether nginx and its module are installed.
// start() then picks a port, writes the configuration into the object's own temporary folder,
// launches the program and waits until the port answers. The address and the log are read from
// that same port and folder.
inline quint16 freePort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

inline bool portOpen(quint16 port)
{
    QTcpSocket s;
    s.connectToHost(QHostAddress::LocalHost, port);
    return s.waitForConnected(200);
}

//! One live application; serverDirectives go into the rtmp server block as they stand.
class Nginx
{
public:
    explicit Nginx(const QString &application = QStringLiteral("live"), const QString &serverDirectives = {})
        : m_application(application), m_serverDirectives(serverDirectives)
    {}
    ~Nginx() { stop(); }
    Nginx(const Nginx &) = delete;
    Nginx &operator=(const Nginx &) = delete;

    static QString modulePath()
    {
        for (const QString &p : {QStringLiteral("/usr/lib/nginx/modules/ngx_rtmp_module.so"),
                                 QStringLiteral("/usr/share/nginx/modules/ngx_rtmp_module.so")})
            if (QFileInfo::exists(p))
                return p;
        return {};
    }
    static QString program()
    {
        const QString found = QStandardPaths::findExecutable(QStringLiteral("nginx"));
        if (!found.isEmpty())
            return found;
        // Debian keeps it in sbin, which a plain user's PATH may leave out.
        return QFileInfo::exists(QStringLiteral("/usr/sbin/nginx")) ? QStringLiteral("/usr/sbin/nginx") : QString();
    }
    // Ask this before start(), which uses both paths without checking them.
    static bool available() { return !modulePath().isEmpty() && !program().isEmpty(); }

    // Each call picks a new port, so a url() taken before a restart no longer applies.
    bool start()
    {
        m_port = freePort();
        if (m_port == 0)
            return false;
        QFile f(m_dir.filePath(QStringLiteral("nginx.conf")));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        // With daemon and master process off, the child QProcess holds is the server itself, so
        // its state and signals apply to nginx directly. The last two values go in through one
        // arg() call, so a percent sign and digit inside the directives are not taken for a
        // placeholder.
        f.write(QStringLiteral("load_module %1;\n"
                               "daemon off;\nmaster_process off;\nworker_processes 1;\n"
                               "error_log %2/error.log info;\npid %2/nginx.pid;\n"
                               "events { worker_connections 256; }\n"
                               "rtmp {\n server {\n  listen 127.0.0.1:%3;\n  %4\n"
                               "  application %5 { live on; }\n }\n}\n")
                    .arg(modulePath(), m_dir.path())
                    .arg(m_port)
                    .arg(m_serverDirectives, m_application)
                    .toUtf8());
        // Closing flushes the text to disk before nginx reads it.
        f.close();
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(program(), {QStringLiteral("-c"), f.fileName(), QStringLiteral("-p"), m_dir.path(),
                                    QStringLiteral("-e"), m_dir.filePath(QStringLiteral("error.log"))});
        // The wait below also ends if nginx exits, so a rejected configuration fails without using
        // up the five seconds.
        if (!m_process.waitForStarted(5000))
            return false;
        // Ready once it accepts a connection.
        return QTest::qWaitFor([&] { return portOpen(m_port) || m_process.state() == QProcess::NotRunning; }, 5000) &&
               m_process.state() == QProcess::Running;
    }

    void stop()
    {
        // Does nothing before start() or after an earlier stop, so the destructor can always call
        // it.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(3000)) {
                m_process.kill();
                m_process.waitForFinished(3000);
            }
        }
    }
    //! Gone at once, as a crashed server would be: its peers see the connection drop.
    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(3000);
        }
    }

    quint16 port() const { return m_port; }
    QString url(const QString &stream = {}) const
    {
        QString u = QStringLiteral("rtmp://127.0.0.1:%1/%2").arg(m_port).arg(m_application);
        if (!stream.isEmpty())
            u += QLatin1Char('/') + stream;
        return u;
    }
    QString log() const
    {
        QFile f(m_dir.filePath(QStringLiteral("error.log")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    //! Whether a player has asked for the stream. nginx logs a play as it takes it, and adds the
    //! player to the stream before it serves another connection: all published after this
    //! reaches the player.
    bool hasPlayer(const QString &stream) const
    {
        return log().contains(QStringLiteral("play: name='%1'").arg(stream));
    }
    //! Whether a publisher has started the stream: nginx logs a publish as it takes it.
    bool hasPublisher(const QString &stream) const
    {
        return log().contains(QStringLiteral("publish: name='%1'").arg(stream));
    }

private:
    QString m_application;
    QString m_serverDirectives;
    // Declared before the process, so it is removed after it.
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace support
