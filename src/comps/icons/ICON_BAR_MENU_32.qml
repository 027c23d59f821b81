// The icon ICON_BAR_MENU_32: a vector picture of fixed size.
import QtQuick

Image {
    source: "qrc:/Nova/icons/ICON_BAR_MENU_32.svg"
    width: 32
    height: 32
    sourceSize: Qt.size(32, 32)
}
