// A host list's entry table and its AID index: lookups of every kind of AID, hashes that collide
// (also across the table's end), growth, replacement, removals in a batch, the guess that reads no
// entry, renumbering and clearing.
#include "model/RoomEntries.h"

#include <QTest>
#include <deque>
#include <memory>
#include <set>

namespace {

using Entry = RoomEntries::Entry;

//! Where the entries' hashes come from: their own, or one forced on them so that they collide.
enum class Hashes
{
    Own,
    //! Every AID the same hash: the same first slot and the same tag.
    One,
    //! Every AID the same hash, whose first slot is the table's last at every size: probes wrap.
    OneAtTheEnd,
    //! The last slot first for every AID, each with a tag of its own.
    EndOwnTags,
};

quint64 forced(Hashes h, int i)
{
    switch (h) {
    case Hashes::One:
        return 0x9e3779b97f4a7c15ULL;
    case Hashes::OneAtTheEnd:
        return 0xffffffffULL;
    case Hashes::EndOwnTags:
        return (quint64(i) << 24) | 0xffffffULL;
    case Hashes::Own:
        break;
    }
    return 0;
}

//! Records that outlive their entries, and entries of them with the hashes of a row.
class Hosts
{
public:
    explicit Hosts(Hashes hashes) : m_hashes(hashes) {}

    //! The entry of a new record of that AID; i picks the forced hash, if any.
    Entry entry(const QString &aid, int i)
    {
        RoomModel &r = m_records.emplace_back();
        r.AID = aid;
        return entry(r, i);
    }
    Entry entry(const RoomModel &r, int i) const
    {
        Entry e = RoomEntries::make(r);
        if (m_hashes != Hashes::Own)
            e.hash = forced(m_hashes, i);
        return e;
    }

private:
    Hashes m_hashes;
    std::deque<RoomModel> m_records;
};

QStringList numbered(const QString &prefix, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << prefix + QString::number(i);
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Hashes)

class TstRoomEntries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsEveryAid_data();
    void findsEveryAid();
    void growthKeepsEveryEntry_data();
    void growthKeepsEveryEntry();
    void replacementKeepsTheIdAndTakesTheNewRecord_data();
    void replacementKeepsTheIdAndTakesTheNewRecord();
    void removalsKeepTheRestFound_data();
    void removalsKeepTheRestFound();
    void guess_data();
    void guess();
    void renumberFollowsTheOrder_data();
    void renumberFollowsTheOrder();
    void clearForgetsEveryEntry();
};

void TstRoomEntries::findsEveryAid_data()
{
    QTest::addColumn<QStringList>("aids");
    QTest::addColumn<QStringList>("strangers");
    QTest::addColumn<Hashes>("hashes");
    const QStringList digits = numbered(QStringLiteral("1000"), 12);
    const QStringList digitStrangers{"1000", "100012", "100000", "1000000", "00001", ""};
    QTest::newRow("digits") << digits << digitStrangers << Hashes::Own;
    QTest::newRow("digits, one hash") << digits << digitStrangers << Hashes::One;
    QTest::newRow("the empty AID among others")
        << QStringList{"", "0", "00", " "} << QStringList{"000", "  ", "1"} << Hashes::One;
    QTest::newRow("lengths about the pack's")
        << QStringList{"1234567", "12345678", "123456789", "1234567890"}
        << QStringList{"123456", "12345670", "123456780", "12345678901"} << Hashes::One;
    QTest::newRow("long, one pack") << QStringList{"ABCDEFGH-1", "ABCDEFGH-2", "ABCDEFGH-10"}
                                    << QStringList{"ABCDEFGH-3", "ABCDEFGH", "ABCDEFGH-1 ", "ABCDEFGH-"} << Hashes::Own;
    QTest::newRow("long, one pack, one hash")
        << QStringList{"ABCDEFGH-1", "ABCDEFGH-2", "ABCDEFGH-10"}
        << QStringList{"ABCDEFGH-3", "ABCDEFGH", "ABCDEFGH-1 ", "ABCDEFGH-"} << Hashes::One;
    QTest::newRow("units above 0x7fff") << QStringList{u"小美"_qs, u"小美美"_qs, u"\uffff"_qs, u"\u8000\u0001"_qs}
                                        << QStringList{u"小"_qs, u"美小"_qs, u"\u8000"_qs, u"\uffff\uffff"_qs}
                                        << Hashes::One;
    QTest::newRow("one hash at the end") << numbered(QStringLiteral("h"), 40) << QStringList{"h40", "h", "h00"}
                                         << Hashes::OneAtTheEnd;
    QTest::newRow("one first slot, own tags")
        << numbered(QStringLiteral("h"), 40) << QStringList{"h40", "h", "h00"} << Hashes::EndOwnTags;
}

