// The media server's calls on the client, by calling the client object directly: every row of the
// room status state machine, the show and publish calls, chat status, chat lines and the byte report.
#include "chat/FMS.h"
#include "chat/FMS_CLIENT.h"
#include "chat/Unescape.h"
#include "fcsstatrows.h"
#include "model/AppModel.h"
#include "roomprobe.h"

#include <QTest>
#include <memory>

using namespace roomtest;

//! Stands in for the capture object: an own-stream publish that gets as far as the devices asks it.
class AcquireProbe : public QObject
{
    Q_OBJECT

public:
    // Only compared with zero by avPublish, so how many times one publish asks is not pinned.
    int calls = 0;
    // The probe shares no type but QObject with its caller, so the call has to find it by name at
    // run time; Q_INVOKABLE is what puts the name in the meta-object.
    Q_INVOKABLE void AV_CONNECT() { ++calls; }
};

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. init and cleanup run around every single row, so no row sees the state another one
// left.
class TstFmsClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // The records are static, so they are emptied before the model is built and the FMS object
        // is created on top of it.
        Model::resetForTest();
        Model::getModel();
        m_fms = std::make_unique<FMS>(Model::USER, Model::ROOM);
        // Known, non-empty identity fields. closeResetsAndTellsTheRoom relies on this: it expects
        // NAME and AID to be empty afterwards, which would prove nothing if they started empty.
        Model::FMS->NAME = QStringLiteral("Host");
        Model::FMS->AID = QStringLiteral("A100");
        Model::FMS->CONNECT_ID = QStringLiteral("ABC123");
        // Created last, so keys fired while the model and the FMS object are being built are not
        // in the log a test compares.
        m_log = std::make_unique<KeyLog>();
    }
    void cleanup()
    {
        // The log goes first: its onKey callback may still refer to locals of a test function that
        // has returned, and a key fired while the rest is torn down must not reach it. The FMS
        // object then goes before the model it works on.
        m_log.reset();
        m_fms.reset();
        Model::resetForTest();
    }

    void fcsStat_data();
    void fcsStat();
    void keysSeeTheRecordsOfTheirStep_data();
    void keysSeeTheRecordsOfTheirStep();
    void unescape_data();
    void unescape();
    void avShow_data();
    void avShow();
    void avPublish_data();
    void avPublish();
    void fcsStatAvShowRunsBothEvenWithoutViewType();
    void serverStops_data();
    void serverStops();
    void chatStatReturnsItsCode();
    void r1FillsALineInOrder();
    void liveBytes_data();
    void liveBytes();
    void closeResetsAndTellsTheRoom();
    void acceptedAndUnknownCalls();
    void garbageArgumentsDoNoHarm();

private:
    std::unique_ptr<FMS> m_fms;
    std::unique_ptr<KeyLog> m_log;
};

void TstFmsClient::fcsStat_data()
{
    // The rows come from fcsstatrows.h; their column names and types must match the QFETCH lines
    // in fcsStat, as Qt looks each column up by name.
    addFcsStatRows();
}

void TstFmsClient::fcsStat()
{
    QFETCH(QString, setup);
    QFETCH(QString, code);
    QFETCH(QVariant, data);
    QFETCH(QString, array);
    QFETCH(QString, keys);
    QFETCH(double, ret);
    QFETCH(QString, expect);
    apply(setup);
    // The roomtest:: prefix is needed because the fetched local named array hides the function.
    // The result is optional: having a value says that the client knows the method, and the value
    // inside is what the method returned.
    const auto result = m_fms->client()->invoke(QStringLiteral("FCS_STAT"), {code, data, roomtest::array(array)});
    QVERIFY(result.has_value());
    QCOMPARE(result->toDouble(), ret);
    // The log is joined in firing order, so a row fails on a missing, extra or reordered key.
    QCOMPARE(m_log->keys.join(u' '), keys);
    QCOMPARE(mismatches(expect), QStringList());
    // Holds for every row, whichever code was sent: the call leaves this field at zero.
    QCOMPARE(Model::FMS->FMS_FCS_STAT_LTIME, 0u);
}

