// The media server's calls on the client: the room status state machine, chat status and lines,
// the show and publish calls and the byte report.
#include "chat/FMS_CLIENT.h"

#include "chat/FMS.h"
#include "chat/Unescape.h"
#include "model/Convert.h"
#include "model/FmsModel.h"
#include "model/Model.h"
#include "model/PUBLISH_MODEL.h"
#include "model/SayModel.h"
#include "model/UserModel.h"

#include <QMap>
#include <cmath>

namespace {

bool present(const QVariant &v)
{
    return v.isValid() && !v.isNull() && v.metaType().id() != QMetaType::Nullptr;
}

//! Text of a value as a text field stores it: missing gives empty text.
QString textOf(const QVariant &v)
{
    const QString t = Convert::toText(v);
    return t.isNull() ? QStringLiteral("") : t;
}

bool presentNotEmpty(const QVariant &v)
{
    return present(v) && !Convert::toText(v).isEmpty();
}

bool emptyText(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString && v.toString().isEmpty();
}

//! The status array as a list: a strict array as it is, an associative array by its index keys,
//! anything else (a server's garbage) as no array.
QVariantList arrayOf(const QVariant &v, bool *given)
{
    *given = false;
    if (!present(v))
        return {};
    if (v.metaType().id() == QMetaType::QVariantList || v.metaType().id() == QMetaType::QStringList) {
        *given = true;
        return v.toList();
    }
    if (v.metaType().id() == QMetaType::QVariantMap) {
        // Bounded by what arrived: the keys say where the values go, never how much to allocate.
        const QVariantMap m = v.toMap();
        QMap<int, QVariant> byIndex;
        for (auto it = m.begin(); it != m.end(); ++it) {
            bool ok = false;
            const int i = it.key().toInt(&ok);
            if (ok && i >= 0 && i < 64)
                byIndex.insert(i, it.value());
        }
        QVariantList out;
        if (!byIndex.isEmpty()) {
            out.resize(byIndex.lastKey() + 1);
            for (auto it = byIndex.begin(); it != byIndex.end(); ++it)
                out[it.key()] = it.value();
        }
        *given = true;
        return out;
    }
    return {};
}

bool between2and5(double view)
{
    return view == 2 || view == 3 || view == 4 || view == 5;
}

} // namespace

FMS_CLIENT::FMS_CLIENT(FMS *owner, RoomModel *room, UserModel *user) : _root(owner), ownerUser(user), Room(room)
{
    Model::getModel();
    FMS_DATA = Model::FMS;
}

std::optional<QVariant> FMS_CLIENT::invoke(const QString &method, const QVariantList &args)
{
    const auto arg = [&args](int i) { return args.value(i); };
    if (!FMS_DATA || !ownerUser)
        return std::nullopt;
    if (method == u"FCS_STAT")
        return QVariant(FCS_STAT(arg(0), arg(1), arg(2)));
    if (method == u"FCS_STAT_AV_SHOW") {
        FCS_STAT_AV_SHOW(arg(0), arg(1), arg(2), Convert::toUint32(present(arg(3)) ? arg(3) : QVariant(0)), arg(4),
                         arg(5), arg(6));
        return QVariant();
    }
    if (method == u"AV_SHOW") {
        AV_SHOW(Convert::toUint32(arg(0)), arg(1), arg(2), arg(3));
        return QVariant();
    }
    if (method == u"AV_PUBLISH") {
        AV_PUBLISH(Convert::toUint32(arg(0)), arg(1));
        return QVariant();
    }
    if (method == u"STOP_SHOW") {
        STOP_SHOW();
        return QVariant();
    }
    if (method == u"STOP_PUBLISH") {
        STOP_PUBLISH();
        return QVariant();
    }
    if (method == u"CHAT_STAT")
        return CHAT_STAT(arg(0));
    if (method == u"r1") {
        r1(args);
        return QVariant();
    }
    if (method == u"LIVE_BYTES") {
        LIVE_BYTES(arg(0), arg(1), arg(2));
        return QVariant();
    }
    if (method == u"close") {
        close();
        return QVariant();
    }
    // Accepted so the server's call is answered, with no effect on the client.
    if (method == u"FCS_STAT_UPDATE" || method == u"READ_STAT" || method == u"read" || method == u"read_array" ||
        method == u"CONFORM_PUBLISH")
        return QVariant();
    return std::nullopt;
}

