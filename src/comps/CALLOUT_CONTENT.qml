// The in-room host switcher: a full-screen modal popup with its button bar over the host list.
// Layout and bindings only.
import QtQuick
import QtQuick.Controls
import Nova

Popup {
    id: popup
    objectName: "CALLOUT_CONTENT"
    required property CALLOUT_CONTENTController callout
    readonly property CALL_FMS_FRAMController list: callout.list

    modal: true
    closePolicy: Popup.NoAutoClose
    // The keyboard goes with the switcher: Tab and typing stay off the room behind it.
    focus: true
    visible: callout.isOpen
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    padding: 0
    background: Rectangle { color: "#000000"; opacity: 0.4 }

    contentItem: Item {
        // A screen reader announces the switcher as a dialog (a Popup itself takes no Accessible).
        Accessible.role: Accessible.Dialog
        Accessible.name: popup.callout.readerName

        Rectangle {
            id: panel
            x: (parent.width - width) / 2
            y: popup.callout.GROUP_Y
            width: popup.callout.GROUP_W
            height: popup.callout.GROUP_H
            color: "#1D2434"
            radius: 4

            Row {
                id: bar
                x: 4
                y: 4
                width: parent.width - 8 - close.width
                height: 36
                Repeater {
                    model: 3
                    delegate: Button {
                        id: tab
                        required property int index
                        width: bar.width / 3
                        height: 36
                        text: popup.callout.buttonLabel(index)
                        checked: popup.callout.tab === index
                        font.pixelSize: 13
                        contentItem: Text {
                            text: tab.text
                            textFormat: Text.PlainText
                            color: "#FFFFFF"
                            font: tab.font
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                        background: Rectangle { color: tab.checked ? "#294A6D" : "#2E3A4F"; border.color: "#0A0F1A" }
                        Accessible.role: Accessible.PageTab
                        Accessible.name: text
                        Accessible.onPressAction: popup.callout.BTNBAR_CHANGE(index)
                        onClicked: popup.callout.BTNBAR_CHANGE(index)
                        FocusFrame {}
                    }
                }
            }
            // The switcher's own bar: its close button is drawn as an action bar's.
            BarButton {
                id: close
                objectName: "CLOSE"
                anchors.right: parent.right
                y: 4
                width: 36
                height: 36
                icon.source: "qrc:/Nova/icons/ICON_ALERT_CLOSE.svg"
                icon.width: 21
                icon.height: 21
                Accessible.role: Accessible.Button
                Accessible.name: "關閉"
                Accessible.onPressAction: popup.callout.close()
                onClicked: popup.callout.close()
            }

            Row {
                id: subTabs
                y: bar.y + bar.height + 2
                x: 4
                width: parent.width - 8
                height: visible ? 30 : 0
                visible: popup.list && (popup.list.state === "CALL_LIST" || popup.list.state === "CALL_BUSY")
                Repeater {
                    model: 2
                    delegate: Rectangle {
                        id: sub
                        required property int index
                        readonly property bool selected: popup.list && (index === 0) === popup.list.freeSelected
                        width: subTabs.width / 2
                        height: 30
                        color: selected ? "#294a6d" : "#1d2434"
                        Text {
                            anchors.centerIn: parent
                            text: sub.index === 0 ? "上線中" : "忙線中"
                            textFormat: Text.PlainText
                            color: "#FFFFFF"
                            font.pixelSize: 13
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 3
                            color: sub.selected ? "#0A0F1A" : "#464C59"
                        }
                        Accessible.role: Accessible.PageTab
                        Accessible.name: sub.index === 0 ? "上線中" : "忙線中"
                        Accessible.onPressAction: sub.index === 0 ? popup.list.BTN_FMS_FREE() : popup.list.BTN_FMS_BUSY()
                        MouseArea {
                            anchors.fill: parent
                            onClicked: sub.index === 0 ? popup.list.BTN_FMS_FREE() : popup.list.BTN_FMS_BUSY()
                        }
                    }
                }
            }

            ListView {
                id: hosts
                objectName: "FMS_CALL"
                x: 4
                y: subTabs.y + subTabs.height + 2
                width: parent.width - 8
                height: parent.height - y - 4
                clip: true
                model: popup.list ? popup.list.rows : null
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { Accessible.name: popup.callout.readerName }
                delegate: Item {
                    id: cell
                    required property int index
                    required property var model
                    width: hosts.width
                    height: row.implicitHeight
                    HListItemRenderer {
                        id: row
                        width: parent.width
                        record: cell.model.record
                    }
                    MouseArea {
                        anchors.fill: parent
                        Accessible.role: Accessible.Button
                        Accessible.name: cell.model.NAME
                        Accessible.onPressAction: popup.list.rowTapped(cell.index, hosts.contentY)
                        onClicked: popup.list.rowTapped(cell.index, hosts.contentY)
                    }
                }
            }
        }
    }
}
