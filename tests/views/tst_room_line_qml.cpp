// A chat line through the real QML, against the local service and its media server on the ten
// ports of the client's list, with another user in the room on a connection of its own: the line
// the user sends shows once in the log, the other user gets it, and the other user's line arrives.
#include "chat/REMOTING.h"
#include "comps/ALERT4_MSG.h"
#include "comps/WEBVIEW_RICHTEXT.h"
#include "mediaservice.h"
#include "platform/rtmp/netconnection.h"
#include "support/clientharness.h"
#include "support/roomports.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QTest>
#include <algorithm>

using clientharness::Client;
using localservice::MediaService;

namespace {

const QString kHost = QStringLiteral("a1001"); // 小雨, free chat
const QString kHostName = QStringLiteral("小雨");

} // namespace

class TestRoomLineQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void aSentLineShowsOnceAndReachesTheRoom();

private:
    FMS_CHAT_FRAM *room() const { return m_client->home()->FMS_CHAT_screen(); }
    QString shown() const { return m_client->shownNames().join(u", "); }
    //! The log's lines shown now whose text starts so, as a screen reader reads them.
    QStringList shownLines(const QString &start) const;
    //! The log's rows whose plain text starts so.
    int logRows(const QString &start) const;

    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<MediaService> m_media;
};

void TestRoomLineQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
}

void TestRoomLineQml::cleanup()
{
    if (m_client && m_client->home() && room())
        room()->DISCONNECT();
    m_client.reset();
    m_media.reset();
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

QStringList TestRoomLineQml::shownLines(const QString &start) const
{
    QList<QAccessibleInterface *> found;
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(m_client->window());
    clientharness::collectAccessible(
        root,
        [&start](QAccessibleInterface *i) {
            return !i->state().invisible && i->role() == QAccessible::StaticText &&
                   i->text(QAccessible::Name).startsWith(start);
        },
        found);
    QStringList out;
    for (QAccessibleInterface *i : found)
        out << i->text(QAccessible::Name);
    return out;
}

int TestRoomLineQml::logRows(const QString &start) const
{
    WEBVIEW_RICHTEXT *log = room()->log();
    int n = 0;
    for (int r = 0; r < log->rowCount(); ++r)
        if (log->data(log->index(r), WEBVIEW_RICHTEXT::PlainRole).toString().startsWith(start))
            ++n;
    return n;
}

void TestRoomLineQml::aSentLineShowsOnceAndReachesTheRoom()
{
    m_client = std::make_unique<Client>();
    Client &c = *m_client;
    QVERIFY(c.started);
    QVERIFY(c.window());
    MediaService::Options mo;
    mo.ports = roomports::tenFree();
    m_media = std::make_unique<MediaService>(&c.service->state(), mo);
    QString error;
    QVERIFY2(m_media->start(&error), qPrintable(error));
    c.service->attachMedia(m_media.get());
    Model::FMS->PORT_LIST = roomports::portList(m_media->ports());
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->state(), QStringLiteral("FMS_MENU"), 10000);
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);

    // Another user is in the room already, by another port.
    rtmp::NetConnection other;
    QList<QVariantList> otherHeard;
    other.setClient([&otherHeard](const QString &m, const QVariantList &a) -> std::optional<QVariant> {
        if (m == u"r1")
            otherHeard << a;
        return QVariant();
    });
    other.connect(u"rtmp://127.0.0.1:" + QString::number(m_media->ports().at(5)) + u"/FCS_CHAT3/" + kHost,
                  {QStringLiteral("阿明"), QStringLiteral("UU_APP"), kHost, QString(), QStringLiteral("OTHER1"),
                   QStringLiteral("1"), QString(), QString()});
    QTRY_COMPARE(m_media->clientCount(kHost), 1);

    // In by a tap on the host's row of the online list.
    QVERIFY2(c.waitFor(QStringLiteral("目前在線主持人")), qPrintable(shown()));
    QVERIFY(c.click(QStringLiteral("目前在線主持人")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    QVERIFY2(c.waitClickable(kHostName, QAccessible::Button, 8000), qPrintable(shown()));
    QVERIFY(c.click(kHostName, QAccessible::Button));
    QTRY_VERIFY(Comp::ALERT4()->isOpen());
    QVERIFY2(c.waitClickable(QStringLiteral("視訊聊天"), QAccessible::Button, 8000), qPrintable(shown()));
    QVERIFY(c.click(QStringLiteral("視訊聊天"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_CHAT"));
    QTRY_VERIFY2_WITH_TIMEOUT(room()->state().startsWith(u"DEFAULT"), qPrintable(room()->state() + u": " + shown()),
                              8000);
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kHost), 2, 5000);
    QVERIFY2(c.waitClickable(QStringLiteral("發言內容"), QAccessible::EditableText), qPrintable(shown()));
    const QString me = Model::USER->NAME;
    QVERIFY(!me.isEmpty());

    // The line typed and sent by the button.
    QVERIFY(c.click(QStringLiteral("發言內容"), QAccessible::EditableText));
    for (const char ch : QByteArray("hello"))
        QTest::keyClick(c.window(), ch);
    QVERIFY(c.click(QStringLiteral("發言"), QAccessible::Button));
    QCOMPARE(room()->sayText(), QString());
    const QString mine = me + u" > " + kHostName + u" : hello ";
    // Shown at once, before the relay has answered.
    QVERIFY2(!shownLines(mine).isEmpty() || QTest::qWaitFor([&] { return !shownLines(mine).isEmpty(); }, 2000),
             qPrintable(shown()));

    // The other user gets it, from this user and to the host.
    QTRY_VERIFY_WITH_TIMEOUT(std::any_of(otherHeard.cbegin(), otherHeard.cend(),
                                         [](const QVariantList &a) { return a.value(4).toString() == u"hello"; }),
                             5000);
    const QVariantList heard = *std::find_if(otherHeard.cbegin(), otherHeard.cend(),
                                             [](const QVariantList &a) { return a.value(4).toString() == u"hello"; });
    QCOMPARE(heard.value(2).toString(), me);
    QCOMPARE(heard.value(5).toString(), kHostName);

    // The other user answers. Its line comes to this user after anything the server sent for the
    // first, so once it shows a copy of this user's own line would have come too.
    other.call(QStringLiteral("SENT"), nullptr,
               {QStringLiteral("FF0000"), QStringLiteral("hi there"), kHostName, QStringLiteral("1"), QString(),
                QString(), QString(), QString()});
    const QString theirs = QStringLiteral("阿明 > ") + kHostName + u" : hi there ";
    QVERIFY2(QTest::qWaitFor([&] { return !shownLines(theirs).isEmpty(); }, 5000), qPrintable(shown()));
    QCOMPARE(shownLines(mine).size(), 1);
    QCOMPARE(logRows(mine), 1);
    QCOMPARE(logRows(theirs), 1);
    c.screenshot(QStringLiteral("FMS_CHAT_FRAM_line_once_320x480"));
}

QTEST_MAIN(TestRoomLineQml)
#include "tst_room_line_qml.moc"
