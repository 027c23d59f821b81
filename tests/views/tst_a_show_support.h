// What the profile, gift and web page tests share: a started client that has finished its own
// start-up calls, a record of the keys fired, and a log-in as the seeded demo member.
#pragma once

#include "model/AModel.h"
#include "model/Comp.h"
#include "model/HostLists.h"
#include "support/clientharness.h"

#include <QQuickItem>
#include <QStringList>
#include <QTest>

namespace profiletest {

//! A client whose service keeps its recent calls, so a test can see when start-up is answered.
inline clientharness::Client::Options options(bool withWindow)
{
    clientharness::Client::Options o;
    o.withWindow = withWindow;
    o.beforeStart = [](localservice::LocalService &s) { s.recordCalls(64); };
    return o;
}

//! Waits until the client's start-up requests (the version check) are answered, so a scripted
//! reply goes to the call the test makes next.
inline bool settled(clientharness::Client &c)
{
    if (!c.started || !c.home())
        return false;
    const bool menu = QTest::qWaitFor([&] { return c.home()->state() == u"FMS_MENU"; }, 5000);
    const bool version = QTest::qWaitFor(
        [&] {
            for (const auto &call : c.service->calls())
                if (call.service.contains(QLatin1String("VER")))
                    return true;
            return false;
        },
        5000);
    const bool answered = QTest::qWaitFor([] { return REMOTING::callsInFlight() == 0; }, 5000);
    return menu && version && answered;
}

//! The keys fired on the bus while it lives, with the payload each carried, in order.
class KeySpy
{
public:
    explicit KeySpy(const QStringList &keys) : m_keys(keys)
    {
        for (const QString &k : keys)
            Model::getModel()->addEventListener(k, this, "spy", [this](const QString &key) {
                fired.append(key);
                payloads.append(Model::getValue(key));
                returns.append(Model::PUT + u'|' + Model::PUT_DATA);
            });
    }
    ~KeySpy()
    {
        if (Model *m = Model::getModel())
            for (const QString &k : m_keys)
                m->removeEventListener(k, this, "spy");
    }
    bool has(const QString &key) const { return fired.contains(key); }
    QVariant payloadOf(const QString &key) const
    {
        const qsizetype i = fired.lastIndexOf(key);
        return i < 0 ? QVariant() : payloads.at(i);
    }
    QStringList fired;
    QVariantList payloads;
    //! Model::PUT and Model::PUT_DATA ("PUT|PUT_DATA") as each key went out.
    QStringList returns;

private:
    QStringList m_keys;
};

//! Logs in as the seeded demo member through the home view's log-in route.
inline bool logInAsDemo()
{
    Model::setValue(Model::CON_132, QVariantList{QStringLiteral("demo"), QStringLiteral("demo1234")});
    return QTest::qWaitFor([] { return Model::USER->LTYPE == u"UU"; }, 5000);
}

//! Fills the online list with the local service's seeded hosts.
inline bool loadOnlineList()
{
    Model::setValue(Model::NET_106);
    return QTest::qWaitFor([] { return Model::FMS_LIST_DATA().length() > 0; }, 5000);
}

//! A profile reply as the gateway sends it, for scripting.
inline QVariantMap profileReply(const QString &aid, const QString &name)
{
    return QVariantMap{{QStringLiteral("AID"), aid},
                       {QStringLiteral("A_NAME"), name},
                       {QStringLiteral("A_SEX"), QStringLiteral("0")},
                       {QStringLiteral("A_SEX_TYPE"), QStringLiteral("10")},
                       {QStringLiteral("A_AGE"), QStringLiteral("24")},
                       {QStringLiteral("A_R12"), QStringLiteral("02")},
                       {QStringLiteral("A_H"), QStringLiteral("160")},
                       {QStringLiteral("A_W"), QStringLiteral("48")},
                       {QStringLiteral("A_TITLE"), QStringLiteral("t")},
                       {QStringLiteral("A_MEMO"), QStringLiteral("hello")},
                       {QStringLiteral("A_LTIME"), QStringLiteral("2026-02-01 21:00")},
                       {QStringLiteral("A_STAT"), QStringLiteral("1")}};
}

//! A tap on the named button once it shows and has stopped moving.
inline bool tap(clientharness::Client &c, const QString &name)
{
    return c.waitClickable(name, QAccessible::Button, 5000) && c.click(name, QAccessible::Button);
}

inline QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems())
        if (QQuickItem *hit = findItem(child, name))
            return hit;
    return nullptr;
}

//! The window's item of that object name, or null.
inline QQuickItem *item(clientharness::Client &c, const QString &name)
{
    return c.window() ? findItem(c.window()->contentItem(), name) : nullptr;
}

//! The profile's scroller taken to its end as a keyboard user takes it: Tab to it, then End until
//! it stays there. Its rows are made as they come into view, so an End may land short of a length
//! the scroller had only estimated; the next one goes on from there.
inline bool scrollToEnd(clientharness::Client &c)
{
    QQuickItem *show = item(c, QStringLiteral("SHOW"));
    if (!show || !c.window())
        return false;
    // The list hands the keyboard to its current row.
    const auto onIt = [&] {
        QQuickItem *f = c.window()->activeFocusItem();
        return f && (f == show || show->isAncestorOf(f));
    };
    for (int i = 0; i < 10 && !onIt(); ++i)
        QTest::keyClick(c.window(), Qt::Key_Tab);
    if (!onIt())
        return false;
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(c.window(), Qt::Key_End);
        // The rows the move brought into view are made and drawn.
        c.window()->grabWindow();
        if (show->property("atYEnd").toBool() && !show->property("moving").toBool())
            return true;
    }
    return false;
}

//! Whether the accessible object lies wholly inside the item on the screen, where a user sees it.
inline bool shownInside(QAccessibleInterface *what, QQuickItem *inside)
{
    if (!what || !inside || !inside->window())
        return false;
    const QRectF local = inside->mapRectToScene(QRectF(0, 0, inside->width(), inside->height()));
    const QRect global(inside->window()->mapToGlobal(local.topLeft().toPoint()), local.size().toSize());
    return global.contains(what->rect());
}

//! The window saved in both sizes as <screen>_<state>_<w>x<h>.png.
inline void shoot(clientharness::Client &c, const QString &screen, const QString &state)
{
    for (const QSize size : {QSize(320, 480), QSize(768, 1024)}) {
        c.resize(size);
        c.settle(200);
        c.screenshot(screen + u'_' + state + u'_' + QString::number(size.width()) + u'x' +
                     QString::number(size.height()));
    }
    c.resize(QSize(320, 480));
}

} // namespace profiletest
