// Registration, step 2.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "UID_REG2_FORM"
    required property UID_REG2_FORMController controller
    view: controller

    actions: BarButton {
        objectName: "BTN_NEXT"
        text: controller.texts[5]
        Accessible.onPressAction: controller.UID_REG_BTN_CLICK()
        onClicked: controller.UID_REG_BTN_CLICK()
    }

    Column {
        objectName: "REG_GROUP"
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
    }
}