void TstFmsClient::keysSeeTheRecordsOfTheirStep_data()
{
    // Columns: fields before the call, code, data, array, the key watched, and the fields as that
    // key's first listener finds them: what the row stores before the key is there, what it stores
    // after is not yet.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("array");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("seen");
    // Ends in a semicolon because rows append their own fields to it. The log-in fields are filled
    // so that a row can see U_ID being emptied.
    const QString member = QStringLiteral("USER.NICKNAME=acc;USER.UIDPASSWORD=pw;USER.NAME=Me;USER.U_ID=9;");
    // Positions count from 0 between the bars: 0 is the connect id XYZ789, 7 to 9 hold 2, 10 and
    // 20, and 10 is the name. The row below therefore expects PAY6=10, from position 8.
    const QString room0 = QStringLiteral("XYZ789|a|b|||||2|10|20|Hostess");
    // Only positions 7 to 9 are filled, with 4, 14 and 24, so a row that has stored the prices
    // shows PAY6=14 and one that has not still shows its setup value.
    const QString prices = QStringLiteral("|||||||4|14|24");
    const QVariant none;
    const QString busy = QStringLiteral("ALERT_STAT=116;VIEW=2;USER.VIEW=2;ALERT_STAT_TIME=0;PAY6=1");
    // CLIENT_STAT=1 marks video as running, so a row can tell whether its key comes before or
    // after the stop sets it to 0.
    const QString playing = busy + u";CLIENT_STAT=1";

    QTest::newRow("0 log-in starts after the room data")
        << member + u"ALERT_STAT=-1;LOAD_CHK=-999;LOGON_STAT=0" << "0" << none << room0 << "MSG_PAY_120"
        << "LOAD_CHK=1;CONNECT_ID=XYZ789;NAME=Hostess;PAY6=10;LOGON_STAT=0;USER.U_ID=9;ALERT_STAT=-1";
    // Same call as the row above, seen one key later: in between, LOGON_STAT went from 0 to -999
    // and U_ID was emptied. Swapping the two keys would break both rows.
    QTest::newRow("0 joined after the log-in is sent")
        << member + u"ALERT_STAT=-1;LOAD_CHK=-999;LOGON_STAT=0" << "0" << none << room0 << "MSG_PAY_121"
        << "LOGON_STAT=-999;USER.U_ID=;ALERT_STAT=-1";
    // The array would give other values, such as 11 for PAY6 at position 8, so the old 9 shows
    // that nothing has been stored yet.
    QTest::newRow("1 told before anything is stored")
        << "ALERT_STAT=0;LOGON_STAT=-999;USER.U_ID=;USER.UP2_AC=3;PAY6=9;TOTAL_PAY=5"
        << "1" << none << "Named|a|b|M42|500|7|8|1|11|21|33"
        << "MSG_PAY_122"
        << "ALERT_STAT=0;LOGON_STAT=-999;USER.U_ID=;USER.UP2_AC=3;PAY6=9;TOTAL_PAY=5";
    QTest::newRow("2 after the refusal is stored") << member + u"ALERT_STAT=0;LOGON_STAT=-999" << "2" << none << "-"
                                                   << "MSG_PAY_125"
                                                   << "LOGON_STAT=-1;ALERT_STAT=0";
    // Data is 50 here, but the point is the order: LOGON_STAT is already -1 while ALERT_STAT is
    // still 0.
    QTest::newRow("6 between the log-in state and the status") << "ALERT_STAT=0;LOGON_STAT=-999"
                                                               << "6" << QVariant(QStringLiteral("50")) << "-"
                                                               << "MSG_PAY_131"
                                                               << "LOGON_STAT=-1;ALERT_STAT=0";
    // For this code position 4 is the user's balance (40), position 8 is PAY6 (2) and position 10
    // is TOTAL_PAY (12), where code 0 reads a name from position 10. CLIENT_STAT is not listed, so
    // its value at the moment of the stop key is left open.
    QTest::newRow("201 host stopped after the modes")
        << "ALERT_STAT=117;VIEW=3;USER.VIEW=3;USER.UP2_AC=90;CLIENT_STAT=1"
        << "201" << none << "||||40|||1|2|3|12"
        << "ACT_221"
        << "ALERT_STAT=115;VIEW=1;USER.VIEW=1;USER.UP2_AC=40;PAY6=2;TOTAL_PAY=12";
    QTest::newRow("201 told last") << "ALERT_STAT=117;VIEW=3;USER.VIEW=3;USER.UP2_AC=90;CLIENT_STAT=1"
                                   << "201" << none << "||||40|||1|2|3|12"
                                   << "MSG_PAY_138"
                                   << "ALERT_STAT=115;VIEW=1;USER.VIEW=1;CLIENT_STAT=0";
    // The mode becomes 2 but the status is 106, not the 116 that code 202 gives. The row after
    // this one shows that the user's own mode is 0 by the last key.
    QTest::newRow("2020 plays in the asked mode") << "ALERT_STAT=200;VIEW=1;AVSHOW2=h1"
                                                  << "2020" << none << "-"
                                                  << "ACT_222"
                                                  << "VIEW=2;ALERT_STAT=106";
    QTest::newRow("2020 told last") << "ALERT_STAT=200;VIEW=1;AVSHOW2=h1"
                                    << "2020" << none << "-"
                                    << "MSG_PAY_147"
                                    << "VIEW=2;USER.VIEW=0;ALERT_STAT=106";
    QTest::newRow("202 told last") << "ALERT_STAT=200;VIEW=1;USER.VIEW=1;USER.UP2_AC=100"
                                   << "202" << none << "||||60"
                                   << "MSG_PAY_149"
                                   << "VIEW=2;USER.VIEW=2;ALERT_STAT=116;USER.UP2_AC=60";
    // Counterpart of 2020 with a different rule: the status moves to 107 while VIEW stays at 1.
    QTest::newRow("2030 keeps the room's mode") << "ALERT_STAT=200;VIEW=1"
                                                << "2030" << none << "-"
                                                << "MSG_PAY_155"
                                                << "ALERT_STAT=107;VIEW=1";
    QTest::newRow("203 told last") << "ALERT_STAT=200;VIEW=1;USER.VIEW=1;USER.UP2_AC=100"
                                   << "203" << none << "||||60"
                                   << "MSG_PAY_157"
                                   << "VIEW=3;USER.VIEW=3;ALERT_STAT=117;USER.UP2_AC=60";
    // What 2000 accepts depends on the status it finds: 106 leads to 116 and mode 2 here, 107
    // leads to 117 and mode 3 in the next row. Prices are in place before the key in both.
    QTest::newRow("2000 prices before the acceptance") << "ALERT_STAT=106;VIEW=1;USER.VIEW=1;PAY6=1"
                                                       << "2000" << none << prices << "MSG_PAY_148"
                                                       << "ALERT_STAT=116;VIEW=2;USER.VIEW=2;PAY6=14";
    QTest::newRow("2000 one-to-one") << "ALERT_STAT=107;VIEW=1;USER.VIEW=1;PAY6=1"
                                     << "2000" << none << prices << "MSG_PAY_156"
                                     << "ALERT_STAT=117;VIEW=3;USER.VIEW=3;PAY6=14";
    // The array carries 14 for PAY6, yet the listener still finds 1, so this code tells the room
    // before it stores.
    QTest::newRow("-2000 told first") << "ALERT_STAT=106;VIEW=2;USER.VIEW=2;PAY6=1"
                                      << "-2000" << none << prices << "MSG_PAY_163"
                                      << "ALERT_STAT=106;USER.VIEW=2;PAY6=1";
    QTest::newRow("204 told last") << "ALERT_STAT=200;VIEW=1;USER.VIEW=1"
                                   << "204" << none << "-"
                                   << "MSG_PAY_142"
                                   << "VIEW=5;USER.VIEW=5;ALERT_STAT=114";
    // Unlike 204 above, which stores its modes and status first, 205 fires its key while
    // everything still has the setup values.
    QTest::newRow("205 told first") << "ALERT_STAT=200;VIEW=1;USER.VIEW=1"
                                    << "205" << none << "-"
                                    << "MSG_PAY_143"
                                    << "VIEW=1;USER.VIEW=1;ALERT_STAT=200";
    // At the stop key nothing has moved yet, not even the time carried in data. The next row shows
    // the same call at its end, with status -205 and time 30.
    QTest::newRow("-205 stops before the modes") << playing << "-205" << QVariant(QStringLiteral("30")) << "-"
                                                 << "ACT_221"
                                                 << "VIEW=2;USER.VIEW=2;ALERT_STAT=116;ALERT_STAT_TIME=0";
    QTest::newRow("-205 told last") << playing << "-205" << QVariant(QStringLiteral("30")) << "-"
                                    << "MSG_PAY_146"
                                    << "VIEW=1;USER.VIEW=1;ALERT_STAT=-205;ALERT_STAT_TIME=30;CLIENT_STAT=0";
    // The room's mode and the user's mode part here: VIEW goes to 3 while USER.VIEW stays at 2.
    QTest::newRow("1160 told last") << busy << "1160" << QVariant(QStringLiteral("20")) << "-"
                                    << "MSG_PAY_151"
                                    << "VIEW=3;USER.VIEW=2;ALERT_STAT=1160;ALERT_STAT_TIME=20";
    // Same key as -233 further down, but this code carries a time in data (45). The two rows pin
    // the order told, stopped, stored.
    QTest::newRow("-2330 told first") << playing << "-2330" << QVariant(QStringLiteral("45")) << "-"
                                      << "MSG_PAY_159"
                                      << "VIEW=2;USER.VIEW=2;ALERT_STAT=116;ALERT_STAT_TIME=0;CLIENT_STAT=1";
    QTest::newRow("-2330 stops before the modes") << playing << "-2330" << QVariant(QStringLiteral("45")) << "-"
                                                  << "ACT_221"
                                                  << "VIEW=2;USER.VIEW=2;ALERT_STAT=116;ALERT_STAT_TIME=0";
    QTest::newRow("-233 told first") << playing << "-233" << none << "-"
                                     << "MSG_PAY_159"
                                     << "VIEW=2;USER.VIEW=2;ALERT_STAT=116;CLIENT_STAT=1";
    QTest::newRow("-233 stops before the modes") << playing << "-233" << none << "-"
                                                 << "ACT_221"
                                                 << "VIEW=2;USER.VIEW=2;ALERT_STAT=116";
    // VIEW and USER.VIEW start out different (1 and 5), and so do the old time (10) and the new
    // one (8), so an early write to any of them shows up.
    QTest::newRow("-2220 told first") << "ALERT_STAT=200;VIEW=1;USER.VIEW=5;ALERT_STAT_TIME=10;CLIENT_STAT=1"
                                      << "-2220" << QVariant(QStringLiteral("8")) << "-"
                                      << "MSG_PAY_152"
                                      << "ALERT_STAT=200;VIEW=1;USER.VIEW=5;ALERT_STAT_TIME=10;CLIENT_STAT=1";
    QTest::newRow("-2220 stops before the modes")
        << "ALERT_STAT=200;VIEW=1;USER.VIEW=5;ALERT_STAT_TIME=10;CLIENT_STAT=1"
        << "-2220" << QVariant(QStringLiteral("8")) << "-"
        << "ACT_221"
        << "ALERT_STAT=200;VIEW=1;USER.VIEW=5;ALERT_STAT_TIME=10";
    QTest::newRow("200 told first") << playing << "200" << none << prices << "MSG_PAY_164"
                                    << "ALERT_STAT=116;VIEW=2;USER.VIEW=2;PAY6=1;CLIENT_STAT=1";
    // The status and the prices are stored before the stop and the modes after it, so a listener
    // to the stop key finds status 200 together with mode 2. With -205 the status is still the old
    // one at that point.
    QTest::newRow("200 stops before the modes") << playing << "200" << none << prices << "ACT_221"
                                                << "ALERT_STAT=200;VIEW=2;USER.VIEW=2;PAY6=14";
    // With the next row this gives the order for -200: stop, set the user's mode to 1, tell the
    // room, and only then change the status.
    QTest::newRow("-200 stops before the user's mode") << playing << "-200" << none << "-"
                                                       << "ACT_221"
                                                       << "USER.VIEW=2;ALERT_STAT=116";
    QTest::newRow("-200 told before the status") << playing << "-200" << none << "-"
                                                 << "MSG_PAY_165"
                                                 << "USER.VIEW=1;ALERT_STAT=116;CLIENT_STAT=0";
    // Uses the same key as -200, but fires it before the stop, so CLIENT_STAT is still 1.
    QTest::newRow("-300 told first") << playing << "-300" << none << "-"
                                     << "MSG_PAY_165"
                                     << "USER.VIEW=2;ALERT_STAT=116;CLIENT_STAT=1";
    QTest::newRow("-300 stops before the status") << playing << "-300" << none << "-"
                                                  << "ACT_221"
                                                  << "USER.VIEW=2;ALERT_STAT=116";
}

