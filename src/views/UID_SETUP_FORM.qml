// The member-data hub.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "UID_SETUP_FORM"
    required property UID_SETUP_FORMController controller
    view: controller
}
