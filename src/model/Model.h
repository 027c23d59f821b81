// The client's shared state and its app-wide event bus.
#pragma once

#include "model/A_GIFTModel.h"
#include "model/MENUModel.h"
#include "model/ModelKeys.h"
#include "model/RoomModel.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

class AModel;
class UserModel;
class AppModel;
class FmsModel;
class MY_CLASS;
class UserModelDAO;
class RoomList;
class GiftList;
class MenuList;

//! The bus instance and the class-level state of the whole client.
//!
//! Listeners are called in registration order, on the calling thread, and each reads the payload
//! back with getValue() when it runs. The listener set of one dispatch is fixed when it starts;
//! nested dispatches run depth first.
class Model final : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(const QString &key)>;

#define NOVA_DECLARE_KEY(name) static inline const QString name = QStringLiteral(#name);
    NOVA_MODEL_KEYS(NOVA_DECLARE_KEY)
#undef NOVA_DECLARE_KEY

    //! Every key name, for turning a menu row's text back into a key.
    static const QStringList &allKeys();

    static Model *getModel();
    static void setValue(const QString &key, const QVariant &value = QVariant());
    static QVariant getValue(const QString &key);

    //! Registers a member function of obj. The same (obj, fn) pair for one key is kept once.
    //! A QObject owner that is destroyed is dropped from the bus, so no call reaches freed memory.
    template <class T> void addEventListener(const QString &key, T *obj, void (T::*fn)(const QString &))
    {
        addListener(key, identity(obj, fn), guardOf(obj), [obj, fn](const QString &k) { (obj->*fn)(k); });
    }
    template <class T> void removeEventListener(const QString &key, T *obj, void (T::*fn)(const QString &))
    {
        removeListener(key, identity(obj, fn));
    }
    //! A handler that is not a member function; (owner, tag) identifies it for the duplicate and removal rules.
    void addEventListener(const QString &key, const void *owner, const char *tag, Handler handler,
                          QObject *guard = nullptr);
    void removeEventListener(const QString &key, const void *owner, const char *tag);
    bool hasEventListener(const QString &key) const;
    int listenerCount(const QString &key) const;

    //! The payload table: the last payload fired with each key. Never cleared.
    static inline QHash<QString, QVariant> _value;

    // The records, created by the first getModel() in this order.
    static inline AModel *A_DATA = nullptr;
    static inline RoomModel *ROOM = nullptr;
    static inline UserModel *USER = nullptr;
    static inline AppModel *APP = nullptr;
    static inline FmsModel *FMS = nullptr;
    static inline MY_CLASS *MY = nullptr;
    static inline UserModelDAO *DAO = nullptr;

    // Global fields.
    static inline QString SYS_LANG = QStringLiteral("zh-TW");
    static inline bool MONITOR_NET = true;
    static inline QString currentState = QStringLiteral("");
    static inline QString currentEVENT = QStringLiteral("");
    static inline QString PUT = QStringLiteral("");
    static inline QString PUT_DATA = QStringLiteral("");
    static inline QString PUT_LEFT = QStringLiteral("");
    static inline QString PUT_LEFT_DATA = QStringLiteral("");
    static inline QString PAY_AUTO = QStringLiteral("0");
    static inline QVariantList UID_REG_DATA;
    static inline qint32 LAST_ACTION = 0;
    //! Slot 1 holds the room connection object while a room is open.
    static inline QVariantList FMS_DATA;

    // --- host-list and menu stores -------------------------------------------------------------
    // The store classes live in model/RoomList.h, GiftList.h and MenuList.h (all through
    // model/HostLists.h); each list is made on first use and kept.
    static RoomList &FMS_LIST_DATA();
    static RoomList &FMS_BUSY_DATA();
    static RoomList &FMS_MY_DATA();
    static RoomList &FMS_TRADE_DATA();
    static GiftList &A_GIFT_DATA();
    static MenuList &MAIN_MENU_USER_DATA();
    static MenuList &MAIN_MENU_MEMBER_DATA();

    static inline qint32 FMS_LIST_DATA_POSITION = 0;
    static inline qint32 FMS_MY_DATA_POSITION = 0;
    static inline qint32 FMS_TRADE_DATA_POSITION = 0;
    static inline QString FMS_LIST_SORT_TYPE = QStringLiteral("R4");
    static inline QString FMS_BUSY_SORT_TYPE = QStringLiteral("R4");
    static inline QString FMS_MY_SORT_TYPE = QStringLiteral("R4");
    static inline QString FMS_TRADE_SORT_TYPE = QStringLiteral("R4");
    static inline qint32 FMS_LIST_SORT_AID_STAT = 0;
    static inline qint32 FMS_BUSY_SORT_AID_STAT = 0;
    static inline qint32 FMS_MY_SORT_AID_STAT = 0;
    static inline qint32 FMS_TRADE_SORT_AID_STAT = 0;
    static inline qint32 FMS_LIST_SORT_NAME_STAT = 0;
    static inline qint32 FMS_BUSY_SORT_NAME_STAT = 0;
    static inline qint32 FMS_MY_SORT_NAME_STAT = 0;
    static inline qint32 FMS_TRADE_SORT_NAME_STAT = 0;
    static inline qint32 FMS_LIST_SORT_R4_STAT = 1;
    static inline qint32 FMS_BUSY_SORT_R4_STAT = 1;
    static inline qint32 FMS_MY_SORT_R4_STAT = 1;
    static inline qint32 FMS_TRADE_SORT_R4_STAT = 1;
    static inline qint32 FMS_LIST_SORT_PAY5_STAT = 0;
    static inline qint32 FMS_BUSY_SORT_PAY5_STAT = 0;
    static inline qint32 FMS_MY_SORT_PAY5_STAT = 0;
    static inline qint32 FMS_TRADE_SORT_PAY5_STAT = 0;

    static void SET_FMS_LIST_DATA(const RoomPtr &room);
    //! The same for a whole reply, in its order, with one sort of the list at the end.
    static void SET_FMS_LIST_DATA(const QList<RoomPtr> &rooms);
    static void CHECK_FMS_LIST_DATA();
    static void SET_FMS_MY_DATA(const RoomPtr &room);
    static void REMOVE_FMS_MY_DATA(const QString &aid);
    static void REMOVEALL_FMS_MY_DATA();
    static void SET_FMS_TRADE_DATA(const RoomPtr &room);
    static void REMOVEALL_FMS_TRDE_DATA();
    static void SET_A_GIFT_DATA(const GiftPtr &gift);
    static void REMOVEALL_A_GIFT_DATA();
    static void SET_MAIN_MENU_USER_DATA(const MenuPtr &row);
    static void SET_MAIN_MENU_MEMBER_DATA(const MenuPtr &row);
    //! The host record for aid from the host lists (busy beats online; favourites and paid hosts
    //! fill in a missing name), or null.
    static RoomPtr GETRoomModel(const QString &aid);
    static qint32 CHECK_A_MY(const QString &aid);
    // --- end of stores --------------------------------------------------------------------------

    //! Drops the bus instance, the records, every listener and payload and puts every global field
    //! back to its initial value. Tests only: the running client never tears the bus down.
    static void resetForTest();

private:
    Model();
    void createRecords();
    ~Model() override;

    struct ListenerId
    {
        const void *owner = nullptr;
        QByteArray fn;
        bool operator==(const ListenerId &o) const { return owner == o.owner && fn == o.fn; }
    };
    struct Listener
    {
        ListenerId id;
        Handler handler;
        QPointer<QObject> guard;
        bool guarded = false;
    };
    using ListenerPtr = std::shared_ptr<Listener>;

    template <class T, class F> static ListenerId identity(T *obj, F fn)
    {
        QByteArray bytes(sizeof(F), Qt::Uninitialized);
        std::memcpy(bytes.data(), &fn, sizeof(F));
        return {static_cast<const void *>(obj), bytes};
    }
    template <class T> static QObject *guardOf(T *obj)
    {
        if constexpr (std::is_base_of_v<QObject, T>)
            return obj;
        else
            return nullptr;
    }

    void addListener(const QString &key, ListenerId id, QObject *guard, Handler handler);
    void removeListener(const QString &key, const ListenerId &id);
    void dropOwner(QObject *owner);
    void dispatch(const QString &key);

    QHash<QString, std::vector<ListenerPtr>> m_listeners;
    static inline Model *s_instance = nullptr;
};
