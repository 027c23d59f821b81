// The room of one host: action bar, button row, the host's video with its caption, overlay and
// photo, the self-preview, the top line, the chat log and the input bar. Layout and bindings only.
import QtQuick
import QtQuick.Controls
import QtMultimedia
import Nova

ScreenFrame {
    id: screen
    objectName: "FMS_CHAT_FRAM"
    required property FMS_CHAT_FRAMController controller
    view: controller
    hasActionBar: false

    readonly property string st: controller.state
    readonly property bool isDefault: st === "DEFAULT" || st === "DEFAULT_2" || st === "DEFAULT_3" || st === "DEFAULT_4"
    readonly property bool isPaid: st === "PAY2" || st === "PAY3"
    readonly property bool isCheck: st === "PAY2_CHECK" || st === "PAY3_CHECK"

    onWidthChanged: if (controller) controller.viewResized(width, height)
    onHeightChanged: if (controller) controller.viewResized(width, height)
    Component.onCompleted: controller.viewResized(width, height)

    Connections {
        target: screen.controller
        function onFocusDropped() { focusSink.forceActiveFocus() }
        function onFocusFieldChanged() {
            if (screen.controller.focusField === "SAY")
                sayField.forceActiveFocus()
            else if (screen.controller.focusField === "SAY_BTN")
                sayButton.forceActiveFocus()
        }
    }
    Item { id: focusSink; focus: false }

    component RoomButton: Button {
        id: rb
        property color tint: "#2E3A4F"
        height: 36
        padding: 1
        font.pixelSize: width < 66 ? 12 : 13
        contentItem: Text {
            text: rb.text
            textFormat: Text.PlainText
            color: "#FFFFFF"
            font: rb.font
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: rb.down ? Qt.darker(rb.tint, 1.3) : rb.tint
            border.color: "#1D2434"
        }
        Accessible.role: Accessible.Button
        Accessible.name: text
        // A screen reader's press is a tap: each button's own handler runs.
        Accessible.onPressAction: rb.clicked()
        FocusFrame {}
    }

    CALLOUT_CONTENT {
        parent: Overlay.overlay
        callout: screen.controller.callout
    }

    Column {
        anchors.fill: parent

        // The action bar: navigation area, title area, action area.
        Rectangle {
            id: actionBar
            objectName: "actionBar"
            visible: screen.controller.actionBarVisible
            width: parent.width
            height: visible ? 44 : 0
            gradient: Gradient {
                GradientStop { position: 0; color: "#4A4A4A" }
                GradientStop { position: 1; color: "#1E1E1E" }
            }
            BarButton {
                objectName: "BTN_PAY2_CLOSE"
                visible: screen.st === "PAY2"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: screen.controller.label("BTN_PAY2_CLOSE")
                background: NAVIGATION_CONTENT_BUTTON_SKIN_CHAT {}
                Accessible.onPressAction: screen.controller.PAY2_CLOSE()
                onClicked: screen.controller.PAY2_CLOSE()
            }
            BarButton {
                objectName: "BTN_PAY3_CLOSE"
                visible: screen.st === "PAY3"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: screen.controller.label("BTN_PAY3_CLOSE")
                background: NAVIGATION_CONTENT_BUTTON_SKIN_CHAT {}
                Accessible.onPressAction: screen.controller.PAY3_CLOSE()
                onClicked: screen.controller.PAY3_CLOSE()
            }
            Text {
                visible: !screen.isPaid && !screen.isCheck
                anchors.centerIn: parent
                text: screen.controller.title
                textFormat: Text.PlainText
                color: "#FFFFFF"
                font.pixelSize: 17
                font.bold: true
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Row {
                // The waiting title group.
                visible: screen.isCheck
                anchors.centerIn: parent
                spacing: 6
                BusyIndicatorPiece { width: 28; height: 28; running: parent.visible }
            }
            Column {
                // The points group.
                visible: screen.isPaid
                anchors.centerIn: parent
                Text {
                    objectName: "TOTAL_PAY"
                    text: screen.controller.totalPayText
                    textFormat: Text.PlainText
                    color: "#FFFFFF"
                    font.pixelSize: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    objectName: "UP2_AC"
                    text: screen.controller.up2AcText
                    textFormat: Text.PlainText
                    color: "#FFE08A"
                    font.pixelSize: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            BarButton {
                objectName: "BTN_OPTION2"
                visible: screen.st === "DEFAULT_BUSY" || screen.isPaid
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 44
                icon.source: "qrc:/Nova/icons/chat/ICON_CHAT_MORE_21.svg"
                icon.width: 21
                icon.height: 21
                Accessible.role: Accessible.Button
                Accessible.name: screen.controller.label("BTN_OPTION")
                Accessible.onPressAction: screen.controller.OTHER_OPTION()
                onClicked: screen.controller.OTHER_OPTION()
            }
        }

        // The button row BTNG.
        Rectangle {
            id: buttonRow
            visible: screen.controller.actionBarVisible
            width: parent.width
            height: visible ? 36 : 0
            color: "#1D2434"
            Row {
                anchors.fill: parent
                RoomButton {
                    objectName: "BTN_FMS_LIST"
                    width: screen.controller.buttonWidth
                    text: screen.controller.label("BTN_FMS_LIST")
                    onClicked: screen.controller.FMS_LIST_ALL_UPDATE_BTN_CLICK()
                }
                // The INIT row group.
                Row {
                    visible: screen.st === "INIT"
                    height: 36
                    BusyIndicatorPiece {
                        width: 32; height: 32; anchors.verticalCenter: parent.verticalCenter; running: parent.visible
                        Accessible.role: Accessible.Indicator
                        Accessible.name: screen.controller.initMsg
                    }
                    RoomButton {
                        objectName: "INIT_MSG"
                        width: buttonRow.width - screen.controller.buttonWidth - 32
                        text: screen.controller.initMsg
                        tint: "#294A6D"
                        font.pixelSize: 12
                        onClicked: screen.controller.FMS_LIST_ALL_UPDATE_BTN_CLICK()
                    }
                }
                RoomButton {
                    objectName: "BTN_PAY2"
                    visible: screen.st === "DEFAULT" || screen.st === "DEFAULT_3" || screen.st === "DEFAULT_4"
                    width: screen.controller.buttonWidth
                    text: screen.controller.label("BTN_PAY2")
                    onClicked: screen.controller.PAY2_START()
                }
                RoomButton {
                    objectName: "BTN_PAY3"
                    visible: screen.st === "DEFAULT" || screen.st === "DEFAULT_2" || screen.st === "DEFAULT_3"
                    width: screen.controller.buttonWidth
                    text: screen.controller.label("BTN_PAY3")
                    onClicked: screen.controller.PAY3_START()
                }
                RoomButton {
                    objectName: "BTN_FAV"
                    visible: screen.isDefault
                    width: screen.controller.buttonWidth
                    text: screen.controller.label("BTN_FAV")
                    onClicked: screen.controller.CALLOUT_OPEN()
                }
                RoomButton {
                    objectName: "BTN_OPTION"
                    visible: screen.isDefault
                    width: screen.controller.buttonWidth
                    text: screen.controller.label("BTN_OPTION")
                    onClicked: screen.controller.OTHER_OPTION()
                }
                // The busy row group.
                Row {
                    visible: screen.st === "DEFAULT_BUSY"
                    height: 36
                    BusyIndicatorPiece { width: 32; height: 32; anchors.verticalCenter: parent.verticalCenter; running: parent.visible }
                    RoomButton {
                        objectName: "DEFAULT_BUSY_MSG"
                        width: buttonRow.width - screen.controller.buttonWidth - 32
                        text: screen.controller.label("DEFAULT_BUSY_MSG")
                        tint: "#294A6D"
                    }
                }
                Row {
                    visible: screen.isCheck
                    height: 36
                    BusyIndicatorPiece { width: 32; height: 32; anchors.verticalCenter: parent.verticalCenter; running: parent.visible }
                    RoomButton {
                        objectName: "CANCEL_PAY_CHECK"
                        width: buttonRow.width - screen.controller.buttonWidth - 32
                        text: screen.controller.label(screen.st === "PAY2_CHECK" ? "BTN_PAY2_CLOSE" : "BTN_PAY3_CLOSE")
                        tint: "#8B1E1E"
                        onClicked: screen.st === "PAY2_CHECK" ? screen.controller.CANCEL_PAY2_CHECK()
                                                              : screen.controller.CANCEL_PAY3_CHECK()
                    }
                }
            }
        }

        // The video band VIDEO1_GROUP.
        Rectangle {
            id: videoBand
            objectName: "VIDEO1_GROUP"
            width: parent.width
            height: screen.controller.videoBandHeight
            color: "#000000"
            clip: true

            VideoOutput {
                id: hostVideo
                objectName: "VIDEO1"
                anchors.fill: parent
                visible: screen.controller.hostVideoVisible
                fillMode: VideoOutput.PreserveAspectFit
                Component.onCompleted: screen.controller.setOutputSink(videoSink)
            }
            Image {
                objectName: "VIDEO1_PHOTO"
                anchors.fill: parent
                fillMode: Image.PreserveAspectFit
                opacity: 0.4
                visible: screen.controller.photoVisible
                source: screen.controller.photoSource
                onStatusChanged: {
                    if (status === Image.Ready)
                        screen.controller.photoLoaded(200)
                    else if (status === Image.Error)
                        screen.controller.photoLoaded(404)
                }
            }
            TapHandler { onTapped: screen.controller.CLICK_VIDEO1() }

            Text {
                objectName: "VIDEO1_MSG"
                visible: screen.controller.captionVisible
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: previewGroup.left
                anchors.margins: 6
                text: screen.controller.captionText
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: "#FFFFFF"
                style: Text.Outline
                styleColor: "#000000"
                font.pixelSize: 14
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
            // The video overlay: on a dark plate, so that it reads over a black band and over a
            // bright picture alike.
            Rectangle {
                visible: overlayColumn.visible
                anchors.centerIn: overlayColumn
                width: overlayColumn.width + 24
                height: overlayColumn.height + 16
                radius: 8
                color: "#B0000000"
            }
            Column {
                id: overlayColumn
                objectName: "VIDEO1_LOADING"
                visible: screen.controller.overlayVisible
                anchors.centerIn: parent
                spacing: 4
                BusyIndicatorPiece {
                    anchors.horizontalCenter: parent.horizontalCenter
                    implicitWidth: 40
                    implicitHeight: 40
                    running: parent.visible
                    Accessible.role: Accessible.Indicator
                    Accessible.name: screen.controller.overlayText
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(implicitWidth, videoBand.width - 44)
                    text: screen.controller.overlayText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    color: "#FFFFFF"
                    font.pixelSize: 14
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            // The self-preview group VIDEO_GROUP. Its two video items are made on its first showing:
            // each sets up graphics of its own as it enters the window, and the room is made ahead
            // of its first visit with the host's video alone.
            Item {
                id: previewGroup
                objectName: "VIDEO_GROUP"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 4
                width: screen.controller.previewWidth
                height: 120
                visible: width > 0
                clip: true
                onVisibleChanged: if (visible) previews.active = true
                Component.onCompleted: if (visible) previews.active = true
                Loader {
                    id: previews
                    active: false
                    sourceComponent: Item {
                        VideoOutput {
                            id: previewA
                            objectName: "VIDEO_A"
                            width: 120
                            height: 90
                            visible: screen.controller.previewAVisible
                            transform: Matrix4x4 { matrix: screen.controller.previewA.matrix }
                            Binding { target: screen.controller.previewA; property: "videoSink"; value: previewA.videoSink }
                        }
                        VideoOutput {
                            id: previewB
                            objectName: "VIDEO_B"
                            width: 120
                            height: 90
                            visible: screen.controller.previewBVisible
                            transform: Matrix4x4 { matrix: screen.controller.previewB.matrix }
                            Binding { target: screen.controller.previewB; property: "videoSink"; value: previewB.videoSink }
                        }
                    }
                }
            }
            Row {
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                anchors.margins: 4
                spacing: 6
                Repeater {
                    model: [
                        { name: "BTN_CAM", label: screen.controller.label(screen.controller.camOn ? "CAM_ON" : "CAM_OFF"),
                          icon: screen.controller.camOn ? "ICON_CHAT_CAM2" : "ICON_CHAT_CAM", tap: 0 },
                        { name: "BTN_MIC", label: screen.controller.label(screen.controller.micOn ? "MIC_ON" : "MIC_OFF"),
                          icon: screen.controller.micOn ? "ICON_CHAT_MIC2" : "ICON_CHAT_MIC", tap: 1 },
                        { name: "BTN_TURN", label: screen.controller.label("BTN_TURN"),
                          icon: screen.controller.turnDown ? "ICON_CHAT_TURN2" : "ICON_CHAT_TURN", tap: 2 }
                    ]
                    delegate: Rectangle {
                        required property var modelData
                        objectName: modelData.name
                        width: 34
                        height: 34
                        radius: 17
                        color: "#80000000"
                        Image {
                            anchors.centerIn: parent
                            width: 22
                            height: 22
                            sourceSize: Qt.size(22, 22)
                            source: "qrc:/Nova/icons/chat/" + parent.modelData.icon + ".svg"
                        }
                        Accessible.role: Accessible.Button
                        Accessible.name: modelData.label
                        Accessible.onPressAction: modelData.tap === 0 ? screen.controller.CLICK_CAM()
                                                 : modelData.tap === 1 ? screen.controller.CLICK_MIC()
                                                                              : screen.controller.CLICK_CAM_NU()
                        MouseArea {
                            id: tapArea
                            anchors.fill: parent
                            onClicked: parent.modelData.tap === 0 ? screen.controller.CLICK_CAM()
                                     : parent.modelData.tap === 1 ? screen.controller.CLICK_MIC()
                                                                  : screen.controller.CLICK_CAM_NU()
                        }
                    }
                }
            }
        }

        // The middle band: the top line over the chat log.
        Column {
            id: middle
            objectName: "MIDDLE_GROUP"
            width: parent.width
            height: screen.controller.middleBandHeight
            visible: height > 0
            clip: true
            Rectangle {
                width: parent.width
                height: visible ? topText.height + 6 : 0
                visible: screen.controller.topMsg !== ""
                color: "#FFF6D8"
                Text {
                    id: topText
                    objectName: "TOP_MSG"
                    x: 3
                    y: 3
                    width: parent.width - 6
                    text: screen.controller.topMsg
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: "#8A4B00"
                    font.pixelSize: 13
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            WEBVIEW_RICHTEXT {
                width: parent.width
                height: parent.height - y
                log: screen.controller.log
                accessibleName: screen.controller.label("WEBVIEW")
                onTapped: screen.controller.CLICK_WEBVIEW()
            }
        }

        // The input bar BOTTOM_BAR.
        Rectangle {
            objectName: "BOTTOM_BAR"
            width: parent.width
            height: 44
            color: "#E8E8E8"
            Row {
                anchors.fill: parent
                anchors.margins: 4
                spacing: 4
                HTextInputSkinChat {
                    id: sayField
                    objectName: "SAY"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - sayButton.width - 4
                    text: screen.controller.sayText
                    prompt: screen.controller.label("SAY_BTN")
                    font.pixelSize: 14
                    Accessible.role: Accessible.EditableText
                    Accessible.name: screen.controller.label("SAY")
                    onTextEdited: screen.controller.sayText = text
                    onAccepted: screen.controller.SAY_ENTER()
                    onActiveFocusChanged: activeFocus ? screen.controller.KEYBOARD_ACTIVATE()
                                                      : screen.controller.KEYBOARD_DEACTIVATE()
                }
                HButton {
                    id: sayButton
                    objectName: "SAY_BTN"
                    width: 64
                    height: 36
                    text: screen.controller.label("SAY_BTN")
                    font.pixelSize: 14
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.onPressAction: screen.controller.DOSEND()
                    onClicked: screen.controller.DOSEND()
                }
            }
        }
    }
}
