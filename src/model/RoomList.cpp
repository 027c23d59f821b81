// The host list: its rows as views see them, the kept sort order and the one-pass sort of the whole list.
#include "model/RoomList.h"

#include "model/ReadAhead.h"

#include <algorithm>
#include <memory>
#include <numeric>
#include <type_traits>

namespace {

int textCmp(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseSensitive);
}

template <class T> int numCmp(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Orders two packed texts; whole() compares the texts themselves, read only when the packs are
// equal and both texts are longer than them.
template <class Whole> int packedCmp(const quint64 *a, qint32 as, const quint64 *b, qint32 bs, const Whole &whole)
{
    if (a[0] != b[0])
        return a[0] < b[0] ? -1 : 1;
    if (a[1] != b[1])
        return a[1] < b[1] ? -1 : 1;
    if (std::min(as, bs) <= 8)
        return numCmp(as, bs);
    return whole();
}

// A record and the use count that QSharedPointer::create() keeps just before it, which a
// replacement changes. A hint only: a wrong guess costs nothing.
void prefetchRecord(const RoomModel *r)
{
    readAhead::write(reinterpret_cast<const char *>(r) - 16);
    readAhead::read(r);
}

constexpr qsizetype kAhead = readAhead::kHosts;

QString canonicalKind(const QString &field)
{
    if (field == u"AID" || field == u"NAME" || field == u"R4")
        return field;
    return QStringLiteral("PAY5");
}

} // namespace

// What a sort compares, taken out of the entries so that the sort moves small items: the first
// text of the kind (AID, NAME or R4), PAY5 and, for "PAY5", the AID that decides last.
struct NarrowItem
{
    quint64 text[2];
    qint32 size;
    quint32 pay5;
    qint32 row;
};
struct WideItem
{
    quint64 text[2];
    quint64 aid[2];
    qint32 size;
    qint32 aidSize;
    quint32 pay5;
    qint32 row;
};

struct RoomList::Order
{
    //! Which text the entries keep beside the AID for a kind: none, NAME, or R4 with PAY5.
    static int group(Kind k) { return k == Kind::Name ? 1 : (k == Kind::R4 || k == Kind::Pay5 ? 2 : 0); }

    template <Kind K> using Item = std::conditional_t<K == Kind::Pay5, WideItem, NarrowItem>;

    template <Kind K> static Item<K> item(const Entry &e, int row)
    {
        Item<K> it;
        const quint64 *text = K == Kind::Aid ? e.aid : e.key;
        it.text[0] = text[0];
        it.text[1] = text[1];
        it.size = K == Kind::Aid ? e.aidSize : e.keySize;
        it.pay5 = e.pay5;
        it.row = row;
        if constexpr (K == Kind::Pay5) {
            it.aid[0] = e.aid[0];
            it.aid[1] = e.aid[1];
            it.aidSize = e.aidSize;
        }
        return it;
    }

    // Each kind of the list screens as a strict weak order; ties keep their relative order.
    // record(row) gives the records, read only for texts longer than a pack.
    template <Kind K, class Record> static bool less(int dir, const Item<K> &a, const Item<K> &b, const Record &record)
    {
        const auto first = [&] {
            const RoomModel &ra = record(a.row), &rb = record(b.row);
            if constexpr (K == Kind::Aid)
                return textCmp(ra.AID, rb.AID);
            else if constexpr (K == Kind::Name)
                return textCmp(ra.NAME, rb.NAME);
            else
                return textCmp(ra.R4, rb.R4);
        };
        if constexpr (K == Kind::Aid || K == Kind::Name) {
            return dir * packedCmp(a.text, a.size, b.text, b.size, first) < 0;
        } else if constexpr (K == Kind::R4) {
            if (const int c = dir * packedCmp(a.text, a.size, b.text, b.size, first))
                return c < 0;
            return a.pay5 < b.pay5;
        } else {
            if (const int c = dir * numCmp(a.pay5, b.pay5))
                return c < 0;
            if (const int c = dir * packedCmp(a.text, a.size, b.text, b.size, first))
                return c < 0;
            return packedCmp(a.aid, a.aidSize, b.aid, b.aidSize,
                             [&] { return textCmp(record(a.row).AID, record(b.row).AID); }) > 0;
        }
    }

    template <Kind K> static bool less(int dir, const Entry &a, const Entry &b)
    {
        return less<K>(dir, item<K>(a, 0), item<K>(b, 1),
                       [&](int row) -> const RoomModel & { return row == 0 ? *a.record : *b.record; });
    }
};

