// The log-in form.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "UID_LOGON_FORM"
    required property UID_LOGON_FORMController controller
    view: controller
}
