// The room whose media connection ends while the host's free video plays, through the real window
// on an X server of its own so that the video draws: the picture goes, the host's photo and the
// offline notice come, and the caption over the video is left as it stood, not rewritten from the
// status of the connection that is gone.
#include "comps/ALERT_FMS_MSG.h"
#include "roomjourney.h"

#include <QRegularExpression>

using clientharness::Client;
using clientharness::distinctColours;
using clientharness::grabItem;
using roomjourney::Journey;

namespace {

const QString kFreeVideo = QStringLiteral("a1004"); // 小君: free video on entering
const QString kFreeVideoName = QStringLiteral("小君");
const QString kOffline = QStringLiteral("主持人離線");

} // namespace

class TestRoomConnectionEndQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void theCaptionStaysAsItStood_data();
    void theCaptionStaysAsItStood();

private:
    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    Journey m_journey;
};

void TestRoomConnectionEndQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
}

void TestRoomConnectionEndQml::cleanup()
{
    m_journey.stop();
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void TestRoomConnectionEndQml::theCaptionStaysAsItStood_data()
{
    // How the connection ends: closed by the server, or a message the client cannot read.
    QTest::addColumn<QString>("fault");
    QTest::newRow("closed") << "drop";
    QTest::newRow("unreadable message") << "malformed";
}

void TestRoomConnectionEndQml::theCaptionStaysAsItStood()
{
    QFETCH(QString, fault);
    m_journey.start(false);
    if (QTest::currentTestFailed())
        return;
    Client &c = *m_journey.client;
    FMS_CHAT_FRAM *room = m_journey.room();
    m_journey.enterFromList(kFreeVideoName, kFreeVideo);
    if (QTest::currentTestFailed())
        return;

    // The free video plays under its caption.
    const QString playing = QStringLiteral("主持人: 小君 免費視訊連線中");
    QVERIFY2(c.waitFor(playing, 8000, QAccessible::StaticText), qPrintable(m_journey.shown()));
    QTRY_VERIFY_WITH_TIMEOUT(room->videoSink()->videoFrame().isValid(), 8000);
    QTRY_VERIFY_WITH_TIMEOUT(distinctColours(grabItem(c, QStringLiteral("VIDEO1"))) > 2, 5000);
    QString tag = QString::fromUtf8(QTest::currentDataTag());
    tag.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
    c.screenshot(u"room_connection_end_" + tag + u"_before");
    const QString caption = room->captionText();
    QCOMPARE(caption, playing);

    if (fault == u"drop")
        m_journey.media->dropAll();
    else
        m_journey.media->sendMalformed(kFreeVideo);
    // The room hears the end and says so; the caption was kept or rewritten in the same step.
    QVERIFY2(c.waitFor(kOffline, 8000, QAccessible::Button), qPrintable(m_journey.shown()));
    QTRY_VERIFY(Comp::ALERT_FMS()->isOpen());
    QCOMPARE(room->state(), QStringLiteral("INIT"));
    QCOMPARE(room->captionText(), caption);
    QVERIFY(room->captionVisible());
    QVERIFY2(c.find(caption, QAccessible::StaticText), qPrintable(m_journey.shown()));
    QVERIFY2(!c.find(QStringLiteral("小君免費視訊"), QAccessible::StaticText), qPrintable(m_journey.shown()));
    // The picture is gone from the window: no frame, the video hidden under the host's photo.
    QTRY_VERIFY(!room->videoSink()->videoFrame().isValid());
    QVERIFY(!room->hostVideoVisible());
    QVERIFY(grabItem(c, QStringLiteral("VIDEO1")).isNull());
    QTRY_VERIFY_WITH_TIMEOUT(room->photoVisible(), 5000);
    c.screenshot(u"room_connection_end_" + tag + u"_after");
}

CLIENT_TEST_MAIN(TestRoomConnectionEndQml)
#include "tst_room_connection_end_qml.moc"
