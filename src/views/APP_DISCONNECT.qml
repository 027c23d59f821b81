// The network-lost screen: a picture, the busy indicator and two lines; no buttons.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "APP_DISCONNECT"
    required property APP_DISCONNECTController controller
    view: controller
    hasActionBar: false

    Rectangle {
        anchors.fill: parent
        color: "#1D2434"
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 40
        spacing: 18

        Image {
            objectName: "PICTURE"
            anchors.horizontalCenter: parent.horizontalCenter
            source: "qrc:/Nova/views/APP_DISCONNECT.svg"
            width: Math.min(160, screen.width / 2)
            height: width
            sourceSize: Qt.size(320, 320)
        }
        BusyIndicatorPiece {
            objectName: "LOADING"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 48
            height: 48
            visible: screen.controller.LOADING
            running: visible
            Accessible.role: Accessible.Animation
            Accessible.name: screen.controller.loadingLabel
        }
        Text {
            objectName: "TEXT1"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: screen.controller.text1
            textFormat: Text.PlainText
            color: "#FFFFFF"
            font.pixelSize: 22
            font.bold: true
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Text {
            objectName: "TEXT2"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: screen.controller.text2
            textFormat: Text.PlainText
            color: "#C8D0DE"
            font.pixelSize: 15
            wrapMode: Text.Wrap
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
    }
}
