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
        function onScrollToTop() { show.positionViewAtBeginning() }
    }

    // The scroller's rows are made as they come into view: a host may have tens of thousands of
    // gifts, one row each, and no layout holds them all.
    ListView {
        id: show
        objectName: "SHOW"
        width: parent.width
        height: parent.height - buttons.height
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // The keyboard walks the rows: arrows by a row, Page Up/Down by a page.
        activeFocusOnTab: true
        // A screen reader names the scroll bar by the screen it moves.
        ScrollBar.vertical: ScrollBar { Accessible.name: screen.controller.title }
        model: screen.controller.rows

        FontMetrics {
            id: giftFont
            font.pixelSize: 12
        }

        delegate: Item {
            id: row
            required property int index
            required property string kind
            required property string name
            required property string markup
            required property string text
            required property string source
            width: show.width
            height: kind === "photo" ? (photo.item && photo.item.visible ? photo.item.height + 8 : 0)
                                     : (line.visible ? line.height : 0)

            Text {
                id: line
                objectName: row.kind === "photo" ? "" : row.name
                visible: row.kind !== "photo" && row.text !== ""
                x: 10
                width: row.width - 20
                topPadding: row.index === 0 ? 8 : 0
                // A block is followed by a gap; a gift's line by an empty line, as in one block.
                bottomPadding: row.kind === "gift" ? giftFont.height : 8
                text: row.kind === "block" ? row.markup : row.text
                // Our markup around values that are escaped before they are placed in it; a gift's
                // line is plain text in the block's size and colour.
                textFormat: row.kind === "block" ? Text.RichText : Text.PlainText
                font.pixelSize: 12
                color: "#000000"
                wrapMode: Text.Wrap
                Accessible.role: Accessible.StaticText
                Accessible.name: row.text
            }

            Loader {
                id: photo
                active: row.kind === "photo"
                x: 10
                width: row.width - 20
                sourceComponent: PhotoImage {
                    objectName: row.name
                    visible: row.source !== ""
                    x: (photo.width - width) / 2
                    width: Math.min(photo.width, 480)
                    height: visible ? Math.round(width * 3 / 4) : 0
                    source: row.source
                    placeholder: "qrc:/Nova/comps/assets/default_icon.svg"
                    Accessible.role: Accessible.Graphic
                    Accessible.name: "相片" + row.name.substring(4)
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
