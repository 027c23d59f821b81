// The skin of the dialogs' buttons: the push-button layers with the dialogs' over and down looks.
import QtQuick

GradientButtonSkin {
    id: skin
    states: [
        State {
            name: "over"
            PropertyChanges {
                target: skin
                fill1: "#BBBDBD"
                highlight1: Qt.rgba(1, 1, 1, 0.22)
                highlight2: Qt.rgba(1, 1, 1, 0.22)
                highlightStroke1: Qt.rgba(1, 1, 1, 0.22)
                highlightStroke2: Qt.rgba(1, 1, 1, 0.22)
            }
        },
        State {
            name: "down"
            PropertyChanges {
                target: skin
                shadow1: Qt.rgba(1, 1, 1, 0)
                shadow2: Qt.rgba(1, 1, 1, 0.5)
                fill1: "#AAAAAA"
                highlight1: Qt.rgba(1, 1, 1, 0.12)
                border1: Qt.rgba(0, 0, 0, 0.6375)
                border2: Qt.rgba(0, 0, 0, 0.85)
                pressedStrokes: true
            }
        },
        State {
            name: "disabled"
            PropertyChanges { target: skin; opacity: 0.5 }
        }
    ]
}
