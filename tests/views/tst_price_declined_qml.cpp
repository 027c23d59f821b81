// A price confirmation declined in a room, through the real window against the local service and
// its media server. Declining the price the room asked for while it waits in its check state gives
// back the room's own state and sends nothing. Declining one reached while one-to-many bills
// already (by the own camera's or microphone's pay prompt) leaves the paid video running, with its
// stop button there: the next minute is billed, and the stop ends the billing on the server.
#include "comps/ALERT_PAY2_CONFORM_MSG.h"
#include "comps/ALERT_PAY3_CONFORM_MSG.h"
#include "comps/ALERT_PAY3_MSG.h"
#include "roomjourney.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <string_view>

using clientharness::Client;
using localservice::MediaService;
using roomjourney::Journey;

namespace {

// 美美: room mode 1, one-to-many 15 points a minute, one-to-one 50.
const QString kRoom = QStringLiteral("a1002");
const QString kRoomName = QStringLiteral("美美");
const QString kStopMany = QStringLiteral("停止一對多");

AlertDialog *confirmation(const QString &mode)
{
    return mode == u"一對多" ? static_cast<AlertDialog *>(Comp::ALERT_PAY2_CONFORM()) : Comp::ALERT_PAY3_CONFORM();
}

} // namespace

class TestPriceDeclinedQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void aPriceAskedForAndDeclinedSendsNothing_data();
    void aPriceAskedForAndDeclinedSendsNothing();
    void aPriceDeclinedWhileBilledLeavesThePaidVideo_data();
    void aPriceDeclinedWhileBilledLeavesThePaidVideo();

private:
    //! The demo member in the paid room, joined and not paying, with a short billed minute.
    void joinAsTheMember();

    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    Journey m_journey;
};

void TestPriceDeclinedQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
}