void TstFmsClient::keysSeeTheRecordsOfTheirStep()
{
    QFETCH(QString, setup);
    QFETCH(QString, code);
    QFETCH(QVariant, data);
    QFETCH(QString, array);
    QFETCH(QString, key);
    QFETCH(QString, seen);
    apply(setup);
    // Optional, to keep two outcomes apart: no value means the key never fired, an empty list
    // means it fired and all fields matched.
    std::optional<QStringList> wrong;
    // Runs inside the call, while the key is being fired, so it reads the fields halfway through
    // the step. It gets the bare key name, without the suffix seen in the log (ACT_221, not
    // ACT_221:FMS), and later firings of the same key are ignored.
    m_log->onKey = [&](const QString &k) {
        if (k == key && !wrong)
            wrong = mismatches(seen);
    };
    m_fms->client()->invoke(QStringLiteral("FCS_STAT"), {code, data, roomtest::array(array)});
    // Must come before the comparison below, which reads the optional.
    QVERIFY2(wrong.has_value(), qPrintable(key + u" was not fired"));
    QCOMPARE(wrong->join(u"; "), QString());
}

void TstFmsClient::unescape_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("unicode") << "%u4E3B%u6301" << QString::fromUtf8("主持");
    QTest::newRow("two digits") << "%41"
                                << "A";
    // The two digits name a character directly, so one escape gives U+00E9; read as a UTF-8 byte
    // it would be an incomplete sequence.
    QTest::newRow("latin-1 not utf-8") << "%E9" << QString(QChar(0xE9));
    QTest::newRow("bad digits") << "%ZZ"
                                << "%ZZ";
    // This is not form decoding, where a plus would become a space.
    QTest::newRow("plus stays") << "a+b"
                                << "a+b";
    QTest::newRow("lone percent at end") << "50%"
                                         << "50%";
    // %u needs four digits. With two, nothing is decoded and the text is kept as it came.
    QTest::newRow("short unicode falls back") << "%u4E"
                                              << "%u4E";
    // All cases in one string: the %u escape gives one character, x stays, %20 gives a space, y
    // stays, and the percent at the end is kept because no digits follow.
    QTest::newRow("mixed") << "%u4E3Bx%20y%" << QString::fromUtf8("主x y%");
}

