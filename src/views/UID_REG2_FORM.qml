// Registration, step 2: e-mail and phone.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "UID_REG2_FORM"
    required property UID_REG2_FORMController controller
    view: controller
}
