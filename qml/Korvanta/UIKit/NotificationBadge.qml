import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A small red dot, optionally with a count, that marks news. It fades and grows in when shown and
// shrinks and fades out when hidden; a count rising past the first item pulses a ring over it.
Rectangle {
    id: badge

    property int count: 0
    property bool displayCount: false
    property bool show: count > 0

    color: DesignTokens.colorFeedbackDangerBase
    height: DesignTokens.sizeWidthNotificationBadgeMedium
    // A fraction of a pixel more than the height is no reason to leave the circle.
    width: displayCount ? Math.max(height, Math.floor(label.implicitWidth)) : height
    radius: DesignTokens.sizeRadiusNotificationBadgeMedium
    opacity: show ? 1 : 0
    scale: show ? 1 : 0.5

    Behavior on opacity {
        OpacityAnimator {
            id: fade
        }
    }
    Behavior on scale {
        ScaleAnimator {
            id: grow
        }
    }

    // The appearance animations by name, for whoever inspects the badge.
    QtObject {
        objectName: "appearance"
        readonly property Animation fade: fade
        readonly property Animation grow: grow
    }

    // The first item and the last one leaving are shown by the appearance alone; a badge made with
    // a count has seen no change of it.
    onCountChanged: {
        if (count > 1 && internal.completed)
            pulse.restart()
    }

    Component.onCompleted: internal.completed = true

    QtObject {
        id: internal
        property bool completed: false
    }

    Rectangle {
        id: ring
        objectName: "pulseRing"
        anchors.fill: parent
        color: badge.color
        radius: badge.radius
        opacity: 0
    }

    ParallelAnimation {
        id: pulse
        objectName: "pulse"

        NumberAnimation {
            target: ring
            property: "opacity"
            from: 1
            to: 0
            duration: 600
        }
        NumberAnimation {
            target: ring
            property: "scale"
            from: 1
            to: 2
            duration: 600
        }
    }

    Text {
        id: label
        objectName: "countText"
        anchors.fill: parent
        text: badge.count > 99 ? "99+" : String(badge.count)
        color: DesignTokens.colorBaseWhite
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        leftPadding: DesignTokens.sizeSpacingXxSmall
        rightPadding: DesignTokens.sizeSpacingXxSmall
        size: DesignTokens.sizeFontXSmall
        weight: DesignTokens.weightFontMedium
        visible: badge.show && badge.displayCount
    }
}
