// The host list: lookups by AID, the kept sort order and the one-pass sort of the whole list.
#include "model/RoomList.h"

#include <algorithm>

namespace {

int textCmp(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseSensitive);
}

template <class T> int numCmp(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Each kind of the list screens as a strict weak order; ties keep their relative order.
std::function<bool(const RoomModel &, const RoomModel &)> lessFor(const QString &field, bool asc)
{
    const int dir = asc ? 1 : -1;
    if (field == u"AID")
        return [dir](const RoomModel &a, const RoomModel &b) { return dir * textCmp(a.AID, b.AID) < 0; };
    if (field == u"NAME")
        return [dir](const RoomModel &a, const RoomModel &b) { return dir * textCmp(a.NAME, b.NAME) < 0; };
    if (field == u"R4")
        return [dir](const RoomModel &a, const RoomModel &b) {
            if (const int c = dir * textCmp(a.R4, b.R4))
                return c < 0;
            return a.PAY5 < b.PAY5;
        };
    return [dir](const RoomModel &a, const RoomModel &b) {
        if (const int c = dir * numCmp(a.PAY5, b.PAY5))
            return c < 0;
        if (const int c = dir * textCmp(a.R4, b.R4))
            return c < 0;
        return textCmp(a.AID, b.AID) > 0;
    };
}

// The first eight UTF-16 units of a text, packed so that comparing the packs orders texts as
// QString::compare does whenever the packs differ, and its length, which decides between equal
// packs when either text is no longer than the pack. A large list is sorted on these inline keys,
// so most comparisons never leave the sort's own array for the strings on the heap: host states
// and room modes tie by the thousand and are a unit or two long.
struct Prefix
{
    quint64 hi = 0;
    quint64 lo = 0;
    qsizetype size = 0;
    explicit Prefix(const QString &t) : size(t.size())
    {
        const qsizetype n = std::min<qsizetype>(t.size(), 8);
        for (qsizetype i = 0; i < 8; ++i) {
            const quint64 unit = i < n ? t.at(i).unicode() : 0;
            (i < 4 ? hi : lo) |= unit << (16 * (3 - (i % 4)));
        }
    }
    int cmp(const Prefix &o) const
    {
        if (hi != o.hi)
            return hi < o.hi ? -1 : 1;
        if (lo != o.lo)
            return lo < o.lo ? -1 : 1;
        return 0;
    }
};

struct SortItem
{
    Prefix aid, name, r4;
    quint32 pay5;
    const RoomModel *room;
    int row;
};

int textCmp(const Prefix &pa, const QString &a, const Prefix &pb, const QString &b)
{
    if (const int c = pa.cmp(pb))
        return c;
    // Equal packs: a text that fits in its pack is then the start of the other one.
    if (std::min(pa.size, pb.size) <= 8)
        return numCmp(pa.size, pb.size);
    return textCmp(a, b);
}

// The same orders as lessFor(), on the prepared keys.
std::function<bool(const SortItem &, const SortItem &)> preparedLessFor(const QString &field, bool asc)
{
    const int dir = asc ? 1 : -1;
    if (field == u"AID")
        return [dir](const SortItem &a, const SortItem &b) {
            return dir * textCmp(a.aid, a.room->AID, b.aid, b.room->AID) < 0;
        };
    if (field == u"NAME")
        return [dir](const SortItem &a, const SortItem &b) {
            return dir * textCmp(a.name, a.room->NAME, b.name, b.room->NAME) < 0;
        };
    if (field == u"R4")
        return [dir](const SortItem &a, const SortItem &b) {
            if (const int c = dir * textCmp(a.r4, a.room->R4, b.r4, b.room->R4))
                return c < 0;
            return a.pay5 < b.pay5;
        };
    return [dir](const SortItem &a, const SortItem &b) {
        if (const int c = dir * numCmp(a.pay5, b.pay5))
            return c < 0;
        if (const int c = dir * textCmp(a.r4, a.room->R4, b.r4, b.room->R4))
            return c < 0;
        return textCmp(a.aid, a.room->AID, b.aid, b.room->AID) > 0;
    };
}

QString canonicalKind(const QString &field)
{
    if (field == u"AID" || field == u"NAME" || field == u"R4")
        return field;
    return QStringLiteral("PAY5");
}

} // namespace

