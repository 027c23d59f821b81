// The gift list of the profile shown.
#include "model/GiftList.h"

int GiftList::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a row has no children, so a valid parent reports 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant GiftList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return {};
    const GiftPtr &g = m_rows.at(index.row());
    switch (role) {
    case NameRole:
    case Qt::DisplayRole:
        return g->NAME;
    case AidRole:
        return g->AID;
    case UidRole:
        return g->UID;
    case TypePayRole:
        return g->TYPE_PAY;
    case MemoRole:
        return g->MEMO;
    case SdateRole:
        return g->SDATE;
    case RecordRole:
        // Hands out the whole record, which get() also returns by position.
        return QVariant::fromValue(g);
    default:
        return {};
    }
}

QHash<int, QByteArray> GiftList::roleNames() const
{
    return {{NameRole, "NAME"}, {AidRole, "AID"},     {UidRole, "UID"},      {TypePayRole, "TYPE_PAY"},
            {MemoRole, "MEMO"}, {SdateRole, "SDATE"}, {RecordRole, "record"}};
}

void GiftList::append(const GiftPtr &g)
{
    // data() dereferences rows unchecked, so a null must never get in.
    if (!g)
        return;
    // The new row's index is the size before the append, given as both first and last.
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.append(g);
    endInsertRows();
    Q_EMIT countChanged();
}

void GiftList::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
    // Sent after the reset has ended, so listeners read a length of 0; it is sent even if the list
    // was already empty.
    Q_EMIT countChanged();
}
