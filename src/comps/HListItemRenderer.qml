// A host row: photo, name, AID, prices, microphone and rating marks, state band.
import QtQuick
import Nova

Item {
    id: row
    //! The list's item (a RoomModel); lists bind it to the row's model data.
    property var record: null
    //! The row style "iconDelay": milliseconds before a new photo is asked for.
    property int iconDelay: 0
    readonly property QtObject controller: c

    implicitWidth: 320
    implicitHeight: 84

    HListItemRendererController {
        id: c
        data: row.record
    }

    Rectangle {
        anchors.fill: parent
        color: "#FFFFFF"
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: "#DDDDDD"
        }
    }

    PhotoImage {
        id: photo
        objectName: "IMG"
        x: 8
        y: 8
        width: 68
        height: 68
        source: c.iconField
        placeholder: c.iconPlaceholder
        delay: row.iconDelay
    }

    Column {
        x: photo.x + photo.width + 10
        y: 8
        width: row.width - x - 108
        spacing: 2
        Text {
            objectName: "L1"
            width: parent.width
            text: c.L1
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 16
            font.bold: true
            color: "#222222"
        }
        Row {
            spacing: 6
            Text {
                objectName: "L2"
                text: c.L2
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: "#777777"
            }
            Image {
                visible: c.R3 !== ""
                source: "qrc:/Nova/comps/assets/ICON_MICICON_MIC.svg"
                sourceSize: Qt.size(14, 14)
            }
            Text {
                objectName: "R3"
                text: c.R3
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.bold: true
                color: c.R3Color
            }
            Text {
                objectName: "AR4"
                text: c.AR4
                textFormat: Text.PlainText
                font.pixelSize: 12
                font.bold: true
                color: c.AR4Color
            }
        }
    }

    Rectangle {
        id: band
        objectName: "LSTAT_COLOR"
        anchors.right: arrow.left
        anchors.rightMargin: 4
        y: 8
        width: 98
        height: 68
        radius: 4
        color: c.bandColor
        opacity: c.bandOpacity
    }
    Column {
        anchors.centerIn: band
        spacing: 3
        Text {
            objectName: "LSTAT"
            anchors.horizontalCenter: parent.horizontalCenter
            text: c.LSTAT
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.bold: true
            color: c.LSTATColor
        }
        Text {
            objectName: "AC1"
            anchors.horizontalCenter: parent.horizontalCenter
            text: c.AC1
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: c.priceColor
        }
        Text {
            objectName: "AC2"
            anchors.horizontalCenter: parent.horizontalCenter
            text: c.AC2
            textFormat: Text.PlainText
            font.pixelSize: 11
            color: c.priceColor
        }
    }
    Image {
        id: arrow
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/Nova/comps/assets/arrow_right.svg"
        sourceSize: Qt.size(12, 18)
    }
}