RoomList::Entry RoomList::entryOf(const RoomModel &r) const
{
    Entry e = RoomEntries::make(r);
    fillKey(e);
    return e;
}

void RoomList::fillKey(Entry &e) const
{
    switch (Order::group(m_kind)) {
    case 1:
        RoomEntries::pack(e.record->NAME, e.key, &e.keySize);
        e.pay5 = 0;
        break;
    case 2:
        RoomEntries::pack(e.record->R4, e.key, &e.keySize);
        e.pay5 = e.record->PAY5;
        break;
    default:
        e.key[0] = e.key[1] = 0;
        e.keySize = 0;
        e.pay5 = 0;
        break;
    }
}

void RoomList::setKind(Kind kind)
{
    const bool refill = Order::group(kind) != Order::group(m_kind);
    m_kind = kind;
    if (refill && Order::group(kind) != 0)
        for (const qint32 id : m_ids)
            fillKey(m_entries.listFieldsOf(id));
}

bool RoomList::less(const Entry &a, const Entry &b) const
{
    const int dir = m_ascending ? 1 : -1;
    switch (m_kind) {
    case Kind::None:
        return false;
    case Kind::Aid:
        return Order::less<Kind::Aid>(dir, a, b);
    case Kind::Name:
        return Order::less<Kind::Name>(dir, a, b);
    case Kind::R4:
        return Order::less<Kind::R4>(dir, a, b);
    case Kind::Pay5:
        return Order::less<Kind::Pay5>(dir, a, b);
    }
    return false;
}

qint32 RoomList::newId(const Entry &e)
{
    const qint32 id = m_entries.add(e);
    // An id given back has its place here already; any other is the next.
    if (size_t(id) < m_pos.size()) {
        m_pos[size_t(id)] = -1;
    } else {
        Q_ASSERT(size_t(id) == m_pos.size());
        m_pos.push_back(-1);
    }
    return id;
}

RoomList::RoomList(qint32 *position, QObject *parent) : QAbstractListModel(parent), m_position(position) {}

int RoomList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : length();
}

QVariant RoomList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= length())
        return {};
    const RoomPtr &r = m_rows.at(stored(index.row()));
    switch (role) {
    case AidRole:
        return r->AID;
    case MidRole:
        return r->MID;
    case Ar4Role:
        return r->AR4;
    case Ar8Role:
        return r->AR8;
    case R3Role:
        return r->R3;
    case R4Role:
        return r->R4;
    case Pay5Role:
        return r->PAY5;
    case Pay6Role:
        return r->PAY6;
    case Pay7Role:
        return r->PAY7;
    case SexRole:
        return r->SEX;
    case NumberRole:
        return r->NUMBER;
    case TitleRole:
        return r->TITLE;
    case NameRole:
    case Qt::DisplayRole:
        return r->NAME;
    case LdateRole:
        return r->LDATE;
    case LtypeRole:
        return r->LTYPE;
    case PhotoRole:
        return r->PHOTO;
    case RecordRole:
        return QVariant::fromValue(r);
    default:
        return {};
    }
}

QHash<int, QByteArray> RoomList::roleNames() const
{
    return {{AidRole, "AID"},      {MidRole, "MID"},     {Ar4Role, "AR4"},       {Ar8Role, "AR8"},
            {R3Role, "R3"},        {R4Role, "R4"},       {Pay5Role, "PAY5"},     {Pay6Role, "PAY6"},
            {Pay7Role, "PAY7"},    {SexRole, "SEX"},     {NumberRole, "NUMBER"}, {TitleRole, "TITLE"},
            {NameRole, "NAME"},    {LdateRole, "LDATE"}, {LtypeRole, "LTYPE"},   {PhotoRole, "PHOTO"},
            {RecordRole, "record"}};
}

void RoomList::ensureIndex() const
{
    const int n = length();
    for (int i = m_validBelow; i < n; ++i)
        m_pos[size_t(m_ids[size_t(stored(i))])] = i;
    m_validBelow = n;
}

void RoomList::touchIndexFrom(int i) const
{
    m_validBelow = std::min(m_validBelow, i);
}

int RoomList::indexOf(const QString &aid) const
{
    RoomModel probe;
    probe.AID = aid;
    const int id = m_entries.find(entryOf(probe));
    if (id < 0)
        return -1;
    ensureIndex();
    return m_pos[size_t(id)];
}

RoomPtr RoomList::find(const QString &aid) const
{
    const int i = indexOf(aid);
    return i < 0 ? RoomPtr() : at(i);
}

int RoomList::upperBound(int from, int to, const Entry &e) const
{
    while (from < to) {
        const int mid = from + (to - from) / 2;
        if (less(e, entryAt(mid)))
            to = mid;
        else
            from = mid + 1;
    }
    return from;
}

