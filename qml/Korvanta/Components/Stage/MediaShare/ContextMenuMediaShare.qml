import QtQuick
import QtQuick.Window
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The share menu as a pop-up attached below its button: the pages, the "Stop" footer while
// something is shared, and the numbered screen windows. It closes on a selection and when its
// window stops being active, and always reopens at the root page.
Dialog {
    id: root

    property Item primaryAttachedTarget: null
    property bool windowCloseOnFocusLost: true
    readonly property real maxHeight: popupMaxHeight - (primaryAttachedTarget ? primaryAttachedTarget.height : 0)
                                      - DesignTokens.sizeSpacingXSmall
    readonly property var window: Window.window
    readonly property alias stackView: stack

    function open() { popup.open() }
    function close() { popup.close() }
    function toggle() { popup.opened ? popup.close() : popup.open() }

    objectName: "contextMenuMediaShare"
    behavior.preferredStyleDesktop: QC.DialogBehavior.DialogStyle.Attached
    behavior.preferredStyleTablet: QC.DialogBehavior.DialogStyle.Attached
    // Without a target of its own the menu attaches to itself.
    behavior.attached.target: primaryAttachedTarget ? primaryAttachedTarget : root
    behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.Center
    behavior.attached.horizontalStrategy: QC.DialogStyleAttached.PositioningStrategy.Push
    behavior.attached.verticalPreference: QC.DialogStyleAttached.AlignmentPreference.RightOrBottom
    behavior.attached.verticalMargin: (primaryAttachedTarget ? primaryAttachedTarget.height : 0) + DesignTokens.sizeSpacingXSmall
    colorOverlay: Qt.rgba(0, 0, 0, 0)
    leftRightMargin: DesignTokens.sizeSpacingSmall
    topBottomMargin: DesignTokens.sizeSpacingSmall
    panel.background.color: DesignTokens.colorBackgroundPanelSelectMenu
    preferredWidth: stack.preferredWidth
    applyFontScaleFactorToPreferredWidth: false

    popup.onClosed: stack.popToRoot(false)

    Connections {
        target: root.window
        ignoreUnknownSignals: true
        function onActiveChanged() {
            if (root.windowCloseOnFocusLost && root.window && !root.window.active)
                root.close()
        }
    }

    StackViewMediaShare {
        id: stack
        maxHeight: root.maxHeight
        onItemSelected: root.close()
    }

    footer: FooterMediaShare {
        width: parent ? parent.width : 0
        visible: stack.atRoot && internal.video && internal.video.mediaShareInputEnabled
        onStopped: root.close()
    }

    QtObject {
        id: internal
        readonly property var video: typeof app !== "undefined" && app ? app.video : null
    }

    ScreenIndexInfoLoader {
        objectName: "mediaShareScreenIndexInfoLoader"
        load: root.isOpen || root.isAboutToShow
        show: stack.showScreenIndexInfo && root.isOpen
        highlightIndex: stack.highlightScreenIndex
    }
}
