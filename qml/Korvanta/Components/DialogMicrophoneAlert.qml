import QtQuick
import qtvexo
import Quintel
import Quintel.Controls as QC
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The offer to turn the microphone on, shortly after entering a room with it off; with
// push-to-talk lacking the keyboard permission on macOS, the way to the audio settings instead.
// It shows at most once per room: dismissing clears the main window's permission, which the main
// window gives again when the room changes.
Loader {
    id: root

    property Item attachedTarget: null
    readonly property alias dialogLoader: root
    readonly property bool isOpen: internal.opened
    // Whether the keyboard focus was inside the dialog when it last closed.
    readonly property bool focusWasInside: internal.focusWasInside
    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property bool untrustedPTT: {
        const settings = mainWindow ? mainWindow.settings : null
        const ptt = settings && settings.pushToTalk ? settings.pushToTalk.value === true : false
        const checker = mainWindow ? mainWindow.macOSProcessTrustChecker : null
        return ptt && !!checker && checker.isUntrusted === true
    }
    readonly property bool allowed: !!mainWindow && mainWindow.allowMicrophoneAlertDialog === true
    readonly property bool conditionsHold: {
        if (!mainWindow || !mainWindow.uiFeatureAccessManager || !mainWindow.audio)
            return false
        if (mainWindow.uiFeatureAccessManager.featureMicrophoneAlertDialogAvailable !== true)
            return false
        if (mainWindow.audio.inputPossible !== true && !untrustedPTT)
            return false
        const manager = App.audioDeviceManager
        if (manager && manager.microphoneAccessDenied)
            return false
        return allowed
    }

    function dismiss() {
        if (mainWindow)
            mainWindow.allowMicrophoneAlertDialog = false
    }

    objectName: "dialogMicrophoneAlert"
    // An open dialog stays until it is dismissed, whatever the devices or the access do meanwhile.
    active: isOpen ? allowed : conditionsHold
    Component.onCompleted: {
        if (mainWindow && mainWindow.audio && mainWindow.audio.inputEnabled)
            dismiss()
    }

    QtObject {
        id: internal
        property bool opened: false
        property bool focusWasInside: false
    }

    Connections {
        target: root.mainWindow
        ignoreUnknownSignals: true
        // Taken away from outside while open (the dialog goes with it): nothing is open any more.
        function onAllowMicrophoneAlertDialogChanged() {
            if (!root.allowed)
                internal.opened = false
        }
    }

    Connections {
        target: root.mainWindow ? root.mainWindow.audio : null
        ignoreUnknownSignals: true
        function onInputEnabledChanged() {
            if (root.mainWindow.audio.inputEnabled)
                root.dismiss()
        }
    }

    sourceComponent: Dialog {
        id: dialog

        objectName: "dialogMicrophoneAlertDialog"
        preferredWidth: 288
        colorOverlay: Qt.rgba(0, 0, 0, 0)
        // It comes by itself while the user may be typing or clicking elsewhere: it neither blocks
        // the window nor takes the keyboard focus, and a click elsewhere closes it.
        popup.modal: false
        autoFocusPanelWhenOpened: false
        refocusPreviousFocusItemOnClose: false
        popup.padding: Platform.deviceMobile ? DesignTokens.sizeSpacingXSmall : 0
        panel.background.color: DesignTokens.colorBackgroundPanelBase
        panel.radius: DesignTokens.sizeRadiusLarge
        behavior.preferredStyleDesktop: QC.DialogBehavior.DialogStyle.Attached
        behavior.preferredStylePhone: QC.DialogBehavior.DialogStyle.BottomSheet
        behavior.attached.target: root.attachedTarget
        behavior.attached.verticalMargin: (root.attachedTarget ? root.attachedTarget.height : 0)
                                          + DesignTokens.sizeSpacingXSmall

        Component.onCompleted: {
            if (root.untrustedPTT)
                popup.open()
            else
                delay.start()
        }

        Timer {
            id: delay
            interval: 1800
            onTriggered: dialog.popup.open()
        }

        Connections {
            target: dialog.popup
            function onOpened() {
                internal.focusWasInside = false
                internal.opened = true
            }
            function onAboutToHide() {
                let focusItem = dialog.Window.activeFocusItem
                while (focusItem && focusItem !== dialog.panel)
                    focusItem = focusItem.parent
                internal.focusWasInside = !!focusItem
            }
            function onClosed() {
                internal.opened = false
                root.dismiss()
            }
        }

        Column {
            x: DesignTokens.sizeSpacingSmall
            width: parent ? parent.width - 2 * DesignTokens.sizeSpacingSmall : 0
            topPadding: DesignTokens.sizeSpacingSmall
            bottomPadding: DesignTokens.sizeSpacingSmall
            spacing: DesignTokens.sizeSpacingXSmall

            Button {
                objectName: "buttonMicrophoneAlertTurnOn"
                focus: true
                width: parent.width
                preferredWidth: width
                maximumWidth: width
                height: DesignTokens.sizeHeightButtonXxLarge
                radius: DesignTokens.sizeRadiusButtonXxLarge
                // Without the keyboard permission push-to-talk cannot work: the warning colours.
                type: root.untrustedPTT ? ComponentStyle.ButtonType.Warning : ComponentStyle.ButtonType.Accent
                icon.source: Icons.iconMic
                text: root.untrustedPTT ? I18n.dTr("dialog", "tr_configure_ptt")
                                        : I18n.dTr("dialog", "tr_turn_microphone_on")
                onClicked: {
                    if (root.untrustedPTT) {
                        if (root.mainWindow && root.mainWindow.helpers)
                            root.mainWindow.helpers.showAdvancedSettings(root.mainWindow.settingsPanelAudio)
                    } else if (root.mainWindow && root.mainWindow.audio) {
                        root.mainWindow.audio.inputEnabled = true
                    }
                    dialog.popup.close()
                }
            }

            Button {
                objectName: "buttonMicrophoneAlertKeepOff"
                width: parent.width
                preferredWidth: width
                maximumWidth: width
                height: DesignTokens.sizeHeightButtonXxLarge
                radius: DesignTokens.sizeRadiusButtonXxLarge
                flat: true
                text: I18n.dTr("dialog", "tr_keep_microphone_off")
                onClicked: dialog.popup.close()
            }
        }
    }
}
