// The display name and sex form.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "UID_UPDATE_NAME_FORM"
    required property UID_UPDATE_NAME_FORMController controller
    view: controller

    Column {
        x: 16
        y: 20
        width: parent.width - 32
        spacing: 12

        FormField {
            width: parent.width
            name: "NAME"
            label: controller.texts[1]
            placeholder: controller.texts[2]
            value: controller.NAME
            focusField: controller.focusField
            onEdited: (text) => controller.NAME = text
            onAccepted: controller.enterPressed()
        }

        Row {
            id: bar
            objectName: "BTNBAR"
            width: parent.width
            height: 44
            Repeater {
                model: controller.BTNBAR
                delegate: Button {
                    required property var modelData
                    required property int index
                    objectName: "BTNBAR_" + index
                    width: bar.width / 2
                    height: bar.height
                    checkable: true
                    checked: modelData.selected
                    icon.source: "qrc:/Nova/icons/sex/" + modelData.icon + ".svg"
                    icon.color: "transparent"
                    text: modelData.label
                    font.pixelSize: 15
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelData.label
                    Accessible.checked: modelData.selected
                    Accessible.onPressAction: controller.BTNBAR_CHANGE(index)
                    Accessible.onToggleAction: controller.BTNBAR_CHANGE(index)
                    onClicked: controller.BTNBAR_CHANGE(index)
                }
            }
        }

        HButton {
            objectName: "UID_UPDATE_NAME_BTN"
            width: parent.width
            height: 44
            text: controller.texts[3]
            font.pixelSize: 16
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: controller.UID_UPDATE_NAME_BTN_CLICK()
            onClicked: controller.UID_UPDATE_NAME_BTN_CLICK()
        }
    }
}