void TstFmsClient::unescape()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(Unescape::decode(in), out);
}

void TstFmsClient::avShow_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expect");
    // NAME/CONNECT_ID/STAT of entry 1 in VIDEO_SHOW. CONNECT_ID is empty in all rows, hence the
    // double slash.
    QTest::addColumn<QString>("slot");

    // The arguments are view type, host name, stream name and an optional type. The name lands in
    // the video slot, the stream in AVSHOW2.
    QTest::newRow("2 plays") << "ALERT_STAT=200;VIEW=1" << QVariantList{2, "Hostess", "s2", "TEL"} << "ACT_222:stream"
                             << "ALERT_STAT=116;AVSHOW2=s2;VIEW=2;USER.TYPE=TEL;USER.VIEW=0"
                             << "Hostess//1";
    // A status of 106 survives view type 2, where 200 would become 116; 107 is kept for view type
    // 3 in the same way.
    QTest::newRow("2 keeps asked") << "ALERT_STAT=106;VIEW=1" << QVariantList{2, "H", "s2"} << "ACT_222:stream"
                                   << "ALERT_STAT=106;VIEW=2"
                                   << "H//1";
    // The free video under way is stopped before the new stream starts, so the stop key comes
    // first. TEL was kept as USER.TYPE above, whereas VIDEO leaves it empty.
    QTest::newRow("3 stops free video first")
        << "ALERT_STAT=115;VIEW=5" << QVariantList{3, "H", "s3", "VIDEO"} << "ACT_221:FMS ACT_222:stream"
        << "ALERT_STAT=117;AVSHOW2=s3;VIEW=3;USER.TYPE="
        << "H//3";
    QTest::newRow("3 keeps asked") << "ALERT_STAT=107;VIEW=1" << QVariantList{3, "H", "s3"} << "ACT_222:stream"
                                   << "ALERT_STAT=107;VIEW=3"
                                   << "H//3";
    // View types 4 and 5 both end in mode 5; only the status tells them apart, 114 here and 115 in
    // the next row.
    QTest::newRow("4 free one-to-many") << "ALERT_STAT=200;VIEW=1" << QVariantList{4, "H", "s4"} << "ACT_222:stream"
                                        << "ALERT_STAT=114;VIEW=5;AVSHOW2=s4"
                                        << "H//1";
    QTest::newRow("5 free video") << "ALERT_STAT=200;VIEW=1" << QVariantList{5, "H", "s5"} << "ACT_222:stream"
                                  << "ALERT_STAT=115;VIEW=5"
                                  << "H//1";
    // Both stream names are emptied and the slot goes to -9, but status and mode stay as they
    // were. A call without arguments ends in the same slot state.
    QTest::newRow("7 stops everything") << "ALERT_STAT=116;VIEW=2;AVSHOW1=me;AVSHOW2=s2" << QVariantList{7, "H", "s"}
                                        << "ACT_221:FMS"
                                        << "AVSHOW1=;AVSHOW2=;ALERT_STAT=116;VIEW=2"
                                        << "//-9";
    QTest::newRow("no view type") << "AVSHOW2=s2" << QVariantList{} << "ACT_221:FMS"
                                  << "AVSHOW2="
                                  << "//-9";
}

