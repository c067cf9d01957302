import QtQuick
import QtQuick.Templates as T

// A thin scroll bar that widens while hovered or pressed.
T.ScrollBar {
    id: bar

    property color colorPressed
    property color colorUp
    property bool disableSlimMode: false
    readonly property bool hoveredOrPressed: pressed || hovered
    property real opacityActive: 0.8
    property Animation opacityAnimation: null
    property real opacitySlim: 0.5
    readonly property bool shouldShow: policy !== T.ScrollBar.AlwaysOff
                                       && (policy === T.ScrollBar.AlwaysOn || active || (size > 0 && size < 1))
    readonly property bool slimMode: !hoveredOrPressed && !disableSlimMode
    property Animation widthAnimation: null
    property int widthDefault: 8
    property int widthDisabled: 2
    property int widthSlim: 4

    Accessible.ignored: true
    hoverEnabled: parent !== null && parent.interactive !== false
    padding: 0
    visible: shouldShow
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitContentHeight + topPadding + bottomPadding)

    contentItem: Item {
        implicitWidth: 10
        implicitHeight: 6

        Rectangle {
            anchors.right: parent.right
            height: parent.height
            width: !bar.interactive ? bar.widthDisabled : bar.slimMode ? bar.widthSlim : bar.widthDefault
            radius: width / 2
            color: bar.hoveredOrPressed ? bar.colorPressed : bar.colorUp
            opacity: !bar.shouldShow ? 0 : bar.slimMode ? bar.opacitySlim : bar.opacityActive

            Behavior on width {
                enabled: bar.widthAnimation !== null
                animation: bar.widthAnimation
            }
            Behavior on opacity {
                enabled: bar.opacityAnimation !== null
                animation: bar.opacityAnimation
            }
        }
    }
}
