// Host, gift and menu stores: upsert by AID, the state filter, the move of fresh busy rows, the
// lookups, sorted placement and what the list models report to their views.
#include "model/Convert.h"
#include "model/HostLists.h"
#include "model/MY_CLASS.h"
#include "model/Model.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

namespace {

// Defaults matter to the tests that lean on them. A stamp of 0 is 1000 s old on the clock init()
// sets, far past the 60 s limit of the busy move, and the shared name "n" makes rows tie when a
// list is sorted by NAME.
RoomPtr room(const QString &aid, const QString &r4, qint32 ldate = 0, const QString &name = QStringLiteral("n"),
             quint32 pay5 = 0)
{
    auto r = RoomPtr::create();
    r->AID = aid;
    r->R4 = r4;
    r->LDATE = ldate;
    r->NAME = name;
    r->PAY5 = pay5;
    return r;
}

// The AIDs in row order as a detached copy, so one comparison checks both which hosts are listed
// and where they stand, and a caller can go on changing the list while it walks the result.
QStringList aids(const RoomList &l)
{
    QStringList out;
    for (const RoomPtr &r : l.rows())
        out << r->AID;
    return out;
}

// EVENT and DATA keep what MenuPtr::create() gives them; guestMenuKeepsRowObject sets them itself
// to see whether they are carried over.
MenuPtr menu(const QString &id, const QString &sort, const QString &title)
{
    auto m = MenuPtr::create();
    m->ID = id;
    m->SORT = sort;
    m->TITLE = title;
    return m;
}

} // namespace

// The stores under test are reached through static functions of Model and so outlive a test. Qt
// Test calls init() before and cleanup() after each test function and data row, which is what
// keeps one row's hosts and clock out of the next. A slot ending in _data fills the table for the
// slot of the same name, which then runs once per row and reads its columns with QFETCH.
class TstHostLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // The clock has to go before the next test starts: the one set by
    // clockIsReadPerRowAndMovesArriveReversed holds a reference to a local variable that no longer
    // exists once that test has returned.
    void cleanup() { MY_CLASS::setClockForTest(nullptr); }

    void newHostNeedsAKnownState_data();
    void newHostNeedsAKnownState();
    void knownHostIsReplacedWhateverItsState();
    void upsertReportsReplacementNotInsert();
    void indexStaysRightAcrossRemovals();
    void freshBusyRowsMove_data();
    void freshBusyRowsMove();
    void clockIsReadPerRowAndMovesArriveReversed();
    void busyHostAvailableAgainIsAppended();
    void lookupPrecedence_data();
    void lookupPrecedence();
    void favouriteWithoutNameIsNotCounted();
    void favouritesRemoveAndEmpty();
    void nullRecordsAreIgnored();
    void sortKinds_data();
    void sortKinds();
    void longTextsSortByTheirWholeText();
    void sortedListPlacesAppendsAndMovesReplacements();
    void sortedListSurvivesTheBusyMove();
    void reloadAsOneBatch_data();
    void reloadAsOneBatch();
    void listMatchesAPlainModel_data();
    void listMatchesAPlainModel();
    void busyMoveMatchesAPlainModel_data();
    void busyMoveMatchesAPlainModel();
    void removalsMatchAPlainModel_data();
    void removalsMatchAPlainModel();
    void giftsAreListedTwice();
    void guestMenuKeepsRowObject();
    void memberMenuReplacesRowObject();
    void menuSortIsText();
    void rolesCarryTheFields();
    void positionIsTheModelField();

private:
    // The model testers of the current run, one per list. They have the test object as parent,
    // which would keep them until the very end, so init() deletes the old ones itself; otherwise
    // each run would add another set checking the same lists.
    QList<QAbstractItemModelTester *> m_testers;
};

// Gives the test empty lists, a clock standing still at 1000.0 and fresh model testers. With that
// clock a row stamped 940 is exactly 60 s old, the last age that still counts as fresh. A test
// that needs another time sets its own clock afterwards.
void TstHostLists::init()
{
    Model::resetForTest();
    MY_CLASS::setClockForTest([] { return 1000.0; });
    // qDeleteAll frees the testers but leaves their pointers in the list; without the clear()
    // after it the next init() would delete them a second time.
    qDeleteAll(m_testers);
    m_testers.clear();
    // Every list is checked by Qt's own model tester for consistent signals on every change.
    for (QAbstractItemModel *m : std::initializer_list<QAbstractItemModel *>{
             &Model::FMS_LIST_DATA(), &Model::FMS_BUSY_DATA(), &Model::FMS_MY_DATA(), &Model::FMS_TRADE_DATA(),
             &Model::A_GIFT_DATA(), &Model::MAIN_MENU_USER_DATA(), &Model::MAIN_MENU_MEMBER_DATA()})
        m_testers << new QAbstractItemModelTester(m, QAbstractItemModelTester::FailureReportingMode::QtTest, this);
}

// The filter for a new host compares text. "01" and " 1" are refused although a reading as numbers
// could take them for 1, and only the exact texts "1", "2" and "3" let a host in. The busy move,
// in contrast, reads R4 as a number.
void TstHostLists::newHostNeedsAKnownState_data()
{
    QTest::addColumn<QString>("r4");
    QTest::addColumn<bool>("added");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("2") << "2" << true;
    QTest::newRow("3") << "3" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("null") << QString() << false;
    QTest::newRow("4") << "4" << false;
    QTest::newRow("01") << "01" << false;
    QTest::newRow(" 1") << " 1" << false;
}

// init() has emptied the list, so its length afterwards tells directly whether the one host was
// let in.
void TstHostLists::newHostNeedsAKnownState()
{
    QFETCH(QString, r4);
    QFETCH(bool, added);
    Model::SET_FMS_LIST_DATA(room(QStringLiteral("A1"), r4));
    QCOMPARE(Model::FMS_LIST_DATA().length(), added ? 1 : 0);
}

// The state filter guards the entry of unlisted hosts only. State "0" would be refused for a new
// AID, but here it replaces the row A1 already has. RoomPtr compares by pointer, so the last check
// also shows that the list holds the very object it was given.
void TstHostLists::knownHostIsReplacedWhateverItsState()
{
    Model::SET_FMS_LIST_DATA(room(QStringLiteral("A1"), QStringLiteral("1")));
    const RoomPtr off = room(QStringLiteral("A1"), QStringLiteral("0"));
    Model::SET_FMS_LIST_DATA(off);
    QCOMPARE(Model::FMS_LIST_DATA().length(), 1);
    QCOMPARE(Model::FMS_LIST_DATA().at(0), off);
}

// Upserting a listed AID must reach the views as a change of one row. An insert signal would make
// them build a second row for the same host.
void TstHostLists::upsertReportsReplacementNotInsert()
{
    RoomList &l = Model::FMS_TRADE_DATA();
    for (const char *a : {"A", "B", "C"})
        Model::SET_FMS_TRADE_DATA(room(QString::fromLatin1(a), QStringLiteral("1")));
    // The spies are made after the three hosts are in, so their counts cover the replacement of B
    // alone.
    QSignalSpy inserted(&l, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&l, &QAbstractItemModel::dataChanged);
    const RoomPtr b2 = room(QStringLiteral("B"), QStringLiteral("3"));
    Model::SET_FMS_TRADE_DATA(b2);
    QCOMPARE(aids(l), QStringList({"A", "B", "C"}));
    QCOMPARE(l.at(1), b2);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(changed.count(), 1);
    // The first argument of dataChanged is the top left index; row 1 is B's place among A, B, C.
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 1);
}

// Guards the AID lookup kept beside the rows: a removal shifts the rows behind it, and a lookup
// left on the old numbers would make a later upsert overwrite a neighbour or append a duplicate.
void TstHostLists::indexStaysRightAcrossRemovals()
{
    // Fill, remove from the front, the middle and the end, then upsert every survivor again: each
    // must land on its own row, never append a second copy.
    RoomList &l = Model::FMS_MY_DATA();
    for (int i = 0; i < 50; ++i)
        Model::SET_FMS_MY_DATA(room(QString::number(i), QStringLiteral("1")));
    // Traced by position: "0" goes from row 0, "25" then stands at 24, "49" is the last row, "26"
    // has slid into row 24 and "1" into row 0. Places just vacated are thus removed from again,
    // and 45 of the 50 hosts remain.
    for (const char *a : {"0", "25", "49", "26", "1"})
        Model::REMOVE_FMS_MY_DATA(QString::fromLatin1(a));
    QCOMPARE(l.length(), 45);
    const QStringList before = aids(l);
    // A fresh object per host tells a real replacement from a row left as it was. The walk runs
    // over the copy in before, so the upserts do not disturb it.
    for (const QString &a : before) {
        const RoomPtr again = room(a, QStringLiteral("2"));
        Model::SET_FMS_MY_DATA(again);
        QCOMPARE(l.at(l.indexOf(a)), again);
    }
    // The same AIDs in the same order mean that no upsert appended or moved a row.
    QCOMPARE(aids(l), before);
    for (int i = 0; i < l.length(); ++i)
        QCOMPARE(l.indexOf(l.at(i)->AID), i);
    QCOMPARE(l.indexOf(QStringLiteral("25")), -1);
}

