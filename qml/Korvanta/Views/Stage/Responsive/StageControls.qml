import QtQuick
import QtQuick.Window
import Quintel
import Korvanta.Components
import Korvanta.Components.Stage
import Korvanta.Style.Tokens
import Korvanta.UIKit
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The stage's controls around the videos: the header, the sidebar with its flap, the
// direct-message feed, the tool menu and the snackbars. It publishes the geometry the responsive
// stage places the content by.
Item {
    id: controls

    objectName: "stageControls"

    readonly property QtObject mainWindow: typeof app !== "undefined" ? app : null
    readonly property QtObject contentPanels: mainWindow ? mainWindow.contentPanelManager : null

    readonly property real headerHeight: DesignTokens.sizeHeightButtonXxLarge
    readonly property real footerHeight: DesignTokens.sizeHeightChipMedium
    readonly property real contentTopMargin: DesignTokens.sizeSpacingSmall
    // The docked sidebar's width while a panel should show; the content moves aside by it.
    readonly property real horizontalContentDisplacement: sidebarSlot.docked && contentPanels
                                                          && contentPanels.shouldBeVisible
                                                          ? sidebarSlot.width : 0
    readonly property bool sidebarIsResizing: sidebarPanel.isResizing
    readonly property size toolMenuSize: Qt.size(toolMenuSlot.width, toolMenuSlot.height)
    property bool floatingSidebar: false
    property bool disableHorizontalAnimationBehaviours: false

    // The content's own margins, given by the responsive stage.
    property real contentMarginLeft: 0
    property real contentMarginRight: 0
    property real contentMarginBottom: 0

    readonly property alias header: header
    readonly property alias headerSlot: headerSlot
    readonly property alias sidebar: sidebarSlot
    readonly property alias sidebarPanel: sidebarPanel
    readonly property alias toolMenu: toolMenuSlot
    readonly property alias directMessageFeed: feedSlot
    readonly property alias snackbars: snackbarSlot

    // The header, centred over the content beside a docked sidebar.
    Item {
        id: headerSlot

        objectName: "stageHeaderSlot"
        y: 0
        height: controls.headerHeight
        width: controls.width
        x: StageArithmetic.headerShift(controls.horizontalContentDisplacement, controls.floatingSidebar)

        Behavior on x {
            enabled: !controls.disableHorizontalAnimationBehaviours
            NumberAnimation {
                duration: DesignTokens.timeDurationNormal
            }
        }

        HeaderStage {
            id: header
            objectName: "stageHeader"
            anchors.horizontalCenter: parent.horizontalCenter
            height: parent.height
            maximumWidth: controls.width
            denseLayout: {
                const window = controls.Window.window
                return !!window && window.width < ScreenBreakpoints.breakpointSM && header.leftContentHidden
            }
        }
    }

    // The sidebar, anchored right below the header; it slides out to the right while hidden.
    Item {
        id: sidebarSlot

        objectName: "stageSidebarSlot"
        readonly property bool docked: !controls.floatingSidebar
        readonly property real closedFraction: controls.contentPanels && controls.contentPanels.shouldBeVisible ? 0 : 1
        property real animatedFraction: closedFraction

        z: 100
        anchors.top: parent.top
        anchors.topMargin: controls.headerHeight + controls.contentTopMargin
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.rightMargin: -animatedFraction * (implicitWidth + controls.contentMarginRight)
        implicitWidth: sidebarPanel.implicitWidth
        width: implicitWidth
        visible: animatedFraction < 1

        Behavior on animatedFraction {
            NumberAnimation {
                duration: DesignTokens.timeDurationNormal
            }
        }

        // The manager learns whether the panel is on screen, also while it slides. A closed panel
        // hands the focus to the sidebar menu, so the keyboard does not lose its place.
        onVisibleChanged: {
            if (controls.contentPanels)
                controls.contentPanels.contentPanelVisible = visible
            if (!visible && header.menuStageSecondary && header.menuStageSecondary.menuRow)
                header.menuStageSecondary.menuRow.forceActiveFocus()
        }
        Component.onCompleted: {
            if (controls.contentPanels)
                controls.contentPanels.contentPanelVisible = visible
        }

        Sidebar {
            id: sidebarPanel

            objectName: "stageSidebar"
            height: parent.height
            width: implicitWidth
            floatingSidebar: controls.floatingSidebar
        }
    }

    // The received short messages, at the right edge left of a visible sidebar, while there are
    // any. The clipping container reaches one shadow offset beyond the left, right and bottom
    // edges, so cards that overflow are cut while their shadows stay whole. It lies above the
    // tool menu, which still comes last in the tab chain.
    Item {
        id: feedSlot

        readonly property QtObject model: controls.mainWindow ? controls.mainWindow.directMessageProxyModel : null
        readonly property real shadow: DesignTokens.sizeShadowLargeBlur
        readonly property Item feed: feedLoader.item

        objectName: "stageDirectMessageFeedSlot"
        z: 1
        anchors.top: parent.top
        anchors.topMargin: controls.headerHeight + DesignTokens.sizeSpacingSmall
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.rightMargin: sidebarSlot.visible ? controls.width - sidebarSlot.x + DesignTokens.sizeSpacingSmall : 0
        // In a window narrower than a card and its shadows, the cards narrow instead of
        // reaching past the window's left edge.
        width: Math.max(0, Math.min(DesignTokens.sizeWidthMessageCardBase + 2 * shadow,
                                    controls.width - anchors.rightMargin))

        Loader {
            id: feedLoader

            objectName: "stageDirectMessageFeedLoader"
            anchors.fill: parent
            anchors.leftMargin: -feedSlot.shadow
            anchors.rightMargin: -feedSlot.shadow
            anchors.bottomMargin: -feedSlot.shadow
            active: !!feedSlot.model && feedSlot.model.size > 0
            sourceComponent: Item {
                id: feedContainer

                clip: true
                opacity: 0
                Component.onCompleted: opacity = 1

                Behavior on opacity {
                    NumberAnimation {
                        duration: DesignTokens.timeDurationNormal
                    }
                }

                DirectMessageFeed {
                    id: feed

                    objectName: "stageDirectMessageFeed"
                    anchors.fill: parent
                    anchors.leftMargin: 2 * feedSlot.shadow
                    anchors.rightMargin: 2 * feedSlot.shadow
                    anchors.bottomMargin: feedSlot.shadow
                    model: feedSlot.model
                }

                PanelFadeout {
                    objectName: "stageDirectMessageFeedFadeoutTop"
                    anchors.top: parent.top
                    anchors.left: feed.left
                    anchors.right: feed.right
                    fadeoutColor: DesignTokens.colorBackgroundBase
                    show: !feed.listView.atYBeginning

                    Divider {
                        anchors.top: parent.top
                        width: parent.width
                    }
                }

                PanelFadeout {
                    objectName: "stageDirectMessageFeedFadeoutBottom"
                    anchors.bottom: feed.bottom
                    anchors.left: feed.left
                    anchors.right: feed.right
                    fadeoutColor: DesignTokens.colorBackgroundBase
                    invert: true
                    show: !feed.listView.atYEnd
                }
            }
        }
    }

    // The tool menu, bottom left.
    Item {
        id: toolMenuSlot

        objectName: "stageToolMenuSlot"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        height: controls.footerHeight
        width: Math.min(toolMenu.implicitWidth, controls.width)

        ToolMenu {
            id: toolMenu
            objectName: "stageToolMenu"
            width: parent.width
            height: parent.height
        }
    }

    // The flap that opens the last panel, half outside the stage's right edge, on desktops while
    // no panel is open.
    SidebarFlap {
        objectName: "stageSidebarFlap"
        visible: Platform.deviceDesktop
        show: !!controls.contentPanels && !controls.contentPanels.shouldBeVisible
        enabled: !!controls.Window.window && controls.Window.window.active
        expandIcon: true
        anchors.right: parent.right
        anchors.rightMargin: -width / 2
        y: sidebarSlot.y + (sidebarSlot.height - height) / 2
        onClicked: {
            if (controls.contentPanels)
                controls.contentPanels.showLastContentType()
        }
    }

    // The snackbars, across the stage minus the sidebar; above the tool menu on narrow stages.
    Item {
        id: snackbarSlot

        objectName: "stageSnackbarSlot"
        readonly property bool hasMessages: messages.height > 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.rightMargin: controls.horizontalContentDisplacement
        anchors.bottom: parent.bottom
        anchors.bottomMargin: StageArithmetic.snackbarBottomInset(width, hasMessages, toolMenuSlot.height,
                                                                  DesignTokens.sizeSpacingXSmall,
                                                                  DesignTokens.sizeSpacingLarge)
        height: messages.height

        SnackbarMessages {
            id: messages
            width: parent.width
        }

        Behavior on anchors.bottomMargin {
            SpringAnimation {
                damping: 0.38
                mass: 1.6
                spring: 4
            }
        }
    }
}
