// Answers that come after the user has moved on, through the real QML against the local service
// holding its answer back: the host's state for a room left before it came, a line typed in one
// room whose relay answers once the user is in another, and a favourite added or removed while
// another host is opened. Each answer acts on what its request asked for, or on nothing once that
// is gone; every check that nothing happened waits for the late answer itself, or for a later
// event on the same path.
#include "chat/REMOTING.h"
#include "comps/ALERT4_MSG.h"
#include "faultvisits.h"
#include "mediaservice.h"
#include "model/FmsModel.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QTest>
#include <memory>

using clientharness::Client;
using localservice::MediaService;
using localservice::Scripted;

namespace {

//! How long the service holds the late answer back: time for the taps that move on, and then some.
constexpr int kLateMs = 2500;

const QString kFirstName = QStringLiteral("小雨"); // a1001, room mode 0
const QString kChat = QStringLiteral("a1002");     // 美美, room mode 1
const QString kChatName = QStringLiteral("美美");
const QString kPaid = QStringLiteral("a1004"); // 小君, room mode 3: speaking needs one-to-many
const QString kPaidName = QStringLiteral("小君");
const QString kOtherFavourite = QStringLiteral("a1005"); // 琪琪
const QString kOtherFavouriteName = QStringLiteral("琪琪");
//! The connection id of the late host-state answer: a room that takes it shows the fault.
const QString kLateId = QStringLiteral("LATE01");

} // namespace

class TestLateAnswersQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void hostStateForARoomLeft_data();
    void hostStateForARoomLeft();
    void lineForARoomLeft_data();
    void lineForARoomLeft();
    void favouriteForAHostLeft_data();
    void favouriteForAHostLeft();

private:
    Client &c() { return *m_client; }
    FMS_CHAT_FRAM *room() const { return m_client->home()->FMS_CHAT_screen(); }
    //! The client on the online list, the start-up's calls over, with a media server for its rooms.
    void start(bool member);
    //! A tap on the host's row of the list shown, and on the host actions' chat button.
    void enter(const QString &name);
    //! The room's button back to the list.
    void leave();
    void waitJoined();
    //! Types a line into the room's input and taps the send button.
    void say(const QString &line);
    //! The next gateway request answered, as the service would, only after kLateMs.
    void holdNextAnswer(const QVariant &value = QVariant());
    //! Waits until every call has ended: the late answer among them has come and been handled.
    void waitForTheLateAnswer();

    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<MediaService> m_media;
};

void TestLateAnswersQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
}

void TestLateAnswersQml::cleanup()
{
    if (m_client && m_client->home() && room())
        room()->DISCONNECT();
    m_client.reset();
    m_media.reset();
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void TestLateAnswersQml::start(bool member)
{
    clientharness::Client::Options o = profiletest::options(true);
    m_client = std::make_unique<Client>(o);
    QVERIFY(m_client->started);
    m_media = faultvisits::roomMedia(c());
    if (!m_media)
        return;
    m_media->recordCalls(256);
    QVERIFY(profiletest::settled(c()));
    if (member) {
        faultvisits::memberOnTheList(c());
    } else {
        Model::setValue(Model::CON_104);
        QTRY_COMPARE(c().home()->state(), QStringLiteral("FMS_FRAM"));
    }
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    FAULT_VERIFY(c().waitFor(kFirstName, 5000, QAccessible::Button), c());
}

void TestLateAnswersQml::enter(const QString &name)
{
    QTRY_COMPARE(c().home()->state(), QStringLiteral("FMS_FRAM"));
    FAULT_VERIFY(profiletest::tap(c(), name), c());
    QTRY_VERIFY(Comp::ALERT4()->isOpen());
    FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("視訊聊天")), c());
    QTRY_COMPARE(c().home()->state(), QStringLiteral("FMS_CHAT"));
}

void TestLateAnswersQml::leave()
{
    FAULT_VERIFY(profiletest::tap(c(), QStringLiteral("主持人列表")), c());
    QTRY_COMPARE(c().home()->state(), QStringLiteral("FMS_FRAM"));
}

void TestLateAnswersQml::waitJoined()
{
    QTRY_VERIFY2_WITH_TIMEOUT(room()->state().startsWith(u"DEFAULT"), qPrintable(faultvisits::shown(c())), 8000);
}

