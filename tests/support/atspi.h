// A screen reader's view of this process's window, over the real AT-SPI bus: a Python driver
// (Debian's pyatspi) in a child process finds, presses, toggles and reads what it is asked for,
// while this process keeps its event loop running to answer the bus. Run the test under
// tests/support/run-under-atspi, where the accessibility bus and an X server are up:
//   nova_add_test(tst_x SOURCES tst_x.cpp ../support/atspi.h LIBS ...
//     WRAPPER ${PROJECT_SOURCE_DIR}/tests/support/run-under-atspi ENV ...)
// then, with a started clientharness::Client: atspi::Reader at; at.press(u"送出"_s);
// at.toggle(name); at.focus(name, atspi::Text) and atspi::type(window, text); at.waitFor(notice).
#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace atspi {

//! What the screen reader reads on one object.
struct Seen
{
    bool found = false;
    //! What a reader announces it by: its name, or its description where it has no name.
    QString name;
    //! Its own name and description, as the bridge hands them out.
    QString ownName;
    QString description;
    QString role;
    //! The object it sits in, as "name[role]": a radio button's group.
    QString parent;
    QStringList states;
    QStringList actions;
    //! What its text interface hands out; null when it has none.
    QString text;
    bool focused = false;
    QString why;

    bool has(const QString &state) const { return states.contains(state); }
};

//! AT-SPI role names, as a screen reader hears them.
inline const QString Button = QStringLiteral("push button");
inline const QString CheckBox = QStringLiteral("check box");
inline const QString Radio = QStringLiteral("radio button");
inline const QString Text = QStringLiteral("text");
inline const QString Password = QStringLiteral("password text");
inline const QString Dialog = QStringLiteral("dialog");
inline const QString Label = QStringLiteral("label");
inline const QString Link = QStringLiteral("link");
inline const QString Heading = QStringLiteral("heading");
inline const QString Any;

class Reader
{
public:
    Reader()
    {
        m_driver.setProgram(QStringLiteral("/usr/bin/python3"));
        m_driver.setArguments({QStringLiteral(NOVA_SOURCE_DIR "/tests/support/atspi_driver.py"),
                               QString::number(QCoreApplication::applicationPid())});
        m_driver.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_driver.start();
        m_started = m_driver.waitForStarted(10000);
    }
    ~Reader()
    {
        m_driver.closeWriteChannel();
        if (!m_driver.waitForFinished(3000))
            m_driver.kill();
        m_driver.waitForFinished(1000);
    }

    bool started() const { return m_started; }

    //! The object shown under that name (and role), as read now.
    Seen find(const QString &name, const QString &role = Any)
    {
        return seen(ask({{QStringLiteral("op"), QStringLiteral("find")},
                         {QStringLiteral("name"), name},
                         {QStringLiteral("role"), role}}));
    }
    //! Waits until it shows (the bus sees a new screen a moment after it is drawn).
    Seen waitFor(const QString &name, const QString &role = Any, int timeoutMs = 10000)
    {
        Seen s;
        // What was read last, and found only when the wait saw it.
        s.found = QTest::qWaitFor(
            [&] {
                s = find(name, role);
                return s.found;
            },
            timeoutMs);
        return s;
    }
    //! Waits until it is gone.
    bool waitGone(const QString &name, const QString &role = Any, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return !find(name, role).found; }, timeoutMs);
    }
    //! Runs its Press action once it shows; false when it never showed or has no Press.
    bool press(const QString &name, const QString &role = Button) { return act(QStringLiteral("press"), name, role); }
    //! Runs its Toggle action once it shows.
    bool toggle(const QString &name, const QString &role = CheckBox)
    {
        return act(QStringLiteral("toggle"), name, role);
    }
    //! Gives it the keyboard focus, as a screen reader moving to it does.
    bool focus(const QString &name, const QString &role = Any) { return act(QStringLiteral("focus"), name, role); }

    //! Starts keeping the window's text, state and focus events: a reader echoes what they carry
    //! as the user types and moves.
    bool listen()
    {
        return ask({{QStringLiteral("op"), QStringLiteral("listen")}}).value(QStringLiteral("ok")).toBool();
    }
    //! Those events since the last call, each as "type:what it carried".
    QStringList heard()
    {
        QStringList out;
        for (const QJsonValue &v :
             ask({{QStringLiteral("op"), QStringLiteral("heard")}}).value(QStringLiteral("texts")).toArray())
            out << v.toString();
        return out;
    }

    //! Every object shown now, in the order a reader walks them; empty when the walk failed.
    QList<Seen> walk()
    {
        QList<Seen> out;
        for (const QJsonValue &v :
             ask({{QStringLiteral("op"), QStringLiteral("walk")}}).value(QStringLiteral("objects")).toArray())
            out << seen(v.toObject());
        return out;
    }

    //! Every shown name with its role, for a failure message.
    QString names(bool unnamedToo = false)
    {
        const QJsonObject r =
            ask({{QStringLiteral("op"), QStringLiteral("names")}, {QStringLiteral("all"), unnamedToo}});
        QStringList out;
        for (const QJsonValue &v : r.value(QStringLiteral("names")).toArray())
            out << v.toString();
        return out.join(QStringLiteral(", "));
    }