void TstFmsClient::avShow()
{
    QFETCH(QString, setup);
    QFETCH(QVariantList, args);
    QFETCH(QString, keys);
    QFETCH(QString, expect);
    QFETCH(QString, slot);
    apply(setup);
    const auto result = m_fms->client()->invoke(QStringLiteral("AV_SHOW"), args);
    QVERIFY(result.has_value());
    QCOMPARE(m_log->keys.join(u' '), keys);
    QCOMPARE(mismatches(expect), QStringList());
    const PublishPtr video = Model::USER->VIDEO_SHOW.value(1);
    // value() gives a null pointer when the entry is absent, so this guards the reads below.
    QVERIFY(video);
    QCOMPARE(video->NAME + u'/' + video->CONNECT_ID + u'/' + video->STAT, slot);
}

void TstFmsClient::avPublish_data()
{
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expect");
    QTest::addColumn<bool>("publishes"); // runs the own streams' publish
    // The view type is stored as VIEW. Types 1 and 2 take the new stream name without publishing;
    // 3 and 5 also publish. This row also checks that the host's stream name is left alone.
    QTest::newRow("1") << QVariantList{1, "me"} << "AVSHOW1=me;VIEW=1;AVSHOW2=host" << false;
    QTest::newRow("2") << QVariantList{2, "me"} << "AVSHOW1=me;VIEW=2" << false;
    QTest::newRow("3") << QVariantList{3, "me"} << "AVSHOW1=me;VIEW=3" << true;
    QTest::newRow("5") << QVariantList{5, "me"} << "AVSHOW1=me;VIEW=5" << true;
    // The passed name is dropped: both stream names end up empty and VIEW is 7, not 4.
    QTest::newRow("4 clears both") << QVariantList{4, "me"} << "AVSHOW1=;AVSHOW2=;VIEW=7" << false;
}

