// The ALERT2_MSG dialog: the shared frame bound to the facade's instance.
import QtQuick
import Nova

DialogFrame {
    objectName: "ALERT2_MSG"
    controller: Dialogs.ALERT2
}
