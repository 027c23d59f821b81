// Registration, step 1.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "UID_REG1_FORM"
    required property UID_REG1_FORMController controller
    view: controller

    actions: BarButton {
        objectName: "BTN_NEXT"
        text: controller.texts[1]
        Accessible.onPressAction: controller.UID_REG_BTN_CLICK()
        onClicked: controller.UID_REG_BTN_CLICK()
    }

    Flickable {
        anchors.fill: parent
        contentHeight: group.implicitHeight + 40
        clip: true

        Column {
            id: group
            objectName: "REG_GROUP"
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
            FormField {
                width: parent.width
                name: "PASSWORDR"
                label: controller.texts[6]
                placeholder: controller.texts[7]
                value: controller.PASSWORDR
                focusField: controller.focusField
                secret: true
                onEdited: (text) => controller.PASSWORDR = text
                onAccepted: controller.enterPressed("PASSWORDR")
            }
            CheckBox {
                objectName: "AGREE_RULE"
                text: controller.texts[8]
                checked: controller.AGREE_RULE
                font.pixelSize: 15
                Accessible.role: Accessible.CheckBox
                Accessible.name: text
                Accessible.checked: checked
                // A screen reader's toggle sets `checked` without a `toggled`: follow `checked` itself.
                onCheckedChanged: if (controller.AGREE_RULE !== checked) controller.AGREE_RULE = checked
                // The style's own mark, a tinted box edge, is too faint to find.
                FocusFrame {}
            }
            Text {
                objectName: "SHOW_RULE"
                activeFocusOnTab: true
                text: controller.texts[9]
                textFormat: Text.PlainText
                color: "#1B5FB0"
                font.pixelSize: 15
                font.underline: true
                Accessible.role: Accessible.Link
                Accessible.name: text
                Accessible.onPressAction: controller.SHOW_RULE_BTN_CLICK()
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -8
                    onClicked: controller.SHOW_RULE_BTN_CLICK()
                }
                FocusFrame { anchors.margins: -3 }
            }
        }
    }
}