RoomList::RoomList(qint32 *position, QObject *parent) : QAbstractListModel(parent), m_position(position) {}

int RoomList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant RoomList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const RoomPtr &r = m_rows.at(index.row());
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
    for (int i = m_validBelow; i < m_rows.size(); ++i)
        m_index.insert(m_rows.at(i)->AID, i);
    m_validBelow = int(m_rows.size());
}

void RoomList::touchIndexFrom(int i) const
{
    m_validBelow = std::min(m_validBelow, i);
}

int RoomList::indexOf(const QString &aid) const
{
    ensureIndex();
    return m_index.value(aid, -1);
}

RoomPtr RoomList::find(const QString &aid) const
{
    const int i = indexOf(aid);
    return i < 0 ? RoomPtr() : m_rows.at(i);
}

int RoomList::sortedInsertPos(const RoomModel &r) const
{
    const auto it = std::upper_bound(m_rows.cbegin(), m_rows.cend(), r,
                                     [this](const RoomModel &a, const RoomPtr &b) { return m_less(a, *b); });
    return int(it - m_rows.cbegin());
}

int RoomList::sortedPosWithout(int i, const RoomModel &r) const
{
    // r does not fit at i, so its place is wholly before i or wholly after it.
    const auto before = [this](const RoomModel &a, const RoomPtr &b) { return m_less(a, *b); };
    if (i > 0 && m_less(r, *m_rows.at(i - 1)))
        return int(std::upper_bound(m_rows.cbegin(), m_rows.cbegin() + i, r, before) - m_rows.cbegin());
    return int(std::upper_bound(m_rows.cbegin() + i + 1, m_rows.cend(), r, before) - m_rows.cbegin()) - 1;
}

void RoomList::reindex(int from, int to) const
{
    for (int k = from; k <= to && k < m_validBelow; ++k)
        m_index.insert(m_rows.at(k)->AID, k);
}

bool RoomList::fitsAt(int i, const RoomModel &r) const
{
    if (i > 0 && m_less(r, *m_rows.at(i - 1)))
        return false;
    if (i + 1 < m_rows.size() && m_less(*m_rows.at(i + 1), r))
        return false;
    return true;
}

void RoomList::insertAt(int i, const RoomPtr &room)
{
    const bool atEnd = i == m_rows.size();
    beginInsertRows({}, i, i);
    m_rows.insert(i, room);
    if (atEnd && m_validBelow == i) {
        m_index.insert(room->AID, i);
        m_validBelow = i + 1;
    } else {
        touchIndexFrom(i);
    }
    endInsertRows();
    Q_EMIT countChanged();
}

int RoomList::replaceAt(int i, const RoomPtr &room)
{
    const RoomPtr old = m_rows.at(i);
    if (old->AID != room->AID) {
        m_index.remove(old->AID);
        touchIndexFrom(i);
    }
    // A refresh mostly brings the same sort values again: then the old place still fits, and the
    // neighbours need not be looked at.
    const bool sameKey = m_less && !m_less(*old, *room) && !m_less(*room, *old);
    if (!m_less || sameKey || fitsAt(i, *room)) {
        m_rows[i] = room;
        const QModelIndex idx = index(i);
        Q_EMIT dataChanged(idx, idx);
        return i;
    }
    // The new values no longer fit this place: move the row to its sorted place, shifting only the
    // rows between the two places.
    const int to = sortedPosWithout(i, *room);
    beginMoveRows({}, i, i, {}, to > i ? to + 1 : to);
    if (to > i)
        std::rotate(m_rows.begin() + i, m_rows.begin() + i + 1, m_rows.begin() + to + 1);
    else
        std::rotate(m_rows.begin() + to, m_rows.begin() + i, m_rows.begin() + i + 1);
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
    const int i = indexOf(room->AID);
    if (i >= 0)
        return replaceAt(i, room);
    if (!appendNew)
        return -1;
    const int at = m_less ? sortedInsertPos(*room) : int(m_rows.size());
    insertAt(at, room);
    return at;
}

