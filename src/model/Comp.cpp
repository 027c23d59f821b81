// The facade's instances and openers.
#include "model/Comp.h"

#include "comps/ALERT1_MSG.h"
#include "comps/ALERT2_MSG.h"
#include "comps/ALERT4_MSG.h"
#include "comps/ALERT_FMS_LIST_MSG.h"
#include "comps/ALERT_FMS_MSG.h"
#include "comps/ALERT_GIFT_CONFORM_MSG.h"
#include "comps/ALERT_HTML_MSG.h"
#include "comps/ALERT_OPTION_MSG.h"
#include "comps/ALERT_PAY2_CONFORM_MSG.h"
#include "comps/ALERT_PAY2_MSG.h"
#include "comps/ALERT_PAY3_CONFORM_MSG.h"
#include "comps/ALERT_PAY3_MSG.h"
#include "comps/ALERT_PAY_MSG.h"
#include "comps/ALERT_RECONNECT_MSG.h"
#include "comps/ALERT_UPDATE_MSG.h"
#include "comps/MobileLoading.h"
#include "model/AppModel.h"
#include "model/Model.h"
#include "model/PhotoAddress.h"
#include "model/RoomModel.h"

#include <QQmlEngine>
#include <QVariantMap>
#include <memory>

namespace {

// All the dialogs as members of one object, so they are built together and destroyed together, in
// reverse order of declaration. The member names must equal the accessor names, because
// NOVA_COMP_FIELD uses one token for both.
struct Instances
{
    // Created in the order of the facade's table, all at once.
    MobileLoading ML;
    ALERT1_MSG ALERT1;
    ALERT2_MSG ALERT2;
    ALERT4_MSG ALERT4;
    ALERT_OPTION_MSG ALERT_OPTION;
    ALERT_GIFT_CONFORM_MSG ALERT_GIFT_CONFORM;
    ALERT_PAY_MSG ALERT_PAY;
    ALERT_PAY2_MSG ALERT_PAY2;
    ALERT_PAY3_MSG ALERT_PAY3;
    ALERT_PAY2_CONFORM_MSG ALERT_PAY2_CONFORM;
    ALERT_PAY3_CONFORM_MSG ALERT_PAY3_CONFORM;
    ALERT_FMS_MSG ALERT_FMS;
    ALERT_FMS_LIST_MSG ALERT_FMS_LIST;
    ALERT_UPDATE_MSG ALERT_UPDATE;
    ALERT_RECONNECT_MSG ALERT_RECONNECT;
    ALERT_HTML_MSG ALERT_HTML;

    // The list is written out by hand: a dialog added as a member needs an entry here as well as
    // one in Comp::all().
    Instances()
    {
        // QML must never take ownership of the facade's dialogs and delete them.
        for (QObject *o : std::initializer_list<QObject *>{
                 &ML, &ALERT1, &ALERT2, &ALERT4, &ALERT_OPTION, &ALERT_GIFT_CONFORM, &ALERT_PAY, &ALERT_PAY2,
                 &ALERT_PAY3, &ALERT_PAY2_CONFORM, &ALERT_PAY3_CONFORM, &ALERT_FMS, &ALERT_FMS_LIST, &ALERT_UPDATE,
                 &ALERT_RECONNECT, &ALERT_HTML})
            QQmlEngine::setObjectOwnership(o, QQmlEngine::CppOwnership);
    }
};

// The unique_ptr itself sits on the heap and is never deleted, so no static destructor destroys
// the dialogs after QGuiApplication has gone. resetForTest() can still empty it.
std::unique_ptr<Instances> &holder()
{
    // Kept past the end of main: the dialogs live for the whole run.
    static auto *p = new std::unique_ptr<Instances>;
    return *p;
}

// Builds the whole set on first use and again after a resetForTest(). The accessors, openers and
// closers all get here, so even closing a dialog that was never opened creates all sixteen. The
// check takes no lock, so calls have to stay on one thread.
Instances &inst()
{
    auto &p = holder();
    if (!p)
        p = std::make_unique<Instances>();
    return *p;
}

} // namespace

