// The busy indicator the loading overlay and waiting screens show.
import QtQuick
import QtQuick.Controls

BusyIndicator {
    implicitWidth: 56
    implicitHeight: 56
}
