// The web-page dialog: never opened in this build, so only its menu button and the page address.
import QtQuick
import QtQuick.Controls
import Nova

Popup {
    id: page
    objectName: "ALERT_HTML_MSG"
    property QtObject controller: Dialogs.ALERT_HTML

    parent: Overlay.overlay
    x: 0
    y: 0
    width: controller && controller.width > 0 ? controller.width : (parent ? parent.width : 0)
    height: controller && controller.height > 0 ? controller.height : (parent ? parent.height : 0)
    padding: 0
    modal: true
    dim: false
    closePolicy: Popup.NoAutoClose
    visible: controller.isOpen
    z: controller.stackOrder

    background: Rectangle {
        color: "#000000"
        opacity: 0.4
    }
    contentItem: Item {
        ToolButton {
            objectName: "BTN_MENU"
            x: 4
            y: 4
            icon.source: "qrc:/Nova/icons/ICON_BAR_MENU_32.svg"
            Accessible.onPressAction: page.controller.BTN_MENU_CLICK()
            onClicked: page.controller.BTN_MENU_CLICK()
        }
        Text {
            y: 50
            width: parent.width
            text: page.controller.url
            textFormat: Text.PlainText
            color: "#FFFFFF"
            elide: Text.ElideMiddle
        }
    }
}