// A row moves when the clock minus LDATE is at most 60 and R4 read as a number is at least 2. The
// edges are 1000.0 - 940 = 60, which moves, and 1000.5 - 940 = 60.5, which stays, so the fraction
// of the clock must not be dropped. A stamp of 5000 gives -4000 and counts as fresh. The upper end
// is open: state 4 moves too.
void TstHostLists::freshBusyRowsMove_data()
{
    // The clock reads 1000.0 (1000.5 in the row that says so).
    QTest::addColumn<double>("clock");
    QTest::addColumn<qint32>("ldate");
    QTest::addColumn<QString>("r4");
    QTest::addColumn<bool>("moves");
    QTest::newRow("fresh 2") << 1000.0 << 990 << "2" << true;
    QTest::newRow("fresh 3") << 1000.0 << 990 << "3" << true;
    QTest::newRow("fresh 1 stays") << 1000.0 << 990 << "1" << false;
    QTest::newRow("exactly 60 s moves") << 1000.0 << 940 << "2" << true;
    QTest::newRow("60.5 s stays") << 1000.5 << 940 << "2" << false;
    QTest::newRow("61 s stays") << 1000.0 << 939 << "3" << false;
    QTest::newRow("future stamp is fresh") << 1000.0 << 5000 << "2" << true;
    QTest::newRow("state 4 replaced moves") << 1000.0 << 990 << "4" << true;
    QTest::newRow("state 0 stays") << 1000.0 << 990 << "0" << false;
    QTest::newRow("empty state stays") << 1000.0 << 990 << "" << false;
    QTest::newRow("word state stays") << 1000.0 << 990 << "x" << false;
}

// Puts one host through the move and checks both lists, so that a host lost on the way or left in
// both is noticed as well as a wrong decision.
void TstHostLists::freshBusyRowsMove()
{
    QFETCH(double, clock);
    QFETCH(qint32, ldate);
    QFETCH(QString, r4);
    QFETCH(bool, moves);
    MY_CLASS::setClockForTest([clock] { return clock; });
    // Enter with state 1 first so that any state is kept by the replacement.
    Model::SET_FMS_LIST_DATA(room(QStringLiteral("A"), QStringLiteral("1"), ldate));
    // This second call meets a listed AID and so passes the state filter. States such as "4", "0"
    // or "x" could not get into the list by a first call.
    Model::SET_FMS_LIST_DATA(room(QStringLiteral("A"), r4, ldate));
    Model::CHECK_FMS_LIST_DATA();
    QCOMPARE(Model::FMS_LIST_DATA().length(), moves ? 0 : 1);
    QCOMPARE(Model::FMS_BUSY_DATA().length(), moves ? 1 : 0);
    if (moves)
        QCOMPARE(Model::FMS_BUSY_DATA().at(0)->R4, r4);
}

// Fixes two things a faster move could easily change: the clock is asked again for each row rather
// than once for the whole pass, and hosts reach the busy list in the order of the walk, last row
// first.
void TstHostLists::clockIsReadPerRowAndMovesArriveReversed()
{
    // The clock advances 30 s per reading: rows stamped 0 are fresh at the first readings only.
    int reads = 0;
    // The counter is raised after it is used, so successive readings are 0, 30, 60 and 90 s. This
    // clock is set before the hosts are added, so a reading made by an upsert would show up in the
    // count as well.
    MY_CLASS::setClockForTest([&reads] { return 30.0 * reads++; });
    for (const char *a : {"A", "B", "C", "D"})
        Model::SET_FMS_LIST_DATA(room(QString::fromLatin1(a), QStringLiteral("2"), 0));
    Model::CHECK_FMS_LIST_DATA();
    QCOMPARE(reads, 4);
    // Walked D (0 s), C (30 s), B (60 s) move; A is read at 90 s and stays.
    QCOMPARE(aids(Model::FMS_LIST_DATA()), QStringList({"A"}));
    // The busy list is unsorted here, so its order is the order of arrival: D, C, B, the reverse
    // of how they stood online.
    QCOMPARE(aids(Model::FMS_BUSY_DATA()), QStringList({"D", "C", "B"}));
}

// After the move A is unknown to the online list, so its return with state "1" is an insert behind
// X and not a return to an old place. State 1 also keeps it there at the second check.
void TstHostLists::busyHostAvailableAgainIsAppended()
{
    Model::SET_FMS_LIST_DATA(room(QStringLiteral("X"), QStringLiteral("1"), 990));
    Model::SET_FMS_LIST_DATA(room(QStringLiteral("A"), QStringLiteral("3"), 990));
    Model::CHECK_FMS_LIST_DATA();
    QCOMPARE(aids(Model::FMS_BUSY_DATA()), QStringList({"A"}));
    Model::SET_FMS_LIST_DATA(room(QStringLiteral("A"), QStringLiteral("1"), 995));
    Model::CHECK_FMS_LIST_DATA();
    QCOMPARE(aids(Model::FMS_LIST_DATA()), QStringList({"X", "A"}));
    // The busy list is not told of the return: it still holds A's earlier record with state "3",
    // and the host is in both lists at once.
    QCOMPARE(Model::FMS_BUSY_DATA().at(0)->R4, QStringLiteral("3"));
}

// The rows spell out the order of the answer. A busy entry replaces an online one even if it has
// no name. The favourite and then the paid entry are asked only while the name found so far is
// empty. If no entry has a name the answer is null, just as for a host in no list.
void TstHostLists::lookupPrecedence_data()
{
    // Which list holds the host, with which name; the expected source of the answer ("" nothing).
    QTest::addColumn<QString>("online");
    QTest::addColumn<QString>("busy");
    QTest::addColumn<QString>("my");
    QTest::addColumn<QString>("trade");
    QTest::addColumn<QString>("expect");
    const QString none; // null: the list does not hold the host
    QTest::newRow("online only") << "on" << none << none << none << "on";
    QTest::newRow("busy beats online") << "on"
                                       << "busy" << none << none << "busy";
    QTest::newRow("busy with empty name beats online, favourite fills") << "on"
                                                                        << ""
                                                                        << "my" << none << "my";
    QTest::newRow("online empty name, favourite named") << "" << none << "my" << none << "my";
    QTest::newRow("online empty, favourite empty, paid named") << "" << none << ""
                                                               << "trade"
                                                               << "trade";
    QTest::newRow("named online is not overridden by favourite") << "on" << none << "my"
                                                                 << "trade"
                                                                 << "on";
    QTest::newRow("only unnamed entries") << ""
                                          << ""
                                          << ""
                                          << ""
                                          << "";
    QTest::newRow("nobody") << none << none << none << none << "";
    QTest::newRow("paid only") << none << none << none << "trade"
                               << "trade";
}

// Puts host "H" into the lists the row names, then asks for it once. The answer is compared by
// object, because the entries share their AID and state and differ only in name.
void TstHostLists::lookupPrecedence()
{
    QFETCH(QString, online);
    QFETCH(QString, busy);
    QFETCH(QString, my);
    QFETCH(QString, trade);
    QFETCH(QString, expect);
    // Maps the tag of a list to the record put there, which turns the expected tag of the data row
    // back into an object.
    QHash<QString, RoomPtr> made;
    auto put = [&](const QString &name, RoomList &list, const char *tag) {
        // Null and empty differ here: a null name means the list does not get the host at all, an
        // empty one means it holds the host without a name. A test with isEmpty() would merge the
        // two cases.
        if (name.isNull())
            return;
        const RoomPtr r = room(QStringLiteral("H"), QStringLiteral("1"), 0, name);
        made.insert(QString::fromLatin1(tag), r);
        // Goes straight to the list, past the setters of Model, so the four lists are filled the
        // same way.
        list.upsert(r);
    };
    put(online, Model::FMS_LIST_DATA(), "on");
    put(busy, Model::FMS_BUSY_DATA(), "busy");
    put(my, Model::FMS_MY_DATA(), "my");
    put(trade, Model::FMS_TRADE_DATA(), "trade");
    // A decoy with another AID in every list.
    for (RoomList *l : {&Model::FMS_LIST_DATA(), &Model::FMS_BUSY_DATA(), &Model::FMS_MY_DATA()})
        l->upsert(room(QStringLiteral("other"), QStringLiteral("1"), 0, QStringLiteral("decoy")));
    // The decoys were added last, so an answer taken from the last row instead of by AID would
    // give a host named "decoy".
    const RoomPtr got = Model::GETRoomModel(QStringLiteral("H"));
    if (expect.isEmpty())
        QVERIFY(got.isNull());
    else
        QCOMPARE(got, made.value(expect));
}

