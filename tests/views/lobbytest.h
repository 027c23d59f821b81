// What the lobby screens' tests share: the client's options, a spy on bus keys, the demo member.
#pragma once

#include "chat/REMOTING.h"
#include "support/clientharness.h"

#include <QTest>

namespace lobbytest {

//! The client, which lets the calls it placed come back before it goes: an answer that outlives
//! the client is still written into the records, and those go with it.
class Client : public clientharness::Client
{
public:
    using clientharness::Client::Client;
    ~Client()
    {
        if (!QTest::qWaitFor([] { return REMOTING::callsInFlight() == 0; }, 5000))
            QTest::qFail("calls were still out 5 s after the test", __FILE__, __LINE__);
    }
};

inline clientharness::Client::Options noWindow()
{
    return clientharness::Client::Options::noWindow();
}

inline clientharness::Client::Options sized(QSize size)
{
    clientharness::Client::Options o;
    o.size = size;
    return o;
}

//! "320x480", for screenshot names.
inline QString sizeName(QSize s)
{
    return QString::number(s.width()) + u'x' + QString::number(s.height());
}

//! Records the keys fired on the bus with their payloads, in order.
struct KeySpy
{
    explicit KeySpy(const QStringList &keys) : m_keys(keys)
    {
        for (const QString &k : keys)
            Model::getModel()->addEventListener(k, this, "spy", [this](const QString &key) {
                fired << key;
                payloads << Model::getValue(key);
            });
    }
    //! The client outlives the spy and still fires keys as it goes.
    ~KeySpy()
    {
        for (const QString &k : std::as_const(m_keys))
            Model::getModel()->removeEventListener(k, this, "spy");
    }
    QStringList fired;
    QVariantList payloads;

private:
    QStringList m_keys;
};

//! Logs the local service's demo member in, as the log-in form would.
inline void logInDemo()
{
    Model::setValue(Model::CON_132, QVariantList{QStringLiteral("demo"), QStringLiteral("demo1234")});
    QTRY_COMPARE(Model::USER->LTYPE, QStringLiteral("UU"));
}

} // namespace lobbytest

//! Waits until something named so shows; on failure lists what does.
#define LOBBY_SHOWN(c, name) QVERIFY2((c).waitFor(name), qPrintable((c).shownNames().join(u", ")))
