// The media server's calls on the client, by calling the client object directly: every row of the
// room status state machine, the show and publish calls, chat status, chat lines and the byte report.
#include "chat/FMS.h"
#include "chat/FMS_CLIENT.h"
#include "chat/Unescape.h"
#include "roomprobe.h"

#include <QTest>
#include <memory>

using namespace roomtest;

class TstFmsClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Model::resetForTest();
        Model::getModel();
        m_fms = std::make_unique<FMS>(Model::USER, Model::ROOM);
        Model::FMS->NAME = QStringLiteral("Host");
        Model::FMS->AID = QStringLiteral("A100");
        Model::FMS->CONNECT_ID = QStringLiteral("ABC123");
        m_log = std::make_unique<KeyLog>();
    }
    void cleanup()
    {
        m_log.reset();
        m_fms.reset();
        Model::resetForTest();
    }

    void fcsStat_data();
    void fcsStat();
    void keysSeeTheRecordsOfTheirStep();
    void unescape_data();
    void unescape();
    void avShow_data();
    void avShow();
    void avPublish_data();
    void avPublish();
    void fcsStatAvShowRunsBothEvenWithoutViewType();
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
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("array");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("ret");
    QTest::addColumn<QString>("expect");

    const QString member = QStringLiteral("USER.NICKNAME=acc;USER.UIDPASSWORD=pw;USER.NAME=Me;");
    const QVariant none;
    // slots:             0      1 2 3     4   5  6  7 8  9  10
    const QString room0 = QStringLiteral("XYZ789|a|b|||||2|10|20|Hostess");
    const QString login = QStringLiteral("Named|a|b|M42|500|7|8|1|11|21|33");

    QTest::newRow("0 member logs in")
        << member + u"ALERT_STAT=-1;LOAD_CHK=-999" << "0" << none << room0 << "MSG_PAY_120@-1 MSG_PAY_121:Hostess@-1"
        << 100.0
        << "ALERT_STAT=0;CONNECT_ID=XYZ789;NAME=Hostess;LOAD_CHK=1;PAY5=2;PAY6=10;PAY7=20;LOGON_STAT=-999;USER.U_ID=";
    QTest::newRow("0 guest") << "ALERT_STAT=-1"
                             << "0" << none << room0 << "MSG_PAY_121:Hostess@-1" << 100.0
                             << "ALERT_STAT=0;LOGON_STAT=0;LOAD_CHK=1";
    QTest::newRow("0 while busy one-to-one")
        << "ALERT_STAT=-233"
        << "0" << none << room0 << "" << 100.0 << "ALERT_STAT=-233;CONNECT_ID=XYZ789;NAME=Hostess;LOAD_CHK=1;PAY6=10";
    QTest::newRow("0 zero prices kept out") << "ALERT_STAT=-1;PAY5=4;PAY6=9;PAY7=99"
                                            << "0" << none << "XYZ789|a|b|||||0|0|0|Hostess"
                                            << "MSG_PAY_121:Hostess@-1" << 100.0 << "PAY5=4;PAY6=9;PAY7=99";
    QTest::newRow("0 empty id and name kept") << "ALERT_STAT=-1"
                                              << "0" << none << "||||||||||"
                                              << "MSG_PAY_121:Host@-1" << 100.0 << "CONNECT_ID=ABC123;NAME=Host";
    QTest::newRow("0 with log-in pending sends none")
        << member + u"ALERT_STAT=7;LOGON_STAT=-999" << "0" << none << room0 << "MSG_PAY_120@7 MSG_PAY_121:Hostess@7"
        << 100.0 << "LOGON_STAT=-999";
    QTest::newRow("0 logged in already") << member + u"ALERT_STAT=1;LOGON_STAT=1" << "0" << none << room0
                                         << "MSG_PAY_121:Hostess@1" << 100.0 << "LOGON_STAT=1;ALERT_STAT=0";
    QTest::newRow("0 no array") << "ALERT_STAT=-1"
                                << "0" << none << "-"
                                << "MSG_PAY_121:Host@-1" << 100.0 << "ALERT_STAT=0;LOAD_CHK=1";

    QTest::newRow("1 keeps a guest name")
        << "USER.NAME=Guest7;ALERT_STAT=0"
        << "1" << none << login << "MSG_PAY_122@0" << 1.0
        << "LOGON_STAT=1;USER.NAME=Guest7;USER.U_ID=M42;USER.UP2_AC=500;USER.UP2_AC2=7;USER.UP2_AC3=8;"
           "ALERT_STAT=1;PAY5=1;PAY6=11;PAY7=21;TOTAL_PAY=33";
    QTest::newRow("1 empty name from slot 0") << "ALERT_STAT=0"
                                              << "1" << none << login << "MSG_PAY_122@0" << 1.0 << "USER.NAME=Named";
    QTest::newRow("1 short array") << "ALERT_STAT=0;TOTAL_PAY=5"
                                   << "1" << none << "Named"
                                   << "MSG_PAY_122@0" << 1.0 << "USER.U_ID=;USER.UP2_AC=NaN;TOTAL_PAY=5;ALERT_STAT=1";
    QTest::newRow("1 spent undefined") << "ALERT_STAT=0;TOTAL_PAY=5"
                                       << "1" << none << "N|a|b|M|1|1|1|1|1|1|undefined"
                                       << "MSG_PAY_122@0" << 1.0 << "TOTAL_PAY=5";

    QTest::newRow("2 member") << member + u"ALERT_STAT=0;LOGON_STAT=-999" << "2" << none << "-"
                              << "MSG_PAY_125@0" << 1.0 << "LOGON_STAT=-1;ALERT_STAT=0";
    QTest::newRow("2 no member") << "ALERT_STAT=0;LOGON_STAT=-999"
                                 << "2" << none << "-"
                                 << "MSG_PAY_126@0" << 1.0 << "LOGON_STAT=-1;ALERT_STAT=0";
    QTest::newRow("3 first") << "ALERT_STAT=0"
                             << "3" << none << "-"
                             << "" << 0.0 << "LOGON_STAT=-1;ALERT_STAT=3";
    QTest::newRow("3 again") << "ALERT_STAT=3"
                             << "3" << none << "-"
                             << "MSG_PAY_127@3" << 0.0 << "LOGON_STAT=-1";
    QTest::newRow("4 first") << "ALERT_STAT=0"
                             << "4" << none << "-"
                             << "" << 0.0 << "ALERT_STAT=4";
    QTest::newRow("4 again") << "ALERT_STAT=4"
                             << "4" << none << "-"
                             << "MSG_PAY_128@4" << 0.0 << "LOGON_STAT=-1";
    QTest::newRow("5 first") << "ALERT_STAT=0"
                             << "5" << none << "-"
                             << "" << 0.0 << "ALERT_STAT=5";
    QTest::newRow("5 again") << "ALERT_STAT=5"
                             << "5" << none << "-"
                             << "MSG_PAY_129:ABC123@5" << 0.0 << "LOGON_STAT=-1";
    QTest::newRow("7 first keeps log-in state") << "ALERT_STAT=0;LOGON_STAT=-999"
                                                << "7" << none << "-"
                                                << "" << 0.0 << "ALERT_STAT=7;LOGON_STAT=-999";
    QTest::newRow("7 again") << "ALERT_STAT=7;LOGON_STAT=-999"
                             << "7" << none << "-"
                             << "MSG_PAY_130:ABC123@7" << 0.0 << "LOGON_STAT=-999";
    QTest::newRow("6 full") << "ALERT_STAT=0"
                            << "6" << QVariant(QStringLiteral("50")) << "-"
                            << "MSG_PAY_131:50@0" << 0.0 << "ALERT_STAT=6;LOGON_STAT=-1";
    QTest::newRow("6 again") << "ALERT_STAT=6"
                             << "6" << QVariant(QStringLiteral("50")) << "-"
                             << "MSG_PAY_131:50@6" << 0.0 << "ALERT_STAT=6";

    QTest::newRow("201 ends paid video") << "ALERT_STAT=117;VIEW=3;USER.VIEW=3;USER.UP2_AC=90"
                                         << "201" << none << "||||||||||"
                                         << "ACT_221:FMS MSG_PAY_138@115" << 1.0
                                         << "ALERT_STAT=115;VIEW=1;USER.VIEW=1;USER.UP2_AC=0";
    QTest::newRow("2020 asked") << "ALERT_STAT=106;VIEW=1;AVSHOW2=h1"
                                << "2020" << none << "-"
                                << "ACT_222:stream MSG_PAY_147@106" << 1.0 << "VIEW=2;ALERT_STAT=106";
    QTest::newRow("202 running keeps empty balance")
        << "ALERT_STAT=116;USER.UP2_AC=100;AVSHOW2=h1"
        << "202" << none << "|||||4|5|3|12|22|40"
        << "ACT_222:stream MSG_PAY_149@116" << 1.0
        << "VIEW=2;USER.VIEW=2;ALERT_STAT=116;USER.UP2_AC=100;USER.UP2_AC2=4;USER.UP2_AC3=5;PAY5=3;PAY6=12;"
           "PAY7=22;TOTAL_PAY=40";
    QTest::newRow("202 running without array") << "ALERT_STAT=116;USER.UP2_AC=100"
                                               << "202" << none << "-"
                                               << "MSG_PAY_149@116" << 1.0 << "USER.UP2_AC=100;VIEW=2";
    QTest::newRow("2030 asked") << "ALERT_STAT=107;VIEW=3;AVSHOW2=h1"
                                << "2030" << none << "-"
                                << "ACT_222:stream MSG_PAY_155@107" << 1.0 << "ALERT_STAT=107;VIEW=3";
    QTest::newRow("203 running") << "ALERT_STAT=117;AVSHOW2=h1"
                                 << "203" << none << "||||60"
                                 << "ACT_222:stream MSG_PAY_157@117" << 1.0
                                 << "VIEW=3;USER.VIEW=3;ALERT_STAT=117;USER.UP2_AC=60";
    QTest::newRow("2000 accepts one-to-many") << "ALERT_STAT=106;VIEW=2;USER.VIEW=1"
                                              << "2000" << none << "-"
                                              << "MSG_PAY_148@116" << 1.0 << "ALERT_STAT=116;VIEW=2;USER.VIEW=2";
    QTest::newRow("2000 accepts one-to-one") << "ALERT_STAT=107;VIEW=3;USER.VIEW=1"
                                             << "2000" << none << "-"
                                             << "MSG_PAY_156@117" << 1.0 << "ALERT_STAT=117;VIEW=3;USER.VIEW=3";
    QTest::newRow("2000 with nothing asked") << "ALERT_STAT=200;VIEW=1;USER.VIEW=1"
                                             << "2000" << none << "|||||||4|14|24"
                                             << "" << 1.0 << "ALERT_STAT=200;VIEW=1;USER.VIEW=1;PAY5=4;PAY6=14;PAY7=24";
    QTest::newRow("-2000 declined") << "ALERT_STAT=106;VIEW=2;USER.VIEW=1"
                                    << "-2000" << none << "-"
                                    << "MSG_PAY_163@106" << 1.0 << "ALERT_STAT=200;VIEW=2;USER.VIEW=1";
    QTest::newRow("204 free one-to-many") << "ALERT_STAT=200"
                                          << "204" << none << "-"
                                          << "MSG_PAY_142@114" << 1.0 << "VIEW=5;USER.VIEW=5;ALERT_STAT=114";
    QTest::newRow("205 free video") << "ALERT_STAT=200"
                                    << "205" << none << "-"
                                    << "MSG_PAY_143@200" << 1.0 << "VIEW=5;USER.VIEW=5;ALERT_STAT=115";
    QTest::newRow("-205 countdown") << "ALERT_STAT=116;VIEW=2;USER.VIEW=2;ALERT_STAT_TIME=99"
                                    << "-205" << QVariant(QStringLiteral("30")) << "-"
                                    << "ACT_221:FMS MSG_PAY_146:30@-205" << 1.0
                                    << "VIEW=1;USER.VIEW=1;ALERT_STAT=-205;ALERT_STAT_TIME=30";
    QTest::newRow("-204 not a number") << "ALERT_STAT=200;USER.VIEW=1;ALERT_STAT_TIME=99"
                                       << "-204" << QVariant(QStringLiteral("soon")) << "-"
                                       << "MSG_PAY_146:0@-204" << 1.0 << "ALERT_STAT=-204;ALERT_STAT_TIME=0";
    QTest::newRow("1160 smaller countdown wins")
        << "ALERT_STAT=116;VIEW=2;USER.VIEW=2;ALERT_STAT_TIME=30"
        << "1160" << QVariant(QStringLiteral("60")) << "-"
        << "MSG_PAY_151:30@1160" << 1.0 << "VIEW=3;USER.VIEW=2;ALERT_STAT=1160;ALERT_STAT_TIME=30";
    QTest::newRow("1160 new smaller countdown") << "ALERT_STAT=116;VIEW=2;USER.VIEW=2;ALERT_STAT_TIME=30"
                                                << "1160" << QVariant(20.0) << "-"
                                                << "MSG_PAY_151:20@1160" << 1.0 << "ALERT_STAT_TIME=20";
    QTest::newRow("-2330 busy one-to-one")
        << "ALERT_STAT=116;VIEW=2;USER.VIEW=2;ALERT_STAT_TIME=0"
        << "-2330" << QVariant(QStringLiteral("45")) << "-"
        << "MSG_PAY_159:116@116 ACT_221:FMS" << 1.0 << "VIEW=3;USER.VIEW=1;ALERT_STAT=-233;ALERT_STAT_TIME=45";
    QTest::newRow("-233 while watching") << "ALERT_STAT=116;VIEW=2;USER.VIEW=2"
                                         << "-233" << none << "-"
                                         << "MSG_PAY_159:116@116 ACT_221:FMS" << 1.0
                                         << "VIEW=3;USER.VIEW=1;ALERT_STAT=-233";
    QTest::newRow("-233 in one-to-one room")
        << "ALERT_STAT=200;VIEW=3;USER.VIEW=1"
        << "-233" << none << "-"
        << "MSG_PAY_159:200@200 ACT_221:FMS" << 1.0 << "VIEW=3;USER.VIEW=1;ALERT_STAT=-233";
    QTest::newRow("-233 text chat") << "ALERT_STAT=200;VIEW=1;USER.VIEW=1"
                                    << "-233" << none << "-"
                                    << "MSG_PAY_159:200@200" << 1.0 << "VIEW=3;ALERT_STAT=-233";
    QTest::newRow("-2220 busy one-to-many")
        << "ALERT_STAT=200;VIEW=1;USER.VIEW=5;ALERT_STAT_TIME=10"
        << "-2220" << QVariant(QStringLiteral("8")) << "-"
        << "MSG_PAY_152:200@200 ACT_221:FMS" << 1.0 << "ALERT_STAT=-222;VIEW=2;USER.VIEW=1;ALERT_STAT_TIME=8";
    QTest::newRow("-222 no countdown") << "ALERT_STAT=200;VIEW=1;USER.VIEW=1;ALERT_STAT_TIME=10"
                                       << "-222" << QVariant(QStringLiteral("8")) << "-"
                                       << "MSG_PAY_152:200@200" << 1.0 << "ALERT_STAT=-222;VIEW=2;ALERT_STAT_TIME=10";
    QTest::newRow("200 online") << "ALERT_STAT=116;VIEW=2;USER.VIEW=2"
                                << "200" << none << "|||||||1|2|3"
                                << "MSG_PAY_164@116 ACT_221:FMS" << 1.0
                                << "ALERT_STAT=200;VIEW=1;USER.VIEW=1;PAY5=1;PAY6=2;PAY7=3";
    QTest::newRow("-200 offline") << "ALERT_STAT=116;VIEW=2;USER.VIEW=2"
                                  << "-200" << none << "-"
                                  << "ACT_221:FMS MSG_PAY_165:Host@116" << 0.0 << "ALERT_STAT=-200;USER.VIEW=1";
    QTest::newRow("-200 again") << "ALERT_STAT=-200;USER.VIEW=1"
                                << "-200" << none << "-"
                                << "MSG_PAY_165:Host@-200" << 0.0 << "ALERT_STAT=-200";
    QTest::newRow("-300 logged out") << "ALERT_STAT=116;VIEW=2;USER.VIEW=2"
                                     << "-300" << none << "-"
                                     << "MSG_PAY_165:Host@116 ACT_221:FMS" << 0.0 << "ALERT_STAT=-300;USER.VIEW=2";
    QTest::newRow("unknown code") << "ALERT_STAT=116;VIEW=2;USER.VIEW=2"
                                  << "12345" << none << room0 << "" << 1.0
                                  << "ALERT_STAT=116;VIEW=2;USER.VIEW=2;NAME=Host";
    QTest::newRow("decoded before use") << "ALERT_STAT=-1"
                                        << "0" << none << "%41BC%31%323|||||||1|2|3|%u4E3B%u6301"
                                        << QString::fromUtf8("MSG_PAY_121:主持@-1") << 100.0
                                        << QString::fromUtf8("CONNECT_ID=ABC123;NAME=主持");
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
    const auto result = m_fms->client()->invoke(QStringLiteral("FCS_STAT"), {code, data, roomtest::array(array)});
    QVERIFY(result.has_value());
    QCOMPARE(result->toDouble(), ret);
    QCOMPARE(m_log->keys.join(u' '), keys);
    QCOMPARE(mismatches(expect), QStringList());
    QCOMPARE(Model::FMS->FMS_FCS_STAT_LTIME, 0u);
}

