// The log-in form.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "UID_LOGON_FORM"
    required property UID_LOGON_FORMController controller
    view: controller
    hasBack: controller.hasBack

    actions: BarButton {
        objectName: "FORGET_BTN"
        text: controller.texts[1]
        Accessible.onPressAction: controller.FORGET_BTN_CLICK()
        onClicked: controller.FORGET_BTN_CLICK()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 40
        clip: true

        Column {
            id: column
            objectName: "LOGIN_FORM"
            x: 16
            y: 20
            width: parent.width - 32
            spacing: 12

            FormField {
                width: parent.width
                name: "NICKNAME"
                label: controller.texts[2]
                placeholder: controller.texts[3]
                value: controller.NICKNAME
                focusField: controller.focusField
                inputHints: Qt.ImhPreferLatin | Qt.ImhNoAutoUppercase
                onEdited: (text) => controller.NICKNAME = text
                onAccepted: controller.enterPressed("NICKNAME")
            }
            FormField {
                width: parent.width
                name: "PASSWORD"
                label: controller.texts[4]
                placeholder: controller.texts[5]
                value: controller.PASSWORD
                focusField: controller.focusField
                secret: true
                onEdited: (text) => controller.PASSWORD = text
                onAccepted: controller.enterPressed("PASSWORD")
            }
            HButton {
                objectName: "UID_LOGON_BTN"
                width: parent.width
                height: 44
                text: controller.texts[6]
                font.pixelSize: 16
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: controller.UID_LOGON_BTN_CLICK()
                onClicked: controller.UID_LOGON_BTN_CLICK()
            }
            HButton {
                objectName: "FMS_BTN"
                width: parent.width
                height: 44
                text: controller.texts[7]
                font.pixelSize: 16
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: controller.FMS_BTN_CLICK()
                onClicked: controller.FMS_BTN_CLICK()
            }
        }
    }
}