// Defines one accessor. The dialog stays owned by the holder: callers must not delete it, and the
// pointer dangles after resetForTest().
#define NOVA_COMP_FIELD(Type, name)                                                                                    \
    Type *Comp::name()                                                                                                 \
    {                                                                                                                  \
        return &inst().name;                                                                                           \
    }
NOVA_COMP_FIELD(MobileLoading, ML)
NOVA_COMP_FIELD(ALERT1_MSG, ALERT1)
NOVA_COMP_FIELD(ALERT2_MSG, ALERT2)
NOVA_COMP_FIELD(ALERT4_MSG, ALERT4)
NOVA_COMP_FIELD(ALERT_OPTION_MSG, ALERT_OPTION)
NOVA_COMP_FIELD(ALERT_GIFT_CONFORM_MSG, ALERT_GIFT_CONFORM)
NOVA_COMP_FIELD(ALERT_PAY_MSG, ALERT_PAY)
NOVA_COMP_FIELD(ALERT_PAY2_MSG, ALERT_PAY2)
NOVA_COMP_FIELD(ALERT_PAY3_MSG, ALERT_PAY3)
NOVA_COMP_FIELD(ALERT_PAY2_CONFORM_MSG, ALERT_PAY2_CONFORM)
NOVA_COMP_FIELD(ALERT_PAY3_CONFORM_MSG, ALERT_PAY3_CONFORM)
NOVA_COMP_FIELD(ALERT_FMS_MSG, ALERT_FMS)
NOVA_COMP_FIELD(ALERT_FMS_LIST_MSG, ALERT_FMS_LIST)
NOVA_COMP_FIELD(ALERT_UPDATE_MSG, ALERT_UPDATE)
NOVA_COMP_FIELD(ALERT_RECONNECT_MSG, ALERT_RECONNECT)
NOVA_COMP_FIELD(ALERT_HTML_MSG, ALERT_HTML)
#undef NOVA_COMP_FIELD

QList<QPair<QString, AlertDialog *>> Comp::all()
{
    // Pairs each name with its dialog as a base-class pointer, in the order of the members of
    // Instances.
    Instances &i = inst();
    return {{QStringLiteral("ML"), &i.ML},
            {QStringLiteral("ALERT1"), &i.ALERT1},
            {QStringLiteral("ALERT2"), &i.ALERT2},
            {QStringLiteral("ALERT4"), &i.ALERT4},
            {QStringLiteral("ALERT_OPTION"), &i.ALERT_OPTION},
            {QStringLiteral("ALERT_GIFT_CONFORM"), &i.ALERT_GIFT_CONFORM},
            {QStringLiteral("ALERT_PAY"), &i.ALERT_PAY},
            {QStringLiteral("ALERT_PAY2"), &i.ALERT_PAY2},
            {QStringLiteral("ALERT_PAY3"), &i.ALERT_PAY3},
            {QStringLiteral("ALERT_PAY2_CONFORM"), &i.ALERT_PAY2_CONFORM},
            {QStringLiteral("ALERT_PAY3_CONFORM"), &i.ALERT_PAY3_CONFORM},
            {QStringLiteral("ALERT_FMS"), &i.ALERT_FMS},
            {QStringLiteral("ALERT_FMS_LIST"), &i.ALERT_FMS_LIST},
            {QStringLiteral("ALERT_UPDATE"), &i.ALERT_UPDATE},
            {QStringLiteral("ALERT_RECONNECT"), &i.ALERT_RECONNECT},
            {QStringLiteral("ALERT_HTML"), &i.ALERT_HTML}};
}

// Destroys every dialog at once; the next accessor call builds a fresh set, with no text, state or
// connection left from before.
void Comp::resetForTest()
{
    holder().reset();
}

