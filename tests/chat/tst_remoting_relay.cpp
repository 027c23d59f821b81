// The chat-line relay and the version check against the local service.
#include "remotingharness.h"

#include <QTest>

using harness::Fixture;
using Kind = localservice::Scripted::Kind;

// Each slot ending in _data fills the table for the slot of the same stem, which Qt Test runs once
// per row. The tests that talk to the service build their own Fixture and set Model after it,
// before the call under test.
class TstRemotingRelay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void relayHandsOnTheRelaysLine();
    void relayRefusal_data();
    void relayRefusal();
    void relayPaidModeCheck_data();
    void relayPaidModeCheck();
    void relayThatCannotConnectStillRunsThePaidModeCheck();
    void relayAnswerAfterTheVisitEnded_data();
    void relayAnswerAfterTheVisitEnded();
    void version_data();
    void version();
    void versionAgainstTheService();
    void newerVersionTable_data();
    void newerVersionTable();
};

void TstRemotingRelay::relayHandsOnTheRelaysLine()
{
    Fixture f;
    QVERIFY(f.started);
    Model::USER->NAME = "阿明";
    Model::USER->SEX = "1";
    Model::FMS->AID = "a1001";
    f.client->FREECHAT_SENT("  hello there  ", "小雨", 1);
    QCOMPARE(f.heard(1), QStringList{"ACT_115=say:hello there|小雨"}); // the relay's text, not the typed one
    // The sender's name and sex are expected from Model::USER, while AID, MID and ROOM must all
    // hold the one id set on Model::FMS.
    const SayPtr say = f.recorder->payloads.first().value<SayPtr>();
    QCOMPARE(say->NAME, QStringLiteral("阿明"));
    QCOMPARE(say->SEX, QStringLiteral("1"));
    QCOMPARE(say->AID, QStringLiteral("a1001"));
    QCOMPARE(say->MID, QStringLiteral("a1001"));
    QCOMPARE(say->ROOM, QStringLiteral("a1001"));
    QCOMPARE(say->COLOR, QStringLiteral("000000"));
    QCOMPARE(say->AUTOTO, QStringLiteral("1"));
    // QString equality treats null and empty alike, so a field left unset passes here as well.
    QCOMPARE(say->LTIME, QStringLiteral(""));
    QCOMPARE(say->MOOD, QStringLiteral(""));
    QCOMPARE(say->IP, QStringLiteral(""));
}

void TstRemotingRelay::relayRefusal_data()
{
    QTest::addColumn<QVariantMap>("answer");
    QTest::addColumn<QString>("heard");
    QTest::newRow("empty line") << QVariantMap{{"SAY", ""}, {"TONAME", "x"}} << "NET_114";
    QTest::newRow("no line") << QVariantMap{{"TONAME", "x"}} << "NET_114";
    // This variant is valid and holds a null pointer, so SAY is present with a null value, unlike
    // the row above where the key is missing.
    QTest::newRow("null line") << QVariantMap{{"SAY", QVariant::fromValue(nullptr)}} << "NET_114";
    QTest::newRow("no addressee") << QVariantMap{{"SAY", "hi"}} << "ACT_115=say:hi|";
    // Percent escapes must come through as typed: decoding would turn %41 into A.
    QTest::newRow("an escaped line is not decoded")
        << QVariantMap{{"SAY", "%u4F60"}, {"TONAME", "%41"}} << "ACT_115=say:%u4F60|%41";
}

void TstRemotingRelay::relayRefusal()
{
    QFETCH(QVariantMap, answer);
    QFETCH(QString, heard);
    Fixture f;
    QVERIFY(f.started);
    f.reply(answer);
    f.client->FREECHAT_SENT("hi", "x", 1);
    QCOMPARE(f.heard(1), QStringList{heard});
}

void TstRemotingRelay::relayPaidModeCheck_data()
{
    QTest::addColumn<double>("roomMode");
    QTest::addColumn<double>("userView");
    QTest::addColumn<bool>("sent");
    for (double mode : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0})
        for (double view : {1.0, 2.0, 3.0}) {
            // Modes 3 to 6 let only views 2 and 3 speak; the other modes let every listed view
            // speak. Mode 4 with view 1 gives false, mode 2 with view 1 gives true, and 4 of the
            // 21 rows are refused.
            const bool paidRoom = mode >= 3 && mode <= 6;
            QTest::addRow("mode %g view %g", mode, view) << mode << view << (!paidRoom || view == 2 || view == 3);
        }
}