void TstRoomEntries::findsEveryAid()
{
    QFETCH(QStringList, aids);
    QFETCH(QStringList, strangers);
    QFETCH(Hashes, hashes);
    Hosts hosts(hashes);
    RoomEntries entries;
    std::vector<qint32> ids;
    std::set<qint32> distinct;
    for (int i = 0; i < aids.size(); ++i) {
        const Entry e = hosts.entry(aids[i], i);
        QCOMPARE(entries.find(e), -1);
        ids.push_back(entries.add(e));
        distinct.insert(ids.back());
        QCOMPARE(entries.at(ids.back()).record, e.record);
    }
    QCOMPARE(entries.size(), aids.size());
    QCOMPARE(qsizetype(distinct.size()), aids.size());
    // Each looked up as a list looks up an AID it is given: through a record of its own. A guess
    // of a listed host is never -1, and where no other hash looks like its own, it is the host.
    const bool ownTags = hashes == Hashes::Own || hashes == Hashes::EndOwnTags;
    for (int i = 0; i < aids.size(); ++i) {
        const Entry e = hosts.entry(aids[i], i);
        QCOMPARE(entries.find(e), ids[size_t(i)]);
        if (ownTags)
            QCOMPARE(entries.guess(e), ids[size_t(i)]);
        else
            QVERIFY(entries.guess(e) >= 0);
    }
    for (int j = 0; j < strangers.size(); ++j)
        QCOMPARE(entries.find(hosts.entry(strangers[j], int(aids.size()) + j)), -1);
}

void TstRoomEntries::growthKeepsEveryEntry_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Hashes>("hashes");
    QTest::newRow("up to the first growth") << 8 << Hashes::Own;
    QTest::newRow("just past it") << 9 << Hashes::Own;
    QTest::newRow("thousands") << 3000 << Hashes::Own;
    QTest::newRow("hundreds on one hash at the end") << 200 << Hashes::OneAtTheEnd;
    QTest::newRow("hundreds on one first slot, own tags") << 300 << Hashes::EndOwnTags;
}

void TstRoomEntries::growthKeepsEveryEntry()
{
    QFETCH(int, count);
    QFETCH(Hashes, hashes);
    Hosts hosts(hashes);
    RoomEntries entries;
    const QStringList aids = numbered(QStringLiteral("A"), count);
    std::vector<qint32> ids;
    const auto everyOneFound = [&] {
        for (int i = 0; i < int(ids.size()); ++i)
            if (entries.find(hosts.entry(aids[i], i)) != ids[size_t(i)])
                return false;
        return true;
    };
    qsizetype grownTo = 0;
    for (int i = 0; i < count; ++i) {
        ids.push_back(entries.add(hosts.entry(aids[i], i)));
        // At most half full, or a probe for an AID not listed may never meet a free slot.
        QVERIFY2(entries.slotCount() >= 2 * entries.size(), qPrintable(QString::number(i)));
        QVERIFY((entries.slotCount() & (entries.slotCount() - 1)) == 0);
        if (entries.slotCount() != grownTo) {
            grownTo = entries.slotCount();
            QVERIFY2(everyOneFound(), qPrintable(u"after growing to "_qs + QString::number(grownTo)));
        }
    }
    QVERIFY(everyOneFound());
    QCOMPARE(entries.find(hosts.entry(QStringLiteral("B"), count)), -1);
}

void TstRoomEntries::replacementKeepsTheIdAndTakesTheNewRecord_data()
{
    QTest::addColumn<QString>("aid");
    QTest::addColumn<Hashes>("hashes");
    QTest::newRow("short AID") << "7" << Hashes::Own;
    QTest::newRow("long AID") << "host-0000000007" << Hashes::Own;
    QTest::newRow("long AID, one hash") << "host-0000000007" << Hashes::One;
}

