// The member data hub: six rows, each a touch area with caption, value and press highlight.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "UID_SETUP_FORM"
    required property UID_SETUP_FORMController controller
    view: controller

    Flickable {
        anchors.fill: parent
        contentHeight: rowsColumn.implicitHeight + 24
        clip: true

        Column {
            id: rowsColumn
            x: 12
            y: 12
            width: parent.width - 24

            Repeater {
                model: controller.rows
                delegate: Item {
                    id: rowItem
                    required property var modelData
                    width: rowsColumn.width
                    height: 52

                    Rectangle {
                        anchors.fill: parent
                        color: "#FFFFFF"
                        border.color: "#DDDDDD"
                    }
                    Rectangle {
                        objectName: rowItem.modelData.name
                        anchors.fill: parent
                        color: "#E4E4E4"
                        visible: area.pressed && area.containsMouse
                    }
                    Text {
                        x: 12
                        height: parent.height
                        width: 96
                        verticalAlignment: Text.AlignVCenter
                        text: rowItem.modelData.caption
                        textFormat: Text.PlainText
                        font.pixelSize: 15
                        color: "#333333"
                    }
                    Text {
                        x: 112
                        height: parent.height
                        width: parent.width - x - 34
                        verticalAlignment: Text.AlignVCenter
                        horizontalAlignment: Text.AlignRight
                        text: rowItem.modelData.value
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 15
                        color: "#666666"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                    Image {
                        anchors.right: parent.right
                        anchors.rightMargin: 10
                        anchors.verticalCenter: parent.verticalCenter
                        source: "qrc:/Nova/comps/assets/arrow_right.svg"
                        sourceSize: Qt.size(14, 14)
                    }
                    MouseArea {
                        id: area
                        anchors.fill: parent
                        activeFocusOnTab: true
                        hoverEnabled: true
                        onClicked: controller.ROW_CLICK(rowItem.modelData.name)
                        Accessible.role: Accessible.Button
                        Accessible.name: rowItem.modelData.caption
                        Accessible.description: rowItem.modelData.value
                        Accessible.onPressAction: controller.ROW_CLICK(rowItem.modelData.name)
                        FocusFrame {}
                    }
                }
            }
        }
    }
}