// A favourite counts only if its record has a name. A is listed with an empty name and gives 0,
// the same as C, which is not listed at all; B gives 1.
void TstHostLists::favouriteWithoutNameIsNotCounted()
{
    Model::SET_FMS_MY_DATA(room(QStringLiteral("A"), QStringLiteral("1"), 0, QStringLiteral("")));
    Model::SET_FMS_MY_DATA(room(QStringLiteral("B"), QStringLiteral("1"), 0, QStringLiteral("b")));
    QCOMPARE(Model::CHECK_A_MY(QStringLiteral("A")), 0);
    QCOMPARE(Model::CHECK_A_MY(QStringLiteral("B")), 1);
    QCOMPARE(Model::CHECK_A_MY(QStringLiteral("C")), 0);
}

// Removing an AID that is not there must be silent: a rowsRemoved for it would make the views drop
// a row that still exists.
void TstHostLists::favouritesRemoveAndEmpty()
{
    for (const char *a : {"A", "B"})
        Model::SET_FMS_MY_DATA(room(QString::fromLatin1(a), QStringLiteral("1")));
    QSignalSpy removed(&Model::FMS_MY_DATA(), &QAbstractItemModel::rowsRemoved);
    Model::REMOVE_FMS_MY_DATA(QStringLiteral("nobody"));
    QCOMPARE(removed.count(), 0);
    Model::REMOVE_FMS_MY_DATA(QStringLiteral("A"));
    QCOMPARE(removed.count(), 1);
    QCOMPARE(aids(Model::FMS_MY_DATA()), QStringList({"B"}));
    // The spy is on the paid list alone, so the reset counted at the end is that of
    // REMOVEALL_FMS_TRDE_DATA; emptying the favourites does not enter into it.
    QSignalSpy reset(&Model::FMS_TRADE_DATA(), &QAbstractItemModel::modelReset);
    Model::SET_FMS_TRADE_DATA(room(QStringLiteral("T"), QStringLiteral("1")));
    Model::REMOVEALL_FMS_MY_DATA();
    Model::REMOVEALL_FMS_TRDE_DATA();
    QCOMPARE(Model::FMS_MY_DATA().length(), 0);
    QCOMPARE(Model::FMS_TRADE_DATA().length(), 0);
    QCOMPARE(reset.count(), 1);
}

// A null record has no AID to look up, so each of these setters has to turn it away before reading
// it and leave its list without a blank row.
void TstHostLists::nullRecordsAreIgnored()
{
    // The favourites upsert is handed GETRoomModel's answer, which may be null.
    Model::SET_FMS_MY_DATA(Model::GETRoomModel(QStringLiteral("nobody")));
    Model::SET_FMS_LIST_DATA(RoomPtr());
    Model::SET_FMS_TRADE_DATA(RoomPtr());
    Model::SET_A_GIFT_DATA(GiftPtr());
    Model::SET_MAIN_MENU_USER_DATA(MenuPtr());
    Model::SET_MAIN_MENU_MEMBER_DATA(MenuPtr());
    QCOMPARE(Model::FMS_MY_DATA().length(), 0);
    QCOMPARE(Model::FMS_LIST_DATA().length(), 0);
    QCOMPARE(Model::A_GIFT_DATA().length(), 0);
    QCOMPARE(Model::MAIN_MENU_USER_DATA().length(), 0);
}

// The second key does not simply follow the direction. Under R4, ties go by PAY5 ascending even
// when R4 descends: the two hosts with R4 3 give 2 (PAY5 0) before 9 (PAY5 1). Under PAY5, ties go
// by R4 in the same direction. No two rows agree in both fields, so the last key, AID descending,
// is left to listMatchesAPlainModel.
void TstHostLists::sortKinds_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QStringList>("order");
    // Rows: AID, NAME, R4, PAY5: 10 b 1 0 | 9 a 3 1 | 2 c 3 0 | 30 d 1 1
    QTest::newRow("AID asc as text") << "AID" << true << QStringList({"10", "2", "30", "9"});
    QTest::newRow("AID desc as text") << "AID" << false << QStringList({"9", "30", "2", "10"});
    QTest::newRow("NAME asc") << "NAME" << true << QStringList({"9", "10", "2", "30"});
    QTest::newRow("R4 desc, PAY5 asc") << "R4" << false << QStringList({"2", "9", "10", "30"});
    QTest::newRow("R4 asc, PAY5 asc") << "R4" << true << QStringList({"10", "30", "2", "9"});
    QTest::newRow("PAY5 desc, R4 desc, AID desc") << "PAY5" << false << QStringList({"9", "30", "2", "10"});
    QTest::newRow("PAY5 asc, R4 asc, AID desc") << "PAY5" << true << QStringList({"10", "2", "30", "9"});
    // A kind the list does not know must give exactly the order of PAY5 ascending, two rows above.
    QTest::newRow("unknown kind sorts as PAY5") << "SEX" << true << QStringList({"10", "2", "30", "9"});
}

// A comparison of the first eight units alone can tell these texts apart only in part; where the
// packs are equal the whole texts have to be compared. Both the NAME and the AID sort are tried,
// since each takes its pack from another field.
void TstHostLists::longTextsSortByTheirWholeText()
{
    // Texts that agree in their first eight units and differ after them.
    RoomList &l = Model::FMS_MY_DATA();
    // Short texts that agree in their pack too: a unit 0 pads the pack as the end of a text does.
    const QChar nul(0);
    // "abc", "abc" with one unit 0 and "abc" with a unit 0 and an x cover the padding case: the
    // first two give the same pack though their lengths differ. The null name covers a pack of
    // nothing but padding.
    const QStringList names = {"abcdefgh2",
                               "abcdefgh10",
                               "abcdefgh",
                               "abcdefgh1",
                               "abcdefgi",
                               "abcdefghé",
                               QStringLiteral("abc") + nul,
                               QStringLiteral("abc"),
                               QStringLiteral("abc") + nul + u'x',
                               QString(),
                               QStringLiteral("abcdefg") + nul + nul};
    // The AIDs run from 1000000000x to 1000000010x. They share their first eight digits, so they
    // too can be ordered only by what follows.
    for (int i = 0; i < names.size(); ++i)
        l.upsert(room(QString::number(1000000000 + i) + QStringLiteral("x"), QStringLiteral("1"), 0, names[i]));
    l.sortBy(QStringLiteral("NAME"), true);
    QStringList got;
    for (const RoomPtr &r : l.rows())
        got << r->NAME;
    // The expected order is computed with QString::compare instead of being written out. The names
    // are all different, so an unstable sort is enough here.
    QStringList expect = names;
    std::sort(expect.begin(), expect.end(),
              [](const QString &a, const QString &b) { return QString::compare(a, b) < 0; });
    QCOMPARE(got, expect);
    // The AIDs have equal length, so their order as text is also their order as numbers:
    // descending puts 1000000010x first and 1000000000x last.
    l.sortBy(QStringLiteral("AID"), false);
    QCOMPARE(l.at(0)->AID, QStringLiteral("1000000010x"));
    QCOMPARE(l.at(10)->AID, QStringLiteral("1000000000x"));
}

// The hosts arrive as 10, 9, 2, 30, which is none of the expected orders, so a sort that did
// nothing would fail in each data row.
void TstHostLists::sortKinds()
{
    QFETCH(QString, field);
    QFETCH(bool, ascending);
    QFETCH(QStringList, order);
    RoomList &l = Model::FMS_MY_DATA();
    l.upsert(room(QStringLiteral("10"), QStringLiteral("1"), 0, QStringLiteral("b"), 0));
    l.upsert(room(QStringLiteral("9"), QStringLiteral("3"), 0, QStringLiteral("a"), 1));
    l.upsert(room(QStringLiteral("2"), QStringLiteral("3"), 0, QStringLiteral("c"), 0));
    l.upsert(room(QStringLiteral("30"), QStringLiteral("1"), 0, QStringLiteral("d"), 1));
    QSignalSpy layout(&l, &QAbstractItemModel::layoutChanged);
    l.sortBy(field, ascending);
    QCOMPARE(aids(l), order);
    // One layoutChanged for the whole sort lets a view keep its current row and selection through
    // persistent indexes, which a reset would drop.
    QCOMPARE(layout.count(), 1);
    // Sorting moves the rows without changing the set of AIDs, so the lookup has to be renumbered
    // as a whole; this checks it for each row.
    for (int i = 0; i < l.length(); ++i)
        QCOMPARE(l.indexOf(l.at(i)->AID), i);
}

