import QtQuick
import QtQuick.Controls
import Nova

ApplicationWindow {
    id: window
    width: 320
    height: 480
    visible: true
    color: "black"
    title: "NOVA528"

    // The dialog layer: one pop-up per dialog of the facade, shown while its controller is open and
    // stacked in the order opened.
    Item {
        id: dialogLayer
        objectName: "dialogLayer"
        MobileLoading {}
        ALERT1_MSG {}
        ALERT2_MSG {}
        ALERT4_MSG {}
        ALERT_OPTION_MSG {}
        ALERT_GIFT_CONFORM_MSG {}
        ALERT_PAY_MSG {}
        ALERT_PAY2_MSG {}
        ALERT_PAY3_MSG {}
        ALERT_PAY2_CONFORM_MSG {}
        ALERT_PAY3_CONFORM_MSG {}
        ALERT_FMS_MSG {}
        ALERT_FMS_LIST_MSG {}
        ALERT_UPDATE_MSG {}
        ALERT_RECONNECT_MSG {}
        ALERT_HTML_MSG {}
    }
}
