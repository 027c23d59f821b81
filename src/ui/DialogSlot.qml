// One dialog's place in the window: its pop-up is made the first time its controller opens and
// kept for the run, so a start pays for no dialog it does not show.
import QtQuick

Loader {
    //! The dialog's QML file, without ".qml".
    property string file
    //! The dialog's controller (of the facade); the pop-up binds to it itself.
    property QtObject controller: null
    readonly property bool wanted: controller !== null && controller.isOpen

    active: false
    onWantedChanged: if (wanted && !active) { source = "qrc:/Nova/" + file + ".qml"; active = true }
    Component.onCompleted: if (wanted && !active) { source = "qrc:/Nova/" + file + ".qml"; active = true }
}
