// The network lost and back on every screen through the real QML against the local service: the
// network-lost screen, the prompt when it comes back, and the screen the user was on shown again;
// and the same while a screen's call is stalled, where the old call's end must not undo the
// screen the user came back to. Every outcome is read on the screen.
#include "chat/REMOTING.h"
#include "faultvisits.h"
#include "model/AppModel.h"
#include "model/BuildSettings.h"

#include <QTest>

using clientharness::Client;
using faultvisits::Visit;

namespace {

//! Short enough to keep a stalled row to seconds, long enough for any answer on loopback.
constexpr int kTimeLimitMs = 1500;

} // namespace

class TestFaultNetworkQml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { REMOTING::setCallTimeLimit(kTimeLimitMs); }
    void cleanup() { REMOTING::setCallTimeLimit(BuildSettings::gatewayTimeLimitMs); }
    void networkLostAndBack_data();
    void networkLostAndBack();
    void networkLostWhileACallWaits_data();
    void networkLostWhileACallWaits();
};

namespace {

//! A screen as the network loss finds it: the key that shows it, what the user reads on it,
//! and whether it needs the demo member.
struct Place
{
    const char *row;
    const char *state;
    QString key;
    QString reads;
    bool member;
    bool tulipa;
};

QList<Place> places()
{
    return {
        {"main menu", "FMS_MENU", Model::CON_130, QStringLiteral("目前在線主持人"), false, false},
        {"member menu", "FMS_MENU", Model::CON_130, QStringLiteral("登出帳號"), true, false},
        {"online list", "FMS_FRAM", Model::CON_104, QStringLiteral("在線主持人列表"), false, false},
        {"busy list", "FMS_FRAM", Model::CON_256, QStringLiteral("忙線主持人列表"), false, false},
        {"favourites", "FMS_FRAM", Model::CON_250, QStringLiteral("我的最愛主持人列表"), true, false},
        {"paid hosts", "FMS_FRAM", Model::CON_254, QStringLiteral("已消費主持人列表"), true, false},
        {"profile", "A_SHOW", Model::CON_240, QStringLiteral("小雨個人資料"), false, false},
        {"gift", "A_GIFT", Model::CON_245, QStringLiteral("香水(200點)"), true, false},
        {"log-in", "UID_LOGON", Model::CON_131, QStringLiteral("忘記密碼"), false, false},
        {"registration", "UID_REG1", Model::CON_135, QStringLiteral("同意服務條款"), false, false},
        {"registration contact", "UID_REG2", Model::CON_138, QStringLiteral("行動電話"), false, false},
        {"password recovery", "UID_PASSWORD", Model::CON_109, QStringLiteral("輸入E-Mail,查詢密碼"), false, false},
        {"account", "UID_SETUP", Model::CON_150, QStringLiteral("會員資料設定"), true, false},
        {"name change", "UID_UPDATE_NAME", Model::CON_142, QStringLiteral("會員設定網名"), true, false},
        {"contact change", "UID_UPDATE", Model::CON_145, QStringLiteral("會員修改資料"), true, false},
        {"password change", "UID_UPDATE_PASSWORD", Model::CON_117, QStringLiteral("舊密碼"), true, false},
        {"abuse report", "REPORT_ABUSE", Model::CON_127, QStringLiteral("此為詐騙帳號"), true, true},
    };
}

} // namespace

void TestFaultNetworkQml::networkLostAndBack_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("reads");
    QTest::addColumn<bool>("member");
    QTest::addColumn<bool>("tulipa");
    for (const Place &p : places())
        QTest::newRow(p.row) << QString::fromLatin1(p.state) << p.key << p.reads << p.member << p.tulipa;
}