void TestLateAnswersQml::say(const QString &line)
{
    FAULT_VERIFY(faultvisits::typeInto(c(), QStringLiteral("發言內容"), line), c());
    QCOMPARE(room()->sayText(), line);
    FAULT_VERIFY(c().click(QStringLiteral("發言"), QAccessible::Button), c());
}

void TestLateAnswersQml::holdNextAnswer(const QVariant &value)
{
    Scripted s;
    s.kind = Scripted::Late;
    s.value = value;
    s.delayMs = kLateMs;
    c().service->scriptNext(s);
}

void TestLateAnswersQml::waitForTheLateAnswer()
{
    QTRY_COMPARE_WITH_TIMEOUT(REMOTING::callsInFlight(), 0, kLateMs + 10000);
    QCoreApplication::processEvents();
}

void TestLateAnswersQml::hostStateForARoomLeft_data()
{
    QTest::addColumn<QString>("r4");   // the late answer's host state
    QTest::addColumn<QString>("then"); // the host whose room the user is in by then; none: the list
    QTest::newRow("busy, in another room") << "3" << kChatName;
    QTest::newRow("available, in another room") << "1" << kChatName;
    QTest::newRow("busy, on the list") << "3" << QString();
    QTest::newRow("available, on the list") << "1" << QString();
}

void TestLateAnswersQml::hostStateForARoomLeft()
{
    QFETCH(QString, r4);
    QFETCH(QString, then);
    start(false);
    QStringList joins;
    connect(m_media.get(), &MediaService::clientJoined, this,
            [&joins](const QString &aid, const QString &id) { joins << aid + u':' + id; });
    // The first room's answer, held back: the first host's name and a connection id of its own.
    holdNextAnswer(QVariantMap{{QStringLiteral("FMS_TITLE"), QStringLiteral("FMS_LIST")},
                               {QStringLiteral("FMS_FCS"), QVariantList{QStringLiteral("127.0.0.1")}},
                               {QStringLiteral("FMS_NAME"), QVariantList{kFirstName}},
                               {QStringLiteral("FMS_R4"), QVariantList{r4}},
                               {QStringLiteral("CONNECT_ID"), kLateId}});
    enter(kFirstName);
    QCOMPARE(room()->initMsg(), QStringLiteral("取得包廂資訊請稍後.."));
    leave();
    if (!then.isEmpty()) {
        enter(then);
        waitJoined();
    }
    waitForTheLateAnswer();

    QVERIFY2(faultvisits::openDialogs().isEmpty(), qPrintable(faultvisits::openDialogs().join(u", ")));
    const QString busy = QStringLiteral("主持人[一對一]忙線中");
    QVERIFY2(!c().find(busy), qPrintable(busy + u" shown: " + faultvisits::shown(c())));
    if (then.isEmpty()) {
        // Back on the list, nothing of the room left behind is written anew.
        QCOMPARE(c().home()->state(), QStringLiteral("FMS_FRAM"));
        QCOMPARE(Model::FMS->AID, QString());
        QCOMPARE(Model::FMS->NAME, QString());
        QCOMPARE(Model::FMS->CONNECT_ID, QString());
        QCOMPARE(joins, QStringList());
        return;
    }
    // The room the user is in keeps its own host, its state and the id it joined with, which
    // its later requests carry.
    QCOMPARE(c().home()->state(), QStringLiteral("FMS_CHAT"));
    QVERIFY2(room()->state().startsWith(u"DEFAULT"), qPrintable(room()->state()));
    QCOMPARE(Model::FMS->AID, kChat);
    QCOMPARE(Model::FMS->NAME, kChatName);
    QVERIFY(Model::FMS->CONNECT_ID != kLateId);
    QCOMPARE(joins, QStringList{kChat + u':' + Model::FMS->CONNECT_ID});
    QVERIFY2(!room()->captionText().contains(u"忙線中"), qPrintable(room()->captionText()));
}

void TestLateAnswersQml::lineForARoomLeft_data()
{
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("thenName");
    QTest::newRow("into a chat room") << kChat << kChatName;
    QTest::newRow("into a room where speaking is paid for") << kPaid << kPaidName;
}

