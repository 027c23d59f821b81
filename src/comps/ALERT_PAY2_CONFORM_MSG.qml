// The ALERT_PAY2_CONFORM_MSG dialog: the shared frame bound to the facade's instance.
import QtQuick
import Nova

DialogFrame {
    objectName: "ALERT_PAY2_CONFORM_MSG"
    controller: Dialogs.ALERT_PAY2_CONFORM
}
