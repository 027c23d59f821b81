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

    // Under the screens, hidden by them: drawn for one frame while a host list is shown.
    Loader {
        active: Home.videoWarmUp
        source: "qrc:/Nova/VideoWarmUp.qml"
    }

    // One place per screen; the home view's state picks the one on display.
    Item {
        id: screens
        objectName: "screens"
        anchors.fill: parent
        ScreenSlot { screenState: "FMS_MENU"; file: "FMS_MENU"; controller: Home.FMS_MENU }
        ScreenSlot { screenState: "UID_LOGON"; file: "UID_LOGON_FORM"; controller: Home.UID_LOGON }
        ScreenSlot { screenState: "FMS_FRAM"; file: "FMS_FRAM"; controller: Home.FMS_FRAM }
        ScreenSlot { screenState: "FMS_CHAT"; file: "FMS_CHAT_FRAM"; controller: Home.FMS_CHAT; ahead: Home.roomAhead }
        ScreenSlot { screenState: "UID_SETUP"; file: "UID_SETUP_FORM"; controller: Home.UID_SETUP }
        ScreenSlot { screenState: "UID_PASSWORD"; file: "UID_PASSWORD_FORM"; controller: Home.UID_PASSWORD }
        ScreenSlot { screenState: "UID_REG1"; file: "UID_REG1_FORM"; controller: Home.UID_REG1 }
        ScreenSlot { screenState: "UID_REG2"; file: "UID_REG2_FORM"; controller: Home.UID_REG2 }
        ScreenSlot { screenState: "UID_UPDATE"; file: "UID_UPDATE_FORM"; controller: Home.UID_UPDATE }
        ScreenSlot { screenState: "UID_UPDATE_NAME"; file: "UID_UPDATE_NAME_FORM"; controller: Home.UID_UPDATE_NAME }
        ScreenSlot { screenState: "UID_UPDATE_PASSWORD"; file: "UID_UPDATE_PASSWORD_FORM"; controller: Home.UID_UPDATE_PASSWORD }
        ScreenSlot { screenState: "A_SHOW"; file: "A_SHOW_FORM"; controller: Home.A_SHOW }
        ScreenSlot { screenState: "A_GIFT"; file: "A_GIFT_FORM"; controller: Home.A_GIFT }
        ScreenSlot { screenState: "APP_HTML"; file: "APP_HTML"; controller: Home.APP_HTML }
        ScreenSlot { screenState: "REPORT_ABUSE"; file: "REPORT_ABUSE_FORM"; controller: Home.REPORT_ABUSE }
        ScreenSlot { screenState: "APP_DISCONNECT"; file: "APP_DISCONNECT"; controller: Home.APP_DISCONNECT }
        ScreenSlot { screenState: "UID_CONTACTUS"; file: "UID_CONTACTUS_FORM"; controller: Home.UID_CONTACTUS }
        ScreenSlot { screenState: "A_BBS"; file: "A_BBS_FORM"; controller: Home.A_BBS }
    }

    // The dialog layer: one pop-up per dialog of the facade, shown while its controller is open and
    // stacked in the order opened;
    // each is made the first time it opens.
    Item {
        id: dialogLayer
        objectName: "dialogLayer"
        DialogSlot { file: "MobileLoading"; controller: Dialogs.ML }
        DialogSlot { file: "ALERT1_MSG"; controller: Dialogs.ALERT1 }
        DialogSlot { file: "ALERT2_MSG"; controller: Dialogs.ALERT2 }
        DialogSlot { file: "ALERT4_MSG"; controller: Dialogs.ALERT4; ahead: Home.roomAhead }
        DialogSlot { file: "ALERT_OPTION_MSG"; controller: Dialogs.ALERT_OPTION }
        DialogSlot { file: "ALERT_GIFT_CONFORM_MSG"; controller: Dialogs.ALERT_GIFT_CONFORM }
        DialogSlot { file: "ALERT_PAY_MSG"; controller: Dialogs.ALERT_PAY }
        DialogSlot { file: "ALERT_PAY2_MSG"; controller: Dialogs.ALERT_PAY2 }
        DialogSlot { file: "ALERT_PAY3_MSG"; controller: Dialogs.ALERT_PAY3 }
        DialogSlot { file: "ALERT_PAY2_CONFORM_MSG"; controller: Dialogs.ALERT_PAY2_CONFORM }
        DialogSlot { file: "ALERT_PAY3_CONFORM_MSG"; controller: Dialogs.ALERT_PAY3_CONFORM }
        DialogSlot { file: "ALERT_FMS_MSG"; controller: Dialogs.ALERT_FMS }
        DialogSlot { file: "ALERT_FMS_LIST_MSG"; controller: Dialogs.ALERT_FMS_LIST }
        DialogSlot { file: "ALERT_UPDATE_MSG"; controller: Dialogs.ALERT_UPDATE }
        DialogSlot { file: "ALERT_RECONNECT_MSG"; controller: Dialogs.ALERT_RECONNECT }
        DialogSlot { file: "ALERT_HTML_MSG"; controller: Dialogs.ALERT_HTML }
    }
}