void Comp::ALERT1_MSG_OPEN(QObject *owner, const QString &text, const QString &event)
{
    ALERT1_MSG *d = ALERT1();
    d->open(owner);
    // EVENT is replaced on each opening, so a value from an earlier one cannot linger; a null
    // event is stored as an empty, non-null string.
    d->EVENT = event.isNull() ? QStringLiteral("") : event;
    d->setMessage(text);
}

void Comp::ALERT2_MSG_OPEN(QObject *owner, const QString &text)
{
    ALERT2()->open(owner);
    ALERT2()->setMessage(text);
}

// Fills the dialog for the host whose id is in Model::PUT_DATA, so the caller must set that before
// the call. Photo, title and favourite state are all looked up from this one id. The unnamed third
// parameter is ignored.
void Comp::ALERT4_MSG_OPEN(QObject *owner, const QString &text, const QString &)
{
    ALERT4_MSG *d = ALERT4();
    d->open(owner);
    Model::getModel();
    const QString aid = Model::PUT_DATA;
    d->setA_PH(PhotoAddress::of(Model::APP->A_PH_URL, aid, PhotoAddress::Size::HostActions));
    // A host without a named record gets no title rather than the name of the host shown before.
    const RoomPtr host = Model::GETRoomModel(aid);
    d->setTITLE(host && !host->NAME.isEmpty() ? host->NAME : QStringLiteral(""));
    // A host counts as a favourite only when CHECK_A_MY() returns exactly 1. A favourite gives
    // "ABUSE_MY1" in the "TULIPA" version and "MY1" in any other; the ending 0 stands for a host
    // that is not one.
    const bool favourite = Model::CHECK_A_MY(aid) == 1;
    if (Model::APP->VERSION == u"TULIPA")
        d->setState(favourite ? QStringLiteral("ABUSE_MY1") : QStringLiteral("ABUSE_MY0"));
    else
        d->setState(favourite ? QStringLiteral("MY1") : QStringLiteral("MY0"));
    d->setMessage(text);
}

void Comp::ALERT_OPTION_MSG_OPEN(QObject *owner)
{
    ALERT_OPTION_MSG *d = ALERT_OPTION();
    d->open(owner);
    Model::getModel();
    const bool favourite = Model::CHECK_A_MY(Model::PUT_DATA) == 1;
    // Here "MY1" and "MY0" belong to the "TULIPA" version, while in ALERT4_MSG_OPEN() the same
    // names belong to the other versions, so the two mappings cannot be merged.
    if (Model::APP->VERSION == u"TULIPA")
        d->setState(favourite ? QStringLiteral("MY1") : QStringLiteral("MY0"));
    else
        d->setState(favourite ? QStringLiteral("NOVA528_MY1") : QStringLiteral("NOVA528_MY0"));
}

// Defines an opener for a dialog that is given a text and nothing else. The field token is called
// as the accessor, so it must also appear in the NOVA_COMP_FIELD table.
#define NOVA_COMP_TEXT_OPEN(opener, field)                                                                             \
    void Comp::opener(QObject *owner, const QString &text)                                                             \
    {                                                                                                                  \
        field()->open(owner);                                                                                          \
        field()->setMessage(text);                                                                                     \
    }
NOVA_COMP_TEXT_OPEN(ALERT_GIFT_CONFORM_MSG_OPEN, ALERT_GIFT_CONFORM)
NOVA_COMP_TEXT_OPEN(ALERT_PAY_MSG_OPEN, ALERT_PAY)
NOVA_COMP_TEXT_OPEN(ALERT_PAY2_MSG_OPEN, ALERT_PAY2)
NOVA_COMP_TEXT_OPEN(ALERT_PAY3_MSG_OPEN, ALERT_PAY3)
NOVA_COMP_TEXT_OPEN(ALERT_PAY2_CONFORM_MSG_OPEN, ALERT_PAY2_CONFORM)
NOVA_COMP_TEXT_OPEN(ALERT_PAY3_CONFORM_MSG_OPEN, ALERT_PAY3_CONFORM)
NOVA_COMP_TEXT_OPEN(ALERT_FMS_MSG_OPEN, ALERT_FMS)
#undef NOVA_COMP_TEXT_OPEN