void TstFmsClient::avPublish()
{
    QFETCH(QVariantList, args);
    QFETCH(QString, expect);
    QFETCH(bool, publishes);
    AcquireProbe probe;
    // Has to be in place before the call, since a publish asks for the devices while the call
    // runs.
    Model::APP->SERVER_CAMERA = &probe;
    // Toggles on and no device yet: a publish that runs asks for the devices.
    apply(QStringLiteral("AVSHOW1=old;AVSHOW2=host;VIEW=7;USER.CAM_PUBLISH=1;USER.MIC_PUBLISH=1;USER.CAM=;USER.MIC="));
    m_fms->client()->invoke(QStringLiteral("AV_PUBLISH"), args);
    QCOMPARE(mismatches(expect), QStringList());
    QCOMPARE(probe.calls > 0, publishes);
}

void TstFmsClient::fcsStatAvShowRunsBothEvenWithoutViewType()
{
    apply(QStringLiteral("ALERT_STAT=200;VIEW=1;USER.VIEW=1;AVSHOW2=s"));
    // Any non-zero value will do: it makes the clearing checked at the end visible.
    Model::FMS->FMS_FCS_STAT_LTIME = 16;
    const auto r = m_fms->client()->invoke(QStringLiteral("FCS_STAT_AV_SHOW"), {QStringLiteral("204"), {}, {}});
    QVERIFY(r.has_value());
    // Accepted, but without a return value, unlike FCS_STAT, whose number fcsStat compares.
    QVERIFY(r->isNull());
    // 204 turns free video on, then the missing view type stops all video.
    QCOMPARE(m_log->keys.join(u' '), QStringLiteral("MSG_PAY_142@114 ACT_221:FMS"));
    QCOMPARE(mismatches(QStringLiteral("ALERT_STAT=114;AVSHOW2=;VIEW=5")), QStringList());
    QCOMPARE(Model::FMS->FMS_FCS_STAT_LTIME, 0u);
}

void TstFmsClient::serverStops_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("expect");
    // True when the call also ends the own streams, not just the ones being watched.
    QTest::addColumn<bool>("ownStopped");
    QTest::newRow("STOP_SHOW") << "STOP_SHOW"
                               << "AVSHOW1=me;AVSHOW2=h;CLIENT_STAT=0;SERVER_STAT_CAM=1;SERVER_STAT_MIC=1" << false;
    QTest::newRow("STOP_PUBLISH") << "STOP_PUBLISH"
                                  << "AVSHOW1=;AVSHOW2=;CLIENT_STAT=0;SERVER_STAT_CAM=0;SERVER_STAT_MIC=0" << true;
}

