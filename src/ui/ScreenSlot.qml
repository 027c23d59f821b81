// One screen's place in the window: its QML is loaded once its controller exists and kept for the
// run; it is on display while the home view's state names it.
import QtQuick
import Nova

Loader {
    id: slot
    //! The home view's state that shows this screen.
    property string screenState
    //! The screen's QML file, without ".qml".
    property string file
    property QtObject controller: null

    anchors.fill: parent
    active: false
    visible: status === Loader.Ready && Home.state === screenState
    onControllerChanged: load()
    Component.onCompleted: load()

    function load() {
        if (controller && !active) {
            setSource("qrc:/Nova/" + file + ".qml", { "controller": controller })
            active = true
        }
    }
}
