// The layers of the two push-button skins, bottom to top: shadow, fill, lowlight, highlight, the
// highlight stroke or the two pressed strokes, border. Colours are properties the states change.
import QtQuick

Item {
    id: skin

    //! The button drawn: its pressed, hovered and enabled decide the state.
    property Item control: null
    //! The button's "cornerRadius" style, read at every redraw.
    property real cornerRadius: 2
    //! The button's chrome colour: tints every layer; the label, drawn by the button, stays as it is.
    property color chromeColor: "transparent"

    property color shadow1: Qt.rgba(0, 0, 0, 0.06)
    property color shadow2: Qt.rgba(0, 0, 0, 0.22)
    property color fill1: "#FFFFFF"
    property color fill2: "#D8D8D8"
    property color lowlight1: Qt.rgba(0, 0, 0, 0)
    property color lowlight2: Qt.rgba(0, 0, 0, 0.0627)
    property color highlight1: Qt.rgba(1, 1, 1, 0.33)
    property color highlight2: Qt.rgba(1, 1, 1, 0)
    property color highlightStroke1: Qt.rgba(1, 1, 1, 1)
    property color highlightStroke2: Qt.rgba(1, 1, 1, 0.35)
    property color border1: Qt.rgba(0, 0, 0, 0.5625)
    property color border2: Qt.rgba(0, 0, 0, 0.75)
    property bool pressedStrokes: false

    function tint(c) {
        return chromeColor.a > 0 ? Qt.tint(c, Qt.rgba(chromeColor.r, chromeColor.g, chromeColor.b, 0.35 * c.a)) : c
    }

    implicitWidth: 21
    implicitHeight: 21
    state: !control ? "up" : !control.enabled ? "disabled" : control.pressed ? "down" : control.hovered ? "over" : "up"

    Rectangle {
        objectName: "shadow"
        x: -1; y: -1
        width: parent.width + 2; height: parent.height + 2
        radius: skin.cornerRadius + 1
        gradient: Gradient {
            GradientStop { position: 0; color: skin.tint(skin.shadow1) }
            GradientStop { position: 1; color: skin.tint(skin.shadow2) }
        }
    }
    Rectangle {
        objectName: "fill"
        anchors.fill: parent
        anchors.margins: 1
        radius: skin.cornerRadius
        gradient: Gradient {
            GradientStop { position: 0; color: skin.tint(skin.fill1) }
            GradientStop { position: 1; color: skin.tint(skin.fill2) }
        }
    }
    Rectangle {
        objectName: "lowlight"
        anchors.fill: parent
        anchors.margins: 1
        radius: skin.cornerRadius
        gradient: Gradient {
            GradientStop { position: 0; color: skin.tint(skin.lowlight1) }
            GradientStop { position: 1; color: skin.tint(skin.lowlight2) }
        }
    }
    Rectangle {
        objectName: "highlight"
        x: 1; y: 1
        width: parent.width - 2; height: (parent.height - 2) / 2
        radius: skin.cornerRadius
        gradient: Gradient {
            GradientStop { position: 0; color: skin.tint(skin.highlight1) }
            GradientStop { position: 1; color: skin.tint(skin.highlight2) }
        }
    }
    Rectangle {
        objectName: "highlightStroke"
        visible: !skin.pressedStrokes
        anchors.fill: parent
        anchors.margins: 2
        radius: Math.max(0, skin.cornerRadius - 1)
        color: "transparent"
        border.width: 1
        border.color: skin.tint(skin.highlightStroke1)
        opacity: skin.highlightStroke2.a
    }
    Rectangle {
        objectName: "hldownstroke1"
        visible: skin.pressedStrokes
        anchors.fill: parent
        anchors.margins: 1
        radius: skin.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: skin.tint(Qt.rgba(0, 0, 0, 0.0627))
    }
    Rectangle {
        objectName: "hldownstroke2"
        visible: skin.pressedStrokes
        anchors.fill: parent
        anchors.margins: 2
        radius: Math.max(0, skin.cornerRadius - 1)
        color: "transparent"
        border.width: 1
        border.color: skin.tint(Qt.rgba(0, 0, 0, 0.09))
    }
    Rectangle {
        objectName: "border"
        anchors.fill: parent
        radius: skin.cornerRadius
        color: "transparent"
        border.width: 1
        border.color: skin.tint(Qt.rgba(0, 0, 0, (skin.border1.a + skin.border2.a) / 2))
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            radius: Math.max(0, skin.cornerRadius - 1)
            color: "transparent"
            border.width: 0
        }
    }
}
