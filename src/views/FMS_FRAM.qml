// The host lists: online, busy, favourites and the hosts the member has paid.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "FMS_FRAM"
    required property FMS_FRAMController controller
    view: controller
}