double FMS_CLIENT::FCS_STAT(const QVariant &codeArg, const QVariant &data, const QVariant &arrayArg)
{
    FmsModel *f = FMS_DATA;
    UserModel *u = ownerUser;
    f->FMS_FCS_STAT_LTIME = 0;

    bool arrayGiven = false;
    QVariantList a = arrayOf(arrayArg, &arrayGiven);
    for (QVariant &e : a) {
        if (present(e) && !emptyText(e))
            e = Unescape::decodeValue(e);
    }
    const auto slot = [&a](int i) { return i < a.size() ? a.at(i) : QVariant(); };
    const QString code = textOf(codeArg);
    const qint32 n = Convert::toInt32(present(data) ? data : QVariant(0));

    // The FMS object's operations; skipped once the owner has been dropped by a listener.
    const auto root = [this]() -> FMS * { return _root.data(); };
    const auto stopShow = [&] {
        if (FMS *r = root())
            r->STOP_SHOW();
    };
    const auto stopPublish = [&] {
        if (FMS *r = root())
            r->STOP_PUBLISH();
    };
    const auto avShow = [&] {
        if (FMS *r = root())
            r->AV_SHOW();
    };
    const auto avPublish = [&] {
        if (FMS *r = root())
            r->AV_PUBLISH();
    };
    const auto stopBoth = [&] {
        if (between2and5(u->VIEW)) {
            stopShow();
            stopPublish();
        }
    };
    const auto pricesPresent = [&] { return present(slot(7)) && present(slot(8)) && present(slot(9)); };
    const auto prices = [&] {
        if (pricesPresent()) {
            f->PAY5 = Convert::toNumber(slot(7));
            f->PAY6 = Convert::toNumber(slot(8));
            f->PAY7 = Convert::toNumber(slot(9));
        }
    };
    const auto pricesOfGivenArray = [&] {
        if (arrayGiven && !a.isEmpty())
            prices();
    };
    const auto spent = [&] {
        const QVariant s = slot(10);
        if (presentNotEmpty(s) && Convert::toText(s) != u"undefined")
            f->TOTAL_PAY = Convert::toNumber(s);
    };
    const auto balances = [&] {
        u->UP2_AC = Convert::toNumber(slot(4));
        u->UP2_AC2 = Convert::toNumber(slot(5));
        u->UP2_AC3 = Convert::toNumber(slot(6));
    };
    const auto runningData = [&] {
        if (!arrayGiven)
            return;
        spent();
        if (!emptyText(slot(4)))
            u->UP2_AC = Convert::toNumber(slot(4));
        if (!emptyText(slot(5)))
            u->UP2_AC2 = Convert::toNumber(slot(5));
        if (!emptyText(slot(6)))
            u->UP2_AC3 = Convert::toNumber(slot(6));
        if (pricesPresent()) {
            if (!emptyText(slot(7)))
                f->PAY5 = Convert::toNumber(slot(7));
            if (!emptyText(slot(8)))
                f->PAY6 = Convert::toNumber(slot(8));
            if (!emptyText(slot(9)))
                f->PAY7 = Convert::toNumber(slot(9));
        }
    };
    const auto countdown = [&] {
        if (f->ALERT_STAT_TIME <= 0 || f->ALERT_STAT_TIME > n)
            f->ALERT_STAT_TIME = n;
    };
    const auto fire = [](const QString &key, const QVariant &payload = QVariant()) { Model::setValue(key, payload); };

    if (code == u"0") {
        if (pricesPresent() &&
            (Convert::toNumber(slot(7)) != 0 || Convert::toNumber(slot(8)) != 0 || Convert::toNumber(slot(9)) != 0))
            prices();
        if (presentNotEmpty(slot(0)))
            f->CONNECT_ID = Convert::toText(slot(0));
        if (presentNotEmpty(slot(10)))
            f->NAME = Convert::toText(slot(10));
        f->LOAD_CHK = 1;
        if (f->LOGON_STAT != u"1" && !u->NICKNAME.isEmpty() && !u->UIDPASSWORD.isEmpty() && !u->NAME.isEmpty()) {
            fire(Model::MSG_PAY_120);
            if (FMS *r = root())
                r->UID_LOGON();
        }
        if (f->ALERT_STAT != u"-233") {
            fire(Model::MSG_PAY_121, f->NAME);
            f->ALERT_STAT = QStringLiteral("0");
        }
        return 100;
    }
    if (code == u"1") {
        fire(Model::MSG_PAY_122);
        f->LOGON_STAT = QStringLiteral("1");
        spent();
        if (u->NAME.isEmpty())
            u->NAME = textOf(slot(0));
        u->U_ID = textOf(slot(3));
        balances();
        f->ALERT_STAT = QStringLiteral("1");
        prices();
        return 1;
    }
    if (code == u"2") {
        f->LOGON_STAT = QStringLiteral("-1");
        fire(!u->UIDPASSWORD.isEmpty() && !u->NICKNAME.isEmpty() ? Model::MSG_PAY_125 : Model::MSG_PAY_126);
        return 1;
    }
    if (code == u"3" || code == u"4" || code == u"5") {
        f->LOGON_STAT = QStringLiteral("-1");
        if (f->ALERT_STAT == code) {
            if (code == u"3")
                fire(Model::MSG_PAY_127);
            else if (code == u"4")
                fire(Model::MSG_PAY_128);
            else
                fire(Model::MSG_PAY_129, f->CONNECT_ID);
        } else {
            f->ALERT_STAT = code;
        }
        return 0;
    }
    if (code == u"7") {
        if (f->ALERT_STAT == u"7")
            fire(Model::MSG_PAY_130, f->CONNECT_ID);
        else
            f->ALERT_STAT = QStringLiteral("7");
        return 0;
    }
    if (code == u"6") {
        f->LOGON_STAT = QStringLiteral("-1");
        fire(Model::MSG_PAY_131, data);
        f->ALERT_STAT = QStringLiteral("6");
        return 0;
    }
    if (code == u"201") {
        if (between2and5(u->VIEW))
            stopPublish();
        spent();
        balances();
        prices();
        f->ALERT_STAT = QStringLiteral("115");
        f->VIEW = 1;
        u->VIEW = 1;
        stopShow();
        fire(Model::MSG_PAY_138);
        return 1;
    }
    if (code == u"2020") {
        f->VIEW = 2;
        f->ALERT_STAT = QStringLiteral("106");
        stopPublish();
        avShow();
        fire(Model::MSG_PAY_147);
        return 1;
    }
    if (code == u"202") {
        runningData();
        f->VIEW = 2;
        u->VIEW = 2;
        f->ALERT_STAT = QStringLiteral("116");
        stopPublish();
        avShow();
        fire(Model::MSG_PAY_149);
        return 1;
    }
    if (code == u"2030") {
        f->ALERT_STAT = QStringLiteral("107");
        avPublish();
        avShow();
        fire(Model::MSG_PAY_155);
        return 1;
    }
    if (code == u"203") {
        runningData();
        f->VIEW = 3;
        u->VIEW = 3;
        f->ALERT_STAT = QStringLiteral("117");
        avPublish();
        avShow();
        fire(Model::MSG_PAY_157);
        return 1;
    }
    if (code == u"2000") {
        pricesOfGivenArray();
        if (f->ALERT_STAT == u"116" || f->ALERT_STAT == u"106") {
            f->ALERT_STAT = QStringLiteral("116");
            f->VIEW = 2;
            u->VIEW = 2;
            fire(Model::MSG_PAY_148);
        } else if (f->ALERT_STAT == u"117" || f->ALERT_STAT == u"107") {
            f->ALERT_STAT = QStringLiteral("117");
            f->VIEW = 3;
            u->VIEW = 3;
            fire(Model::MSG_PAY_156);
        }
        return 1;
    }
    if (code == u"-2000") {
        fire(Model::MSG_PAY_163);
        pricesOfGivenArray();
        f->ALERT_STAT = QStringLiteral("200");
        u->VIEW = 1;
        return 1;
    }
    if (code == u"204") {
        u->VIEW = 5;
        f->VIEW = 5;
        f->ALERT_STAT = QStringLiteral("114");
        fire(Model::MSG_PAY_142);
        return 1;
    }
    if (code == u"205") {
        fire(Model::MSG_PAY_143);
        f->VIEW = 5;
        u->VIEW = 5;
        f->ALERT_STAT = QStringLiteral("115");
        return 1;
    }
    if (code == u"-204" || code == u"-205") {
        stopBoth();
        f->VIEW = 1;
        u->VIEW = 1;
        f->ALERT_STAT = code;
        f->ALERT_STAT_TIME = n;
        fire(Model::MSG_PAY_146, f->ALERT_STAT_TIME);
        return 1;
    }
    if (code == u"1160") {
        if (f->VIEW == 3)
            stopPublish();
        f->VIEW = 3;
        u->VIEW = 2;
        f->ALERT_STAT = QStringLiteral("1160");
        countdown();
        fire(Model::MSG_PAY_151, f->ALERT_STAT_TIME);
        return 1;
    }
    if (code == u"-2330") {
        fire(Model::MSG_PAY_159, f->ALERT_STAT);
        stopBoth();
        f->VIEW = 3;
        u->VIEW = 1;
        f->ALERT_STAT = QStringLiteral("-233");
        countdown();
        return 1;
    }
    if (code == u"-233") {
        fire(Model::MSG_PAY_159, f->ALERT_STAT);
        if (u->VIEW == 2 || u->VIEW == 4 || u->VIEW == 5)
            stopShow();
        if (f->VIEW == 3) {
            stopShow();
            stopPublish();
        }
        f->VIEW = 3;
        u->VIEW = 1;
        f->ALERT_STAT = QStringLiteral("-233");
        return 1;
    }
    if (code == u"-2220" || code == u"-222") {
        fire(Model::MSG_PAY_152, f->ALERT_STAT);
        stopBoth();
        f->ALERT_STAT = QStringLiteral("-222");
        f->VIEW = 2;
        u->VIEW = 1;
        if (code == u"-2220")
            countdown();
        return 1;
    }
    if (code == u"200") {
        fire(Model::MSG_PAY_164);
        pricesOfGivenArray();
        f->ALERT_STAT = QStringLiteral("200");
        stopShow();
        if (between2and5(u->VIEW))
            stopPublish();
        f->VIEW = 1;
        u->VIEW = 1;
        return 1;
    }
    if (code == u"-200") {
        stopBoth();
        u->VIEW = 1;
        fire(Model::MSG_PAY_165, f->NAME);
        f->ALERT_STAT = QStringLiteral("-200");
        return 0;
    }
    if (code == u"-300") {
        fire(Model::MSG_PAY_165, f->NAME);
        stopBoth();
        f->ALERT_STAT = QStringLiteral("-300");
        return 0;
    }
    return 1;
}

