// The busy indicator the loading overlay and waiting screens show: a turning ring of light dots.
import QtQuick
import QtQuick.Controls

BusyIndicator {
    id: control
    padding: 0
    implicitWidth: 64
    implicitHeight: 64
    contentItem: Item {
        id: ring
        implicitWidth: 64
        implicitHeight: 64
        Repeater {
            model: 8
            Rectangle {
                required property int index
                width: ring.width / 6
                height: width
                radius: width / 2
                color: "#FFFFFF"
                opacity: 0.25 + 0.75 * index / 7
                x: ring.width / 2 - width / 2 + (ring.width / 2 - width) * Math.cos(index * Math.PI / 4)
                y: ring.height / 2 - height / 2 + (ring.height / 2 - height) * Math.sin(index * Math.PI / 4)
            }
        }
        RotationAnimator on rotation {
            running: control.running && control.visible
            from: 0
            to: 360
            duration: 1200
            loops: Animation.Infinite
        }
    }
}
