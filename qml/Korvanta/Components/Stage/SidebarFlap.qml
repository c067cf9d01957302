import QtQuick
import QtQuick.Window
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons
import Korvanta.Util

// The flap at the window's edge that opens the sidebar: the left half of a rounded button that
// slides in from the right while it shows. It shows while enabled and asked to (`show`) or while
// the pointer is near it (its hover area reaches one flap width to the left and above and below,
// and listens only while the window is active and the flap shows). Once it has shown, every hide
// waits 500 ms, so that a pointer passing by does not make it flicker; a change of `enabled` or of
// visibility ends that (and a running wait) until it shows again.
Item {
    id: flap

    property bool show: false
    // The chevron points left (expand) rather than right.
    property bool expandIcon: true
    readonly property alias background: backgroundRect
    readonly property bool wantsToShow: enabled && (show || hoverHandler.hovered)
    readonly property bool shown: wantsToShow || linger.running
    readonly property alias hovered: controlArea.containsMouse

    signal clicked()

    function __disarm() {
        internal.armed = false
        linger.stop()
    }

    width: DesignTokens.sizeHeightButtonXxLarge
    height: DesignTokens.sizeHeightButtonXxLarge
    onWantsToShowChanged: {
        if (wantsToShow) {
            linger.stop()
            internal.armed = true
        } else if (internal.armed) {
            linger.arm(500)
        }
    }
    onEnabledChanged: __disarm()
    onVisibleChanged: __disarm()

    QtObject {
        id: internal
        property bool armed: false
    }

    WallClockTimer {
        id: linger
        objectName: "sidebarFlapLinger"
    }

    Item {
        id: hoverArea
        objectName: "sidebarFlapHoverArea"
        x: -flap.width
        y: -flap.height
        width: flap.width * 2
        height: flap.height * 3

        HoverHandler {
            id: hoverHandler
            enabled: flap.shown && !!flap.Window.window && flap.Window.window.active
        }
    }

    // Only the left half takes input and draws; the background is as wide as the whole square.
    Item {
        id: control
        objectName: "sidebarFlapControl"
        width: flap.width / 2
        height: flap.height
        clip: true
        visible: backgroundRect.x < flap.width

        Rectangle {
            id: backgroundRect
            x: flap.shown ? 0 : flap.width
            width: flap.width
            height: flap.height
            radius: DesignTokens.sizeRadiusButtonXxLarge
            color: DesignTokens.colorBackgroundPanelBase
            border.color: DesignTokens.colorBorderPanelSidebarFloating
            border.width: Math.max(1, DesignTokens.sizeBorderPanelMenu)

            Behavior on x {
                NumberAnimation { duration: DesignTokens.timeDurationNormal }
            }

            Icon {
                objectName: "sidebarFlapChevron"
                x: (flap.width / 2 - width) / 2 + 2
                anchors.verticalCenter: parent.verticalCenter
                size: DesignTokens.sizeIconMedium
                name: flap.expandIcon ? Icons.iconChevronLeft : Icons.iconChevronRight
                color: controlArea.containsMouse ? DesignTokens.colorIconPrimary : DesignTokens.colorIconHint
            }
        }

        MouseArea {
            id: controlArea
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: flap.clicked()
        }
    }
}
