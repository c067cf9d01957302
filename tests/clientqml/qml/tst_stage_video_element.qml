import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Models
import Korvanta.Settings
import Korvanta.Style.Tokens
import KorvantaTest 1.0
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// A participant's tile over real participants of the user model: what its centre shows (picture,
// busy, state, initials, icon, the first that applies), the state texts, the styles, the name
// label and the raised hand with its place in the queue.
TestCase {
    id: testCase
    name: "StageVideoElement"
    width: 800
    height: 600
    visible: true
    when: windowShown

    // The main window as the tile reads it: the video controller, the helpers, the settings and
    // the queue of raised hands.
    QtObject {
        id: app
        property QtObject video: fakeVideo
        property QtObject helpers: fakeHelpers
        property QtObject settings: appSettings
        property QtObject raisedHandsProxyModelAll: handQueue
        property QtObject dialogUserContext: fakeDialog
        property QtObject currentRoom: null
        readonly property QtObject selfUser: App.userModel ? App.userModel.self : null
    }

    DynSettingsApp {
        id: appSettings
    }

    BlueVideoFrameGenerator {
        id: camera
        width: 64
        height: 48
    }

    QtObject {
        id: fakeVideo
        property QtObject localFaceVideoCapture: camera
        property QtObject upstreamFaceVideoCapture: null
        property QtObject screenCapture: null
        property bool videoCapturingCorrectly: false
        property bool screenCapturingCorrectly: false
        property bool maxProGrid: false
        property bool mirror: false
        property real faceVideoAspectRatio: 4 / 3
        function shouldMirrorLocalVideo(device) { return mirror }
    }

    QtObject {
        id: fakeHelpers
        property bool handsShown: true
        property bool contextAllowed: true
        property bool mayLowerHands: false
        property var toggled: []
        function userRaisedHand(user) { return !!user && user.handState === UserHandState.Raised }
        function localUserIsAllowedToDisplayRaisedHands() { return handsShown }
        function canShowUserContextDialog(user) { return contextAllowed && !!user }
        function localUserCanLowerRaisedHandOfUser(user, onlyModerator) { return mayLowerHands }
        function toggleUserHandState(user) { toggled = toggled.concat([user.id]) }
    }

    // The user context dialog as a single-instance loader: it re-parents itself to its target and
    // is active while open.
    Item {
        id: fakeDialog
        property bool active: false
        property var calls: []
        function openAtPoint(user, targetItem, point, category, useLeftPlacement, dialogMargins) {
            calls = calls.concat([{ user: user, target: targetItem, point: point, category: category,
                                    left: useLeftPlacement, margins: dialogMargins }])
            parent = targetItem
            active = true
        }
        function close() { active = false }
    }

    RaisedHandsProxyModelAll {
        id: handQueue
        function getUserQueuePosition(targetUser) {
            if (!targetUser)
                return -1
            for (let row = 0; row < rowCount(); ++row) {
                if (data(index(row, 0), Qt.DisplayRole) === targetUser)
                    return row + 1
            }
            return -1
        }
    }

    Component {
        id: tileComponent
        UserVideoElement {
            width: 400
            height: 300
        }
    }

    function participant(fields) {
        verify(KorvantaTestHelper.updateUser(App.userModel, fields))
        const user = App.userModel.getUserById(fields.id)
        verify(user)
        return user
    }

    function tile(properties) {
        const element = createTemporaryObject(tileComponent, testCase, properties)
        verify(element)
        return element
    }

    function init() {
        KorvantaTestHelper.clearUsers(App.userModel)
        fakeVideo.videoCapturingCorrectly = false
        fakeVideo.maxProGrid = false
        fakeVideo.mirror = false
        fakeHelpers.handsShown = true
        fakeHelpers.contextAllowed = true
        fakeHelpers.mayLowerHands = false
        fakeHelpers.toggled = []
        fakeDialog.active = false
        fakeDialog.calls = []
        fakeDialog.parent = testCase
        appSettings.highlightOnBreakUsers.value = true
        App.streamManager.selfVideoDownstreamEnabled = false
    }

    function cleanupTestCase() {
        KorvantaTestHelper.clearUsers(App.userModel)
        App.streamManager.selfVideoDownstreamEnabled = false
    }

    function test_viewStatePriority_data() {
        return [
            { tag: "own picture wins over a break", user: { id: "self", self: true, state: UserState.OnBreak, initials: "AL" },
              capturing: true, expected: "picture" },
            { tag: "own camera not capturing: initials", user: { id: "self", self: true, initials: "AL" },
              capturing: false, expected: "initials" },
            { tag: "a shared screen that connects: busy", user: { id: "bob", screenStream: true },
              type: UserVideoElement.TypeScreen, expected: "busy" },
            { tag: "a shared screen of someone not connected: no busy indicator",
              user: { id: "bob", screenStream: true, state: UserState.TimedOut }, type: UserVideoElement.TypeScreen,
              expected: "none" },
            { tag: "lost connection", user: { id: "bob", state: UserState.TimedOut, initials: "BO" }, expected: "userState" },
            { tag: "camera to VIPs only instead of the initials", user: { id: "bob", bandwidthMode: UserBandwidthMode.Reduced, initials: "BO" },
              expected: "userState" },
            { tag: "camera off", user: { id: "bob", bandwidthMode: UserBandwidthMode.Minimum, initials: "BO" },
              expected: "userState" },
            { tag: "dial-in while connected", user: { id: "bob", source: UserSource.DialIn, initials: "BO" },
              expected: "userState" },
            { tag: "an unknown source", user: { id: "bob", source: UserSource.Unknown, initials: "BO" }, expected: "userState" },
            { tag: "a test participant", user: { id: "bob", source: UserSource.Fake, initials: "BO" }, expected: "initials" },
            { tag: "the centred name of the speaker", user: { id: "bob", initials: "BO" },
              style: UserVideoElement.StyleSpeakerViewPrimary, expected: "userState" },
            { tag: "initials", user: { id: "bob", initials: "BO" }, expected: "initials" },
            { tag: "no initials: the person icon", user: { id: "bob" }, expected: "icon" },
            { tag: "no participant: the person icon", user: null, expected: "icon" },
            { tag: "no participant on a screen style: nothing", user: null, style: UserVideoElement.StyleScreen, expected: "none" },
        ]
    }

    function test_viewStatePriority(data) {
        fakeVideo.videoCapturingCorrectly = data.capturing === true
        const properties = { user: data.user ? participant(data.user) : null }
        if (data.type !== undefined)
            properties.type = data.type
        if (data.style !== undefined)
            properties.style = data.style
        const element = tile(properties)
        compare(element.viewState, data.expected)
        const video = findChild(element, "userVideoElementVideo")
        compare(video.videoLoader.active, data.expected === "picture")
        compare(findChild(element, "userVideoInitials").visible, data.expected === "initials")
        compare(findChild(element, "userVideoPersonIcon").visible, data.expected === "icon")
        compare(findChild(element, "userVideoUserState").active, data.expected === "userState")
        tryCompare(findChild(element, "userVideoBusyIndicator"), "status", data.expected === "busy" ? Loader.Ready : Loader.Null)
        if (data.expected === "busy") {
            const busy = findChild(element, "userVideoBusyIndicator").item
            compare(busy.Accessible.name, "The connection to the video stream is established.")
            // The picture does not fade in while the indicator shows.
            verify(!video.showVideoOutput)
        }
    }

    function test_participantGoesAway() {
        const element = tile({ user: participant({ id: "bob", initials: "BO", name: "Bob Builder" }) })
        compare(element.viewState, "initials")
        tryCompare(findChild(element, "userVideoNameLabel"), "status", Loader.Ready)
        element.user = null
        compare(element.viewState, "icon")
        compare(element.media, null)
        compare(element.source, null)
        compare(findChild(element, "userVideoNameLabel").active, false)
        compare(findChild(element, "userVideoInitials").visible, false)
    }

    function test_selfSource_data() {
        return [
            { tag: "own capture", downstream: false, local: true },
            { tag: "own downstream once self downstreams are on", downstream: true, local: false },
        ]
    }

    function test_selfSource(data) {
        App.streamManager.selfVideoDownstreamEnabled = data.downstream
        fakeVideo.videoCapturingCorrectly = true
        const element = tile({ user: participant({ id: "self", self: true }) })
        compare(element.remoteStream, data.downstream)
        compare(element.source === camera, data.local)
        // The decoded downstream has no frames here: no picture instead of the local one.
        compare(element.viewState === "picture", data.local)
    }

    function test_stateTable_data() {
        return [
            { tag: "VIP camera", fields: { bandwidthMode: UserBandwidthMode.Reduced }, icon: Icons.iconVideocamVip,
              text: "Sends the video only to VIPs" },
            { tag: "camera off", fields: { bandwidthMode: UserBandwidthMode.Minimum }, icon: Icons.iconVideocamOff,
              text: "Camera is turned off" },
            { tag: "left", fields: { state: UserState.LeftRoom }, icon: Icons.iconExitRoom, text: "Left the room" },
            { tag: "quit", fields: { state: UserState.Quit }, icon: Icons.iconExitRoom, text: "Left the room" },
            { tag: "kicked", fields: { state: UserState.Kicked }, icon: Icons.iconExitRoom, text: "Left the room" },
            { tag: "unknown state", fields: { state: UserState.Unknown }, icon: Icons.iconExitRoom, text: "Left the room" },
            { tag: "dial-in", fields: { source: UserSource.DialIn }, icon: Icons.iconPhone, text: "Audio-only" },
            { tag: "a dial-in who left has left", fields: { source: UserSource.DialIn, state: UserState.LeftRoom },
              icon: Icons.iconExitRoom, text: "Left the room" },
            { tag: "updating", fields: { state: UserState.Updating }, icon: Icons.iconCached, text: "Is updating korvanta®" },
            { tag: "on a break", fields: { state: UserState.OnBreak }, icon: Icons.iconCoffee, text: "Is on a break" },
            { tag: "timed out", fields: { state: UserState.TimedOut }, icon: Icons.iconWarning, text: "Lost connection" },
            { tag: "system error", fields: { state: UserState.SystemError }, icon: Icons.iconWarning, text: "Lost connection" },
            { tag: "VIP camera only counts while connected", fields: { state: UserState.TimedOut, bandwidthMode: UserBandwidthMode.Reduced },
              icon: Icons.iconWarning, text: "Lost connection" },
        ]
    }

    function test_stateTable(data) {
        const fields = Object.assign({ id: "bob", name: "Bob", initials: "BO" }, data.fields)
        const element = tile({ user: participant(fields) })
        compare(element.viewState, "userState")
        const overlay = findChild(element, "userVideoUserState")
        compare(overlay.iconSource, data.icon)
        compare(overlay.stateText, data.text)
        tryVerify(function() { return overlay.item !== null })
        compare(findChild(overlay.item, "userStateText").text, data.text)
        compare(findChild(overlay.item, "userStateIcon").source, data.icon)
    }

    function test_stateTextWidth_data() {
        return [
            { tag: "160 wide: icon only", width: 160, textShown: false, iconSize: 40 },
            { tag: "161 wide: icon and text", width: 161, textShown: true, iconSize: 161 * 0.15 },
            { tag: "narrow: the icon stays legible", width: 60, textShown: false, iconSize: DesignTokens.sizeIconXSmall },
            { tag: "wide: the icon stops at its bound", width: 1000, textShown: true, iconSize: DesignTokens.sizeIconXxxLarge },
        ]
    }

    function test_stateTextWidth(data) {
        const element = tile({ user: participant({ id: "bob", name: "Bob", state: UserState.OnBreak }), width: data.width })
        const overlay = findChild(element, "userVideoUserState")
        tryVerify(function() { return overlay.item !== null })
        compare(findChild(overlay.item, "userStateText").visible, data.textShown)
        verify(findChild(overlay.item, "userStateIcon").visible)
        fuzzyCompare(overlay.iconSize, data.iconSize, 0.001)
        compare(overlay.width, data.width - DesignTokens.sizeSpacingSmall)
    }

    function test_nameLabelCorners_data() {
        return [
            { tag: "69 high: square", height: 69, radius: 0, margin: 0 },
            { tag: "70 high: rounded", height: 70, radius: 13 * DesignTokens.sizeRadiusVideoNameLabelFactorHeight,
              margin: 3 + Math.min(DesignTokens.sizeSpacingXxSmall, 70 * 0.02) },
            { tag: "70 high, narrow: the thinner frame", width: 200, height: 70,
              radius: 13 * DesignTokens.sizeRadiusVideoNameLabelFactorHeight, margin: 2 + 70 * 0.02 },
            { tag: "a large tile", width: 640, height: 480, radius: 30 * DesignTokens.sizeRadiusVideoNameLabelFactorHeight,
              margin: 3 + DesignTokens.sizeSpacingXxSmall },
        ]
    }

    function test_nameLabelCorners(data) {
        const element = tile({ user: participant({ id: "bob", name: "Bob Builder" }), height: data.height,
                               width: data.width !== undefined ? data.width : 400 })
        const loader = findChild(element, "userVideoNameLabel")
        tryCompare(loader, "status", Loader.Ready)
        fuzzyCompare(loader.item.labelBackground.radius, data.radius, 0.001)
        fuzzyCompare(loader.anchors.leftMargin, data.margin, 0.001)
        fuzzyCompare(loader.anchors.bottomMargin, data.margin, 0.001)
        compare(loader.item.referenceHeight, data.height)
    }

    function test_nameLabelLayout_data() {
        return [
            { tag: "74", reference: 74, height: 13, margin: 2 },
            { tag: "75", reference: 75, height: 18, margin: 2 },
            { tag: "99", reference: 99, height: 18, margin: 2 },
            { tag: "100", reference: 100, height: 20, margin: 4 },
            { tag: "169", reference: 169, height: 20, margin: 4 },
            { tag: "170", reference: 170, height: 28, margin: 4 },
            { tag: "349", reference: 349, height: 28, margin: 4 },
            { tag: "350", reference: 350, height: 30, margin: 6 },
        ]
    }

    function test_nameLabelLayout(data) {
        const layout = StageArithmetic.videoNameLabelLayout(data.reference)
        compare(layout.height, data.height)
        compare(layout.margin, data.margin)
    }

    function test_nameLabelNames_data() {
        return [
            { tag: "whole name", name: "Ada King Lovelace", pip: false, shown: "Ada King Lovelace" },
            { tag: "picture in picture: first name", name: "Ada King Lovelace", pip: true, shown: "Ada" },
            { tag: "picture in picture, one word", name: "Hedy", pip: true, shown: "Hedy" },
        ]
    }

    function test_nameLabelNames(data) {
        const element = tile({ user: participant({ id: "ada", name: data.name }), enablePipMode: data.pip })
        const loader = findChild(element, "userVideoNameLabel")
        tryCompare(loader, "status", Loader.Ready)
        compare(findChild(loader.item, "videoNameLabelText").text, data.shown)
        compare(findChild(element, "userVideoContrastBorder").visible, data.pip)
    }

    // The label's highlight as seen once its fade is over: its colour, or none while faded out.
    function highlightOf(label) {
        const overlay = findChild(label, "videoNameLabelOverlay")
        if (overlay.opacity === 0)
            return Qt.rgba(0, 0, 0, 0)
        return overlay.opacity === 1 ? overlay.color : Qt.rgba(1, 1, 1, 0.5)
    }

    function test_breakWithPicture_data() {
        return [
            { tag: "highlighted", highlight: true, colour: DesignTokens.colorFeedbackWarningBase },
            { tag: "not highlighted", highlight: false, colour: Qt.rgba(0, 0, 0, 0) },
        ]
    }

    function test_breakWithPicture(data) {
        appSettings.highlightOnBreakUsers.value = data.highlight
        fakeVideo.videoCapturingCorrectly = true
        const element = tile({ user: participant({ id: "self", self: true, name: "Ada", state: UserState.OnBreak }) })
        compare(element.viewState, "picture")
        const loader = findChild(element, "userVideoNameLabel")
        tryCompare(loader, "status", Loader.Ready)
        verify(findChild(loader.item, "videoNameLabelBreakIcon").visible)
        verify(!findChild(loader.item, "videoNameLabelVipIcon").visible)
        tryVerify(function() { return Qt.colorEqual(highlightOf(loader.item), data.colour) })
        // The label sits on a picture.
        verify(Qt.colorEqual(loader.item.backgroundColor, DesignTokens.colorBackgroundVideoNameLabelBase))
    }

    function test_styles_data() {
        return [
            { tag: "face", style: UserVideoElement.StyleFace, allowCrop: true, forceCrop: false, fps: 0, limit: 0.55,
              label: true, border: false, menu: true, busy: false },
            { tag: "face, maximal grid forces the crop", style: UserVideoElement.StyleFace, maxPro: true, allowCrop: true,
              forceCrop: true, fps: 0, limit: 0.55, label: true, border: false, menu: true, busy: false },
            { tag: "pop-out", style: UserVideoElement.StyleFacePopout, allowCrop: true, forceCrop: false, fps: 0, limit: 0.55,
              label: true, border: false, menu: false, busy: false },
            { tag: "speaker", style: UserVideoElement.StyleSpeakerViewPrimary, allowCrop: true, forceCrop: false, fps: 0,
              limit: 2, label: true, border: false, menu: true, busy: false },
            { tag: "waiting room", style: UserVideoElement.StyleWaitingRoomPreview, allowCrop: true, forceCrop: false, fps: 0,
              limit: 2, label: true, border: true, menu: true, busy: false },
            { tag: "speaker thumbnail", style: UserVideoElement.StyleSpeakerViewFaceThumb, allowCrop: true, forceCrop: true,
              fps: 15, limit: 0.55, label: true, border: false, menu: true, busy: false },
            { tag: "screen", style: UserVideoElement.StyleScreen, allowCrop: false, forceCrop: false, fps: 24, limit: 0.55,
              label: true, border: false, menu: false, busy: true },
            { tag: "screen, maximal grid does not crop it", style: UserVideoElement.StyleScreen, maxPro: true, allowCrop: false,
              forceCrop: false, fps: 24, limit: 0.55, label: true, border: false, menu: false, busy: true },
            { tag: "screen thumbnail", style: UserVideoElement.StyleScreenThumb, allowCrop: true, forceCrop: true, fps: 1,
              limit: 0.55, label: false, border: true, menu: false, busy: true },
            { tag: "icon", style: UserVideoElement.StyleIcon, allowCrop: true, forceCrop: true, fps: 1, limit: 0.55,
              label: false, border: true, menu: false, busy: true },
        ]
    }

    function test_styles(data) {
        fakeVideo.maxProGrid = data.maxPro === true
        const element = tile({ user: participant({ id: "bob", name: "Bob" }), style: data.style })
        const video = findChild(element, "userVideoElementVideo")
        compare(video.allowCrop, data.allowCrop)
        compare(video.forceCrop, data.forceCrop)
        compare(video.wasmMaxFPS, data.fps)
        compare(video.cropMaxDiffRatio, data.limit)
        compare(findChild(element, "userVideoNameLabel").active, data.label)
        compare(findChild(element, "userVideoContrastBorder").visible, data.border)
        compare(findChild(element, "userVideoContextMenuHelper").enabled, data.menu)
        compare(element.styleTraits.busyIndicator, data.busy)
    }

    function test_contextMenuNeedsPermission() {
        fakeHelpers.contextAllowed = false
        const element = tile({ user: participant({ id: "bob", name: "Bob" }) })
        verify(!findChild(element, "userVideoContextMenuHelper").enabled)
        fakeHelpers.contextAllowed = true
        verify(findChild(element, "userVideoContextMenuHelper").enabled)
        element.interactive = false
        verify(!findChild(element, "userVideoContextMenuHelper").enabled)
    }

    function test_indicatorFrame_data() {
        return [
            { tag: "299 wide", width: 299, border: 2 },
            { tag: "300 wide", width: 300, border: 3 },
        ]
    }

    function test_indicatorFrame(data) {
        const element = tile({ user: participant({ id: "bob", name: "Bob" }), width: data.width })
        const frame = findChild(element, "userVideoIndicatorFrame")
        tryCompare(frame, "status", Loader.Ready)
        compare(frame.item.border.width, data.border)
        compare(frame.item.opacity, 0)
        element.displayIndicatorFrame = true
        tryCompare(frame.item, "opacity", 1)
    }

    function raise(id, time, name) {
        return participant({ id: id, name: name, handState: UserHandState.Raised, handStateChangeTime: time })
    }

    function test_handBadgeWithoutQueue() {
        participant({ id: "self", self: true, name: "Me" })
        const ada = raise("ada", 1000, "Ada")
        const element = tile({ user: ada })
        const hand = findChild(element, "userVideoRaisedHand")
        verify(hand.item)
        compare(hand.item.queueLength, 1)
        compare(hand.item.queuePosition, 1)
        verify(!hand.item.hasQueue)
        verify(!findChild(hand.item, "reactionHandRaiseNumber").visible)
        compare(hand.x, Math.round(400 * 0.01))
        compare(hand.y, Math.round(400 * 0.02))
        compare(hand.item.size, 60)
    }

    function test_handBadgeQueueNumbers() {
        participant({ id: "self", self: true, name: "Me" })
        const ada = raise("ada", 1000, "Ada")
        const bob = raise("bob", 2000, "Bob")
        const eve = raise("eve", 3000, "Eve")
        const tiles = [tile({ user: ada }), tile({ user: bob }), tile({ user: eve })]
        const hands = tiles.map(function(t) { return findChild(t, "userVideoRaisedHand").item })
        for (let i = 0; i < 3; ++i) {
            verify(hands[i], "hand " + i)
            compare(hands[i].queueLength, 3)
            compare(hands[i].queuePosition, i + 1)
            const number = findChild(hands[i], "reactionHandRaiseNumber")
            verify(number.visible)
            compare(number.text, String(i + 1))
        }
        verify(hands[0].isNextInQueue)
        // Hands further back are smaller: 400 × 0.15 × 0.7.
        compare(hands[0].size, 60)
        fuzzyCompare(hands[1].size, 42, 0.001)
        fuzzyCompare(hands[2].size, 42, 0.001)

        // Ada lowers hers: Bob is next, and waves.
        participant({ id: "ada", name: "Ada", handState: UserHandState.Lowered, handStateChangeTime: 4000 })
        tryVerify(function() { return findChild(tiles[0], "userVideoRaisedHand").item === null })
        tryCompare(hands[1], "queuePosition", 1)
        compare(hands[2].queuePosition, 2)
        verify(hands[1].isNextInQueue)
        compare(hands[1].size, 60)
        const wave = findChild(hands[1], "reactionHandRaiseWave")
        tryVerify(function() { return wave.running || hands[1].rotation !== 0 })
        compare(findChild(hands[2], "reactionHandRaiseNumber").text, "2")
    }

    function test_handBadgeVisibility() {
        participant({ id: "self", self: true, name: "Me" })
        const ada = raise("ada", 1000, "Ada")
        const element = tile({ user: ada })
        const hand = findChild(element, "userVideoRaisedHand")
        verify(hand.active)
        fakeHelpers.handsShown = false
        verify(!hand.active)
        fakeHelpers.handsShown = true
        verify(hand.active)
        // A shared screen never carries the hand.
        element.style = UserVideoElement.StyleScreen
        verify(!hand.active)
    }

    function test_handLoweredByHost() {
        participant({ id: "self", self: true, name: "Me" })
        const ada = raise("ada", 1000, "Ada")
        const element = tile({ user: ada })
        const hand = findChild(element, "userVideoRaisedHand").item
        verify(hand)
        const tap = findChild(hand, "reactionHandRaiseTap")
        verify(!tap.enabled)
        mouseClick(hand)
        compare(fakeHelpers.toggled, [])
        fakeHelpers.mayLowerHands = true
        verify(tap.enabled)
        mouseClick(hand)
        compare(fakeHelpers.toggled, ["ada"])
    }

    function test_unhandledType() {
        KorvantaTestHelper.recordCriticalMessages()
        const element = tile({ user: participant({ id: "self", self: true }), type: 7 })
        verify(!element.typeKnown)
        compare(KorvantaTestHelper.criticalMessages(), ["unhandled type: 7"])
    }

    function test_waitingPreview() {
        participant({ id: "self", self: true, name: "Ada", audioAllowed: true, videoAllowed: true })
        const preview = createTemporaryQmlObject("import Korvanta.Components; WaitingViewUserVideoElement {}", testCase)
        verify(preview)
        compare(preview.user, App.userModel.self)
        compare(preview.height, 200)
        compare(preview.width, Math.ceil(4 / 3 * 200))
        compare(preview.style, UserVideoElement.StyleWaitingRoomPreview)
        verify(preview.visible)
        compare(preview.opacity, 1)
        compare(preview.viewState, "userState")
        // The self user as a spectator has no preview.
        participant({ id: "self", self: true, name: "Ada" })
        tryCompare(preview, "visible", false)
        compare(preview.opacity, 0)
    }

    function test_captureScalingHelper_data() {
        return [
            { tag: "same shape", frame: Qt.size(640, 480), content: Qt.rect(0, 0, 320, 240), ready: true },
            { tag: "close in shape", frame: Qt.size(640, 480), content: Qt.rect(0, 0, 330, 240), ready: true },
            { tag: "a tenth off in shape", frame: Qt.size(640, 480), content: Qt.rect(0, 0, 352, 240), ready: false },
            { tag: "another shape", frame: Qt.size(1280, 720), content: Qt.rect(0, 0, 320, 240), ready: false },
            { tag: "no frame yet", frame: Qt.size(0, 0), content: Qt.rect(0, 0, 320, 240), ready: false },
            { tag: "no content yet", frame: Qt.size(640, 480), content: Qt.rect(0, 0, 0, 0), ready: false },
        ]
    }

    function test_captureScalingHelper(data) {
        compare(StageArithmetic.captureReadyToShow(data.frame.width, data.frame.height, data.content.width,
                                                   data.content.height), data.ready)
    }

    function test_contextDialogByRightClick() {
        const bob = participant({ id: "bob", name: "Bob" })
        const element = tile({ user: bob, x: 10, y: 20 })
        const helper = findChild(element, "userVideoContextMenuHelper")
        mouseClick(element, 100, 120, Qt.RightButton)
        compare(fakeDialog.calls.length, 1)
        const call = fakeDialog.calls[0]
        compare(call.user, bob)
        compare(call.target, helper)
        compare(call.point, Qt.point(100, 120))
        compare(call.category, "default")
        compare(call.left, true)
        verify(helper.isContextDialogOpen)
        verify(helper.instigator !== null)
        // The same opener again while open: nothing (the click outside closes the dialog).
        mouseClick(element, 50, 50, Qt.RightButton)
        compare(fakeDialog.calls.length, 1)
        fakeDialog.close()
        verify(!helper.isContextDialogOpen)
        compare(helper.instigator, null)
        mouseClick(element, 50, 50, Qt.RightButton)
        compare(fakeDialog.calls.length, 2)
        // A left click is no way in.
        fakeDialog.close()
        mouseClick(element, 50, 50, Qt.LeftButton)
        compare(fakeDialog.calls.length, 2)
    }

    function test_contextDialogNotAllowed() {
        fakeHelpers.contextAllowed = false
        const element = tile({ user: participant({ id: "bob", name: "Bob" }) })
        mouseClick(element, 100, 100, Qt.RightButton)
        compare(fakeDialog.calls.length, 0)
        mouseMove(element, element.width - 10, 10)
        compare(findChild(element, "userVideoContextMenuButton").active, false)
    }

    function test_contextMenuButtonOnTheActiveCorner() {
        const bob = participant({ id: "bob", name: "Bob" })
        const element = tile({ user: bob })
        const button = findChild(element, "userVideoContextMenuButton")
        compare(button.active, false)
        // The active corner is the top-right fifth of the width.
        mouseMove(element, element.width - 70, 70)
        tryCompare(button, "active", true)
        tryCompare(button, "status", Loader.Ready)
        compare(button.item.Accessible.ignored, true)
        compare(button.item.focusPolicy, Qt.NoFocus)
        compare(button.item.text, "User permissions")
        mouseClick(button.item)
        compare(fakeDialog.calls.length, 1)
        compare(fakeDialog.calls[0].margins, Qt.size(-DesignTokens.sizeHeightButtonSmall,
                                                     DesignTokens.sizeHeightButtonSmall + DesignTokens.sizeSpacingXSmall))
        const corner = button.item.mapToItem(findChild(element, "userVideoContextMenuHelper"), 0, 0)
        compare(fakeDialog.calls[0].point, Qt.point(corner.x, corner.y))
        const helper = findChild(element, "userVideoContextMenuHelper")
        verify(helper.isOpenedDueToInstigator(button.item))
        // The button stays while the dialog it opened is open, also once the mouse has left.
        mouseMove(element, 20, element.height - 20)
        verify(button.active)
        fakeDialog.close()
        tryCompare(button, "active", false)
    }

    function test_nameLabelStatusIcons_data() {
        return [
            { tag: "none", fields: {}, muted: false, icons: [] },
            { tag: "VIP", fields: { vip: true }, muted: false, icons: ["videoNameLabelVipIcon"] },
            { tag: "muted here", fields: {}, muted: true, icons: ["videoNameLabelMutedIcon"],
              colour: DesignTokens.colorFeedbackDangerBase },
            { tag: "VIP on a break", fields: { vip: true, state: UserState.OnBreak }, muted: true,
              icons: ["videoNameLabelBreakIcon", "videoNameLabelVipIcon", "videoNameLabelMutedIcon"],
              colour: DesignTokens.colorFeedbackWarningBase },
        ]
    }

    function test_nameLabelStatusIcons(data) {
        const user = participant(Object.assign({ id: "bob", name: "Bob" }, data.fields))
        user.locallyMuted = data.muted
        const element = tile({ user: user })
        const loader = findChild(element, "userVideoNameLabel")
        tryCompare(loader, "status", Loader.Ready)
        const names = ["videoNameLabelBreakIcon", "videoNameLabelVipIcon", "videoNameLabelMutedIcon",
                       "videoNameLabelInterpreterIcon"]
        for (const name of names)
            compare(findChild(loader.item, name).visible, data.icons.indexOf(name) >= 0, name)
        const row = findChild(loader.item, "videoNameLabelStatusIcons")
        const text = findChild(loader.item, "videoNameLabelText")
        const margin = loader.item.margin
        // No icon shown: the row takes no width; the background wraps the icons and the name.
        if (data.icons.length === 0)
            compare(row.width, 0)
        fuzzyCompare(loader.item.labelBackground.width, margin + row.width + margin / 2 + text.contentWidth + 2 * margin, 0.001)
        tryVerify(function() {
            return Qt.colorEqual(highlightOf(loader.item), data.colour !== undefined ? data.colour : Qt.rgba(0, 0, 0, 0))
        })
        user.locallyMuted = false
    }

    function test_screenLabelHidesWhileHovered() {
        const bob = participant({ id: "bob", name: "Bob", screenStream: true })
        const element = tile({ user: bob, type: UserVideoElement.TypeScreen })
        const loader = findChild(element, "userVideoNameLabel")
        tryCompare(loader, "status", Loader.Ready)
        mouseMove(element, element.width / 2, 20)
        tryCompare(loader.item, "opacity", 1)
        // A screen shows no status icons.
        verify(!findChild(loader.item, "videoNameLabelStatusIcons").visible)
        mouseMove(loader.item, 10, loader.item.height / 2)
        tryCompare(loader.item, "opacity", 0)
        mouseMove(element, element.width / 2, 20)
        tryCompare(loader.item, "opacity", 1)
    }

    function test_shaderParameters_data() {
        const base = { sharpness: 0.15, allowSharpening: true, allowBilinear: false, vibrance: 0.3, allowVibrance: false,
                       zoomFactor: 0.2, styleAllowsVibrance: true, styleAllowsSharpening: true, elementWidth: 640,
                       elementHeight: 360, pictureWidth: 1280, pictureHeight: 720, rendered: true }
        const row = function(tag, changes, expected) {
            return { tag: tag, input: Object.assign({}, base, changes), expected: expected }
        }
        return [
            row("a large tile: sharpened", {}, { sharpness: 0.15, bilinearFilterAlpha: 0, vibrance: 0, zoomFactor: 0.2, blending: false }),
            row("a thumbnail of a large picture: not sharpened", { elementWidth: 160, elementHeight: 90 },
                { sharpness: 0, bilinearFilterAlpha: 0, vibrance: 0, zoomFactor: 0.2, blending: false }),
            row("sharpening filter off", { allowSharpening: false },
                { sharpness: 0, bilinearFilterAlpha: 0, vibrance: 0, zoomFactor: 0.2, blending: false }),
            row("smoothing with sharpening", { allowBilinear: true },
                { sharpness: 0.15, bilinearFilterAlpha: 0.5, vibrance: 0, zoomFactor: 0.2, blending: false }),
            row("smoothing alone", { allowBilinear: true, allowSharpening: false },
                { sharpness: 0, bilinearFilterAlpha: 1, vibrance: 0, zoomFactor: 0.2, blending: false }),
            row("vibrance allowed", { allowVibrance: true },
                { sharpness: 0.15, bilinearFilterAlpha: 0, vibrance: 0.3, zoomFactor: 0.2, blending: false }),
            row("vibrance allowed but not by the style", { allowVibrance: true, styleAllowsVibrance: false },
                { sharpness: 0.15, bilinearFilterAlpha: 0, vibrance: 0, zoomFactor: 0.2, blending: false }),
            row("a style without sharpening", { styleAllowsSharpening: false },
                { sharpness: 0, bilinearFilterAlpha: 0, vibrance: 0, zoomFactor: 0.2, blending: false }),
            row("not rendered yet: blended", { rendered: false },
                { sharpness: 0.15, bilinearFilterAlpha: 0, vibrance: 0, zoomFactor: 0.2, blending: true }),
            row("another shape: blended", { elementWidth: 800, elementHeight: 800 },
                { sharpness: 0.15, bilinearFilterAlpha: 0, vibrance: 0, zoomFactor: 0.2, blending: true }),
            row("no picture size yet", { pictureWidth: 0, pictureHeight: 0 },
                { sharpness: 0, bilinearFilterAlpha: 0, vibrance: 0, zoomFactor: 0.2, blending: true }),
        ]
    }

    function test_shaderParameters(data) {
        const result = StageArithmetic.videoShaderParameters(data.input)
        for (const key of Object.keys(data.expected))
            compare(result[key], data.expected[key], key)
    }

    // A tile in a holder of a stage whose names are drawn in a layer above the tiles.
    Component {
        id: layeredStageComponent
        Item {
            property alias holder: holder
            property alias tile: layeredTile
            property alias names: names
            property alias aside: aside
            property var user: null
            width: 500
            height: 400

            Item {
                id: holder
                x: 30
                y: 20
                width: 400
                height: 300

                UserVideoElement {
                    id: layeredTile
                    anchors.fill: parent
                    user: parent.parent.user
                    nameLabelLayer: names
                }
            }

            Item {
                id: names
                anchors.fill: parent
                z: 1
            }

            Item {
                id: aside
            }
        }
    }

    function layeredStage(name) {
        const stage = createTemporaryObject(layeredStageComponent, testCase,
                                            { user: participant({ id: "ada", name: name }) })
        verify(stage)
        const loader = findChild(stage.tile, "userVideoNameLabel")
        tryCompare(loader, "status", Loader.Ready)
        return { stage: stage, label: loader.item, text: findChild(loader.item, "videoNameLabelText"),
                 area: findChild(loader.item, "videoNameLabelTextArea") }
    }

    function test_nameInLayer_data() {
        return [
            { tag: "at rest", change: function(s) {}, inLayer: true, opacity: 1, visible: true },
            { tag: "holder moved", change: function(s) { s.holder.x = 47.5; s.holder.y = 3 },
              inLayer: true, opacity: 1, visible: true },
            { tag: "tile resized", change: function(s) { s.holder.width = 300; s.holder.height = 120 },
              inLayer: true, opacity: 1, visible: true },
            { tag: "holder faded", change: function(s) { s.holder.opacity = 0.5 },
              inLayer: true, opacity: 0.5, visible: true },
            { tag: "tile faded too", change: function(s) { s.holder.opacity = 0.5; s.tile.opacity = 0.4 },
              inLayer: true, opacity: 0.2, visible: true },
            { tag: "holder hidden", change: function(s) { s.holder.visible = false },
              inLayer: true, opacity: 1, visible: false },
            { tag: "holder clips", change: function(s) { s.holder.clip = true }, inLayer: false },
            { tag: "holder scaled", change: function(s) { s.holder.scale = 2 }, inLayer: false },
            { tag: "layer taken away", change: function(s) { s.tile.nameLabelLayer = null }, inLayer: false },
            { tag: "layer inside the tile's holder", change: function(s) { s.names.parent = s.holder },
              inLayer: true, opacity: 1, visible: true },
            { tag: "layer outside the tile's containers", change: function(s) { s.names.parent = s.aside },
              inLayer: false },
        ]
    }

    // The name follows its place in the label, the label's fades and the tile's visibility; where
    // the layer cannot show it as the label would, it stays in the label.
    function test_nameInLayer(data) {
        const scene = layeredStage("Ada Lovelace")
        data.change(scene.stage)
        if (!data.inLayer) {
            tryVerify(function() { return scene.text.parent === scene.area })
            compare(scene.text.x, 0)
            compare(scene.text.y, 0)
            compare(scene.text.width, scene.area.width)
            verify(scene.text.visible)
            return
        }
        verify(scene.text.parent === scene.stage.names)
        const at = scene.text.mapToItem(null, 0, 0)
        const expected = scene.area.mapToItem(null, 0, 0)
        fuzzyCompare(at.x, expected.x, 0.001)
        fuzzyCompare(at.y, expected.y, 0.001)
        compare(scene.text.width, scene.area.width)
        fuzzyCompare(scene.text.opacity, data.opacity, 0.001)
        compare(scene.text.visible, data.visible)
        compare(scene.text.text, "Ada Lovelace")
    }

    // Drawn from the layer the tile looks as with the name in its label; without the layer's
    // names it does not.
    function test_nameInLayerLooksTheSame() {
        const scene = layeredStage("Grace Brewster Hopper")
        verify(scene.text.parent === scene.stage.names)
        waitForRendering(scene.stage)
        const layered = grabImage(scene.stage)
        scene.stage.names.visible = false
        waitForRendering(scene.stage)
        verify(!layered.equals(grabImage(scene.stage)), "the layer draws the name")
        scene.stage.names.visible = true
        scene.stage.tile.nameLabelLayer = null
        tryVerify(function() { return scene.text.parent === scene.area })
        waitForRendering(scene.stage)
        verify(layered.equals(grabImage(scene.stage)), "the same pixels as in the label")
    }
}