// Once sorted, a list has to stay sorted through single upserts: a new host goes to its place, a
// replaced one moves only if its new key no longer fits between its neighbours.
void TstHostLists::sortedListPlacesAppendsAndMovesReplacements()
{
    RoomList &l = Model::FMS_LIST_DATA();
    for (const char *a : {"B", "D", "F"})
        Model::SET_FMS_LIST_DATA(room(QString::fromLatin1(a), QStringLiteral("1")));
    // The three names are all "n", so this sort leaves the order B, D, F and only sets the rule
    // for what follows.
    l.sortBy(QStringLiteral("NAME"), true);
    // Names equal: the sort keeps arrival order, a new row goes after its equals.
    Model::SET_FMS_LIST_DATA(room(QStringLiteral("A"), QStringLiteral("1"), 0, QStringLiteral("a")));
    Model::SET_FMS_LIST_DATA(room(QStringLiteral("Z"), QStringLiteral("1"), 0, QStringLiteral("n")));
    QCOMPARE(aids(l), QStringList({"A", "B", "D", "F", "Z"}));

    QSignalSpy moved(&l, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&l, &QAbstractItemModel::dataChanged);
    // "0" comes before "a" as text, so D has to go from row 2 to row 0.
    const RoomPtr d = room(QStringLiteral("D"), QStringLiteral("1"), 0, QStringLiteral("0"));
    Model::SET_FMS_LIST_DATA(d); // now sorts first
    QCOMPARE(aids(l), QStringList({"D", "A", "B", "F", "Z"}));
    // A replacement that moves is two messages: one move, so that the view carries the row along,
    // and one change, so that it draws the new record.
    QCOMPARE(moved.count(), 1);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(l.at(0), d);
    // "zz" is behind the names "n", which sends D from the first row to the last and tests the
    // move in the other direction.
    Model::SET_FMS_LIST_DATA(room(QStringLiteral("D"), QStringLiteral("1"), 0, QStringLiteral("zz")));
    QCOMPARE(aids(l), QStringList({"A", "B", "F", "Z", "D"}));
    QCOMPARE(moved.count(), 2);
    // Still a fit: replaced in place.
    Model::SET_FMS_LIST_DATA(room(QStringLiteral("B"), QStringLiteral("1"), 0, QStringLiteral("m")));
    QCOMPARE(aids(l), QStringList({"A", "B", "F", "Z", "D"}));
    // B with "m" still stands between A with "a" and F with "n", so the count of moves stays at 2.
    QCOMPARE(moved.count(), 2);
    for (int i = 0; i < l.length(); ++i)
        QCOMPARE(l.indexOf(l.at(i)->AID), i);
}

// The walk from the end brings the hosts over as B, D, A, C, E, and the busy list has to place
// each of them by AID. K, with state 1, slides from row 5 to row 0 online, and its lookup must
// follow.
void TstHostLists::sortedListSurvivesTheBusyMove()
{
    // Sorting the list while it is empty is enough: the kind is kept and applied to the hosts that
    // arrive later.
    Model::FMS_BUSY_DATA().sortBy(QStringLiteral("AID"), true);
    for (const char *a : {"E", "C", "A", "D", "B"})
        Model::SET_FMS_LIST_DATA(room(QString::fromLatin1(a), QStringLiteral("2"), 990));
    Model::SET_FMS_LIST_DATA(room(QStringLiteral("K"), QStringLiteral("1"), 990));
    Model::CHECK_FMS_LIST_DATA();
    QCOMPARE(aids(Model::FMS_LIST_DATA()), QStringList({"K"}));
    QCOMPARE(aids(Model::FMS_BUSY_DATA()), QStringList({"A", "B", "C", "D", "E"}));
    QCOMPARE(Model::FMS_LIST_DATA().indexOf(QStringLiteral("K")), 0);
}

namespace {

// "AID:NAME:R4" words; R4 "1" when left out.
QList<RoomPtr> rooms(const QString &spec)
{
    // An empty spec gives an empty list because empty words are skipped. A missing name becomes a
    // null one. The stamp is 0, which does not matter here since the reload tests do not run the
    // busy move.
    QList<RoomPtr> out;
    for (const QString &word : spec.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList f = word.split(u':');
        out << room(f.value(0), f.size() > 2 ? f.at(2) : QStringLiteral("1"), 0, f.value(1));
    }
    return out;
}

// The rows as one text in the form of the specs of reloadAsOneBatch_data, so a failure prints both
// orders side by side. The state is left out: the names alone tell which record was stored.
QString aidsAndNames(const RoomList &l)
{
    QStringList out;
    for (const RoomPtr &r : l.rows())
        out << r->AID + u':' + r->NAME;
    return out.join(u' ');
}

} // namespace

// The column layouts is the number of layoutChanged signals the reload may give: 1 when a sorted
// list gains a host or a sort key changes, 0 when replacing and appending in place is enough.
void TstHostLists::reloadAsOneBatch_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("layouts");
    // E is new with state 0 and is dropped; A comes with state 0 too but is already listed, so it
    // is replaced. D is appended because the list has no sort.
    QTest::newRow("unsorted: in place, new appended, unknown state dropped") << "" << true << "A:a B:b C:c"
                                                                             << "B:q D:d E:e:0 A:r:0"
                                                                             << "A:r B:q C:c D:d" << 0;
    QTest::newRow("sorted: changed keys and new hosts take their places") << "NAME" << true << "A:a B:b C:c"
                                                                          << "A:z D:bb"
                                                                          << "B:b D:bb C:c A:z" << 1;
    // B comes in the reply before the untouched C and ties with it, yet they keep their old order;
    // D, new with the same key, goes behind them. Only A leaves its place, as its key rises from m
    // to n.
    QTest::newRow("sorted: ties keep their order, new ones after them") << "NAME" << true << "A:m B:m C:m"
                                                                        << "D:m B:m A:n"
                                                                        << "B:m C:m D:m A:n" << 1;
    QTest::newRow("sorted descending") << "NAME" << false << "A:a B:b"
                                       << "C:c A:d"
                                       << "A:d C:c B:b" << 1;
    // A:b:0 is taken because A:a, earlier in the same reply, has already listed the host. B:x:0
    // meets no listed B and is dropped, then B:y enters. The reply therefore has to be worked
    // through in order, not first reduced to one record per host.
    QTest::newRow("a host twice: the later one wins, whatever its state") << "" << true << ""
                                                                          << "A:a A:b:0 B:x:0 B:y"
                                                                          << "A:b B:y" << 0;
    // Only the states change, and the list is sorted by NAME, so the records are replaced where
    // they stand.
    QTest::newRow("sorted, no key changed: no new layout") << "NAME" << true << "A:a B:b"
                                                           << "B:b:2 A:a:3"
                                                           << "A:a B:b" << 0;
    QTest::newRow("empty reply") << "NAME" << true << "A:a"
                                 << ""
                                 << "A:a" << 0;
    // The new keys turn the order round completely, so no row keeps its place.
    QTest::newRow("sorted: every key changes") << "NAME" << true << "A:a B:b C:c D:d"
                                               << "D:a C:b B:c A:d"
                                               << "D:a C:b B:c A:d" << 1;
    // B passes through z and a and ends at its old key b, so it stays put. C is new, is replaced
    // within the same reply by its record with state 0 and ends as y. The new host alone is reason
    // enough for the one layout.
    QTest::newRow("sorted: one host several times, listed and new") << "NAME" << true << "A:a B:b"
                                                                    << "B:z C:c B:a C:y:0 B:b"
                                                                    << "A:a B:b C:y" << 1;
    {
        // Long enough that the reload reads ahead of itself, past the host missing in the middle
        // and onto hosts it replaces.
        QStringList reply, after{"A:a", "H05:n", "H30:n"};
        // The reply is H00 to H39. H05 and H30 are listed already and keep their early places with
        // the new name, so they are left out when the expected tail is built; the other 38 are
        // appended in the order of the reply.
        for (int i = 0; i < 40; ++i) {
            reply << QStringLiteral("H%1:n").arg(i, 2, 10, QLatin1Char('0'));
            if (i != 5 && i != 30)
                after << reply.last();
        }
        QTest::newRow("a long reply") << "" << true << "A:a H05:x H30:x" << reply.join(u' ') << after.join(u' ') << 0;
    }
    // The rows are entered as A, B, C and then sorted by R4 descending, so C, B, A is the state
    // before the reload; an empty reply must not lay it out again.
    QTest::newRow("sorted: empty reply after a full one") << "R4" << false << "A:a:1 B:b:2 C:c:3"
                                                          << ""
                                                          << "C:c B:b A:a" << 0;
}

