// Whether the service can be reached: one HTTP probe at start and one on every change of the
// device's network. It never polls by itself; a screen that waits for the network asks again.
#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkReply;

namespace net {

class Reachability : public QObject
{
    Q_OBJECT

public:
    explicit Reachability(const QUrl &probe, QObject *parent = nullptr);
    ~Reachability() override;

    //! Probes now and again on every network change the platform reports, where it reports any.
    void start();
    //! One probe now; a probe still running is given up for the new one.
    void probe();

    bool isAvailable() const { return m_available; }
    //! Whether start() was called.
    bool isStarted() const { return m_started; }
    QUrl probeUrl() const { return m_probe; }
    //! How long a probe may take before the network counts as down.
    void setTimeout(int ms) { m_timeoutMs = ms; }

Q_SIGNALS:
    //! Every probe's result, whether or not it changed.
    void reported(bool available);

private:
    void finished(QNetworkReply *reply);

    QUrl m_probe;
    QPointer<QNetworkReply> m_pending;
    bool m_available = true;
    bool m_started = false;
    int m_timeoutMs = 10000;
};

} // namespace net
