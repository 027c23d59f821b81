// The frame every dialog shares: a dimmed full-screen backdrop with a box of title, message and buttons.
import QtQuick
import QtQuick.Controls

Popup {
    id: frame

    //! The dialog's controller (an AlertDialog of the facade).
    property QtObject controller
    //! Drawn between the title strip and the message (the host photo of the host actions).
    property Component extraContent: null
    //! The title label's name: `L` for a fixed title, `TITLE` where the opener fills it.
    property string titleName: "L"

    parent: Overlay.overlay
    x: 0
    y: 0
    width: controller && controller.width > 0 ? controller.width : (parent ? parent.width : 0)
    height: controller && controller.height > 0 ? controller.height : (parent ? parent.height : 0)
    padding: 0
    modal: true
    dim: false
    closePolicy: Popup.NoAutoClose
    // The keyboard goes with the dialog: typing and Tab stay off the screen behind it.
    focus: true
    enter: null
    exit: null
    visible: controller !== null && controller.isOpen
    z: controller ? controller.stackOrder : 0

    background: Rectangle {
        color: "#000000"
        opacity: 0.4
    }

    contentItem: Item {
        // A screen reader announces the dialog by its title (a Popup itself takes no Accessible).
        Accessible.role: Accessible.Dialog
        Accessible.name: frame.controller ? frame.controller.title : ""

        // The backdrop: a close area where the dialog has two.
        MouseArea {
            objectName: "backdropCloseArea"
            anchors.fill: parent
            onClicked: if (frame.controller.closeAreas >= 2) frame.controller.closeArea()
        }

        Rectangle {
            id: box
            objectName: "box"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 420)
            height: column.implicitHeight
            radius: 6
            color: "#F4F4F4"
            border.color: "#333333"
            clip: true

            // Taps on the box itself are not the backdrop's.
            MouseArea { anchors.fill: parent }

            Column {
                id: column
                width: parent.width

                Rectangle {
                    id: titleStrip
                    objectName: "titleCloseArea"
                    width: parent.width
                    height: 40
                    color: "#3A3A3A"
                    radius: 6

                    Rectangle {
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: parent.radius
                        color: parent.color
                    }
                    Text {
                        objectName: frame.titleName
                        anchors.verticalCenter: parent.verticalCenter
                        x: 12
                        width: parent.width - 56
                        text: frame.controller ? frame.controller.title : ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: "#FFFFFF"
                        font.pixelSize: 16
                        font.bold: true
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Image {
                        objectName: "BTN_CLOSE"
                        anchors.verticalCenter: parent.verticalCenter
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        source: "qrc:/Nova/comps/assets/alert2.svg"
                        sourceSize: Qt.size(21, 21)
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: frame.controller.closeArea()
                        Accessible.role: Accessible.Button
                        Accessible.name: "關閉"
                        Accessible.onPressAction: frame.controller.closeArea()
                    }
                }

                Loader {
                    width: parent.width
                    active: frame.extraContent !== null
                    sourceComponent: frame.extraContent
                }

                Text {
                    objectName: "POP_MSG"
                    visible: frame.controller !== null && frame.controller.hasMessage
                    width: parent.width
                    topPadding: 14
                    bottomPadding: 10
                    leftPadding: 14
                    rightPadding: 14
                    text: frame.controller ? frame.controller.message : ""
                    // Messages may carry what a server sent: never read as markup.
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: "#222222"
                    font.pixelSize: 15
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }

                Item { width: 1; height: 6 }

                Repeater {
                    model: frame.controller ? frame.controller.buttons : []
                    delegate: Item {
                        required property var modelData
                        width: column.width
                        height: 48
                        Button {
                            id: button
                            objectName: modelData.name
                            anchors.centerIn: parent
                            width: parent.width - 28
                            height: 40
                            text: modelData.label
                            contentItem: Text {
                                text: button.text
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                color: "#1A1A1A"
                                font.pixelSize: 15
                            }
                            background: HALERT_Button { control: button }
                            FocusFrame {}
                            Accessible.role: Accessible.Button
                            Accessible.name: modelData.label
                            Accessible.onPressAction: frame.controller.click(modelData.name)
                            onClicked: frame.controller.click(modelData.name)
                        }
                    }
                }

                Item { width: 1; height: 10 }
            }
        }
    }
}
