import QtQuick
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The voice activation level of the current microphone as a slider whose track shows the live
// input level. The setting is on the audio manager's scale (the gate compares it with the raw
// level, which it clamps at `vadLevelMaximum`); the slider, like the input level in its track,
// works on the normalised scale, so the setting is divided by `vadLevelMaximum` for display and
// the slider's value multiplied by it when written.
ListItemSlider {
    id: root

    readonly property QtObject manager: App.audioDeviceManager
    readonly property real vadLevelMaximum: manager && manager.vadLevelMaximum > 0 ? manager.vadLevelMaximum : 0.85
    readonly property QtObject levelSetting: typeof app !== "undefined" && app && app.settingsAudioInputDevice
                                             ? app.settingsAudioInputDevice.levelVAD || null : null
    readonly property real inputLevel: manager ? root.normalisedLevel(manager.decibel, vadLevelMaximum) : 0
    // The input level is at or beyond the handle.
    readonly property bool atVAL: root.isAtLevel(slider.inputLevelValue, slider.visualPosition)
    property color colorHandleBorder: DesignTokens.colorBackgroundPanelBase

    // A level on the audio manager's scale as a share of `maximum`, 0 to 1.
    function normalisedLevel(level, maximum) {
        if (!(maximum > 0) || !isFinite(level))
            return 0
        return Math.max(0, Math.min(level / maximum, 1.0))
    }

    // The value the setting stores for the slider position `value`.
    function settingValue(value, maximum) {
        return Math.max(0, Math.min(value, 1.0)) * maximum
    }

    function isAtLevel(level, handlePosition) {
        return level >= handlePosition
    }

    function writeSetting(value) {
        if (!levelSetting) {
            console.warn("ListItemVadSlider: no voice activation setting to write")
            return
        }
        const stored = settingValue(value, vadLevelMaximum)
        if (Math.abs(Number(levelSetting.value) - stored) > 1e-6)
            levelSetting.value = stored
    }

    objectName: "listItemVadSlider"
    width: parent ? parent.width : 0
    from: 0
    to: 1
    stepSize: 0.01
    labelMultiplier: 100
    input.visible: false
    sliderAccessibleName: I18n.dTr("device", "tr_voice_activation_level")
    preferredHeight: DesignTokens.sizeHeightListItemSmall
    contentLeftMargin: 0
    initialValue: storedLevel
    slider.inputLevelMode: true
    slider.inputLevelValue: inputLevel
    slider.colorTrackInputLevelRight: DesignTokens.colorBackgroundSliderTrackInfo
    slider.colorTrackLeft: DesignTokens.colorBackgroundSliderTrackWarning
    slider.colorHandle: atVAL ? DesignTokens.colorBackgroundSliderHandleInfo : DesignTokens.colorIconSecondary
    slider.colorHandleBorder: colorHandleBorder
    slider.sizeHandleBorder: 2

    Behavior on slider.inputLevelValue {
        NumberAnimation {
            duration: DesignTokens.timeDurationXFast
            easing.type: Easing.Linear
        }
    }

    // Only the user's moves are stored: showing a stored level snaps it to the slider's step,
    // which must not write the snapped level back.
    onChanged: function (newValue) {
        if (!internal.syncing)
            writeSetting(slider.value)
    }

    // A level written elsewhere (the wizard, another device) moves the slider.
    readonly property real storedLevel: levelSetting && levelSetting.value !== undefined
                                        ? normalisedLevel(Number(levelSetting.value), vadLevelMaximum) : 0
    onStoredLevelChanged: {
        if (Math.abs(value - storedLevel) < 1e-6)
            return
        internal.syncing = true
        value = storedLevel
        internal.syncing = false
    }

    QtObject {
        id: internal
        property bool syncing: false
    }

    DecibelUpdateEnabler {}
}
