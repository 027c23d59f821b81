// The icon ICON_SEX_F_16: a vector picture of fixed size.
import QtQuick

Image {
    source: "qrc:/Nova/icons/sex/ICON_SEX_F_16.svg"
    width: 16
    height: 16
    sourceSize: Qt.size(16, 16)
}
