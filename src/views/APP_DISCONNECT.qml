// The network-lost screen: shown until the network is back.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "APP_DISCONNECT"
    required property APP_DISCONNECTController controller
    view: controller
}
