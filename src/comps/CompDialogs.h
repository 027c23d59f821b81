// The dialog facade's instances as the QML singleton the dialog layer of the root window binds to.
#pragma once

#include "comps/AlertDialog.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

//! The facade's instances for the QML dialog layer (Main.qml), one property per field of `Comp`.
class CompDialogs : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Dialogs)
    QML_SINGLETON
    Q_PROPERTY(AlertDialog *ML READ ML CONSTANT)
    Q_PROPERTY(AlertDialog *ALERT1 READ ALERT1 CONSTANT)
    Q_PROPERTY(AlertDialog *ALERT2 READ ALERT2 CONSTANT)
    Q_PROPERTY(AlertDialog *ALERT4 READ ALERT4 CONSTANT)
    Q_PROPERTY(AlertDialog *ALERT_OPTION READ ALERT_OPTION CONSTANT)
    Q_PROPERTY(AlertDialog *ALERT_GIFT_CONFORM READ ALERT_GIFT_CONFORM CONSTANT)
    Q_PROPERTY(AlertDialog *ALERT_PAY READ ALERT_PAY CONSTANT)
    Q_PROPERTY(AlertDialog *ALERT_PAY2 READ ALERT_PAY2 CONSTANT)
    Q_PROPERTY(AlertDialog *ALERT_PAY3 READ ALERT_PAY3 CONSTANT)
    Q_PROPERTY(AlertDialog *ALERT_PAY2_CONFORM READ ALERT_PAY2_CONFORM CONSTANT)
    Q_PROPERTY(AlertDialog *ALERT_PAY3_CONFORM READ ALERT_PAY3_CONFORM CONSTANT)
    Q_PROPERTY(AlertDialog *ALERT_FMS READ ALERT_FMS CONSTANT)
    Q_PROPERTY(AlertDialog *ALERT_FMS_LIST READ ALERT_FMS_LIST CONSTANT)
    Q_PROPERTY(AlertDialog *ALERT_UPDATE READ ALERT_UPDATE CONSTANT)
    Q_PROPERTY(AlertDialog *ALERT_RECONNECT READ ALERT_RECONNECT CONSTANT)
    Q_PROPERTY(AlertDialog *ALERT_HTML READ ALERT_HTML CONSTANT)

public:
    // The parent has a default because the QML engine creates a QML_SINGLETON type itself through
    // its default constructor. The object has no fields, so nothing has to be set up before the
    // first read.
    explicit CompDialogs(QObject *parent = nullptr) : QObject(parent) {}
    // The properties are CONSTANT and have no notify signal, so a binding is not told of a
    // replaced pointer. Comp must therefore hand out the same dialog for as long as QML is bound
    // to it.
    AlertDialog *ML() const;
    AlertDialog *ALERT1() const;
    AlertDialog *ALERT2() const;
    AlertDialog *ALERT4() const;
    AlertDialog *ALERT_OPTION() const;
    AlertDialog *ALERT_GIFT_CONFORM() const;
    AlertDialog *ALERT_PAY() const;
    // Reading an object through a property leaves its ownership with C++; the QML engine does not
    // delete the dialog.
    AlertDialog *ALERT_PAY2() const;
    AlertDialog *ALERT_PAY3() const;
    AlertDialog *ALERT_PAY2_CONFORM() const;
    AlertDialog *ALERT_PAY3_CONFORM() const;
    AlertDialog *ALERT_FMS() const;
    AlertDialog *ALERT_FMS_LIST() const;
    AlertDialog *ALERT_UPDATE() const;
    AlertDialog *ALERT_RECONNECT() const;
    // What changes in a dialog, such as its message or open flag, is reported by the signals of
    // AlertDialog, not by this class.
    AlertDialog *ALERT_HTML() const;
};
