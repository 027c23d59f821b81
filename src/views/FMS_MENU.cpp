/*
 * Fills and shows the main menu from two row collections in Model, one for guests and one for
 * members, with a flag choosing which is on view. ENTER runs on creation and again on the menu
 * keys: it builds a table that is still empty, renews the rows that carry user data and picks the
 * table by whether USER has a U_ID. A member's entry also asks for a reload, and ACT_110 renews
 * the header rows. A tap fires the key stored in the row's EVENT, so the rows themselves decide
 * what the menu does.
 */
#include "FMS_MENU.h"

#include "model/AppModel.h"
#include "model/Convert.h"
#include "model/HostLists.h"
#include "model/UserModel.h"

#include <QDateTime>
#include <QTimer>

namespace {

// All arguments are QStrings, so a swapped pair compiles without complaint. DATA is not set here,
// and a tap passes it on with the event as it was created.
MenuPtr row(const QString &id, const QString &type, const QString &sort, const QString &title, const QString &icon,
            const QString &desc, const QString &event)
{
    auto r = MenuPtr::create();
    r->ID = id;
    r->TYPE = type;
    r->SORT = sort;
    r->TITLE = title;
    r->ICON = icon;
    r->DESC = desc;
    r->EVENT = event;
    r->MEMO = QStringLiteral("");
    return r;
}

QString icon(const char *file)
{
    return u"assets/menu/" + QString::fromLatin1(file);
}

QString memberIcon()
{
    // Only "0" picks the woman's icon; any other value, an empty one included, gives the man's.
    return icon(Model::USER->SEX == u"0" ? "ICON_WOMAN.png" : "ICON_MAN.png");
}

bool isIos()
{
    return Model::APP->OS == u"ios";
}

} // namespace

FMS_MENU::FMS_MENU(QObject *parent) : View(QStringLiteral("FMS_MENU"), &L_TITLE1, parent)
{
    // Made on the first entry, after the key that opened the menu was dispatched: the entry's
    // work runs here for that first showing.
    ENTER();
    listen(Model::ACT_110, &FMS_MENU::Handler_ACT);
    listen(Model::CON_258, &FMS_MENU::Handler_CON);
    listen(Model::CON_130, &FMS_MENU::Handler_CON);
    listen(Model::CON_101, &FMS_MENU::Handler_CON);
    // Restarts the quiet period of the update offer on resume.
    Model::LAST_ACTION = qint32(QDateTime::currentSecsSinceEpoch());
}

QAbstractListModel *FMS_MENU::list() const
{
    // selectionChangingHandler makes the same choice by m_member; the two must stay alike, or a
    // tap would act on a row of the other table.
    return m_member ? &Model::MAIN_MENU_MEMBER_DATA() : &Model::MAIN_MENU_USER_DATA();
}

void FMS_MENU::setSelected(int index)
{
    if (m_selected == index)
        return;
    m_selected = index;
    Q_EMIT selectedIndexChanged();
}

void FMS_MENU::deselectAfter(int ms)
{
    QTimer::singleShot(ms, this, [this] { setSelected(-1); });
}

void FMS_MENU::show(bool member)
{
    if (m_member == member)
        return;
    m_member = member;
    Q_EMIT listChanged();
}

// --- tables ----------------------------------------------------------------------------------------

