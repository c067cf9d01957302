import QtQuick
import qtvexo
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// The warning before a whole screen is shared. "Start sharing" starts the prepared share and turns
// the warning off for good; any other way of closing drops the prepared share, so nothing is
// shared without consent.
Q.DialogLoader {
    id: root

    objectName: "dialogScreenShareSensitiveInformation"

    // Starts the share the video controller prepared and closes the dialog.
    function confirm() {
        if (internal.settings)
            internal.settings.showFullScreenShareInfo.value = false
        if (internal.video)
            internal.video.startScreenInput()
        close()
    }

    onActiveChanged: {
        // Closed and unloaded without the confirmation: the prepared share is dropped.
        if (!active && internal.video && !internal.video.enableScreenInput)
            internal.video.stopAndResetMediaInput()
    }

    QtObject {
        id: internal
        readonly property var mainWindow: typeof app !== "undefined" ? app : null
        readonly property var video: mainWindow ? mainWindow.video : null
        readonly property var settings: mainWindow ? mainWindow.settings : null
        readonly property QtObject self: App.userModel ? App.userModel.self : null
    }

    // A change of view or of the right to share screens takes the question away.
    Connections {
        target: root.active ? App.appState : null
        ignoreUnknownSignals: true
        function onViewStateChanged() { root.close() }
    }
    Connections {
        target: root.active ? internal.self : null
        ignoreUnknownSignals: true
        function onCanScreenshareChanged() { root.close() }
    }

    sourceComponent: DialogAlert {
        id: alert

        preferredWidth: 388
        icon.source: Icons.iconSharedMedia
        icon.color: DesignTokens.colorFeedbackInfoBase
        title.text: I18n.dTr("dialog", "tr_fullscreen_share_sensitive_info_title")
        title.horizontalAlignment: Text.AlignHCenter
        description.text: I18n.dTr("dialog", "tr_fullscreen_share_sensitive_info_description")
        description.horizontalAlignment: Text.AlignHCenter
        dialogActions.primary: [
            ButtonAccent {
                id: startButton
                objectName: "buttonScreenShareSensitiveInformationStart"
                height: DesignTokens.sizeHeightButtonXxLarge
                text: I18n.dTr("dialog", "tr_start_sharing")
                onClicked: root.confirm()
            }
        ]

        ButtonRoundClose {
            objectName: "buttonScreenShareSensitiveInformationClose"
            parent: alert.panel
            anchors.top: parent ? parent.top : undefined
            anchors.right: parent ? parent.right : undefined
            anchors.margins: DesignTokens.sizeSpacingXSmall
            z: 1
            onClicked: root.close()
        }

        // Enter and Return start the share wherever the focus is inside the dialog.
        Shortcut {
            sequences: ["Return", "Enter"]
            context: Qt.WindowShortcut
            enabled: alert.isOpen
            onActivated: root.confirm()
        }
    }
}