namespace {

// What a host list does, written plainly: a walk to find an AID, a walk to find a sorted place,
// and the whole stable sort of the standard library with QString's own compare.
struct PlainList
{
    QList<RoomPtr> rows;
    // Empty means unsorted: upsert() then appends and sort() does nothing.
    QString kind;
    bool ascending = true;

    // True if a belongs strictly before b. Equal keys give false both ways, which std::stable_sort
    // needs and which the callers use to recognise a tie. A kind other than AID, NAME and R4 falls
    // through to the order by PAY5.
    bool less(const RoomModel &a, const RoomModel &b) const
    {
        const int dir = ascending ? 1 : -1;
        const auto cmp = [](const QString &x, const QString &y) { return QString::compare(x, y); };
        if (kind == u"AID")
            return dir * cmp(a.AID, b.AID) < 0;
        if (kind == u"NAME")
            return dir * cmp(a.NAME, b.NAME) < 0;
        if (kind == u"R4") {
            // dir is already in c, so the sign alone decides. PAY5 below is compared without dir:
            // it ascends in both directions of the sort.
            if (const int c = dir * cmp(a.R4, b.R4))
                return c < 0;
            return a.PAY5 < b.PAY5;
        }
        // Compared with < and not by a difference, because PAY5 is unsigned: 0 - 1 would come out
        // as 4294967295.
        if (a.PAY5 != b.PAY5)
            return dir * (a.PAY5 < b.PAY5 ? -1 : 1) < 0;
        if (const int c = dir * cmp(a.R4, b.R4))
            return c < 0;
        // The last key runs from the higher AID to the lower whatever the direction.
        return cmp(a.AID, b.AID) > 0;
    }
    // The first row with this AID, or -1. QString holds null and empty equal, so those two are one
    // host here, as they must be in the real list.
    int find(const QString &aid) const
    {
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i)->AID == aid)
                return i;
        return -1;
    }
    // The first place whose row belongs after r, so r goes behind its equals: names a, n, n and a
    // new n give 3. The rows must already be sorted under the current kind.
    int sortedPlace(const RoomModel &r) const
    {
        int p = 0;
        while (p < rows.size() && !less(r, *rows.at(p)))
            ++p;
        return p;
    }
    void sort()
    {
        if (!kind.isEmpty())
            std::stable_sort(rows.begin(), rows.end(),
                             [this](const RoomPtr &a, const RoomPtr &b) { return less(*a, *b); });
    }
    // One host put in as the real list should do it. An unlisted host is left out without a word
    // when appendNew is false.
    void upsert(const RoomPtr &r, bool appendNew)
    {
        const int i = find(r->AID);
        if (i >= 0) {
            // Only the two neighbours are asked, which is enough as the rest is sorted. A tie
            // counts as fitting, so a host that becomes equal to its neighbour stays where it is
            // instead of going behind all its equals.
            const bool fits = kind.isEmpty() || ((i == 0 || !less(*r, *rows.at(i - 1))) &&
                                                 (i + 1 == rows.size() || !less(*rows.at(i + 1), *r)));
            if (fits) {
                rows[i] = r;
            } else {
                // The old row has to go first; otherwise the walk for the new place would meet it
                // and count it, and the place could be one too far.
                rows.removeAt(i);
                rows.insert(sortedPlace(*r), r);
            }
        } else if (appendNew) {
            rows.insert(kind.isEmpty() ? rows.size() : sortedPlace(*r), r);
        }
    }
    // A whole reply at once: records are replaced where they stand, new hosts go to the end, and a
    // single stable sort at the end puts everything right. Moving hosts one by one instead would
    // order ties differently.
    void upsertAll(const QList<RoomPtr> &reply, bool onlyKnownStates)
    {
        // Rows from here on were appended by this same reply. They have already asked for a sort,
        // so their keys need no comparison.
        const int size = int(rows.size());
        bool again = false;
        for (const RoomPtr &r : reply) {
            if (!r)
                continue;
            const int i = find(r->AID);
            if (i >= 0) {
                // Must come before the replacement, as it compares the old record with the new.
                // Neither being less means that the sort key is the same. Once set, the flag stays
                // set even if a later record brings the old key back.
                if (i < size && !kind.isEmpty() && (less(*rows.at(i), *r) || less(*r, *rows.at(i))))
                    again = true;
                rows[i] = r;
            } else if (!onlyKnownStates || r->R4 == u"1" || r->R4 == u"2" || r->R4 == u"3") {
                rows.append(r);
                again = true;
            }
        }
        // Asked for in an unsorted list too, where sort() leaves the order of arrival alone.
        if (again)
            sort();
    }
};

} // namespace

// Fixed seeds make the random runs repeat, so a failing row can be run again by its tag with the
// same build.
void TstHostLists::listMatchesAPlainModel_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed : {1u, 2u, 3u, 4u})
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

void TstHostLists::listMatchesAPlainModel()
{
    // Random changes of every kind, the list checked against the plain model after each: AIDs and
    // texts that agree in their first eight units, empty and null ones, a host several times in a
    // reply, sorts that change which text the list keeps beside each row, removals of hosts whose
    // places are then reused, and enough hosts for the AID table to grow several times.
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    // Well over three hundred AIDs, few enough that random picks often hit a listed host. The last
    // three put null, empty and the bare eight units of the long AIDs into play: null and empty
    // must be one host, while "12345678" must not be taken for any "12345678x...".
    QStringList aidPool;
    for (int i = 0; i < 300; ++i)
        aidPool << QString::number(i);
    for (int i = 0; i < 40; ++i)
        aidPool << QStringLiteral("12345678x") + QString::number(i);
    aidPool << QString() << QStringLiteral("") << QStringLiteral("12345678");
    const QStringList names = {QStringLiteral("a"),         QStringLiteral("b"),          QString(),
                               QStringLiteral("abcdefgh1"), QStringLiteral("abcdefgh10"), QStringLiteral("abcdefgh2"),
                               QStringLiteral("abcdefgh"),  QStringLiteral("名"),         QStringLiteral("abcdefghi")};
    // "10" is no known state though it begins with one, and null is none either; both can still
    // enter by way of the unfiltered calls.
    const QStringList states = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                QStringLiteral("0"), QString(),           QStringLiteral("10")};
    const QStringList kinds = {QStringLiteral("AID"), QStringLiteral("NAME"), QStringLiteral("R4"),
                               QStringLiteral("PAY5"), QStringLiteral("SEX")};
    const auto pick = [&rng](const QStringList &from) { return from.at(int(rng.bounded(quint32(from.size())))); };
    const auto anyRoom = [&] { return room(pick(aidPool), pick(states), 0, pick(names), rng.bounded(4u)); };
    const auto knownState = [](const RoomModel &r) { return r.R4 == u"1" || r.R4 == u"2" || r.R4 == u"3"; };

    // A list of its own, not one of Model's, so no setter stands between the test and the list.
    RoomList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    PlainList plain;
    for (int step = 0; step < 1500; ++step) {
        // Out of 100: 30 single upserts, 30 reloads, 25 removals, 10 sorts, 3 clearings of the
        // sort and 2 of the list. Emptying is kept rare so that the list has time to grow.
        const quint32 what = rng.bounded(100u);
        if (what < 30) {
            const RoomPtr r = anyRoom();
            const bool appendNew = rng.bounded(4u) != 0;
            list.upsert(r, appendNew);
            plain.upsert(r, appendNew);
        } else if (what < 60) {
            QList<RoomPtr> reply;
            // One reload in six draws up to 199 records, the others up to 39: large ones make the
            // table grow, small ones let removals keep up.
            const int n = int(rng.bounded(what < 35 ? 200u : 40u));
            for (int i = 0; i < n; ++i)
                reply << (rng.bounded(30u) == 0 ? RoomPtr() : anyRoom());
            const bool onlyKnown = rng.bounded(2u) != 0;
            // The filter must be the same rule on both sides; knownState repeats the three texts
            // that PlainList::upsertAll checks.
            if (onlyKnown)
                list.upsertAll(reply, knownState);
            else
                list.upsertAll(reply);
            plain.upsertAll(reply, onlyKnown);
        } else if (what < 85) {
            if (!plain.rows.isEmpty()) {
                // Drawn once and used for both, so the two lists lose the same row.
                const int i = int(rng.bounded(quint32(plain.rows.size())));
                list.removeAt(i);
                plain.rows.removeAt(i);
            }
        } else if (what < 95) {
            const QString kind = pick(kinds);
            const bool ascending = rng.bounded(2u) != 0;
            list.sortBy(kind, ascending);
            // The plain list is given PAY5 by name for the unknown kind, which states the rule the
            // real list has to follow.
            plain.kind = kind == u"SEX" ? QStringLiteral("PAY5") : kind;
            plain.ascending = ascending;
            plain.sort();
        } else if (what < 98) {
            // Ends the sort but leaves the rows as they stand; only later hosts are affected,
            // which are appended again.
            list.clearSort();
            plain.kind.clear();
            plain.ascending = true;
        } else {
            // Only the rows go. The plain list keeps its kind, so the real one has to keep its
            // sort through clear() as well.
            list.clear();
            plain.rows.clear();
        }
        // Pointers are compared, so this covers the order and also that each row holds the latest
        // record for its host.
        QCOMPARE(list.rows(), plain.rows);
        // Picks from the whole pool, so many of the lookups are for hosts that are absent and must
        // give -1. A few per step keep the run short; the loop after the steps looks up all that
        // are left.
        for (int k = 0; k < 5; ++k) {
            const QString aid = pick(aidPool);
            QCOMPARE(list.indexOf(aid), plain.find(aid));
        }
    }
    for (int i = 0; i < plain.rows.size(); ++i)
        QCOMPARE(list.indexOf(plain.rows.at(i)->AID), i);
}