void TstFmsClient::serverStops()
{
    QFETCH(QString, method);
    QFETCH(QString, expect);
    QFETCH(bool, ownStopped);
    apply(QStringLiteral("VIEW=3;USER.VIEW=3;AVSHOW1=me;AVSHOW2=h;USER.CAM=1;USER.MIC=1;USER.CAM_PUBLISH=1;"
                         "USER.MIC_PUBLISH=1"));
    // Opens real streams in both directions, so that there is something for the server to stop.
    m_fms->AV_SHOW();
    m_fms->AV_PUBLISH();
    Model::FMS->CLIENT_STAT = 1;
    // Without this check the tests for null streams further down could pass because nothing was
    // ever opened.
    QVERIFY(Model::FMS->IN_NS && Model::FMS->SERVER_NS && Model::FMS->SERVER_NS_MIC);
    // Starting the streams may fire keys of its own; only those of the stop are compared.
    m_log->keys.clear();
    const auto r = m_fms->client()->invoke(method, {});
    QVERIFY(r.has_value());
    QCOMPARE(m_log->keys, QStringList{QStringLiteral("ACT_221:FMS")});
    QCOMPARE(mismatches(expect), QStringList());
    QVERIFY(!Model::FMS->IN_NS && !Model::FMS->IN_NS_MIC);
    // The left side is true only when both own streams are gone. For STOP_SHOW one surviving
    // stream is enough here, and the SERVER_STAT fields in the expected list cover camera and
    // microphone separately.
    QCOMPARE(!Model::FMS->SERVER_NS && !Model::FMS->SERVER_NS_MIC, ownStopped);
}

void TstFmsClient::chatStatReturnsItsCode()
{
    const auto r = m_fms->client()->invoke(QStringLiteral("CHAT_STAT"), {QStringLiteral("-777"), {}, {}});
    QVERIFY(r.has_value());
    QCOMPARE(r->toString(), QStringLiteral("-777"));
    QCOMPARE(m_log->keys, QStringList{QStringLiteral("ACT_235:[FMS,-777]")});
    const QVariantList payload = Model::getValue(Model::ACT_235).toList();
    // The log shows only a label for the first entry, so the pointer itself is compared: listeners
    // get the shared room record, not another one.
    QCOMPARE(payload.value(0).value<FmsModel *>(), Model::FMS);
}

void TstFmsClient::r1FillsALineInOrder()
{
    QVariantList args;
    // Fifteen different values, so two swapped fields cannot go unnoticed.
    for (int i = 0; i < 15; ++i)
        args << QStringLiteral("v%1").arg(i);
    args[4] = QStringLiteral("%u4E3B"); // lines are not decoded
    m_fms->client()->invoke(QStringLiteral("r1"), args);
    QCOMPARE(m_log->keys, QStringList{QStringLiteral("ACT_240:say")});
    const SayPtr s = Model::getValue(Model::ACT_240).value<SayPtr>();
    QVERIFY(s);
    // Listed in argument order, so this list is the call's layout: argument 4 is SAY, argument 13
    // is AID. A new field must go where the server sends it.
    const QStringList got = {s->LTIME, s->SEX, s->NAME,      s->COLOR,     s->SAY,  s->TONAME, s->AUTOTO, s->MOOD,
                             s->MUSIC, s->IP,  s->WORD_MOOD, s->WORD_SIGN, s->ROOM, s->AID,    s->TSEX};
    QStringList want;
    for (const QVariant &a : args)
        want << a.toString();
    QCOMPARE(got, want);
    // MID is not among the fifteen arguments and stays empty.
    QCOMPARE(s->MID, QString());
}

void TstFmsClient::liveBytes_data()
{
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<quint32>("time");
    // A NaN figure is shown as dashes, and a time of 00:00 counts as 0.
    QTest::newRow("NaN in, 00:00") << QVariantList{"NaN", "1234", "00:00", "x"} << "---"
                                   << "1234" << 0u;
    // The fraction is cut off, not rounded: 75.9 gives 75.
    QTest::newRow("figures") << QVariantList{"10", "20", "75.9", "x"} << "10"
                             << "20" << 75u;
    // -1 as the outgoing figure sets both figures to 0, even though 5 came in, and leaves the time
    // at the 9 set before the call.
    QTest::newRow("-1 clears") << QVariantList{"5", "-1", "", "x"} << "0"
                               << "0" << 9u;
    QTest::newRow("time not a number") << QVariantList{"1", "2", "soon"} << "1"
                                       << "2" << 0u;
}

