#include "A_SHOW_FORM.h"

#include "comps/ServerText.h"
#include "model/AModel.h"
#include "model/Comp.h"
#include "model/HostLists.h"
#include "model/UserModel.h"
#include "platform/web/browser.h"

#include <QQmlEngine>
#include <QVariantMap>
#include <cmath>

namespace {

const QString kBlack = QStringLiteral("#000000");

QString sized(int px, const QString &colour, const QString &inner)
{
    return u"<span style=\"font-size:" + QString::number(px) + u"px;color:" + colour + u"\">" + inner + u"</span>";
}

} // namespace

int ProfileRows::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return int(m_form->blocks().size() + m_form->giftLines().size() + m_form->photos().size());
}

QVariant ProfileRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    qsizetype row = index.row();
    const QVariantList &blocks = m_form->blocks();
    if (row < blocks.size()) {
        const QVariantMap b = blocks.at(row).toMap();
        switch (role) {
        case KindRole:
            return QStringLiteral("block");
        case NameRole:
            return b.value(QStringLiteral("id"));
        case MarkupRole:
            return b.value(QStringLiteral("markup"));
        case TextRole:
            return b.value(QStringLiteral("text"));
        default:
            return QStringLiteral("");
        }
    }
    row -= blocks.size();
    const QStringList &gifts = m_form->giftLines();
    if (row < gifts.size()) {
        switch (role) {
        case KindRole:
            return QStringLiteral("gift");
        case NameRole:
            return QStringLiteral("A_SHOW_GIFT");
        case TextRole:
            return gifts.at(row);
        default:
            return QStringLiteral("");
        }
    }
    row -= gifts.size();
    switch (role) {
    case KindRole:
        return QStringLiteral("photo");
    case NameRole:
        return QString(u"A_PH" + QString::number(row + 1));
    case SourceRole:
        return m_form->photos().value(row);
    default:
        return QStringLiteral("");
    }
}

QHash<int, QByteArray> ProfileRows::roleNames() const
{
    return {{KindRole, "kind"}, {NameRole, "name"}, {MarkupRole, "markup"}, {TextRole, "text"}, {SourceRole, "source"}};
}

A_SHOW_FORM::A_SHOW_FORM(QObject *parent)
    : View(QStringLiteral("A_SHOW"), &L_TITLE, parent), m_rows(std::make_unique<ProfileRows>(this))
{
    // The form owns its rows; the list that shows them never takes them over.
    QQmlEngine::setObjectOwnership(m_rows.get(), QQmlEngine::CppOwnership);
    // Made on the first entry, after the home view sent the request for this showing: that
    // showing's key is not heard here, so its work is done now.
    record(Model::CON_240);
    // A profile starts from nothing, so no field of an earlier host can show under this one.
    *Model::A_DATA = AModel();
    listen(Model::CON_240, &A_SHOW_FORM::Handler_A_SHOW);
    listen(Model::ACT_250, &A_SHOW_FORM::Handler_A_SHOW);
    listen(Model::ACT_251, &A_SHOW_FORM::Handler_A_SHOW);

    static const char *const regions[][2] = {
        {"10", "台北市"},   {"11", "台北縣"},      {"20", "基隆市"},   {"21", "宜蘭縣"},   {"30", "新竹縣市"},
        {"31", "桃園縣市"}, {"32", "苗栗縣市"},    {"40", "台中市"},   {"41", "台中縣"},   {"50", "彰化縣市"},
        {"51", "南投縣"},   {"60", "嘉義縣市"},    {"61", "雲林縣"},   {"70", "台南市"},   {"71", "台南縣"},
        {"80", "高雄市"},   {"81", "高雄縣"},      {"88", "澎湖縣"},   {"90", "屏東縣"},   {"95", "台東縣"},
        {"97", "花蓮縣"},   {"99", "金門/連江縣"}, {"M1", "大陸地區"}, {"M2", "港澳地區"}, {"M3", "南海諸島"},
        {"U1", "歐洲"},     {"NA", "北美洲"},      {"SA", "中南美洲"}, {"A1", "亞洲"},     {"B1", "大洋洲"},
        {"C1", "非洲"}};
    for (const auto &r : regions)
        m_regions.insert(QString::fromUtf8(r[0]), QString::fromUtf8(r[1]));
    static const char *const blood[][2] = {{"01", "A型"}, {"02", "B型"}, {"03", "O型"}, {"04", "AB型"}};
    for (const auto &b : blood)
        m_bloodTypes.insert(QString::fromUtf8(b[0]), QString::fromUtf8(b[1]));

    for (int i = 0; i < 6; ++i)
        m_photos.append(QStringLiteral(""));
}

