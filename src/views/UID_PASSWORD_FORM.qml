// Password recovery by account or e-mail.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "UID_PASSWORD_FORM"
    required property UID_PASSWORD_FORMController controller
    view: controller
}
