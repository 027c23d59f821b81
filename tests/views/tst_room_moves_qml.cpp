// Moving between rooms through the real QML, on an X server of its own so that the video draws,
// driven by taps and what a screen reader finds, against the local service and its media server on
// the ten ports of the client's list: from one room to the online list and into another, and by
// the in-room host switcher; each room's host picture read off the window, the free video as the
// room is entered and the member's paid one-to-many as it is bought.
#include "chat/REMOTING.h"
#include "comps/ALERT4_MSG.h"
#include "mediaservice.h"
#include "model/UserModelDAO.h"
#include "support/clientharness.h"
#include "support/hostpicture.h"
#include "support/roomports.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QColor>
#include <QElapsedTimer>
#include <QQuickItem>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using clientharness::Client;
using clientharness::distinctColours;
using clientharness::grabItem;
using hostpicture::fieldColour;
using hostpicture::sameHue;
using localservice::MediaService;

namespace {

//! How long a room may take to draw its host's picture: from the tap that entered the room (free
//! video) or the tap that bought the video (one-to-many).
constexpr int kPictureMs = 5000;

QString colourName(const QColor &c)
{
    return c.isValid() ? c.name() + u" hue " + QString::number(c.hsvHue()) : QStringLiteral("none");
}

} // namespace

class TestRoomMovesQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void eachRoomDrawsItsHost_data();
    void eachRoomDrawsItsHost();

private:
    FMS_CHAT_FRAM *room() const { return m_client->home()->FMS_CHAT_screen(); }
    void start();
    //! A tap on the host's row of the online list shown now, and on the host actions' chat button.
    void enterFromShownList(const QString &name, const QString &aid);
    //! A tap on the host's name in the room's switcher.
    void enterBySwitcher(const QString &name, const QString &aid);
    //! Back to the online list by the room's button.
    void backToList(const QString &aid);
    //! Waits for the room to be in a host's room, its buttons up.
    void waitInRoom(const QString &aid);
    //! The member buys one-to-many by the button and its confirmation; the clock starts at the
    //! confirmation's tap.
    void buyOneToMany(QElapsedTimer &since);
    //! The member stops one-to-many by its button.
    void stopOneToMany();
    //! The host's live picture drawn in the video area, in the host's colour and moving, within
    //! what is left of kPictureMs since the timer started.
    void pictureDrawn(const QString &aid, const QElapsedTimer &since);
    QString shown() const { return m_client->shownNames().join(u", "); }
    QString port() const { return Model::FMS->FCS.section(u':', -1).chopped(1); }

    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<MediaService> m_media;
    //! Each visit's port and how long its picture took, for the failure message and the log.
    QStringList m_visits;
};

#define SHOWN(name) QVERIFY2(m_client->waitFor(name), qPrintable(shown()))
#define SHOWN_AS(name, role) QVERIFY2(m_client->waitFor(name, 8000, role), qPrintable(shown()))
// Shown, enabled and laid out where it rests, ready for the tap that follows.
#define CLICKABLE(name, role) QVERIFY2(m_client->waitClickable(name, role, 8000), qPrintable(shown()))
//! A step of the journey; the journey ends where a step failed.
#define STEP(call)                                                                                                     \
    do {                                                                                                               \
        call;                                                                                                          \
        if (QTest::currentTestFailed())                                                                                \
            return;                                                                                                    \
    } while (false)

void TestRoomMovesQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
    m_visits.clear();
}

