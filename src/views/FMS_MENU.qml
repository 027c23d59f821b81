// The main menu: title and version label, the online-list button, and the menu rows.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "FMS_MENU"
    required property FMS_MENUController controller
    view: controller
    hasBack: false

    navigation: Item {
        objectName: "TITLE2"
        activeFocusOnTab: true
        width: version.implicitWidth + 20
        height: 44
        Accessible.role: Accessible.Button
        Accessible.name: screen.controller.versionLabel + " " + screen.controller.versionTitle
        Accessible.onPressAction: screen.controller.LIVE_UPDATE()
        NAVIGATION_CONTENT_BUTTON_SKIN {
            anchors.fill: parent
            control: versionArea
        }
        Text {
            id: version
            anchors.centerIn: parent
            text: screen.controller.versionTitle
            textFormat: Text.PlainText
            color: "#CCCCCC"
            font.pixelSize: 12
        }
        MouseArea {
            id: versionArea
            anchors.fill: parent
            onClicked: screen.controller.LIVE_UPDATE()
        }
        FocusFrame {}
    }

    actions: BarButton {
        objectName: "BTN_LIST"
        text: screen.controller.listButtonLabel
        font.pixelSize: 13
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.onPressAction: screen.controller.BTN_LIST()
        onClicked: screen.controller.BTN_LIST()
    }

    ListView {
        id: menu
        objectName: "MAIN_MENU"
        anchors.fill: parent
        clip: true
        model: screen.controller.list
        currentIndex: screen.controller.selectedIndex
        boundsBehavior: Flickable.StopAtBounds
        // The arrows and Page Up/Down walk the rows; Enter and Space tap the one marked.
        activeFocusOnTab: true
        highlight: Rectangle {
            z: 2
            visible: menu.activeFocus
            color: "transparent"
            border.color: "#4A90D9"
            border.width: 2
        }
        highlightMoveDuration: 0
        // A screen reader names the scroll bar by the screen it moves.
        ScrollBar.vertical: ScrollBar { Accessible.name: screen.controller.title }

        delegate: Item {
            id: cell
            required property int index
            required property var model
            width: menu.width
            height: row.implicitHeight
            HMENU {
                id: row
                width: parent.width
                record: cell.model.record
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: "#E0E0E0"
            }
            Rectangle {
                anchors.fill: parent
                color: "#3D7CC9"
                opacity: cell.index === screen.controller.selectedIndex ? 0.25 : 0
            }
            MouseArea {
                anchors.fill: parent
                Accessible.role: cell.model.EVENT !== "" ? Accessible.Button : Accessible.StaticText
                Accessible.name: cell.model.TITLE
                Accessible.description: cell.model.DESC
                Accessible.onPressAction: screen.controller.selectionChangingHandler(cell.index)
                onClicked: screen.controller.selectionChangingHandler(cell.index)
            }
        }
    }
}
