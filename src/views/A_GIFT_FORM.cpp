#include "A_GIFT_FORM.h"

#include "comps/ServerText.h"
#include "model/Comp.h"
#include "model/Convert.h"
#include "model/HostLists.h"
#include "model/UserModel.h"

#include <QVariantMap>

namespace {

struct Tile
{
    const char *points;
    const LANGModel *label;
    const char *icon;
};

const Tile kTiles[] = {{"50", &A_GIFT_FORM::L_50, "CHOCOLATE"},  {"100", &A_GIFT_FORM::L_100, "FLOWER"},
                       {"150", &A_GIFT_FORM::L_150, "NECKLACE"}, {"200", &A_GIFT_FORM::L_200, "PERFUME"},
                       {"300", &A_GIFT_FORM::L_300, "WATCH"},    {"500", &A_GIFT_FORM::L_500, "DIAMOND"}};

} // namespace

A_GIFT_FORM::A_GIFT_FORM(QObject *parent) : View(QStringLiteral("A_GIFT"), &L_TITLE, parent)
{
    listen(Model::ACT_254, &A_GIFT_FORM::Handler_ACT);
    listen(Model::ACT_255, &A_GIFT_FORM::Handler_ACT);
    listen(Model::CON_245, &A_GIFT_FORM::Handler_CON);
    listen(Model::CON_247, &A_GIFT_FORM::Handler_CON);
    // Made on the first entry, inside the key that opened it: that showing's work is done now.
    refresh();
}

const QStringList &A_GIFT_FORM::amounts()
{
    static const QStringList list = [] {
        QStringList l;
        for (const Tile &t : kTiles)
            l << QString::fromLatin1(t.points);
        return l;
    }();
    return list;
}

QVariantList A_GIFT_FORM::gifts() const
{
    QVariantList out;
    for (const Tile &t : kTiles) {
        const QString points = QString::fromLatin1(t.points);
        out.append(QVariantMap{
            {QStringLiteral("points"), points},
            {QStringLiteral("label"), t.label->GET()},
            {QStringLiteral("icon"), QString(u"qrc:/Nova/icons/gift/ICON_GIFT_" + QLatin1String(t.icon) + u".svg")},
            {QStringLiteral("frame"), QString(u"TYPE_PAY" + points + u"_BLOCK")},
            {QStringLiteral("selected"), points == m_selected}});
    }
    return out;
}

void A_GIFT_FORM::setMEMO(const QString &memo)
{
    const QString m = memo.isNull() ? QStringLiteral("") : memo;
    if (m_memo == m)
        return;
    m_memo = m;
    Q_EMIT memoChanged();
}

QString A_GIFT_FORM::hostName(const QString &aid)
{
    // The busy list is not searched; a match without a name goes on to the next list.
    for (RoomList *list : {&Model::FMS_LIST_DATA(), &Model::FMS_MY_DATA(), &Model::FMS_TRADE_DATA()}) {
        for (const RoomPtr &room : list->rows()) {
            if (room && room->AID == aid) {
                if (!room->NAME.isEmpty())
                    return room->NAME;
                break;
            }
        }
    }
    return QStringLiteral("");
}

void A_GIFT_FORM::refresh()
{
    record(Model::CON_245);
    m_giftPoint = AS_001A.GET() + ServerText::cut(hostName(Model::PUT_DATA), ServerText::kField) + AS_001B.GET() +
                  Convert::numberToText(Model::USER->UP2_AC) + AS_001C.GET();
    REST_BTN();
    m_selected = QStringLiteral("");
    setMEMO(QStringLiteral(""));
    // Given again even when it already points there, so the field takes the focus on each showing.
    clearFocus();
    setFocusField(QStringLiteral("MEMO"));
    Q_EMIT formChanged();
}

void A_GIFT_FORM::REST_BTN()
{
    // The frames are drawn from the choice: none chosen, none shown.
    if (m_selected.isEmpty())
        return;
    m_selected = QStringLiteral("");
    Q_EMIT formChanged();
}

void A_GIFT_FORM::SELECT_GIFT(const QString &points)
{
    hook();
    REST_BTN();
    if (!amounts().contains(points))
        return;
    m_selected = points;
    Q_EMIT formChanged();
}

void A_GIFT_FORM::A_GIFT_BTN_CLICK()
{
    hook();
    if (m_selected.isEmpty()) {
        Comp::ALERT1_MSG_OPEN(this, AS_007.GET());
        return;
    }
    Comp::ALERT_GIFT_CONFORM_MSG_OPEN(this, AS_008A.GET() + m_selected + AS_008B.GET());
}

void A_GIFT_FORM::Handler_CON(const QString &key)
{
    if (key == Model::CON_245) {
        refresh();
        return;
    }
    // CON_247: the confirmation's "確定送禮".
    const UserModel &user = *Model::USER;
    const QVariantList payload{user.U_ID, user.UIDPASSWORD,   Model::PUT_DATA,   m_selected,
                               m_memo,    QStringLiteral(""), QStringLiteral("")};
    Comp::LOADING_OPEN(this);
    fireUnkept(Model::CON_246, payload);
}

void A_GIFT_FORM::Handler_ACT(const QString &key)
{
    Comp::LOADING_CLOSE();
    if (key == Model::ACT_254) {
        Comp::ALERT1_MSG_OPEN(this, AS_002.GET());
        // A result that comes after the user has left the form only tells: going back from
        // elsewhere (a room, another host) would pull the user out of where they are now.
        if (isShown())
            fire(Model::CON_280);
        return;
    }
    const QVariant p = payload(Model::ACT_255);
    const QString reason = p.metaType().id() == QMetaType::QString ? p.toString() : QString();
    const LANGModel *text = &AS_006;
    if (reason == u"PASSWORD")
        text = &AS_003;
    else if (reason == u"RESEND")
        text = &AS_004;
    else if (reason == u"AC")
        text = &AS_005;
    Comp::ALERT1_MSG_OPEN(this, text->GET());
}

void A_GIFT_FORM::BACK_BTN_CLICK()
{
    hook();
    if (Model::PUT == u"FMS_CHAT_FRAM") {
        // A host that no list holds any more still has its room: it is entered by the AID alone.
        if (!returnIntoRoom())
            fire(Model::CON_105);
    } else if (Model::PUT == u"A_SHOW") {
        fire(Model::CON_240);
    } else if (Model::PUT_LEFT == u"FMS_MY") {
        fire(Model::CON_250);
    } else if (Model::PUT_LEFT == u"FMS_TRADE") {
        fire(Model::CON_254);
    } else {
        // The online list, and every other origin (the busy list among them).
        fire(Model::CON_104);
    }
}
