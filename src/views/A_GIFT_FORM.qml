// The gift form.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "A_GIFT_FORM"
    required property A_GIFT_FORMController controller
    view: controller

    actions: [
        BarButton {
            objectName: "BTN_NEXT"
            text: screen.controller.nextLabel
            font.pixelSize: 15
            font.bold: true
            Accessible.onPressAction: screen.controller.A_GIFT_BTN_CLICK()
            onClicked: screen.controller.A_GIFT_BTN_CLICK()
        }
    ]

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height + 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // A screen reader names the scroll bar by the screen it moves.
        ScrollBar.vertical: ScrollBar { Accessible.name: screen.controller.title }

        Column {
            id: column
            x: 10
            y: 10
            width: parent.width - 20
            spacing: 10

            Text {
                objectName: "GIFT_POINT"
                width: column.width
                text: screen.controller.GIFT_POINT
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: "#000000"
                font.pixelSize: 15
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            Grid {
                id: tiles
                columns: 3
                spacing: 6
                readonly property real tileWidth: Math.floor((column.width - 2 * spacing) / 3)
                Repeater {
                    model: screen.controller.gifts
                    Rectangle {
                        required property var modelData
                        width: tiles.tileWidth
                        height: 104
                        radius: 4
                        color: "#F7F7F7"
                        Rectangle {
                            objectName: modelData.frame
                            anchors.fill: parent
                            visible: modelData.selected
                            radius: 4
                            color: "transparent"
                            border.color: "#E8457A"
                            border.width: 3
                        }
                        Image {
                            anchors.horizontalCenter: parent.horizontalCenter
                            y: 8
                            width: 56
                            height: 56
                            source: modelData.icon
                            sourceSize: Qt.size(56, 56)
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 8
                            width: parent.width - 4
                            horizontalAlignment: Text.AlignHCenter
                            text: modelData.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: "#1A1A1A"
                            font.pixelSize: 13
                        }
                        MouseArea {
                            anchors.fill: parent
                            activeFocusOnTab: true
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.label
                            Accessible.checkable: true
                            Accessible.checked: modelData.selected
                            Accessible.onPressAction: screen.controller.SELECT_GIFT(modelData.points)
                            onClicked: screen.controller.SELECT_GIFT(modelData.points)
                            FocusFrame {}
                        }
                    }
                }
            }

            Text {
                id: memoLabel
                text: screen.controller.memoLabel
                textFormat: Text.PlainText
                color: "#000000"
                font.pixelSize: 15
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }

            TextArea {
                id: memo
                objectName: "MEMO"
                width: column.width
                height: Math.max(96, implicitHeight)
                wrapMode: TextEdit.Wrap
                text: screen.controller.MEMO
                placeholderText: screen.controller.memoPrompt
                textFormat: TextEdit.PlainText
                focus: screen.controller.focusField === "MEMO"
                background: Rectangle {
                    color: "#FFFFFF"
                    border.color: memo.activeFocus ? "#4A90D9" : "#A0A0A0"
                    radius: 3
                }
                Accessible.role: Accessible.EditableText
                Accessible.name: screen.controller.memoLabel
                Accessible.description: screen.controller.memoPrompt
                onTextChanged: screen.controller.MEMO = text
            }
        }
    }
}
