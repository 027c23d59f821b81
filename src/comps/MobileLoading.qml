// The loading overlay: the whole screen dimmed, a busy indicator and the cancel label.
import QtQuick
import QtQuick.Controls
import Nova

Popup {
    id: overlay
    objectName: "MobileLoading"
    property QtObject controller: Dialogs.ML

    parent: Overlay.overlay
    x: 0
    y: 0
    width: controller && controller.width > 0 ? controller.width : (parent ? parent.width : 0)
    height: controller && controller.height > 0 ? controller.height : (parent ? parent.height : 0)
    padding: 0
    modal: true
    dim: false
    closePolicy: Popup.NoAutoClose
    // The keyboard goes with the overlay: nothing is typed into the screen it covers.
    focus: true
    enter: null
    exit: null
    visible: controller.isOpen
    z: controller.stackOrder

    background: Rectangle {
        color: "#000000"
        opacity: 0.4
    }
    contentItem: Item {
        // A screen reader announces the wait as a dialog (a Popup itself takes no Accessible).
        Accessible.role: Accessible.Dialog
        Accessible.name: overlay.controller.readerName

        MouseArea { anchors.fill: parent }
        BusyIndicatorPiece {
            objectName: "LOADING"
            // The dialog's name already says what it shows.
            Accessible.ignored: true
            anchors.centerIn: parent
            running: overlay.controller.LOADING && overlay.visible
            visible: overlay.controller.LOADING
        }
        Text {
            objectName: "CANCEL"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.verticalCenter
            anchors.topMargin: 48
            padding: 10
            text: overlay.controller.cancelLabel
            textFormat: Text.PlainText
            color: "#FFFFFF"
            font.pixelSize: 16
            font.underline: true
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: overlay.controller.cancel()
            MouseArea {
                anchors.fill: parent
                onClicked: overlay.controller.cancel()
            }
        }
    }
}
