// The password change form.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "UID_UPDATE_PASSWORD_FORM"
    required property UID_UPDATE_PASSWORD_FORMController controller
    view: controller
}