int RoomList::sortedInsertPos(const Entry &e) const
{
    return upperBound(0, int(m_rows.size()), e);
}

int RoomList::sortedPosWithout(int i, const Entry &e) const
{
    // e does not fit at i, so its place is wholly before i or wholly after it.
    if (i > 0 && less(e, entryAt(i - 1)))
        return upperBound(0, i, e);
    return upperBound(i + 1, int(m_rows.size()), e) - 1;
}

void RoomList::reindex(int from, int to) const
{
    for (int k = from; k <= to && k < m_validBelow; ++k)
        m_pos[size_t(m_ids[size_t(k)])] = k;
}

bool RoomList::fitsAt(int i, const Entry &e) const
{
    if (i > 0 && less(e, entryAt(i - 1)))
        return false;
    if (i + 1 < m_rows.size() && less(entryAt(i + 1), e))
        return false;
    return true;
}

void RoomList::insertAt(int i, const RoomPtr &room, const Entry &e)
{
    const bool atEnd = i == m_rows.size();
    beginInsertRows({}, i, i);
    m_rows.insert(i, room);
    const qint32 id = newId(e);
    m_ids.insert(m_ids.begin() + i, id);
    if (atEnd && m_validBelow == i) {
        m_pos[size_t(id)] = i;
        m_validBelow = i + 1;
    } else {
        touchIndexFrom(i);
    }
    endInsertRows();
    Q_EMIT countChanged();
}

int RoomList::replaceAt(int i, const RoomPtr &room, const Entry &e)
{
    // room has the AID of the row at i, so its place in the AID index stays as it is.
    const qint32 id = m_ids[size_t(i)];
    // A refresh mostly brings the same sort values again: then the old place still fits, and the
    // neighbours need not be looked at.
    const bool same = m_kind != Kind::None && sameKey(m_entries.at(id), e);
    m_entries.replace(id, e);
    if (m_kind == Kind::None || same || fitsAt(i, e)) {
        m_rows[i] = room;
        const QModelIndex idx = index(i);
        Q_EMIT dataChanged(idx, idx);
        return i;
    }
    // The new values no longer fit this place: move the row to its sorted place, shifting only the
    // rows between the two places.
    const int to = sortedPosWithout(i, e);
    beginMoveRows({}, i, i, {}, to > i ? to + 1 : to);
    if (to > i) {
        std::rotate(m_rows.begin() + i, m_rows.begin() + i + 1, m_rows.begin() + to + 1);
        std::rotate(m_ids.begin() + i, m_ids.begin() + i + 1, m_ids.begin() + to + 1);
    } else {
        std::rotate(m_rows.begin() + to, m_rows.begin() + i, m_rows.begin() + i + 1);
        std::rotate(m_ids.begin() + to, m_ids.begin() + i, m_ids.begin() + i + 1);
    }
    m_rows[to] = room;
    reindex(std::min(i, to), std::max(i, to));
    endMoveRows();
    const QModelIndex idx = index(to);
    Q_EMIT dataChanged(idx, idx);
    return to;
}

int RoomList::upsert(const RoomPtr &room, bool appendNew)
{
    if (!room)
        return -1;
    const Entry e = entryOf(*room);
    const int id = m_entries.find(e);
    if (id >= 0) {
        ensureIndex();
        return replaceAt(m_pos[size_t(id)], room, e);
    }
    if (!appendNew)
        return -1;
    const int at = m_kind != Kind::None ? sortedInsertPos(e) : int(m_rows.size());
    insertAt(at, room, e);
    return at;
}

void RoomList::removeAt(int i)
{
    if (i < 0 || i >= m_rows.size())
        return;
    beginRemoveRows({}, i, i);
    m_entries.remove(m_ids[size_t(i)]);
    m_rows.removeAt(i);
    m_ids.erase(m_ids.begin() + i);
    touchIndexFrom(i);
    endRemoveRows();
    Q_EMIT countChanged();
}

