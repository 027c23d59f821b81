// One screen's place in the window. Its QML is made the first time the home view shows it (the
// controller may exist long before, listening on the bus) and kept for the run; it is on display
// while the home view's state names it.
import QtQuick
import Nova

Loader {
    id: slot
    //! The home view's state that shows this screen.
    property string screenState
    //! The screen's QML file, without ".qml".
    property string file
    property QtObject controller: null
    //! Once true, the screen is made ahead of its first showing, hidden, a piece at a time while
    //! the window is idle; showing it before it is done finishes it at once.
    property bool ahead: false
    readonly property bool wanted: controller !== null && Home.state === screenState

    anchors.fill: parent
    active: false
    visible: status === Loader.Ready && Home.state === screenState
    // The Loader is a focus scope: an input's focus inside it lands only while the shown screen's
    // slot holds the active focus.
    onVisibleChanged: if (visible) forceActiveFocus()
    onWantedChanged: load()
    onAheadChanged: load()
    onControllerChanged: load()
    Component.onCompleted: load()

    function load() {
        if (active) {
            if (wanted && status === Loader.Loading && progress >= 1) {
                // The file is compiled and the screen half made: the rest is made at once.
                asynchronous = false
            } else if (wanted && status === Loader.Loading) {
                // Turning a background load synchronous midway loses the screen's controller
                // while its file is still compiling; it is made again here, at once.
                active = false
                asynchronous = false
                setSource("qrc:/Nova/" + file + ".qml", { "controller": controller })
                active = true
            }
        } else if (wanted || (ahead && controller !== null)) {
            asynchronous = !wanted
            setSource("qrc:/Nova/" + file + ".qml", { "controller": controller })
            active = true
        }
    }
}
