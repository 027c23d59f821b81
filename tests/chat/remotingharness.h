// What the remoting tests share: a local service in process, the client's records pointed at it,
// and a recorder of every bus key fired.
#pragma once

#include "chat/REMOTING.h"
#include "localservice.h"
#include "model/AppModel.h"
#include "model/BuildSettings.h"
#include "model/FmsModel.h"
#include "model/Model.h"
#include "model/SayModel.h"
#include "model/UserModel.h"

#include <QCoreApplication>
#include <QTest>
#include <functional>
#include <memory>

namespace harness {

//! "KEY" for a null payload, "KEY=text" for text, "KEY=say:<SAY>|<TONAME>" for a chat line,
//! "KEY=map:<APK_VER>" for a keyed payload.
inline QString describe(const QString &key, const QVariant &payload)
{
    if (!payload.isValid() || payload.metaType().id() == QMetaType::Nullptr)
        return key;
    if (payload.metaType() == QMetaType::fromType<SayPtr>()) {
        const SayPtr say = payload.value<SayPtr>();
        return key + u"=say:" + say->SAY + u'|' + say->TONAME;
    }
    if (payload.metaType().id() == QMetaType::QVariantMap)
        return key + u"=map:" + payload.toMap().value(QStringLiteral("APK_VER")).toString();
    return key + u'=' + payload.toString();
}

//! Listens to every key of the bus and keeps what it heard, in order.
class Recorder
{
public:
    Recorder()
    {
        for (const QString &key : Model::allKeys())
            Model::getModel()->addEventListener(key, this, "recorder", [this](const QString &k) {
                heard.append(describe(k, Model::getValue(k)));
                payloads.append(Model::getValue(k));
            });
    }
    ~Recorder()
    {
        if (Model::getModel())
            for (const QString &key : Model::allKeys())
                Model::getModel()->removeEventListener(key, this, "recorder");
    }
    QStringList heard;
    QVariantList payloads;
};

inline int openCalls()
{
    return REMOTING::callsInFlight();
}

//! Waits until every call the client placed has ended (its connection is dropped at the end).
inline bool drain(int timeoutMs = 10000)
{
    return QTest::qWaitFor([] { return openCalls() == 0; }, timeoutMs);
}

//! A fresh bus, records and local service per test.
class Fixture
{
public:
    using Member = localservice::Member;

    Fixture()
    {
        Model::resetForTest();
        Model::getModel();
        localservice::LocalService::Options o;
        o.fastHash = true;
        o.callLog = 64;
        service = std::make_unique<localservice::LocalService>(o);
        QString error;
        started = service->start(&error);
        if (!started)
            qWarning("local service: %s", qPrintable(error));
        Model::APP->PHP_URL = service->baseUrl();
        Model::APP->A_PH_URL = service->baseUrl();
        Model::APP->DEFAULT_VER = QStringLiteral("000054");
        Model::APP->OS = QStringLiteral("Linux");
        Model::APP->OS_VER = QStringLiteral("6.1");
        Model::USER->FID = QStringLiteral("4826093");
        recorder = std::make_unique<Recorder>();
        client = std::make_unique<REMOTING>();
    }
    ~Fixture()
    {
        // Calls left stalled fail once the service is gone; they end before the records they
        // would write go.
        client.reset();
        service.reset();
        if (!drain())
            qFatal("calls still in flight after the service stopped");
        recorder.reset();
        Model::resetForTest();
        REMOTING::setCallTimeLimit(BuildSettings::gatewayTimeLimitMs);
    }

    //! A member in the service's store, logged in on the client's user record.
    Member member(const QString &nickname, const QString &password = QStringLiteral("secret1"), double points = 0,
                  const QString &email = QString(), const QString &tel = QString())
    {
        QString reason;
        auto m = service->state().registerMember(nickname, password, email, tel, &reason);
        if (!m)
            qFatal("cannot register %s: %s", qPrintable(nickname), qPrintable(reason));
        if (points > 0)
            service->state().addPoints(m->id, points);
        Model::USER->NICKNAME = nickname;
        Model::USER->UIDPASSWORD = password;
        Model::USER->U_ID = m->uid;
        Model::USER->NAME = m->name;
        Model::USER->LTYPE = QStringLiteral("UU");
        return *m;
    }

    void script(localservice::Scripted::Kind kind, const QVariant &value = QVariant(), int status = 500)
    {
        localservice::Scripted s;
        s.kind = kind;
        s.value = value;
        s.status = status;
        service->scriptNext(s);
    }
    void reply(const QVariantMap &m) { script(localservice::Scripted::Reply, m); }
    //! The next call answered with value, delayMs after it came.
    void late(const QVariant &value, int delayMs)
    {
        localservice::Scripted s;
        s.kind = localservice::Scripted::Late;
        s.value = value;
        s.delayMs = delayMs;
        service->scriptNext(s);
    }

    //! Waits for n keys (or for every call to end when n is 0) and returns what was heard.
    QStringList heard(int n)
    {
        if (n > 0 && !QTest::qWaitFor([&] { return recorder->heard.size() >= n; }, 10000))
            QTest::qFail(
                qPrintable(
                    QStringLiteral("heard %1 of the %2 keys awaited within 10 s").arg(recorder->heard.size()).arg(n)),
                __FILE__, __LINE__);
        drain();
        QCoreApplication::processEvents();
        return recorder->heard;
    }

    bool started = false;
    std::unique_ptr<localservice::LocalService> service;
    std::unique_ptr<Recorder> recorder;
    std::unique_ptr<REMOTING> client;
};

//! Room visits as the room makes them: the room record names the host, and each visit runs on a
//! room connection object of its own, held in Model.FMS_DATA[1] while it lasts.
class Visits
{
public:
    explicit Visits(const QString &aid) { begin(aid); }
    ~Visits() { Model::FMS_DATA.clear(); }
    //! The visit ends; with a host, the next one begins.
    void next(const QString &aid)
    {
        m_connection.reset();
        Model::FMS_DATA[1] = QVariant();
        Model::FMS->AID = QStringLiteral("");
        if (!aid.isEmpty())
            begin(aid);
    }

private:
    void begin(const QString &aid)
    {
        m_connection = std::make_unique<QObject>();
        Model::FMS_DATA = {QVariant(), QVariant::fromValue(m_connection.get())};
        Model::FMS->AID = aid;
    }
    std::unique_ptr<QObject> m_connection;
};

} // namespace harness
