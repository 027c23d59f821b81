// The behaviour every screen shares: its view state, whether the home view shows it, firing keys,
// listening on the bus, the click hook and the way back.
#pragma once

#include "model/FMS_SOUND.h"
#include "model/LANGModel.h"
#include "model/Model.h"
#include "model/RoomModel.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

//! The controller of one screen. The home view makes it (at start or on first entry), keeps it for
//! the run and tells it when it is put on or taken off the display; the screen's QML file binds to
//! its properties and calls one invokable per tap.
class View : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool shown READ isShown NOTIFY shownChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    //! Where the QML puts the keyboard focus: an input's name, or empty for none.
    Q_PROPERTY(QString focusField READ focusField NOTIFY focusFieldChanged)

public:
    ~View() override;

    //! The home view's state that shows this screen ("FMS_MENU", "UID_LOGON", ...).
    QString name() const { return m_name; }

    QString state() const { return m_state; }
    void setState(const QString &state);

    bool isShown() const { return m_shown; }
    //! The home view calls this when it puts the screen on or takes it off the display.
    void setShown(bool shown);

    virtual QString title() const;

    QString focusField() const { return m_focusField; }
    //! Puts the keyboard focus on the named input. Every request takes effect, also one for the
    //! input asked for last: the user's own taps move the focus without telling the controller,
    //! so the stored name says nothing about where the focus is now.
    void setFocusField(const QString &field);
    //! Clears the keyboard focus, wherever it is.
    void clearFocus() { setFocusField(QString()); }

    //! The screen's own back button: the click hook, then back (CON_280) with no payload.
    Q_INVOKABLE virtual void back();

    //! Escape or Alt+Left on a physical keyboard: what the back button does, where the screen
    //! shows one and going back leaves nothing the user typed behind; otherwise nothing, since a
    //! key pressed by habit must not take away what the button would only take on purpose.
    //! Returns whether it went back.
    virtual bool backKey();
    //! Whether the screen shows its back button now.
    virtual bool backShown() const { return true; }
    //! Whether going back now drops text the user typed into the screen (emptied or refilled
    //! when it is next shown).
    virtual bool backLosesInput() const { return false; }

    //! Ctrl+Enter in a multi-line input, where Enter writes a new line: the form's submit, where
    //! the screen has one. Returns whether it sent.
    virtual bool submitKey() { return false; }

    //! Whether the input method has a soft keyboard on the screen: a phone's with an input
    //! focused, never a desktop's physical keyboard. The one answer every screen reads, the
    //! room's keyboard bands included.
    static bool softKeyboardShown();
    //! Tests play a phone with its soft keyboard up (1) or a desktop (0); -1 asks the input method.
    static void setSoftKeyboardForTest(int shown) { s_softKeyboardForTest = shown; }

    //! Whether the device stays awake while this screen is shown (the room, the web page). The
    //! home view asks on every switch and restores normal idle otherwise.
    virtual bool keepsAwake() const { return false; }

    //! Closes what the screen itself holds open over other screens (the room's host switcher).
    virtual void closeOverlays() {}

    //! The host a return into the room goes to: the first entry with that AID in the online list,
    //! then the favourites, then the paid hosts (never the busy list); null when none holds it.
    static RoomPtr roomForReturn(const QString &aid);
    //! Returns into the room of Model::PUT_DATA (CON_105 with its host) when a list holds it.
    static bool returnIntoRoom();
    //! After a form sent about a host: back into the room it was opened from, else to the host's
    //! profile, else to the host list the user came from (the online list when none is known).
    static void returnToTheHost();

    //! Every screen made so far, in the order made.
    static const QList<View *> &instances();

    //! A value placed into markup of ours as text: every character the markup reads is escaped.
    static QString markupText(const QString &value);

Q_SIGNALS:
    void stateChanged();
    void shownChanged();
    void titleChanged();
    void focusFieldChanged();
    //! Every focus request, the field named (empty: the focus leaves every control). A QML input
    //! that binds only to focusField misses a request for the field that is already named there.
    void focusRequested(const QString &field);

protected:
    View(const QString &name, const LANGModel *title, QObject *parent = nullptr);

    //! Put on display (true) or taken off (false); runs after the flag has changed.
    virtual void shownEvent(bool shown) { Q_UNUSED(shown) }

    static void fire(const QString &key, const QVariant &payload = QVariant()) { Model::setValue(key, payload); }
    //! Fires a request whose payload carries a password, or that must not be sent again by the
    //! replay after a network loss: the bus keeps no copy of the payload once it is dispatched.
    static void fireUnkept(const QString &key, const QVariant &payload)
    {
        Model::setValue(key, payload);
        Model::_value.insert(key, QVariant());
    }
    static QVariant payload(const QString &key) { return Model::getValue(key); }
    //! Enter in a form's last input: on a phone it puts the soft keyboard away, as the form's
    //! rules say; on a physical keyboard, with no soft keyboard to put away, it is the form's
    //! submit, as a desktop user expects.
    static bool enterSubmits() { return !softKeyboardShown(); }
    static void hook() { FMS_SOUND::CLICK_START(); }
    //! The screen records the key that shows it, for the replay after a network loss.
    static void record(const QString &key) { Model::currentEVENT = key; }

    //! Registers a member function of the screen on the bus; each key once.
    template <class T> void listen(const QString &key, void (T::*fn)(const QString &))
    {
        Model::getModel()->addEventListener(key, static_cast<T *>(this), fn);
    }

private:
    QString m_name;
    const LANGModel *m_title;
    QString m_state = QStringLiteral("");
    QString m_focusField = QStringLiteral("");
    bool m_shown = false;
    static inline int s_softKeyboardForTest = -1;
};
