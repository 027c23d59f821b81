// A host list's hosts in a flat table by a small id, and the index from AID to id.
#pragma once

#include "model/ReadAhead.h"
#include "model/RoomModel.h"

#include <QHashFunctions>
#include <QString>
#include <algorithm>
#include <climits>
#include <vector>

//! The hosts of one list, each an entry under a small id, found by AID. Lookups, sorts and
//! reloads read these instead of each record and its strings on the heap. An id stays with its
//! entry until the entry is removed or the table renumbered or cleared. A new entry gets an id a
//! removal gave back, or else the next after every id given out since the last renumbering or
//! clearing. An entry points at its record, which must outlive it.
class RoomEntries
{
public:
    //! A listed host, one cache line: its AID and the text a sort compares first, each as its first
    //! eight UTF-16 units packed and its length (see pack()), PAY5, the AID's hash and the record,
    //! read only for texts longer than a pack. The table reads only the AID, the hash and the
    //! record; make() leaves the rest zero for the list to fill.
    struct Entry
    {
        quint64 aid[2];
        quint64 key[2]; //!< the text the list's sort compares first
        qint32 aidSize;
        qint32 keySize;
        quint32 pay5;
        quint64 hash;
        const RoomModel *record; //!< null in the zero-filled entry of a null row, which is no host
    };

    // What a reload does once a host or more is defined here, so that it stays inline in the
    // reload's passes.

    //! The first eight UTF-16 units of a text, packed so that comparing the packs orders texts as
    //! QString::compare does whenever the packs differ, and its length, which decides between
    //! equal packs when either text is no longer than the pack. Most comparisons and AID matches
    //! then never leave the flat table for the strings on the heap: AIDs are a few digits, host
    //! states and room modes a unit or two, and they tie by the thousand.
    static void pack(const QString &t, quint64 *units, qint32 *size)
    {
        const qsizetype n = std::min<qsizetype>(t.size(), 8);
        const QChar *c = t.constData();
        quint64 hi = 0, lo = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const quint64 unit = c[i].unicode();
            if (i < 4)
                hi |= unit << (16 * (3 - i));
            else
                lo |= unit << (16 * (7 - i));
        }
        units[0] = hi;
        units[1] = lo;
        // Only whether a length is above the pack's and how two short ones compare matter, so a
        // clamped length orders as the real one.
        *size = qint32(std::min<qsizetype>(t.size(), INT_MAX));
    }

    //! The entry of a record: its AID packed and hashed, the list's fields zero.
    static Entry make(const RoomModel &r)
    {
        Entry e;
        pack(r.AID, e.aid, &e.aidSize);
        // Seeded like Qt's own hashes, so that no server can choose AIDs that all fall in one place.
        const quint64 seed = QHashSeed::globalSeed();
        if (e.aidSize > 8)
            e.hash = mix(qHash(QStringView(r.AID), size_t(seed)) ^ seed);
        else
            e.hash = mix(mix(e.aid[0] ^ seed) ^ e.aid[1] ^ (quint64(quint32(e.aidSize)) << 48));
        e.record = &r;
        e.key[0] = e.key[1] = 0;
        e.keySize = 0;
        e.pay5 = 0;
        return e;
    }

    //! Whether two entries are of the same AID; the records are read only for AIDs longer than a pack.
    static bool sameAid(const Entry &a, const Entry &b)
    {
        return a.aid[0] == b.aid[0] && a.aid[1] == b.aid[1] && a.aidSize == b.aidSize &&
               (a.aidSize <= 8 || a.record->AID == b.record->AID);
    }

    //! How many entries there are.
    qsizetype size() const { return m_used; }
    const Entry &at(qint32 id) const { return m_entries[size_t(id)]; }

    //! The id of the entry with e's AID, or -1. e is a host's (it has a record).
    qint32 find(const Entry &e) const;
    //! A guess from the index alone, which reads no entry: the id of the first entry on e's probe
    //! whose hash looks like e's, or -1, which is sure. A null row's entry gets -1.
    qint32 guess(const Entry &e) const
    {
        if (!e.record || m_table.empty())
            return -1;
        const size_t mask = m_table.size() - 1;
        const quint32 tag = quint32(e.hash);
        for (size_t s = size_t(e.hash) & mask; m_table[s].id >= 0; s = (s + 1) & mask)
            if (m_table[s].tag == tag)
                return m_table[s].id;
        return -1;
    }
    //! Asks the memory for the slot where a lookup of that hash starts.
    void prefetchSlot(quint64 hash) const
    {
        if (!m_table.empty())
            readAhead::read(&m_table[size_t(hash) & (m_table.size() - 1)]);
    }

    //! Adds e, whose AID no entry has, and returns its id.
    qint32 add(const Entry &e);
    //! The entry id, for the fields that are the list's; its AID, hash and record change only
    //! through replace().
    Entry &listFieldsOf(qint32 id) { return m_entries[size_t(id)]; }
    //! Puts e in the place of the entry id, whose AID it has: the index stays as it is.
    void replace(qint32 id, const Entry &e)
    {
        Q_ASSERT(e.hash == at(id).hash);
        m_entries[size_t(id)] = e;
    }
    void remove(qint32 id);
    //! Gives the entry that had id order[k] the id k; order names every entry once. The entries
    //! then lie in that order, so that passes in it read the table front to back.
    void renumber(const std::vector<qint32> &order);
    void clear();

    //! The index's size in slots: a power of two, at least twice the entries.
    qsizetype slotCount() const { return qsizetype(m_table.size()); }

private:
    //! One slot of the index: the low half of the AID's hash, which gives the slot a probe for it
    //! starts at (the index has fewer than 2^32 slots) and is compared before the entry is, and
    //! the entry's id, or -1 when free. A removal and a growth then read the index alone.
    struct Slot
    {
        quint32 tag;
        qint32 id;
    };

    static quint64 mix(quint64 x)
    {
        x ^= x >> 30;
        x *= 0xbf58476d1ce4e5b9ULL;
        x ^= x >> 27;
        x *= 0x94d049bb133111ebULL;
        x ^= x >> 31;
        return x;
    }
    void grow(qsizetype entries);

    // By id; a removed id's entry keeps no record.
    std::vector<Entry> m_entries;
    std::vector<qint32> m_freeIds;
    // AID -> id, open addressing with linear probing, at most half full.
    std::vector<Slot> m_table;
    qsizetype m_used = 0;
};