int A_SHOW_FORM::buttonWidth(qreal screenWidth)
{
    return screenWidth > 0 ? int(std::floor(screenWidth / 3)) : 0;
}

QString A_SHOW_FORM::giftName(const QString &points)
{
    static const QList<QPair<QString, const LANGModel *>> names{
        {QStringLiteral("50"), &AS_010},  {QStringLiteral("100"), &AS_011}, {QStringLiteral("150"), &AS_019},
        {QStringLiteral("200"), &AS_012}, {QStringLiteral("300"), &AS_013}, {QStringLiteral("500"), &AS_014}};
    for (const auto &n : names)
        if (n.first == points)
            return n.second->GET();
    return QStringLiteral("");
}

QString A_SHOW_FORM::markup(const QString &id) const
{
    if (id == u"A_SHOW_GIFT") {
        QString gifts;
        for (const QString &line : m_giftLines)
            gifts += markupText(line) + u"<br><br>";
        return sized(12, kBlack, gifts);
    }
    for (const QVariant &b : m_blocks) {
        const QVariantMap m = b.toMap();
        if (m.value(QStringLiteral("id")).toString() == id)
            return m.value(QStringLiteral("markup")).toString();
    }
    return QString();
}

QString A_SHOW_FORM::plainText(const QString &id) const
{
    if (id == u"A_SHOW_GIFT")
        return m_giftLines.join(QStringLiteral("\n\n"));
    for (const QVariant &b : m_blocks) {
        const QVariantMap m = b.toMap();
        if (m.value(QStringLiteral("id")).toString() == id)
            return m.value(QStringLiteral("text")).toString();
    }
    return QString();
}

void A_SHOW_FORM::Handler_A_SHOW(const QString &key)
{
    if (key == Model::CON_240) {
        Comp::LOADING_OPEN(this);
        record(Model::CON_240);
        // The earlier host's content stays on display under the overlay; only the record starts
        // empty, so a field the new reply leaves out shows empty instead of the earlier host's.
        *Model::A_DATA = AModel();
    } else if (key == Model::ACT_250) {
        Comp::LOADING_CLOSE();
        Q_EMIT scrollToTop();
        render();
    } else if (key == Model::ACT_251) {
        Comp::LOADING_CLOSE();
        Comp::ALERT1_MSG_OPEN(this, AS_016.GET());
        // A failure that comes after the user has left (into a room, say) only tells; going back
        // from there would pull the user out of where they are now.
        if (isShown())
            back();
    }
}

void A_SHOW_FORM::addBlock(const QString &id, const QString &markup, const QString &text)
{
    m_blocks.append(
        QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("markup"), markup}, {QStringLiteral("text"), text}});
}

