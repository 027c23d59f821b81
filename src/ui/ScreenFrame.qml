// The frame every screen shares: its action bar (back button, title, room for the screen's own
// action buttons) over the screen's content. Layout only; the controller decides.
import QtQuick
import QtQuick.Controls

Item {
    id: frame

    //! The screen's controller (a View).
    property QtObject view
    //! Whether the action bar shows the back button.
    property bool hasBack: true
    //! Whether the action bar is shown at all.
    property bool hasActionBar: true
    //! The label the screen reader gives the back button.
    property string backName: "返回"
    //! Buttons on the right of the action bar.
    property alias actions: actionRow.data
    //! Buttons on the left of the action bar, for a screen without the back button.
    property alias navigation: navigationRow.data
    //! The screen's own content, below the action bar.
    default property alias content: body.data
    readonly property real barHeight: hasActionBar ? 44 : 0

    anchors.fill: parent
    state: view ? view.state : ""

    // The controller names the input that takes the keyboard; asking again for the same one (after
    // a notice took it away) gives it back too.
    Connections {
        target: frame.view
        function onFocusFieldChanged() { frame.placeFocus() }
    }
    onVisibleChanged: placeFocus()
    Component.onCompleted: placeFocus()

    function placeFocus() {
        if (!view || !visible || view.focusField === "")
            return
        const input = findInput(body, view.focusField)
        if (input)
            input.forceActiveFocus()
    }
    function findInput(item, name) {
        for (let i = 0; i < item.children.length; ++i) {
            const child = item.children[i]
            if (child.objectName === name && child.activeFocusOnPress !== undefined)
                return child
            const inner = findInput(child, name)
            if (inner)
                return inner
        }
        return null
    }

    Rectangle {
        anchors.fill: parent
        color: "#FFFFFF"
    }

    Rectangle {
        id: bar
        objectName: "actionBar"
        visible: frame.hasActionBar
        width: parent.width
        height: frame.barHeight
        gradient: Gradient {
            GradientStop { position: 0; color: "#4A4A4A" }
            GradientStop { position: 1; color: "#1E1E1E" }
        }

        BarButton {
            id: backButton
            objectName: "backButton"
            visible: frame.hasBack
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            icon.source: "qrc:/Nova/icons/ICON_BTN_BACK.svg"
            background: NAVIGATION_CONTENT_BUTTON_SKIN {}
            Accessible.role: Accessible.Button
            Accessible.name: frame.backName
            Accessible.onPressAction: frame.view.back()
            onClicked: frame.view.back()
        }

        Row {
            id: navigationRow
            objectName: "navigationRow"
            visible: !frame.hasBack
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height
        }

        Text {
            objectName: "title"
            anchors.centerIn: parent
            width: parent.width - 2 * 88
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            // A long title on a narrow screen gets smaller before it is cut.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            text: frame.view ? frame.view.title : ""
            textFormat: Text.PlainText
            color: "#FFFFFF"
            font.pixelSize: 17
            font.bold: true
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Row {
            id: actionRow
            objectName: "actionRow"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height
        }
    }

    Item {
        id: body
        objectName: "body"
        y: frame.barHeight
        width: parent.width
        height: parent.height - frame.barHeight
        clip: true
    }
}
