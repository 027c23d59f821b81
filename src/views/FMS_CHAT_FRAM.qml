// The room of one host: video, sound, chat and paid video.
import QtQuick
import QtQuick.Controls
import Nova

ScreenFrame {
    id: screen
    objectName: "FMS_CHAT_FRAM"
    required property FMS_CHAT_FRAMController controller
    view: controller
}
