// Where the keyboard focus lands when a screen asks for it, through the real QML driven by taps:
// a request for the input that was asked for last still takes effect after the user's own taps
// moved the focus away, in the room and on a form.
#include "chat/REMOTING.h"
#include "mediaservice.h"
#include "support/clientharness.h"
#include "support/roomports.h"
#include "views/FMS_CHAT_FRAM.h"
#include "views/UID_LOGON_FORM.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>

using clientharness::Client;
using localservice::MediaService;

namespace {

void type(QWindow *window, const QString &text)
{
    for (const QChar ch : text)
        QTest::keyClick(window, char(ch.toLatin1()));
}

} // namespace

class TestFocusQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void roomLogTapFocusesTheInputAgain();
    void logInNoticeGivesTheFieldBack_data();
    void logInNoticeGivesTheFieldBack();

private:
    QString focused() const
    {
        QQuickItem *item = m_client && m_client->window() ? m_client->window()->activeFocusItem() : nullptr;
        return item ? item->objectName() : QString();
    }

    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<MediaService> m_media;
};

void TestFocusQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
    m_client = std::make_unique<Client>();
    QVERIFY(m_client->started);
    QVERIFY(m_client->window());
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
}

void TestFocusQml::cleanup()
{
    if (m_client && m_client->home() && m_client->home()->FMS_CHAT_screen())
        m_client->home()->FMS_CHAT_screen()->DISCONNECT();
    m_client.reset();
    m_media.reset();
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void TestFocusQml::roomLogTapFocusesTheInputAgain()
{
    MediaService::Options mo;
    mo.ports = roomports::tenFree();
    mo.hostAnswerMs = 20;
    mo.hostStreams = false;
    m_media = std::make_unique<MediaService>(&m_client->service->state(), mo);
    QString error;
    QVERIFY2(m_media->start(&error), qPrintable(error));
    Model::FMS->PORT_LIST = roomports::portList(m_media->ports());
    Client &c = *m_client;
    Model::PUT_DATA = QStringLiteral("a1001");
    Model::setValue(Model::CON_105);
    QVERIFY2(c.waitFor(QStringLiteral("一對多"), 8000, QAccessible::Button), qPrintable(c.shownNames().join(u", ")));

    QVERIFY(c.click(QStringLiteral("聊天內容"), QAccessible::List));
    QTRY_COMPARE(focused(), QStringLiteral("SAY"));
    // The send button takes the focus from the input, as a tap on it does.
    QVERIFY(c.click(QStringLiteral("發言"), QAccessible::Button));
    QTRY_VERIFY(focused() != u"SAY");
    QVERIFY(c.click(QStringLiteral("聊天內容"), QAccessible::List));
    QTRY_COMPARE(focused(), QStringLiteral("SAY"));
    type(c.window(), QStringLiteral("hi"));
    QTRY_COMPARE(c.home()->FMS_CHAT_screen()->sayText(), QStringLiteral("hi"));
}

void TestFocusQml::logInNoticeGivesTheFieldBack_data()
{
    QTest::addColumn<QString>("nickname");
    QTest::addColumn<QString>("field");
    // A short account name sends the focus back to it, a short password to the password: each
    // time to the field the form named last, after the user's taps moved the focus away.
    QTest::newRow("account") << QString() << QStringLiteral("NICKNAME");
    QTest::newRow("password") << QStringLiteral("demo") << QStringLiteral("PASSWORD");
}

void TestFocusQml::logInNoticeGivesTheFieldBack()
{
    QFETCH(QString, nickname);
    QFETCH(QString, field);
    Client &c = *m_client;
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_MENU"));
    UID_LOGON_FORM *form = nullptr;
    Model::setValue(Model::CON_131);
    QTRY_VERIFY((form = c.home()->UID_LOGON_screen()) != nullptr);
    QVERIFY(c.waitFor(QStringLiteral("帳號"), 5000, QAccessible::EditableText));
    QVERIFY(c.click(QStringLiteral("帳號"), QAccessible::EditableText));
    type(c.window(), nickname);
    QTRY_COMPARE(form->NICKNAME(), nickname);
    if (!nickname.isEmpty()) {
        // The form asks for the password once, as Enter in the account field does.
        QTest::keyClick(c.window(), Qt::Key_Return);
        QTRY_COMPARE(focused(), QStringLiteral("PASSWORD"));
    }
    QSignalSpy requests(form, &View::focusRequested);
    for (int round = 1; round <= 2; ++round) {
        QVERIFY(c.click(QStringLiteral("登入"), QAccessible::Button));
        QVERIFY2(c.waitFor(QStringLiteral("確認"), 3000, QAccessible::Button), qPrintable(c.shownNames().join(u", ")));
        QVERIFY(focused() != field);
        QVERIFY(c.click(QStringLiteral("確認"), QAccessible::Button));
        // Each closing of the notice asks for the field again, though the form named it before,
        // and the field has the keyboard focus again.
        QTRY_COMPARE(requests.size(), round);
        QCOMPARE(requests.last().value(0).toString(), field);
        QTRY_COMPARE(focused(), field);
    }
}

QTEST_MAIN(TestFocusQml)
#include "tst_focus_qml.moc"
