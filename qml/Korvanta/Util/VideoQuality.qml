import QtQuick
import qtvexo

// The face camera's encoder settings: the bandwidth profile's step for the quality name and the
// (speaker-adjusted) number of videos on the stage, lowered to what the link currently carries
// while a face upstream runs and automatic control is on.
QtObject {
    id: root

    property bool automaticQualityControl: true
    // Set by the video controller: 16:9 pictures are in use, and the room has web viewers (who
    // decode VP8 only).
    property bool useHDVideo: false
    property bool forceVP8: false

    readonly property string profile: App.bandwidthProfile
    readonly property QtObject selfUser: typeof app !== "undefined" && app ? app.selfUser : null
    readonly property bool selfUserIsVip: root.selfUser ? root.selfUser.vip === true : false
    readonly property int stageVideoUserCount: typeof app !== "undefined" && app && app.userProxyModelStageVideo
        ? app.userProxyModelStageVideo.size : 0
    readonly property string qualityName: {
        const webcam = root.profile === "default.webcam"
        if (root.useHDVideo && root.selfUserIsVip && webcam)
            return "sixteen-by-nine-vip"
        if (root.selfUserIsVip)
            return "vip"
        if (root.useHDVideo && webcam)
            return "sixteen-by-nine"
        return "normal"
    }

    readonly property QtObject upstream: App.streamManager ? App.streamManager.videoVandrelUpstream : null
    readonly property bool adaptive: root.automaticQualityControl && root.upstream !== null

    readonly property ParticipantCountModifier participantCountModifier: ParticipantCountModifier {
        input: root.stageVideoUserCount
    }

    readonly property BandwidthSettingsSelector bandwidthSelector: BandwidthSettingsSelector {
        manager: App.bandwidthManager
        profile: root.profile
        quality: root.qualityName
        participantCount: root.participantCountModifier.output
    }

    readonly property BandwidthMeter bandwidthMeter: BandwidthMeter {
        enabled: root.adaptive
        streamLatency: root.upstream ? root.upstream.latency : 0
        streamQuality: root.upstream ? root.upstream.quality : 0
        targetBitrate: root.bandwidthSelector.encoderSettings ? root.bandwidthSelector.encoderSettings.bitrate : 0
    }

    readonly property EncoderSettingsSelector encoderSettingsSelector: EncoderSettingsSelector {
        enabled: root.adaptive
        manager: App.bandwidthManager
        targetEncoderSettings: root.bandwidthSelector.encoderSettings
        maxBitrate: root.bandwidthMeter.selectedBitrate
    }

    readonly property QtObject encoderSettings: root.encoderSettingsSelector.encoderSettings
    readonly property int bitrate: root.encoderSettings ? root.encoderSettings.bitrate : 0
    readonly property int codec: root.forceVP8 ? VideoCodec.VP8
        : (root.encoderSettings ? root.encoderSettings.codec : VideoCodec.None)
    readonly property int fps: root.encoderSettings ? root.encoderSettings.fps : 0
    readonly property size frameSize: root.encoderSettings ? root.encoderSettings.frameSize : Qt.size(0, 0)
    readonly property bool saturated: root.bandwidthMeter.saturated

    onQualityNameChanged: {
        if (root.qualityName === "normal")
            root.bandwidthMeter.reset()
    }

    readonly property Connections subroomChanges: Connections {
        target: App.subroomModel
        function onCurrentSubroomChanged() { root.bandwidthMeter.reset() }
    }
}