void TstFmsClient::keysSeeTheRecordsOfTheirStep()
{
    // MSG_PAY_159's listener runs before the modes change; MSG_PAY_142's after.
    QStringList seen;
    m_log->onKey = [&seen](const QString &key) {
        if (key.startsWith(u"MSG_PAY_"))
            seen << key + u'/' + field(QStringLiteral("VIEW")) + u'/' + field(QStringLiteral("USER.VIEW"));
    };
    apply(QStringLiteral("ALERT_STAT=116;VIEW=2;USER.VIEW=2"));
    m_fms->client()->FCS_STAT(QStringLiteral("-233"), {}, {});
    m_fms->client()->FCS_STAT(QStringLiteral("204"), {}, {});
    QCOMPARE(seen, (QStringList{QStringLiteral("MSG_PAY_159/2/2"), QStringLiteral("MSG_PAY_142/5/5")}));
}

void TstFmsClient::unescape_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("unicode") << "%u4E3B%u6301" << QString::fromUtf8("主持");
    QTest::newRow("two digits") << "%41"
                                << "A";
    QTest::newRow("latin-1 not utf-8") << "%E9" << QString(QChar(0xE9));
    QTest::newRow("bad digits") << "%ZZ"
                                << "%ZZ";
    QTest::newRow("plus stays") << "a+b"
                                << "a+b";
    QTest::newRow("lone percent at end") << "50%"
                                         << "50%";
    QTest::newRow("short unicode falls back") << "%u4E"
                                              << "%u4E";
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
    QTest::addColumn<QString>("slot");

    QTest::newRow("2 plays") << "ALERT_STAT=200;VIEW=1" << QVariantList{2, "Hostess", "s2", "TEL"} << "ACT_222:stream"
                             << "ALERT_STAT=116;AVSHOW2=s2;VIEW=2;USER.TYPE=TEL;USER.VIEW=0"
                             << "Hostess//1";
    QTest::newRow("2 keeps asked") << "ALERT_STAT=106;VIEW=1" << QVariantList{2, "H", "s2"} << "ACT_222:stream"
                                   << "ALERT_STAT=106;VIEW=2"
                                   << "H//1";
    QTest::newRow("3 stops free video first")
        << "ALERT_STAT=115;VIEW=5" << QVariantList{3, "H", "s3", "VIDEO"} << "ACT_221:FMS ACT_222:stream"
        << "ALERT_STAT=117;AVSHOW2=s3;VIEW=3;USER.TYPE="
        << "H//3";
    QTest::newRow("3 keeps asked") << "ALERT_STAT=107;VIEW=1" << QVariantList{3, "H", "s3"} << "ACT_222:stream"
                                   << "ALERT_STAT=107;VIEW=3"
                                   << "H//3";
    QTest::newRow("4 free one-to-many") << "ALERT_STAT=200;VIEW=1" << QVariantList{4, "H", "s4"} << "ACT_222:stream"
                                        << "ALERT_STAT=114;VIEW=5;AVSHOW2=s4"
                                        << "H//1";
    QTest::newRow("5 free video") << "ALERT_STAT=200;VIEW=1" << QVariantList{5, "H", "s5"} << "ACT_222:stream"
                                  << "ALERT_STAT=115;VIEW=5"
                                  << "H//1";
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
    QVERIFY(video);
    QCOMPARE(video->NAME + u'/' + video->CONNECT_ID + u'/' + video->STAT, slot);
}