void TstRoomEntries::replacementKeepsTheIdAndTakesTheNewRecord()
{
    QFETCH(QString, aid);
    QFETCH(Hashes, hashes);
    Hosts hosts(hashes);
    RoomEntries entries;
    const qint32 before = entries.add(hosts.entry(aid + u"-before"_qs, 0));
    // The old record goes once it is replaced, as a reload's does: a long AID's lookup must then
    // read the new one.
    auto old = std::make_unique<RoomModel>();
    old->AID = aid;
    const qint32 id = entries.add(hosts.entry(*old, 1));
    const qint32 after = entries.add(hosts.entry(aid + u"-after"_qs, 2));

    Entry next = hosts.entry(aid, 1);
    next.key[0] = 42;
    next.keySize = 1;
    next.pay5 = 3;
    entries.replace(id, next);
    old.reset();

    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(id).record, next.record);
    QCOMPARE(entries.at(id).key[0], 42u);
    QCOMPARE(entries.at(id).pay5, 3u);
    QCOMPARE(entries.find(hosts.entry(aid, 1)), id);
    QCOMPARE(entries.find(hosts.entry(aid + u"-before"_qs, 0)), before);
    QCOMPARE(entries.find(hosts.entry(aid + u"-after"_qs, 2)), after);
}

void TstRoomEntries::removalsKeepTheRestFound_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<Hashes>("hashes");
    QTest::addColumn<QList<int>>("removed"); // by the order the AIDs were added in
    QList<int> everyThird, everyThirdBack, all;
    for (int i = 0; i < 30; i += 3)
        everyThird << i;
    for (int i = 27; i >= 0; i -= 3)
        everyThirdBack << i;
    for (int i = 0; i < 25; ++i)
        all << (i * 7) % 25;
    QTest::newRow("every third") << 30 << Hashes::Own << everyThird;
    QTest::newRow("every third of one hash, back to front") << 30 << Hashes::One << everyThirdBack;
    QTest::newRow("the middle of a cluster across the end")
        << 20 << Hashes::OneAtTheEnd << QList<int>{5, 6, 7, 8, 9, 10, 11, 12};
    QTest::newRow("the head of a cluster across the end") << 20 << Hashes::EndOwnTags << QList<int>{0, 1};
    QTest::newRow("the slots at the end, own tags") << 20 << Hashes::EndOwnTags << QList<int>{19, 0, 10};
    QTest::newRow("all, out of order") << 25 << Hashes::EndOwnTags << all;
    QTest::newRow("all but the last") << 10 << Hashes::Own << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8};
}

void TstRoomEntries::removalsKeepTheRestFound()
{
    QFETCH(int, count);
    QFETCH(Hashes, hashes);
    QFETCH(QList<int>, removed);
    Hosts hosts(hashes);
    RoomEntries entries;
    const QStringList aids = numbered(QStringLiteral("R"), count);
    std::vector<qint32> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(entries.add(hosts.entry(aids[i], i)));

    std::set<int> gone;
    std::set<qint32> freed;
    for (const int r : removed) {
        entries.remove(ids[size_t(r)]);
        gone.insert(r);
        freed.insert(ids[size_t(r)]);
        QCOMPARE(entries.at(ids[size_t(r)]).record, nullptr);
        QCOMPARE(entries.size(), count - qsizetype(gone.size()));
        for (int i = 0; i < count; ++i)
            QVERIFY2(entries.find(hosts.entry(aids[i], i)) == (gone.count(i) ? -1 : ids[size_t(i)]),
                     qPrintable(u"after removing "_qs + aids[r] + u", "_qs + aids[i]));
    }
    // The ids given back are those that went, and the hosts added again are found under them.
    std::set<qint32> given;
    for (const int r : removed) {
        const qint32 id = entries.add(hosts.entry(aids[r], r));
        given.insert(id);
        ids[size_t(r)] = id;
    }
    QCOMPARE(given, freed);
    QCOMPARE(entries.size(), count);
    for (int i = 0; i < count; ++i)
        QCOMPARE(entries.find(hosts.entry(aids[i], i)), ids[size_t(i)]);
}

