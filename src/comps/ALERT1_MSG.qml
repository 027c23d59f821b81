// The ALERT1_MSG dialog: the shared frame bound to the facade's instance.
import QtQuick
import Nova

DialogFrame {
    objectName: "ALERT1_MSG"
    controller: Dialogs.ALERT1
}
