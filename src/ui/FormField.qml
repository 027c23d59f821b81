// One labelled input of a form: the label on the left, the input filling the rest. The form's
// controller holds the text and says where the focus is.
import QtQuick
import QtQuick.Controls

Item {
    id: field

    property string label
    property string placeholder
    //! The controller's name for this input ("NICKNAME", "PASSWORD", ...).
    property string name
    property string focusField
    property string value
    property bool secret: false
    property int maximumLength: 32767
    property int inputHints: Qt.ImhNone
    readonly property alias input: input

    signal edited(string text)
    signal accepted()

    implicitWidth: 300
    implicitHeight: 44

    Rectangle {
        anchors.fill: parent
        color: "#FFFFFF"
        border.color: "#D0D0D0"
        radius: 4
    }

    Text {
        id: caption
        objectName: field.name + "_LABEL"
        x: 10
        width: 72
        height: parent.height
        verticalAlignment: Text.AlignVCenter
        text: field.label
        textFormat: Text.PlainText
        font.pixelSize: 15
        color: "#333333"
        elide: Text.ElideRight
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    TextField {
        id: input
        objectName: field.name
        anchors.left: caption.right
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        text: field.value
        placeholderText: field.placeholder
        echoMode: field.secret ? TextInput.Password : TextInput.Normal
        inputMethodHints: field.inputHints | (field.secret ? Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText : Qt.ImhNone)
        maximumLength: field.maximumLength
        font.pixelSize: 15
        background: null
        focus: field.focusField === field.name
        onTextEdited: field.edited(text)
        onAccepted: field.accepted()
        Accessible.role: Accessible.EditableText
        Accessible.name: field.label
        Accessible.description: field.placeholder
        Accessible.passwordEdit: field.secret
        // Qt's own reading of a password TextField drops its name and hands the typed text out in
        // the clear: the stand-in below is what a screen reader reads instead.
        Accessible.ignored: field.secret
    }

    // A password input as a screen reader reads it: named, marked as password text, and holding
    // only the dots on show. Taps pass through to the input; the reader's focus is handed to it.
    Item {
        id: secretReading
        objectName: field.name + "_READING"
        visible: field.secret
        anchors.fill: input
        //! What the reader's text interface hands out: the dots, never the password.
        readonly property string text: input.displayText
        activeFocusOnTab: false
        onActiveFocusChanged: if (activeFocus) input.forceActiveFocus()
        Accessible.passwordEdit: true
        Accessible.role: Accessible.EditableText
        // Qt 6.4 reports no name for an item marked as password text, so the label is also its
        // description, which a screen reader reads out.
        Accessible.name: field.label
        Accessible.description: field.label
        Accessible.editable: true
        Accessible.focusable: true
        Accessible.focused: input.activeFocus
        Accessible.onPressAction: input.forceActiveFocus()
    }
}
