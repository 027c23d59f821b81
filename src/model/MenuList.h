// A main-menu table, unique by ID, as a list model QML binds to.
#pragma once

#include "model/MENUModel.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

//! A main-menu table, unique by ID.
class MenuList : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ length NOTIFY countChanged)

public:
    enum Role
    {
        IdRole = Qt::UserRole + 1,
        TypeRole,
        SortRole,
        TitleRole,
        MemoRole,
        IconRole,
        DescRole,
        EventRole,
        DataRole,
        RecordRole,
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int length() const { return int(m_rows.size()); }
    MenuPtr at(int i) const { return m_rows.value(i); }
    Q_INVOKABLE QVariant get(int i) const { return QVariant::fromValue(at(i)); }

    int indexOf(const QString &id) const;
    //! Copies row's fields into the row of the same ID (which keeps its identity; its fields are
    //! reported changed), or appends row.
    void copyInto(const MenuPtr &row);
    //! Puts row in the place of the row of the same ID, or appends it.
    void upsert(const MenuPtr &row);
    void clear();

    //! Sorts by SORT compared as text and keeps that order for later appends and replacements.
    Q_INVOKABLE void sortBySort(bool ascending = true);
    void clearSort() { m_sorted = false; }
    bool sorted() const { return m_sorted; }

Q_SIGNALS:
    void countChanged();

private:
    bool less(const MENUModel &a, const MENUModel &b) const;
    int sortedInsertPos(const MENUModel &r) const;
    void place(int from, const MenuPtr &row);
    void rebuildIndex();

    QList<MenuPtr> m_rows;
    QHash<QString, int> m_index;
    bool m_sorted = false;
    bool m_ascending = true;
};
