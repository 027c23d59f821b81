// The icon ICON_ALERT_CLOSE: a vector picture of fixed size.
import QtQuick

Image {
    source: "qrc:/Nova/icons/ICON_ALERT_CLOSE.svg"
    width: 21
    height: 21
    sourceSize: Qt.size(21, 21)
}
