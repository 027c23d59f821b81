// The icon ICON_SORT_AID2_21: a vector picture of fixed size.
import QtQuick

Image {
    source: "qrc:/Nova/icons/sort/ICON_SORT_AID2_21.svg"
    width: 21
    height: 21
    sourceSize: Qt.size(21, 21)
}