void FMS_MENU::buildGuestTable()
{
    const QString name = Model::USER->NAME.isEmpty() ? AS_001.GET() : Model::USER->NAME;
    Model::SET_MAIN_MENU_USER_DATA(row(QStringLiteral("USER"), QStringLiteral("1"), QStringLiteral("100"), name,
                                       icon("ICON_MAN.png"), AS_002.GET(), QStringLiteral("")));
    // A heading: it has no event, so a tap fires nothing. The sort numbers group entries under
    // their heading, 300 with 301 and 500 with 501 to 505.
    Model::SET_MAIN_MENU_USER_DATA(row(QStringLiteral("HOST_LIST"), QStringLiteral("2"), QStringLiteral("300"),
                                       AS_003.GET(), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")));
    // No description at all, not an empty one.
    Model::SET_MAIN_MENU_USER_DATA(row(QStringLiteral("FREE_CAM"), QStringLiteral("4"), QStringLiteral("301"),
                                       AS_004.GET(), icon("icon_freecam.png"), QString(), Model::CON_104));
    Model::SET_MAIN_MENU_USER_DATA(row(QStringLiteral("OTHER"), QStringLiteral("2"), QStringLiteral("500"),
                                       AS_005.GET(), QStringLiteral(""), QStringLiteral(""), QStringLiteral("")));
    Model::SET_MAIN_MENU_USER_DATA(row(QStringLiteral("REG"), QStringLiteral("3"), QStringLiteral("501"), AS_006.GET(),
                                       icon("icon_reg.png"), QStringLiteral(""), Model::CON_135));
    Model::SET_MAIN_MENU_USER_DATA(row(QStringLiteral("LOGIN"), QStringLiteral("3"), QStringLiteral("502"),
                                       AS_007.GET(), icon("icon_login.png"), QStringLiteral(""), Model::CON_131));
    // On iOS the exit row is left out; the gap at 504 does no harm, as the numbers only give an
    // order.
    if (!isIos())
        Model::SET_MAIN_MENU_USER_DATA(row(QStringLiteral("EXIT"), QStringLiteral("3"), QStringLiteral("504"),
                                           AS_008.GET(), icon("icon_exit.png"), QStringLiteral(""), Model::CON_102));
    Model::SET_MAIN_MENU_USER_DATA(row(QStringLiteral("INFO"), QStringLiteral("3"), QStringLiteral("505"), AS_009.GET(),
                                       icon("icon_info.png"), QStringLiteral(""), Model::CON_258));
    Model::MAIN_MENU_USER_DATA().sortBySort(true);
}

// The empty USER title and the ACCOUNT text are provisional, and refreshMemberHeader sets both
// again for a member. Nothing is sorted here, because ENTER sorts after that refresh.
void FMS_MENU::buildMemberTable()
{
    auto add = [](const MenuPtr &r) { Model::SET_MAIN_MENU_MEMBER_DATA(r); };
    add(row(QStringLiteral("USER"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral(""), memberIcon(),
            AS_010.GET(), Model::CON_230));
    add(row(QStringLiteral("MEMBER"), QStringLiteral("2"), QStringLiteral("200"), AS_011.GET(), QStringLiteral(""),
            QStringLiteral(""), QStringLiteral("")));
    add(row(QStringLiteral("ACCOUNT"), QStringLiteral("4"), QStringLiteral("202"), AS_012.GET(),
            icon("icon_account.png"), AS_013.GET(), Model::CON_150));
    add(row(QStringLiteral("HOST_LIST"), QStringLiteral("2"), QStringLiteral("300"), AS_003.GET(), QStringLiteral(""),
            QStringLiteral(""), QStringLiteral("")));
    add(row(QStringLiteral("FREE_CAM"), QStringLiteral("4"), QStringLiteral("301"), AS_004.GET(),
            icon("icon_freecam.png"), QString(), Model::CON_104));
    add(row(QStringLiteral("A_MY"), QStringLiteral("3"), QStringLiteral("401"), AS_014.GET(), icon("icon_fav.png"),
            QStringLiteral(""), Model::CON_250));
    add(row(QStringLiteral("A_TRADE"), QStringLiteral("3"), QStringLiteral("402"), AS_015.GET(),
            icon("icon_rechost.png"), QStringLiteral(""), Model::CON_254));
    add(row(QStringLiteral("OTHER"), QStringLiteral("2"), QStringLiteral("500"), AS_016.GET(), QStringLiteral(""),
            QStringLiteral(""), QStringLiteral("")));
    add(row(QStringLiteral("BUYW"), QStringLiteral("3"), QStringLiteral("502"), AS_017.GET(), icon("icon_buy.png"),
            QStringLiteral(""), Model::CON_229));
    add(row(QStringLiteral("INFO"), QStringLiteral("3"), QStringLiteral("511"), AS_009.GET(), icon("icon_info.png"),
            QStringLiteral(""), Model::CON_258));
    if (Model::APP->VERSION == u"TULIPA")
        add(row(QStringLiteral("CONTACTUS"), QStringLiteral("3"), QStringLiteral("512"), CONTACTUS_TEXT,
                icon("icon_service.png"), QStringLiteral(""), Model::CON_140));
    // The guest table uses the ID LOGIN too, but there the row fires CON_131. Tell the two apart
    // by EVENT, not by ID.
    add(row(QStringLiteral("LOGIN"), QStringLiteral("3"), QStringLiteral("513"), AS_018.GET(), icon("icon_logout.png"),
            QStringLiteral(""), Model::CON_101));
    if (!isIos())
        add(row(QStringLiteral("EXIT"), QStringLiteral("3"), QStringLiteral("514"), AS_019.GET(), icon("icon_exit.png"),
                QStringLiteral(""), Model::CON_102));
}

void FMS_MENU::refreshGuestHeader()
{
    // ID, TYPE and SORT must match the USER row of buildGuestTable, since this is the same entry
    // with the name read afresh.
    const QString name = Model::USER->NAME.isEmpty() ? AS_001.GET() : Model::USER->NAME;
    Model::SET_MAIN_MENU_USER_DATA(row(QStringLiteral("USER"), QStringLiteral("1"), QStringLiteral("100"), name,
                                       icon("ICON_MAN.png"), AS_002.GET(), QStringLiteral("")));
}

void FMS_MENU::refreshMemberHeader()
{
    // Covers the two member rows that depend on user data: name, icon and balance in USER, the
    // user id in ACCOUNT. Both callers sort the table afterwards.
    const UserModel &u = *Model::USER;
    Model::SET_MAIN_MENU_MEMBER_DATA(row(QStringLiteral("USER"), QStringLiteral("1"), QStringLiteral("100"), u.NAME,
                                         memberIcon(), AS_020.GET() + Convert::numberToText(u.UP2_AC) + AS_021.GET(),
                                         Model::CON_230));
    Model::SET_MAIN_MENU_MEMBER_DATA(row(QStringLiteral("ACCOUNT"), QStringLiteral("4"), QStringLiteral("202"),
                                         AS_012.GET(), icon("icon_account.png"), AS_022.GET() + u.U_ID,
                                         Model::CON_150));
}

// --- entry -----------------------------------------------------------------------------------------

void FMS_MENU::ENTER()
{
    if (m_version != Model::APP->DEFAULT_VER_TITLE) {
        m_version = Model::APP->DEFAULT_VER_TITLE;
        Q_EMIT versionTitleChanged();
    }
    setSelected(-1);
    // A non-empty U_ID is the whole test for a member here; it decides the reload, the header
    // refresh and the table shown.
    const bool member = !Model::USER->U_ID.isEmpty();
    if (member) {
        Model::PUT = QStringLiteral("FMS_MENU");
        Model::PUT_DATA = QStringLiteral("");
        // The header shows the stored balance now and the fresh one when the reload answers.
        fireUnkept(Model::CON_120, QVariantList{Model::USER->NICKNAME, Model::USER->UIDPASSWORD});
    }
    // Length 0 means the table has yet to be built. Later entries set just the header row again,
    // so the other rows keep the texts they were built with.
    if (Model::MAIN_MENU_USER_DATA().length() == 0)
        buildGuestTable();
    else
        refreshGuestHeader();
    // Built for guests as well, so the rows are in place when a later entry finds a member.
    if (Model::MAIN_MENU_MEMBER_DATA().length() == 0)
        buildMemberTable();
    if (member) {
        // The header is renewed before the switch, so the view does not change over to a row with
        // the empty title from the build.
        refreshMemberHeader();
        show(true);
        Model::MAIN_MENU_MEMBER_DATA().sortBySort(true);
    } else {
        show(false);
    }
    deselectAfter(ENTER_DESELECT_MS);
}

// CON_130 is recorded, CON_258 first fires CON_271 with the document address and its title, and
// CON_101 needs no step of its own; all three then run ENTER, which chooses the table from the
// user data as it stands at that moment. Other keys must return before that, because ENTER starts
// a reload for a member.
void FMS_MENU::Handler_CON(const QString &key)
{
    if (key == Model::CON_130) {
        record(key);
    } else if (key == Model::CON_258) {
        fire(Model::CON_271, QVariantList{Model::APP->DOC_URL, AS_009.GET()});
    } else if (key != Model::CON_101) {
        return;
    }
    setSelected(-1);
    ENTER();
}

void FMS_MENU::Handler_ACT(const QString &key)
{
    if (key == Model::ACT_110)
        UID_LOAD();
}

void FMS_MENU::UID_LOAD()
{
    // Does not go through ENTER: for a member that would fire CON_120 again, and each result would
    // start the next request.
    refreshMemberHeader();
    Model::MAIN_MENU_MEMBER_DATA().sortBySort(true);
    setSelected(-1);
}

// --- taps ------------------------------------------------------------------------------------------

void FMS_MENU::selectionChangingHandler(int index)
{
    MenuList *shown = m_member ? &Model::MAIN_MENU_MEMBER_DATA() : &Model::MAIN_MENU_USER_DATA();
    const MenuPtr r = shown->at(index);
    if (!r)
        return;
    // Selected before the event test, so a heading is highlighted too.
    setSelected(index);
    // A heading or the guest header does nothing, not even the click.
    if (r->EVENT.isEmpty())
        return;
    hook();
    Model::PUT = QStringLiteral("FMS_MENU");
    Model::PUT_DATA = QStringLiteral("");
    // Only the client's own keys: the rows are built here, but a key is fired by its name.
    if (Model::allKeys().contains(r->EVENT))
        fire(r->EVENT, r->DATA);
    // Runs even when the key was not among allKeys and nothing was fired, so the highlight is
    // cleared either way.
    deselectAfter(TAP_DESELECT_MS);
}

void FMS_MENU::LIVE_UPDATE()
{
    // TULIPA and PEARL35 are left out; any other edition, an empty one included, fires CON_261.
    const QString edition = Model::APP->VERSION;
    if (edition == u"TULIPA" || edition == u"PEARL35")
        return;
    fire(Model::CON_261, 2);
}

void FMS_MENU::BTN_LIST()
{
    // Fires the same key as the FREE_CAM rows but leaves PUT and PUT_DATA alone, which a tap on
    // such a row would overwrite.
    hook();
    fire(Model::CON_104);
}
