// The abuse report: nine reasons, one ticked at a time, a description and the note.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "REPORT_ABUSE_FORM"
    required property REPORT_ABUSE_FORMController controller
    view: controller

    actions: BarButton {
        objectName: "BTN_NEXT"
        text: controller.texts[0]
        Accessible.onPressAction: controller.REPORT_ABUSE_BTN_CLICK()
        onClicked: controller.REPORT_ABUSE_BTN_CLICK()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true

        Column {
            id: column
            x: 16
            y: 12
            width: parent.width - 32
            spacing: 10

            Column {
                width: parent.width
                Repeater {
                    model: controller.rows
                    delegate: Item {
                        id: row
                        required property var modelData
                        required property int index
                        objectName: "TYPE" + (index + 1)
                        activeFocusOnTab: true
                        width: column.width
                        height: 40
                        Accessible.role: Accessible.CheckBox
                        Accessible.name: modelData.label
                        Accessible.checked: modelData.checked
                        Accessible.onPressAction: controller.SELECT_ABUSE(modelData.code)
                        Accessible.onToggleAction: controller.SELECT_ABUSE(modelData.code)

                        Rectangle {
                            anchors.fill: parent
                            color: area.pressed ? "#E6EEF8" : "transparent"
                        }
                        Image {
                            objectName: "IMG" + (row.index + 1)
                            x: 4
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            source: "qrc:/Nova/icons/abuse/" + row.modelData.icon + ".svg"
                            sourceSize: Qt.size(20, 20)
                        }
                        Text {
                            x: 34
                            width: parent.width - 34
                            height: parent.height
                            verticalAlignment: Text.AlignVCenter
                            text: row.modelData.label
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font.pixelSize: 15
                            color: "#333333"
                        }
                        Rectangle {
                            anchors.bottom: parent.bottom
                            width: parent.width
                            height: 1
                            color: "#E4E4E4"
                        }
                        MouseArea {
                            id: area
                            anchors.fill: parent
                            onClicked: controller.SELECT_ABUSE(row.modelData.code)
                        }
                        FocusFrame {}
                    }
                }
            }

            Text {
                objectName: "MEMO_LABEL"
                text: controller.texts[1]
                textFormat: Text.PlainText
                font.pixelSize: 15
                color: "#333333"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            Rectangle {
                width: parent.width
                height: 96
                color: "#FFFFFF"
                border.color: "#D0D0D0"
                radius: 4
                TextArea {
                    objectName: "MEMO"
                    anchors.fill: parent
                    anchors.margins: 4
                    text: controller.MEMO
                    placeholderText: controller.texts[2]
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                    font.pixelSize: 15
                    background: null
                    focus: controller.focusField === "MEMO"
                    onTextChanged: if (text !== controller.MEMO) controller.MEMO = text
                    Accessible.role: Accessible.EditableText
                    Accessible.name: controller.texts[1]
                    Accessible.description: controller.texts[2]
                }
            }
            Text {
                objectName: "NOTE"
                width: parent.width
                text: controller.texts[3]
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: "#777777"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }
}
