// The display name and sex form.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "UID_UPDATE_NAME_FORM"
    required property UID_UPDATE_NAME_FORMController controller
    view: controller
}
