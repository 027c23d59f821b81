/*
 * Runs the event bus and owns the records that hang off it. setValue() stores a payload in a
 * static table and then calls the key's listeners on the one instance, which getModel() makes on
 * first use together with the records. Listeners are kept per key and identified by owner and tag;
 * those with a guard object are skipped once it is destroyed. The payloads and global fields are
 * static and outlive the instance, so resetForTest() has to put them back separately.
 */
#include "model/Model.h"

#include "model/AModel.h"
#include "model/AppModel.h"
#include "model/FmsModel.h"
#include "model/HostLists.h"
#include "model/MY_CLASS.h"
#include "model/RoomModel.h"
#include "model/UserModel.h"
#include "model/UserModelDAO.h"

#include <algorithm>

const QStringList &Model::allKeys()
{
    // The macro that declares the key constants in the class also builds this list, so a key added
    // there appears in both.
    static const QStringList keys = {
#define NOVA_KEY_NAME(name) QStringLiteral(#name),
        NOVA_MODEL_KEYS(NOVA_KEY_NAME)
#undef NOVA_KEY_NAME
    };
    return keys;
}

Model::Model() = default;

void Model::createRecords()
{
    // The order matters: MY_CLASS fills USER's slot lists from APP's maxima.
    A_DATA = new AModel;
    ROOM = new RoomModel;
    USER = new UserModel;
    APP = new AppModel;
    FMS = new FmsModel;
    // The constructor returns early while USER or APP is null, which would leave the slot lists
    // unfilled without any error.
    MY = new MY_CLASS;
    DAO = new UserModelDAO;
}

Model::~Model()
{
    // Reverse order of createRecords(). The pointers are static, so they are nulled by hand for
    // the next instance.
    delete DAO;
    delete MY;
    delete FMS;
    delete APP;
    delete USER;
    delete ROOM;
    delete A_DATA;
    DAO = nullptr;
    MY = nullptr;
    FMS = nullptr;
    APP = nullptr;
    USER = nullptr;
    ROOM = nullptr;
    A_DATA = nullptr;
}

Model *Model::getModel()
{
    if (!s_instance) {
        // The bus exists before the records are made, so a record that reaches for it while it
        // is being built finds it instead of recursing.
        s_instance = new Model;
        s_instance->createRecords();
    }
    return s_instance;
}

void Model::setValue(const QString &key, const QVariant &value)
{
    // Stored before the dispatch because handlers get only the key and read the payload back. If a
    // handler fires the same key again, the listeners still waiting in the outer dispatch read the
    // newer payload. Omitting value overwrites the old payload with an invalid QVariant.
    _value.insert(key, value);
    getModel()->dispatch(key);
}

QVariant Model::getValue(const QString &key)
{
    // A key that was never fired and one fired without a payload both give an invalid QVariant.
    return _value.value(key);
}

void Model::addEventListener(const QString &key, const void *owner, const char *tag, Handler handler, QObject *guard)
{
    // The tag's characters are copied, so it is matched by content and need not outlive the call.
    addListener(key, ListenerId{owner, QByteArray(tag)}, guard, std::move(handler));
}

void Model::removeEventListener(const QString &key, const void *owner, const char *tag)
{
    removeListener(key, ListenerId{owner, QByteArray(tag)});
}

bool Model::hasEventListener(const QString &key) const
{
    return listenerCount(key) > 0;
}

int Model::listenerCount(const QString &key) const
{
    const auto it = m_listeners.constFind(key);
    return it == m_listeners.cend() ? 0 : int(it->size());
}

void Model::addListener(const QString &key, ListenerId id, QObject *guard, Handler handler)
{
    auto &list = m_listeners[key];
    // On a duplicate the first registration keeps its handler and its place in the order; the new
    // handler is discarded.
    for (const auto &l : list)
        if (l->id == id)
            return;
    auto l = std::make_shared<Listener>();
    l->id = std::move(id);
    l->handler = std::move(handler);
    l->guard = guard;
    // A null QPointer alone could mean that no guard was given or that the guard has died; this
    // flag tells dispatch() which.
    l->guarded = guard != nullptr;
    list.push_back(std::move(l));
    // The mark on the guard keeps an object that listens to many keys from being connected once
    // per key.
    if (guard && !guard->property("_nova_bus_guard").toBool()) {
        guard->setProperty("_nova_bus_guard", true);
        connect(guard, &QObject::destroyed, this, [this](QObject *o) { dropOwner(o); });
    }
}

void Model::removeListener(const QString &key, const ListenerId &id)
{
    auto it = m_listeners.find(key);
    if (it == m_listeners.end())
        return;
    auto &list = *it;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const ListenerPtr &l) { return l->id == id; }), list.end());
}

// Matches by owner, not guard. A listener whose guard is another object stays listed and counted
// after that guard dies, and dispatch() passes over it.
void Model::dropOwner(QObject *owner)
{
    for (auto &list : m_listeners)
        list.erase(
            std::remove_if(list.begin(), list.end(), [owner](const ListenerPtr &l) { return l->id.owner == owner; }),
            list.end());
}

void Model::dispatch(const QString &key)
{
    const auto it = m_listeners.constFind(key);
    if (it == m_listeners.cend() || it->empty())
        return;
    // A copy: listeners added during this dispatch wait for the next one, removed ones still hear this one.
    const std::vector<ListenerPtr> snapshot = *it;
    for (const auto &l : snapshot) {
        if (l->guarded && !l->guard)
            continue; // its owner is gone
        l->handler(key);
    }
}

void Model::resetForTest()
{
    if (s_instance) {
        Model *m = s_instance;
        s_instance = nullptr;
        delete m;
    }
    // These values repeat the initialisers in Model.h. A static field added there needs a line
    // here too, or its value carries over from one test to the next.
    _value.clear();
    SYS_LANG = QStringLiteral("zh-TW");
    MONITOR_NET = true;
    currentState = currentEVENT = PUT = PUT_DATA = PUT_LEFT = PUT_LEFT_DATA = QStringLiteral("");
    PAY_AUTO = QStringLiteral("0");
    UID_REG_DATA.clear();
    LAST_ACTION = 0;
    FMS_DATA.clear();
    FMS_LIST_DATA_POSITION = FMS_MY_DATA_POSITION = FMS_TRADE_DATA_POSITION = 0;
    FMS_LIST_SORT_TYPE = FMS_BUSY_SORT_TYPE = FMS_MY_SORT_TYPE = FMS_TRADE_SORT_TYPE = QStringLiteral("R4");
    FMS_LIST_SORT_AID_STAT = FMS_BUSY_SORT_AID_STAT = FMS_MY_SORT_AID_STAT = FMS_TRADE_SORT_AID_STAT = 0;
    FMS_LIST_SORT_NAME_STAT = FMS_BUSY_SORT_NAME_STAT = FMS_MY_SORT_NAME_STAT = FMS_TRADE_SORT_NAME_STAT = 0;
    FMS_LIST_SORT_R4_STAT = FMS_BUSY_SORT_R4_STAT = FMS_MY_SORT_R4_STAT = FMS_TRADE_SORT_R4_STAT = 1;
    FMS_LIST_SORT_PAY5_STAT = FMS_BUSY_SORT_PAY5_STAT = FMS_MY_SORT_PAY5_STAT = FMS_TRADE_SORT_PAY5_STAT = 0;
    HostLists::resetForTest();
}
