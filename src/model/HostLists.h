// The observable host, gift and menu lists of Model, as list models QML lists bind to.
#pragma once

#include "model/A_GIFTModel.h"
#include "model/MENUModel.h"
#include "model/RoomModel.h"

#include <QAbstractListModel>
#include <QList>

//! A host list. Entries are unique by AID.
class RoomList : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    int length() const { return int(m_rows.size()); }
    RoomPtr at(int i) const { return m_rows.value(i); }
    const QList<RoomPtr> &rows() const { return m_rows; }
    void clear();

protected:
    QList<RoomPtr> m_rows;
};

class GiftList : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    int length() const { return int(m_rows.size()); }
    GiftPtr at(int i) const { return m_rows.value(i); }
    void append(const GiftPtr &g);
    void clear();

private:
    QList<GiftPtr> m_rows;
};

class MenuList : public QAbstractListModel
{
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    int length() const { return int(m_rows.size()); }
    MenuPtr at(int i) const { return m_rows.value(i); }
    void clear();

protected:
    QList<MenuPtr> m_rows;
};

namespace HostLists {
//! Empties every list; tests only.
void resetForTest();
} // namespace HostLists
