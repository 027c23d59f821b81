// A text button of a screen's action bar.
import QtQuick
import QtQuick.Controls

ToolButton {
    height: 44
    leftPadding: 10
    rightPadding: 10
    palette.buttonText: "#FFFFFF"
    font.pixelSize: 14
    Accessible.role: Accessible.Button
    Accessible.name: text
}
