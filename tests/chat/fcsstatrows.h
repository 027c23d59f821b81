// The rows of the room status state machine, shared by the direct test of the client object and
// the one over a real RTMP connection.
#pragma once

#include <QTest>
#include <QVariant>

namespace roomtest {

//! Columns: setup (fields before the call), code, data, array ("-" none, "#" a null element),
//! keys fired in order ("KEY:payload@ALERT_STAT as the listener saw it"), the value returned and
//! the fields expected after the call.
inline void addFcsStatRows()
{
    // A row streams its seven values in this column order and with these exact types. QTest
    // asserts on a type mismatch, which is why the return values are written 100.0 and 1.0, not
    // 100 and 1.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("code");
    // A QVariant column lets a row hand over nothing, text such as "50" or a number such as 20.0,
    // so both forms of a countdown can be tried.
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("array");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("ret");
    QTest::addColumn<QString>("expect");

    // The trailing semicolon lets a row append its own fields directly. A field named again later
    // in the setup wins, because the parts are applied from left to right.
    const QString member = QStringLiteral("USER.NICKNAME=acc;USER.UIDPASSWORD=pw;USER.NAME=Me;");
    const QVariant none;
    // slots:             0      1 2 3     4   5  6  7 8  9  10
    const QString room0 = QStringLiteral("XYZ789|a|b|||||2|10|20|Hostess");
    // Counted from 0, room0 holds the connect id in slot 0, three prices in slots 7 to 9 and the
    // host's name in slot 10. In login, slot 0 is the user's name, slot 3 the member id, slots 4
    // to 6 the balances, slots 7 to 9 the prices and slot 10 the amount spent.
    const QString login = QStringLiteral("Named|a|b|M42|500|7|8|1|11|21|33");

    // Both keys are seen at -1 although the status ends at 0, so the new status must be stored
    // after the keys fire. The payload Hostess shows that the name from slot 10 is stored before
    // them.
    QTest::newRow("0 member logs in")
        << member + u"ALERT_STAT=-1;LOAD_CHK=-999" << "0" << none << room0 << "MSG_PAY_120@-1 MSG_PAY_121:Hostess@-1"
        << 100.0
        << "ALERT_STAT=0;CONNECT_ID=XYZ789;NAME=Hostess;LOAD_CHK=1;PAY5=2;PAY6=10;PAY7=20;LOGON_STAT=-999;USER.U_ID=";
    // Without the three member fields MSG_PAY_120 is missing and the log-in state ends at 0
    // instead of -999.
    QTest::newRow("0 guest") << "ALERT_STAT=-1"
                             << "0" << none << room0 << "MSG_PAY_121:Hostess@-1" << 100.0
                             << "ALERT_STAT=0;LOGON_STAT=0;LOAD_CHK=1";
    // The array is still read here, as id, name and price change, but status -233 survives and no
    // key fires.
    QTest::newRow("0 while busy one-to-one")
        << "ALERT_STAT=-233"
        << "0" << none << room0 << "" << 100.0 << "ALERT_STAT=-233;CONNECT_ID=XYZ789;NAME=Hostess;LOAD_CHK=1;PAY6=10";
    // A price of 0 in slots 7 to 9 does not overwrite the held one: 4, 9 and 99 stay.
    QTest::newRow("0 zero prices kept out") << "ALERT_STAT=-1;PAY5=4;PAY6=9;PAY7=99"
                                            << "0" << none << "XYZ789|a|b|||||0|0|0|Hostess"
                                            << "MSG_PAY_121:Hostess@-1" << 100.0 << "PAY5=4;PAY6=9;PAY7=99";
    // Ten bars make eleven empty slots. ABC123 and Host appear in no setup of this table, so the
    // test that runs the rows has to store them in CONNECT_ID and NAME before it applies the
    // setup.
    QTest::newRow("0 empty id and name kept") << "ALERT_STAT=-1"
                                              << "0" << none << "||||||||||"
                                              << "MSG_PAY_121:Host@-1" << 100.0 << "CONNECT_ID=ABC123;NAME=Host";
    QTest::newRow("0 with log-in pending sends none")
        << member + u"ALERT_STAT=7;LOGON_STAT=-999" << "0" << none << room0 << "MSG_PAY_120@7 MSG_PAY_121:Hostess@7"
        << 100.0 << "LOGON_STAT=-999";
    // With LOGON_STAT at 1 the full member fields no longer bring MSG_PAY_120, yet the room status
    // still drops from 1 to 0.
    QTest::newRow("0 logged in already") << member + u"ALERT_STAT=1;LOGON_STAT=1" << "0" << none << room0
                                         << "MSG_PAY_121:Hostess@1" << 100.0 << "LOGON_STAT=1;ALERT_STAT=0";
    // A missing array is no failure: the held name Host goes out as payload, and the connection
    // counts as up.
    QTest::newRow("0 no array") << "ALERT_STAT=-1"
                                << "0" << none << "-"
                                << "MSG_PAY_121:Host@-1" << 100.0 << "ALERT_STAT=0;LOAD_CHK=1";

    // Slot 0 offers the name Named, but a name the user already has is kept. The id, balances,
    // prices and amount spent are taken from the array all the same.
    QTest::newRow("1 keeps a guest name")
        << "USER.NAME=Guest7;ALERT_STAT=0"
        << "1" << none << login << "MSG_PAY_122@0" << 1.0
        << "LOGON_STAT=1;USER.NAME=Guest7;USER.U_ID=M42;USER.UP2_AC=500;USER.UP2_AC2=7;USER.UP2_AC3=8;"
           "ALERT_STAT=1;PAY5=1;PAY6=11;PAY7=21;TOTAL_PAY=33";
    QTest::newRow("1 empty name from slot 0") << "ALERT_STAT=0"
                                              << "1" << none << login << "MSG_PAY_122@0" << 1.0 << "USER.NAME=Named";
    // With one slot present, the missing slot 3 empties the id, the missing slot 4 makes the
    // balance NaN and the missing slot 10 leaves 5 as the amount spent. NaN can be expected here
    // because fields are compared as text; as numbers, NaN would not equal itself.
    QTest::newRow("1 short array") << "ALERT_STAT=0;TOTAL_PAY=5"
                                   << "1" << none << "Named"
                                   << "MSG_PAY_122@0" << 1.0 << "USER.U_ID=;USER.UP2_AC=NaN;TOTAL_PAY=5;ALERT_STAT=1";
    // The text "undefined" in slot 10 counts as no value, so the held 5 stays.
    QTest::newRow("1 spent undefined") << "ALERT_STAT=0;TOTAL_PAY=5"
                                       << "1" << none << "N|a|b|M|1|1|1|1|1|1|undefined"
                                       << "MSG_PAY_122@0" << 1.0 << "TOTAL_PAY=5";

    // Code 2 ends a pending log-in, from -999 to -1, and leaves the room status alone. Whether
    // member fields are filled decides between MSG_PAY_125 here and MSG_PAY_126 in the next row.
    QTest::newRow("2 member") << member + u"ALERT_STAT=0;LOGON_STAT=-999" << "2" << none << "-"
                              << "MSG_PAY_125@0" << 1.0 << "LOGON_STAT=-1;ALERT_STAT=0";
    QTest::newRow("2 no member") << "ALERT_STAT=0;LOGON_STAT=-999"
                                 << "2" << none << "-"
                                 << "MSG_PAY_126@0" << 1.0 << "LOGON_STAT=-1;ALERT_STAT=0";
    // Codes 3, 4, 5 and 7 share a pattern: the first report just stores the code as room status,
    // and a report that finds that code already stored fires the key. Each needs its pair of rows,
    // since the first one alone would also pass if the key were lost.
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
    // The payload ABC123 is the held connect id, not something the report brought: this row has
    // neither data nor array.
    QTest::newRow("5 again") << "ALERT_STAT=5"
                             << "5" << none << "-"
                             << "MSG_PAY_129:ABC123@5" << 0.0 << "LOGON_STAT=-1";
    // Code 7 leaves a pending log-in at -999, where codes 3, 4 and 5 end with LOGON_STAT at -1.
    QTest::newRow("7 first keeps log-in state") << "ALERT_STAT=0;LOGON_STAT=-999"
                                                << "7" << none << "-"
                                                << "" << 0.0 << "ALERT_STAT=7;LOGON_STAT=-999";
    QTest::newRow("7 again") << "ALERT_STAT=7;LOGON_STAT=-999"
                             << "7" << none << "-"
                             << "MSG_PAY_130:ABC123@7" << 0.0 << "LOGON_STAT=-999";
    // Unlike codes 3, 4, 5 and 7, code 6 fires on the first report too, with the data value 50 as
    // payload. The key is seen at 0, before 6 is stored.
    QTest::newRow("6 full") << "ALERT_STAT=0"
                            << "6" << QVariant(QStringLiteral("50")) << "-"
                            << "MSG_PAY_131:50@0" << 0.0 << "ALERT_STAT=6;LOGON_STAT=-1";
    QTest::newRow("6 again") << "ALERT_STAT=6"
                             << "6" << QVariant(QStringLiteral("50")) << "-"
                             << "MSG_PAY_131:50@6" << 0.0 << "ALERT_STAT=6";

    // An empty slot 4 sets the balance to 0 here, while code 202 below keeps the held balance for
    // the same empty slot. MSG_PAY_138 is seen at 115, so the status changes before that key.
    QTest::newRow("201 ends paid video") << "ALERT_STAT=117;VIEW=3;USER.VIEW=3;USER.UP2_AC=90"
                                         << "201" << none << "||||||||||"
                                         << "ACT_221:FMS MSG_PAY_138@115" << 1.0
                                         << "ALERT_STAT=115;VIEW=1;USER.VIEW=1;USER.UP2_AC=0";
    // Status 106 means the user asked for one-to-many video. Code 2020 starts the host's stream
    // and sets VIEW to 2, but the status stays 106 until 2000 or -2000 answers.
    QTest::newRow("2020 asked") << "ALERT_STAT=106;VIEW=1;AVSHOW2=h1"
                                << "2020" << none << "-"
                                << "ACT_222:stream MSG_PAY_147@106" << 1.0 << "VIEW=2;ALERT_STAT=106";
    // Slot 4 is empty, so the balance of 100 stays. Slots 5 to 10 bring 4 and 5 as the other
    // balances, 3, 12 and 22 as prices and 40 as the amount spent.
    QTest::newRow("202 running keeps empty balance")
        << "ALERT_STAT=116;USER.UP2_AC=100;AVSHOW2=h1"
        << "202" << none << "|||||4|5|3|12|22|40"
        << "ACT_222:stream MSG_PAY_149@116" << 1.0
        << "VIEW=2;USER.VIEW=2;ALERT_STAT=116;USER.UP2_AC=100;USER.UP2_AC2=4;USER.UP2_AC3=5;PAY5=3;PAY6=12;"
           "PAY7=22;TOTAL_PAY=40";
    // AVSHOW2 is not set up here, so the stream key ACT_222 is absent although the video mode
    // still becomes 2.
    QTest::newRow("202 running without array") << "ALERT_STAT=116;USER.UP2_AC=100"
                                               << "202" << none << "-"
                                               << "MSG_PAY_149@116" << 1.0 << "USER.UP2_AC=100;VIEW=2";
    QTest::newRow("2030 asked") << "ALERT_STAT=107;VIEW=3;AVSHOW2=h1"
                                << "2030" << none << "-"
                                << "ACT_222:stream MSG_PAY_155@107" << 1.0 << "ALERT_STAT=107;VIEW=3";
    // Four bars put 60 into slot 4, and a filled slot does replace the balance.
    QTest::newRow("203 running") << "ALERT_STAT=117;AVSHOW2=h1"
                                 << "203" << none << "||||60"
                                 << "ACT_222:stream MSG_PAY_157@117" << 1.0
                                 << "VIEW=3;USER.VIEW=3;ALERT_STAT=117;USER.UP2_AC=60";
    // Acceptance turns the asked status into the running one, 106 to 116 here and 107 to 117 in
    // the next row, and raises the user's mode from 1 to the room's. The keys see the new status.
    QTest::newRow("2000 accepts one-to-many") << "ALERT_STAT=106;VIEW=2;USER.VIEW=1"
                                              << "2000" << none << "-"
                                              << "MSG_PAY_148@116" << 1.0 << "ALERT_STAT=116;VIEW=2;USER.VIEW=2";
    QTest::newRow("2000 accepts one-to-one") << "ALERT_STAT=107;VIEW=3;USER.VIEW=1"
                                             << "2000" << none << "-"
                                             << "MSG_PAY_156@117" << 1.0 << "ALERT_STAT=117;VIEW=3;USER.VIEW=3";
    // With status 200 nothing was asked, so no key fires and the modes stay, but the prices in
    // slots 7 to 9 are still taken.
    QTest::newRow("2000 with nothing asked") << "ALERT_STAT=200;VIEW=1;USER.VIEW=1"
                                             << "2000" << none << "|||||||4|14|24"
                                             << "" << 1.0 << "ALERT_STAT=200;VIEW=1;USER.VIEW=1;PAY5=4;PAY6=14;PAY7=24";
    // A refusal returns the status to 200, though the key still sees 106. The room's mode stays at
    // 2 and the user's at 1.
    QTest::newRow("-2000 declined") << "ALERT_STAT=106;VIEW=2;USER.VIEW=1"
                                    << "-2000" << none << "-"
                                    << "MSG_PAY_163@106" << 1.0 << "ALERT_STAT=200;VIEW=2;USER.VIEW=1";
    // MSG_PAY_142 sees the new status 114, whereas MSG_PAY_143 in the next row sees the old 200
    // before 115 is stored. Keep this difference when changing either branch.
    QTest::newRow("204 free one-to-many") << "ALERT_STAT=200"
                                          << "204" << none << "-"
                                          << "MSG_PAY_142@114" << 1.0 << "VIEW=5;USER.VIEW=5;ALERT_STAT=114";
    QTest::newRow("205 free video") << "ALERT_STAT=200"
                                    << "205" << none << "-"
                                    << "MSG_PAY_143@200" << 1.0 << "VIEW=5;USER.VIEW=5;ALERT_STAT=115";
    // The text 30 replaces the held 99 instead of being compared with it. The user was watching,
    // so the host's stream is stopped before the key.
    QTest::newRow("-205 countdown") << "ALERT_STAT=116;VIEW=2;USER.VIEW=2;ALERT_STAT_TIME=99"
                                    << "-205" << QVariant(QStringLiteral("30")) << "-"
                                    << "ACT_221:FMS MSG_PAY_146:30@-205" << 1.0
                                    << "VIEW=1;USER.VIEW=1;ALERT_STAT=-205;ALERT_STAT_TIME=30";
    // Data that is no number counts as 0, both in the payload and in the stored time. The user's
    // mode is 1, and no ACT_221 fires.
    QTest::newRow("-204 not a number") << "ALERT_STAT=200;USER.VIEW=1;ALERT_STAT_TIME=99"
                                       << "-204" << QVariant(QStringLiteral("soon")) << "-"
                                       << "MSG_PAY_146:0@-204" << 1.0 << "ALERT_STAT=-204;ALERT_STAT_TIME=0";
    // The smaller of held and sent time is kept: 30 against 60 gives 30. The next row gives 20 for
    // 30 against 20, sent as a number instead of text.
    QTest::newRow("1160 smaller countdown wins")
        << "ALERT_STAT=116;VIEW=2;USER.VIEW=2;ALERT_STAT_TIME=30"
        << "1160" << QVariant(QStringLiteral("60")) << "-"
        << "MSG_PAY_151:30@1160" << 1.0 << "VIEW=3;USER.VIEW=2;ALERT_STAT=1160;ALERT_STAT_TIME=30";
    QTest::newRow("1160 new smaller countdown") << "ALERT_STAT=116;VIEW=2;USER.VIEW=2;ALERT_STAT_TIME=30"
                                                << "1160" << QVariant(20.0) << "-"
                                                << "MSG_PAY_151:20@1160" << 1.0 << "ALERT_STAT_TIME=20";
    // The status stored is -233, not the code -2330. The payload 116 is the status before the
    // change, and the key comes before the stream stops.
    QTest::newRow("-2330 busy one-to-one")
        << "ALERT_STAT=116;VIEW=2;USER.VIEW=2;ALERT_STAT_TIME=0"
        << "-2330" << QVariant(QStringLiteral("45")) << "-"
        << "MSG_PAY_159:116@116 ACT_221:FMS" << 1.0 << "VIEW=3;USER.VIEW=1;ALERT_STAT=-233;ALERT_STAT_TIME=45";
    QTest::newRow("-233 while watching") << "ALERT_STAT=116;VIEW=2;USER.VIEW=2"
                                         << "-233" << none << "-"
                                         << "MSG_PAY_159:116@116 ACT_221:FMS" << 1.0
                                         << "VIEW=3;USER.VIEW=1;ALERT_STAT=-233";
    // The user's mode is 1 as in the text chat row below, but the room's mode 3 is enough to stop
    // the stream.
    QTest::newRow("-233 in one-to-one room")
        << "ALERT_STAT=200;VIEW=3;USER.VIEW=1"
        << "-233" << none << "-"
        << "MSG_PAY_159:200@200 ACT_221:FMS" << 1.0 << "VIEW=3;USER.VIEW=1;ALERT_STAT=-233";
    QTest::newRow("-233 text chat") << "ALERT_STAT=200;VIEW=1;USER.VIEW=1"
                                    << "-233" << none << "-"
                                    << "MSG_PAY_159:200@200" << 1.0 << "VIEW=3;ALERT_STAT=-233";
    // Code -2220 is stored as -222 and takes the countdown 8. Plain -222 in the next row gets the
    // same data but leaves the held 10 alone.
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
    // The stream stops first and the key follows, still at 116. Code -300 below has the opposite
    // order and leaves the user's mode at 2.
    QTest::newRow("-200 offline") << "ALERT_STAT=116;VIEW=2;USER.VIEW=2"
                                  << "-200" << none << "-"
                                  << "ACT_221:FMS MSG_PAY_165:Host@116" << 0.0 << "ALERT_STAT=-200;USER.VIEW=1";
    QTest::newRow("-200 again") << "ALERT_STAT=-200;USER.VIEW=1"
                                << "-200" << none << "-"
                                << "MSG_PAY_165:Host@-200" << 0.0 << "ALERT_STAT=-200";
    QTest::newRow("-300 logged out") << "ALERT_STAT=116;VIEW=2;USER.VIEW=2"
                                     << "-300" << none << "-"
                                     << "MSG_PAY_165:Host@116 ACT_221:FMS" << 0.0 << "ALERT_STAT=-300;USER.VIEW=2";
    // An unknown code ignores even a full array: the name stays Host, not Hostess.
    QTest::newRow("unknown code") << "ALERT_STAT=116;VIEW=2;USER.VIEW=2"
                                  << "12345" << none << room0 << "" << 1.0
                                  << "ALERT_STAT=116;VIEW=2;USER.VIEW=2;NAME=Host";
    // Slots arrive percent-escaped: %41 is A, %31 is 1 and %32 is 2, so slot 0 reads ABC123. The
    // %u form carries one UTF-16 unit, giving the two characters of the name.
    QTest::newRow("decoded before use") << "ALERT_STAT=-1"
                                        << "0" << none << "%41BC%31%323|||||||1|2|3|%u4E3B%u6301"
                                        << QString::fromUtf8("MSG_PAY_121:主持@-1") << 100.0
                                        << QString::fromUtf8("CONNECT_ID=ABC123;NAME=主持");
}

} // namespace roomtest