void TstFmsClient::avPublish_data()
{
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("expect");
    QTest::newRow("1") << QVariantList{1, "me"} << "AVSHOW1=me;VIEW=1;AVSHOW2=host";
    QTest::newRow("2") << QVariantList{2, "me"} << "AVSHOW1=me;VIEW=2";
    QTest::newRow("3") << QVariantList{3, "me"} << "AVSHOW1=me;VIEW=3";
    QTest::newRow("5") << QVariantList{5, "me"} << "AVSHOW1=me;VIEW=5";
    QTest::newRow("4 clears both") << QVariantList{4, "me"} << "AVSHOW1=;AVSHOW2=;VIEW=7";
}

void TstFmsClient::avPublish()
{
    QFETCH(QVariantList, args);
    QFETCH(QString, expect);
    apply(QStringLiteral("AVSHOW1=old;AVSHOW2=host;VIEW=7"));
    m_fms->client()->invoke(QStringLiteral("AV_PUBLISH"), args);
    QCOMPARE(mismatches(expect), QStringList());
}

void TstFmsClient::fcsStatAvShowRunsBothEvenWithoutViewType()
{
    apply(QStringLiteral("ALERT_STAT=200;VIEW=1;USER.VIEW=1;AVSHOW2=s"));
    Model::FMS->FMS_FCS_STAT_LTIME = 16;
    const auto r = m_fms->client()->invoke(QStringLiteral("FCS_STAT_AV_SHOW"), {QStringLiteral("204"), {}, {}});
    QVERIFY(r.has_value());
    QVERIFY(r->isNull());
    // 204 turns free video on, then the missing view type stops all video.
    QCOMPARE(m_log->keys.join(u' '), QStringLiteral("MSG_PAY_142@114 ACT_221:FMS"));
    QCOMPARE(mismatches(QStringLiteral("ALERT_STAT=114;AVSHOW2=;VIEW=5")), QStringList());
    QCOMPARE(Model::FMS->FMS_FCS_STAT_LTIME, 0u);
}

