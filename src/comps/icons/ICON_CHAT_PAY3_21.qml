// The icon ICON_CHAT_PAY3_21: a vector picture of fixed size.
import QtQuick

Image {
    source: "qrc:/Nova/icons/chat/ICON_CHAT_PAY3_21.svg"
    width: 21
    height: 21
    sourceSize: Qt.size(21, 21)
}
