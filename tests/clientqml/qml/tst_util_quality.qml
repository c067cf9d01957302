import QtQuick
import QtQuick.Window
import QtTest
import qtvexo 1.0
import Quintel
import Korvanta.Settings
import Korvanta.Util
import KorvantaTest 1.0

TestCase {
    id: testCase
    name: "UtilQuality"

    // Stands in for the main window: its settings, current room, self user and stage lists.
    Item {
        id: app
        property DynSettingsApp settings: DynSettingsApp {}
        property QtObject currentRoom: null
        property QtObject selfUser: QtObject {
            property bool talking: false
            property bool vip: false
        }
        property QtObject vipUserProxyModel: QtObject { property int size: 0 }
        property QtObject userProxyModelStageVideo: QtObject { property int size: 0 }
    }

    readonly property QtObject languageSetting: App.coreSettings.setting("Language")
    property string savedLanguage: ""
    property string savedProfile: ""
    property bool savedKeyframeOnDemand: false

    function initTestCase() {
        savedLanguage = languageSetting.value
        savedProfile = App.bandwidthProfile
        savedKeyframeOnDemand = App.featureManager.keyframeOnDemand
    }

    function cleanup() {
        Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformOff
        app.currentRoom = null
        app.selfUser.talking = false
        app.selfUser.vip = false
        app.vipUserProxyModel.size = 0
        app.userProxyModelStageVideo.size = 0
        app.settings.actionCamQuality.value = "medium"
        App.bandwidthProfile = savedProfile
        App.featureManager.keyframeOnDemand = savedKeyframeOnDemand
        KorvantaTestHelper.clearUsers(App.userModel)
        if (languageSetting.value !== savedLanguage)
            languageSetting.value = savedLanguage
    }

    Component {
        id: modifierComponent
        ParticipantCountModifier {
            talkDelay: 300
            silenceDelay: 300
            recoveryDuration: 1500
        }
    }

    function test_talking_lowers_the_count_only_after_a_full_talk_delay_data() {
        return [
            { tag: "continuous talking", interruptions: 0, vip: false, lowered: 1 },
            { tag: "short utterances with pauses restart the wait", interruptions: 2, vip: false, lowered: 1 },
            { tag: "a VIP present keeps the real count", interruptions: 0, vip: true, lowered: 12 }
        ]
    }

    function test_talking_lowers_the_count_only_after_a_full_talk_delay(data) {
        const modifier = createTemporaryObject(modifierComponent, testCase, { input: 12 })
        app.vipUserProxyModel.size = data.vip ? 1 : 0
        compare(modifier.output, 12)
        for (let i = 0; i < data.interruptions; ++i) {
            app.selfUser.talking = true
            wait(0)
            app.selfUser.talking = false
            compare(modifier.output, 12, "an utterance shorter than the delay leaves the count")
        }
        const started = Date.now()
        app.selfUser.talking = true
        tryCompare(modifier, "qualityPct", 1)
        verify(Date.now() - started >= modifier.talkDelay,
               "the count dropped " + (Date.now() - started) + " ms after the talking began")
        compare(modifier.output, data.lowered)
    }

    function test_silence_restores_the_count_gradually() {
        const modifier = createTemporaryObject(modifierComponent, testCase, { input: 100 })
        app.selfUser.talking = true
        tryCompare(modifier, "output", 1)

        const seen = []
        const record = () => seen.push(modifier.output)
        modifier.outputChanged.connect(record)
        const silent = Date.now()
        app.selfUser.talking = false
        tryVerify(() => modifier.output > 1, 5000)
        const firstRise = Date.now() - silent
        verify(firstRise >= modifier.silenceDelay, "the count rose after " + firstRise + " ms of silence")
        tryCompare(modifier, "output", 100, 10000)
        const full = Date.now() - silent
        modifier.outputChanged.disconnect(record)
        verify(full >= modifier.silenceDelay + modifier.recoveryDuration, "full count after " + full + " ms")
        for (let i = 1; i < seen.length; ++i)
            verify(seen[i] >= seen[i - 1], "the count only rises: " + seen.join(","))
        verify(seen.some(value => value > 1 && value < 100), "intermediate counts: " + seen.join(","))
        // Slow at first: the first half of the return gains less than a quarter of the count.
        verify(seen.filter(value => value > 1 && value < 25).length > 0, "in-cubic start: " + seen.join(","))
    }

    function test_talking_during_the_return_lowers_the_count_again() {
        const modifier = createTemporaryObject(modifierComponent, testCase, { input: 400, recoveryDuration: 6000 })
        app.selfUser.talking = true
        tryCompare(modifier, "output", 1)
        app.selfUser.talking = false
        tryVerify(() => modifier.recovery.running, 5000)
        tryVerify(() => modifier.output > 1, 10000)
        app.selfUser.talking = true
        tryCompare(modifier, "output", 1)
        verify(!modifier.recovery.running, "the return stops while the user speaks")
    }

    Component {
        id: videoQualityComponent
        VideoQuality {}
    }

    function test_face_quality_name_data() {
        return [
            { tag: "HD VIP on the webcam profile", profile: "default.webcam", hd: true, vip: true, name: "sixteen-by-nine-vip" },
            { tag: "VIP", profile: "default.webcam", hd: false, vip: true, name: "vip" },
            { tag: "HD VIP on another profile", profile: "low.webcam", hd: true, vip: true, name: "vip" },
            { tag: "HD", profile: "default.webcam", hd: true, vip: false, name: "sixteen-by-nine" },
            { tag: "HD on another profile", profile: "low.webcam", hd: true, vip: false, name: "normal" },
            { tag: "plain", profile: "default.webcam", hd: false, vip: false, name: "normal" }
        ]
    }

    function test_face_quality_name(data) {
        App.bandwidthProfile = data.profile
        app.selfUser.vip = data.vip
        app.userProxyModelStageVideo.size = 4
        const quality = createTemporaryObject(videoQualityComponent, testCase, { useHDVideo: data.hd })
        compare(quality.bandwidthSelector.profile, data.profile)
        compare(quality.bandwidthSelector.quality, data.name)
        compare(quality.bandwidthSelector.participantCount, 4)
        const step = quality.bandwidthSelector.encoderSettings
        verify(step !== null && !step.isDefault, "the profile has a step for " + data.name)
        // Without a face upstream nothing is measured: the encoder takes the profile's step.
        verify(!quality.bandwidthMeter.enabled && !quality.encoderSettingsSelector.enabled)
        compare([quality.bitrate, quality.fps, quality.codec], [step.bitrate, step.fps, step.codec])
        compare(quality.frameSize, step.frameSize)
        verify(quality.bitrate > 0)
    }

    function test_face_codec_data() {
        return [
            { tag: "small room", users: 4, forceVP8: false, codec: VideoCodec.VP8 },
            { tag: "large room", users: 80, forceVP8: false, codec: VideoCodec.VP9 },
            { tag: "large room with web viewers", users: 80, forceVP8: true, codec: VideoCodec.VP8 }
        ]
    }

    function test_face_codec(data) {
        App.bandwidthProfile = "default.webcam"
        app.userProxyModelStageVideo.size = data.users
        const quality = createTemporaryObject(videoQualityComponent, testCase, { forceVP8: data.forceVP8 })
        compare(quality.bandwidthSelector.encoderSettings.codec, data.users >= 80 ? VideoCodec.VP9 : VideoCodec.VP8)
        compare(quality.codec, data.codec)
    }

    function test_face_quality_follows_participants_and_speaking() {
        App.bandwidthProfile = "default.webcam"
        app.userProxyModelStageVideo.size = 30
        const quality = createTemporaryObject(videoQualityComponent, testCase)
        const crowded = quality.bitrate
        quality.participantCountModifier.talkDelay = 50
        app.selfUser.talking = true
        tryCompare(quality.bandwidthSelector, "participantCount", 1)
        verify(quality.bitrate > crowded, "the speaker gets the bitrate of a small room: "
               + quality.bitrate + " vs " + crowded)
        app.userProxyModelStageVideo.size = 12
        compare(quality.bandwidthSelector.participantCount, 1, "the count stays lowered while speaking")
    }

    Component {
        id: screenQualityComponent
        ScreenQuality {}
    }

    function test_screen_quality_data() {
        return [
            { tag: "default", quality: undefined, platform: Platform.ForcedPlatform.ForcedPlatformOff,
              profile: "screenshare", used: "medium", size: Qt.size(1920, 1920) },
            { tag: "low", quality: "low", platform: Platform.ForcedPlatform.ForcedPlatformOff,
              profile: "screenshare", used: "low", size: Qt.size(1920, 1920) },
            { tag: "xxx-high", quality: "xxx-high", platform: Platform.ForcedPlatform.ForcedPlatformOff,
              profile: "screenshare", used: "xxx-high", size: Qt.size(3840, 3840) },
            { tag: "web", quality: "low", platform: Platform.ForcedPlatform.ForcedPlatformWasm,
              profile: "wasm.screenshare", used: "low", size: Qt.size(1920, 1920) },
            { tag: "mobile xxx-high", quality: "xxx-high", platform: Platform.ForcedPlatform.ForcedPlatformAndroid,
              profile: "screenshare", used: "xxx-high", size: Qt.size(960, 960) }
        ]
    }

    function test_screen_quality(data) {
        Platform.forcedPlatform = data.platform
        const quality = createTemporaryObject(screenQualityComponent, testCase,
                                              data.quality === undefined ? {} : { quality: data.quality })
        compare(quality.bandwidthSelector.profile, data.profile)
        compare(quality.bandwidthSelector.quality, data.used)
        compare(quality.maxFrameSize, data.size)
        const step = quality.bandwidthSelector.encoderSettings
        verify(step !== null && !step.isDefault, data.profile + " has a step for " + data.used)
        compare([quality.bitrate, quality.fps, quality.codec], [step.bitrate, step.fps, step.codec])
        compare(quality.saturated, false)
    }

    function test_screen_qualities_differ() {
        const quality = createTemporaryObject(screenQualityComponent, testCase, { quality: "low" })
        const low = quality.bitrate
        quality.quality = "medium"
        const medium = quality.bitrate
        quality.quality = "xxx-high"
        verify(low < medium && medium < quality.bitrate, [low, medium, quality.bitrate].join(" < "))
    }

    // The meter is driven as the upstream's reports would drive it: a saturated link lowers the
    // selected bitrate and with it the encoder's step; a reset returns to the profile's target.
    function saturate(quality) {
        quality.bandwidthMeter.enabled = true
        quality.encoderSettingsSelector.enabled = true
        const target = quality.bandwidthSelector.encoderSettings.bitrate
        quality.bandwidthMeter.streamLatency = 1000
        tryVerify(() => quality.bandwidthMeter.selectedBitrate < target, 10000, "the meter lowers the bitrate")
        verify(quality.saturated)
        tryVerify(() => quality.bitrate < target, 5000, "the encoder takes a lower step: " + quality.bitrate)
    }

    function test_meter_reset_data() {
        return [
            { tag: "face video back to normal", component: videoQualityComponent, vip: true,
              change: quality => { app.selfUser.vip = false } },
            { tag: "face video in another group", component: videoQualityComponent, vip: false,
              change: quality => App.subroomModel.currentSubroomChanged(null) },
            { tag: "screen quality changed", component: screenQualityComponent, vip: false,
              change: quality => { quality.quality = "low" } },
            { tag: "screen share in another group", component: screenQualityComponent, vip: false,
              change: quality => App.subroomModel.currentSubroomChanged(null) }
        ]
    }

    function test_meter_reset(data) {
        App.bandwidthProfile = "default.webcam"
        app.userProxyModelStageVideo.size = 4
        app.selfUser.vip = data.vip
        const quality = createTemporaryObject(data.component, testCase)
        saturate(quality)
        data.change(quality)
        compare(quality.bandwidthMeter.selectedBitrate, quality.bandwidthSelector.encoderSettings.bitrate,
                "the reset selects the full target again")
        compare(quality.bandwidthMeter.streamLatency, 0)
        compare(quality.saturated, false)
        compare(quality.bitrate, quality.bandwidthSelector.encoderSettings.bitrate)
    }

    function test_face_meter_keeps_its_measurements_for_other_quality_names() {
        App.bandwidthProfile = "default.webcam"
        app.userProxyModelStageVideo.size = 4
        const quality = createTemporaryObject(videoQualityComponent, testCase)
        saturate(quality)
        app.selfUser.vip = true
        compare(quality.bandwidthSelector.quality, "vip")
        verify(quality.saturated, "only a change to normal resets")
        verify(quality.bandwidthMeter.selectedBitrate < quality.bandwidthSelector.encoderSettings.bitrate)
    }

    Component {
        id: actionCamComponent
        ActionCamQuality {}
    }

    function test_action_cam_quality_data() {
        return [
            { tag: "low", setting: "low", ios: false, size: Qt.size(850, 480) },
            { tag: "medium", setting: "medium", ios: false, size: Qt.size(1280, 720) },
            { tag: "high", setting: "high", ios: false, size: Qt.size(1920, 1080) },
            { tag: "iOS low", setting: "low", ios: true, size: Qt.size(1920, 1440) }
        ]
    }

    function test_action_cam_quality(data) {
        if (data.ios)
            Platform.forcedPlatform = Platform.ForcedPlatform.ForcedPlatformIOS
        app.settings.actionCamQuality.value = data.setting
        const quality = createTemporaryObject(actionCamComponent, testCase)
        compare(quality.quality, data.setting)
        compare(quality.bandwidthSelector.profile, "actioncam")
        compare(quality.maxFrameSize, data.size)
        const step = quality.bandwidthSelector.encoderSettings
        verify(step !== null && !step.isDefault)
        compare([quality.bitrate, quality.fps, quality.codec], [step.bitrate, step.fps, step.codec])
    }

    function test_action_cam_follows_the_setting() {
        app.settings.actionCamQuality.value = "low"
        const quality = createTemporaryObject(actionCamComponent, testCase)
        const low = quality.bitrate
        app.settings.actionCamQuality.value = "high"
        compare(quality.quality, "high")
        compare(quality.maxFrameSize, Qt.size(1920, 1080))
        verify(quality.bitrate > low)
    }

    ScreenShareQualityModel { id: screenShareChoices }
    ActionCamQualityModel { id: actionCamChoices }

    function choices(model) {
        const result = []
        for (let i = 0; i < model.count; ++i)
            result.push([model.get(i).name(), model.get(i).quality])
        return result
    }

    function test_choice_models_follow_the_language() {
        languageSetting.value = "en"
        compare(choices(screenShareChoices), [["Reduced", "low"], ["Normal", "medium"]])
        compare(choices(actionCamChoices), [["480p", "low"], ["720p", "medium"], ["1080p", "high"]])
        languageSetting.value = "de"
        tryVerify(() => screenShareChoices.get(0).name() === "Reduziert")
        compare(choices(screenShareChoices), [["Reduziert", "low"], ["Normal", "medium"]])
    }

    // The test case itself is never shown; the video elements sit in a shown window.
    Window {
        id: shownWindow
        width: 40
        height: 40
        visible: true
        Item {
            id: shownArea
            anchors.fill: parent
        }
    }

    Component {
        id: controllerComponent
        StreamQualityController {
            width: 10
            height: 10
        }
    }
    Component {
        id: roomComponent
        QtObject { property bool useMediaServerVideo: true }
    }

    function peerMedia() {
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "peer", screenStream: true }))
        const peer = App.userModel.getUserById("peer")
        verify(peer !== null)
        tryVerify(() => peer.videoScreen !== null, 5000, "the peer's screen has user media")
        return peer.videoScreen
    }

    function test_stream_quality_request_data() {
        return [
            { tag: "high", quality: StreamQuality.HighQuality, mediaServer: true, visible: true, high: true, medium: false },
            { tag: "medium", quality: StreamQuality.MediumQuality, mediaServer: true, visible: true, high: false, medium: true },
            { tag: "low", quality: StreamQuality.LowQuality, mediaServer: true, visible: true, high: false, medium: false },
            { tag: "unsupported value", quality: 7, mediaServer: true, visible: true, high: false, medium: false,
              warning: true },
            { tag: "invisible", quality: StreamQuality.HighQuality, mediaServer: true, visible: false, high: false, medium: false },
            { tag: "peer to peer room", quality: StreamQuality.HighQuality, mediaServer: false, visible: true, high: false, medium: false },
            { tag: "no room", quality: StreamQuality.HighQuality, mediaServer: null, visible: true, high: false, medium: false }
        ]
    }

    function test_stream_quality_request(data) {
        const media = peerMedia()
        const selector = media.streamQualitySelector
        app.currentRoom = data.mediaServer === null ? null
            : createTemporaryObject(roomComponent, testCase, { useMediaServerVideo: data.mediaServer })
        if (data.warning)
            ignoreWarning(/unsupported requestStreamQuality/)
        const controller = createTemporaryObject(controllerComponent, shownArea,
            { userMedia: media, requestStreamQuality: data.quality, visible: data.visible })
        compare(!selector.highQualityRefCounter.isZero, data.high, "high quality request")
        compare(!selector.mediumQualityRefCounter.isZero, data.medium, "medium quality request")
        controller.destroy()
        tryVerify(() => selector.highQualityRefCounter.isZero && selector.mediumQualityRefCounter.isZero,
                  5000, "a destroyed element releases its request")
    }

    function test_stream_quality_request_follows_changes() {
        const media = peerMedia()
        const selector = media.streamQualitySelector
        app.currentRoom = createTemporaryObject(roomComponent, testCase)
        const controller = createTemporaryObject(controllerComponent, shownArea, { userMedia: media })
        verify(!selector.highQualityRefCounter.isZero, "high quality by default")
        controller.visible = false
        verify(selector.highQualityRefCounter.isZero, "released at once when hidden")
        controller.visible = true
        controller.requestStreamQuality = StreamQuality.MediumQuality
        verify(selector.highQualityRefCounter.isZero && !selector.mediumQualityRefCounter.isZero)
        app.currentRoom.useMediaServerVideo = false
        verify(selector.mediumQualityRefCounter.isZero, "released when the room stops using the media server")
        app.currentRoom.useMediaServerVideo = true
        controller.userMedia = null
        verify(selector.mediumQualityRefCounter.isZero, "released with its user media")
    }

    Component {
        id: keyframeComponent
        KeyframeOnDemandSettings {}
    }

    function addSenders(count, subroomId, prefix) {
        for (let i = 0; i < count; ++i)
            verify(KorvantaTestHelper.updateUser(App.userModel,
                { id: prefix + i, subroomId: subroomId, screenStream: true }))
    }

    function test_keyframe_delay_bound_data() {
        return [
            { tag: "nobody", senders: 0, delay: 250 },
            { tag: "5", senders: 5, delay: 250 },
            { tag: "6", senders: 6, delay: 500 },
            { tag: "10", senders: 10, delay: 500 },
            { tag: "11", senders: 11, delay: 1000 },
            { tag: "50", senders: 50, delay: 1000 },
            { tag: "51", senders: 51, delay: 1500 },
            { tag: "100", senders: 100, delay: 1500 },
            { tag: "101", senders: 101, delay: 2000 },
            { tag: "key frames on demand off", senders: 20, delay: 250, off: true },
            { tag: "senders of another group", senders: 20, delay: 250, otherGroup: true },
            { tag: "silent participants", senders: 0, silent: 20, delay: 250 },
            { tag: "a spectator sharing the screen counts", senders: 5, spectatorSharing: true, delay: 500 }
        ]
    }

    function test_keyframe_delay_bound(data) {
        App.featureManager.keyframeOnDemand = !data.off
        verify(KorvantaTestHelper.updateUser(App.userModel,
            { id: "me", self: true, subroomId: "group-1", screenStream: data.spectatorSharing === true }))
        if (data.spectatorSharing) {
            KorvantaTestHelper.downgradeSelf(App.userModel)
            tryVerify(() => App.userModel.self.spectator && App.userModel.self.screensharing, 5000,
                      "the self user is a spectator who shares the screen")
        }
        addSenders(data.senders, data.otherGroup ? "group-2" : "group-1", "sender-")
        for (let i = 0; i < (data.silent || 0); ++i)
            verify(KorvantaTestHelper.updateUser(App.userModel, { id: "silent-" + i, subroomId: "group-1" }))
        const settings = createTemporaryObject(keyframeComponent, testCase)
        tryCompare(settings, "maxRandomAdditionalDelay", data.delay)
        compare(App.featureManager.maxRandomAdditionalDelay, data.delay)
    }

    function test_keyframe_delay_follows_the_room() {
        App.featureManager.keyframeOnDemand = true
        const settings = createTemporaryObject(keyframeComponent, testCase)
        compare(App.featureManager.maxRandomAdditionalDelay, 250)
        addSenders(6, "", "sender-")
        tryCompare(App.featureManager, "maxRandomAdditionalDelay", 500)
        KorvantaTestHelper.removeUser(App.userModel, "sender-0")
        tryCompare(App.featureManager, "maxRandomAdditionalDelay", 250)
        App.featureManager.keyframeOnDemand = false
        addSenders(20, "", "late-")
        compare(App.featureManager.maxRandomAdditionalDelay, 250)
    }
}
