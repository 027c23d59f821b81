// The keyboard's mark on a control of our own (a row, a tile, a tab): drawn over its parent while
// that holds the active focus, as Quick Controls mark theirs.
import QtQuick

Rectangle {
    anchors.fill: parent
    visible: parent.activeFocus
    color: "transparent"
    border.color: "#4A90D9"
    border.width: 2
    radius: 2
}
