// The ALERT_RECONNECT_MSG dialog: the shared frame bound to the facade's instance.
import QtQuick
import Nova

DialogFrame {
    objectName: "ALERT_RECONNECT_MSG"
    controller: Dialogs.ALERT_RECONNECT
}