void TestFaultNetworkQml::networkLostAndBack()
{
    QFETCH(QString, state);
    QFETCH(QString, key);
    QFETCH(QString, reads);
    QFETCH(bool, member);
    QFETCH(bool, tulipa);
    clientharness::WarningCatcher catcher;
    Client c(profiletest::options(true));
    QVERIFY(profiletest::settled(c));
    if (member) {
        QVERIFY(profiletest::logInAsDemo());
        Model::setValue(Model::CON_130);
    }
    if (tulipa)
        Model::APP->VERSION = QStringLiteral("TULIPA");
    Model::PUT_DATA = QStringLiteral("a1001");
    Model::setValue(key);
    QTRY_COMPARE(c.home()->state(), state);
    FAULT_VERIFY(c.waitFor(reads), c);
    QTRY_COMPARE_WITH_TIMEOUT(REMOTING::callsInFlight(), 0, 5000);
    QTRY_VERIFY(faultvisits::overlayGone(c));
    c.service->recordCalls(64);
    c.service->clearCalls();

    // Lost: the network-lost screen, nothing of the screen before it on display.
    c.home()->NET_STATUS(false);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("APP_DISCONNECT"));
    FAULT_VERIFY(c.waitFor(QStringLiteral("網路異常")), c);
    FAULT_VERIFY(c.waitFor(QStringLiteral("請確認網路連接狀態後再試一次")), c);
    QVERIFY(!c.find(reads));

    // Back: the prompt, and its confirmation shows the screen the user was on.
    c.home()->NET_STATUS(true);
    FAULT_VERIFY(c.waitFor(QStringLiteral("重新連線~返回上一頁!")), c);
    FAULT_VERIFY(c.click(QStringLiteral("確認"), QAccessible::Button), c);
    QTRY_COMPARE(c.home()->state(), state);
    FAULT_VERIFY(c.waitFor(reads), c);
    QTRY_COMPARE_WITH_TIMEOUT(REMOTING::callsInFlight(), 0, 5000);
    QTRY_VERIFY(faultvisits::overlayGone(c));
    // Nothing that asks the service for a change is sent again by the return: only what the
    // screen loads to show itself.
    for (const localservice::SeenCall &call : c.service->calls())
        for (const char *change : {"UID_REG", "UID_UPDATE", "UID_PASSWORD", "A_GIFT", "REPORT_ABUSE", "A_MY_ADD"})
            QVERIFY2(!call.args.contains(QString::fromLatin1(change)), change);
    QVERIFY2(!c.find(QStringLiteral("網路異常")), qPrintable(faultvisits::shown(c)));
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

void TestFaultNetworkQml::networkLostWhileACallWaits_data()
{
    QTest::addColumn<Visit>("visit");
    for (const Visit v : faultvisits::allVisits())
        QTest::newRow(faultvisits::name(v)) << v;
}

void TestFaultNetworkQml::networkLostWhileACallWaits()
{
    // The network goes while the screen's call is stalled and comes back before that call gives
    // up; the return shows the screen again. The old call then ends as a failure: where it asked
    // for a change (a gift, a log-in, a registration) or a list, the user is told it failed; a
    // profile the return has loaded anew stays on display.
    QFETCH(Visit, visit);
    clientharness::WarningCatcher catcher;
    Client c(profiletest::options(true));
    QVERIFY(c.started);
    faultvisits::prepare(c, visit);
    if (QTest::currentTestFailed())
        return;
    localservice::Scripted stall;
    stall.kind = localservice::Scripted::Stall;
    c.service->scriptNext(stall);
    faultvisits::act(c, visit);
    FAULT_VERIFY(QTest::qWaitFor([&] { return faultvisits::waiting(c, visit); }, 1000), c);
    const QString before = c.home()->state();

    c.home()->NET_STATUS(false);
    QTRY_COMPARE(c.home()->state(), QStringLiteral("APP_DISCONNECT"));
    QVERIFY(faultvisits::overlayGone(c));
    c.home()->NET_STATUS(true);
    FAULT_VERIFY(c.waitFor(QStringLiteral("重新連線~返回上一頁!")), c);
    FAULT_VERIFY(c.click(QStringLiteral("確認"), QAccessible::Button), c);
    QTRY_COMPARE(c.home()->state(), before);

    QTRY_COMPARE_WITH_TIMEOUT(REMOTING::callsInFlight(), 0, kTimeLimitMs + 3000);
    QTRY_VERIFY2(faultvisits::overlayGone(c), qPrintable(faultvisits::shown(c)));
    if (visit == Visit::Profile) {
        QCOMPARE(c.home()->state(), QStringLiteral("A_SHOW"));
        FAULT_VERIFY(c.find(QStringLiteral("小雨個人資料")), c);
        FAULT_VERIFY(!c.find(faultvisits::failureText(visit)), c);
    } else {
        const QString text = faultvisits::failureText(visit);
        FAULT_VERIFY(c.waitFor(text), c);
        QCOMPARE(c.findAll(text).size(), 1);
        FAULT_VERIFY(c.click(QStringLiteral("確認"), QAccessible::Button), c);
        faultvisits::afterFailure(c, visit);
        if (QTest::currentTestFailed())
            return;
        faultvisits::retrySucceeds(c, visit);
    }
    QTRY_COMPARE(REMOTING::callsInFlight(), 0);
    QVERIFY2(catcher.warnings.isEmpty(), qPrintable(catcher.warnings.join(u'\n')));
}

QTEST_MAIN(TestFaultNetworkQml)
#include "tst_fault_network_qml.moc"
