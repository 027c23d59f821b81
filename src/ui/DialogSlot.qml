// One dialog's place in the window: its pop-up is made the first time its controller opens and
// kept for the run, so a start pays for no dialog it does not show.
import QtQuick

Loader {
    //! The dialog's QML file, without ".qml".
    property string file
    //! The dialog's controller (of the facade); the pop-up binds to it itself.
    property QtObject controller: null
    //! Once true, the pop-up is made ahead of its first opening, closed, a piece at a time while
    //! the window is idle; opening it before it is done finishes it at once.
    property bool ahead: false
    readonly property bool wanted: controller !== null && controller.isOpen

    active: false
    onWantedChanged: load()
    onAheadChanged: load()
    Component.onCompleted: load()

    function load() {
        if (active) {
            if (wanted)
                asynchronous = false
        } else if (wanted || ahead) {
            asynchronous = !wanted
            source = "qrc:/Nova/" + file + ".qml"
            active = true
        }
    }
}
