// The dialog facade: one instance of every dialog and of the loading overlay, and their openers.
// The QML dialog layer reaches the instances through comps/CompDialogs.h.
#pragma once

#include "comps/AlertDialog.h"

#include <QObject>
#include <QString>
#include <QVariant>

class MobileLoading;
class ALERT1_MSG;
class ALERT2_MSG;
class ALERT4_MSG;
class ALERT_OPTION_MSG;
class ALERT_GIFT_CONFORM_MSG;
class ALERT_PAY_MSG;
class ALERT_PAY2_MSG;
class ALERT_PAY3_MSG;
class ALERT_PAY2_CONFORM_MSG;
class ALERT_PAY3_CONFORM_MSG;
class ALERT_FMS_MSG;
class ALERT_FMS_LIST_MSG;
class ALERT_UPDATE_MSG;
class ALERT_RECONNECT_MSG;
class ALERT_HTML_MSG;

//! Static only. Every instance is made, all together, by the first use of any member, and kept
//! for the run. `owner` is the screen or dialog a dialog opens over.
class Comp
{
public:
    Comp() = delete;

    static MobileLoading *ML();
    static ALERT1_MSG *ALERT1();
    static ALERT2_MSG *ALERT2();
    static ALERT4_MSG *ALERT4();
    static ALERT_OPTION_MSG *ALERT_OPTION();
    static ALERT_GIFT_CONFORM_MSG *ALERT_GIFT_CONFORM();
    static ALERT_PAY_MSG *ALERT_PAY();
    static ALERT_PAY2_MSG *ALERT_PAY2();
    static ALERT_PAY3_MSG *ALERT_PAY3();
    static ALERT_PAY2_CONFORM_MSG *ALERT_PAY2_CONFORM();
    static ALERT_PAY3_CONFORM_MSG *ALERT_PAY3_CONFORM();
    static ALERT_FMS_MSG *ALERT_FMS();
    static ALERT_FMS_LIST_MSG *ALERT_FMS_LIST();
    static ALERT_UPDATE_MSG *ALERT_UPDATE();
    static ALERT_RECONNECT_MSG *ALERT_RECONNECT();
    static ALERT_HTML_MSG *ALERT_HTML();
    //! The simple alert is never made.
    static QObject *MA() { return nullptr; }

    static void ALERT1_MSG_OPEN(QObject *owner, const QString &text, const QString &event = QString());
    static void ALERT2_MSG_OPEN(QObject *owner, const QString &text);
    //! The third argument changes nothing.
    static void ALERT4_MSG_OPEN(QObject *owner, const QString &text, const QString &unused = QString());
    static void ALERT_OPTION_MSG_OPEN(QObject *owner);
    static void ALERT_GIFT_CONFORM_MSG_OPEN(QObject *owner, const QString &text);
    static void ALERT_PAY_MSG_OPEN(QObject *owner, const QString &text);
    static void ALERT_PAY2_MSG_OPEN(QObject *owner, const QString &text);
    static void ALERT_PAY3_MSG_OPEN(QObject *owner, const QString &text);
    static void ALERT_PAY2_CONFORM_MSG_OPEN(QObject *owner, const QString &text);
    static void ALERT_PAY3_CONFORM_MSG_OPEN(QObject *owner, const QString &text);
    static void ALERT_FMS_MSG_OPEN(QObject *owner, const QString &text);
    static void ALERT_FMS_LIST_MSG_OPEN(QObject *owner, const QString &state = QString());
    //! result: the version-check record, a map with at least APK_MEMO and APK_URL.
    static void ALERT_UPDATE_MSG_OPEN(QObject *owner, const QVariant &result);
    static void ALERT_RECONNECT_MSG_OPEN(QObject *owner, const QString &text, const QString &event = QString());
    static void LOADING_OPEN(QObject *owner);
    static void LOADING_CLOSE();

    static void ALERT1_MSG_CLOSE();
    static void ALERT2_MSG_CLOSE();
    static void ALERT4_MSG_CLOSE();
    static void ALERT_OPTION_MSG_CLOSE();
    static void ALERT_GIFT_CONFORM_MSG_CLOSE();
    static void ALERT_PAY_MSG_CLOSE();
    static void ALERT_PAY2_MSG_CLOSE();
    static void ALERT_PAY3_MSG_CLOSE();
    static void ALERT_PAY2_CONFORM_MSG_CLOSE();
    static void ALERT_PAY3_CONFORM_MSG_CLOSE();
    static void ALERT_FMS_MSG_CLOSE();
    static void ALERT_FMS_LIST_MSG_CLOSE();
    static void ALERT_UPDATE_MSG_CLOSE();
    static void ALERT_RECONNECT_MSG_CLOSE();

    //! Every instance with its field name, in the order of the facade's table.
    static QList<QPair<QString, AlertDialog *>> all();

    //! Drops every instance so the next use makes them anew. Tests only.
    static void resetForTest();
};
