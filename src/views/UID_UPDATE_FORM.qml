// The e-mail and phone form.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "UID_UPDATE_FORM"
    required property UID_UPDATE_FORMController controller
    view: controller
}