void FMS_CLIENT::FCS_STAT_AV_SHOW(const QVariant &code, const QVariant &data, const QVariant &array, quint32 viewType,
                                  const QVariant &name, const QVariant &stream, const QVariant &kind)
{
    FMS_DATA->FMS_FCS_STAT_LTIME = 0;
    FCS_STAT(code, data, array);
    AV_SHOW(viewType, name, stream, kind);
}

void FMS_CLIENT::AV_SHOW(quint32 viewType, const QVariant &name, const QVariant &stream, const QVariant &kind)
{
    FmsModel *f = FMS_DATA;
    UserModel *u = ownerUser;
    if (present(kind))
        u->TYPE = Convert::toText(kind) == u"TEL" ? QStringLiteral("TEL") : QStringLiteral("");
    const PublishPtr slot = u->VIDEO_SHOW.value(1);
    const auto setSlot = [&](const QString &slotName, const QString &stat) {
        if (!slot)
            return;
        slot->NAME = slotName;
        slot->CONNECT_ID = QStringLiteral("");
        slot->STAT = stat;
    };
    FMS *root = _root.data();
    switch (viewType) {
    case 2:
        if (f->ALERT_STAT != u"106")
            f->ALERT_STAT = QStringLiteral("116");
        setSlot(textOf(name), QStringLiteral("1"));
        f->AVSHOW2 = textOf(stream);
        f->VIEW = 2;
        if (root)
            root->AV_SHOW();
        break;
    case 3:
        if (f->VIEW == 5 && root)
            root->STOP_SHOW();
        if (f->ALERT_STAT != u"107")
            f->ALERT_STAT = QStringLiteral("117");
        setSlot(textOf(name), QStringLiteral("3"));
        f->AVSHOW2 = textOf(stream);
        f->VIEW = 3;
        if ((root = _root.data()))
            root->AV_SHOW();
        break;
    case 4:
    case 5:
        f->ALERT_STAT = viewType == 4 ? QStringLiteral("114") : QStringLiteral("115");
        setSlot(textOf(name), QStringLiteral("1"));
        f->AVSHOW2 = textOf(stream);
        f->VIEW = 5;
        if (root)
            root->AV_SHOW();
        break;
    default:
        f->AVSHOW1 = QStringLiteral("");
        f->AVSHOW2 = QStringLiteral("");
        setSlot(QStringLiteral(""), QStringLiteral("-9"));
        if (root)
            root->STOP_PUBLISH();
        if ((root = _root.data()))
            root->STOP_SHOW();
        break;
    }
}