namespace {

// "AID:R4" words, fresh (stamped 10 s before the clock), or "AID:R4:old" stamped 100 s before it;
// the name is the AID upper-cased, PAY5 the AID's length.
QList<RoomPtr> stamped(const QString &spec)
{
    QList<RoomPtr> out;
    for (const QString &word : spec.split(u' ', Qt::SkipEmptyParts)) {
        const QStringList f = word.split(u':');
        // 900 is 100 s before the clock and too old, 990 is 10 s and fresh. Upper-casing keeps the
        // names in the order of the lower-case AIDs, and the length as PAY5 lets the specs set
        // that key as well: "bb" has 2.
        out << room(f.at(0), f.value(1), f.value(2) == u"old" ? 900 : 990, f.at(0).toUpper(), quint32(f.at(0).size()));
    }
    return out;
}

//! The busy move as the lists' own Part gives it, on plain lists: the online list walked from its
//! last row to its first, each fresh busy host upserted into the busy list and then removed.
//! Returns the positions removed, in the online list as it was.
QList<int> plainBusyMove(PlainList &online, PlainList &busy, double now)
{
    QList<int> removed;
    // Going backwards, a removal shifts only rows already visited, so the positions still to come
    // stay valid and the recorded ones are those of the list as it was.
    for (int i = int(online.rows.size()) - 1; i >= 0; --i) {
        const RoomPtr r = online.rows.at(i);
        // State and age are judged by the same Convert::toNumber and the same double subtraction
        // for each row, so the limit of 60 s is exact to the fraction.
        if (now - double(r->LDATE) <= 60 && Convert::toNumber(QVariant(r->R4)) >= 2) {
            busy.upsert(r, true);
            online.rows.removeAt(i);
            // Put in front because the walk descends; the result is ascending, as runsOf() needs
            // it.
            removed.prepend(i);
        }
    }
    return removed;
}

//! How many runs of neighbouring positions an ascending list of positions makes.
int runsOf(const QList<int> &positions)
{
    // A run starts at the first position and wherever one does not follow directly on the one
    // before: 0, 1, 3, 4, 5, 7 makes three.
    int runs = 0;
    for (int k = 0; k < positions.size(); ++k)
        if (k == 0 || positions.at(k) != positions.at(k - 1) + 1)
            ++runs;
    return runs;
}

} // namespace

// The expected lists are not written here; the test works them out with plainBusyMove. The rows
// vary where the busy hosts lie, since that decides how many removals the views are told of, and
// how both lists are sorted, since that decides where the hosts arrive.
void TstHostLists::busyMoveMatchesAPlainModel_data()
{
    // The clock reads 1000. Sorts: "" none, else the kind, ascending.
    QTest::addColumn<QString>("onlineSort");
    QTest::addColumn<QString>("busySort");
    QTest::addColumn<QString>("busyBefore");
    QTest::addColumn<QString>("online");
    QTest::newRow("no busy host") << ""
                                  << ""
                                  << ""
                                  << "a:1 b:1 c:1";
    QTest::newRow("an empty list") << ""
                                   << ""
                                   << ""
                                   << "";
    QTest::newRow("every host busy") << ""
                                     << ""
                                     << ""
                                     << "a:2 b:3 c:2 d:3";
    QTest::newRow("one host, busy") << ""
                                    << ""
                                    << ""
                                    << "a:3";
    QTest::newRow("busy at the start") << ""
                                       << ""
                                       << ""
                                       << "a:2 b:3 c:1 d:1";
    QTest::newRow("busy at the end") << ""
                                     << ""
                                     << ""
                                     << "a:1 b:1 c:2 d:3";
    QTest::newRow("busy at both ends") << ""
                                       << ""
                                       << ""
                                       << "a:2 b:1 c:1 d:3";
    QTest::newRow("runs of busy hosts") << ""
                                        << ""
                                        << ""
                                        << "a:2 b:2 c:1 d:3 e:3 f:3 g:1 h:2 i:1";
    QTest::newRow("every other host") << ""
                                      << ""
                                      << ""
                                      << "a:1 b:2 c:1 d:3 e:1 f:2";
    // Only e moves: a and h are 100 s old, and the other states do not read as 2 or more.
    QTest::newRow("stale, unknown and low states stay") << ""
                                                        << ""
                                                        << ""
                                                        << "a:2:old b:x c: d:1 e:3 f:0 g:-3 h:3:old";
    // The plain move asks the same Convert::toNumber, so this row checks that the list agrees with
    // it on unusual spellings. Compared as text, "10" would come before "2".
    QTest::newRow("states read as numbers") << ""
                                            << ""
                                            << ""
                                            << "a:10 b:02 c:2.5 d:1e1 e:0x2 f:1.5 g:+2";
    // The walk meets c first and appends it, then replaces b in place, so the busy list ends as z,
    // b, y, c.
    QTest::newRow("a busy host not in the online list") << ""
                                                        << ""
                                                        << "z:3 b:2 y:2"
                                                        << "a:1 b:3 c:2 d:1";
    QTest::newRow("busy hosts moved again, replaced in place") << ""
                                                               << ""
                                                               << "c:2 a:3"
                                                               << "a:2 b:1 c:3 d:2";
    // Sorted, the online list is a to f, and b, d, e and f are busy: positions 1 and 3 to 5, two
    // runs, though the hosts were entered in another order.
    QTest::newRow("sorted online list") << "NAME"
                                        << ""
                                        << ""
                                        << "e:3 a:1 d:2 b:2 c:1 f:3";
    QTest::newRow("sorted busy list") << ""
                                      << "AID"
                                      << "b:3 d:2 f:2"
                                      << "e:3 a:2 c:1 d:3 g:2";
    // PAY5 is the length of the AID, with ties going by state: online stands as e, a, dd, bb, ccc,
    // fff. Positions 1 to 3 and 5 move, and the busy list has to fit them in among bb and ccc.
    QTest::newRow("both sorted by room mode") << "PAY5"
                                              << "PAY5"
                                              << "bb:2 ccc:3"
                                              << "a:2 bb:3 ccc:1 dd:2 e:1 fff:3";
}

