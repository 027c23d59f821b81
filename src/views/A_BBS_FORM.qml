// A message to the host of the current action: its caption, its prompt and the send button.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "A_BBS_FORM"
    required property A_BBS_FORMController controller
    view: controller

    actions: BarButton {
        objectName: "BTN_NEXT"
        text: controller.texts[0]
        Accessible.onPressAction: controller.SEND_BTN_CLICK()
        onClicked: controller.SEND_BTN_CLICK()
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
                height: 160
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
                    onTextChanged: if (text !== controller.MEMO) controller.MEMO = text
                    Accessible.role: Accessible.EditableText
                    Accessible.name: controller.texts[1]
                    Accessible.description: controller.texts[2]
                }
            }
        }
    }
}
