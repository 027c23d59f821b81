// The keyboard's mark on a control: drawn over its parent while that holds the active focus. A
// button that a click focused shows none, as the pointer already says where it is; one that Tab
// or the screen itself focused does. The dark inner line keeps the mark readable on the light
// faces of the push buttons, the blue one on the dark action bars.
import QtQuick

Rectangle {
    anchors.fill: parent
    // Items of our own have no focus reason: theirs is never the mouse's.
    visible: parent.activeFocus && parent.focusReason !== Qt.MouseFocusReason
    color: "transparent"
    border.color: "#4A90D9"
    border.width: 2
    radius: 2

    Rectangle {
        anchors.fill: parent
        anchors.margins: 2
        color: "transparent"
        border.color: "#0B3D78"
        border.width: 1
    }
}