void Comp::ALERT_FMS_LIST_MSG_OPEN(QObject *owner, const QString &state)
{
    ALERT_FMS_LIST()->open(owner);
    ALERT_FMS_LIST()->setState(state.isNull() ? QStringLiteral("") : state);
}

void Comp::ALERT_UPDATE_MSG_OPEN(QObject *owner, const QVariant &result)
{
    ALERT_UPDATE_MSG *d = ALERT_UPDATE();
    d->open(owner);
    // A result that is not a map converts to an empty one, and a missing key to an empty string,
    // so message and URL are both overwritten on each opening rather than kept from the last.
    const QVariantMap r = result.toMap();
    d->setMessage(r.value(QStringLiteral("APK_MEMO")).toString());
    d->URL = r.value(QStringLiteral("APK_URL")).toString();
}

void Comp::ALERT_RECONNECT_MSG_OPEN(QObject *owner, const QString &text, const QString &event)
{
    ALERT_RECONNECT_MSG *d = ALERT_RECONNECT();
    d->open(owner);
    d->EVENT = event.isNull() ? QStringLiteral("") : event;
    d->setMessage(text);
}

void Comp::LOADING_OPEN(QObject *owner)
{
    ML()->open(owner);
    // setLoading() signals only a change, so with the flag already on a second opening emits no
    // loadingChanged().
    ML()->setLoading(true);
}

// Goes straight to close(), whereas MobileLoading::cancel() emits buttonClicked with "CANCEL"
// first.
void Comp::LOADING_CLOSE()
{
    ML()->close();
}

// There is one instance of each dialog, so a closer needs no owner and closes it whoever opened
// it. ML is not in the table because LOADING_CLOSE() does the same for it.
#define NOVA_COMP_CLOSE(closer, field)                                                                                 \
    void Comp::closer()                                                                                                \
    {                                                                                                                  \
        field()->close();                                                                                              \
    }
NOVA_COMP_CLOSE(ALERT1_MSG_CLOSE, ALERT1)
NOVA_COMP_CLOSE(ALERT2_MSG_CLOSE, ALERT2)
NOVA_COMP_CLOSE(ALERT4_MSG_CLOSE, ALERT4)
NOVA_COMP_CLOSE(ALERT_OPTION_MSG_CLOSE, ALERT_OPTION)
NOVA_COMP_CLOSE(ALERT_GIFT_CONFORM_MSG_CLOSE, ALERT_GIFT_CONFORM)
NOVA_COMP_CLOSE(ALERT_PAY_MSG_CLOSE, ALERT_PAY)
NOVA_COMP_CLOSE(ALERT_PAY2_MSG_CLOSE, ALERT_PAY2)
NOVA_COMP_CLOSE(ALERT_PAY3_MSG_CLOSE, ALERT_PAY3)
NOVA_COMP_CLOSE(ALERT_PAY2_CONFORM_MSG_CLOSE, ALERT_PAY2_CONFORM)
NOVA_COMP_CLOSE(ALERT_PAY3_CONFORM_MSG_CLOSE, ALERT_PAY3_CONFORM)
NOVA_COMP_CLOSE(ALERT_FMS_MSG_CLOSE, ALERT_FMS)
NOVA_COMP_CLOSE(ALERT_FMS_LIST_MSG_CLOSE, ALERT_FMS_LIST)
NOVA_COMP_CLOSE(ALERT_UPDATE_MSG_CLOSE, ALERT_UPDATE)
NOVA_COMP_CLOSE(ALERT_RECONNECT_MSG_CLOSE, ALERT_RECONNECT)
#undef NOVA_COMP_CLOSE
