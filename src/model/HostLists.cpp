// Model's host, gift and menu stores: the lists of the run and the operations the Parts give on them.
#include "model/HostLists.h"

#include "model/Convert.h"
#include "model/MY_CLASS.h"
#include "model/Model.h"

// Made on first use and never destroyed: they live for the run and outlast every view.
RoomList &Model::FMS_LIST_DATA()
{
    static auto *list = new RoomList(&FMS_LIST_DATA_POSITION);
    return *list;
}
RoomList &Model::FMS_BUSY_DATA()
{
    // The busy list has no position of its own; it shares the online list's.
    static auto *list = new RoomList(&FMS_LIST_DATA_POSITION);
    return *list;
}
RoomList &Model::FMS_MY_DATA()
{
    static auto *list = new RoomList(&FMS_MY_DATA_POSITION);
    return *list;
}
RoomList &Model::FMS_TRADE_DATA()
{
    static auto *list = new RoomList(&FMS_TRADE_DATA_POSITION);
    return *list;
}
GiftList &Model::A_GIFT_DATA()
{
    static auto *list = new GiftList;
    return *list;
}
MenuList &Model::MAIN_MENU_USER_DATA()
{
    static auto *list = new MenuList;
    return *list;
}
MenuList &Model::MAIN_MENU_MEMBER_DATA()
{
    static auto *list = new MenuList;
    return *list;
}

namespace {

// A host already listed is replaced whatever its state; a new one needs a known state.
bool knownState(const RoomModel &room)
{
    return room.R4 == u"1" || room.R4 == u"2" || room.R4 == u"3";
}

constexpr int kAhead = 8;

// A host state's numeric value. Nearly all are one digit, read without the general conversion.
double stateNumber(const QString &r4)
{
    if (r4.size() == 1 && r4.at(0) >= u'0' && r4.at(0) <= u'9')
        return r4.at(0).unicode() - u'0';
    return Convert::toNumber(QVariant(r4));
}

} // namespace

void Model::SET_FMS_LIST_DATA(const RoomPtr &room)
{
    if (!room)
        return;
    FMS_LIST_DATA().upsert(room, knownState(*room));
}

void Model::SET_FMS_LIST_DATA(const QList<RoomPtr> &rooms)
{
    FMS_LIST_DATA().upsertAll(rooms, knownState);
}

void Model::CHECK_FMS_LIST_DATA()
{
    RoomList &online = FMS_LIST_DATA();
    // Walked from the last row to the first, so the busy list gets its hosts in that order. They
    // go to it in one batch and leave the online list in one pass: a removal or a sorted insert
    // each would shift the rest of the list once per host.
    QList<RoomPtr> moved;
    std::vector<int> rows;
    const QList<RoomPtr> &all = online.rows();
    for (int i = online.length() - 1; i >= 0; --i) {
        // The records of a long list lie far beyond the caches: the memory is asked a few rows
        // ahead for the fields read here, then for the state's text.
        if (i >= 2 * kAhead) {
            const RoomModel *r = all.at(i - 2 * kAhead).data();
            __builtin_prefetch(&r->R4);
            __builtin_prefetch(&r->LDATE);
        }
        if (i >= kAhead)
            __builtin_prefetch(all.at(i - kAhead)->R4.constData());
        const RoomPtr &room = all.at(i);
        const double age = MY_CLASS::RETURN_SEC() - double(room->LDATE);
        if (age <= 60 && stateNumber(room->R4) >= 2) {
            moved.append(room);
            rows.push_back(i);
        }
    }
    if (rows.empty())
        return;
    FMS_BUSY_DATA().upsertAll(moved);
    online.removeRowsAt(rows);
}

void Model::SET_FMS_MY_DATA(const RoomPtr &room)
{
    // A favourite confirmed for a host no list knows arrives as null: nothing to remember.
    FMS_MY_DATA().upsert(room);
}

void Model::REMOVE_FMS_MY_DATA(const QString &aid)
{
    RoomList &list = FMS_MY_DATA();
    list.removeAt(list.indexOf(aid));
}

void Model::REMOVEALL_FMS_MY_DATA()
{
    FMS_MY_DATA().clear();
}

void Model::SET_FMS_TRADE_DATA(const RoomPtr &room)
{
    FMS_TRADE_DATA().upsert(room);
}

void Model::REMOVEALL_FMS_TRDE_DATA()
{
    FMS_TRADE_DATA().clear();
}

void Model::SET_A_GIFT_DATA(const GiftPtr &gift)
{
    A_GIFT_DATA().append(gift);
}

void Model::REMOVEALL_A_GIFT_DATA()
{
    A_GIFT_DATA().clear();
}

void Model::SET_MAIN_MENU_USER_DATA(const MenuPtr &row)
{
    MAIN_MENU_USER_DATA().copyInto(row);
}

void Model::SET_MAIN_MENU_MEMBER_DATA(const MenuPtr &row)
{
    MAIN_MENU_MEMBER_DATA().upsert(row);
}

RoomPtr Model::GETRoomModel(const QString &aid)
{
    RoomPtr hit = FMS_LIST_DATA().find(aid);
    QString name = hit ? hit->NAME : QString();
    if (const RoomPtr busy = FMS_BUSY_DATA().find(aid)) {
        hit = busy;
        name = busy->NAME;
    }
    for (RoomList *more : {&FMS_MY_DATA(), &FMS_TRADE_DATA()}) {
        if (!name.isEmpty())
            break;
        if (const RoomPtr r = more->find(aid)) {
            hit = r;
            name = r->NAME;
        }
    }
    return name.isEmpty() ? RoomPtr() : hit;
}

qint32 Model::CHECK_A_MY(const QString &aid)
{
    const RoomPtr r = FMS_MY_DATA().find(aid);
    return r && !r->NAME.isEmpty() ? 1 : 0;
}

void HostLists::resetForTest()
{
    for (RoomList *l :
         {&Model::FMS_LIST_DATA(), &Model::FMS_BUSY_DATA(), &Model::FMS_MY_DATA(), &Model::FMS_TRADE_DATA()}) {
        l->clear();
        l->clearSort();
    }
    Model::A_GIFT_DATA().clear();
    for (MenuList *l : {&Model::MAIN_MENU_USER_DATA(), &Model::MAIN_MENU_MEMBER_DATA()}) {
        l->clear();
        l->clearSort();
    }
}
