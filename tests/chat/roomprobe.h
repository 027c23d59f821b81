// Shared by the room connection's tests: a bus recorder and field access by name.
#pragma once

#include "model/Convert.h"
#include "model/FmsModel.h"
#include "model/Model.h"
#include "model/SayModel.h"
#include "model/UserModel.h"
#include "platform/rtmp/netstream.h"

#include <QStringList>
#include <functional>

namespace roomtest {

//! Records every key fired as "KEY", "KEY:payload", and for MSG_PAY_ keys the room status the
//! listener saw ("KEY:payload@ALERT_STAT").
class KeyLog
{
public:
    // Hooks one listener to every bus key. The callback keeps a raw pointer to this log, so the
    // destructor has to unhook it before the memory goes.
    KeyLog()
    {
        Model *bus = Model::getModel();
        for (const QString &key : Model::allKeys())
            bus->addEventListener(key, this, "log", [this](const QString &k) { record(k); });
    }
    // Removal uses the same key, owner and "log" name as the registration. The bus is tested for
    // null first because it may be gone before the log.
    ~KeyLog()
    {
        if (Model *bus = Model::getModel())
            for (const QString &key : Model::allKeys())
                bus->removeEventListener(key, this, "log");
    }
    QStringList keys;
    // Called with the bare key after its entry has been added, while the key is still being fired.
    // Tests use it to sample fields at that moment, which shows whether a field changed before or
    // after the key.
    std::function<void(const QString &)> onKey;

