// The ALERT_UPDATE_MSG dialog: the shared frame bound to the facade's instance.
import QtQuick
import Nova

DialogFrame {
    objectName: "ALERT_UPDATE_MSG"
    controller: Dialogs.ALERT_UPDATE
}
