// The gift form.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "A_GIFT_FORM"
    required property A_GIFT_FORMController controller
    view: controller
}
