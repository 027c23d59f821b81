// What the screen-reader journeys through the forms share: the reader's way of filling an input,
// a member logged in, and checks that say what the reader found instead when they fail.
#pragma once

#include "support/atspi.h"
#include "support/clientharness.h"

#include <QTest>

namespace screenreader {

using clientharness::Client;

//! The notice dialog's title and its button, as read out.
inline const QString kNotice = QStringLiteral("系統提醒");
inline const QString kOk = QStringLiteral("確認");

//! Moves the reader's focus to the input and types there, over what it held.
inline bool fill(atspi::Reader &at, Client &c, const QString &name, const QString &role, const QString &text)
{
    if (!at.focus(name, role))
        return false;
    if (!QTest::qWaitFor([&] { return at.find(name, role).focused; }, 5000))
        return false;
    QTest::keyClick(c.window(), Qt::Key_A, Qt::ControlModifier);
    atspi::type(c.window(), text);
    return true;
}

//! A member the service knows, logged in as the log-in form would.
inline void logIn(Client &c, const QString &nickname, const QString &password)
{
    QString reason;
    if (!c.service->state().memberByNickname(nickname) &&
        !c.service->state().registerMember(nickname, password, nickname + u"@example.com", QStringLiteral("0911000123"),
                                           &reason))
        qFatal("cannot register %s: %s", qPrintable(nickname), qPrintable(reason));
    Model::setValue(Model::CON_132, QVariantList{nickname, password});
    QTRY_COMPARE(Model::USER->LTYPE, QStringLiteral("UU"));
}

} // namespace screenreader

#define FILL(at, c, name, role, text) QVERIFY2(screenreader::fill(at, c, name, role, text), qPrintable((at).names()))
#define PRESS(at, name)                                                                                                \
    QVERIFY2((at).press(name), qPrintable(QStringLiteral("cannot press ") + (name) + u" / " + (at).names()))
#define TOGGLE(at, name, role)                                                                                         \
    QVERIFY2((at).toggle(name, role), qPrintable(QStringLiteral("cannot toggle ") + (name) + u" / " + (at).names()))
