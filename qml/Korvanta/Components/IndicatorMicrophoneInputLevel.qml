import QtQuick
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// A row of dots that light from the left with the microphone's level. Dots below the voice
// activation level (the level the microphone must pass to send) light in the danger colour, those
// just above it in the warning colour and the rest in the good colour, so the user sees whether
// the voice gets through.
Item {
    id: root

    property int animationDuration: DesignTokens.timeDurationXxFast
    property real minIndicatorWidth: DesignTokens.sizeIconXSmall
    property real minSpacing: DesignTokens.sizeSpacingXxSmall
    // How far above the voice activation level the warning colour reaches.
    property real warningBuffer: 0.2
    readonly property bool isActive: levelUpdates.active

    readonly property int dotCount: root.countDots(width, minIndicatorWidth, minSpacing)
    readonly property real dotWidth: dotCount > 0 ? Math.max(0, (width - minSpacing * (dotCount - 1)) / dotCount) : 0

    readonly property QtObject manager: App.audioDeviceManager
    readonly property real vadLevelMaximum: manager && manager.vadLevelMaximum > 0 ? manager.vadLevelMaximum : 0.85
    readonly property real inputLevel: isActive && manager ? root.normalisedLevel(manager.decibel, vadLevelMaximum) : 0
    // The setting is on the audio manager's scale (it compares it with the raw level); the dots
    // compare positions on the normalised scale, so the setting is normalised the same way.
    readonly property real voiceActivationLevel: {
        const settings = typeof app !== "undefined" && app ? app.settingsAudioInputDevice : null
        const setting = settings ? settings.levelVAD : null
        return setting ? root.normalisedLevel(Number(setting.value), vadLevelMaximum) : 0
    }

    // The number of dots that fit, never fewer than three.
    function countDots(rowWidth, indicatorWidth, spacing) {
        const step = indicatorWidth + spacing
        if (!(step > 0))
            return 3
        return Math.max(Math.floor((rowWidth - spacing) / step), 3)
    }

    // A level on the audio manager's scale (0 to 1) as a share of the highest voice activation
    // level, at most 1.
    function normalisedLevel(level, maximum) {
        if (!(maximum > 0) || !isFinite(level))
            return 0
        return Math.max(0, Math.min(level / maximum, 1.0))
    }

    // "off", "danger", "warning" or "good" for the dot at `position` (0 to 1) of a row
    // `rowWidth` wide whose dot starts at `x`.
    function dotState(position, x, rowWidth, level, vadLevel, buffer) {
        if (!(level > 0) || x > level * rowWidth)
            return "off"
        if (position < vadLevel)
            return "danger"
        if (position <= vadLevel + buffer)
            return "warning"
        return "good"
    }

    anchors.fill: parent

    DecibelUpdateEnabler {
        id: levelUpdates
        enabled: root.enabled
        visible: root.visible
    }

    Row {
        id: row

        objectName: "indicatorMicrophoneInputLevelRow"
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width
        spacing: root.minSpacing
        opacity: root.enabled ? 1 : 0.5

        Behavior on opacity {
            NumberAnimation { duration: root.animationDuration }
        }

        Repeater {
            model: root.dotCount

            Item {
                id: dot

                required property int index
                readonly property real position: root.dotCount > 1 ? index / (root.dotCount - 1) : 0
                readonly property string dotKind: root.dotState(position, x, row.width, root.inputLevel,
                                                              root.voiceActivationLevel, root.warningBuffer)

                objectName: "indicatorMicrophoneInputLevelDot_" + index
                width: root.dotWidth
                height: width

                Rectangle {
                    objectName: "indicatorMicrophoneInputLevelDotFill"
                    anchors.fill: parent
                    anchors.margins: 2
                    radius: height / 2
                    border.width: 1
                    color: {
                        switch (dot.dotKind) {
                        case "danger": return DesignTokens.colorFeedbackDangerBase
                        case "warning": return DesignTokens.colorFeedbackWarningBase
                        case "good": return DesignTokens.colorFeedbackInfoLight1
                        default: return DesignTokens.colorBackgroundButtonDefaultBase
                        }
                    }
                    border.color: {
                        switch (dot.dotKind) {
                        case "danger": return DesignTokens.colorFeedbackDangerDark2
                        case "warning": return DesignTokens.colorFeedbackWarningDark2
                        case "good": return DesignTokens.colorFeedbackInfoDark2
                        default: return DesignTokens.colorBorderInputBase
                        }
                    }

                    Behavior on color {
                        ColorAnimation { duration: root.animationDuration }
                    }
                    Behavior on border.color {
                        ColorAnimation { duration: root.animationDuration }
                    }
                }
            }
        }
    }
}
