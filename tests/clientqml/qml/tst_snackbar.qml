import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Components
import Korvanta.Assets.Icons
import Korvanta.Components.Snackbar
import Korvanta.Style.Tokens
import Korvanta.Views
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The snackbar card's width and look, the loader that keeps a card until it has faded out, the
// card of the notification manager's messages, the re-show rule of the two kinds that have one,
// and the column's fixed order of kinds.
TestCase {
    id: testCase
    name: "Snackbar"
    visible: true
    width: 800
    height: 600
    when: windowShown

    // A minute of re-show is 600 ms here, five seconds of a notification 500 ms.
    readonly property real timeFactor: 0.01

    Item {
        id: host
        width: 800
        height: 600
    }

    Component {
        id: cardComponent
        Snackbar {}
    }

    // The unwrapped width of a title the way the card sets it.
    Component {
        id: measureComponent
        Snackbar {
            completed: true
        }
    }

    property int cardsCreated: 0

    Component {
        id: loaderComponent
        SnackbarMessageLoader {
            id: loader
            load: false
            snackbar: Component {
                Snackbar {
                    show: loader.load
                    title.text: "A message"
                    Component.onCompleted: ++testCase.cardsCreated
                }
            }
        }
    }

    Component {
        id: microphoneAccessComponent
        SnackbarMicrophoneAccessDenied {
            accessDenied: true
            onStage: true
        }
    }

    Component {
        id: messagesComponent
        SnackbarMessages {
            width: 600
        }
    }

    Component {
        id: contextComponent
        NotificationContext {
            name: "snackbar test"
        }
    }

    function initTestCase() {
        StageArithmetic.setTimeFactor(timeFactor)
        verify(App.notificationManager)
    }

    function cleanupTestCase() {
        StageArithmetic.setTimeFactor(1)
    }

    function init() {
        cardsCreated = 0
    }

    function cleanup() {
        host.visible = true
        StageArithmetic.setTimeFactor(timeFactor)
    }

    function textWidth(card, text) {
        card.title.text = text
        return card.maxExpandedTextWidth
    }

    function test_cardWidth_data() {
        const margins = 2 * DesignTokens.sizeSpacingMedium
        const gap = DesignTokens.sizeSpacingSmall
        return [
            { tag: "short text: the minimum width", title: "Ok", expected: function (text) { return 120 } },
            { tag: "text plus margins", title: "There is a problem with your speaker",
              expected: function (text) { return Math.ceil(margins + text) } },
            { tag: "close button adds its width and a gap", title: "There is a problem with your speaker", close: true,
              expected: function (text) { return Math.ceil(margins + text + DesignTokens.sizeHeightButtonSmall + gap) } },
            { tag: "busy indicator adds its width and a gap", title: "There is a problem with your speaker", busy: true,
              expected: function (text) { return Math.ceil(margins + text + DesignTokens.sizeIconSmall + gap) } },
            { tag: "icon adds its width and a gap", title: "There is a problem with your speaker", icon: true,
              expected: function (text) { return Math.ceil(margins + text + 24 + gap) } },
            { tag: "long text is capped at 480", title: "word ".repeat(200),
              expected: function (text) { return margins + 480 } },
            { tag: "maximum width", title: "There is a problem with your speaker", maximumWidth: 150,
              expected: function (text) { return 150 } },
            { tag: "own minimum width", title: "Ok", minimumWidth: 370, expected: function (text) { return 370 } },
        ]
    }

    function test_cardWidth(data) {
        const card = createTemporaryObject(cardComponent, host, { width: host.width })
        const text = textWidth(card, data.title)
        verify(text > 4)
        if (data.close)
            card.closeButton.visible = true
        if (data.busy)
            card.busyIndicator.visible = true
        if (data.icon)
            card.icon.source = Icons.iconInfo
        if (data.maximumWidth)
            card.maximumWidth = data.maximumWidth
        if (data.minimumWidth)
            card.minimumWidth = data.minimumWidth
        // What the card leaves out counts only once it can be seen.
        tryCompare(card, "visible", true)
        compare(card.preferredWidth, data.expected(Math.min(text, 480)))
        compare(card.baseControl.width, card.preferredWidth)
    }

    // The text width is the wider of title and description, rounded up, plus 4.
    function test_textWidthTakesTheWiderText() {
        const card = createTemporaryObject(cardComponent, host)
        card.title.text = "Short"
        const titleOnly = card.maxExpandedTextWidth
        card.description.text = "A description that is a good deal longer than the title"
        verify(card.maxExpandedTextWidth > titleOnly)
        card.title.text = "A title that is far longer than anything in its description, by a wide margin"
        card.description.text = "Short"
        verify(card.maxExpandedTextWidth > titleOnly)
        compare(card.maxExpandedTextWidth, Math.ceil(card.maxExpandedTextWidth))
    }

    // In a narrower parent the card takes the parent's width; in a wider one it is centred.
    function test_cardInItsParent() {
        const inNarrow = createTemporaryObject(cardComponent, createTemporaryObject(hostComponent, host, { width: 200 }))
        inNarrow.title.text = "There is a problem with turning on your speaker"
        verify(inNarrow.preferredWidth > 200)
        compare(inNarrow.baseControl.width, 200)

        const wideHost = createTemporaryObject(hostComponent, host, { width: 700 })
        const centred = createTemporaryObject(cardComponent, wideHost, { width: 700 })
        centred.title.text = "Short"
        compare(centred.baseControl.width, 120)
        compare(centred.baseControl.x, (700 - 120) / 2)
    }

    Component {
        id: hostComponent
        Item {
            height: 100
        }
    }

    // An empty description leaves only the title row; a long one stops after five lines.
    function test_textsAndLines() {
        const card = createTemporaryObject(cardComponent, host, { width: 400 })
        card.title.text = "Title"
        tryCompare(card, "visible", true)
        verify(card.title.visible)
        verify(!card.description.visible)
        const titleOnlyHeight = card.height
        card.description.text = "Second line"
        verify(card.description.visible)
        tryVerify(function () { return card.height > titleOnlyHeight })
        card.description.text = "word ".repeat(400)
        compare(card.description.lineCount, 5)
        verify(card.description.truncated)
    }

    function test_lookByType_data() {
        return [
            { tag: "discreet", type: NotificationType.Discreet, color: DesignTokens.colorBackgroundPanelBase,
              white: false },
            { tag: "info", type: NotificationType.Info, color: DesignTokens.colorFeedbackInfoBase, white: true },
            { tag: "warning", type: NotificationType.Warning, color: DesignTokens.colorFeedbackWarningBase, white: true },
            { tag: "error", type: NotificationType.Error, color: DesignTokens.colorFeedbackDangerBase, white: true },
        ]
    }

    function test_lookByType(data) {
        const card = createTemporaryObject(cardComponent, host, { width: 400, type: data.type })
        card.title.text = "Title"
        const background = findChild(card, "snackbarBackground")
        // The card is drawn by itself, not only through the shadow effect.
        tryCompare(card, "visible", true)
        verify(background.visible)
        verify(Qt.colorEqual(background.color, data.color))
        verify(Qt.colorEqual(card.title.color, data.white ? DesignTokens.colorBaseWhite : DesignTokens.colorFontPrimary))
        if (data.white)
            compare(background.border.width, 1)
        compare(background.radius, DesignTokens.sizeRadiusXLarge)
    }

    // A card fades and grows in once created; only a card that reacts reports clicks.
    function test_appearsAndClicks() {
        const card = createTemporaryObject(cardComponent, host, { width: 400 })
        card.title.text = "Title"
        verify(card.completed)
        tryCompare(card, "opacity", 1)
        tryCompare(card, "scale", 1)
        verify(card.visible)
        const clicks = createTemporaryObject(spyComponent, testCase, { target: card, signalName: "clicked" })
        mouseClick(card.baseControl)
        compare(clicks.count, 0)
        card.interactive = true
        mouseClick(card.baseControl)
        compare(clicks.count, 1)
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    // Loses its condition: the card fades out fully, says so, and only then is unloaded.
    function test_loaderFadesOutBeforeUnloading() {
        const loader = createTemporaryObject(loaderComponent, host)
        verify(!loader.active)
        loader.load = true
        tryCompare(loader, "status", Loader.Ready)
        const card = loader.item
        tryCompare(card, "opacity", 1)
        const hidden = createTemporaryObject(spyComponent, testCase, { target: card, signalName: "hidden" })
        loader.load = false
        verify(loader.active)
        compare(loader.item, card)
        verify(card.opacity > 0)
        tryCompare(loader, "item", null)
        compare(hidden.count, 1)
        verify(!loader.active)
        compare(cardsCreated, 1)

        // After the fade-out a fresh card.
        loader.load = true
        tryCompare(loader, "status", Loader.Ready)
        verify(loader.item !== card)
        compare(cardsCreated, 2)
    }

    // The condition returns during the fade-out: the same card comes back, no second one.
    function test_loaderConditionReturnsDuringFadeOut() {
        const loader = createTemporaryObject(loaderComponent, host)
        loader.load = true
        tryCompare(loader, "status", Loader.Ready)
        const card = loader.item
        tryCompare(card, "opacity", 1)
        loader.load = false
        tryVerify(function () { return card.opacity < 1 })
        verify(card.opacity > 0)
        loader.load = true
        compare(loader.item, card)
        tryCompare(card, "opacity", 1)
        compare(cardsCreated, 1)
        compare(loader.item, card)
    }

    // A card that fades out while its column is hidden is unloaded all the same.
    function test_loaderUnloadsWhileHidden() {
        const loader = createTemporaryObject(loaderComponent, host)
        loader.load = true
        tryCompare(loader, "status", Loader.Ready)
        tryCompare(loader.item, "opacity", 1)
        host.visible = false
        loader.load = false
        tryCompare(loader, "item", null)
        host.visible = true
    }

    // A condition that flickers on and off before the card has shown does not leave it loaded.
    function test_loaderConditionGoneBeforeTheCardShowed() {
        const loader = createTemporaryObject(loaderComponent, host)
        loader.load = true
        verify(loader.item !== null)
        loader.load = false
        tryCompare(loader, "item", null)
        verify(!loader.active)
    }

    // Closed once, the message returns within the (shortened) minute while access stays denied;
    // closed twice, it stays away after that minute.
    function test_reshowAfterOneClose() {
        const kind = createTemporaryObject(microphoneAccessComponent, host)
        const reshow = findChild(kind, "snackbarReshowTimer")
        compare(reshow.interval, StageArithmetic.scaledInterval(60000))
        verify(reshow.running)
        tryCompare(kind, "status", Loader.Ready)
        tryCompare(kind.item, "opacity", 1)
        mouseClick(kind.item.closeButton)
        verify(kind.__postponed)
        compare(kind.__postponeCount, 1)
        verify(!kind.load)
        tryVerify(function () { return kind.load }, 5000, "back within the minute")
        verify(!reshow.running)

        // The second close: the minute does not start again.
        tryCompare(kind, "status", Loader.Ready)
        tryCompare(kind.item, "opacity", 1)
        mouseClick(kind.item.closeButton)
        compare(kind.__postponeCount, 2)
        verify(!kind.load)
        verify(!reshow.running)
        wait(3 * reshow.interval)
        verify(!kind.load, "closed twice, it stays away")
    }

    // A notification shows its title, message and type for five (scaled) seconds of wall-clock
    // time; a second one within that time replaces it and starts the five seconds again.
    function test_notificationCard() {
        // Half a second of display.
        StageArithmetic.setTimeFactor(0.1)
        const messages = createTemporaryObject(messagesComponent, host)
        const card = findChild(messages, "snackbarNotificationManager")
        verify(card)
        verify(!card.show)
        verify(!card.visible)
        const context = createTemporaryObject(contextComponent, testCase)
        const span = StageArithmetic.scaledInterval(5000)
        let hides = 0
        const counter = function () { if (!card.show) ++hides }
        card.showChanged.connect(counter)

        App.notificationManager.notify(context, NotificationType.Warning, NotificationInfo.Priority_Default,
                                       "First title", "First message")
        verify(card.show)
        compare(card.title.text, "First title")
        compare(card.description.text, "First message")
        compare(card.type, NotificationType.Warning)
        tryCompare(card, "opacity", 1)
        wait(span / 2)
        verify(card.show)

        const second = Date.now()
        App.notificationManager.notify(context, NotificationType.Error, NotificationInfo.Priority_High,
                                       "Second title", "Second message")
        compare(card.title.text, "Second title")
        compare(card.description.text, "Second message")
        compare(card.type, NotificationType.Error)
        tryVerify(function () { return !card.show }, 10 * span)
        const shownFor = Date.now() - second
        verify(shownFor >= span, "the second shown for " + shownFor + " ms of " + span)
        compare(hides, 1)
        tryCompare(card, "visible", false)
        card.showChanged.disconnect(counter)
    }

    // The stack's order of kinds, top to bottom, and cards that show stack in it.
    function test_columnOrder() {
        const messages = createTemporaryObject(messagesComponent, host)
        const expected = ["snackbarNotificationManager", "snackbarAudioReconnect", "snackbarStalePlatformData",
                          "snackbarMeetingCreateError", "snackbarMicrophoneAccessDenied",
                          "snackbarMicrophoneCaptureError", "snackbarSpeakerOutputError",
                          "snackbarNoSpeakerFoundError", "snackbarFacecamCaptureError",
                          "snackbarSecondCamCaptureError", "snackbarScreenShareError", "snackbarCameraAccessDenied",
                          "snackbarSpectatorJoin", "snackbarWaitingUserJoin", "snackbarSelfUserSpectatorDowngrade",
                          "snackbarLinkedAudioDevicePluggedIn", "snackbarCoffeeBreak", "snackbarHandRaised",
                          "snackbarAudioUserInteractionRequired", "snackbarTranscription", "snackbarGPUDriverMissing"]
        const names = []
        for (let i = 0; i < messages.children.length; ++i)
            names.push(messages.children[i].objectName)
        compare(names.join(" "), expected.join(" "))
        compare(messages.spacing, DesignTokens.sizeSpacingXSmall)

        const reconnect = findChild(messages, "snackbarAudioReconnect")
        const gpu = findChild(messages, "snackbarGPUDriverMissing")
        gpu.accepted = false
        gpu.driversInstalled = false
        reconnect.onStage = true
        reconnect.unhealthyConnection = true
        tryCompare(gpu, "status", Loader.Ready)
        tryCompare(reconnect, "status", Loader.Ready)
        const context = createTemporaryObject(contextComponent, testCase)
        App.notificationManager.notify(context, NotificationType.Info, NotificationInfo.Priority_Default, "On top", "")
        const card = findChild(messages, "snackbarNotificationManager")
        tryCompare(card, "visible", true)
        // The column places them at its next layout pass.
        tryVerify(function () { return reconnect.y === card.y + card.height + messages.spacing })
        verify(card.y < reconnect.y)
        tryVerify(function () { return gpu.y === reconnect.y + reconnect.height + messages.spacing })
        compare(gpu.width, messages.width)
    }

    Component {
        id: viewsComponent
        AppStateViews {
            width: 800
            height: 600
            viewState: AppState.Home
        }
    }

    // Off the stage the views hold the stack at their bottom, inset while a message shows and
    // below the edge without one; the stage holds its own.
    function test_appStateViewsSlot() {
        const views = createTemporaryObject(viewsComponent, host)
        const slot = findChild(views, "appStateViewsSnackbarMessages")
        verify(slot)
        verify(slot.active)
        tryCompare(slot, "status", Loader.Ready)
        compare(slot.width, 800 - 2 * DesignTokens.sizeSpacingSmall)
        // The machine's graphics driver may be one the notice is about; here it is accepted.
        findChild(slot.item, "snackbarGPUDriverMissing").accepted = true
        tryCompare(slot.anchors, "bottomMargin", -DesignTokens.sizeSpacingLarge)

        const reconnect = findChild(slot.item, "snackbarAudioReconnect")
        reconnect.onStage = true
        reconnect.unhealthyConnection = true
        tryCompare(slot.anchors, "bottomMargin", DesignTokens.sizeSpacingSmall)
        tryVerify(function () { return slot.y + slot.height === 600 - DesignTokens.sizeSpacingSmall })

        views.viewState = AppState.Stage
        verify(!slot.active)
        views.viewState = AppState.QuickSetup
        verify(slot.active)
    }
}