void TstFmsClient::chatStatReturnsItsCode()
{
    const auto r = m_fms->client()->invoke(QStringLiteral("CHAT_STAT"), {QStringLiteral("-777"), {}, {}});
    QVERIFY(r.has_value());
    QCOMPARE(r->toString(), QStringLiteral("-777"));
    QCOMPARE(m_log->keys, QStringList{QStringLiteral("ACT_235:[FMS,-777]")});
    const QVariantList payload = Model::getValue(Model::ACT_235).toList();
    QCOMPARE(payload.value(0).value<FmsModel *>(), Model::FMS);
}

void TstFmsClient::r1FillsALineInOrder()
{
    QVariantList args;
    for (int i = 0; i < 15; ++i)
        args << QStringLiteral("v%1").arg(i);
    args[4] = QStringLiteral("%u4E3B"); // lines are not decoded
    m_fms->client()->invoke(QStringLiteral("r1"), args);
    QCOMPARE(m_log->keys, QStringList{QStringLiteral("ACT_240:say")});
    const SayPtr s = Model::getValue(Model::ACT_240).value<SayPtr>();
    QVERIFY(s);
    const QStringList got = {s->LTIME, s->SEX, s->NAME,      s->COLOR,     s->SAY,  s->TONAME, s->AUTOTO, s->MOOD,
                             s->MUSIC, s->IP,  s->WORD_MOOD, s->WORD_SIGN, s->ROOM, s->AID,    s->TSEX};
    QStringList want;
    for (const QVariant &a : args)
        want << a.toString();
    QCOMPARE(got, want);
    QCOMPARE(s->MID, QString());
}