void TstRemotingRelay::relayPaidModeCheck()
{
    QFETCH(double, roomMode);
    QFETCH(double, userView);
    QFETCH(bool, sent);
    Fixture f;
    QVERIFY(f.started);
    Model::FMS->PAY5 = roomMode;
    Model::USER->VIEW = userView;
    f.client->FREECHAT_SENT("hi", "x", 1);
    QCOMPARE(f.heard(1), QStringList{sent ? "ACT_115=say:hi|x" : "MSG_SAY_100"});
    // A refused line must not reach the service, so the check has to come before the request is
    // sent.
    QCOMPARE(f.service->calls().size(), sent ? 1 : 0);
}

void TstRemotingRelay::relayThatCannotConnectStillRunsThePaidModeCheck()
{
    Fixture f;
    QVERIFY(f.started);
    Model::APP->PHP_URL = "gopher://127.0.0.1:1";
    // Mode 4 with view 1 is one of the refused pairs, so the mode check has something to report.
    Model::FMS->PAY5 = 4;
    Model::USER->VIEW = 1;
    f.client->FREECHAT_SENT("hi", "x", 1);
    // The failed connection is reported first and does not end the call early. The extra
    // parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(f.heard(2), (QStringList{"NET_114", "MSG_SAY_100"}));
}

void TstRemotingRelay::relayAnswerAfterTheVisitEnded_data()
{
    QTest::addColumn<QString>("then"); // the host of the visit open when the answer comes
    QTest::addColumn<QVariantMap>("answer");
    const QVariantMap line{{"SAY", "hi"}, {"TONAME", "小雨"}};
    QTest::newRow("left") << "" << line;
    QTest::newRow("in another host's room") << "a1002" << line;
    // Coming back to the same host is still a new visit, so comparing host ids alone would let the
    // old answer through.
    QTest::newRow("in the same host's room again") << "a1001" << line;
    QTest::newRow("a refusal, in another host's room") << "a1002" << QVariantMap{{"SAY", ""}};
}

void TstRemotingRelay::relayAnswerAfterTheVisitEnded()
{
    QFETCH(QString, then);
    QFETCH(QVariantMap, answer);
    Fixture f;
    QVERIFY(f.started);
    harness::Visits visits("a1001");
    f.late(answer, 300);
    f.client->FREECHAT_SENT("hi", "小雨", 1);
    // The visit changes while the answer is still outstanding; in the other order the line would
    // belong to the new visit.
    visits.next(then);
    // An empty list would also be seen if the answer had simply not arrived, so outstanding work
    // is drained and posted events get a turn before the check.
    QVERIFY(harness::drain());
    QCoreApplication::processEvents();
    QCOMPARE(f.recorder->heard, QStringList());
}

void TstRemotingRelay::version_data()
{
    QTest::addColumn<QVariant>("apkVer");
    QTest::addColumn<QStringList>("heard");
    QTest::newRow("the same version as text") << QVariant("000054") << QStringList{"ACT_270"};
    QTest::newRow("a newer version as text") << QVariant("000100") << QStringList{"ACT_271=map:000100"};
    QTest::newRow("an older version as text") << QVariant("000053") << QStringList{"ACT_270"};
    // Both sides read as numbers: "54" is this very version, not a newer one.
    QTest::newRow("54 as text is the same version") << QVariant("54") << QStringList{"ACT_270"};
    QTest::newRow("100 as text is newer") << QVariant("100") << QStringList{"ACT_271=map:100"};
    QTest::newRow("the number 54") << QVariant(54) << QStringList{"ACT_270"};
    QTest::newRow("the number 55") << QVariant(55.0) << QStringList{"ACT_271=map:55"};
    // The text is compared with 000054 by character code: its first character 1 is above 0, so it
    // counts as newer.
    QTest::newRow("text that is no number goes unit by unit")
        << QVariant("1.0-beta") << QStringList{"ACT_271=map:1.0-beta"};
    QTest::newRow("empty text fires nothing") << QVariant("") << QStringList();
    QTest::newRow("the number 0 fires nothing") << QVariant(0) << QStringList();
    QTest::newRow("null fires nothing") << QVariant::fromValue(nullptr) << QStringList();
    // An invalid variant marks a missing key: version() then leaves APK_VER out of the answer
    // altogether.
    QTest::newRow("no version fires nothing") << QVariant() << QStringList();
}

