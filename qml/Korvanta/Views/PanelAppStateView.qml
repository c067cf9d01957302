import QtQuick
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Components

// A full-window view whose content is a centred panel with a large shadow, as high as its content
// allows. On a small screen the panel loses its margins, shadow and radius and fills the view,
// and the header and footer give way to it.
BaseAppStateView {
    id: view

    property real preferredWidth: 460
    property real padding: DesignTokens.sizeSpacingSmall
    property bool showSmallScreenTitle: true
    property string smallScreenHeaderItemText
    // Only very low windows count as small (views without extras beside the panel).
    property bool viewSupportsXSSmallScreenHeightBreakpoint: false

    property alias background: backgroundItem.data
    property alias backgroundLayer: panel.backgroundLayer
    default property alias contentColumn: panel.contentColumn
    property alias footer: panel.footer
    readonly property alias footerItem: panel.footerItem
    property alias foregroundLayer: panel.foregroundLayer
    property alias header: panel.header
    readonly property alias headerItem: panel.headerItem
    readonly property alias maxContentHeight: panel.maximumContentHeight
    readonly property alias panel: panel
    readonly property alias smallScreenTitle: smallScreenTitle
    readonly property alias screenBreakpointHelper: breakpointHelper
    readonly property bool screenBreakpointIsSmallScreen: breakpointHelper.isSmallScreen
    property alias title: panel.title

    backgroundItems.visible: showBackgroundItems && !screenBreakpointIsSmallScreen
    fullscreenBackgroundItem.visible: screenBreakpointIsSmallScreen && panel.visible
    fullscreenBackgroundItem.color: panel.background.color

    contentData: [
        Q.ScreenBreakpointHelper {
            id: breakpointHelper
            objectName: "panelAppStateViewBreakpoints"
            smallScreenHeightBreakpoint: view.viewSupportsXSSmallScreenHeightBreakpoint ? heightBelowXS
                                                                                         : heightBelowSM
        },
        Item {
            id: backgroundItem
            objectName: "panelAppStateViewBackground"
            anchors.fill: parent
        },
        Panel {
            id: panel

            readonly property bool fillsView: view.screenBreakpointIsSmallScreen

            objectName: "panelAppStateViewPanel"
            anchors.centerIn: parent
            width: fillsView ? view.width : Math.min(view.preferredWidth, view.width - 2 * view.padding)
            height: fillsView ? view.height : implicitHeight
            autoSizeHeight: !fillsView
            maximumAutoHeight: view.height - 2 * view.padding
                               - 2 * (view.headerHeight + view.keyboardControl.anchors.margins)
            elevation: fillsView ? 0 : 3
            radius: fillsView ? 0 : DesignTokens.sizeRadiusPanelBase
            topPadding: fillsView ? 0 : view.padding
            bottomPadding: fillsView ? 0 : view.padding

            header: PanelAppStateViewSmallScreenTitle {
                id: smallScreenTitle

                parentBaseAppStateView: view
                active: view.showSmallScreenTitle && view.screenBreakpointIsSmallScreen
                showBackButton: view.allowGoBackAction
                text: view.smallScreenHeaderItemText
            }

            Behavior on opacity {
                OpacityAnimator {
                    duration: DesignTokens.timeDurationNormal
                }
            }
            Behavior on scale {
                ScaleAnimator {
                    duration: DesignTokens.timeDurationSlow
                }
            }
        }
    ]
}
