// The chat room's one-line input: border drawing, text field and a prompt hidden while typing.
import QtQuick
import QtQuick.Controls
import Nova

TextField {
    id: input
    //! The hint shown while the input is empty.
    property alias prompt: logic.prompt

    HTextInputSkinChatLogic {
        id: logic
        focused: input.activeFocus
        font: input.font
        maxChars: input.maximumLength < 32767 ? input.maximumLength : 0
    }

    implicitWidth: logic.measuredWidth
    implicitHeight: logic.measuredHeight
    leftPadding: logic.paddingLeft
    rightPadding: logic.paddingRight
    topPadding: logic.paddingTop
    bottomPadding: logic.paddingBottom
    verticalAlignment: TextInput.AlignVCenter
    placeholderText: logic.prompt
    color: "#1A1A1A"
    // The border drawing covers the whole input; drawn at the input's size, not its own, which
    // the input sets from it.
    background: Image {
        source: logic.borderSource
        sourceSize: Qt.size(input.width, input.height)
    }
}