    // Turns a payload into stable text for comparison. Objects become fixed words, since their
    // addresses differ from run to run.
    static QString payloadText(const QVariant &v)
    {
        // An empty result makes record() leave out the colon, so a null payload shows as the bare
        // key.
        if (!v.isValid() || v.isNull())
            return QString();
        if (v.canConvert<FmsModel *>() && v.metaType() == QMetaType::fromType<FmsModel *>())
            return QStringLiteral("FMS");
        if (v.metaType() == QMetaType::fromType<SayPtr>())
            return QStringLiteral("say");
        if (v.metaType() == QMetaType::fromType<rtmp::NetStream *>())
            return QStringLiteral("stream");
        // Elements are converted by the same method, so nested lists work and a null element
        // leaves a gap: 1 and null give "[1,]".
        if (v.metaType().id() == QMetaType::QVariantList) {
            QStringList parts;
            for (const QVariant &e : v.toList())
                parts << payloadText(e);
            return u'[' + parts.join(u',') + u']';
        }
        // A status report is reduced to its code, as in "NET_201:NetConnection.Connect.Failed".
        // Tests that care about the rest of the map read it from the bus themselves.
        if (v.metaType().id() == QMetaType::QVariantMap)
            return v.toMap().value(QStringLiteral("code")).toString();
        return Convert::toText(v);
    }

private:
    void record(const QString &key)
    {
        QString entry = key;
        const QString payload = payloadText(Model::getValue(key));
        if (!payload.isEmpty())
            entry += u':' + payload;
        // The status is read at the moment of firing, so "@116" against "@200" tells on which side
        // of the status change the key fired. An empty status leaves a bare "@" at the end, as in
        // "MSG_PAY_106@".
        if (key.startsWith(u"MSG_PAY_"))
            entry += u'@' + Model::FMS->ALERT_STAT;
        keys << entry;
        if (onKey)
            onKey(key);
    }
};

// Number fields are compared as text in the client's own number format, so a spec can say VIEW=2
// or even UP2_AC=NaN.
inline QString num(double d)
{
    return Convert::numberToText(d);
}

//! Reads or writes a field of Model::FMS or (with "USER." first) Model::USER by its name, as text.
inline QString field(const QString &name)
{
    FmsModel *f = Model::FMS;
    UserModel *u = Model::USER;
    // The table is built once, but its functions go through Model::FMS and Model::USER at each
    // call, so they follow records replaced between tests. A pointer captured here could outlive
    // its record.
    static const QHash<QString, std::function<QString()>> get = {
        {QStringLiteral("ALERT_STAT"), [] { return Model::FMS->ALERT_STAT; }},
        {QStringLiteral("ALERT_STAT_TIME"), [] { return num(Model::FMS->ALERT_STAT_TIME); }},
        {QStringLiteral("VIEW"), [] { return num(Model::FMS->VIEW); }},
        {QStringLiteral("LOGON_STAT"), [] { return Model::FMS->LOGON_STAT; }},
        {QStringLiteral("LOAD_CHK"), [] { return num(Model::FMS->LOAD_CHK); }},
        {QStringLiteral("CONNECT_ID"), [] { return Model::FMS->CONNECT_ID; }},
        {QStringLiteral("NAME"), [] { return Model::FMS->NAME; }},
        {QStringLiteral("AID"), [] { return Model::FMS->AID; }},
        {QStringLiteral("AVSHOW1"), [] { return Model::FMS->AVSHOW1; }},
        {QStringLiteral("AVSHOW2"), [] { return Model::FMS->AVSHOW2; }},
        {QStringLiteral("PAY5"), [] { return num(Model::FMS->PAY5); }},
        {QStringLiteral("PAY6"), [] { return num(Model::FMS->PAY6); }},
        {QStringLiteral("PAY7"), [] { return num(Model::FMS->PAY7); }},
        {QStringLiteral("TOTAL_PAY"), [] { return num(Model::FMS->TOTAL_PAY); }},
        {QStringLiteral("CLIENT_STAT"), [] { return num(Model::FMS->CLIENT_STAT); }},
        {QStringLiteral("SERVER_STAT_CAM"), [] { return num(Model::FMS->SERVER_STAT_CAM); }},
        {QStringLiteral("SERVER_STAT_MIC"), [] { return num(Model::FMS->SERVER_STAT_MIC); }},
        {QStringLiteral("USER.VIEW"), [] { return num(Model::USER->VIEW); }},
        {QStringLiteral("USER.NAME"), [] { return Model::USER->NAME; }},
        {QStringLiteral("USER.U_ID"), [] { return Model::USER->U_ID; }},
        {QStringLiteral("USER.UP2_AC"), [] { return num(Model::USER->UP2_AC); }},
        {QStringLiteral("USER.UP2_AC2"), [] { return num(Model::USER->UP2_AC2); }},
        {QStringLiteral("USER.UP2_AC3"), [] { return num(Model::USER->UP2_AC3); }},
        {QStringLiteral("USER.TYPE"), [] { return Model::USER->TYPE; }},
        {QStringLiteral("UPDATE_SET_LIVE"), [] { return num(Model::FMS->UPDATE_SET_LIVE); }},
        {QStringLiteral("PORT_NU"), [] { return num(Model::FMS->PORT_NU); }},
    };
    Q_UNUSED(f);
    Q_UNUSED(u);
    const auto it = get.find(name);
    // An unknown name yields a marker text, which mismatches() then reports as the held value
    // instead of passing it over.
    return it == get.end() ? QStringLiteral("<no field %1>").arg(name) : (*it)();
}

// Accepts a different set of names from field(): the account, password and capture fields can only
// be written, while PORT_NU, UPDATE_SET_LIVE and the SERVER_STAT flags can only be read. A name it
// does not know ends the test run, so a misspelt setup cannot pass unnoticed.
inline void setField(const QString &name, const QString &value)
{
    FmsModel *f = Model::FMS;
    UserModel *u = Model::USER;
    // Computed for text fields as well, where it is simply not used.
    const double d = Convert::toNumber(value);
    if (name == u"ALERT_STAT")
        f->ALERT_STAT = value;
    else if (name == u"ALERT_STAT_TIME")
        f->ALERT_STAT_TIME = d;
    else if (name == u"VIEW")
        f->VIEW = d;
    else if (name == u"LOGON_STAT")
        f->LOGON_STAT = value;
    else if (name == u"LOAD_CHK")
        f->LOAD_CHK = d;
    else if (name == u"CONNECT_ID")
        f->CONNECT_ID = value;
    else if (name == u"NAME")
        f->NAME = value;
    else if (name == u"AID")
        f->AID = value;
    else if (name == u"AVSHOW1")
        f->AVSHOW1 = value;
    else if (name == u"AVSHOW2")
        f->AVSHOW2 = value;
    else if (name == u"PAY5")
        f->PAY5 = d;
    else if (name == u"PAY6")
        f->PAY6 = d;
    else if (name == u"PAY7")
        f->PAY7 = d;
    else if (name == u"TOTAL_PAY")
        f->TOTAL_PAY = d;
    else if (name == u"CLIENT_STAT")
        f->CLIENT_STAT = d;
    else if (name == u"USER.VIEW")
        u->VIEW = d;
    else if (name == u"USER.NAME")
        u->NAME = value;
    else if (name == u"USER.NICKNAME")
        u->NICKNAME = value;
    else if (name == u"USER.UIDPASSWORD")
        u->UIDPASSWORD = value;
    else if (name == u"USER.U_ID")
        u->U_ID = value;
    else if (name == u"USER.UP2_AC")
        u->UP2_AC = d;
    else if (name == u"USER.CAM")
        u->CAM = value;
    else if (name == u"USER.MIC")
        u->MIC = value;
    else if (name == u"USER.CAM_PUBLISH")
        u->CAM_PUBLISH = value;
    else if (name == u"USER.MIC_PUBLISH")
        u->MIC_PUBLISH = value;
    else
        qFatal("no field %s", qPrintable(name));
}

//! "A=1;USER.VIEW=2" into the records.
inline void apply(const QString &spec)
{
    // Parts run from left to right and a later one wins, so a shared prefix with USER.CAM=1 can be
    // overridden by a later USER.CAM=0. Empty parts are skipped, which allows a trailing
    // semicolon.
    for (const QString &part : spec.split(u';', Qt::SkipEmptyParts)) {
        // The split is at the first equals sign. "NAME=" therefore stores empty text and is not
        // the same as leaving NAME out.
        const qsizetype eq = part.indexOf(u'=');
        setField(part.left(eq), part.mid(eq + 1));
    }
}

//! Every "A=1" of spec that the records do not hold, as "A=<held> (want 1)".
inline QStringList mismatches(const QString &spec)
{
    // An empty list means that all fields match, and so does an empty spec. Tests compare the
    // result with QStringList() so that a failure prints the held and wanted values.
    QStringList out;
    for (const QString &part : spec.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        const QString held = field(part.left(eq));
        if (held != part.mid(eq + 1))
            out << part.left(eq) + u'=' + held + u" (want " + part.mid(eq + 1) + u')';
    }
    return out;
}

//! "a|b||#" into a status array: "#" a null element, "" empty text; "-" is no array at all.
inline QVariant array(const QString &spec)
{
    // No array and an array with empty slots are different inputs: "-" gives an invalid variant,
    // while "" gives a list with one empty text.
    if (spec == u"-")
        return QVariant();
    QVariantList out;
    // Empty parts must be kept here, unlike in apply(), because the position is the slot number:
    // "||||60" has to put 60 into slot 4.
    for (const QString &e : spec.split(u'|'))
        out << (e == u"#" ? QVariant::fromValue(nullptr) : QVariant(e));
    return out;
}

} // namespace roomtest
