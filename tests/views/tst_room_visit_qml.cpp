// Whole room visits through the real QML, on an X server of its own so that the video draws, driven
// by taps and what a screen reader finds, against the local service and its media server: in from
// the online list by a tap on the host's row; the demo member logging in from the room and paying
// two billed minutes of one-to-many; one-to-one with the scripted camera and microphone, read back
// as the media server received them; switching host from the room and going back; the network lost
// in the room and back.
#include "chat/REMOTING.h"
#include "comps/ALERT2_MSG.h"
#include "comps/ALERT4_MSG.h"
#include "comps/ALERT_PAY2_CONFORM_MSG.h"
#include "comps/ALERT_PAY3_CONFORM_MSG.h"
#include "comps/ALERT_RECONNECT_MSG.h"
#include "mediaservice.h"
#include "model/UserModelDAO.h"
#include "platform/capture/scripted.h"
#include "platform/media/audiodecoder.h"
#include "platform/media/videodecoder.h"
#include "platform/net/reachability.h"
#include "platform/rtmp/rtmpserver.h"
#include "support/clientharness.h"
#include "support/nextminute.h"
#include "support/roomports.h"
#include "views/FMS_CHAT_FRAM.h"

#include <QQuickItem>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

using clientharness::Client;
using clientharness::distinctColours;
using clientharness::findVisibleItem;
using clientharness::grabItem;
using localservice::MediaService;

namespace {

// Seeded hosts: 小君 gives free video (room mode 3); 美美 is mode 1, one-to-many 15 points a
// minute and one-to-one 50; 琪琪 is one of the demo member's favourites.
const QString kFreeVideo = QStringLiteral("a1004");
const QString kFreeVideoName = QStringLiteral("小君");
const QString kPaid = QStringLiteral("a1002");
const QString kPaidName = QStringLiteral("美美");
const QString kFavourite = QStringLiteral("a1005");
const QString kFavouriteName = QStringLiteral("琪琪");
constexpr double kPaidPrice2 = 15;
constexpr int kShortMinuteMs = 2000;

QString sizeName(QSize s)
{
    return QString::number(s.width()) + u'x' + QString::number(s.height());
}

//! The changes between dark (grey below 70) and bright (above 150) along one row of the picture:
//! the scripted camera's diagonal stripes give one every 16 pixels, a flat or drawn picture few.
int stripeEdges(const QImage &img, int y)
{
    int edges = 0, last = -1;
    for (int x = 0; x < img.width(); ++x) {
        const int g = qGray(img.pixel(x, y));
        const int now = g < 70 ? 0 : g > 150 ? 1 : last;
        if (last >= 0 && now != last)
            ++edges;
        last = now;
    }
    return edges;
}

//! The strongest frequency of a tone in mono 16-bit samples, counted by rising zero crossings, and
//! its level as the root mean square over full scale.
std::pair<double, double> toneOf(const QByteArray &pcm, int rate)
{
    const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
    const qsizetype n = pcm.size() / 2;
    if (n < 2 || rate <= 0)
        return {0, 0};
    double sum = 0;
    int rising = 0;
    for (qsizetype i = 0; i < n; ++i) {
        sum += double(s[i]) * s[i];
        if (i > 0 && s[i - 1] < 0 && s[i] >= 0)
            ++rising;
    }
    return {rising * double(rate) / double(n), std::sqrt(sum / double(n)) / 32768.0};
}

} // namespace

class TestRoomVisitQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void enterByTappingTheHostsRow();
    void demoMemberPaysTwoMinutesOfOneToMany();
    void oneToOneSendsTheScriptedCameraAndMicrophone();
    void switchHostFromTheRoomThenGoBack_data();
    void switchHostFromTheRoomThenGoBack();
    void networkLostInTheRoomAndBack();

private:
    FMS_CHAT_FRAM *room() const { return m_client->home()->FMS_CHAT_screen(); }
    //! Starts the client; a member's account is remembered first when asked, so it logs in at start.
    void start(bool remembered, int minuteMs = 60000, QSize size = QSize(320, 480));
    //! From the main menu to the online list, then a tap on the host's row and on the chat button
    //! of the host actions.
    void enterFromList(const QString &name, const QString &aid);
    //! Waits for the room to be in a host's room, its buttons up.
    void waitInRoom(const QString &aid);
    //! Saves the window at its size and again at the tablet's, then puts the phone's back.
    void shootBothSizes(const QString &name);
    QString shown() const { return m_client->shownNames().join(u", "); }
    //! The room calls the media server kept, for a failure message.
    QString mediaCalls() const
    {
        QStringList out;
        for (const localservice::MediaCall &m : m_media->calls()) {
            QStringList args;
            for (const QVariant &a : m.args)
                args << a.toString();
            out << m.method + u'(' + args.join(u',') + u')';
        }
        return out.join(u' ');
    }

    std::unique_ptr<clientharness::WarningCatcher> m_catcher;
    std::unique_ptr<QTemporaryDir> m_data;
    std::unique_ptr<Client> m_client;
    std::unique_ptr<MediaService> m_media;
};

