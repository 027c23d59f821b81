// What the account screens' tests share: a client with no window, the keys a test heard, the
// way on a form took, a host for the lists and an address of a given length.
#pragma once

#include "chat/remotingharness.h"
#include "model/RoomModel.h"
#include "support/clientharness.h"
#include "views/View.h"

#include <QStringList>

namespace accountforms {

using clientharness::Client;
inline Client::Options noWindow()
{
    return Client::Options::noWindow();
}

//! The keys fired, without their payloads, in the order the recorder heard them: a key after
//! every key fired inside it.
inline QStringList keys(const harness::Recorder &rec)
{
    QStringList out;
    for (const QString &h : rec.heard)
        out << h.section(u'=', 0, 0);
    return out;
}

//! The screen keys fired as a form's way on, space-separated; empty when it stayed.
inline QString wayOn(const harness::Recorder &rec)
{
    static const QStringList ways{Model::CON_104, Model::CON_105, Model::CON_130, Model::CON_135, Model::CON_142,
                                  Model::CON_150, Model::CON_240, Model::CON_250, Model::CON_254};
    QStringList out;
    for (const QString &k : keys(rec))
        if (ways.contains(k))
            out << k;
    return out.join(u' ');
}

using clientharness::host;

//! For its lifetime the forms see a phone's soft keyboard on the screen, so Enter in a last input
//! puts the keyboard away as the forms' phone rules say, instead of sending the form.
struct PhoneKeyboard
{
    PhoneKeyboard() { View::setSoftKeyboardForTest(1); }
    ~PhoneKeyboard() { View::setSoftKeyboardForTest(-1); }
    PhoneKeyboard(const PhoneKeyboard &) = delete;
    PhoneKeyboard &operator=(const PhoneKeyboard &) = delete;
};

//! An address of exactly n characters (n >= 6) that the e-mail pattern takes: "a...a@b.cd".
inline QString mailOf(int n)
{
    return QString(n - 5, u'a') + QStringLiteral("@b.cd");
}

} // namespace accountforms
