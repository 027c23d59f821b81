// The busy indicator the loading overlay and waiting screens show: a ring of eight light dots whose
// brightest dot steps a place around the ring every 125 ms. It steps, not turns: an animation
// redraws the whole window every frame, and without a GPU that costs whole processor cores for as
// long as a wait lasts; eight steps a second read as the same turning ring.
import QtQuick
import QtQuick.Controls
import Nova

BusyIndicator {
    id: control
    padding: 0
    implicitWidth: 64
    implicitHeight: 64
    contentItem: Item {
        id: ring
        implicitWidth: 64
        implicitHeight: 64
        // The dot that shines brightest; the seven before it fade behind it.
        BusyStep {
            id: lead
            running: control.running && control.visible
        }
        Repeater {
            model: 8
            Rectangle {
                required property int index
                width: ring.width / 6
                height: width
                radius: width / 2
                color: "#FFFFFF"
                opacity: 0.25 + 0.75 * ((index - lead.step + 15) % 8) / 7
                x: ring.width / 2 - width / 2 + (ring.width / 2 - width) * Math.cos(index * Math.PI / 4)
                y: ring.height / 2 - height / 2 + (ring.height / 2 - height) * Math.sin(index * Math.PI / 4)
            }
        }
    }
}
