/*
 * Holds the screen on through the freedesktop screen saver service on the D-Bus session bus.
 * setOn() records the wish and calls inhibit() or uninhibit(); the cookie that Inhibit returns is
 * handed back to UnInhibit, and zero stands for nothing held.
 */
#include "platform/life/keepawake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace life {

namespace {
const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
} // namespace

KeepAwake::KeepAwake(QObject *parent) : QObject(parent) {}

KeepAwake::~KeepAwake()
{
    if (m_on)
        uninhibit();
}

void KeepAwake::setOn(bool on)
{
    if (m_on == on)
        return;
    m_on = on;
    if (on)
        inhibit();
    else
        uninhibit();
    // Emitted after the bus call, so a listener can already ask isHeld().
    Q_EMIT changed(on);
}

void KeepAwake::inhibit()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // With no such service the cookie stays zero: isOn() is true while isHeld() is false.
    if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kService))
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Inhibit"));
    call << QCoreApplication::applicationName() << QStringLiteral("watching a live room");
    // The cookie is in the reply, so this waits up to two seconds; the release needs no answer and
    // does not block.
    const QDBusReply<quint32> reply = bus.call(call, QDBus::Block, 2000);
    if (reply.isValid())
        m_cookie = reply.value();
}

void KeepAwake::uninhibit()
{
    if (!m_cookie)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("UnInhibit"));
    call << m_cookie;
    QDBusConnection::sessionBus().call(call, QDBus::NoBlock);
    m_cookie = 0;
}

} // namespace life
