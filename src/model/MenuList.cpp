// The main-menu tables.
#include "model/MenuList.h"

#include <algorithm>

int MenuList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MenuList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    // No null check is needed: copyInto() and upsert() turn null rows away, so each stored pointer
    // can be dereferenced.
    const MenuPtr &m = m_rows.at(index.row());
    switch (role) {
    case IdRole:
        return m->ID;
    case TypeRole:
        return m->TYPE;
    case SortRole:
        return m->SORT;
    case TitleRole:
    case Qt::DisplayRole:
        return m->TITLE;
    case MemoRole:
        return m->MEMO;
    case IconRole:
        return m->ICON;
    case DescRole:
        return m->DESC;
    case EventRole:
        return m->EVENT;
    case DataRole:
        return m->DATA;
    case RecordRole:
        return QVariant::fromValue(m);
    default:
        return {};
    }
}

QHash<int, QByteArray> MenuList::roleNames() const
{
    return {{IdRole, "ID"},     {TypeRole, "TYPE"}, {SortRole, "SORT"},   {TitleRole, "TITLE"}, {MemoRole, "MEMO"},
            {IconRole, "ICON"}, {DescRole, "DESC"}, {EventRole, "EVENT"}, {DataRole, "DATA"},   {RecordRole, "record"}};
}

int MenuList::indexOf(const QString &id) const
{
    return m_index.value(id, -1);
}

bool MenuList::less(const MENUModel &a, const MENUModel &b) const
{
    const int c = QString::compare(a.SORT, b.SORT, Qt::CaseSensitive);
    // Both directions are strict, so rows with equal SORT are less neither way and count as ties.
    // The comparison is textual: ascending order puts "10" before "2".
    return m_ascending ? c < 0 : c > 0;
}

int MenuList::sortedInsertPos(const MENUModel &r) const
{
    // The rows must already be in the current order. The place found is after the last equal SORT:
    // with "1", "2", "2" stored ascending, a new "2" goes to position 3, behind its ties.
    const auto it = std::upper_bound(m_rows.cbegin(), m_rows.cend(), r,
                                     [this](const MENUModel &a, const MenuPtr &b) { return less(a, *b); });
    return int(it - m_rows.cbegin());
}

void MenuList::rebuildIndex()
{
    m_index.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        m_index.insert(m_rows.at(i)->ID, i);
}

// Puts row (already stored at from, or new when from is -1) at its sorted place.
void MenuList::place(int from, const MenuPtr &row)
{
    if (from < 0) {
        const int at = m_sorted ? sortedInsertPos(*row) : int(m_rows.size());
        beginInsertRows({}, at, at);
        m_rows.insert(at, row);
        // Only an append leaves the other positions alone; an insert further up shifts the rows
        // after it. Either way the index is right before endInsertRows() lets views read the
        // table.
        if (at == m_rows.size() - 1)
            m_index.insert(row->ID, at);
        else
            rebuildIndex();
        endInsertRows();
        Q_EMIT countChanged();
        return;
    }
    // Only the two neighbours need a look, and ties fit, so a replacement with an unchanged SORT
    // stays where it is.
    const bool fits = !m_sorted || ((from == 0 || !less(*row, *m_rows.at(from - 1))) &&
                                    (from + 1 >= m_rows.size() || !less(*m_rows.at(from + 1), *row)));
    if (!fits) {
        const MenuPtr old = m_rows.takeAt(from);
        const int to = sortedInsertPos(*row);
        m_rows.insert(from, old);
        // The destination is counted in the list before the move, while to counts without the
        // moved row. Going from 0 to 2 in three rows is therefore announced as 3. The old row is
        // back in its place by now because the move must be announced before the order changes.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        m_rows.removeAt(from);
        m_rows.insert(to, row);
        rebuildIndex();
        endMoveRows();
        from = to;
    } else {
        m_rows[from] = row;
    }
    const QModelIndex idx = index(from);
    Q_EMIT dataChanged(idx, idx);
}

void MenuList::copyInto(const MenuPtr &row)
{
    if (!row)
        return;
    const int i = indexOf(row->ID);
    if (i < 0) {
        place(-1, row);
        return;
    }
    // The stored object itself is written to, so holders of its MenuPtr see the new values. The
    // IDs already match, so the index stays valid.
    MENUModel &target = *m_rows.at(i);
    if (&target != row.data()) {
        target.ID = row->ID;
        target.TYPE = row->TYPE;
        target.SORT = row->SORT;
        target.TITLE = row->TITLE;
        target.ICON = row->ICON;
        target.DESC = row->DESC;
        target.DATA = row->DATA;
        target.EVENT = row->EVENT;
        target.MEMO = row->MEMO;
    }
    // The same object stays; its new values are reported so a bound view redraws the row.
    place(i, m_rows.at(i));
}

void MenuList::upsert(const MenuPtr &row)
{
    if (!row)
        return;
    // An unknown ID gives -1, which place() takes as a new row. A known one has its pointer
    // swapped, so holders of the old MenuPtr keep the old values, unlike with copyInto().
    place(indexOf(row->ID), row);
}

void MenuList::clear()
{
    beginResetModel();
    // The sort setting survives: after sortBySort(), rows added to the emptied table are still
    // placed in order.
    m_rows.clear();
    m_index.clear();
    endResetModel();
    Q_EMIT countChanged();
}

void MenuList::sortBySort(bool ascending)
{
    m_sorted = true;
    m_ascending = ascending;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList persistent = persistentIndexList();
    // The old order is kept to carry persistent indexes over: old row number to ID, then ID to new
    // row through the rebuilt index. This relies on IDs being unique.
    QList<MenuPtr> before = m_rows;
    std::stable_sort(m_rows.begin(), m_rows.end(), [this](const MenuPtr &a, const MenuPtr &b) { return less(*a, *b); });
    rebuildIndex();
    QModelIndexList to;
    for (const QModelIndex &p : persistent)
        to.append(index(indexOf(before.at(p.row())->ID)));
    changePersistentIndexList(persistent, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
