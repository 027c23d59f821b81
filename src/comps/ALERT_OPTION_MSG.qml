// The ALERT_OPTION_MSG dialog: the shared frame bound to the facade's instance.
import QtQuick
import Nova

DialogFrame {
    objectName: "ALERT_OPTION_MSG"
    controller: Dialogs.ALERT_OPTION
}