#define SHOWN(name) QVERIFY2(m_client->waitFor(name), qPrintable(shown()))
#define SHOWN_AS(name, role) QVERIFY2(m_client->waitFor(name, 8000, role), qPrintable(shown()))
// Shown, enabled and laid out where it rests, ready for the tap that follows.
#define CLICKABLE(name, role) QVERIFY2(m_client->waitClickable(name, role, 8000), qPrintable(shown()))

void TestRoomVisitQml::init()
{
    m_catcher = std::make_unique<clientharness::WarningCatcher>();
    capture::ScriptedDevices::install(
        {capture::ScriptedCamera{QStringLiteral("front"), capture::Position::Front, {}, 30, false}},
        {capture::ScriptedMicrophone{QStringLiteral("mic"), {}, 440, 0.5, false}});
}

void TestRoomVisitQml::cleanup()
{
    if (m_client && m_client->home() && room())
        room()->DISCONNECT();
    m_client.reset();
    m_media.reset();
    m_data.reset();
    capture::ScriptedDevices::uninstall();
    const QStringList warnings = m_catcher ? m_catcher->warnings : QStringList();
    m_catcher.reset();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
}

void TestRoomVisitQml::start(bool remembered, int minuteMs, QSize size)
{
    m_data = std::make_unique<QTemporaryDir>();
    Client::Options o;
    o.size = size;
    o.dataDir = m_data->path();
    o.beforeStart = [this, remembered](localservice::LocalService &service) {
        if (!remembered)
            return;
        const auto demo = service.state().memberByNickname(QStringLiteral("demo"));
        QVERIFY(demo);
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
    mo.minuteMs = minuteMs;
    mo.hostAnswerMs = 50;
    m_media = std::make_unique<MediaService>(&m_client->service->state(), mo);
    QString error;
    QVERIFY2(m_media->start(&error), qPrintable(error));
    m_client->service->attachMedia(m_media.get());
    Model::FMS->PORT_LIST = roomports::portList(m_media->ports());
    QTRY_COMPARE_WITH_TIMEOUT(m_client->home()->state(), QStringLiteral("FMS_MENU"), 10000);
    if (remembered)
        QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 10000);
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
}