void A_SHOW_FORM::render()
{
    // Every text of the reply is cut to a length no person writes before the blocks are built:
    // one rich-text block of a megabyte stops the window for minutes.
    AModel a = *Model::A_DATA;
    for (QString *f : {&a.NAME, &a.AID, &a.AGE, &a.SEXTYPE, &a.H, &a.W, &a.R12, &a.STAT, &a.LTIME})
        *f = ServerText::cut(*f, ServerText::kField);
    a.MEMO = ServerText::cut(a.MEMO, ServerText::kMemo);
    const auto t = &View::markupText;
    m_rows->beginReset();
    m_blocks.clear();

    addBlock(QStringLiteral("A_SHOW_DATA_TITLE"), sized(15, kBlack, t(a.NAME) + AS_006.GET()), a.NAME + AS_006.GET());

    const QString region = regionName(a.SEXTYPE);
    const QString blood = bloodTypeName(a.R12);
    const QString line1 = u", " + a.AGE + AS_001.GET() + region + u' ' + a.SEXTYPE;
    const QString line2 = a.H + u"cm, " + a.W + u"kg, " + blood;
    addBlock(QStringLiteral("A_SHOW_DATA"),
             sized(15, kBlack,
                   t(a.NAME) + sized(12, QStringLiteral("#656565"), u'(' + t(a.AID) + u')') + u", " + t(a.AGE) +
                       AS_001.GET() + t(region) + u' ' + t(a.SEXTYPE) + u"<br>" + t(a.H) + u"cm, " + t(a.W) + u"kg, " +
                       t(blood)),
             a.NAME + u'(' + a.AID + u')' + line1 + u'\n' + line2);

    const bool online = a.STAT == u"1" || a.STAT == u"2" || a.STAT == u"3";
    const QString state = online ? AS_003.GET() : AS_004.GET();
    const QString colour = online ? QStringLiteral("#037300") : QStringLiteral("#ff0000");
    addBlock(QStringLiteral("A_SHOW_DATA2"),
             sized(12, kBlack,
                   u"<b>" + AS_002.GET() + u"</b> <span style=\"color:" + colour + u"\">" + state + u"</span><br><b>" +
                       AS_005.GET() + u"</b>" + t(a.LTIME)),
             AS_002.GET() + u' ' + state + u'\n' + AS_005.GET() + a.LTIME);

    addBlock(QStringLiteral("A_SHOW_MEMO_TITLE"), sized(15, kBlack, AS_007.GET()), AS_007.GET());
    addBlock(QStringLiteral("A_SHOW_MEMO"), sized(15, kBlack, t(a.MEMO)), a.MEMO);

    addBlock(QStringLiteral("A_SHOW_GIFT_TITLE"), sized(15, kBlack, AS_015.GET()), AS_015.GET());
    // Every gift of the reply, in its order, each field cut: the list has no bound, so the screen
    // lays out only the lines in view.
    m_giftLines.clear();
    const GiftList &list = Model::A_GIFT_DATA();
    m_giftLines.reserve(list.length());
    for (int i = 0; i < list.length(); ++i) {
        const GiftPtr g = list.at(i);
        if (!g)
            continue;
        m_giftLines.append(AS_008.GET() + ServerText::cut(g->NAME, ServerText::kField) + AS_009.GET() +
                           giftName(g->TYPE_PAY) + u'(' + ServerText::cut(g->SDATE, ServerText::kField) + u')');
    }

    // The photo list is the server's word: only a web address with a host is loaded, never a file
    // or resource of the device.
    for (int i = 0; i < 6; ++i) {
        const QString address = a.A_PH_DATA.value(i);
        m_photos[i] = web::SystemBrowser::isWebAddress(address) ? address : QStringLiteral("");
    }
    // The host acted on is the one the reply named, whole.
    m_shownAid = Model::A_DATA->AID;
    m_rows->endReset();
}

void A_SHOW_FORM::setReturn()
{
    Model::PUT = QStringLiteral("A_SHOW");
    Model::PUT_DATA = m_shownAid;
}

void A_SHOW_FORM::A_MY_BTN_EVENT()
{
    hook();
    setReturn();
    if (Model::USER->LTYPE == u"U")
        Comp::ALERT2_MSG_OPEN(this, AS_017.GET());
    else
        fire(Model::CON_248);
}

void A_SHOW_FORM::A_GIFT_BTN_EVENT()
{
    hook();
    setReturn();
    if (Model::USER->LTYPE == u"U")
        Comp::ALERT2_MSG_OPEN(this, AS_018.GET());
    else
        fire(Model::CON_245);
}

void A_SHOW_FORM::CHAT_BTN_EVENT()
{
    setReturn();
    hook();
    fire(Model::CON_105);
}
