import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The progress fill of a button's background: a track in the darkened bar colour with the
// button's radius, and a bar that grows from a cap as wide as the button is high to the full width.
Rectangle {
    id: bar

    required property Item parentButton
    property real progress: 0
    property color colorProgress: parentButton && parentButton.colorBackground ? parentButton.colorBackground.up
                                                                               : DesignTokens.colorBackgroundButtonAccentBase
    property int animationDuration: 0
    // A progress outside 0 to 1 (a recording that overshoots) keeps the bar inside the button.
    readonly property real barWidth: Math.round(height + (width - height) * Math.max(0, Math.min(progress, 1)))

    anchors.fill: parent
    color: Qt.darker(colorProgress, 1.22)
    radius: parentButton && parentButton.radius !== undefined ? parentButton.radius : 0
    visible: opacity > 0

    Rectangle {
        objectName: "buttonProgressBarFill"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: bar.barWidth
        radius: bar.radius
        color: bar.colorProgress

        Behavior on width {
            enabled: bar.animationDuration > 0
            NumberAnimation { duration: bar.animationDuration }
        }
    }
}
