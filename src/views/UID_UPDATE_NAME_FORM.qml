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
            // The reader hears the two choices as one group, named as the hub names the choice.
            Accessible.role: Accessible.Grouping
            Accessible.name: controller.sexCaption
            Repeater {
                model: controller.BTNBAR
                delegate: Button {
                    id: choice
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
                    // Quick Controls 6.4 reads a checkable button as a check box whatever role it
                    // is given: the reading below is what a screen reader reads and drives instead.
                    Accessible.ignored: true
                    // A tap, a key or a toggle each change `checked`; the bar is built anew on every
                    // choice, so untoggling the chosen one chooses it again.
                    onCheckedChanged: if (checked !== modelData.selected) controller.BTNBAR_CHANGE(index)

                    // The choice as a screen reader reads it: a radio button of the sex group,
                    // checked as the button is. The reader's focus is handed to the button.
                    Item {
                        objectName: choice.objectName + "_READING"
                        anchors.fill: parent
                        activeFocusOnTab: false
                        onActiveFocusChanged: if (activeFocus) choice.forceActiveFocus()
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: choice.modelData.label
                        Accessible.checkable: true
                        Accessible.checked: choice.checked
                        Accessible.focusable: true
                        Accessible.focused: choice.activeFocus
                        Accessible.onPressAction: controller.BTNBAR_CHANGE(choice.index)
                        Accessible.onToggleAction: controller.BTNBAR_CHANGE(choice.index)
                    }
                    // The style's own mark, a tinted edge, is too faint to find.
                    FocusFrame {}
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
