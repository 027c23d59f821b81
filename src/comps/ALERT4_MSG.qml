// The host actions: the shared frame with the host's photo above the message.
import QtQuick
import Nova

DialogFrame {
    id: dialog
    objectName: "ALERT4_MSG"
    controller: Dialogs.ALERT4
    titleName: "TITLE"
    extraContent: Component {
        Item {
            height: 116
            PhotoImage {
                objectName: "A_PH"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 12
                width: 100
                height: 100
                source: dialog.controller.A_PH
                placeholder: "qrc:/Nova/comps/assets/default_icon.svg"
            }
        }
    }
}
