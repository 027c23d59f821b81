#include "model/HostLists.h"

#include "model/Model.h"

int RoomList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
QVariant RoomList::data(const QModelIndex &index, int) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    return QVariant::fromValue(m_rows.at(index.row()));
}
void RoomList::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int GiftList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
QVariant GiftList::data(const QModelIndex &index, int) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    return QVariant::fromValue(m_rows.at(index.row()));
}
void GiftList::append(const GiftPtr &g)
{
    beginInsertRows({}, int(m_rows.size()), int(m_rows.size()));
    m_rows.append(g);
    endInsertRows();
}
void GiftList::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

int MenuList::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }
QVariant MenuList::data(const QModelIndex &index, int) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    return QVariant::fromValue(m_rows.at(index.row()));
}
void MenuList::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

// Made on first use and never destroyed: they live for the run and outlast every view.
#define NOVA_LIST(Type, name)             \
    Type &Model::name()                   \
    {                                     \
        static Type *list = new Type;     \
        return *list;                     \
    }
NOVA_LIST(RoomList, FMS_LIST_DATA)
NOVA_LIST(RoomList, FMS_BUSY_DATA)
NOVA_LIST(RoomList, FMS_MY_DATA)
NOVA_LIST(RoomList, FMS_TRADE_DATA)
NOVA_LIST(GiftList, A_GIFT_DATA)
NOVA_LIST(MenuList, MAIN_MENU_USER_DATA)
NOVA_LIST(MenuList, MAIN_MENU_MEMBER_DATA)
#undef NOVA_LIST

void HostLists::resetForTest()
{
    Model::FMS_LIST_DATA().clear();
    Model::FMS_BUSY_DATA().clear();
    Model::FMS_MY_DATA().clear();
    Model::FMS_TRADE_DATA().clear();
    Model::A_GIFT_DATA().clear();
    Model::MAIN_MENU_USER_DATA().clear();
    Model::MAIN_MENU_MEMBER_DATA().clear();
}
