import QtQuick
import qtvexo
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util
import Korvanta.Components
import Korvanta.Components.QuickSetup
import Korvanta.Components.Stage

// Before a room is entered: the camera preview and the devices, checked in one panel under the
// room's name. "Join room" enters; back leaves the room again.
PanelAppStateView {
    id: view

    readonly property alias roomInfo: roomInfo
    // Height over width of the camera preview.
    readonly property real faceVideoAspect: faceVideoAspectFor(roomInfo.faceVideoAspectRatio, Q.Platform.devicePhone)
    // Wider than 4:3.
    readonly property bool faceVideoIsWide: faceVideoAspect < 0.75

    // The preview's height over its width for the room's face video ratio (width over height).
    // A room without a ratio yet shows 4:3 rather than an endless preview.
    function faceVideoAspectFor(ratio, phone) {
        if (!(ratio > 0))
            return 0.75
        return phone ? Math.min(ratio, 4 / 3) : 1 / ratio
    }

    function join() {
        if (App.appState)
            App.appState.enterRoom()
    }

    objectName: "quickSetupView"
    allowGoBackAction: true
    onGoBack: {
        if (App.clientService)
            App.clientService.leaveRoom()
    }
    footerLegal.visible: false
    preferredWidth: faceVideoIsWide ? 840 : 776
    smallScreenHeaderItemText: quickSetupTitle.headline + "\n" + roomInfo.roomName
    panel.background.color: Q.Platform.deviceMobile ? "transparent" : DesignTokens.colorBackgroundPanelBase
    panel.anchors.verticalCenterOffset: quickSetupTitle.visible ? quickSetupTitle.height / 2 : 0

    Component.onCompleted: quickSetupTitle.focusHeadline()

    CachedRoomInfo {
        id: roomInfo
    }

    Connections {
        target: view.keyboardControl

        function onKeyInteractPressed(event) {
            joinButton.clicked()
            // The accessibility action comes without a key event.
            if (event)
                event.accepted = true
        }
    }

    background: QuickSetupTitle {
        id: quickSetupTitle
        objectName: "quickSetupTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.verticalCenter
        anchors.bottomMargin: view.panel.height / 2 - height / 2 + DesignTokens.sizeSpacingSmall
        width: Math.min(view.panel.width, parent.width)
        visible: !view.screenBreakpointIsSmallScreen
        roomName: roomInfo.roomName
    }

    Item {
        width: parent ? parent.width : 0
        implicitHeight: view.screenBreakpointIsSmallScreen ? view.maxContentHeight : grid.implicitHeight

        // The microphone, the speaker and the level metering run while the view exists, so the
        // user can try them before entering.
        AudioInputEnabler {
            objectName: "quickSetupAudioInputEnabler"
        }
        AudioOutputEnabler {
            objectName: "quickSetupAudioOutputEnabler"
        }
        DecibelUpdateEnabler {
            objectName: "quickSetupDecibelUpdateEnabler"
        }

        GridLayoutQuickSetup {
            id: grid
            objectName: "quickSetupGrid"

            readonly property real controlWidth: Math.min(width, 0.62 * view.preferredWidth)

            anchors.left: parent.left
            anchors.right: parent.right
            // The join button and the preview keep clear of the panel's and the window's edges.
            anchors.leftMargin: DesignTokens.sizeSpacingMedium
            anchors.rightMargin: DesignTokens.sizeSpacingMedium
            // A binding rather than a vertical anchor set and released: a released anchor keeps
            // the item where it last put it, so a window grown out of the small screen would keep
            // the grid at its old centre, below the panel.
            y: view.screenBreakpointIsSmallScreen ? (parent.height - height) / 2 : 0
            columnSpacing: DesignTokens.sizeSpacingSmall
            rowSpacing: 0
            columns: Q.Platform.deviceMobile || (!view.panel.autoSizeHeight && view.screenBreakpointHelper.widthBelowSM)
                     ? 1 : 2
            leftColumnPreferredWidth: view.faceVideoIsWide ? 1.4 : 1.2

            // The microphone and the camera as the room will be joined with them.
            leftContent.header: Item {
                id: leftHeader
                objectName: "quickSetupLeftHeader"
                width: grid.leftContent.width
                implicitHeight: joinControls.height + 2 * DesignTokens.sizeSpacingSmall

                Row {
                    id: joinControls
                    objectName: "quickSetupJoinControls"
                    anchors.centerIn: parent
                    spacing: DesignTokens.sizeSpacingXSmall

                    ButtonMenuMicrophone {
                        id: quickSetupMicrophone
                        objectName: "quickSetupMicrophone"
                        enableInputDeviceOptions: false
                        inDialog: true
                        tooltipText: inputEnabled ? I18n.dTr("tooltip", "tr_join_with_microphone_turned_on")
                                                  : I18n.dTr("tooltip", "tr_join_with_microphone_turned_off")
                        // The next room is joined the same way.
                        onClicked: {
                            const settings = typeof app !== "undefined" && app ? app.settings : null
                            if (settings && audio)
                                settings.autoActivateMic.value = audio.inputEnabled
                        }
                    }
                    ButtonMenuCamera {
                        objectName: "quickSetupCamera"
                        enableInputDeviceOptions: false
                        inDialog: true
                        tooltipText: I18n.dTr("tooltip", "tr_change_camera_join_state")
                    }
                    ButtonMenuSwitchCamera {
                        objectName: "quickSetupSwitchCamera"
                        inDialog: true
                    }
                }
            }

            leftContent.contentColumn: CameraDevicePreview {
                id: cameraPreview
                objectName: "quickSetupCameraPreview"
                width: grid.leftContent.width
                height: width * view.faceVideoAspect
                backgroundColor: Q.Platform.deviceMobile || typeof app === "undefined" || !app
                                 ? DesignTokens.colorBackgroundPanelBase : app.color
                show: !(Q.Platform.devicePhone && view.screenBreakpointHelper.heightBelowSM)
                      && !(grid.singleColumn && view.screenBreakpointHelper.heightBelowMD)

                // Lights up while the user's voice reaches the microphone.
                Rectangle {
                    objectName: "quickSetupVoiceFrame"
                    anchors.fill: parent
                    radius: cameraPreview.radius
                    color: "transparent"
                    border.width: 3
                    border.color: DesignTokens.colorFeedbackInfoBase
                    opacity: typeof app !== "undefined" && app && app.audio && app.audio.inputEnabled
                             && app.audio.voiceActivityDetected ? 1 : 0

                    Behavior on opacity {
                        NumberAnimation {
                            duration: DesignTokens.timeDurationNormal
                        }
                    }
                }
            }

            rightContent.header: Item {
                width: grid.rightContent.width
                implicitHeight: grid.singleColumn ? 0 : leftHeader.implicitHeight
            }

            // The devices and the camera effects the room will be joined with, then "Join room".
            rightContent.contentColumn: Column {
                width: grid.rightContent.width

                Column {
                    id: deviceSelects
                    objectName: "quickSetupDeviceSelects"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: Math.min(parent.width, grid.controlWidth)
                    spacing: DesignTokens.sizeSpacingSmall
                    bottomPadding: DesignTokens.sizeSpacingSmall
                    // Shown only while one of the selects has something to offer.
                    visible: audioSelect.offered || cameraSelect.offered || effectsSelect.offered

                    SelectAudioDevice {
                        id: audioSelect
                        objectName: "quickSetupSelectAudioDevice"
                    }

                    SelectDeviceCamera {
                        id: cameraSelect
                        objectName: "quickSetupSelectDeviceCamera"
                    }

                    SelectFaceCameraEffects {
                        id: effectsSelect
                        objectName: "quickSetupSelectFaceCameraEffects"
                    }
                }

                Item {
                    width: parent.width
                    implicitHeight: joinButton.height + DesignTokens.sizeSpacingSmall

                    ButtonAccent {
                        id: joinButton
                        objectName: "buttonQuickSetupJoin"
                        anchors.horizontalCenter: parent.horizontalCenter
                        anchors.bottom: parent.bottom
                        width: Math.min(parent.width, grid.controlWidth)
                        height: DesignTokens.sizeHeightButtonXxLarge
                        boldLabel: true
                        text: I18n.dTr("entry", "tr_join_room")
                        onClicked: view.join()
                    }
                }
            }
        }
    }
}
