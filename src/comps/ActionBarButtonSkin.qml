// The action-bar button skin: nothing behind the button when up, the pressed drawing when down.
// It has no hovered look: the bar's white labels read the same under a pointer.
import QtQuick

Item {
    id: skin
    //! What is pressed: the button it is the background of, or a tap area of an action-bar item.
    property Item control: parent
    //! Space between icon and label, and the inner margins the buttons use.
    readonly property int gap: 2
    readonly property int paddingLeft: 5
    readonly property int paddingRight: 5
    readonly property int paddingTop: 0
    readonly property int paddingBottom: 0
    readonly property int borderThickness: 1

    implicitWidth: 32
    implicitHeight: 43
    state: control && control.pressed ? "down" : "up"

    Image {
        objectName: "TransparentButton_down"
        visible: skin.state === "down"
        x: -1
        width: parent.width + 1
        height: parent.height
        source: "qrc:/Nova/icons/TransparentButton_down.svg"
        sourceSize: Qt.size(width, height)
    }
}
