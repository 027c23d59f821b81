// The icon ICON_CHAT_MIC2: a vector picture of fixed size.
import QtQuick

Image {
    source: "qrc:/Nova/icons/chat/ICON_CHAT_MIC2.svg"
    width: 32
    height: 32
    sourceSize: Qt.size(32, 32)
}
