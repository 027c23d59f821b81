// The host table's index: finding, adding and removing AIDs, growth, and renumbering by a new order.
#include "model/RoomEntries.h"

// The probe ends at the first free slot. There always is one, as the index is at most half full,
// and remove() leaves no gap between an entry and its starting slot.
qint32 RoomEntries::find(const Entry &e) const
{
    if (m_table.empty())
        return -1;
    const size_t mask = m_table.size() - 1;
    const quint32 tag = quint32(e.hash);
    for (size_t s = size_t(e.hash) & mask;; s = (s + 1) & mask) {
        const Slot &slot = m_table[s];
        if (slot.id < 0)
            return -1;
        if (slot.tag == tag && sameAid(m_entries[size_t(slot.id)], e))
            return slot.id;
    }
}

void RoomEntries::grow(qsizetype entries)
{
    size_t want = 16;
    // Doubling keeps the size a power of two, which the masks need: 8 entries fit in 16 slots, 9
    // need 32.
    while (want < size_t(entries) * 2)
        want *= 2;
    if (want <= m_table.size())
        return;
    std::vector<Slot> old = std::move(m_table);
    m_table.assign(want, Slot{0, -1});
    const size_t mask = want - 1;
    for (const Slot &slot : old) {
        if (slot.id < 0)
            continue;
        size_t s = size_t(slot.tag) & mask;
        while (m_table[s].id >= 0)
            s = (s + 1) & mask;
        m_table[s] = slot;
    }
}

qint32 RoomEntries::add(const Entry &e)
{
    qint32 id;
    if (!m_freeIds.empty()) {
        id = m_freeIds.back();
        m_freeIds.pop_back();
        m_entries[size_t(id)] = e;
    } else {
        id = qint32(m_entries.size());
        m_entries.push_back(e);
    }
    // Growth comes before the probe, since it changes the mask and moves the slots. It also makes
    // the first table.
    grow(m_used + 1);
    const size_t mask = m_table.size() - 1;
    size_t s = size_t(e.hash) & mask;
    while (m_table[s].id >= 0)
        s = (s + 1) & mask;
    m_table[s] = Slot{quint32(e.hash), id};
    ++m_used;
    return id;
}

// The id must be a listed one: the search for its slot does not stop at free slots.
void RoomEntries::remove(qint32 id)
{
    const size_t mask = m_table.size() - 1;
    size_t hole = size_t(m_entries[size_t(id)].hash) & mask;
    while (m_table[hole].id != id)
        hole = (hole + 1) & mask;
    // Shift back the entries after the hole that may sit there, so that no probe stops short of them.
    for (size_t j = (hole + 1) & mask; m_table[j].id >= 0; j = (j + 1) & mask) {
        const size_t home = size_t(m_table[j].tag) & mask;
        // Both distances wrap round the table. With 16 slots, hole 15 and j 1, a home of 14 gives
        // 3 >= 2 and the entry moves; a home of 0 gives 1 >= 2 and it stays, as slot 15 lies
        // before its start.
        if (((j - home) & mask) >= ((j - hole) & mask)) {
            m_table[hole] = m_table[j];
            hole = j;
        }
    }
    m_table[hole] = Slot{0, -1};
    --m_used;
    m_entries[size_t(id)].record = nullptr;
    m_freeIds.push_back(id);
}

void RoomEntries::renumber(const std::vector<qint32> &order)
{
    const size_t n = order.size();
    // Only the ids in the index need their new names; the slots stay where they are.
    std::vector<qint32> renamed(m_entries.size(), -1);
    std::vector<Entry> entries;
    entries.reserve(n);
    for (size_t k = 0; k < n; ++k) {
        if (k + readAhead::kHosts < n)
            readAhead::read(&m_entries[size_t(order[k + readAhead::kHosts])]);
        const qint32 id = order[k];
        renamed[size_t(id)] = qint32(k);
        entries.push_back(m_entries[size_t(id)]);
    }
    // An id left out of order would become -1 here, and its slot would cut probes short.
    for (Slot &slot : m_table)
        if (slot.id >= 0)
            slot.id = renamed[size_t(slot.id)];
    m_entries = std::move(entries);
    // The ids now run from 0 to n - 1 without gaps, so the next new one is n.
    m_freeIds.clear();
}

void RoomEntries::clear()
{
    m_entries.clear();
    m_freeIds.clear();
    // The slots are freed but the table keeps its size, so refilling needs no growth up to the old
    // count.
    std::fill(m_table.begin(), m_table.end(), Slot{0, -1});
    m_used = 0;
}
