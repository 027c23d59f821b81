// A web page of the service in the in-app web view.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "APP_HTML"
    required property APP_HTMLController controller
    view: controller
    // The terms page's back button is the screens' push button, not an action-bar one.
    hasBack: false
    navigation: Item {
        width: back.width + 12
        height: 44
        HButton {
            id: back
            objectName: "backButton"
            anchors.centerIn: parent
            height: 30
            text: "返回"
            font.pixelSize: 14
            Accessible.role: Accessible.Button
            Accessible.name: text
            Accessible.onPressAction: screen.controller.back()
            onClicked: screen.controller.back()
        }
    }

    Binding {
        target: screen.controller
        property: "areaHeight"
        value: screen.height - screen.barHeight
    }

    // The engine's view is made with the first page, never at start: it is costly to make.
    Loader {
        id: page
        objectName: "PAGE"
        anchors.fill: parent
        // The page has the keyboard as it shows: its keys scroll it with no tap first.
        focus: true
        active: screen.controller.web.created
        visible: screen.controller.pageState === "shown"
        source: "qrc:/Nova/APP_HTML_PAGE.qml"
        onLoaded: item.web = screen.controller.web
    }
}
