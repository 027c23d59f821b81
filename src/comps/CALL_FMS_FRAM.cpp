/*
 * Drives the host list from keys on the Model bus. A CON key sets STAT and sends the matching load
 * request; a result key then reaches Handler_LOAD, which sorts or opens a dialog. Two fields run
 * side by side: STAT picks the list to sort, while m_state picks the collection rows() shows. A
 * tapped row leaves the host's AID in the Model and sends CON_105.
 */
#include "comps/CALL_FMS_FRAM.h"

#include "model/Comp.h"
#include "model/FMS_SOUND.h"
#include "model/Model.h"
#include "model/RoomList.h"
#include "model/RoomModel.h"

CALL_FMS_FRAM::CALL_FMS_FRAM(QObject *parent) : QObject(parent)
{
    Model *bus = Model::getModel();
    for (const QString &k : {Model::CON_263, Model::CON_264, Model::CON_265})
        bus->addEventListener(k, this, &CALL_FMS_FRAM::Handler_CON);
    for (const QString &k : {Model::NET_107, Model::NET_108, Model::ACT_263, Model::ACT_264, Model::ACT_267,
                             Model::ACT_268, Model::ACT_256})
        bus->addEventListener(k, this, &CALL_FMS_FRAM::Handler_LOAD);
    m_clearSelection.setSingleShot(true);
    m_clearSelection.setInterval(1500);
    connect(&m_clearSelection, &QTimer::timeout, this, [this] { setSelection(-1); });

    Comp::LOADING_CLOSE();
    Model::setValue(Model::ACT_265);
    SORT();
}

void CALL_FMS_FRAM::setState(const QString &state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

// The pointer leads to a list the Model holds, so a caller must not delete it. A state other than
// the three tested, such as the starting CALL_LIST, gives FMS_LIST_DATA.
RoomList *CALL_FMS_FRAM::rows() const
{
    if (m_state == u"CALL_BUSY")
        return &Model::FMS_BUSY_DATA();
    if (m_state == u"CALL_MY")
        return &Model::FMS_MY_DATA();
    if (m_state == u"CALL_TRADE")
        return &Model::FMS_TRADE_DATA();
    return &Model::FMS_LIST_DATA();
}

void CALL_FMS_FRAM::Handler_CON(const QString &key)
{
    if (key == Model::CON_263) {
        STAT = QStringLiteral("CALL_LIST");
        Model::setValue(Model::NET_106);
        m_free = true;
    } else if (key == Model::CON_264) {
        STAT = QStringLiteral("CALL_MY");
        Model::setValue(Model::ACT_265);
    } else if (key == Model::CON_265) {
        STAT = QStringLiteral("CALL_TRADE");
        Model::setValue(Model::ACT_269);
    }
    // Sent for each key, because STAT and m_free are also read through this signal and setState()
    // reports only changes of m_state.
    Q_EMIT stateChanged();
}

void CALL_FMS_FRAM::Handler_LOAD(const QString &key)
{
    if (key == Model::NET_107 || key == Model::ACT_263 || key == Model::ACT_267) {
        SORT();
    } else if (key == Model::NET_108 || key == Model::ACT_264 || key == Model::ACT_268) {
        Comp::ALERT1_MSG_OPEN(this, L_NET_ERR.GET());
    } else if (key == Model::ACT_256) {
        if (Model::FMS_BUSY_DATA().length() == 0)
            Comp::ALERT_FMS_MSG_OPEN(this, L_EMPTY.GET());
        else
            SORT();
    }
}

void CALL_FMS_FRAM::SORT()
{
    RoomList *list = nullptr;
    QString type;
    qint32 aid = 0, name = 0, r4 = 0, pay5 = 0;
    if (STAT == u"CALL_LIST") {
        list = &Model::FMS_LIST_DATA();
        type = Model::FMS_LIST_SORT_TYPE;
        aid = Model::FMS_LIST_SORT_AID_STAT;
        name = Model::FMS_LIST_SORT_NAME_STAT;
        r4 = Model::FMS_LIST_SORT_R4_STAT;
        pay5 = Model::FMS_LIST_SORT_PAY5_STAT;
    } else if (STAT == u"CALL_MY") {
        list = &Model::FMS_MY_DATA();
        type = Model::FMS_MY_SORT_TYPE;
        aid = Model::FMS_MY_SORT_AID_STAT;
        name = Model::FMS_MY_SORT_NAME_STAT;
        r4 = Model::FMS_MY_SORT_R4_STAT;
        pay5 = Model::FMS_MY_SORT_PAY5_STAT;
    } else if (STAT == u"CALL_TRADE") {
        list = &Model::FMS_TRADE_DATA();
        type = Model::FMS_TRADE_SORT_TYPE;
        aid = Model::FMS_TRADE_SORT_AID_STAT;
        name = Model::FMS_TRADE_SORT_NAME_STAT;
        r4 = Model::FMS_TRADE_SORT_R4_STAT;
        pay5 = Model::FMS_TRADE_SORT_PAY5_STAT;
    }
    // A STAT outside the three branches, such as the starting FMS_MY, leaves the list null and
    // nothing is sorted.
    if (!list)
        return;
    // Picks the flag of the stored column; a type other than AID, NAME or R4 uses the PAY5 flag.
    // With type NAME and name 1 the call is sortBy("NAME", true); a flag other than 1 passes
    // false.
    const qint32 flag = type == u"AID" ? aid : type == u"NAME" ? name : type == u"R4" ? r4 : pay5;
    list->sortBy(type, flag == 1);
}

void CALL_FMS_FRAM::BTN_FMS_FREE()
{
    m_free = true;
    FMS_SOUND::CLICK_START();
    setState(QStringLiteral("CALL_LIST"));
    // setState() stays silent when the state was already CALL_LIST, so this signal makes sure
    // freeSelected is read again.
    Q_EMIT stateChanged();
}

// Changes only what is shown: STAT keeps its value and no load key is sent.
void CALL_FMS_FRAM::BTN_FMS_BUSY()
{
    m_free = false;
    FMS_SOUND::CLICK_START();
    setState(QStringLiteral("CALL_BUSY"));
    Q_EMIT stateChanged();
}

void CALL_FMS_FRAM::setSelection(int i)
{
    if (m_selection == i)
        return;
    m_selection = i;
    Q_EMIT selectionChanged();
}

void CALL_FMS_FRAM::rowTapped(int index, int scrollY)
{
    const RoomPtr room = rows()->at(index);
    // A null record ends the tap before the sound, the keys or the stored position are touched.
    if (!room)
        return;
    FMS_SOUND::CLICK_START();
    Model::setValue(Model::FMS_CHAT_REMOVING_EVENT);
    Model::FMS_MY_DATA_POSITION = scrollY;
    Model::PUT = QStringLiteral("");
    // CON_105 is sent without a value, so the AID must be in PUT_DATA before it.
    Model::PUT_DATA = room->AID;
    Model::setValue(Model::CON_105);
    setSelection(-1);
    m_clearSelection.start();
}
