// The screens' push button: optional label and icon, drawn by HButtonSkin with corner radius 2,
// and the keyboard's mark while Tab has it.
import QtQuick
import QtQuick.Controls

Button {
    id: button
    property real cornerRadius: 2
    property color chromeColor: "transparent"

    implicitWidth: Math.max(21, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(21, implicitContentHeight + topPadding + bottomPadding)
    padding: 6
    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: iconImage.visible && labelText.visible ? 4 : 0
            Image {
                id: iconImage
                anchors.verticalCenter: parent.verticalCenter
                visible: button.icon.source.toString() !== ""
                source: button.icon.source
            }
            Text {
                id: labelText
                anchors.verticalCenter: parent.verticalCenter
                visible: button.text !== ""
                text: button.text
                textFormat: Text.PlainText
                color: "#1A1A1A"
                font: button.font
            }
        }
    }
    background: HButtonSkin {
        control: button
        cornerRadius: button.cornerRadius
        chromeColor: button.chromeColor
    }

    FocusFrame {}
}
