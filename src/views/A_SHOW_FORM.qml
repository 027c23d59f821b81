// A host's profile with its photo pages and gifts.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "A_SHOW_FORM"
    required property A_SHOW_FORMController controller
    view: controller

    Connections {
        target: screen.controller
        function onScrollToTop() { show.contentY = 0 }
    }

    Flickable {
        id: show
        objectName: "SHOW"
        width: parent.width
        height: parent.height - buttons.height
        contentWidth: width
        contentHeight: column.height + 16
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // The keyboard scrolls the page: arrows by a line, Page Up/Down by a page.
        activeFocusOnTab: true
        // A screen reader names the scroll bar by the screen it moves.
        ScrollBar.vertical: ScrollBar { Accessible.name: screen.controller.title }

        Column {
            id: column
            x: 10
            y: 8
            width: show.width - 20
            spacing: 8

            Repeater {
                model: screen.controller.blocks
                Text {
                    required property var modelData
                    objectName: modelData.id
                    width: column.width
                    visible: modelData.text !== ""
                    text: modelData.markup
                    // Our markup around values that are escaped before they are placed in it.
                    textFormat: Text.RichText
                    wrapMode: Text.Wrap
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.text
                }
            }

            Repeater {
                model: screen.controller.photos
                PhotoImage {
                    required property string modelData
                    required property int index
                    objectName: "A_PH" + (index + 1)
                    visible: modelData !== ""
                    x: (column.width - width) / 2
                    width: Math.min(column.width, 480)
                    height: visible ? Math.round(width * 3 / 4) : 0
                    source: modelData
                    placeholder: "qrc:/Nova/comps/assets/default_icon.svg"
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "相片" + (index + 1)
                }
            }
        }
    }

    Row {
        id: buttons
        objectName: "buttons"
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        height: 48
        HButton {
            objectName: "BTN_FAV"
            width: screen.controller.buttonWidth(screen.width)
            height: parent.height
            text: screen.controller.favouriteLabel
            Accessible.name: text
            Accessible.onPressAction: screen.controller.A_MY_BTN_EVENT()
            onClicked: screen.controller.A_MY_BTN_EVENT()
        }
        HButton {
            objectName: "BTN_GIFT"
            width: screen.controller.buttonWidth(screen.width)
            height: parent.height
            text: screen.controller.giftLabel
            Accessible.name: text
            Accessible.onPressAction: screen.controller.A_GIFT_BTN_EVENT()
            onClicked: screen.controller.A_GIFT_BTN_EVENT()
        }
        HButton {
            objectName: "BTN_GO"
            width: screen.controller.buttonWidth(screen.width)
            height: parent.height
            text: screen.controller.roomLabel
            Accessible.name: text
            Accessible.onPressAction: screen.controller.CHAT_BTN_EVENT()
            onClicked: screen.controller.CHAT_BTN_EVENT()
        }
    }
}
