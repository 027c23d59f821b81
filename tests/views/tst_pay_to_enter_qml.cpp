// The pay prompt's "付費進入包廂" in a room already joined, through the real QML against the local
// service and its media server: a member with too few points asks for paid video, is told so, and
// taps the prompt's pay button. The prompt closes and the room stays as it was, on its one
// connection, whichever paid mode the prompt was about.
#include "chat/REMOTING.h"
#include "comps/ALERT1_MSG.h"
#include "comps/ALERT4_MSG.h"
#include "comps/ALERT_PAY_MSG.h"
#include "faultvisits.h"
#include "mediaservice.h"
#include "model/FmsModel.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QTest>
#include <memory>

using clientharness::Client;
using localservice::MediaService;

namespace {

const QString kRoom = QStringLiteral("a1002"); // 美美: room mode 1, 15 points a minute one-to-many, 50 one-to-one
const QString kRoomName = QStringLiteral("美美");

} // namespace

class TestPayToEnterQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void payInAJoinedRoom_data();
    void payInAJoinedRoom();

private:
    Client &c() { return *m_client; }
    FMS_CHAT_FRAM *room() const { return m_client->home()->FMS_CHAT_screen(); }

    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<MediaService> m_media;
};

void TestPayToEnterQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
}

void TestPayToEnterQml::cleanup()
{
    if (m_client && m_client->home() && room())
        room()->DISCONNECT();
    m_client.reset();
    m_media.reset();
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void TestPayToEnterQml::payInAJoinedRoom_data()
{
    QTest::addColumn<QString>("button"); // the room's paid-video button
    QTest::addColumn<QString>("refusal");
    QTest::newRow("one-to-many") << QStringLiteral("一對多") << QStringLiteral("您的點數不足無法[一對多]請購買點數");
    QTest::newRow("one-to-one") << QStringLiteral("一對一") << QStringLiteral("您的點數不足無法使用[一對一]請購買點數");
}

void TestPayToEnterQml::payInAJoinedRoom()
{
    QFETCH(QString, button);
    QFETCH(QString, refusal);
    m_client = std::make_unique<Client>(profiletest::options(true));
    QVERIFY(m_client->started);
    m_media = faultvisits::roomMedia(c());
    if (!m_media)
        return;
    QVERIFY(profiletest::settled(c()));
    // A member with points enough to speak, too few for either paid video.
    QString reason;
    const auto member = c().service->state().registerMember(QStringLiteral("fewpts"), QStringLiteral("fewpts1"),
                                                            QString(), QString(), &reason);
    QVERIFY2(member, qPrintable(reason));
    c().service->state().addPoints(member->id, 5);
    Model::setValue(Model::CON_132, QVariantList{QStringLiteral("fewpts"), QStringLiteral("fewpts1")});
    QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 5000);
    Model::setValue(Model::CON_130);
    Model::setValue(Model::CON_104);
    QTRY_COMPARE(c().home()->state(), QStringLiteral("FMS_FRAM"));
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);

    FAULT_VERIFY(profiletest::tap(c(), kRoomName), c());
    QTRY_VERIFY(Comp::ALERT4()->isOpen());
    FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("視訊聊天")), c());
    QTRY_VERIFY2_WITH_TIMEOUT(room()->state().startsWith(u"DEFAULT"), qPrintable(faultvisits::shown(c())), 8000);
    Comp::ALERT1_MSG_CLOSE();
    const QString joined = room()->state();
    QObject *connection = Model::FMS_DATA.value(1).value<QObject *>();
    QVERIFY(connection);
    int connects = 0;
    connect(m_media.get(), &MediaService::connectAsked, this, [&connects] { ++connects; });

    // The paid video asked for, confirmed, and refused for the points.
    FAULT_VERIFY(profiletest::tap(c(), button), c());
    FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("確定開始")), c());
    FAULT_VERIFY(c().waitFor(refusal), c());
    QTRY_VERIFY(Comp::ALERT_PAY()->isOpen());
    FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("付費進入包廂")), c());

    // The prompt closes; nothing else opens, and the room keeps its state and its connection.
    QTRY_VERIFY2(!c().find(refusal), qPrintable(faultvisits::shown(c())));
    QVERIFY2(faultvisits::openDialogs().isEmpty(), qPrintable(faultvisits::openDialogs().join(u", ")));
    QCOMPARE(Model::PAY_AUTO, QStringLiteral("1"));
    QCOMPARE(room()->state(), joined);
    QCOMPARE(Model::FMS->LOAD_CHK, 1.0);
    QCOMPARE(Model::FMS_DATA.value(1).value<QObject *>(), connection);
    // A second connect would have gone out before the line sent next, on the one connection the
    // room has: once the line is in, none came.
    QStringList sent;
    connect(m_media.get(), &MediaService::clientCalled, this, [&sent](const localservice::MediaCall &call) {
        if (call.method == u"SENT")
            sent << call.connectId + u':' + call.args.value(1).toString();
    });
    FAULT_VERIFY(faultvisits::typeInto(c(), QStringLiteral("發言內容"), QStringLiteral("still here")), c());
    FAULT_VERIFY(c().click(QStringLiteral("發言"), QAccessible::Button), c());
    QTRY_COMPARE_WITH_TIMEOUT(sent, QStringList{Model::FMS->CONNECT_ID + u":still here"}, 5000);
    QCOMPARE(connects, 0);
    QCOMPARE(m_media->clientCount(kRoom), 1);
    QCOMPARE(room()->state(), joined);
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    QVERIFY2(faultvisits::openDialogs().isEmpty(), qPrintable(faultvisits::openDialogs().join(u", ")));
}

QTEST_MAIN(TestPayToEnterQml)
#include "tst_pay_to_enter_qml.moc"