int RoomList::removeRowsAt(const std::vector<int> &positions)
{
    const int n = int(m_rows.size());
    std::vector<bool> drop(static_cast<size_t>(n));
    int first = n;
    int count = 0;
    for (const int i : positions)
        if (i >= 0 && i < n && !drop[size_t(i)]) {
            drop[size_t(i)] = true;
            first = std::min(first, i);
            ++count;
        }
    if (count == 0)
        return 0;
    // The rows before the first one to go keep their places and their positions in the table.
    const bool frontIndexed = m_validBelow >= first;
    touchIndexFrom(first);
    RoomPtr *rows = m_rows.data();
    qint32 *ids = m_ids.data();
    // A remove-if that keeps order: the rows kept move down once each, closing the gap the runs
    // removed so far leave, and each run is told to the views with the list whole on both sides.
    int kept = first;
    for (int next = first; next < n;) {
        int run = next;
        for (; run < n && !drop[size_t(run)]; ++run, ++kept) {
            rows[kept] = std::move(rows[run]);
            ids[kept] = ids[run];
            m_pos[size_t(ids[kept])] = kept;
        }
        if (run == n)
            break;
        int end = run;
        while (end < n && drop[size_t(end)])
            ++end;
        m_gapAt = kept;
        m_gapSize = run - kept;
        beginRemoveRows({}, kept, kept + (end - run) - 1);
        for (int k = run; k < end; ++k) {
            m_entries.remove(ids[k]);
            rows[k] = RoomPtr();
        }
        m_gapSize = end - kept;
        // A lookup from a view's slot may have put every position right; the rows after the run
        // have moved since.
        touchIndexFrom(kept);
        endRemoveRows();
        next = end;
    }
    m_rows.resize(kept);
    m_ids.resize(size_t(kept));
    m_gapAt = 0;
    m_gapSize = 0;
    m_validBelow = frontIndexed ? kept : std::min(m_validBelow, first);
    Q_EMIT countChanged();
    return count;
}

void RoomList::clear()
{
    beginResetModel();
    m_rows.clear();
    m_ids.clear();
    m_entries.clear();
    m_pos.clear();
    m_validBelow = 0;
    endResetModel();
    Q_EMIT countChanged();
}

int RoomList::upsertAll(const QList<RoomPtr> &rooms, const std::function<bool(const RoomModel &)> &appendNew)
{
    ensureIndex();
    const int size = int(m_rows.size());
    const qsizetype n = rooms.size();
    // First pass: each host's entry, reading the records and their texts front to back.
    const int group = Order::group(m_kind);
    const auto in = std::make_unique_for_overwrite<Entry[]>(size_t(n));
    for (qsizetype k = 0; k < n; ++k) {
        if (k + 2 * kAhead < n)
            if (const RoomModel *r = rooms.at(k + 2 * kAhead).data()) {
                prefetchRecord(r);
                if (group != 0)
                    readAhead::read(group == 1 ? &r->NAME : &r->R4);
            }
        if (k + kAhead < n)
            if (const RoomModel *r = rooms.at(k + kAhead).data()) {
                readAhead::read(r->AID.constData());
                if (group != 0)
                    readAhead::read(group == 1 ? r->NAME.constData() : r->R4.constData());
            }
        // A null room's entry is whole too: the passes below read ahead of them by the hash alone.
        const RoomModel *r = rooms.at(k).data();
        in[size_t(k)] = r ? entryOf(*r) : Entry{};
    }
    // Second pass: the id each host has if it is listed, a guess from the AID index alone that
    // the last pass checks against the entry it reads anyway; -1 is sure.
    const auto guess = std::make_unique_for_overwrite<qint32[]>(size_t(n));
    for (qsizetype k = 0; k < n; ++k) {
        if (k + 2 * kAhead < n)
            m_entries.prefetchSlot(in[size_t(k + 2 * kAhead)].hash);
        guess[size_t(k)] = m_entries.guess(in[size_t(k)]);
    }
    // Last pass, in the order given: replacements in place and new hosts at the end.
    int stored = 0;
    bool keysChanged = false;
    QList<RoomPtr> added;
    std::vector<qint32> addedIds;
    for (qsizetype k = 0; k < n; ++k) {
        if (k + 2 * kAhead < n && guess[size_t(k + 2 * kAhead)] >= 0) {
            const qint32 id = guess[size_t(k + 2 * kAhead)];
            readAhead::write(&m_entries.at(id));
            readAhead::read(m_rows.constData() + m_pos[size_t(id)]);
        }
        if (k + kAhead < n && guess[size_t(k + kAhead)] >= 0) {
            const int i = m_pos[size_t(guess[size_t(k + kAhead)])];
            if (i < size)
                prefetchRecord(m_rows.at(i).data());
            prefetchRecord(in[size_t(k + kAhead)].record);
        }
        const Entry &e = in[size_t(k)];
        if (!e.record)
            continue;
        const RoomPtr &room = rooms.at(k);
        int id = guess[size_t(k)];
        if (id >= 0 && !RoomEntries::sameAid(m_entries.at(id), e))
            id = m_entries.find(e);
        else if (id < 0 && !added.isEmpty())
            id = m_entries.find(e); // a host not listed before may have come earlier in this reply
        if (id >= 0) {
            const int i = m_pos[size_t(id)];
            // One changed key is enough for the sort at the end; the rest need not be compared.
            if (!keysChanged && i < size && m_kind != Kind::None && !sameKey(m_entries.at(id), e))
                keysChanged = true;
            m_entries.replace(id, e);
            if (i >= size) {
                added[i - size] = room;
            } else {
                m_rows[i] = room;
                const QModelIndex idx = index(i);
                Q_EMIT dataChanged(idx, idx);
            }
        } else if (!appendNew || appendNew(*e.record)) {
            const qint32 nid = newId(e);
            m_pos[size_t(nid)] = size + int(added.size());
            added.append(room);
            addedIds.push_back(nid);
        } else {
            continue;
        }
        ++stored;
    }
    if (!added.isEmpty()) {
        beginInsertRows({}, size, size + int(added.size()) - 1);
        m_rows.append(added);
        m_ids.insert(m_ids.end(), addedIds.begin(), addedIds.end());
        m_validBelow = int(m_rows.size());
        endInsertRows();
        Q_EMIT countChanged();
    }
    if (m_kind != Kind::None && (keysChanged || !added.isEmpty()))
        resort();
    return stored;
}

