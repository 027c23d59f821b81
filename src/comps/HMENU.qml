// A main-menu row: icon, title and description as the record's TYPE asks.
import QtQuick
import Nova

Item {
    id: row
    //! The list's item (a MENUModel).
    property var record: null
    readonly property QtObject controller: c

    implicitWidth: 320
    implicitHeight: hg.implicitHeight + c.paddingTop + c.paddingBottom
    state: c.state

    HMENUController {
        id: c
        data: row.record
    }

    Rectangle {
        anchors.fill: parent
        color: "#FFFFFF"
    }
    Rectangle {
        id: background
        objectName: "BACKGROUND"
        anchors.fill: parent
        visible: false
        color: "#E4E4E4"
    }

    Row {
        id: hg
        objectName: "HG"
        x: 8
        y: c.paddingTop
        width: row.width - 16
        spacing: 8
        Image {
            id: icon
            objectName: "ICON"
            visible: c.showIcon
            width: 32
            height: 32
            smooth: true
            source: c.showIcon ? c.icon : ""
            sourceSize: Qt.size(32, 32)
            asynchronous: true
        }
        Text {
            id: title
            objectName: "LTITLE"
            visible: c.showTitle
            width: hg.width - (icon.visible ? icon.width + hg.spacing : 0) - (desc.visible ? desc.implicitWidth + hg.spacing : 0)
            height: c.titleHeight
            text: c.title
            textFormat: Text.PlainText
            maximumLineCount: 1
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            // Styles "LTITLE" and "LTITLE SUB_TITLE".
            font.pixelSize: c.titleStyle === "LTITLE" ? 16 : 13
            font.bold: c.titleStyle !== "LTITLE"
            color: c.titleStyle === "LTITLE" ? "#222222" : "#555555"
        }
        Text {
            id: desc
            objectName: "LDESC"
            visible: c.showDesc
            height: 32
            text: c.desc
            textFormat: Text.PlainText
            verticalAlignment: Text.AlignVCenter
            font.pixelSize: 12
            color: "#888888"
        }
    }

    states: [
        State {
            name: "TITLE"
            PropertyChanges { target: background; visible: true }
        },
        State { name: "ITEM" }
    ]
}