void RoomList::removeAt(int i)
{
    if (i < 0 || i >= m_rows.size())
        return;
    beginRemoveRows({}, i, i);
    m_index.remove(m_rows.at(i)->AID);
    m_rows.removeAt(i);
    touchIndexFrom(i);
    endRemoveRows();
    Q_EMIT countChanged();
}

void RoomList::clear()
{
    beginResetModel();
    m_rows.clear();
    m_index.clear();
    m_validBelow = 0;
    endResetModel();
    Q_EMIT countChanged();
}

int RoomList::upsertAll(const QList<RoomPtr> &rooms, const std::function<bool(const RoomModel &)> &appendNew)
{
    ensureIndex();
    const int size = int(m_rows.size());
    int stored = 0;
    bool keysChanged = false;
    // New hosts are indexed at the place they get at the end, so a host that comes twice finds
    // its first arrival.
    QList<RoomPtr> added;
    m_index.reserve(size + rooms.size());
    for (const RoomPtr &room : rooms) {
        if (!room)
            continue;
        const int i = m_index.value(room->AID, -1);
        if (i >= size) {
            added[i - size] = room;
        } else if (i >= 0) {
            const RoomPtr old = m_rows.at(i);
            if (m_less && (m_less(*old, *room) || m_less(*room, *old)))
                keysChanged = true;
            m_rows[i] = room;
            const QModelIndex idx = index(i);
            Q_EMIT dataChanged(idx, idx);
        } else if (!appendNew || appendNew(*room)) {
            m_index.insert(room->AID, size + int(added.size()));
            added.append(room);
        } else {
            continue;
        }
        ++stored;
    }
    if (!added.isEmpty()) {
        beginInsertRows({}, size, size + int(added.size()) - 1);
        m_rows.append(added);
        m_validBelow = int(m_rows.size());
        endInsertRows();
        Q_EMIT countChanged();
    }
    if (m_less && (keysChanged || !added.isEmpty()))
        resort();
    return stored;
}

void RoomList::sortBy(const QString &field, bool ascending)
{
    m_sortField = canonicalKind(field);
    m_ascending = ascending;
    m_less = lessFor(m_sortField, ascending);
    resort();
    Q_EMIT sortChanged();
}

void RoomList::resort()
{
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    std::vector<SortItem> items;
    items.reserve(size_t(m_rows.size()));
    for (int i = 0; i < m_rows.size(); ++i) {
        const RoomModel &r = *m_rows.at(i);
        items.push_back({Prefix(r.AID), Prefix(r.NAME), Prefix(r.R4), r.PAY5, &r, i});
    }
    std::stable_sort(items.begin(), items.end(), preparedLessFor(m_sortField, m_ascending));
    QList<RoomPtr> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newPos(size_t(m_rows.size()));
    for (int n = 0; n < int(items.size()); ++n) {
        sorted.append(m_rows.at(items[n].row));
        newPos[size_t(items[n].row)] = n;
    }
    m_rows = std::move(sorted);
    QModelIndexList to;
    to.reserve(persistent.size());
    for (const QModelIndex &p : persistent)
        to.append(index(newPos[p.row()]));
    changePersistentIndexList(persistent, to);
    m_validBelow = 0;
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void RoomList::clearSort()
{
    m_sortField.clear();
    m_ascending = true;
    m_less = nullptr;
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
