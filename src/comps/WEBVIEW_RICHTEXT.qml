// The chat log: a list of finished line blocks, each under a 1-pixel rule. Layout and bindings only.
import QtQuick
import QtQuick.Controls
import Nova

ListView {
    id: list
    objectName: "WEBVIEW"
    required property WEBVIEW_RICHTEXTLog log
    //! A tap on the log; the room decides what it does.
    signal tapped()

    model: log
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { id: bar }
    Accessible.role: Accessible.List
    //! What the screen reader calls the log.
    property string accessibleName
    Accessible.name: accessibleName

    // The user's own move: a drag and the flick after it, a wheel turn, the scroll bar held.
    readonly property bool userMoving: dragging || moving || bar.pressed
    onContentYChanged: log.moved(contentY - originY, height, contentHeight, userMoving)
    onUserMovingChanged: log.moved(contentY - originY, height, contentHeight, userMoving)

    Connections {
        target: list.log
        function onScrollToEnd() { list.positionViewAtEnd() }
    }

    delegate: Column {
        id: row
        required property string kind
        required property string markup
        required property string plain
        required property bool rule
        width: ListView.view.width

        Rectangle {
            visible: row.kind === "top"
            width: parent.width
            height: 10
            color: "#E0E0E0"
        }
        Rectangle {
            visible: row.rule
            width: parent.width
            height: 1
            color: "#E0E0E0"
        }
        Text {
            visible: row.kind !== "top"
            width: parent.width
            leftPadding: 4
            rightPadding: 4
            topPadding: 2
            bottomPadding: 2
            wrapMode: Text.Wrap
            textFormat: Text.RichText
            text: row.markup
            color: "#333333"
            font.pixelSize: 15
            Accessible.role: Accessible.StaticText
            Accessible.name: row.plain
        }
    }

    TapHandler {
        onTapped: list.tapped()
    }
}