void TstRoomEntries::guess_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QList<quint64>>("hashes"); // each listed host's, 0 for its own
    QTest::addColumn<QString>("asked");         // "-" for a null row's entry
    QTest::addColumn<int>("guessed");           // the listed host guessed, or -1
    QTest::newRow("the listed host") << QStringList{"A1"} << QList<quint64>{0} << "A1" << 0;
    QTest::newRow("past another tag on its first slot")
        << QStringList{"A1", "A2", "A3"} << QList<quint64>{0x107, 0x207, 0x307} << "A3" << 2;
    QTest::newRow("an empty table") << QStringList{} << QList<quint64>{} << "A1" << -1;
    QTest::newRow("a null row, empty table") << QStringList{} << QList<quint64>{} << "-" << -1;
    QTest::newRow("a null row") << QStringList{"A1", "A2"} << QList<quint64>{0, 0} << "-" << -1;
    // A null row's entry is all zero: its hash is 0, and its AID looks like the empty one.
    QTest::newRow("a null row, the empty AID on its first slot and tag")
        << QStringList{""} << QList<quint64>{0x100000000ULL} << "-" << -1;
}

void TstRoomEntries::guess()
{
    QFETCH(QStringList, listed);
    QFETCH(QList<quint64>, hashes);
    QFETCH(QString, asked);
    QFETCH(int, guessed);
    Hosts hosts(Hashes::Own);
    RoomEntries entries;
    std::vector<qint32> ids;
    Entry e{};
    for (int i = 0; i < listed.size(); ++i) {
        Entry l = hosts.entry(listed[i], i);
        if (hashes[i])
            l.hash = hashes[i];
        ids.push_back(entries.add(l));
        if (listed[i] == asked) {
            e = hosts.entry(asked, i);
            e.hash = l.hash;
        }
    }
    if (asked != u"-" && !listed.contains(asked))
        e = hosts.entry(asked, 0);
    // Asking ahead for the slot of any entry, a null row's too, reads within the table.
    entries.prefetchSlot(e.hash);
    QCOMPARE(entries.guess(e), guessed < 0 ? -1 : ids[size_t(guessed)]);
}

void TstRoomEntries::renumberFollowsTheOrder_data()
{
    QTest::addColumn<Hashes>("hashes");
    QTest::newRow("own hashes") << Hashes::Own;
    QTest::newRow("one hash") << Hashes::One;
}

void TstRoomEntries::renumberFollowsTheOrder()
{
    QFETCH(Hashes, hashes);
    Hosts hosts(hashes);
    RoomEntries entries;
    const QStringList aids = numbered(QStringLiteral("N"), 10);
    std::vector<qint32> ids;
    std::vector<const RoomModel *> records;
    for (int i = 0; i < 10; ++i) {
        const Entry e = hosts.entry(aids[i], i);
        ids.push_back(entries.add(e));
        records.push_back(e.record);
    }
    for (const int r : {2, 5, 6})
        entries.remove(ids[size_t(r)]);
    // The seven left, last added first.
    const std::vector<int> kept{9, 8, 7, 4, 3, 1, 0};
    std::vector<qint32> order;
    for (const int i : kept)
        order.push_back(ids[size_t(i)]);
    entries.renumber(order);

    QCOMPARE(entries.size(), 7);
    for (int k = 0; k < 7; ++k) {
        const int i = kept[size_t(k)];
        QCOMPARE(entries.at(k).record, records[size_t(i)]);
        QCOMPARE(entries.find(hosts.entry(aids[i], i)), k);
    }
    for (const int r : {2, 5, 6})
        QCOMPARE(entries.find(hosts.entry(aids[r], r)), -1);
    // The ids freed before are gone with the old names: a new host gets the next id, not one a
    // renamed entry has now.
    QCOMPARE(entries.add(hosts.entry(QStringLiteral("N10"), 10)), 7);
    for (int k = 0; k < 7; ++k)
        QCOMPARE(entries.find(hosts.entry(aids[kept[size_t(k)]], kept[size_t(k)])), k);
}

void TstRoomEntries::clearForgetsEveryEntry()
{
    Hosts hosts(Hashes::Own);
    RoomEntries entries;
    const QStringList aids = numbered(QStringLiteral("C"), 20);
    for (int i = 0; i < 20; ++i)
        entries.add(hosts.entry(aids[i], i));
    entries.remove(3);
    entries.clear();
    QCOMPARE(entries.size(), 0);
    for (int i = 0; i < 20; ++i) {
        const Entry e = hosts.entry(aids[i], i);
        QCOMPARE(entries.find(e), -1);
        QCOMPARE(entries.guess(e), -1);
    }
    const Entry again = hosts.entry(aids[3], 3);
    QCOMPARE(entries.add(again), 0);
    QCOMPARE(entries.find(hosts.entry(aids[3], 3)), 0);
}

QTEST_GUILESS_MAIN(TstRoomEntries)
#include "tst_room_entries.moc"