void TstRemotingRelay::version()
{
    QFETCH(QVariant, apkVer);
    QFETCH(QStringList, heard);
    Fixture f;
    QVERIFY(f.started);
    QVariantMap answer{{"APK_URL", "http://127.0.0.1/apk"}, {"APK_VER_TITLE", "v1"}, {"APK_MEMO", "new"}};
    if (apkVer.isValid())
        answer.insert("APK_VER", apkVer);
    f.reply(answer);
    f.client->VER();
    QCOMPARE(f.heard(heard.size()), heard);
    if (!heard.isEmpty() && heard.first().startsWith(u"ACT_271")) {
        const QVariantMap record = f.recorder->payloads.first().toMap();
        QCOMPARE(record.value("APK_URL").toString(), QStringLiteral("http://127.0.0.1/apk"));
        QCOMPARE(record.value("APK_VER_TITLE").toString(), QStringLiteral("v1"));
        QCOMPARE(record.value("APK_MEMO").toString(), QStringLiteral("new"));
        QCOMPARE(record.value("APK_VER"), apkVer);
        // The record is handed over whole, with these four keys and nothing added.
        QCOMPARE(record.size(), 4);
    }
}

void TstRemotingRelay::versionAgainstTheService()
{
    Fixture f;
    QVERIFY(f.started);
    f.client->VER();
    QCOMPARE(f.heard(1), QStringList{"ACT_270"});
    // No reply is scripted in this test, so the answers come from the service's own state, and
    // this change shows in the second call.
    f.service->state().setLatestVersion("000100");
    f.client->VER();
    // The recorder keeps adding up, so the first event is listed again and the new record is the
    // last payload.
    QCOMPARE(f.heard(2), (QStringList{"ACT_270", "ACT_271=map:000100"}));
    const QVariantMap record = f.recorder->payloads.last().toMap();
    QCOMPARE(record.value("APK_VER_TITLE").toString(), QStringLiteral("v0.1.0"));
    QCOMPARE(record.value("APK_URL").toString(), f.service->baseUrl() + "/APK/APP/install.phtml");
}

void TstRemotingRelay::newerVersionTable_data()
{
    QTest::addColumn<QVariant>("theirs");
    QTest::addColumn<QString>("mine");
    QTest::addColumn<bool>("newer");
    // Both readings agree here: 541 is above 54, and as text the longer one wins after the shared
    // start.
    QTest::newRow("text, longer wins when one starts the other") << QVariant("0000541") << "000054" << true;
    QTest::newRow("text, decimals") << QVariant("54.5") << "000054" << true;
    QTest::newRow("text against text mine is no number") << QVariant("b") << "a" << true;
    // A comparison with NaN is false, so a version that is not a number in this sense never
    // prompts an update.
    QTest::newRow("NaN is never newer") << QVariant(qQNaN()) << "000054" << false;
    // True counts as 1, which is above the 0 read from 000000.
    QTest::newRow("a boolean is a number") << QVariant(true) << "000000" << true;
    // As a number 99 would beat 54, but the leading space keeps it text, and a space sorts below
    // the character 0.
    QTest::newRow("text with spaces goes unit by unit") << QVariant(" 99") << "000054" << false;
}

void TstRemotingRelay::newerVersionTable()
{
    QFETCH(QVariant, theirs);
    QFETCH(QString, mine);
    QFETCH(bool, newer);
    // The comparison is a static function, so these cases need neither a fixture nor a service.
    QCOMPARE(REMOTING::isNewerVersion(theirs, mine), newer);
}

QTEST_MAIN(TstRemotingRelay)
#include "tst_remoting_relay.moc"
