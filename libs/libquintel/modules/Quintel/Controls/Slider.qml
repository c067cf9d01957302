import QtQuick
import QtQuick.Templates as T
import Quintel
import Quintel.Accessibility
import Quintel.Utils

// A rounded bar whose left part shows the value; in input-level mode also a live level and a
// thumb with a halo.
T.Slider {
    id: control

    property bool activeFocusOnKeyboardNav: true
    property OpacityAnimator animatorOpacityHalo: null
    property ScaleAnimator animatorScaleHalo: null
    property ScaleAnimator animatorScaleHandle: null
    property color colorHandle: "green"
    property color colorHandleBorder: colorHandle
    property color colorHandleDisabled
    property color colorTrack: "grey"
    property color colorTrackBackgroundLeft: colorTrack
    property color colorTrackDisabled
    property color colorTrackInputLevelRight: colorTrack
    property color colorTrackLeft: colorHandle
    property color colorTrackRight: colorTrack
    property bool displayHalo: true
    readonly property real effectiveHeightHandle: heightHandle + sizeHandleBorder
    readonly property real effectiveRadiusHandle: radiusHandle + sizeHandleBorder
    readonly property real effectiveWidthHandle: widthHandle + sizeHandleBorder
    readonly property bool hasKeyboardFocus: enabled && activeFocus && FocusTool.isKeyboardLastFocusReason
    property real heightHandle: 18
    property real heightTrack: inputLevelMode ? 8 : 12
    property bool inputLevelMode: false
    property real inputLevelValue: 0
    property real opacityHalo: 0.15
    property real radiusHandle: heightHandle / 2
    property real radiusTrack: heightTrack / 2
    property real scaleHalo: 2
    property real scaleHaloPressed: scaleHalo
    property real scaleThumbPressed: 1.2
    property real sizeHandleBorder: 0
    property real sizeHandleBorderMinValue: 2
    property real widthHandle: heightHandle

    leftPadding: 0
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset, implicitHandleHeight + topPadding + bottomPadding)
    rightPadding: 0
    Accessible.ignored: !enabled || DialogCheck.isBehindDialog
    Accessible.onDecreaseAction: decrease()
    Accessible.onIncreaseAction: increase()
    activeFocusOnTab: tabHelper.controlCanHaveActiveFocusOnTab(control)

    QtObject {
        id: geometry

        readonly property real w: control.availableWidth
        readonly property real p: control.visualPosition
        readonly property real wh: control.widthHandle
        readonly property bool haloShown: control.displayHalo
                                          && (control.inputLevelMode
                                              ? (control.inputLevelValue >= p || control.pressed || control.hovered
                                                 || control.hasKeyboardFocus)
                                              : control.pressed)
    }

    background: Item {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: 200
        implicitHeight: control.heightTrack
        width: control.availableWidth
        height: control.heightTrack
        // Rounded ends through a mask where the scene graph draws shaders.
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.effect: OpacityMask {
            maskSource: trackMask
        }

        Rectangle {
            id: leftBackground
            height: parent.height
            x: 0
            width: geometry.p * geometry.w - geometry.p * geometry.wh
            color: control.colorTrackBackgroundLeft
            visible: false
        }
        Rectangle {
            id: rightTrack
            anchors.right: parent.right
            height: parent.height
            width: geometry.w - (geometry.p * geometry.w - control.radiusTrack)
            color: control.colorTrackRight
            visible: width > 1
        }
        Rectangle {
            id: valuePart
            x: 0
            height: parent.height
            radius: control.radiusTrack
            width: geometry.p * geometry.w
            color: control.colorTrackLeft
            visible: width > 1
        }
        Rectangle {
            id: levelRight
            height: parent.height
            x: geometry.p * geometry.w + (1 - geometry.p) * geometry.wh
            width: control.inputLevelValue * geometry.w - valuePart.width - geometry.wh
            color: control.colorTrackInputLevelRight
            visible: false
        }
    }

    handle: Rectangle {
        id: thumb
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + (control.availableHeight - height) / 2
        implicitWidth: control.effectiveWidthHandle
        implicitHeight: control.effectiveHeightHandle
        radius: control.effectiveRadiusHandle
        border.width: control.sizeHandleBorder
        border.color: control.colorHandleBorder
        color: control.colorHandle
        visible: false
        scale: control.pressed ? control.scaleThumbPressed : 1

        Behavior on scale {
            enabled: control.animatorScaleHandle !== null
            animation: control.animatorScaleHandle
        }

        Rectangle {
            id: halo
            anchors.fill: parent
            radius: width / 2
            color: thumb.color
            opacity: geometry.haloShown ? control.opacityHalo : 0
            visible: opacity > 0
            scale: control.pressed ? control.scaleHaloPressed : control.scaleHalo

            Behavior on opacity {
                enabled: control.animatorOpacityHalo !== null
                animation: control.animatorOpacityHalo
            }
            Behavior on scale {
                enabled: control.animatorScaleHalo !== null
                animation: control.animatorScaleHalo
            }
        }
    }

    states: [
        State {
            name: "disabled"
            when: !control.enabled
            PropertyChanges { target: rightTrack; color: control.colorTrackDisabled }
            PropertyChanges { target: valuePart; color: control.colorHandleDisabled }
            PropertyChanges { target: thumb; color: control.colorHandleDisabled; visible: false }
        },
        State {
            name: "input_level_mode"
            when: control.inputLevelMode
            PropertyChanges { target: leftBackground; visible: width > 1 }
            PropertyChanges { target: rightTrack; width: geometry.w - geometry.p * geometry.w - (1 - geometry.p) * geometry.wh }
            PropertyChanges {
                target: valuePart
                radius: 0
                width: Math.min(control.inputLevelValue * geometry.w, geometry.p * geometry.w - geometry.p * geometry.wh)
            }
            PropertyChanges { target: levelRight; visible: width > 1 }
            PropertyChanges { target: thumb; visible: true }
        },
        State {
            name: "minimum"
            when: control.value === control.from
            PropertyChanges {
                target: thumb
                border.width: control.sizeHandleBorderMinValue
                border.color: control.colorHandleDisabled
                color: "transparent"
            }
        }
    ]

    Rectangle {
        id: trackMask
        width: control.availableWidth
        height: control.heightTrack
        radius: control.radiusTrack
        visible: false
    }

    CursorShapeArea {
        anchors.fill: parent
        shape: Qt.PointingHandCursor
        active: Platform.deviceDesktop
    }

    NestedTabFocusHelper {
        id: tabHelper
    }

    ScrollToHelper {}

    VisualFocusIndicator {
        target: control
        anchors.margins: -4
    }
}
