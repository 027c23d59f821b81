// A host list: unique by AID, kept in the order of a chosen sort, as a list model QML binds to.
#pragma once

#include "model/RoomEntries.h"
#include "model/RoomModel.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <functional>
#include <vector>

//! A host list, unique by AID. Rows expose every RoomModel field as a role of the same name and
//! the record itself as "record".
//!
//! While a sort is set, positions are those of the sorted order: an appended entry goes after the
//! entries it ties with, a replacement that no longer fits its place moves to its sorted place.
//! Without a sort, entries keep the order of their first arrival.
class RoomList : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ length NOTIFY countChanged)
    Q_PROPERTY(QString sortField READ sortField NOTIFY sortChanged)
    Q_PROPERTY(bool sortAscending READ sortAscending NOTIFY sortChanged)
    Q_PROPERTY(int position READ position WRITE setPosition NOTIFY positionChanged)

public:
    enum Role
    {
        AidRole = Qt::UserRole + 1,
        MidRole,
        Ar4Role,
        Ar8Role,
        R3Role,
        R4Role,
        Pay5Role,
        Pay6Role,
        Pay7Role,
        SexRole,
        NumberRole,
        TitleRole,
        NameRole,
        LdateRole,
        LtypeRole,
        PhotoRole,
        RecordRole,
    };

    //! position is the Model field that keeps this list's scroll position (the busy list shares
    //! the online list's); null keeps it in the list itself.
    explicit RoomList(qint32 *position = nullptr, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int length() const { return int(m_rows.size()) - m_gapSize; }
    RoomPtr at(int i) const { return m_rows.value(stored(i)); }
    //! Every row; not to be read from a slot of removeRowsAt()'s signals, where the list's storage
    //! has a gap in it (everything else here sees the rows as a view must).
    const QList<RoomPtr> &rows() const { return m_rows; }
    Q_INVOKABLE QVariant get(int i) const { return QVariant::fromValue(at(i)); }

    //! Position of the entry with that AID, or -1.
    int indexOf(const QString &aid) const;
    RoomPtr find(const QString &aid) const;
    //! Puts room in the place of the entry with its AID, or, when appendNew, appends it (at its
    //! sorted place). Returns the position it ends at, or -1 when nothing was stored.
    int upsert(const RoomPtr &room, bool appendNew = true);
    //! A whole reload: every room in order as upsert() takes it (a later one of the same AID
    //! replaces an earlier one), a room with no entry appended only when appendNew (if given)
    //! accepts it. A sorted list is sorted once at the end, so n hosts cost O(n log n) instead of
    //! a shift of the array per moved host; rows that tie keep the order they had, new ones after
    //! them in the order given. Null rooms are skipped. Returns how many rooms were stored.
    int upsertAll(const QList<RoomPtr> &rooms, const std::function<bool(const RoomModel &)> &appendNew = {});
    void removeAt(int i);
    //! Removes the rows at those positions (in any order; repeats and positions out of range are
    //! left out), the others keeping their order, in one pass over the list. Views hear one removal
    //! per run of neighbouring rows, from the first run to the last, and see the list as it is
    //! between them. Returns how many rows went.
    int removeRowsAt(const std::vector<int> &positions);
    void clear();

    //! Sorts by one of the list screens' kinds and keeps that order for later changes:
    //! "AID" and "NAME" as text, "R4" as text then PAY5 ascending, "PAY5" as a number then R4
    //! (the same direction) then AID descending. Any other field sorts by the "PAY5" kind.
    Q_INVOKABLE void sortBy(const QString &field, bool ascending);
    //! Drops the sort; the rows stay where they are.
    Q_INVOKABLE void clearSort();
    QString sortField() const { return m_sortField; }
    bool sortAscending() const { return m_ascending; }

    int position() const { return m_position ? *m_position : m_ownPosition; }
    void setPosition(int p);

Q_SIGNALS:
    void countChanged();
    void sortChanged();
    void positionChanged();

private:
    //! The sort kinds of sortBy(); None keeps arrival order.
    enum class Kind
    {
        None,
        Aid,
        Name,
        R4,
        Pay5,
    };
    //! A host's entry; its key is NAME for the "NAME" kind, R4 for "R4" and "PAY5", else zero.
    using Entry = RoomEntries::Entry;
    // The orders of the kinds on the packed fields (in RoomList.cpp).
    struct Order;

    Entry entryOf(const RoomModel &r) const;
    void fillKey(Entry &e) const;
    bool less(const Entry &a, const Entry &b) const;
    bool sameKey(const Entry &a, const Entry &b) const { return !less(a, b) && !less(b, a); }
    const Entry &entryAt(int row) const { return m_entries.at(m_ids[size_t(row)]); }
    //! Where the row at position i is stored: past the gap of a removal under way, if it lies beyond.
    int stored(int i) const { return i < m_gapAt ? i : i + m_gapSize; }
    void setKind(Kind kind);

    //! A new entry's id, its row not set yet.
    qint32 newId(const Entry &e);

    int upperBound(int from, int to, const Entry &e) const;
    int sortedInsertPos(const Entry &e) const;
    //! The sorted place of e with the row at i taken out, when e does not fit at i.
    int sortedPosWithout(int i, const Entry &e) const;
    bool fitsAt(int i, const Entry &e) const;
    //! Puts the positions from..to (inclusive) of the valid part back into the position table.
    void reindex(int from, int to) const;
    void resort();
    //! The rows in the order of the kind K, by the row each had before.
    template <Kind K> std::vector<qint32> sortedOrder() const;
    void insertAt(int i, const RoomPtr &room, const Entry &e);
    int replaceAt(int i, const RoomPtr &room, const Entry &e);
    void touchIndexFrom(int i) const;
    void ensureIndex() const;

    QList<RoomPtr> m_rows;
    // Beside each row, the id of its host's entry. An id stays with its host while it is listed,
    // whatever rows move; a sort renumbers them in row order, so that the passes after it read the
    // entries front to back.
    std::vector<qint32> m_ids;
    RoomEntries m_entries;
    // Each entry's row, by id. Rows from m_validBelow on may have a stale position after an insert
    // or removal in the middle; they are put right on the next lookup, so a backwards walk that
    // removes many rows costs one pass instead of one per removal.
    mutable std::vector<qint32> m_pos;
    mutable int m_validBelow = 0;
    // While removeRowsAt() tells its views of one run after another, the rows and ids from m_gapAt
    // on are stored m_gapSize places further on: the rows kept so far have moved down, those after
    // the run just removed not yet. Both are 0 at any other time.
    int m_gapAt = 0;
    int m_gapSize = 0;
    QString m_sortField;
    bool m_ascending = true;
    Kind m_kind = Kind::None;
    qint32 *m_position = nullptr;
    int m_ownPosition = 0;
};
