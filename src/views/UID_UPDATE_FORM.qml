// The e-mail and phone form.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "UID_UPDATE_FORM"
    required property UID_UPDATE_FORMController controller
    view: controller

    Column {
        x: 16
        y: 20
        width: parent.width - 32
        spacing: 12

        FormField {
            width: parent.width
            name: "EMAIL"
            label: controller.texts[1]
            placeholder: controller.texts[2]
            value: controller.EMAIL
            focusField: controller.focusField
            inputHints: Qt.ImhEmailCharactersOnly
            onEdited: (text) => controller.EMAIL = text
            onAccepted: controller.enterPressed("EMAIL")
        }
        FormField {
            width: parent.width
            name: "TEL"
            label: controller.texts[3]
            placeholder: controller.texts[4]
            value: controller.TEL
            focusField: controller.focusField
            inputHints: Qt.ImhDigitsOnly
            onEdited: (text) => controller.TEL = text
            onAccepted: controller.enterPressed("TEL")
        }
        HButton {
            objectName: "UID_UPDATE_BTN"
            width: parent.width
            height: 44
            text: controller.texts[5]
            font.pixelSize: 16
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: controller.UID_UPDATE_BTN_CLICK()
            onClicked: controller.UID_UPDATE_BTN_CLICK()
        }
    }
}
