// A photo from the shared cache with its placeholder under it until the picture is there.
import QtQuick
import Nova

Item {
    id: root
    property alias source: photo.source
    property alias delay: photo.delay
    property alias status: photo.status
    property string placeholder: ""

    Image {
        objectName: "placeholder"
        anchors.fill: parent
        visible: photo.showPlaceholder && root.placeholder !== ""
        source: root.placeholder
        sourceSize: Qt.size(width, height)
        fillMode: Image.PreserveAspectFit
    }
    CachedImage {
        id: photo
        anchors.fill: parent
    }
}