void RoomList::sortBy(const QString &field, bool ascending)
{
    m_sortField = canonicalKind(field);
    m_ascending = ascending;
    setKind(m_sortField == u"AID"    ? Kind::Aid
            : m_sortField == u"NAME" ? Kind::Name
            : m_sortField == u"R4"   ? Kind::R4
                                     : Kind::Pay5);
    resort();
    Q_EMIT sortChanged();
}

template <RoomList::Kind K> std::vector<qint32> RoomList::sortedOrder() const
{
    using Item = Order::Item<K>;
    const int n = int(m_rows.size());
    std::vector<Item> items;
    items.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        items.push_back(Order::item<K>(entryAt(i), i));
    const int dir = m_ascending ? 1 : -1;
    const auto record = [this](int row) -> const RoomModel & { return *entryAt(row).record; };
    std::stable_sort(items.begin(), items.end(),
                     [&](const Item &a, const Item &b) { return Order::less<K>(dir, a, b, record); });
    std::vector<qint32> from(static_cast<size_t>(n));
    for (int to = 0; to < n; ++to)
        from[size_t(to)] = items[size_t(to)].row;
    return from;
}

void RoomList::resort()
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    const int n = int(m_rows.size());
    // The sort reads only its small items; the rows and entries then follow it once, without a
    // look at the records.
    std::vector<qint32> from;
    switch (m_kind) {
    case Kind::None:
        from.resize(size_t(n));
        std::iota(from.begin(), from.end(), 0);
        break;
    case Kind::Aid:
        from = sortedOrder<Kind::Aid>();
        break;
    case Kind::Name:
        from = sortedOrder<Kind::Name>();
        break;
    case Kind::R4:
        from = sortedOrder<Kind::R4>();
        break;
    case Kind::Pay5:
        from = sortedOrder<Kind::Pay5>();
        break;
    }
    // The host now at row k gets id k: the entries are then in row order.
    std::vector<qint32> order(static_cast<size_t>(n));
    std::vector<int> rowTo(persistent.isEmpty() ? 0 : size_t(n));
    QList<RoomPtr> rows;
    rows.reserve(n);
    for (int to = 0; to < n; ++to) {
        if (to + kAhead < n)
            readAhead::read(m_rows.constData() + from[size_t(to + kAhead)]);
        const int f = from[size_t(to)];
        order[size_t(to)] = m_ids[size_t(f)];
        if (!rowTo.empty())
            rowTo[size_t(f)] = to;
        rows.append(std::move(m_rows[f]));
    }
    m_entries.renumber(order);
    m_rows = std::move(rows);
    m_ids.resize(size_t(n));
    std::iota(m_ids.begin(), m_ids.end(), 0);
    m_pos = m_ids;
    m_validBelow = n;
    if (!persistent.isEmpty()) {
        QModelIndexList to;
        to.reserve(persistent.size());
        for (const QModelIndex &p : persistent)
            to.append(index(rowTo[size_t(p.row())]));
        changePersistentIndexList(persistent, to);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RoomList::clearSort()
{
    m_sortField.clear();
    m_ascending = true;
    setKind(Kind::None);
    Q_EMIT sortChanged();
}

void RoomList::setPosition(int p)
{
    if (p == position())
        return;
    if (m_position)
        *m_position = p;
    else
        m_ownPosition = p;
    Q_EMIT positionChanged();
}
