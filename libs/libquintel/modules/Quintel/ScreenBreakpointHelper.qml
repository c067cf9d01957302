import QtQuick
import Quintel

// The breakpoint flags of the window that holds the item.
Item {
    id: helper

    readonly property var window: Window.window
    readonly property Item windowContentItem: window ? window.contentItem : null
    readonly property bool windowIsVisible: window !== null && window !== undefined && window.visible
    readonly property real windowWidth: windowIsVisible ? window.width : Number.POSITIVE_INFINITY
    readonly property real windowHeight: windowIsVisible ? window.height : Number.POSITIVE_INFINITY

    readonly property bool widthBelowXXS: windowWidth < ScreenBreakpoints.breakpointXXS
    readonly property bool widthBelowXS: windowWidth < ScreenBreakpoints.breakpointXS
    readonly property bool widthBelowSM: windowWidth < ScreenBreakpoints.breakpointSM
    readonly property bool widthBelowMD: windowWidth < ScreenBreakpoints.breakpointMD
    readonly property bool widthBelowLG: windowWidth < ScreenBreakpoints.breakpointLG
    readonly property bool widthBelowXL: windowWidth < ScreenBreakpoints.breakpointXL
    readonly property bool widthBelowXXL: windowWidth < ScreenBreakpoints.breakpointXXL
    readonly property bool heightBelowXXS: windowHeight < ScreenBreakpoints.breakpointXXS
    readonly property bool heightBelowXS: windowHeight < ScreenBreakpoints.breakpointXS
    readonly property bool heightBelowSM: windowHeight < ScreenBreakpoints.breakpointSM
    readonly property bool heightBelowMD: windowHeight < ScreenBreakpoints.breakpointMD
    readonly property bool heightBelowLG: windowHeight < ScreenBreakpoints.breakpointLG
    readonly property bool heightBelowXL: windowHeight < ScreenBreakpoints.breakpointXL
    readonly property bool heightBelowXXL: windowHeight < ScreenBreakpoints.breakpointXXL

    property bool smallScreenWidthBreakpoint: widthBelowSM
    property bool smallScreenHeightBreakpoint: heightBelowSM
    readonly property bool isSmallScreen: smallScreenWidthBreakpoint || smallScreenHeightBreakpoint || Platform.devicePhone
}