void TestRoomVisitQml::enterFromList(const QString &name, const QString &aid)
{
    Client &c = *m_client;
    SHOWN(QStringLiteral("目前在線主持人"));
    QVERIFY(c.click(QStringLiteral("目前在線主持人")));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    SHOWN_AS(name, QAccessible::Button);
    QVERIFY(c.click(name, QAccessible::Button));
    QTRY_VERIFY(Comp::ALERT4()->isOpen());
    QCOMPARE(Model::PUT_DATA, aid);
    SHOWN_AS(QStringLiteral("視訊聊天"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("視訊聊天"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_CHAT"));
}

void TestRoomVisitQml::waitInRoom(const QString &aid)
{
    SHOWN_AS(QStringLiteral("主持人列表"), QAccessible::Button);
    QTRY_VERIFY2_WITH_TIMEOUT(room()->state().startsWith(u"DEFAULT"), qPrintable(room()->state() + u": " + shown()),
                              8000);
    QCOMPARE(Model::FMS->AID, aid);
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(aid), 1, 5000);
    // The row's buttons take their widths for the room mode now: a tap waits for its button to
    // rest where the next frame has laid it out.
}

void TestRoomVisitQml::shootBothSizes(const QString &name)
{
    Client &c = *m_client;
    const QSize phone = c.window()->size();
    Client::settle(200);
    c.screenshot(name + u'_' + sizeName(phone));
    // The room refits itself half a second after a resize.
    int refits = room()->refits();
    c.resize(QSize(768, 1024));
    QTRY_VERIFY(room()->refits() > refits);
    QVERIFY(c.nextFrame());
    c.screenshot(name + u"_768x1024");
    refits = room()->refits();
    c.resize(phone);
    QTRY_VERIFY(room()->refits() > refits);
}

void TestRoomVisitQml::enterByTappingTheHostsRow()
{
    start(false);
    Client &c = *m_client;
    QSignalSpy joined(m_media.get(), &MediaService::clientJoined);
    enterFromList(kFreeVideoName, kFreeVideo);
    // Entering shows where it is on the status button, unless it is in already.
    QTRY_VERIFY2_WITH_TIMEOUT(c.find(QStringLiteral("取得包廂資訊請稍後.."), QAccessible::Button) ||
                                  c.find(QStringLiteral("準備連線請稍後.."), QAccessible::Button) ||
                                  room()->state().startsWith(u"DEFAULT"),
                              qPrintable(shown()), 3000);
    waitInRoom(kFreeVideo);
    QCOMPARE(room()->state(), QStringLiteral("DEFAULT_3"));
    QCOMPARE(joined.size(), 1);
    QCOMPARE(joined.first().at(0).toString(), kFreeVideo);
    // The room came from the online list, and back leads there.
    QCOMPARE(Model::PUT_LEFT, QStringLiteral("FMS_LIST"));
    QVERIFY(c.find(QStringLiteral("一對多"), QAccessible::Button));
    QVERIFY(c.find(QStringLiteral("一對一"), QAccessible::Button));

    // The host's free video is drawn: many colours, changing.
    QTRY_VERIFY_WITH_TIMEOUT(room()->videoSink()->videoFrame().isValid(), 8000);
    QTRY_VERIFY_WITH_TIMEOUT(distinctColours(grabItem(c, QStringLiteral("VIDEO1"))) > 2, 5000);
    const QImage first = grabItem(c, QStringLiteral("VIDEO1"));
    QTRY_VERIFY_WITH_TIMEOUT(grabItem(c, QStringLiteral("VIDEO1")) != first, 5000);
    SHOWN_AS(QStringLiteral("主持人: 小君 免費視訊連線中"), QAccessible::StaticText);
    shootBothSizes(QStringLiteral("FMS_CHAT_FRAM_from_list"));
}

void TestRoomVisitQml::demoMemberPaysTwoMinutesOfOneToMany()
{
    start(false, kShortMinuteMs);
    Client &c = *m_client;
    localservice::ServiceState &state = c.service->state();
    const localservice::Member demo = *state.memberByNickname(QStringLiteral("demo"));
    const double points = demo.points;

    // A guest asks for one-to-many and is sent to log in; logged in, the room is entered again.
    enterFromList(kPaidName, kPaid);
    waitInRoom(kPaid);
    QCOMPARE(room()->state(), QStringLiteral("DEFAULT"));
    CLICKABLE(QStringLiteral("一對多"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("一對多"), QAccessible::Button));
    SHOWN_AS(QStringLiteral("確定開始"), QAccessible::Button);
    CLICKABLE(QStringLiteral("確定開始"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("確定開始"), QAccessible::Button));
    SHOWN(QStringLiteral("請先登入才能使用[一對多]"));
    QVERIFY(c.click(QStringLiteral("我已經是會員,登入會員"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("UID_LOGON"));
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kPaid), 0, 5000);
    QVERIFY(c.click(QStringLiteral("帳號"), QAccessible::EditableText));
    for (const char ch : QByteArray("demo"))
        QTest::keyClick(c.window(), ch);
    QVERIFY(c.click(QStringLiteral("密碼"), QAccessible::EditableText));
    for (const char ch : QByteArray("demo1234"))
        QTest::keyClick(c.window(), ch);
    QVERIFY(c.click(QStringLiteral("登入"), QAccessible::Button));
    QTRY_COMPARE_WITH_TIMEOUT(Model::USER->LTYPE, QStringLiteral("UU"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(c.home()->state(), QStringLiteral("FMS_CHAT"), 5000);
    waitInRoom(kPaid);
    // In the room as the member: the log names them.
    QTRY_VERIFY2(!shown().isEmpty() && shown().contains(QStringLiteral("訊息 : 示範會員 進入聊天室")),
                 qPrintable(shown()));

    // One-to-many by the button and the confirmation: billed as it starts and a minute later.
    QSignalSpy billed(m_media.get(), &MediaService::billed);
    QSignalSpy ended(m_media.get(), &MediaService::paidEnded);
    const support::NextMinute nextMinute(m_media.get(), kShortMinuteMs);
    m_media->recordCalls(50);
    CLICKABLE(QStringLiteral("一對多"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("一對多"), QAccessible::Button));
    QCOMPARE(room()->state(), QStringLiteral("PAY2_CHECK"));
    SHOWN(QStringLiteral("和主持人[一對多]每分鐘15點"));
    CLICKABLE(QStringLiteral("確定開始"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("確定開始"), QAccessible::Button));
    const QString left1 = u"剩餘:" + QString::number(points - kPaidPrice2) + u"點";
    QVERIFY2(c.waitFor(left1, 8000, QAccessible::StaticText),
             qPrintable(mediaCalls() + u" billed " + QString::number(billed.size()) + u", ended " +
                        (ended.isEmpty() ? QString() : ended.first().at(2).toString()) + u"\n" + shown()));
    SHOWN_AS(QStringLiteral("消費:15點"), QAccessible::StaticText);
    QCOMPARE(room()->state(), QStringLiteral("PAY2"));
    QVERIFY(c.find(QStringLiteral("停止一對多"), QAccessible::Button));
    QCOMPARE(billed.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(room()->videoSink()->videoFrame().isValid(), 8000);
    QTRY_VERIFY_WITH_TIMEOUT(distinctColours(grabItem(c, QStringLiteral("VIDEO1"))) > 2, 5000);
    shootBothSizes(QStringLiteral("FMS_CHAT_FRAM_PAY2_points"));

    const QString left2 = u"剩餘:" + QString::number(points - 2 * kPaidPrice2) + u"點";
    SHOWN_AS(left2, QAccessible::StaticText);
    SHOWN_AS(QStringLiteral("消費:30點"), QAccessible::StaticText);
    // What the screen reader reads is what the window draws.
    auto *drawn = findVisibleItem(c.window()->contentItem(), QStringLiteral("UP2_AC"));
    QVERIFY(drawn);
    QCOMPARE(drawn->property("text").toString(), left2);
    QCOMPARE(billed.size(), 2);
    QCOMPARE(billed.at(1).at(2).toDouble(), kPaidPrice2);
    QCOMPARE(billed.at(1).at(3).toDouble(), points - 2 * kPaidPrice2);

    // Stop by the button, within the third minute.
    CLICKABLE(QStringLiteral("停止一對多"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("停止一對多"), QAccessible::Button));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 3000);
    QCOMPARE(ended.first().at(2).toString(), QStringLiteral("user"));
    SHOWN_AS(QStringLiteral("免費文字聊天開始"), QAccessible::StaticText);
    QTRY_COMPARE(room()->state(), QStringLiteral("DEFAULT"));
    QVERIFY(c.find(QStringLiteral("一對多"), QAccessible::Button));
    QCOMPARE(Model::USER->VIEW, 1.0);
    // The service agrees: two minutes taken off the member, the host paid, free again, and no
    // minute billed after the stop.
    QCOMPARE(state.memberByNickname(QStringLiteral("demo"))->points, points - 2 * kPaidPrice2);
    QVERIFY(state.paidHosts(demo.id).contains(kPaid));
    QCOMPARE(state.host(kPaid)->r4, QStringLiteral("1"));
    QTRY_VERIFY2_WITH_TIMEOUT(nextMinute.cameDue(),
                              qPrintable(QString::number(billed.size() - 2) + u" minutes more charged"),
                              3 * kShortMinuteMs);
    QCOMPARE(billed.size(), 2);
    QCOMPARE(state.memberByNickname(QStringLiteral("demo"))->points, points - 2 * kPaidPrice2);
    QCOMPARE(Model::USER->UP2_AC, points - 2 * kPaidPrice2);
}

void TestRoomVisitQml::oneToOneSendsTheScriptedCameraAndMicrophone()
{
    start(true);
    Client &c = *m_client;
    m_media->recordPublished(400);
    enterFromList(kPaidName, kPaid);
    waitInRoom(kPaid);
    SHOWN_AS(QStringLiteral("開啟視訊"), QAccessible::Button);
    SHOWN_AS(QStringLiteral("開啟聲音"), QAccessible::Button);

    CLICKABLE(QStringLiteral("一對一"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("一對一"), QAccessible::Button));
    QCOMPARE(room()->state(), QStringLiteral("PAY3_CHECK"));
    SHOWN(QStringLiteral("和主持人[一對一]每分鐘50點"));
    CLICKABLE(QStringLiteral("確定開始"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("確定開始"), QAccessible::Button));
    QTRY_COMPARE_WITH_TIMEOUT(room()->state(), QStringLiteral("PAY3"), 5000);
    SHOWN_AS(QStringLiteral("停止一對一"), QAccessible::Button);
    QTRY_COMPARE_WITH_TIMEOUT(Model::FMS->AVSHOW1, u"U" + Model::FMS->CONNECT_ID, 5000);
    const QString own = Model::FMS->AVSHOW1;
    QVERIFY(m_media->published().isEmpty()); // nothing goes out before the buttons say so

    // The camera and the microphone by their buttons.
    QVERIFY(c.click(QStringLiteral("開啟視訊"), QAccessible::Button));
    SHOWN_AS(QStringLiteral("關閉視訊"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("開啟聲音"), QAccessible::Button));
    SHOWN_AS(QStringLiteral("關閉聲音"), QAccessible::Button);
    rtmp::Server *server = m_media->server();
    const QString app = u"FCS_CHAT3/" + kPaid;
    QTRY_VERIFY_WITH_TIMEOUT(server->isPublished(app, own), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(server->isPublished(app, own + u"_MIC"), 5000);

    // What the media server received decodes to the scripted camera's stripes at the camera's
    // size, and to the scripted microphone's 440 Hz tone.
    media::VideoDecoder videoDecoder;
    media::AudioDecoder audioDecoder;
    QList<QVideoFrame> frames;
    QByteArray pcm;
    int rate = 0;
    // Taken as they come, so the bounded record never drops one before it is decoded.
    const auto readBack = [&] {
        const QList<localservice::PublishedMedia> got = m_media->published();
        m_media->clearPublished();
        for (const localservice::PublishedMedia &m : got) {
            QCOMPARE(m.aid, kPaid);
            if (m.video) {
                QCOMPARE(m.name, own);
                frames << videoDecoder.decode(m.timestamp, m.body).frames;
            } else {
                QCOMPARE(m.name, own + u"_MIC");
                const media::AudioDecoder::Result r = audioDecoder.decode(m.body);
                pcm += r.pcm;
                if (r.sampleRate)
                    rate = r.sampleRate;
            }
        }
    };
    QTRY_VERIFY_WITH_TIMEOUT((readBack(), frames.size() >= 5 && rate > 0 && pcm.size() / 2 >= rate / 2), 8000);
    const auto *camera = qobject_cast<capture::Camera *>(Model::APP->SERVER_CAM.data());
    QVERIFY(camera);
    const QImage picture = frames.last().toImage();
    QCOMPARE(picture.size(), QSize(camera->width(), camera->height()));
    QVERIFY2(stripeEdges(picture, picture.height() / 6) >= picture.width() / 32,
             qPrintable(QString::number(stripeEdges(picture, picture.height() / 6))));
    QVERIFY(frames.first().toImage() != picture); // the pattern moves
    const auto [hz, level] = toneOf(pcm.right(rate), rate);
    QVERIFY2(std::abs(hz - 440) < 40, qPrintable(QString::number(hz)));
    QVERIFY2(level > 0.1, qPrintable(QString::number(level)));
    Client::settle(300);
    shootBothSizes(QStringLiteral("FMS_CHAT_FRAM_PAY3_own_preview"));

    // The camera off by its button stops its stream, the sound goes on; then the whole one-to-one.
    QVERIFY(c.click(QStringLiteral("關閉視訊"), QAccessible::Button));
    QTRY_VERIFY_WITH_TIMEOUT(!server->isPublished(app, own), 5000);
    QVERIFY(server->isPublished(app, own + u"_MIC"));
    QSignalSpy ended(m_media.get(), &MediaService::paidEnded);
    QVERIFY(c.click(QStringLiteral("停止一對一"), QAccessible::Button));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(!server->isPublished(app, own + u"_MIC"), 5000);
    QTRY_COMPARE(room()->state(), QStringLiteral("DEFAULT"));
    QCOMPARE(c.service->state().memberByNickname(QStringLiteral("demo"))->points, Model::USER->UP2_AC);
}

void TestRoomVisitQml::switchHostFromTheRoomThenGoBack_data()
{
    // The switcher takes the window's size at its first opening: each size gets a run of its own.
    QTest::addColumn<QSize>("size");
    QTest::newRow("phone") << QSize(320, 480);
    QTest::newRow("tablet") << QSize(768, 1024);
}

void TestRoomVisitQml::switchHostFromTheRoomThenGoBack()
{
    QFETCH(QSize, size);
    start(true, 60000, size);
    Client &c = *m_client;
    enterFromList(kPaidName, kPaid);
    waitInRoom(kPaid);
    QSignalSpy left(m_media.get(), &MediaService::clientLeft);
    QSignalSpy joined(m_media.get(), &MediaService::clientJoined);

    CLICKABLE(QStringLiteral("我的最愛"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("我的最愛"), QAccessible::Button));
    QTRY_VERIFY2(room()->callout()->isOpen(), qPrintable(shown()));
    SHOWN_AS(kFavouriteName, QAccessible::Button);
    SHOWN_AS(QStringLiteral("關閉"), QAccessible::Button);
    // A screen reader announces the switcher as a dialog, named as the list chooser is.
    SHOWN_AS(QStringLiteral("選擇列表"), QAccessible::Dialog);
    Client::settle(300);
    c.screenshot(u"CALLOUT_CONTENT_open_" + sizeName(size));
    QVERIFY(c.click(kFavouriteName, QAccessible::Button));
    QTRY_VERIFY(!room()->callout()->isOpen());
    QCOMPARE(c.home()->state(), QStringLiteral("FMS_CHAT"));
    waitInRoom(kFavourite);
    QCOMPARE(room()->state(), QStringLiteral("DEFAULT_4")); // 琪琪's room mode
    // The media server saw the first room left, then the second entered.
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kPaid), 0, 5000);
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().at(0).toString(), kPaid);
    QTRY_COMPARE(joined.size(), 1);
    QCOMPARE(joined.first().at(0).toString(), kFavourite);
    QCOMPARE(Model::PUT_LEFT, QStringLiteral("FMS_LIST"));
    QTRY_VERIFY_WITH_TIMEOUT(
        room()->videoSink()->videoFrame().isValid() || room()->photoVisible() || room()->photoLoading(), 5000);

    // Back: the online list the visit began from.
    CLICKABLE(QStringLiteral("主持人列表"), QAccessible::Button);
    QVERIFY(c.click(QStringLiteral("主持人列表"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_FRAM"));
    SHOWN(QStringLiteral("在線主持人列表"));
    QVERIFY(!room()->isOpen());
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kFavourite), 0, 5000);
    QCOMPARE(left.size(), 2);
}

void TestRoomVisitQml::networkLostInTheRoomAndBack()
{
    start(false);
    Client &c = *m_client;
    enterFromList(kFreeVideoName, kFreeVideo);
    waitInRoom(kFreeVideo);
    QTRY_VERIFY_WITH_TIMEOUT(room()->videoSink()->videoFrame().isValid(), 8000);

    // The reachability monitor reports the network gone: the room is left for the lost screen.
    net::Reachability *monitor = c.home()->MONITOR();
    QVERIFY(monitor);
    Q_EMIT monitor->reported(false);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("APP_DISCONNECT"));
    SHOWN_AS(QStringLiteral("網路異常"), QAccessible::StaticText);
    SHOWN_AS(QStringLiteral("請確認網路連接狀態後再試一次"), QAccessible::StaticText);
    QVERIFY(!room()->isOpen());
    QTRY_COMPARE_WITH_TIMEOUT(m_media->clientCount(kFreeVideo), 0, 5000);
    shootBothSizes(QStringLiteral("APP_DISCONNECT_from_room"));

    // A probe reaches the service again: the prompt, and its confirmation enters the room again.
    monitor->probe();
    SHOWN(QStringLiteral("重新連線~返回上一頁!"));
    QVERIFY(c.click(QStringLiteral("確認"), QAccessible::Button));
    QTRY_COMPARE(c.home()->state(), QStringLiteral("FMS_CHAT"));
    waitInRoom(kFreeVideo);
    QCOMPARE(room()->state(), QStringLiteral("DEFAULT_3"));
    QTRY_VERIFY_WITH_TIMEOUT(room()->videoSink()->videoFrame().isValid(), 8000);
    QTRY_VERIFY_WITH_TIMEOUT(distinctColours(grabItem(c, QStringLiteral("VIDEO1"))) > 2, 5000);
    const QImage first = grabItem(c, QStringLiteral("VIDEO1"));
    QTRY_VERIFY_WITH_TIMEOUT(grabItem(c, QStringLiteral("VIDEO1")) != first, 5000);
}

QTEST_MAIN(TestRoomVisitQml)
#include "tst_room_visit_qml.moc"