void TstFmsClient::liveBytes()
{
    QFETCH(QVariantList, args);
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(quint32, time);
    // A starting value that no row sends, so an untouched time can be told from one set to 0.
    Model::FMS->TIME_SHOW = 9;
    m_fms->client()->invoke(QStringLiteral("LIVE_BYTES"), args);
    QCOMPARE(Model::FMS->IN_BYTES, in);
    QCOMPARE(Model::FMS->OUT_BYTES, out);
    QCOMPARE(Model::FMS->TIME_SHOW, time);
    QVERIFY(m_log->keys.isEmpty());
}

void TstFmsClient::closeResetsAndTellsTheRoom()
{
    apply(QStringLiteral("ALERT_STAT=116;LOAD_CHK=1"));
    m_fms->client()->invoke(QStringLiteral("close"), {});
    QCOMPARE(mismatches(QStringLiteral("ALERT_STAT=-1;LOAD_CHK=0;NAME=;AID=")), QStringList());
    QCOMPARE(m_log->keys, QStringList{QStringLiteral("NET_204:NetConnection.Connect.Closed")});
    // The object no longer hears the room's keys.
    m_log->keys.clear();
    Model::USER->VIEW = 1;
    Model::setValue(Model::CON_224);
    // The log still listens, so it records the key set here; a reaction from the FMS object would
    // add a second entry.
    QCOMPARE(m_log->keys, QStringList{QStringLiteral("CON_224")});
}

void TstFmsClient::acceptedAndUnknownCalls()
{
    const QStringList ignored = {QStringLiteral("FCS_STAT_UPDATE"), QStringLiteral("READ_STAT"), QStringLiteral("read"),
                                 QStringLiteral("read_array"), QStringLiteral("CONFORM_PUBLISH")};
    apply(QStringLiteral("ALERT_STAT=116;VIEW=2"));
    // These names are accepted, so the call has a value, but they must fire no key and change
    // neither status nor mode.
    for (const QString &m : ignored) {
        const auto r = m_fms->client()->invoke(m, {QStringLiteral("x"), QVariantList{}, 3});
        QVERIFY2(r.has_value(), qPrintable(m));
    }
    // A name the client does not know gives an empty result, which is how a caller can tell it
    // from an accepted call that does nothing.
    QVERIFY(!m_fms->client()->invoke(QStringLiteral("noSuchMethod"), {}).has_value());
    QVERIFY(m_log->keys.isEmpty());
    QCOMPARE(mismatches(QStringLiteral("ALERT_STAT=116;VIEW=2")), QStringList());
}

void TstFmsClient::garbageArgumentsDoNoHarm()
{
    FMS_CLIENT *c = m_fms->client();
    // An array may arrive as a map from index to value. Index 10 is the name for code 0, so NAME
    // becomes Far; the huge second index must not lead to a list of that length.
    QVariantMap sparse{{QStringLiteral("10"), QStringLiteral("Far")}, {QStringLiteral("999999999"), 1}};
    QVERIFY(c->invoke(QStringLiteral("FCS_STAT"), {QStringLiteral("0"), QVariantMap{}, sparse}).has_value());
    QCOMPARE(Model::FMS->NAME, QStringLiteral("Far"));
    QVERIFY(c->invoke(QStringLiteral("FCS_STAT"), {}).has_value());
    // Wrong types throughout: a fractional code, a number far beyond any integer range, and text
    // where the array belongs. From here on the test asks only that each call is accepted and
    // returns.
    QVERIFY(c->invoke(QStringLiteral("FCS_STAT"), {3.5, 1e300, QStringLiteral("not a list")}).has_value());
    QVERIFY(c->invoke(QStringLiteral("AV_SHOW"), {QStringLiteral("x"), QVariantList{}}).has_value());
    QVERIFY(c->invoke(QStringLiteral("r1"), {1}).has_value());
    QVERIFY(c->invoke(QStringLiteral("LIVE_BYTES"), {}).has_value());
    QVERIFY(c->invoke(QStringLiteral("CHAT_STAT"), {}).has_value());
}

// Both classes with Q_OBJECT are defined in this source file, so the generated moc code has to be
// included below, after their definitions; without it their meta-objects would be undefined at
// link time.
QTEST_MAIN(TstFmsClient)
#include "tst_fms_client.moc"