// Runs the real move and the plain one on the same records, then compares both lists, the signals
// the views got and the lookup afterwards.
void TstHostLists::busyMoveMatchesAPlainModel()
{
    QFETCH(QString, onlineSort);
    QFETCH(QString, busySort);
    QFETCH(QString, busyBefore);
    QFETCH(QString, online);
    RoomList &onlineList = Model::FMS_LIST_DATA();
    RoomList &busyList = Model::FMS_BUSY_DATA();
    PlainList plainOnline, plainBusy;
    // The sort is set on both sides before any host is in, so the hosts that follow are placed one
    // at a time by the same rule.
    for (const auto &[list, plain, kind] :
         {std::tuple(&onlineList, &plainOnline, onlineSort), std::tuple(&busyList, &plainBusy, busySort)})
        if (!kind.isEmpty()) {
            list->sortBy(kind, true);
            plain->kind = kind;
        }
    for (const RoomPtr &r : stamped(busyBefore)) {
        busyList.upsert(r);
        plainBusy.upsert(r, true);
    }
    // Straight into the list: a reload would drop the new hosts of states other than 1 to 3.
    for (const RoomPtr &r : stamped(online)) {
        onlineList.upsert(r);
        plainOnline.upsert(r, true);
    }
    QCOMPARE(onlineList.rows(), plainOnline.rows);
    // Kept from before the move, because the positions in gone refer to this order.
    const QList<RoomPtr> listed = plainOnline.rows;

    // Set after the filling, which gives signals of its own.
    QSignalSpy removed(&onlineList, &QAbstractItemModel::rowsRemoved);
    QSignalSpy reset(&onlineList, &QAbstractItemModel::modelReset);
    QSignalSpy counted(&onlineList, &RoomList::countChanged);
    // What a view sees at each removal: every row kept where the list says it is.
    connect(&onlineList, &QAbstractItemModel::rowsRemoved, this, [&onlineList] {
        // A view may read the list from inside the signal, so rows, lookup and length have to
        // agree with each other at every removal, also between two runs of the same move. A failed
        // check leaves only this function; Qt Test still records it.
        for (int i = 0; i < onlineList.rowCount(); ++i) {
            const RoomPtr r = onlineList.data(onlineList.index(i), RoomList::RecordRole).value<RoomPtr>();
            QVERIFY(r);
            QCOMPARE(onlineList.at(i), r);
            QCOMPARE(onlineList.indexOf(r->AID), i);
            QCOMPARE(onlineList.find(r->AID), r);
        }
        QCOMPARE(onlineList.length(), onlineList.rowCount());
    });
    Model::CHECK_FMS_LIST_DATA();
    // The second clock is the 1000 that init() set for the real move; the two must stay the same.
    const QList<int> gone = plainBusyMove(plainOnline, plainBusy, 1000);
    // The list and the test object both live on into the next data row. Left connected, these
    // checks would pile up with each row and run in later tests too.
    disconnect(&onlineList, &QAbstractItemModel::rowsRemoved, this, nullptr);

    QCOMPARE(onlineList.rows(), plainOnline.rows);
    QCOMPARE(busyList.rows(), plainBusy.rows);
    for (RoomList *list : {&onlineList, &busyList})
        for (int i = 0; i < list->length(); ++i)
            QCOMPARE(list->indexOf(list->at(i)->AID), i);
    // Hosts that have left must be gone from the lookup as well, or their return would be written
    // over another host's row.
    for (const int i : gone)
        QCOMPARE(onlineList.indexOf(listed.at(i)->AID), -1);
    // One removal per run of neighbouring rows, each of its whole run, and no reset.
    QCOMPARE(removed.count(), runsOf(gone));
    int removedRows = 0;
    for (const QList<QVariant> &signal : std::as_const(removed)) {
        // The arguments of rowsRemoved are the parent, the first and the last row, both inclusive,
        // hence the + 1.
        const int run = signal.at(2).toInt() - signal.at(1).toInt() + 1;
        QVERIFY(run >= 1);
        removedRows += run;
    }
    // Together with the number of signals this shows that the runs cover the removed rows exactly.
    QCOMPARE(removedRows, int(gone.size()));
    QCOMPARE(reset.count(), 0);
    // However many runs there are, the count is announced once, and not at all if nothing moved.
    QCOMPARE(counted.count(), gone.isEmpty() ? 0 : 1);
    // The list goes on as before: a host kept that comes again is found at its place.
    for (int i = 0; i < plainOnline.rows.size(); ++i)
        QCOMPARE(onlineList.upsert(plainOnline.rows.at(i)), i);
    QCOMPARE(onlineList.rows(), plainOnline.rows);
}

// The same seeds as for the random changes; only the table is shared, the steps drawn from it are
// different.
void TstHostLists::removalsMatchAPlainModel_data()
{
    listMatchesAPlainModel_data();
}

void TstHostLists::removalsMatchAPlainModel()
{
    // Batches of removals among appends, reloads and sorts: positions in any order, repeated and
    // out of range, few or most of the list's rows; the list checked against a plain one after
    // each, and at each removal a view's look at every row.
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    const QStringList kinds = {QStringLiteral("AID"), QStringLiteral("NAME"), QStringLiteral("R4"),
                               QStringLiteral("PAY5")};
    RoomList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::QtTest);
    PlainList plain;
    int removals = 0;
    // The list is local to the test, so this connection ends with it and needs no disconnect,
    // unlike the one in busyMoveMatchesAPlainModel.
    connect(&list, &QAbstractItemModel::rowsRemoved, this, [&list, &removals] {
        ++removals;
        for (int i = 0; i < list.length(); ++i) {
            QCOMPARE(list.indexOf(list.at(i)->AID), i);
            QCOMPARE(list.find(list.at(i)->AID), list.at(i));
        }
    });
    // New hosts get rising numbers, so an AID that was removed does not come back as a new host
    // and the number next itself is still unused at any check.
    int next = 0;
    for (int step = 0; step < 300; ++step) {
        const quint32 what = rng.bounded(100u);
        if (what < 40) {
            QList<RoomPtr> reply;
            const int n = int(rng.bounded(60u));
            for (int i = 0; i < n; ++i) {
                // About one record in three is for a listed host, so a reload both replaces and
                // appends.
                const bool known = !plain.rows.isEmpty() && rng.bounded(3u) == 0;
                const QString aid =
                    known ? plain.rows.at(int(rng.bounded(quint32(plain.rows.size()))))->AID : QString::number(next++);
                reply << room(aid, QString::number(rng.bounded(4u)), 0, QString::number(rng.bounded(20u), 36),
                              rng.bounded(3u));
            }
            // No state filter is given, so hosts with state 0 enter too and the plain list is told
            // the same.
            list.upsertAll(reply);
            plain.upsertAll(reply, false);
        } else if (what < 85) {
            const int n = int(plain.rows.size());
            std::vector<int> positions;
            // The shares are 0, 1/8, 1/2 and 7/8 of the rows. They give the list nothing,
            // scattered rows, short runs and long runs to remove.
            const quint32 share = rng.bounded(4u); // none, a few, about half, nearly all
            for (int i = 0; i < n; ++i)
                if (share != 0 && rng.bounded(8u) < (share == 1 ? 1u : share == 2 ? 4u : 7u))
                    positions.push_back(i);
            // Shuffled, with one position given twice and with -1 and n added, one step outside
            // the list at either end. The list has to sort this out itself.
            std::shuffle(positions.begin(), positions.end(), rng);
            if (!positions.empty())
                positions.push_back(positions.front());
            positions.push_back(-1);
            positions.push_back(n);
            // What should remain is taken from the plain list by position before anything is
            // removed.
            QList<RoomPtr> kept;
            for (int i = 0; i < n; ++i)
                if (std::find(positions.begin(), positions.end(), i) == positions.end())
                    kept << plain.rows.at(i);
            // The result counts the rows that really went: the repeated position once, the two
            // outside the list not at all.
            QCOMPARE(list.removeRowsAt(positions), int(n - kept.size()));
            plain.rows = kept;
        } else {
            const QString kind = kinds.at(int(rng.bounded(quint32(kinds.size()))));
            const bool ascending = rng.bounded(2u) != 0;
            list.sortBy(kind, ascending);
            plain.kind = kind;
            plain.ascending = ascending;
            plain.sort();
        }
        QCOMPARE(list.rows(), plain.rows);
        for (int k = 0; k < 5 && !plain.rows.isEmpty(); ++k) {
            const QString aid = plain.rows.at(int(rng.bounded(quint32(plain.rows.size()))))->AID;
            QCOMPARE(list.indexOf(aid), plain.find(aid));
        }
        // A host that has not been handed out yet must not be found, whatever entries the removals
        // left in the lookup.
        QCOMPARE(list.indexOf(QString::number(next)), -1);
    }
    // The checks at each removal run only when a signal arrives. This makes sure that there were
    // enough of them for the test to mean something.
    QVERIFY(removals > 50);
}

