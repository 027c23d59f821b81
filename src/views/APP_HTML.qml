// A web page of the service in the in-app web view.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "APP_HTML"
    required property APP_HTMLController controller
    view: controller
}
