// A user's way into host rooms through the real window, against the local service and its media
// server on one port: the client started as a guest or as the remembered demo member, rooms
// entered from the online list by taps, and taps that wait for their control to stand still.
#pragma once

#include "chat/REMOTING.h"
#include "comps/ALERT4_MSG.h"
#include "mediaservice.h"
#include "model/UserModelDAO.h"
#include "support/clientharness.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace roomjourney {

using clientharness::Client;
using localservice::MediaService;

class Journey
{
public:
    //! The client at the main menu, logged in as the demo member when asked, with a media server
    //! on one free port.
    void start(bool member, QSize size = QSize(320, 480), MediaService::Options mo = {})
    {
        m_data = std::make_unique<QTemporaryDir>();
        Client::Options o;
        o.size = size;
        o.dataDir = m_data->path();
        o.beforeStart = [this, member](localservice::LocalService &service) {
            if (!member)
                return;
            const auto demo = service.state().memberByNickname(QStringLiteral("demo"));
            QVERIFY(demo);
            UserModel user;
            user.U_ID = demo->uid;
            user.NICKNAME = QStringLiteral("demo");
            user.UIDPASSWORD = QStringLiteral("demo1234");
            UserModelDAO(m_data->path(), std::make_unique<clientharness::SharedKeys>()).create(user);
        };
        client = std::make_unique<Client>(o);
        QVERIFY(client->started);
        QVERIFY(client->window());
        mo.ports = {0};
        if (mo.hostAnswerMs == MediaService::Options().hostAnswerMs)
            mo.hostAnswerMs = 50;
        media = std::make_unique<MediaService>(&client->service->state(), mo);
        QString error;
        QVERIFY2(media->start(&error), qPrintable(error));
        client->service->attachMedia(media.get());
        Model::FMS->PORT_LIST = {QString::number(media->ports().first())};
        QTRY_COMPARE_WITH_TIMEOUT(client->home()->state(), QStringLiteral("FMS_MENU"), 10000);
        if (member)
            QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 10000);
        QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    }

    //! Leaves any room, then the client and the media server go.
    void stop()
    {
        if (client && client->home() && room())
            room()->DISCONNECT();
        client.reset();
        media.reset();
        m_data.reset();
    }

    FMS_CHAT_FRAM *room() const { return client->home()->FMS_CHAT_screen(); }
    QString shown() const { return client->shownNames().join(u", "); }

    //! The window's area on the screen, where accessible rectangles are given.
    QRect windowRect() const
    {
        QQuickWindow *w = client->window();
        return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    }

    //! Where the named control is drawn: shown, enabled, wholly inside the window, and at the
    //! same place on two looks in a row (the positioners have laid it out); empty when it is not
    //! so within the time.
    QRect placed(const QString &name, QAccessible::Role role, int timeoutMs = 8000) const
    {
        QRect last;
        const bool still = QTest::qWaitFor(
            [&] {
                QAccessibleInterface *i = client->find(name, role);
                const QRect r = i && !i->state().disabled ? i->rect() : QRect();
                const bool here = !r.isEmpty() && windowRect().contains(r) && r == last;
                last = r;
                return here;
            },
            timeoutMs);
        return still ? last : QRect();
    }

    //! A tap on the named control once it is placed; false when it never was.
    bool tap(const QString &name, QAccessible::Role role = QAccessible::Button)
    {
        if (placed(name, role).isEmpty())
            return false;
        return client->click(name, role);
    }

    //! From the main menu or the online list, a tap on the host's row and on the host actions'
    //! chat button; then waits until the room is joined, its buttons up.
    void enterFromList(const QString &name, const QString &aid)
    {
        if (client->home()->state() == u"FMS_MENU")
            QVERIFY2(tap(QStringLiteral("目前在線主持人"), QAccessible::NoRole), qPrintable(shown()));
        QTRY_COMPARE(client->home()->state(), QStringLiteral("FMS_FRAM"));
        QVERIFY2(tap(name), qPrintable(name + u" not placed: " + shown()));
        QTRY_VERIFY(Comp::ALERT4()->isOpen());
        QCOMPARE(Model::PUT_DATA, aid);
        QVERIFY2(tap(QStringLiteral("視訊聊天")), qPrintable(shown()));
        QTRY_COMPARE(client->home()->state(), QStringLiteral("FMS_CHAT"));
        // Joined: the server has put the user in the room's list, and the room shows its mode.
        QTRY_COMPARE_WITH_TIMEOUT(Model::FMS->USER_LIST_STAT, QStringLiteral("1"), 8000);
        QTRY_VERIFY2_WITH_TIMEOUT(room()->state().startsWith(u"DEFAULT"), qPrintable(room()->state() + u": " + shown()),
                                  8000);
        QCOMPARE(Model::FMS->AID, aid);
        QCOMPARE(media->clientCount(aid), 1);
    }

    //! Back to the online list by the room's own button.
    void backToList(const QString &aid)
    {
        QVERIFY2(tap(QStringLiteral("主持人列表")), qPrintable(shown()));
        QTRY_COMPARE(client->home()->state(), QStringLiteral("FMS_FRAM"));
        QVERIFY(!room()->isOpen());
        QTRY_COMPARE_WITH_TIMEOUT(media->clientCount(aid), 0, 5000);
    }

    std::unique_ptr<Client> client;
    std::unique_ptr<MediaService> media;

private:
    std::unique_ptr<QTemporaryDir> m_data;
};

} // namespace roomjourney