void FMS_CLIENT::AV_PUBLISH(quint32 viewType, const QVariant &stream)
{
    FmsModel *f = FMS_DATA;
    switch (viewType) {
    case 1:
    case 2:
    case 3:
    case 5:
        f->AVSHOW1 = textOf(stream);
        f->VIEW = viewType;
        if ((viewType == 3 || viewType == 5) && _root)
            _root->AV_PUBLISH();
        break;
    default:
        f->AVSHOW1 = QStringLiteral("");
        f->AVSHOW2 = QStringLiteral("");
        break;
    }
}

void FMS_CLIENT::STOP_SHOW()
{
    if (_root)
        _root->STOP_SHOW();
}

void FMS_CLIENT::STOP_PUBLISH()
{
    FMS_DATA->AVSHOW1 = QStringLiteral("");
    FMS_DATA->AVSHOW2 = QStringLiteral("");
    if (_root)
        _root->STOP_PUBLISH();
    if (_root)
        _root->STOP_SHOW();
}

QVariant FMS_CLIENT::CHAT_STAT(const QVariant &code)
{
    Model::setValue(Model::ACT_235, QVariantList{QVariant::fromValue(FMS_DATA), code});
    return code;
}

void FMS_CLIENT::r1(const QVariantList &args)
{
    auto say = SayPtr::create();
    QString *fields[] = {&say->LTIME,     &say->SEX,       &say->NAME, &say->COLOR, &say->SAY,
                         &say->TONAME,    &say->AUTOTO,    &say->MOOD, &say->MUSIC, &say->IP,
                         &say->WORD_MOOD, &say->WORD_SIGN, &say->ROOM, &say->AID,   &say->TSEX};
    for (int i = 0; i < 15; ++i)
        *fields[i] = textOf(args.value(i));
    Model::setValue(Model::ACT_240, QVariant::fromValue(say));
}

void FMS_CLIENT::LIVE_BYTES(const QVariant &in, const QVariant &out, const QVariant &time)
{
    FmsModel *f = FMS_DATA;
    if (presentNotEmpty(time)) {
        const QString t = Convert::toText(time);
        f->TIME_SHOW = t == u"00:00" ? 0 : Convert::toUint32(time);
    }
    const QString inText = textOf(in);
    const QString outText = textOf(out);
    if (inText == u"-1" || outText == u"-1") {
        f->IN_BYTES = QStringLiteral("0");
        f->OUT_BYTES = QStringLiteral("0");
    } else {
        f->IN_BYTES = inText == u"NaN" ? QStringLiteral("---") : inText;
        f->OUT_BYTES = outText == u"NaN" ? QStringLiteral("---") : outText;
    }
}

void FMS_CLIENT::close()
{
    FMS_DATA->RESET();
    if (_root)
        _root->RESET();
    // Told as a closed connection: without a key the room would go on showing a live room.
    Model::setValue(Model::NET_204,
                    FMS::statusReport(QStringLiteral("NetConnection.Connect.Closed"), QStringLiteral("status"), {}));
}
