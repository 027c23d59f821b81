// A few pixels of the room's video band, its picture and outlined text, drawn once under the screens
// while a host list is shown: the first room's picture then finds the graphics pipelines it needs
// (a clipped picture in the decoders' format, outlined text) already built. Layout only; the home
// view decides when.
import QtQuick
import QtMultimedia
import Nova

Rectangle {
    width: 8
    height: 8
    color: "#000000"
    clip: true

    VideoOutput {
        anchors.fill: parent
        Component.onCompleted: Home.warmUpVideo(videoSink)
    }
    Text {
        text: "字"
        color: "#FFFFFF"
        style: Text.Outline
        styleColor: "#000000"
        font.pixelSize: 14
    }
}
