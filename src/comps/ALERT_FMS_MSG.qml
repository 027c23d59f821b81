// The ALERT_FMS_MSG dialog: the shared frame bound to the facade's instance.
import QtQuick
import Nova

DialogFrame {
    objectName: "ALERT_FMS_MSG"
    controller: Dialogs.ALERT_FMS
}
