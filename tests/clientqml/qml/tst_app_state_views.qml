import QtQuick
import QtQuick.Window
import QtTest
import qtvexo
import KorvantaTest
import Korvanta.Util
import Korvanta.Views

// The view switcher's frames and its timing: the delayed, faded loading of a view, the shared
// busy indicator and its reference count, the panel frame on small screens and the error content.
Item {
    id: root

    Window {
        id: app

        property bool isShuttingDown: false
        property bool platformSupportsNetworkCheck: true
        readonly property alias appStateViews: views
        property var pageViews: []
        readonly property QtObject analytics: QtObject {
            function trackPageView(name, properties, url) {
                app.pageViews = app.pageViews.concat([url + name])
            }
            function trackAppEvent(name, properties) {}
        }
        signal toggleAppStateSettingsSidebar

        width: 1280
        height: 800
        visible: true

        AppStateViews {
            id: views
            anchors.fill: parent
            viewState: AppState.None
        }
    }

    // A view that records its creation and destruction.
    Component {
        id: probeViewComponent
        Item {
            objectName: "probeView"
            Component.onCompleted: root.createdViews += 1
            Component.onDestruction: root.destroyedViews += 1
        }
    }

    Component {
        id: viewLoaderComponent
        ViewLoader {
            anchors.fill: parent
            sourceComponent: probeViewComponent
        }
    }

    Component {
        id: enablerComponent
        AppStateBusyIndicatorEnabler {}
    }

    Component {
        id: panelViewComponent
        PanelAppStateView {
            anchors.fill: parent
            Item {
                objectName: "panelContent"
                width: parent ? parent.width : 0
                implicitHeight: 200
                height: 200
            }
        }
    }

    Component {
        id: errorContentComponent
        Item {
            width: 600
            height: 600
            property alias content: content
            BaseAppStateErrorContent {
                id: content
            }
        }
    }

    Component {
        id: baseViewComponent
        BaseAppStateView {
            anchors.fill: parent
            property int backCount: 0
            onGoBack: backCount += 1
        }
    }

    // The moment (Date.now()) at which `target[property]` first takes `value` from now on, taken
    // in its change signal, so the test's polling does not lengthen what it measures. `stop()`
    // ends the watch.
    function watchFor(target, property, value) {
        const watch = { at: 0 }
        const signal = target[property + "Changed"]
        const record = function () {
            if (watch.at === 0 && target[property] === value)
                watch.at = Date.now()
        }
        signal.connect(record)
        watch.stop = function () { signal.disconnect(record) }
        return watch
    }

    property int createdViews: 0
    property int destroyedViews: 0

    TestCase {
        name: "AppStateViews"
        when: windowShown

        function init() {
            root.createdViews = 0
            root.destroyedViews = 0
            app.pageViews = []
            app.width = 1280
            app.height = 800
            views.viewState = AppState.None
            tryCompare(views, "busyIndicatorCount", 0)
        }

        // A view appears its load delay plus 300 ms after it is wanted (lower bounds), the busy
        // indicator holds the gap and is let go once the view is created.
        function test_viewAppearsAfterItsDelays_data() {
            return [
                { tag: "a view", loadDelay: 500, atLeast: 800 },
                { tag: "the stage", loadDelay: 1000, atLeast: 1300 },
            ]
        }
        function test_viewAppearsAfterItsDelays(data) {
            const loader = createTemporaryObject(viewLoaderComponent, app.contentItem, { loadDelay: data.loadDelay })
            const shown = root.watchFor(loader, "shown", true)
            const start = Date.now()
            loader.load = true
            compare(views.busyIndicatorCount, 1)
            compare(loader.item, null)
            tryCompare(loader, "shown", true, 5000)
            verify(shown.at - start >= data.atLeast, "shown after " + (shown.at - start) + " ms")
            compare(root.createdViews, 1)
            compare(views.busyIndicatorCount, 0)
            tryCompare(loader, "opacity", 1)
        }

        // A state shorter than the delay never creates its view; a view that is left fades out
        // and only then is destroyed.
        function test_shortStateNeverCreatesTheView() {
            const brief = createTemporaryObject(viewLoaderComponent, app.contentItem)
            const steady = createTemporaryObject(viewLoaderComponent, app.contentItem)
            steady.load = true
            brief.load = true
            compare(views.busyIndicatorCount, 2)
            wait(0)
            // Left while its delay still runs.
            verify(findChild(brief, "loadDelayTimer").running)
            brief.load = false
            compare(views.busyIndicatorCount, 1)
            // The steady one's view comes after the same delay; the brief one's never.
            tryCompare(steady, "shown", true, 5000)
            compare(root.createdViews, 1)
            compare(brief.item, null)
            compare(brief.active, false)
            compare(views.busyIndicatorCount, 0)
        }

        function test_leftViewFadesOutBeforeItIsDestroyed() {
            const loader = createTemporaryObject(viewLoaderComponent, app.contentItem, { loadDelay: 0 })
            loader.load = true
            tryCompare(loader, "opacity", 1, 5000)
            loader.load = false
            compare(root.destroyedViews, 0)
            verify(loader.item !== null)
            tryCompare(loader, "item", null, 5000)
            compare(loader.opacity, 0)
            compare(root.destroyedViews, 1)
            verify(!loader.visible)
        }

        // A state entered again while its old view still fades out gets a new view after the
        // delays, never the old one with what was left in it.
        function test_stateReenteredWhileFadingGetsANewView() {
            const loader = createTemporaryObject(viewLoaderComponent, app.contentItem)
            loader.load = true
            tryCompare(loader, "opacity", 1, 5000)
            const old = loader.item
            loader.load = false
            verify(loader.item === old, "the old view fades out first")
            loader.load = true
            compare(loader.shown, false)
            tryCompare(loader, "shown", true, 5000)
            verify(loader.item !== old)
            compare(root.createdViews, 2)
            compare(root.destroyedViews, 1)
        }

        // The indicator is counted: it stays while any holder lives and hides no sooner than
        // 50 ms after the last one went.
        function test_busyIndicatorIsReferenceCounted() {
            verify(!views.busyIndicatorShown)
            const first = createTemporaryObject(enablerComponent, root)
            const second = createTemporaryObject(enablerComponent, root)
            compare(views.busyIndicatorCount, 2)
            verify(views.busyIndicatorShown)
            first.destroy()
            tryCompare(views, "busyIndicatorCount", 1)
            wait(0)
            verify(views.busyIndicatorShown)
            const hidden = root.watchFor(views, "busyIndicatorShown", false)
            const released = Date.now()
            second.active = false
            compare(views.busyIndicatorCount, 0)
            verify(views.busyIndicatorShown)
            tryCompare(views, "busyIndicatorShown", false)
            hidden.stop()
            verify(hidden.at - released >= 50, "hidden after " + (hidden.at - released) + " ms")
            const indicator = findChild(views, "appStateBusyIndicator")
            tryCompare(indicator, "visible", false)
            compare(indicator.scale, 0.95)
            second.active = true
            compare(views.busyIndicatorCount, 1)
        }

        // Each view state's loader: the Busy state holds the indicator alone, the views of the
        // error states are created after their delay and report their page view once.
        function test_viewStatesLoadTheirViews_data() {
            return [
                { tag: "CrashReport", state: AppState.CrashReport, loader: "viewLoaderCrashReport",
                  view: "crashReportView", page: "AppState/CrashReportView" },
                { tag: "NetworkError", state: AppState.NetworkError, loader: "viewLoaderNetworkError",
                  view: "networkErrorView", page: "AppState/NetworkErrorView" },
                { tag: "Connecting", state: AppState.Connecting, loader: "viewLoaderConnecting",
                  view: "connectingView", page: "AppState/ConnectingView" },
                { tag: "RoomError", state: AppState.RoomError, loader: "viewLoaderRoomError",
                  view: "roomErrorView", page: "AppState/RoomErrorView" },
            ]
        }
        function test_viewStatesLoadTheirViews(data) {
            views.viewState = data.state
            compare(views.viewStateName, data.tag)
            const loader = findChild(views, data.loader)
            tryCompare(loader, "shown", true, 5000)
            compare(loader.item.objectName, data.view)
            tryCompare(app, "pageViews", [data.page])
            views.viewState = AppState.None
            tryCompare(loader, "item", null, 5000)
            compare(app.pageViews, [data.page])
        }

        function test_busyStateHoldsTheIndicator() {
            views.viewState = AppState.Busy
            compare(views.busyIndicatorCount, 1)
            verify(views.busyIndicatorShown)
            views.viewState = AppState.None
            compare(views.busyIndicatorCount, 0)
            tryCompare(views, "busyIndicatorShown", false)
        }

        // The stage shows the indicator for its longer wait; its view comes later.
        function test_stageHoldsTheIndicatorForItsDelay() {
            const loader = findChild(views, "viewLoaderStage")
            const released = root.watchFor(views, "busyIndicatorCount", 0)
            const start = Date.now()
            views.viewState = AppState.Stage
            compare(views.busyIndicatorCount, 1)
            tryCompare(views, "busyIndicatorCount", 0, 5000)
            released.stop()
            verify(released.at - start >= 1000, "held for " + (released.at - start) + " ms")
            compare(loader.loadDelay, 1000)
        }

        function test_viewsHideWhileShuttingDown() {
            const content = findChild(views, "appStateViewsContent")
            verify(content.visible)
            app.isShuttingDown = true
            verify(!content.visible)
            app.isShuttingDown = false
            verify(content.visible)
        }

        // The panel floats with its shadow on a large window and fills a small one without it;
        // the extra-small height breakpoint keeps a moderately low window floating.
        function test_panelOnSmallScreens_data() {
            return [
                { tag: "large", width: 1280, height: 800, xs: false, fills: false },
                { tag: "narrow", width: 360, height: 800, xs: false, fills: true },
                { tag: "low", width: 1280, height: 500, xs: false, fills: true },
                { tag: "low with the extra-small breakpoint", width: 1280, height: 500, xs: true, fills: false },
                { tag: "very low with the extra-small breakpoint", width: 1280, height: 360, xs: true, fills: true },
            ]
        }
        function test_panelOnSmallScreens(data) {
            app.width = data.width
            app.height = data.height
            const view = createTemporaryObject(panelViewComponent, app.contentItem,
                                               { viewSupportsXSSmallScreenHeightBreakpoint: data.xs })
            tryCompare(view, "width", data.width)
            tryCompare(view, "height", data.height)
            compare(view.screenBreakpointIsSmallScreen, data.fills)
            compare(view.backgroundItems.visible, !data.fills)
            compare(view.fullscreenBackgroundItem.visible, data.fills)
            // The hidden header's title and buttons move into the panel.
            compare(view.smallScreenTitle.active, data.fills)
            if (data.fills) {
                compare(view.panel.width, view.width)
                compare(view.panel.height, view.height)
                compare(view.panel.enableDropShadow, false)
                compare(view.panel.radius, 0)
            } else {
                compare(view.panel.width, Math.min(460, view.width - 2 * view.padding))
                verify(view.panel.enableDropShadow)
                verify(view.panel.height < view.height)
                // Its height follows its content.
                tryVerify(function () { return view.panel.height >= 200 + 2 * view.padding })
            }
        }

        // Each part of the error content shows only with something to show.
        function test_errorContentShowsWhatIsSet_data() {
            return [
                { tag: "empty", set: {}, shown: [] },
                { tag: "title and description", set: { title: "T", description: "D" },
                  shown: ["appStateErrorTitle", "appStateErrorDescriptionBlock"] },
                { tag: "buttons", set: { primary: "P", secondary: "S" },
                  shown: ["appStateErrorPrimaryButton", "appStateErrorSecondaryButton"] },
                { tag: "help link alone", set: { link: "L" }, shown: ["appStateErrorInfoBlock"] },
            ]
        }
        function test_errorContentShowsWhatIsSet(data) {
            const holder = createTemporaryObject(errorContentComponent, app.contentItem)
            const content = holder.content
            content.title.text = data.set.title || ""
            content.description.text = data.set.description || ""
            content.primaryButton.text = data.set.primary || ""
            content.secondaryButton.text = data.set.secondary || ""
            content.infoTextLink.linkText = data.set.link || ""
            const parts = ["appStateErrorTitle", "appStateErrorDescriptionBlock", "appStateErrorIconBlock",
                           "appStateErrorBusyIndicator", "appStateErrorPrimaryButton",
                           "appStateErrorSecondaryButton", "appStateErrorInfoBlock"]
            for (const name of parts)
                compare(findChild(content, name).visible, data.shown.indexOf(name) >= 0, name)
            if (data.set.secondary)
                compare(content.secondaryButton.preferredWidth, content.primaryButton.width)
        }

        // The back key acts only while going back is allowed, through the back button.
        function test_backKeyFollowsAllowGoBackAction_data() {
            return [
                { tag: "allowed", allow: true, backs: 1 },
                { tag: "not allowed", allow: false, backs: 0 },
            ]
        }
        function test_backKeyFollowsAllowGoBackAction(data) {
            const view = createTemporaryObject(baseViewComponent, app.contentItem, { allowGoBackAction: data.allow })
            compare(view.backButton.visible, data.allow)
            view.keyboardControl.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            compare(view.backCount, data.backs)
        }

        function test_settingsButtonTogglesTheSidebar() {
            const view = createTemporaryObject(baseViewComponent, app.contentItem)
            const spy = createTemporaryObject(signalSpyComponent, root, { target: app,
                                              signalName: "toggleAppStateSettingsSidebar" })
            mouseClick(view.settingsButton)
            compare(spy.count, 1)
        }
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
}
