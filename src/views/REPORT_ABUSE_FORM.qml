// The abuse report form.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "REPORT_ABUSE_FORM"
    required property REPORT_ABUSE_FORMController controller
    view: controller
}
