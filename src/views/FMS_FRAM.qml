// The host lists: action bar with the menu button and the refresh control, the online/busy tabs,
// the sort bar and the list of host rows.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "FMS_FRAM"
    required property FMS_FRAMController controller
    view: controller
    hasBack: false

    navigation: BarButton {
        objectName: "BTN_MENU"
        width: 44
        icon.source: "qrc:/Nova/icons/ICON_BAR_MENU_32.svg"
        icon.width: 26
        icon.height: 26
        background: NAVIGATION_CONTENT_BUTTON_SKIN {}
        Accessible.role: Accessible.Button
        Accessible.name: screen.controller.menuLabel
        Accessible.onPressAction: screen.controller.BTN_MENU()
        onClicked: screen.controller.BTN_MENU()
    }

    actions: Item {
        width: 44
        height: 44

        Item {
            id: update
            objectName: "BTN_UPDATE"
            anchors.fill: parent
            activeFocusOnTab: true
            visible: !screen.controller.updating
            enabled: !screen.controller.updating
            Accessible.role: Accessible.Button
            Accessible.name: screen.controller.updateLabel
            Accessible.onPressAction: screen.controller.BTN_UPDATE()
            ACTION_CONTENT_BUTTON_SKIN {
                anchors.fill: parent
                control: updateArea
            }
            Image {
                anchors.centerIn: parent
                source: "qrc:/Nova/icons/bar/ICON_BAR_REFRESH_32.svg"
                sourceSize: Qt.size(26, 26)
            }
            MouseArea {
                id: updateArea
                anchors.fill: parent
                // A press released outside the control refreshes too.
                onReleased: screen.controller.BTN_UPDATE()
            }
            FocusFrame {}
        }
        BusyIndicatorPiece {
            objectName: "UPDATE_BUSY"
            anchors.centerIn: parent
            width: 26
            height: 26
            visible: screen.controller.updating
            running: visible
            Accessible.role: Accessible.Animation
            Accessible.name: screen.controller.updateBusyLabel
        }
    }

    Column {
        id: top
        width: parent.width

        Row {
            id: tabs
            objectName: "TOP_TAB"
            visible: screen.controller.tabsShown
            width: parent.width
            height: visible ? 40 : 0

            Repeater {
                model: [
                    { name: "FMS_FREE", label: screen.controller.freeTabLabel, color: screen.controller.freeTabColor,
                      line: screen.controller.freeLineColor, lineName: "TOP_LINE1" },
                    { name: "FMS_BUSY", label: screen.controller.busyTabLabel, color: screen.controller.busyTabColor,
                      line: screen.controller.busyLineColor, lineName: "TOP_LINE2" }
                ]
                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    objectName: modelData.name
                    activeFocusOnTab: visible
                    width: tabs.width / 2
                    height: tabs.height
                    color: modelData.color
                    Accessible.role: Accessible.PageTab
                    Accessible.name: modelData.label
                    Accessible.onPressAction: index === 0 ? screen.controller.BTN_FMS_FREE_CLICK()
                                                          : screen.controller.BTN_FMS_BUSY_CLICK()
                    Text {
                        anchors.centerIn: parent
                        text: modelData.label
                        textFormat: Text.PlainText
                        color: "#FFFFFF"
                        font.pixelSize: 15
                        font.bold: true
                    }
                    Rectangle {
                        objectName: modelData.lineName
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 3
                        color: modelData.line
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: index === 0 ? screen.controller.BTN_FMS_FREE_CLICK()
                                               : screen.controller.BTN_FMS_BUSY_CLICK()
                    }
                    FocusFrame {}
                }
            }
        }

        Rectangle {
            id: sortBar
            objectName: "TOP_BTN"
            width: parent.width
            height: 46
            color: "#2B2B2B"

            Row {
                Repeater {
                    model: screen.controller.sortBar
                    delegate: Item {
                        required property var modelData
                        objectName: modelData.name
                        activeFocusOnTab: true
                        // One fifth of the width each, whole pixels.
                        width: Math.floor(sortBar.width / 5)
                        height: sortBar.height
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.label
                        Accessible.onPressAction: screen.controller.sortTap(modelData.name)
                        Column {
                            anchors.centerIn: parent
                            spacing: 2
                            Image {
                                anchors.horizontalCenter: parent.horizontalCenter
                                source: "qrc:/Nova/icons/sort/" + modelData.icon + ".svg"
                                width: 21
                                height: 21
                                sourceSize: Qt.size(21, 21)
                            }
                            Text {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: modelData.label
                                textFormat: Text.PlainText
                                color: modelData.color
                                font.pixelSize: 11
                            }
                        }
                        MouseArea {
                            anchors.fill: parent
                            onClicked: screen.controller.sortTap(modelData.name)
                        }
                        FocusFrame {}
                    }
                }
            }
        }
    }

    ListView {
        id: list
        objectName: "HOST_LIST"
        y: top.height
        width: parent.width
        height: parent.height - top.height
        clip: true
        model: screen.controller.list
        currentIndex: screen.controller.selectedIndex
        boundsBehavior: Flickable.StopAtBounds
        // The arrows and Page Up/Down walk the rows; Enter and Space tap the one marked.
        activeFocusOnTab: true
        highlight: Rectangle {
            z: 2
            visible: list.activeFocus
            color: "transparent"
            border.color: "#4A90D9"
            border.width: 2
        }
        highlightMoveDuration: 0
        Component.onCompleted: if (screen.controller.initialOffset > 0) contentY = screen.controller.initialOffset
        // A screen reader names the scroll bar by the screen it moves.
        ScrollBar.vertical: ScrollBar { Accessible.name: screen.controller.title }

        delegate: Item {
            id: cell
            required property int index
            required property var model
            width: list.width
            height: row.implicitHeight
            HListItemRenderer {
                id: row
                width: parent.width
                record: cell.model.record
            }
            Rectangle {
                anchors.fill: parent
                color: "#3D7CC9"
                opacity: cell.index === screen.controller.selectedIndex ? 0.25 : 0
            }
            MouseArea {
                anchors.fill: parent
                Accessible.role: Accessible.Button
                Accessible.name: cell.model.NAME
                Accessible.onPressAction: screen.controller.selectionChangingHandler(cell.index)
                onClicked: screen.controller.selectionChangingHandler(cell.index)
            }
        }
    }

    Binding {
        target: screen.controller
        property: "listOffset"
        value: list.contentY - list.originY
    }
}