void TestLateAnswersQml::lineForARoomLeft()
{
    QFETCH(QString, then);
    QFETCH(QString, thenName);
    start(true);
    enter(kFirstName);
    waitJoined();
    const QString line = QStringLiteral("for xiaoyu");
    holdNextAnswer();
    say(line);
    QCOMPARE(room()->linesInFlight(), 1);
    leave();
    enter(thenName);
    waitJoined();
    waitForTheLateAnswer();

    // The relay's answer came for a room left: nothing went anywhere, and nothing asks to pay.
    QVERIFY2(faultvisits::openDialogs().isEmpty(), qPrintable(faultvisits::openDialogs().join(u", ")));
    QVERIFY2(room()->state().startsWith(u"DEFAULT"), qPrintable(room()->state()));
    QCOMPARE(Model::FMS->AID, then);
    const auto sentLines = [this] {
        QStringList out;
        for (const auto &call : m_media->calls())
            if (call.method == u"SENT")
                out << call.aid + u':' + call.args.value(1).toString();
        return out;
    };
    if (then == kChat) {
        // A line sent here now goes after anything the late answer would have sent on the same
        // connection: once it is in, the room has heard all it will.
        const QString marker = QStringLiteral("marker");
        say(marker);
        QTRY_VERIFY2_WITH_TIMEOUT(sentLines().contains(kChat + u':' + marker), qPrintable(sentLines().join(u", ")),
                                  kLateMs + 5000);
        QTRY_COMPARE(REMOTING::callsInFlight(), 0);
        QVERIFY2(faultvisits::openDialogs().isEmpty(), qPrintable(faultvisits::openDialogs().join(u", ")));
    }
    for (const QString &sent : sentLines())
        QVERIFY2(!sent.endsWith(u':' + line), qPrintable(sent));
}

void TestLateAnswersQml::favouriteForAHostLeft_data()
{
    QTest::addColumn<bool>("add");
    QTest::newRow("added") << true;
    QTest::newRow("removed") << false;
}

void TestLateAnswersQml::favouriteForAHostLeft()
{
    QFETCH(bool, add);
    start(true);
    // The seeded member's favourites are 小雨 and 琪琪.
    const QString asked = add ? kChat : QStringLiteral("a1001");
    const QString askedName = add ? kChatName : kFirstName;
    const QString other = add ? QStringLiteral("a1003") : kOtherFavourite;
    const QString otherName = add ? QStringLiteral("Amy") : kOtherFavouriteName;
    if (!add) {
        Model::setValue(Model::CON_250);
        FAULT_VERIFY(c().waitFor(QStringLiteral("我的最愛主持人列表")), c());
        QTRY_COMPARE(REMOTING::callsInFlight(), 0);
        QTRY_VERIFY(Model::FMS_MY_DATA().find(asked) && Model::FMS_MY_DATA().find(other));
    }
    FAULT_VERIFY(profiletest::tap(c(), askedName), c());
    QTRY_VERIFY(Comp::ALERT4()->isOpen());
    // The service does what is asked at once and answers late.
    holdNextAnswer();
    FAULT_VERIFY(profiletest::tap(c(), add ? QStringLiteral("加入最愛") : QStringLiteral("移除最愛")), c());
    QTRY_VERIFY(!Comp::ALERT4()->isOpen());
    // Another host opened before the answer.
    FAULT_VERIFY(profiletest::tap(c(), otherName), c());
    QTRY_VERIFY(Comp::ALERT4()->isOpen());
    QCOMPARE(Model::PUT_DATA, other);

    // Told whatever is shown, as every result is; acted on for the host it was asked for.
    const QString done = add ? QStringLiteral("加入我的最愛完成!") : QStringLiteral("移除最愛完成");
    FAULT_VERIFY(c().waitFor(done, kLateMs + 10000), c());
    waitForTheLateAnswer();
    const auto demo = c().service->state().memberByNickname(QStringLiteral("demo"));
    QVERIFY(demo);
    const QStringList server = c().service->state().favourites(demo->id);
    QCOMPARE(server.contains(asked), add);
    QCOMPARE(bool(Model::FMS_MY_DATA().find(asked)), add);
    if (add)
        QVERIFY(!Model::FMS_MY_DATA().find(other));
    else
        QVERIFY(Model::FMS_MY_DATA().find(other));
    QCOMPARE(Model::PUT_DATA, other);
}

QTEST_MAIN(TestLateAnswersQml)
#include "tst_late_answers_qml.moc"
