import QtQuick
import Quintel
import qtvexo

// The screen share's encoder settings: the "screenshare" profile's step for the chosen quality,
// lowered to what the link carries while a screen upstream runs.
QtObject {
    id: root

    // "low" or "medium" from the user's choice; "xxx-high" for crisp text at 4K.
    property string quality: "medium"
    readonly property alias saturated: meter.saturated

    readonly property string profile: Platform.osWasm ? "wasm.screenshare" : "screenshare"
    readonly property QtObject upstream: App.streamManager ? App.streamManager.screenVandrelUpstream : null
    readonly property bool adaptive: root.upstream !== null

    readonly property BandwidthSettingsSelector bandwidthSelector: BandwidthSettingsSelector {
        manager: App.bandwidthManager
        profile: root.profile
        quality: root.quality
    }

    readonly property BandwidthMeter bandwidthMeter: BandwidthMeter {
        id: meter
        enabled: root.adaptive
        streamLatency: root.upstream ? root.upstream.latency : 0
        streamQuality: root.upstream ? root.upstream.quality : 0
        targetBitrate: root.bandwidthSelector.encoderSettings ? root.bandwidthSelector.encoderSettings.bitrate : 0
    }

    readonly property EncoderSettingsSelector encoderSettingsSelector: EncoderSettingsSelector {
        enabled: root.adaptive
        manager: App.bandwidthManager
        targetEncoderSettings: root.bandwidthSelector.encoderSettings
        maxBitrate: meter.selectedBitrate
    }

    readonly property QtObject encoderSettings: root.encoderSettingsSelector.encoderSettings
    readonly property int bitrate: root.encoderSettings ? root.encoderSettings.bitrate : 0
    readonly property int codec: root.encoderSettings ? root.encoderSettings.codec : VideoCodec.None
    readonly property int fps: root.encoderSettings ? root.encoderSettings.fps : 0
    readonly property size maxFrameSize: Platform.deviceMobile ? Qt.size(960, 960)
        : (root.quality === "xxx-high" ? Qt.size(3840, 3840) : Qt.size(1920, 1920))

    onQualityChanged: meter.reset()

    readonly property Connections subroomChanges: Connections {
        target: App.subroomModel
        function onCurrentSubroomChanged() { meter.reset() }
    }
}
