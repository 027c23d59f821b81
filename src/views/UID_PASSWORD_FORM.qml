// Password recovery: one section for the account, one for the e-mail address.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "UID_PASSWORD_FORM"
    required property UID_PASSWORD_FORMController controller
    view: controller

    component Section: Column {
        id: section
        property string name
        property string label
        property string prompt
        property string value
        property string button
        property string focusField
        property int inputHints: Qt.ImhNone
        signal edited(string text)
        signal accepted()
        signal asked()

        width: parent.width
        spacing: 8

        Text {
            objectName: section.name + "_LABEL"
            width: parent.width
            text: section.label
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 15
            font.bold: true
            color: "#333333"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Rectangle {
            width: parent.width
            height: 44
            color: "#FFFFFF"
            border.color: "#D0D0D0"
            radius: 4
            TextField {
                objectName: section.name
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                text: section.value
                placeholderText: section.prompt
                inputMethodHints: section.inputHints
                font.pixelSize: 15
                background: null
                focus: section.focusField === section.name
                onTextEdited: section.edited(text)
                onAccepted: section.accepted()
                Accessible.role: Accessible.EditableText
                Accessible.name: section.label
                Accessible.description: section.prompt
            }
        }
        HButton {
            objectName: section.name === "NICKNAME" ? "UID_PASSWORD_NICKNAME_BTN" : "UID_PASSWORD_EMAIL_BTN"
            width: parent.width
            height: 44
            text: section.button
            font.pixelSize: 16
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: section.asked()
            onClicked: section.asked()
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 40
        clip: true

        Column {
            id: column
            x: 16
            y: 20
            width: parent.width - 32
            spacing: 28

            Section {
                name: "NICKNAME"
                label: controller.texts[1]
                prompt: controller.texts[2]
                button: controller.texts[3]
                value: controller.NICKNAME
                focusField: controller.focusField
                inputHints: Qt.ImhPreferLatin | Qt.ImhNoAutoUppercase
                onEdited: (text) => controller.NICKNAME = text
                onAccepted: controller.enterPressed("NICKNAME")
                onAsked: controller.UID_PASSWORD_NICKNAME_BTN_CLICK()
            }
            Section {
                name: "EMAIL"
                label: controller.texts[4]
                prompt: controller.texts[5]
                button: controller.texts[6]
                value: controller.EMAIL
                focusField: controller.focusField
                inputHints: Qt.ImhEmailCharactersOnly
                onEdited: (text) => controller.EMAIL = text
                onAccepted: controller.enterPressed("EMAIL")
                onAsked: controller.UID_PASSWORD_EMAIL_BTN_CLICK()
            }
        }
    }
}
