import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    width: 320
    height: 480
    visible: true
    color: "black"
    title: "NOVA528"
}
