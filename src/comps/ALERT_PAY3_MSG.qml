// The ALERT_PAY3_MSG dialog: the shared frame bound to the facade's instance.
import QtQuick
import Nova

DialogFrame {
    objectName: "ALERT_PAY3_MSG"
    controller: Dialogs.ALERT_PAY3
}
