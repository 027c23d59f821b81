// The icon ICON_BTN_BACK: a vector picture of fixed size.
import QtQuick

Image {
    source: "qrc:/Nova/icons/ICON_BTN_BACK.svg"
    width: 18
    height: 18
    sourceSize: Qt.size(18, 18)
}
