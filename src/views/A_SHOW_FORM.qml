// A host's profile with its photo pages and gifts.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "A_SHOW_FORM"
    required property A_SHOW_FORMController controller
    view: controller
}
