import QtQuick
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The quick settings over the application-state views: the settings panel slides in from the right
// edge when the main window asks for it and slides out on its back action, on a press beside it
// and whenever the application state changes. On a small screen it covers the whole view. When it
// has gone, the focus returns to where it was when the panel opened.
Item {
    id: overlay

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    // Whose state changes close the overlay.
    property QtObject appState: App.appState
    readonly property bool isOpen: panel.show
    readonly property bool isSmallScreenLayout: !!mainWindow && !!mainWindow.screenBreakpointHelper
                                                && mainWindow.screenBreakpointHelper.isSmallScreen === true
    readonly property bool showModalOverlay: panel.visible && !isSmallScreenLayout
    readonly property alias panel: panel

    function open() {
        panel.show = true
    }

    function close() {
        panel.show = false
    }

    objectName: "overlaySidebarSettings"

    QtObject {
        id: internal

        property Item focusItemBeforeOpen: null
    }

    Connections {
        target: overlay.mainWindow
        ignoreUnknownSignals: true
        function onToggleAppStateSettingsSidebar() {
            panel.show = !panel.show
        }
    }

    Connections {
        target: overlay.appState
        ignoreUnknownSignals: true
        function onStateChanged() {
            panel.show = false
        }
    }

    // A press beside the panel closes it. It takes the hover too, so that nothing behind reacts.
    MouseArea {
        objectName: "overlaySidebarSettingsOutsideArea"
        anchors.fill: parent
        enabled: overlay.showModalOverlay
        visible: enabled
        hoverEnabled: true
        onPressed: panel.show = false
    }

    PanelSidebarSettings {
        id: panel

        readonly property real margin: overlay.isSmallScreenLayout ? 0 : DesignTokens.sizeSpacingSmall
        property real closedPct: show ? 0 : 1

        show: false
        visible: closedPct < 1
        load: visible
        showRootViewHeader: overlay.isSmallScreenLayout
        enableDropShadow: !overlay.isSmallScreenLayout
        radius: overlay.isSmallScreenLayout ? 0 : DesignTokens.sizeRadiusPanelBase
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.rightMargin: margin + closedPct * -(width + margin)
        anchors.topMargin: overlay.isSmallScreenLayout ? 0 : DesignTokens.sizeSpacingLarge
        width: overlay.isSmallScreenLayout ? overlay.width
                                           : Math.max(0, Math.min(DesignTokens.sizeWidthSidebarStageBase,
                                                                  overlay.width - 2 * margin))
        height: overlay.isSmallScreenLayout ? overlay.height
                                            : Math.max(0, overlay.height - anchors.topMargin - margin)

        Behavior on closedPct {
            NumberAnimation {
                duration: DesignTokens.timeDurationFast
            }
        }

        onShowChanged: {
            // Reopened while still sliding out, it keeps the item from the first opening.
            if (show && !internal.focusItemBeforeOpen)
                internal.focusItemBeforeOpen = overlay.Window.activeFocusItem
        }
        onVisibleChanged: {
            if (visible || !internal.focusItemBeforeOpen)
                return
            const item = internal.focusItemBeforeOpen
            internal.focusItemBeforeOpen = null
            Utils.forceActiveFocusWithLastReason(item)
        }
        onGoBack: show = false
    }

    Loader {
        active: panel.show
        sourceComponent: DialogRefCounter {
            item: panel
        }
    }
}
