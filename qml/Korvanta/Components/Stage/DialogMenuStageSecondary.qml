import QtQuick
import Quintel
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The buttons the stage's sidebar menu had no room for, in a dialog attached below the "more"
// button. Any of them but the camera switch closes the dialog when clicked.
Dialog {
    id: dialog

    property Item attachedTarget: null
    property bool includeParticipants: true
    property bool includeChat: true
    property bool includeTranscription: true
    property bool includeToolbox: true
    property bool includeSettings: true
    property bool includeStructuredRoomList: true
    property bool includeLeaveRoom: true
    readonly property alias flow: flow
    readonly property int visibleButtonCount: {
        let count = 0
        for (let i = 0; i < flow.children.length; ++i) {
            // Counted whether the dialog is open or not: its buttons show only while it is.
            const button = flow.children[i]
            if (button.show && button.actionAvailable)
                ++count
        }
        return count
    }
    readonly property int columns: StageArithmetic.secondaryDialogColumns(visibleButtonCount)

    objectName: "dialogMenuStageSecondary"
    applyFontScaleFactorToPreferredWidth: false
    preferredWidth: StageArithmetic.secondaryDialogWidth(visibleButtonCount, DesignTokens.sizeHeightButtonXxLarge,
                                                         DesignTokens.sizeSpacingXSmall, DesignTokens.sizeSpacingSmall)
    colorOverlay: Qt.rgba(0, 0, 0, 0)
    panel.background.color: DesignTokens.colorBackgroundPanelSelectMenu
    panel.keyboardWrapAroundDesired: true
    behavior.preferredStyleDesktop: QC.DialogBehavior.DialogStyle.Attached
    behavior.attached.target: attachedTarget
    behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.LeftOrTop
    behavior.attached.verticalPreference: QC.DialogStyleAttached.AlignmentPreference.LeftOrTop
    behavior.attached.verticalMargin: (attachedTarget ? attachedTarget.height : 0) + DesignTokens.sizeSpacingXSmall

    function toggle() {
        if (isOpen)
            close()
        else
            open()
    }

    function open() {
        popup.open()
    }

    function close() {
        popup.close()
    }

    Grid {
        id: flow
        objectName: "dialogMenuStageSecondaryFlow"
        x: DesignTokens.sizeSpacingSmall
        width: parent ? parent.width - 2 * DesignTokens.sizeSpacingSmall : 0
        columns: Math.max(1, dialog.columns)
        spacing: DesignTokens.sizeSpacingXSmall
        topPadding: DesignTokens.sizeSpacingSmall
        bottomPadding: DesignTokens.sizeSpacingSmall

        ButtonMenuSwitchCamera {
            id: switchCamera
            objectName: "dialogButtonMenuSwitchCamera"
            inDialog: true
            show: dialogBreakpoints.widthBelowXXS
        }
        ButtonMenuParticipants {
            objectName: "dialogButtonMenuParticipants"
            inDialog: true
            show: dialog.includeParticipants
            onClicked: dialog.close()
        }
        ButtonMenuRoomChat {
            objectName: "dialogButtonMenuRoomChat"
            inDialog: true
            show: dialog.includeChat
            onClicked: dialog.close()
        }
        ButtonMenuTranscription {
            objectName: "dialogButtonMenuTranscription"
            inDialog: true
            show: dialog.includeTranscription
            onClicked: dialog.close()
        }
        ButtonMenuToolbox {
            objectName: "dialogButtonMenuToolbox"
            inDialog: true
            show: dialog.includeToolbox
            onClicked: dialog.close()
        }
        ButtonMenuSettings {
            objectName: "dialogButtonMenuSettings"
            inDialog: true
            show: dialog.includeSettings
            onClicked: dialog.close()
        }
        ButtonMenuStructuredRoomList {
            objectName: "dialogButtonMenuStructuredRoomList"
            inDialog: true
            show: dialog.includeStructuredRoomList
            onClicked: dialog.close()
        }
        ButtonMenuLeaveRoom {
            objectName: "dialogButtonMenuLeaveRoom"
            inDialog: true
            show: dialog.includeLeaveRoom
            onClicked: dialog.close()
        }
    }

    ScreenBreakpointHelper {
        id: dialogBreakpoints
    }
}