// Fills the list host by host, sorts it, then hands over the whole reply in one call and checks
// the order, the signals and which objects were kept.
void TstHostLists::reloadAsOneBatch()
{
    QFETCH(QString, sort);
    QFETCH(bool, ascending);
    QFETCH(QString, before);
    QFETCH(QString, reply);
    QFETCH(QString, after);
    QFETCH(int, layouts);
    RoomList &l = Model::FMS_LIST_DATA();
    for (const RoomPtr &r : rooms(before))
        Model::SET_FMS_LIST_DATA(r);
    if (!sort.isEmpty())
        l.sortBy(sort, ascending);
    QSignalSpy layout(&l, &QAbstractItemModel::layoutChanged);
    QSignalSpy moved(&l, &QAbstractItemModel::rowsMoved);
    QList<RoomPtr> batch = rooms(reply);
    // A null in the middle must neither end the reload nor leave a row. For an empty reply it is
    // the only element, so those rows test a batch of just one null.
    batch.insert(batch.size() / 2, RoomPtr()); // skipped
    Model::SET_FMS_LIST_DATA(batch);
    QCOMPARE(aidsAndNames(l), after);
    QCOMPARE(layout.count(), layouts);
    // Hosts that change places in a reload are covered by the one layout change; moves of single
    // rows would make the views follow each of them.
    QCOMPARE(moved.count(), 0);
    for (int i = 0; i < l.length(); ++i)
        QCOMPARE(l.indexOf(l.at(i)->AID), i);
    // What is stored is the reply's own object, the last one given for its host.
    QHash<QString, RoomPtr> last;
    // A later insert for the same AID overwrites the earlier one, which leaves the last record of
    // each host.
    for (const RoomPtr &r : std::as_const(batch))
        if (r)
            last.insert(r->AID, r);
    // A host the reload dropped for its state is not found and is passed over here; its absence is
    // already checked by the order above.
    for (auto it = last.cbegin(); it != last.cend(); ++it)
        if (const RoomPtr stored = l.find(it.key()))
            QCOMPARE(stored, it.value());
}

// Gifts have no key: the same object given twice makes two rows, where a host or a menu entry
// would be replaced.
void TstHostLists::giftsAreListedTwice()
{
    auto g = GiftPtr::create();
    g->NAME = QStringLiteral("rose");
    Model::SET_A_GIFT_DATA(g);
    Model::SET_A_GIFT_DATA(g);
    QCOMPARE(Model::A_GIFT_DATA().length(), 2);
    Model::REMOVEALL_A_GIFT_DATA();
    QCOMPARE(Model::A_GIFT_DATA().length(), 0);
}

// The guest menu copies the new fields into the entry it already has. Whoever holds that object,
// as first does here, sees the new title without asking the list again. The member menu does it
// the other way, as memberMenuReplacesRowObject shows.
void TstHostLists::guestMenuKeepsRowObject()
{
    MenuList &l = Model::MAIN_MENU_USER_DATA();
    Model::SET_MAIN_MENU_USER_DATA(menu(QStringLiteral("USER"), QStringLiteral("100"), QStringLiteral("訪客1")));
    Model::SET_MAIN_MENU_USER_DATA(menu(QStringLiteral("INFO"), QStringLiteral("505"), QStringLiteral("i")));
    const MenuPtr first = l.at(0);
    QSignalSpy changed(&l, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(&l, &QAbstractItemModel::rowsInserted);
    // Same ID as the first row, with another title and with EVENT and DATA set, which the first
    // one was not given, so the copy must cover more than the title.
    auto again = menu(QStringLiteral("USER"), QStringLiteral("100"), QStringLiteral("訪客2"));
    again->EVENT = QStringLiteral("CON_104");
    again->DATA = 7;
    Model::SET_MAIN_MENU_USER_DATA(again);
    QCOMPARE(l.length(), 2);
    QCOMPARE(l.at(0), first); // the same object
    QCOMPARE(first->TITLE, QStringLiteral("訪客2"));
    QCOMPARE(first->EVENT, QStringLiteral("CON_104"));
    QCOMPARE(first->DATA, QVariant(7));
    QCOMPARE(inserted.count(), 0);
    // The object is the same as before, so a view comparing records would notice nothing; the
    // dataChanged is what makes it read the title again.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(l.data(l.index(0), MenuList::TitleRole).toString(), QStringLiteral("訪客2"));
}

// Here the row takes the new object itself, and a pointer to the old entry held elsewhere no
// longer belongs to the list.
void TstHostLists::memberMenuReplacesRowObject()
{
    MenuList &l = Model::MAIN_MENU_MEMBER_DATA();
    Model::SET_MAIN_MENU_MEMBER_DATA(menu(QStringLiteral("USER"), QStringLiteral("100"), QStringLiteral("a")));
    const MenuPtr second = menu(QStringLiteral("USER"), QStringLiteral("100"), QStringLiteral("b"));
    Model::SET_MAIN_MENU_MEMBER_DATA(second);
    QCOMPARE(l.length(), 1);
    QCOMPARE(l.at(0), second);
}

// SORT holds digits but is compared as text: "100", "511", "514", "90".
void TstHostLists::menuSortIsText()
{
    MenuList &l = Model::MAIN_MENU_MEMBER_DATA();
    for (const auto &[id, sort] : {std::pair{"EXIT", "514"}, {"USER", "100"}, {"X", "90"}, {"INFO", "511"}})
        l.upsert(menu(QString::fromLatin1(id), QString::fromLatin1(sort), QString()));
    l.sortBySort(true);
    QStringList ids;
    for (int i = 0; i < l.length(); ++i)
        ids << l.at(i)->ID;
    QCOMPARE(ids, QStringList({"USER", "INFO", "EXIT", "X"})); // "90" after "514" as text
    l.upsert(menu(QStringLiteral("MEMBER"), QStringLiteral("200"), QString()));
    // "200" falls between "100" and "511", so the new entry takes row 1 and X moves from 3 to 4,
    // which the lookup has to follow.
    QCOMPARE(l.at(1)->ID, QStringLiteral("MEMBER"));
    QCOMPARE(l.indexOf(QStringLiteral("X")), 4);
}

// Views reach the fields by role name, so a renamed or missing role would show up only as an empty
// cell on screen.
void TstHostLists::rolesCarryTheFields()
{
    RoomList &l = Model::FMS_LIST_DATA();
    const RoomPtr r = room(QStringLiteral("A7"), QStringLiteral("2"), 123, QStringLiteral("名"), 3);
    r->PHOTO = QStringLiteral("http://127.0.0.1/p.jpg");
    Model::SET_FMS_LIST_DATA(r);
    const QHash<int, QByteArray> names = l.roleNames();
    // Looks up the role number by its name; -1 stands for a name the list does not offer.
    auto role = [&](const QByteArray &n) { return names.key(n, -1); };
    const QModelIndex i = l.index(0);
    QCOMPARE(l.data(i, role("AID")).toString(), QStringLiteral("A7"));
    QCOMPARE(l.data(i, role("NAME")).toString(), QStringLiteral("名"));
    QCOMPARE(l.data(i, role("PAY5")).toUInt(), 3u);
    QCOMPARE(l.data(i, role("LDATE")).toInt(), 123);
    QCOMPARE(l.data(i, role("PHOTO")).toString(), r->PHOTO);
    QCOMPARE(l.data(i, role("record")).value<RoomPtr>(), r);
    for (const char *field : {"AID", "MID", "AR4", "AR8", "R3", "R4", "PAY5", "PAY6", "PAY7", "SEX", "NUMBER", "TITLE",
                              "NAME", "LDATE", "LTYPE", "PHOTO"})
        QVERIFY2(role(field) >= 0, field);
}

// The scroll position lives in a field of Model, and the online and the busy list share one such
// field, so either of them stands where the other was left. The favourites have their own.
void TstHostLists::positionIsTheModelField()
{
    // Starts from a known value, so that setting 240 is a real change and the one signal expected
    // below can be counted.
    Model::FMS_LIST_DATA_POSITION = 0;
    QSignalSpy spy(&Model::FMS_BUSY_DATA(), &RoomList::positionChanged);
    Model::FMS_BUSY_DATA().setPosition(240);
    QCOMPARE(Model::FMS_LIST_DATA_POSITION, 240); // the busy list keeps the online list's
    QCOMPARE(Model::FMS_LIST_DATA().position(), 240);
    QCOMPARE(spy.count(), 1);
    Model::FMS_MY_DATA().setPosition(12);
    QCOMPARE(Model::FMS_MY_DATA_POSITION, 12);
    // The fields are static and would carry the position into later tests.
    Model::FMS_LIST_DATA_POSITION = Model::FMS_MY_DATA_POSITION = 0;
}

// Runs with a QCoreApplication only: item models, spies and the model tester need no window
// system.
QTEST_GUILESS_MAIN(TstHostLists)
#include "tst_host_lists.moc"