void TestPriceDeclinedQml::cleanup()
{
    m_journey.stop();
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void TestPriceDeclinedQml::joinAsTheMember()
{
    MediaService::Options mo;
    // The next minute comes within the test.
    mo.minuteMs = 500;
    mo.hostStreams = false;
    m_journey.start(true, QSize(320, 480), mo);
    if (QTest::currentTestFailed())
        return;
    m_journey.enterFromList(kRoomName, kRoom);
}

void TestPriceDeclinedQml::aPriceAskedForAndDeclinedSendsNothing_data()
{
    QTest::addColumn<QString>("mode");    //!< the room's paid-video button
    QTest::addColumn<QString>("decline"); //!< the confirmation's "取消", or its close area "關閉"
    QTest::addColumn<QString>("waiting"); //!< the room's state while the price is shown
    QTest::newRow("one-to-many, cancel") << "一對多"
                                         << "取消"
                                         << "PAY2_CHECK";
    QTest::newRow("one-to-one, close area") << "一對一"
                                            << "關閉"
                                            << "PAY3_CHECK";
}

void TestPriceDeclinedQml::aPriceAskedForAndDeclinedSendsNothing()
{
    QFETCH(QString, mode);
    QFETCH(QString, decline);
    QFETCH(QString, waiting);
    joinAsTheMember();
    if (QTest::currentTestFailed())
        return;
    Client &c = *m_journey.client;
    FMS_CHAT_FRAM *room = m_journey.room();
    const QString joined = room->state();
    QStringList paid;
    QStringList sent;
    connect(m_journey.media.get(), &MediaService::clientCalled, this, [&](const localservice::MediaCall &call) {
        if (call.method == u"PAY_ACTION")
            paid << call.args.value(1).toString();
        else if (call.method == u"SENT")
            sent << call.args.value(1).toString();
    });

    // The price shown, the room waiting with its cancel button.
    QVERIFY2(m_journey.tap(mode), qPrintable(m_journey.shown()));
    QTRY_VERIFY(confirmation(mode)->isOpen());
    QCOMPARE(room->state(), waiting);
    QVERIFY2(c.find(u"停止" + mode, QAccessible::Button), qPrintable(m_journey.shown()));

    // Declined: the room's own state again, the cancel button gone.
    QVERIFY2(m_journey.tap(decline), qPrintable(m_journey.shown()));
    QTRY_VERIFY(!confirmation(mode)->isOpen());
    QCOMPARE(room->state(), joined);
    QVERIFY2(!c.find(u"停止" + mode, QAccessible::Button), qPrintable(m_journey.shown()));
    QVERIFY2(m_journey.placed(mode, QAccessible::Button).isValid(), qPrintable(m_journey.shown()));

    // Nothing went to the server: a paid request would have gone out on the room's one connection
    // before the line sent next.
    QVERIFY2(m_journey.tap(QStringLiteral("發言內容"), QAccessible::EditableText), qPrintable(m_journey.shown()));
    for (const char ch : std::string_view("after the price"))
        QTest::keyClick(c.window(), ch);
    QVERIFY2(m_journey.tap(QStringLiteral("發言")), qPrintable(m_journey.shown()));
    QTRY_COMPARE_WITH_TIMEOUT(sent, QStringList{QStringLiteral("after the price")}, 5000);
    QCOMPARE(paid, QStringList());
    QCOMPARE(room->state(), joined);
}

void TestPriceDeclinedQml::aPriceDeclinedWhileBilledLeavesThePaidVideo_data()
{
    QTest::addColumn<QString>("toggle");  //!< the own device's toggle, off outside one-to-one
    QTest::addColumn<QString>("decline"); //!< the one-to-one confirmation's "取消", or "關閉"
    QTest::newRow("camera, cancel") << "開啟視訊"
                                    << "取消";
    QTest::newRow("microphone, close area") << "開啟聲音"
                                            << "關閉";
}

void TestPriceDeclinedQml::aPriceDeclinedWhileBilledLeavesThePaidVideo()
{
    QFETCH(QString, toggle);
    QFETCH(QString, decline);
    joinAsTheMember();
    if (QTest::currentTestFailed())
        return;
    Client &c = *m_journey.client;
    FMS_CHAT_FRAM *room = m_journey.room();
    QSignalSpy billed(m_journey.media.get(), &MediaService::billed);
    QSignalSpy ended(m_journey.media.get(), &MediaService::paidEnded);

    // One-to-many, billed.
    QVERIFY2(m_journey.tap(QStringLiteral("一對多")), qPrintable(m_journey.shown()));
    QTRY_VERIFY(Comp::ALERT_PAY2_CONFORM()->isOpen());
    QVERIFY2(m_journey.tap(QStringLiteral("確定開始")), qPrintable(m_journey.shown()));
    QTRY_COMPARE_WITH_TIMEOUT(room->state(), QStringLiteral("PAY2"), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(billed.size() >= 1, 5000);
    QVERIFY2(m_journey.placed(kStopMany, QAccessible::Button).isValid(), qPrintable(m_journey.shown()));

    // The own device's toggle says what sending needs; its pay button shows the one-to-one price.
    QVERIFY2(m_journey.tap(toggle), qPrintable(m_journey.shown()));
    QTRY_VERIFY(Comp::ALERT_PAY3()->isOpen());
    QVERIFY2(m_journey.tap(QStringLiteral("付費進入包廂")), qPrintable(m_journey.shown()));
    QTRY_VERIFY(Comp::ALERT_PAY3_CONFORM()->isOpen());
    QVERIFY2(m_journey.tap(decline), qPrintable(m_journey.shown()));
    QTRY_VERIFY(!Comp::ALERT_PAY3_CONFORM()->isOpen());

    // The one-to-many video goes on as it was, its stop button there to end it.
    QCOMPARE(room->state(), QStringLiteral("PAY2"));
    QVERIFY2(m_journey.placed(kStopMany, QAccessible::Button).isValid(), qPrintable(m_journey.shown()));
    QString tag = QString::fromUtf8(QTest::currentDataTag());
    tag.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    c.screenshot(u"price_declined_billed_" + tag);
    const qsizetype minutes = billed.size();
    QTRY_VERIFY_WITH_TIMEOUT(billed.size() > minutes, 5000);
    QCOMPARE(ended.size(), 0);
    QCOMPARE(room->state(), QStringLiteral("PAY2"));

    // The stop ends the billing on the server.
    QVERIFY2(m_journey.tap(kStopMany), qPrintable(m_journey.shown()));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 5000);
    QCOMPARE(ended.first().value(0).toString(), kRoom);
    QVERIFY(room->state().startsWith(u"DEFAULT"));
    QVERIFY(room->isOpen());
}

CLIENT_TEST_MAIN(TestPriceDeclinedQml)
#include "tst_price_declined_qml.moc"
