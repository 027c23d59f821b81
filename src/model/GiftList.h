// The gifts of the profile shown, as a list model QML binds to.
#pragma once

#include "model/A_GIFTModel.h"

#include <QAbstractListModel>
#include <QList>

//! The gifts of the profile shown, in the order received; no key.
class GiftList : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ length NOTIFY countChanged)

public:
    enum Role
    {
        NameRole = Qt::UserRole + 1,
        AidRole,
        UidRole,
        TypePayRole,
        MemoRole,
        SdateRole,
        RecordRole
    };

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int length() const { return int(m_rows.size()); }
    GiftPtr at(int i) const { return m_rows.value(i); }
    Q_INVOKABLE QVariant get(int i) const { return QVariant::fromValue(at(i)); }
    void append(const GiftPtr &g);
    void clear();

Q_SIGNALS:
    void countChanged();

private:
    QList<GiftPtr> m_rows;
};
