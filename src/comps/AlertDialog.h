// The behaviour every dialog shares: open and close, title and message, buttons by view state, close areas.
#pragma once

#include "model/FMS_SOUND.h"
#include "model/LANGModel.h"
#include "model/Model.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>

//! The controller of one dialog: the QML frame binds to it and calls click() and closeArea().
//!
//! A button runs the click hook, reads what its effects need, closes the dialog and only then
//! runs its effects. Closing first means a listener that opens this same dialog again from one of
//! the keys leaves it open with the new message instead of having it taken away at once.
class AlertDialog : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY openChanged)
    Q_PROPERTY(int stackOrder READ stackOrder NOTIFY openChanged)
    Q_PROPERTY(QString title READ title NOTIFY contentChanged)
    Q_PROPERTY(QString message READ message NOTIFY contentChanged)
    Q_PROPERTY(bool hasMessage READ hasMessage CONSTANT)
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(QVariantList buttons READ buttons NOTIFY stateChanged)
    Q_PROPERTY(int closeAreas READ closeAreas CONSTANT)
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY sizeChanged)
    Q_PROPERTY(qreal height READ height WRITE setHeight NOTIFY sizeChanged)

public:
    ~AlertDialog() override;

    bool isOpen() const { return m_open; }
    //! Higher for a dialog opened later; the frame stacks by it.
    int stackOrder() const { return m_stackOrder; }
    QObject *owner() const { return m_owner; }

    //! Opens over owner. An open dialog stays where it is, with its first owner.
    void open(QObject *owner);
    Q_INVOKABLE void close();

    virtual QString title() const;
    //! The message label `POP_MSG`.
    QString message() const { return m_message; }
    void setMessage(const QString &text);
    bool hasMessage() const { return m_hasMessage; }

    QString state() const { return m_state; }
    void setState(const QString &state);
    int closeAreas() const { return m_closeAreas; }

    //! The size the home view gives the dialog; 0 (the default) follows the window.
    qreal width() const { return m_width; }
    void setWidth(qreal w);
    qreal height() const { return m_height; }
    void setHeight(qreal h);

    //! The buttons of the current view state, in order: {name, label} maps.
    QVariantList buttons() const;
    QStringList buttonNames() const;
    //! The label a button shows, in the device language.
    QString buttonLabel(const QString &name) const;

    //! A tap on the named button; a name the current state does not show does nothing.
    Q_INVOKABLE void click(const QString &name);
    //! A tap on a close area (title strip or backdrop).
    Q_INVOKABLE void closeArea();

    //! Escape on a physical keyboard. It never does more than close: where a button only closes
    //! the dialog, what that button does; where none does, closing, if closing leaves nothing
    //! undone; otherwise nothing, though the close area may do more (leave the room, decline a
    //! price the room waits on, reconnect). Returns whether it acted.
    bool escapeKey();
    //! Enter with no button focused: presses the dialog's acknowledging button, where its only
    //! way on is that one button (a notice's "確認"); a dialog of choices waits for one to be
    //! focused. Returns whether it acted.
    bool enterKey();

    //! Every dialog made, for the facade's tests and for closing all at once.
    static const QList<AlertDialog *> &instances();

Q_SIGNALS:
    void openChanged();
    void contentChanged();
    void stateChanged();
    //! A button or close area reached the controller (before its handler runs).
    void buttonClicked(const QString &name);
    void closeAreaClicked();
    void sizeChanged();

protected:
    AlertDialog(const LANGModel *title, int closeAreas, bool hasMessage, QObject *parent = nullptr);

    void addButton(const QString &name, const LANGModel *label, std::function<void()> handler);
    //! View state -> buttons shown, in order. Without states every button shows.
    void addState(const QString &state, const QStringList &buttons);
    void setCancel(std::function<void()> handler) { m_cancel = std::move(handler); }
    //! The button Enter presses when none is focused.
    void setEnterButton(const QString &name) { m_enterButton = name; }
    //! What Escape runs; a dialog that names nothing ignores Escape. Give only what only closes.
    void setEscape(std::function<void()> handler) { m_escape = std::move(handler); }
    //! Escape presses this button, one that only closes the dialog.
    void setEscapeButton(const QString &name)
    {
        setEscape([this, name] { click(name); });
    }
    //! Escape closes the dialog after the click hook, as a tap on a close area that fires nothing.
    void setEscapeCloses()
    {
        setEscape([this] {
            hook();
            close();
        });
    }
    void notifyContent() { Q_EMIT contentChanged(); }

    static void fire(const QString &key) { Model::setValue(key, QVariant()); }
    static void hook() { FMS_SOUND::CLICK_START(); }

private:
    struct Button
    {
        QString name;
        const LANGModel *label;
        std::function<void()> handler;
    };
    const Button *find(const QString &name) const;

    const LANGModel *m_title;
    int m_closeAreas;
    bool m_hasMessage;
    bool m_open = false;
    int m_stackOrder = 0;
    qreal m_width = 0;
    qreal m_height = 0;
    QPointer<QObject> m_owner;
    QString m_message = QStringLiteral("");
    QString m_state = QStringLiteral("");
    QList<Button> m_buttons;
    QList<QPair<QString, QStringList>> m_states;
    std::function<void()> m_cancel;
    std::function<void()> m_escape;
    QString m_enterButton;
};
