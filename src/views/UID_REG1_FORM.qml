// Registration, step 1: account and password.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "UID_REG1_FORM"
    required property UID_REG1_FORMController controller
    view: controller
}
