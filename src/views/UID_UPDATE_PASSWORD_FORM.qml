// The password change form.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "UID_UPDATE_PASSWORD_FORM"
    required property UID_UPDATE_PASSWORD_FORMController controller
    view: controller

    Column {
        x: 16
        y: 20
        width: parent.width - 32
        spacing: 12

        FormField {
            width: parent.width
            name: "PASSWORD"
            label: controller.texts[5]
            placeholder: controller.texts[1]
            value: controller.PASSWORD
            focusField: controller.focusField
            secret: true
            onEdited: (text) => controller.PASSWORD = text
            onAccepted: controller.enterPressed("PASSWORD")
        }
        FormField {
            width: parent.width
            name: "PASSWORD_A"
            label: controller.texts[6]
            placeholder: controller.texts[2]
            value: controller.PASSWORD_A
            focusField: controller.focusField
            secret: true
            onEdited: (text) => controller.PASSWORD_A = text
            onAccepted: controller.enterPressed("PASSWORD_A")
        }
        FormField {
            width: parent.width
            name: "PASSWORD_B"
            label: controller.texts[7]
            placeholder: controller.texts[3]
            value: controller.PASSWORD_B
            focusField: controller.focusField
            secret: true
            onEdited: (text) => controller.PASSWORD_B = text
            onAccepted: controller.enterPressed("PASSWORD_B")
        }
        HButton {
            objectName: "UID_UPDATE_PASSWORD_BTN"
            width: parent.width
            height: 44
            text: controller.texts[4]
            font.pixelSize: 16
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: controller.UID_UPDATE_PASSWORD_BTN_CLICK()
            onClicked: controller.UID_UPDATE_PASSWORD_BTN_CLICK()
        }
    }
}
