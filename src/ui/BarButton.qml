// A button of a screen's action bar: a white label and icon on the dark bar, drawn by the bar's
// own skin (the right group's unless the screen sets the left group's), and the keyboard's mark.
import QtQuick
import QtQuick.Controls

ToolButton {
    id: button

    leftPadding: skin.paddingLeft
    rightPadding: skin.paddingRight
    topPadding: skin.paddingTop
    bottomPadding: skin.paddingBottom
    spacing: skin.gap
    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    icon.width: 18
    icon.height: 18
    font.pixelSize: 14

    // The three skins share one set of values; the one drawing this button gives them.
    readonly property Item skin: background
    background: ACTION_CONTENT_BUTTON_SKIN {}

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: iconImage.visible && labelText.visible ? button.spacing : 0
            Image {
                id: iconImage
                anchors.verticalCenter: parent.verticalCenter
                visible: button.icon.source.toString() !== ""
                source: button.icon.source
                sourceSize: Qt.size(button.icon.width, button.icon.height)
            }
            Text {
                id: labelText
                anchors.verticalCenter: parent.verticalCenter
                visible: button.text !== ""
                text: button.text
                textFormat: Text.PlainText
                color: "#FFFFFF"
                font: button.font
            }
        }
    }

    FocusFrame {}

    Accessible.role: Accessible.Button
    Accessible.name: text
}
