// The gateway's services.
#include "gatewayactions.h"

#include <QRandomGenerator>
#include <QUrl>
#include <QVariantMap>
#include <cmath>

namespace localservice {

namespace {

// Turns a service name and a positional argument list into a result map or a fault. answer() picks
// the handler by path and service, and the handler reads its slots through arg(), asks the shared
// m_state about members and hosts, and fills the map. A refusal travels either as a normal result
// with a reason in ERR or as a fault, depending on the action. credentials() reads the same
// argument positions without running an action, so moving a slot in a handler means moving it
// there too.
const QString kApp = QStringLiteral("/Q7APP/gateway.php");
const QString kRelay = QStringLiteral("/Q7UP/gateway.php");

//! Text of an argument as the client sent it; undefined and null read as empty text.
QString text(const QVariant &v)
{
    // An invalid variant, a list or a map has no case here and falls to the default, so it reads
    // as empty text.
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return QString::number(v.toLongLong());
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Whole numbers are printed through an integer because QString::number() keeps six
        // significant digits of a double: 1234567.0 would come out as "1.23457e+06" and no longer
        // match an id. Below 1e15 each whole number is exact in a double and fits a qint64;
        // isfinite() keeps NaN and infinity away from the cast.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 1e15)
            return QString::number(qint64(d));
        return QString::number(d);
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return QString();
    }
}

QString arg(const QVariantList &args, int i)
{
    // value() gives an invalid variant past the end of the list, so a call with too few arguments
    // reads as empty text and the handlers need no length check of their own.
    return text(args.value(i));
}

QString connectId()
{
    // I, O, 0 and 1 are left out, which leaves 32 characters. sizeof also counts the closing NUL,
    // hence the minus one; bounded() excludes its limit, so the index runs from 0 to 31. The
    // length of six is what the log-in tests before it keeps a client's own id.
    static const char digits[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString id;
    for (int i = 0; i < 6; ++i)
        id.append(QLatin1Char(digits[QRandomGenerator::global()->bounded(int(sizeof(digits) - 1))]));
    return id;
}

QString sessionId()
{
    // Hexadecimal without padding, so the text has up to 16 digits and its length varies.
    return QString::number(QRandomGenerator::global()->generate64(), 16);
}

GatewayAnswer result(const QVariantMap &m)
{
    // The first field is the fault flag. Refusals that travel in ERR come through here as well and
    // count as ordinary answers.
    return {false, m};
}

GatewayAnswer fault(const QString &code, const QString &description)
{
    return {true, GatewayActions::faultObject(code, description)};
}

QVariantMap memberFields(const Member &m)
{
    // Only the two names are escaped; the other fields go out as stored. The client gets uid,
    // while the changes made through m_state take the member's id, so the two must not be swapped.
    return {{QStringLiteral("U_ID"), m.uid},
            {QStringLiteral("NICKNAME"), escapeText(m.nickname)},
            {QStringLiteral("NAME"), escapeText(m.name)},
            {QStringLiteral("SEX"), m.sex},
            {QStringLiteral("EMAIL"), m.email},
            {QStringLiteral("TEL"), m.tel},
            {QStringLiteral("AC"), m.points},
            {QStringLiteral("TOTAL_PAY"), m.totalPay},
            {QStringLiteral("LEVEL"), m.level}};
}

//! "000100" is shown as "v0.1.0"; other values as they are.
QString versionTitle(const QVariant &version)
{
    const QString v = text(version);
    // Each pair of digits becomes one number without its leading zero: "011203" gives "v1.12.3". A
    // pair that is not a number reads as 0.
    if (v.size() != 6)
        return v;
    return QStringLiteral("v%1.%2.%3").arg(v.left(2).toInt()).arg(v.mid(2, 2).toInt()).arg(v.mid(4, 2).toInt());
}

} // namespace

// Writes text in the form of JavaScript's escape(): "a b" becomes "a%20b" and "小" (U+5C0F) becomes
// "%u5C0F". It works on UTF-16 units, so a character outside the basic plane turns into two %u
// groups.
QString escapeText(const QString &text)
{
    static const QString plain = QStringLiteral("@*_+-./");
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        // isLetterOrNumber() follows Unicode and accepts "é" too; the test against 128 sends that
        // on to the next branch, where it becomes "%E9". In the last branch "%u" is joined on
        // after toUpper(), which keeps its u in lower case.
        if ((u < 128 && (c.isLetterOrNumber())) || (u < 128 && plain.contains(c)))
            out.append(c);
        else if (u < 256)
            out.append(QStringLiteral("%%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper());
        else
            out.append(u"%u" + QStringLiteral("%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper());
    }
    return out;
}

QVariant GatewayActions::faultObject(const QString &code, const QString &description)
{
    // fault() pairs this map with the fault flag. The text goes in unescaped, unlike the names in
    // results.
    return QVariantMap{{QStringLiteral("code"), code},
                       {QStringLiteral("description"), description},
                       {QStringLiteral("details"), QString()},
                       {QStringLiteral("level"), QStringLiteral("error")}};
}

// Picks out the log-in name, member id, password and new password, in that order, and leaves a
// part empty where the call has none. Nothing is checked against m_state; a path, service or
// action not listed gives four empty parts.
Credentials GatewayActions::credentials(const QString &path, const QString &service, const QVariantList &args)
{
    if (path != kApp)
        return {};
    if (service == u"fcs.FCS_REMOTING") {
        if (arg(args, 3) == u"UID_LOGON")
            return {arg(args, 0), {}, arg(args, 1), {}};
        return {};
    }
    if (service == u"fcs_uid.FCS_UID_REMOTING") {
        // The action comes first in this service, so the handler's d0 is argument 1 here. A
        // registration has no account to log in to yet, so its password is reported as the new
        // one.
        const QString action = arg(args, 0);
        if (action == u"UID_LOAD" || action == u"UID_UPDATE_NAME" || action == u"UID_UPDATE")
            return {arg(args, 1), {}, arg(args, 2), {}};
        if (action == u"UID_UPDATE_PASSWORD")
            return {arg(args, 1), {}, arg(args, 2), arg(args, 3)};
        if (action == u"UID_REG")
            return {{}, {}, {}, arg(args, 2)};
        return {};
    }
    // These four share one layout: action, member id, password. They name the member by id rather
    // than by log-in name, which is why the second part is filled and the first is not.
    if (service == u"fcs_aid.FCS_AID_REMOTING" || service == u"fcs_abuse.FCS_ABUSE_REMOTING" ||
        service == u"fcs_bbs.FCS_BBS_REMOTING" || service == u"fcs_contactus.FCS_CONTACTUS_REMOTING")
        return {{}, arg(args, 1), arg(args, 2), {}};
    return {};
}

GatewayAnswer GatewayActions::answer(const QString &path, const QString &service, const QVariantList &args,
                                     const QString &clientIp)
{
    // The relay path knows one service. fcs() serves both paths, so the path is handed on for it
    // to tell a chat line from a gateway action.
    if (path == kRelay) {
        if (service == u"fcs.FCS_REMOTING")
            return fcs(path, args, clientIp);
        return fault(QStringLiteral("Server.ResourceUnavailable"), u"no service " + service + u" here");
    }
    if (path != kApp)
        return fault(QStringLiteral("Server.ResourceUnavailable"), QStringLiteral("no gateway here"));
    if (service == u"fcs.FCS_REMOTING")
        return fcs(path, args, clientIp);
    if (service == u"fcs_uid.FCS_UID_REMOTING")
        return uid(args, clientIp);
    if (service == u"fcs_aid.FCS_AID_REMOTING")
        return aid(args);
    if (service == u"fcs_abuse.FCS_ABUSE_REMOTING" || service == u"fcs_bbs.FCS_BBS_REMOTING" ||
        service == u"fcs_contactus.FCS_CONTACTUS_REMOTING")
        return message(service, args);
    if (service == u"fcs_ver.FCS_VER_REMOTING")
        return ver(args);
    return fault(QStringLiteral("Server.ResourceUnavailable"), u"no service " + service);
}

QVariantMap GatewayActions::hostRows(const QList<const Host *> &hosts, bool withTitle, bool withNumber) const
{
    // The answer is made of columns, not rows: entry i of each list belongs to the same host. A
    // new column therefore needs exactly one append per host in the loop. The pointers must not be
    // null, which the callers see to; with no hosts the lists are empty.
    QVariantList aid, name, ar4, ar8, r3, r4, pay5, pay6, pay7, number;
    for (const Host *h : hosts) {
        aid.append(h->aid);
        name.append(escapeText(h->name));
        ar4.append(h->ar4);
        ar8.append(h->ar8);
        r3.append(h->r3);
        r4.append(h->r4);
        pay5.append(int(h->pay5));
        pay6.append(int(h->pay6));
        pay7.append(int(h->pay7));
        number.append(int(h->number));
    }
    // FMS_SEX is a single text for the whole list, unlike the columns around it.
    QVariantMap m{{QStringLiteral("FMS_AID"), aid},   {QStringLiteral("FMS_NAME"), name},
                  {QStringLiteral("FMS_AR4"), ar4},   {QStringLiteral("FMS_AR8"), ar8},
                  {QStringLiteral("FMS_R3"), r3},     {QStringLiteral("FMS_R4"), r4},
                  {QStringLiteral("FMS_PAY5"), pay5}, {QStringLiteral("FMS_PAY6"), pay6},
                  {QStringLiteral("FMS_PAY7"), pay7}, {QStringLiteral("FMS_SEX"), escapeText(QStringLiteral("0"))}};
    if (withTitle)
        m.insert(QStringLiteral("FMS_TITLE"), QStringLiteral("FMS_LIST"));
    if (withNumber)
        m.insert(QStringLiteral("FMS_NUMBER"), number);
    return m;
}

GatewayAnswer GatewayActions::fcs(const QString &path, const QVariantList &args, const QString &ip)
{
    const QString action = arg(args, 3);
    if (path == kRelay) {
        if (action != u"Q7UP_SENT")
            return fault(QStringLiteral("Server.Processing"), u"unknown action " + action);
        // U_ID, FID, SEX, action, NAME, TONAME, SAY, AID
        QString say = arg(args, 6).trimmed().left(80);
        // The relay turns away lines that advertise addresses.
        if (say.contains(QStringLiteral("http://"), Qt::CaseInsensitive) ||
            say.contains(QStringLiteral("https://"), Qt::CaseInsensitive) ||
            say.contains(QStringLiteral("www."), Qt::CaseInsensitive))
            say.clear();
        // The line was trimmed and then cut to 80 units before the address test, so the test saw
        // the very text that goes out. A match empties the whole line and the answer is still a
        // result, with the addressee echoed.
        return result({{QStringLiteral("SAY"), say}, {QStringLiteral("TONAME"), arg(args, 5)}});
    }

    if (action == u"UID_LOGON") {
        // NICKNAME, PASSWORD, CONNECT_ID, action, LTYPE, SID, FID, AID
        QVariantMap m{{QStringLiteral("ACTION"), action}, {QStringLiteral("IP"), ip}};
        const QString cid = arg(args, 2);
        // A client that already has a six-character id keeps it; any other length, including a
        // missing one, gets a fresh id.
        m.insert(QStringLiteral("CONNECT_ID"), cid.size() == 6 ? cid : connectId());
        // The PAY values are filled in before the log-in is tried, so a refused answer carries
        // them too. An unknown or absent host gives zeros rather than missing keys.
        if (const Host *h = m_state.host(arg(args, 7))) {
            m.insert(QStringLiteral("PAY1"), int(h->pay5));
            m.insert(QStringLiteral("PAY2"), int(h->pay6));
            m.insert(QStringLiteral("PAY3"), int(h->pay7));
        } else {
            m.insert(QStringLiteral("PAY1"), 0);
            m.insert(QStringLiteral("PAY2"), 0);
            m.insert(QStringLiteral("PAY3"), 0);
        }
        const auto member = m_state.logIn(arg(args, 0), arg(args, 1));
        if (!member) {
            m.insert(QStringLiteral("CHK"), QStringLiteral("UID_LOGON_ERR"));
            m.insert(QStringLiteral("ERR"), QStringLiteral("PASSWORD"));
            m.insert(QStringLiteral("U_ID"), QStringLiteral(""));
            return result(m);
        }
        // This overload merges the member's fields into the map and leaves ACTION, IP, CONNECT_ID
        // and the PAY values in place, as no key occurs in both.
        m.insert(memberFields(*member));
        // Taken from the argument, as memberFields() carries no password.
        m.insert(QStringLiteral("PASSWORD"), escapeText(arg(args, 1)));
        m.insert(QStringLiteral("SID"), sessionId());
        m.insert(QStringLiteral("MODE"), QStringLiteral("1"));
        m.insert(QStringLiteral("CHK"), QStringLiteral("UID_LOGON"));
        return result(m);
    }
    if (action == u"FMS_LIST_ALL") {
        QList<const Host *> all;
        // hostRows() wants pointers, and host() supplies them by aid. The address of the loop
        // variable is not used, so nothing depends on how long the list from hosts() lives.
        for (const Host &h : m_state.hosts())
            all.append(m_state.host(h.aid));
        return result(hostRows(all, true, true));
    }
    if (action == u"A_GIFT_SHOW") {
        QList<const Host *> gifted;
        for (const Host &h : m_state.hosts())
            if (!m_state.giftsOf(h.aid).isEmpty())
                gifted.append(m_state.host(h.aid));
        QVariantMap m = hostRows(gifted, true, true);
        QVariantList counts;
        for (const Host *h : gifted)
            counts.append(int(m_state.giftsOf(h->aid).size()));
        // Replaces the FMS_NUMBER column hostRows() has just made with gift counts. They follow
        // the order of gifted, which keeps them in line with the rows: hosts with 0, 2 and 1 gifts
        // give two rows and the counts 2 and 1.
        m.insert(QStringLiteral("FMS_NUMBER"), counts);
        return result(m);
    }
    if (action == u"FMS_LIST") {
        // NICKNAME, UIDPASSWORD, "", action, "", "", FID, AID
        const Host *h = m_state.host(arg(args, 7));
        // An unknown host is a result with ERR here, while A_SHOW answers the same case with a
        // fault.
        if (!h)
            return result({{QStringLiteral("ERR"), QStringLiteral("AID")}});
        // The host's values are lists of one entry, the column shape of hostRows(); the title and
        // the two ids are plain texts.
        return result({{QStringLiteral("FMS_TITLE"), QStringLiteral("FMS_LIST")},
                       {QStringLiteral("FMS_FCS"), QVariantList{m_state.mediaHost()}},
                       {QStringLiteral("FMS_NAME"), QVariantList{escapeText(h->name)}},
                       {QStringLiteral("FMS_R4"), QVariantList{h->r4}},
                       {QStringLiteral("FMS_MAXNUMBER"), QVariantList{100}},
                       {QStringLiteral("CONNECT_ID"), connectId()},
                       {QStringLiteral("SID"), sessionId()}});
    }
    return fault(QStringLiteral("Server.Processing"), u"unknown action " + action);
}

GatewayAnswer GatewayActions::uid(const QVariantList &args, const QString &ip)
{
    // action, seven data slots, FID
    const QString action = arg(args, 0);
    // The numbering is one behind the arguments: the new password of UID_UPDATE_PASSWORD is d2
    // here and argument 3 in credentials(). Each action uses only some of the slots.
    const QString d0 = arg(args, 1), d1 = arg(args, 2), d2 = arg(args, 3), d3 = arg(args, 4), d4 = arg(args, 5),
                  d5 = arg(args, 6), d6 = arg(args, 7);
    QVariantMap m{{QStringLiteral("ACTION"), action}, {QStringLiteral("IP"), ip}};
    // Captures m by reference, so a refusal keeps ACTION and IP and whatever else has been
    // inserted by then. Call it before the fields of a success are added.
    const auto refuse = [&m](const QString &reason) {
        m.insert(QStringLiteral("CHK"), QStringLiteral("ERR"));
        m.insert(QStringLiteral("ERR"), reason);
        return result(m);
    };

    if (action == u"UID_LOAD") {
        const auto member = m_state.logIn(d0, d1);
        if (!member)
            return refuse(QStringLiteral("PASSWORD"));
        m.insert(memberFields(*member));
        // The same marker as a log-in, but without the session id, connect id and MODE that
        // UID_LOGON adds.
        m.insert(QStringLiteral("CHK"), QStringLiteral("UID_LOGON"));
        return result(m);
    }
    if (action == u"UID_REG") {
        // The password is sent twice, and a mismatch is refused before m_state is touched.
        if (d1 != d2)
            return refuse(QStringLiteral("PASSWORD"));
        QString reason;
        const auto member = m_state.registerMember(d0, d1, d5, d6, &reason);
        // registerMember() reports why it refused through reason, which is read only when no
        // member came back.
        if (!member)
            return refuse(reason);
        m.insert(memberFields(*member));
        m.insert(QStringLiteral("UIDPASSWORD"), escapeText(d1));
        m.insert(QStringLiteral("CHK"), QStringLiteral("UID_REG_OK"));
        return result(m);
    }
    if (action == u"UID_UPDATE_PASSWORD") {
        const auto member = m_state.logIn(d0, d1);
        // The order matters: member is tested before its id is read, and setPassword() runs only
        // with a valid log-in and a new password that is not empty. The three failures share one
        // reason.
        if (!member || d2.isEmpty() || !m_state.setPassword(member->id, d2))
            return refuse(QStringLiteral("PASSWORD"));
        m.insert(QStringLiteral("PASSWORD"), escapeText(d2));
        m.insert(QStringLiteral("CHK"), QStringLiteral("UID_UPDATE_PASSWORD_OK"));
        return result(m);
    }
    if (action == u"UID_UPDATE_NAME") {
        const auto member = m_state.logIn(d0, d1);
        if (!member)
            return refuse(QStringLiteral("NICKNAME"));
        // Anything other than "1", an empty slot included, is stored as "0".
        const QString sex = (d4 == u"1") ? QStringLiteral("1") : QStringLiteral("0");
        const QString reason = m_state.setNameAndSex(member->id, d3.trimmed().left(20), sex);
        if (!reason.isEmpty())
            return refuse(reason);
        // Repeats the trimming and the cut to 20 units from the call above, so the client is told
        // the name as it was handed over for storing: 24 letters come back as 20. Change both
        // together.
        m.insert(QStringLiteral("NAME"), escapeText(d3.trimmed().left(20)));
        m.insert(QStringLiteral("SEX"), sex);
        m.insert(QStringLiteral("CHK"), QStringLiteral("UID_UPDATE_NAME_OK"));
        return result(m);
    }
    if (action == u"UID_UPDATE") {
        const auto member = m_state.logIn(d0, d1);
        if (!member)
            return refuse(QStringLiteral("NICKNAME"));
        const QString reason = m_state.setContact(member->id, d5, d6);
        if (!reason.isEmpty())
            return refuse(reason);
        // Sent back unescaped, as memberFields() sends these two fields.
        m.insert(QStringLiteral("EMAIL"), d5);
        m.insert(QStringLiteral("TEL"), d6);
        // This change is confirmed with the log-in marker.
        m.insert(QStringLiteral("CHK"), QStringLiteral("UID_LOGON"));
        return result(m);
    }
    if (action == u"UID_PASSWORD") {
        // No log-in comes first, since the password is what the caller lacks. The answer holds
        // only the marker or the reason.
        const QString reason = m_state.recoverPassword(d0, d5);
        if (!reason.isEmpty())
            return refuse(reason);
        m.insert(QStringLiteral("CHK"), QStringLiteral("UID_PASSWORD_OK"));
        return result(m);
    }
    if (action == u"A_SHOW") {
        // For this action the first slot is a host's aid, not a log-in name, and no member is
        // needed. The answer is built in its own map, so ACTION, IP and CHK are not part of it.
        const Host *h = m_state.host(d0);
        if (!h)
            return fault(QStringLiteral("Server.Processing"), QStringLiteral("no such host"));
        QVariantList photos;
        // Photo files are numbered from 1: a host a1001 with two photos gets addresses ending in
        // a1001/1-400x300.jpg and a1001/2-400x300.jpg. A count of 0 gives an empty list.
        for (int i = 1; i <= h->photoCount; ++i)
            photos.append(QString(m_base + u"/A_PH/" + h->aid + u"/" + QString::number(i) + u"-400x300.jpg"));
        QVariantMap p{{QStringLiteral("A_NAME"), h->name},
                      {QStringLiteral("A_SEX"), h->sex},
                      {QStringLiteral("A_SEX_TYPE"), h->sexType},
                      {QStringLiteral("A_AGE"), h->age},
                      {QStringLiteral("A_R12"), h->r12},
                      {QStringLiteral("A_H"), h->h},
                      {QStringLiteral("A_W"), h->w},
                      {QStringLiteral("A_TITLE"), h->title},
                      {QStringLiteral("A_MEMO"), h->memo},
                      {QStringLiteral("A_LTIME"), h->ltime},
                      {QStringLiteral("A_STAT"), h->r4},
                      {QStringLiteral("AID"), h->aid},
                      {QStringLiteral("A_PH"), photos}};
        const QList<ServiceState::Gift> gifts = m_state.giftsOf(h->aid);
        // Without gifts the six GIFT keys are left out altogether instead of being sent as empty
        // lists. With gifts they are parallel columns, one entry per gift in each.
        if (!gifts.isEmpty()) {
            QVariantList ga, gu, gt, gs, gn, gm;
            for (const auto &g : gifts) {
                ga.append(escapeText(g.aid));
                gu.append(escapeText(g.uid));
                gt.append(escapeText(g.typePay));
                gs.append(escapeText(g.sdate));
                gn.append(escapeText(g.name));
                gm.append(escapeText(g.memo));
            }
            p.insert(QStringLiteral("GIFT_AID"), ga);
            p.insert(QStringLiteral("GIFT_UID"), gu);
            p.insert(QStringLiteral("GIFT_TYPE_PAY"), gt);
            p.insert(QStringLiteral("GIFT_SDATE"), gs);
            p.insert(QStringLiteral("GIFT_NAME"), gn);
            p.insert(QStringLiteral("GIFT_MEMO"), gm);
        }
        return result(p);
    }
    return fault(QStringLiteral("Server.Processing"), u"unknown action " + action);
}

GatewayAnswer GatewayActions::aid(const QVariantList &args)
{
    // action, member id, password, the operation's data, nulls
    const QString action = arg(args, 0);
    // The log-in comes before the action is looked at, so with a wrong password even an unknown
    // action is answered with PASSWORD.
    const auto member = m_state.logInById(arg(args, 1), arg(args, 2));
    if (action == u"A_GIFT") {
        if (!member)
            return result({{QStringLiteral("ERR"), QStringLiteral("PASSWORD")}});
        const QString reason = m_state.sendGift(*member, arg(args, 3), arg(args, 5), arg(args, 6));
        // An empty reason means the gift went through and is sent as "OK"; argument 4 is not read.
        return result({{QStringLiteral("ERR"), reason.isEmpty() ? QStringLiteral("OK") : reason}});
    }
    // The favourites answers carry no verdict: a refusal can only be a fault.
    if (!member)
        return fault(QStringLiteral("Server.Processing"), QStringLiteral("PASSWORD"));
    if (action == u"A_MY_ADD" || action == u"A_MY_MOVE") {
        const QString aid = arg(args, 3);
        // Checked for adding and for removing alike, so an aid without a host ends in a fault and
        // leaves the favourites as they were.
        if (!m_state.host(aid))
            return fault(QStringLiteral("Server.Processing"), QStringLiteral("no such host"));
        if (action == u"A_MY_ADD")
            m_state.addFavourite(member->id, aid);
        else
            m_state.removeFavourite(member->id, aid);
        return result({{QStringLiteral("ERR"), QStringLiteral("OK")}});
    }
    if (action == u"A_MY_SHOW" || action == u"A_TRADE_SHOW") {
        const QStringList aids =
            action == u"A_MY_SHOW" ? m_state.favourites(member->id) : m_state.paidHosts(member->id);
        QList<const Host *> hosts;
        // Ids that no longer lead to a host are skipped, which keeps null pointers out of
        // hostRows(): three favourites with one unknown give two rows.
        for (const QString &a : aids)
            if (const Host *h = m_state.host(a))
                hosts.append(h);
        // With nothing to list the answer is ERR "OK" and no columns at all, not a set of empty
        // ones.
        if (hosts.isEmpty())
            return result({{QStringLiteral("ERR"), QStringLiteral("OK")}});
        return result(hostRows(hosts, false, false));
    }
    return fault(QStringLiteral("Server.Processing"), u"unknown action " + action);
}

GatewayAnswer GatewayActions::message(const QString &service, const QVariantList &args)
{
    // action, member id, password, AID, NAME, code, message
    const QString action = arg(args, 0);
    // Each service accepts a single action. The last branch stands for the contact service only
    // because answer() sends no more than these three here; a fourth would need its own case.
    const QString expected = service == u"fcs_abuse.FCS_ABUSE_REMOTING" ? QStringLiteral("REPORT_ABUSE")
                             : service == u"fcs_bbs.FCS_BBS_REMOTING"   ? QStringLiteral("A_BBS_ADD")
                                                                        : QStringLiteral("UID_CONTACTUS_ADD");
    if (action != expected)
        return fault(QStringLiteral("Server.Processing"), u"unknown action " + action);
    const auto member = m_state.logInById(arg(args, 1), arg(args, 2));
    QString reason;
    if (action == u"REPORT_ABUSE") {
        reason =
            member ? m_state.report(*member, arg(args, 3), arg(args, 5), arg(args, 6)) : QStringLiteral("PASSWORD");
    } else if (action == u"A_BBS_ADD" && !member) {
        // Writing to a board needs a member. Reaching the branch below means either a member's
        // board entry or a contact message, and reason then stays empty, which is answered as
        // "OK".
        reason = QStringLiteral("PASSWORD");
    } else {
        // Anyone may write to the service; a guest's message goes without a member id.
        m_state.addMessage(action, member ? member->uid : QString(), arg(args, 3), arg(args, 5), arg(args, 6));
    }
    return result({{QStringLiteral("ERR"), reason.isEmpty() ? QStringLiteral("OK") : reason}});
}

GatewayAnswer GatewayActions::ver(const QVariantList &args)
{
    // version, FID, language, OS, OS version
    Q_UNUSED(args);
    // Each caller gets the same answer: the client's version is not compared here. The number goes
    // out raw in APK_VER and in readable form in APK_VER_TITLE.
    return result({{QStringLiteral("APK_VER"), m_state.latestVersion()},
                   {QStringLiteral("APK_URL"), QString(m_base + u"/APK/APP/install.phtml")},
                   {QStringLiteral("APK_VER_TITLE"), versionTitle(m_state.latestVersion())},
                   {QStringLiteral("APK_MEMO"), QStringLiteral("有新版本可以更新")}});
}

} // namespace localservice
