// The main menu.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "FMS_MENU"
    required property FMS_MENUController controller
    view: controller
}
