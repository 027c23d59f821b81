// The icon ICON_CHAT_TURN: a vector picture of fixed size.
import QtQuick

Image {
    source: "qrc:/Nova/icons/chat/ICON_CHAT_TURN.svg"
    width: 32
    height: 32
    sourceSize: Qt.size(32, 32)
}