void TstFmsClient::liveBytes_data()
{
    QTest::addColumn<QVariantList>("args");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<quint32>("time");
    QTest::newRow("NaN in, 00:00") << QVariantList{"NaN", "1234", "00:00", "x"} << "---"
                                   << "1234" << 0u;
    QTest::newRow("figures") << QVariantList{"10", "20", "75.9", "x"} << "10"
                             << "20" << 75u;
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
    QCOMPARE(m_log->keys, QStringList{QStringLiteral("CON_224")});
}

void TstFmsClient::acceptedAndUnknownCalls()
{
    const QStringList ignored = {QStringLiteral("FCS_STAT_UPDATE"), QStringLiteral("READ_STAT"), QStringLiteral("read"),
                                 QStringLiteral("read_array"), QStringLiteral("CONFORM_PUBLISH")};
    apply(QStringLiteral("ALERT_STAT=116;VIEW=2"));
    for (const QString &m : ignored) {
        const auto r = m_fms->client()->invoke(m, {QStringLiteral("x"), QVariantList{}, 3});
        QVERIFY2(r.has_value(), qPrintable(m));
    }
    QVERIFY(!m_fms->client()->invoke(QStringLiteral("noSuchMethod"), {}).has_value());
    QVERIFY(m_log->keys.isEmpty());
    QCOMPARE(mismatches(QStringLiteral("ALERT_STAT=116;VIEW=2")), QStringList());
}

void TstFmsClient::garbageArgumentsDoNoHarm()
{
    FMS_CLIENT *c = m_fms->client();
    QVariantMap sparse{{QStringLiteral("10"), QStringLiteral("Far")}, {QStringLiteral("999999999"), 1}};
    QVERIFY(c->invoke(QStringLiteral("FCS_STAT"), {QStringLiteral("0"), QVariantMap{}, sparse}).has_value());
    QCOMPARE(Model::FMS->NAME, QStringLiteral("Far"));
    QVERIFY(c->invoke(QStringLiteral("FCS_STAT"), {}).has_value());
    QVERIFY(c->invoke(QStringLiteral("FCS_STAT"), {3.5, 1e300, QStringLiteral("not a list")}).has_value());
    QVERIFY(c->invoke(QStringLiteral("AV_SHOW"), {QStringLiteral("x"), QVariantList{}}).has_value());
    QVERIFY(c->invoke(QStringLiteral("r1"), {1}).has_value());
    QVERIFY(c->invoke(QStringLiteral("LIVE_BYTES"), {}).has_value());
    QVERIFY(c->invoke(QStringLiteral("CHAT_STAT"), {}).has_value());
}

QTEST_MAIN(TstFmsClient)
#include "tst_fms_client.moc"