void TestRoomMovesQml::cleanup()
{
    if (m_client && m_client->home() && room())
        room()->DISCONNECT();
    m_client.reset();
    m_media.reset();
    m_data.reset();
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void TestRoomMovesQml::start()
{
    // The demo member, remembered so that the client logs in at start; Amy and 美美 join the
    // member's favourites (小雨 is one already), so that the switcher offers the rooms moved to.
    m_data = std::make_unique<QTemporaryDir>();
    Client::Options o;
    o.dataDir = m_data->path();
    o.beforeStart = [this](localservice::LocalService &service) {
        const auto demo = service.state().memberByNickname(QStringLiteral("demo"));
        QVERIFY(demo);
        service.state().addFavourite(demo->id, QStringLiteral("a1003"));
        service.state().addFavourite(demo->id, QStringLiteral("a1002"));
        UserModel user;
        user.U_ID = demo->uid;
        user.NICKNAME = QStringLiteral("demo");
        user.UIDPASSWORD = QStringLiteral("demo1234");
        UserModelDAO(m_data->path(), std::make_unique<clientharness::SharedKeys>()).create(user);
    };
    m_client = std::make_unique<Client>(o);
    QVERIFY(m_client->started);
    QVERIFY(m_client->window());
    MediaService::Options mo;
    mo.ports = roomports::tenFree();
    mo.hostAnswerMs = 50;
    m_media = std::make_unique<MediaService>(&m_client->service->state(), mo);
    QString error;
    QVERIFY2(m_media->start(&error), qPrintable(error));
    QCOMPARE(m_media->ports().size(), 10);
    m_client->service->attachMedia(m_media.get());
    Model::FMS->PORT_LIST = roomports::portList(m_media->ports());
    QTRY_COMPARE_WITH_TIMEOUT(m_client->home()->state(), QStringLiteral("FMS_MENU"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 10000);
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
}

void TestRoomMovesQml::enterFromShownList(const QString &name, const QString &aid)
{
    Client &c = *m_client;
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    CLICKABLE(name, QAccessible::Button);
    QVERIFY(c.click(name, QAccessible::Button));
    QTRY_VERIFY(Comp::ALERT4()->isOpen());
    QCOMPARE(Model::PUT_DATA, aid);
    CLICKABLE(QStringLiteral("視訊聊天"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("視訊聊天"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_CHAT"));
}

void TestRoomMovesQml::enterBySwitcher(const QString &name, const QString &aid)
{
    Client &c = *m_client;
    CLICKABLE(QStringLiteral("我的最愛"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("我的最愛"), QAccessible::Button));
    QTRY_VERIFY2(room()->callout()->isOpen(), qPrintable(shown()));
    CLICKABLE(name, QAccessible::Button);
    QVERIFY(c.click(name, QAccessible::Button));
    QTRY_VERIFY(!room()->callout()->isOpen());
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_CHAT"));
    QTRY_COMPARE(Model::FMS->AID, aid);
}

void TestRoomMovesQml::backToList(const QString &aid)
{
    Client &c = *m_client;
    QVERIFY(c.click(QStringLiteral("主持人列表"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    SHOWN(QStringLiteral("在線主持人列表"));
    QVERIFY(!room()->isOpen());
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(aid), 0, 5000);
}

void TestRoomMovesQml::waitInRoom(const QString &aid)
{
    SHOWN_AS(QStringLiteral("主持人列表"), QAccessible::Button);
    QTRY_VERIFY2_WITH_TIMEOUT(room()->state().startsWith(u"DEFAULT"), qPrintable(room()->state() + u": " + shown()),
                              kPictureMs);
    QCOMPARE(Model::FMS->AID, aid);
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(aid), 1, kPictureMs);
}

void TestRoomMovesQml::buyOneToMany(QElapsedTimer &since)
{
    Client &c = *m_client;
    // The row's buttons take their widths for the room mode; a tap goes where the next frame
    // has laid them out.
    CLICKABLE(QStringLiteral("一對多"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("一對多"), QAccessible::Button));
    QCOMPARE(room()->state(), QStringLiteral("PAY2_CHECK"));
    CLICKABLE(QStringLiteral("確定開始"), QAccessible::Button);
    since.start();
    QVERIFY(c.click(QStringLiteral("確定開始"), QAccessible::Button));
    QTRY_COMPARE_WITH_TIMEOUT(room()->state(), QStringLiteral("PAY2"), kPictureMs);
    SHOWN_AS(QStringLiteral("停止一對多"), QAccessible::Button);
}

void TestRoomMovesQml::stopOneToMany()
{
    Client &c = *m_client;
    QVERIFY(c.click(QStringLiteral("停止一對多"), QAccessible::Button));
    QTRY_VERIFY2_WITH_TIMEOUT(room()->state().startsWith(u"DEFAULT"), qPrintable(room()->state()), kPictureMs);
    CLICKABLE(QStringLiteral("我的最愛"), QAccessible::Button);
}

void TestRoomMovesQml::pictureDrawn(const QString &aid, const QElapsedTimer &since)
{
    Client &c = *m_client;
    const QColor hostColour = c.service->state().host(aid)->colour;
    const auto left = [&since] { return int(std::max<qint64>(0, kPictureMs - since.elapsed())); };
    const QString where = aid + u" by port " + port();
    // The frame the room was last given is the host's, and the window draws it.
    QColor frame, drawn;
    const bool ours = QTest::qWaitFor(
        [&] {
            const QVideoFrame f = room()->videoSink()->videoFrame();
            frame = f.isValid() ? fieldColour(f.toImage()) : QColor();
            const QImage shot = grabItem(c, QStringLiteral("VIDEO1"));
            drawn = fieldColour(shot);
            return sameHue(frame, hostColour) && sameHue(drawn, hostColour) && distinctColours(shot) > 2;
        },
        left());
    QVERIFY2(ours, qPrintable(where + u": no picture of the host within 5 s: the frame " + colourName(frame) +
                              u", drawn " + colourName(drawn) + u", the host " + colourName(hostColour) + u"; state " +
                              room()->state() + u"; visits " + m_visits.join(u", ")));
    // Live: the picture moves.
    const QImage first = grabItem(c, QStringLiteral("VIDEO1"));
    QVERIFY2(QTest::qWaitFor([&] { return grabItem(c, QStringLiteral("VIDEO1")) != first; }, left()),
             qPrintable(where + u": the picture stands still"));
    m_visits << where + u" in " + QString::number(since.elapsed()) + u" ms";
}

void TestRoomMovesQml::eachRoomDrawsItsHost_data()
{
    // Rooms by AID and name; every visit after the first takes any of the ten ports.
    QTest::addColumn<QStringList>("rooms");
    QTest::addColumn<QStringList>("names");
    //! How each room after the first is reached: "list" or "switcher".
    QTest::addColumn<QStringList>("ways");
    //! Whether the member buys one-to-many in each room (else the room's free video plays).
    QTest::addColumn<bool>("paid");
    const QString junName = QStringLiteral("小君"), amyName = QStringLiteral("Amy");
    const QString yuName = QStringLiteral("小雨"), meiName = QStringLiteral("美美");
    // 小君 gives free video (room mode 3), Amy free one-to-many (mode 2); 小雨 is free chat and
    // 美美 chat for members (mode 1), one-to-many bought in both.
    QTest::newRow("free video: A, list, B")
        << QStringList{"a1004", "a1003"} << QStringList{junName, amyName} << QStringList{"list"} << false;
    QTest::newRow("free video: B, list, A")
        << QStringList{"a1003", "a1004"} << QStringList{amyName, junName} << QStringList{"list"} << false;
    QTest::newRow("free video: A, switcher, B, list, A")
        << QStringList{"a1004", "a1003", "a1004"} << QStringList{junName, amyName, junName}
        << QStringList{"switcher", "list"} << false;
    QTest::newRow("one-to-many: A, list, B")
        << QStringList{"a1001", "a1002"} << QStringList{yuName, meiName} << QStringList{"list"} << true;
    QTest::newRow("one-to-many: B, list, A")
        << QStringList{"a1002", "a1001"} << QStringList{meiName, yuName} << QStringList{"list"} << true;
    QTest::newRow("one-to-many: A, switcher, B, list, A")
        << QStringList{"a1001", "a1002", "a1001"} << QStringList{yuName, meiName, yuName}
        << QStringList{"switcher", "list"} << true;
}

void TestRoomMovesQml::eachRoomDrawsItsHost()
{
    QFETCH(QStringList, rooms);
    QFETCH(QStringList, names);
    QFETCH(QStringList, ways);
    QFETCH(bool, paid);
    start();
    Client &c = *m_client;
    SHOWN(QStringLiteral("目前在線主持人"));
    QVERIFY(c.click(QStringLiteral("目前在線主持人")));
    const QString firstPort = QString::number(m_media->ports().at(0));
    for (int i = 0; i < rooms.size(); ++i) {
        const QString aid = rooms.at(i);
        QElapsedTimer since;
        since.start();
        if (i == 0 || ways.at(i - 1) == u"list") {
            if (i > 0)
                STEP(backToList(rooms.at(i - 1)));
            since.start();
            STEP(enterFromShownList(names.at(i), aid));
        } else {
            // While paying the room offers no switcher: the member stops the video first.
            if (paid)
                STEP(stopOneToMany());
            since.start();
            STEP(enterBySwitcher(names.at(i), aid));
            QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(rooms.at(i - 1)), 0, kPictureMs);
        }
        STEP(waitInRoom(aid));
        if (i == 0)
            QCOMPARE(port(), firstPort); // the first connect of a run takes the list's first port
        if (paid)
            STEP(buyOneToMany(since));
        STEP(pictureDrawn(aid, since));
        QString tag = QString::fromUtf8(QTest::currentDataTag());
        tag.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
        c.screenshot(QStringLiteral("room_moves_%1_%2_%3").arg(tag).arg(i).arg(aid));
    }
    qInfo("%s", qPrintable(m_visits.join(u"; ")));
}

QTEST_MAIN(TestRoomMovesQml)
#include "tst_room_moves_qml.moc"