private:
    bool act(const QString &op, const QString &name, const QString &role)
    {
        if (!waitFor(name, role).found)
            return false;
        const QJsonObject r =
            ask({{QStringLiteral("op"), op}, {QStringLiteral("name"), name}, {QStringLiteral("role"), role}});
        if (!r.value(QStringLiteral("ok")).toBool())
            qWarning("atspi: %s %s: %s", qPrintable(op), qPrintable(name),
                     qPrintable(r.value(QStringLiteral("why")).toString()));
        return r.value(QStringLiteral("ok")).toBool();
    }

    static Seen seen(const QJsonObject &r)
    {
        Seen s;
        s.found = r.value(QStringLiteral("ok")).toBool();
        s.why = r.value(QStringLiteral("why")).toString();
        s.name = r.value(QStringLiteral("name")).toString();
        s.ownName = r.value(QStringLiteral("ownName")).toString();
        s.description = r.value(QStringLiteral("description")).toString();
        s.role = r.value(QStringLiteral("role")).toString();
        s.parent = r.value(QStringLiteral("parent")).toString();
        for (const QJsonValue &v : r.value(QStringLiteral("states")).toArray())
            s.states << v.toString();
        for (const QJsonValue &v : r.value(QStringLiteral("actions")).toArray())
            s.actions << v.toString().toLower();
        if (!r.value(QStringLiteral("text")).isNull())
            s.text = r.value(QStringLiteral("text")).toString();
        s.focused = r.value(QStringLiteral("focused")).toBool();
        return s;
    }

    //! One request and its answer. The event loop runs meanwhile: the window answers the
    //! driver's calls from it.
    QJsonObject ask(const QJsonObject &request)
    {
        if (!m_started)
            return {{QStringLiteral("ok"), false}, {QStringLiteral("why"), QStringLiteral("driver not started")}};
        m_driver.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        // A plain event loop, not a polling wait: the window must answer each of the driver's
        // calls at once, and a walk of the tree is hundreds of them.
        if (!m_driver.canReadLine()) {
            QEventLoop loop;
            QTimer limit;
            limit.setSingleShot(true);
            QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
            QObject::connect(&m_driver, &QProcess::readyReadStandardOutput, &loop, [&] {
                if (m_driver.canReadLine())
                    loop.quit();
            });
            QObject::connect(&m_driver, &QProcess::finished, &loop, &QEventLoop::quit);
            limit.start(20000);
            loop.exec();
        }
        const QByteArray line = m_driver.canReadLine() ? m_driver.readLine() : QByteArray();
        if (line.isEmpty())
            return {{QStringLiteral("ok"), false},
                    {QStringLiteral("why"), QStringLiteral("no answer from the driver")}};
        return QJsonDocument::fromJson(line).object();
    }

    QProcess m_driver;
    bool m_started = false;
};

//! Types text on the keyboard into whatever holds the focus, one key event per character (any
//! script: the event carries the text).
inline void type(QWindow *window, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace atspi

//! Waits until the screen reader finds it; on failure lists what it does find.
#define ATSPI_SHOWN(reader, name, role)                                                                                \
    QVERIFY2((reader).waitFor(name, role).found,                                                                       \
             qPrintable(QStringLiteral("not shown: ") + (name) + u" / " + (reader).names()))
