import QtQuick
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The volume of the speaker, 0 to 120 %. Outside the comfortable range the handle turns to the
// warning colour. The slider writes the current speaker's volume setting; a volume change made
// elsewhere moves the slider, and any change of the volume lifts the speaker's mute.
ListItemSlider {
    id: root

    readonly property real highVolumeThreshold: 1.1
    readonly property real lowVolumeThreshold: 0.4
    readonly property QtObject manager: App.audioDeviceManager
    // The audio manager keeps the volume as a float, in which 110 % lies a little above 1.1; the
    // thresholds compare the volume at the slider's precision.
    readonly property real volumeOutputModifier: Math.round((manager ? manager.volumeOutputModifier : value) * 1000) / 1000
    readonly property bool isAboveHighVolumeThreshold: volumeOutputModifier > highVolumeThreshold
    readonly property bool isBelowLowVolumeThreshold: volumeOutputModifier < lowVolumeThreshold
    readonly property bool isAboveOrBelowWarningThreshold: isAboveHighVolumeThreshold || isBelowLowVolumeThreshold

    readonly property QtObject volumeSetting: typeof app !== "undefined" && app && app.settingsAudioOutputDevice
                                              ? app.settingsAudioOutputDevice.levelVolume || null : null

    objectName: "listItemSliderSpeakerVolume"
    width: parent ? parent.width : 0
    from: manager ? manager.volumeOutputModifierMin : 0
    to: manager ? manager.volumeOutputModifierMax : 1.2
    stepSize: 0.01
    labelMultiplier: 100
    suffix.text: "%"
    sliderAccessibleName: I18n.dTr("device", "tr_speaker_volume")
    preferredHeight: DesignTokens.sizeHeightListItemSmall
    contentLeftMargin: 0
    initialValue: volumeSetting && volumeSetting.value !== undefined ? Number(volumeSetting.value) : 1
    slider.colorHandle: isAboveOrBelowWarningThreshold ? DesignTokens.colorBackgroundSliderHandleWarning
                                                       : DesignTokens.colorBackgroundSliderHandleInfo

    onValueChanged: {
        if (volumeSetting && Number(volumeSetting.value) !== value)
            volumeSetting.value = value
    }

    Connections {
        target: root.manager
        ignoreUnknownSignals: true

        function onVolumeOutputModifierChanged(volume) {
            if (root.value !== volume)
                root.value = volume
            root.manager.muteOutput = false
        }
    }

    Loader {
        active: root.visible && root.enabled
        sourceComponent: Component {
            AudioOutputEnabler {}
        }
    }
}
