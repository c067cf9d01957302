import QtQuick
import QtTest
import Korvanta.Style.Tokens
import Korvanta.Components

// A sidebar panel is visible only while loaded and shown, keeps its content once loaded, takes
// the focus when it appears, shows no busy indicator for a quick load and an error icon for a
// failed one, and reports its activation only where the analytics ask for it.
TestCase {
    id: testCase
    name: "PanelSidebarBase"
    width: 500
    height: 600
    visible: true
    when: windowShown

    QtObject {
        id: app
        property QtObject analytics: QtObject {
            id: analytics
            property bool enableSidebarActivationEvents: false
            property bool appUsageEventsEnabled: false
            property var events: []
            function trackAppEvent(name, properties) { events = events.concat([name]) }
            function trackPageView(name, properties, url) { events = events.concat(["page:" + name]) }
        }
    }

    function init() {
        analytics.enableSidebarActivationEvents = false
        analytics.events = []
    }

    Component {
        id: bodyComponent
        Rectangle {
            objectName: "panelBody"
            color: "steelblue"
        }
    }

    Component {
        id: panelComponent
        PanelSidebarBase {
            width: 300
            height: 400
            content: bodyComponent
        }
    }

    Item {
        id: other
        focus: true
    }

    function test_visibleWhileLoadedAndShown_data() {
        return [
            { tag: "loaded and shown", load: true, show: true, visible: true },
            { tag: "hidden", load: true, show: false, visible: false },
            { tag: "not loaded", load: false, show: true, visible: false },
            { tag: "neither", load: false, show: false, visible: false },
        ]
    }

    function test_visibleWhileLoadedAndShown(data) {
        const panel = createTemporaryObject(panelComponent, testCase, { load: data.load, show: data.show })
        compare(panel.visible, data.visible)
        compare(panel.wasLoaded, data.load)
        compare(panel.contentLoader.active, data.load)
    }

    function test_contentSurvivesHiding() {
        const panel = createTemporaryObject(panelComponent, testCase, { load: false })
        compare(panel.wasLoaded, false)
        panel.load = true
        tryCompare(panel.contentLoader, "status", Loader.Ready)
        verify(findChild(panel, "panelBody"))
        panel.show = false
        compare(panel.visible, false)
        verify(findChild(panel, "panelBody"), "hiding keeps the content")
        panel.show = true
        verify(panel.visible)
        verify(findChild(panel, "panelBody"))
        compare(panel.wasLoaded, true)
    }

    function test_takesFocusWhenShown() {
        const panel = createTemporaryObject(panelComponent, testCase, { show: false })
        other.forceActiveFocus()
        verify(!panel.activeFocus)
        panel.show = true
        verify(panel.activeFocus)
    }

    function test_quickLoadShowsNoBusyIndicator() {
        const panel = createTemporaryObject(panelComponent, testCase)
        tryCompare(panel.contentLoader, "status", Loader.Ready)
        compare(panel.busyIndicatorShown, false)
        compare(findChild(panel, "panelSidebarBusyTimer").running, false)
        compare(findChild(panel, "panelSidebarBusyIndicator").visible, false)
        compare(findChild(panel, "panelSidebarErrorIcon").visible, false)
    }

    // Content whose creation takes well over the indicator's delay: each of its parts spends a few
    // milliseconds in a binding, and the asynchronous load yields between parts.
    function slowContent() {
        let parts = ""
        for (let i = 0; i < 120; ++i)
            parts += "Item { property int spent: { const end = Date.now() + 6; while (Date.now() < end) {} return 0 } }\n"
        return Qt.createQmlObject("import QtQuick\nComponent { Item { objectName: \"panelBody\"\n" + parts + "} }",
                                  testCase, "slowContent")
    }

    function test_slowLoadShowsTheBusyIndicator() {
        const started = Date.now()
        const panel = createTemporaryObject(panelComponent, testCase, { content: slowContent() })
        compare(panel.contentLoader.status, Loader.Loading)
        compare(panel.busyIndicatorShown, false, "not at once")
        tryVerify(function () { return panel.busyIndicatorShown || panel.contentLoader.status !== Loader.Loading }, 20000)
        verify(panel.busyIndicatorShown, "still loading after the delay")
        verify(Date.now() - started >= 400)
        compare(panel.contentLoader.status, Loader.Loading)
        verify(findChild(panel, "panelSidebarBusyIndicator").visible)
        compare(findChild(panel, "panelSidebarBusyIndicator").Accessible.name, "Content is being loaded.")
        tryCompare(panel.contentLoader, "status", Loader.Ready, 20000)
        compare(panel.busyIndicatorShown, false)
        compare(findChild(panel, "panelSidebarBusyIndicator").visible, false)
    }

    function test_border_data() {
        return [
            { tag: "with a shadow: the floating border", shadow: true },
            { tag: "without: the panel border", shadow: false },
        ]
    }

    function test_border(data) {
        const panel = createTemporaryObject(panelComponent, testCase, { enableDropShadow: data.shadow })
        compare(panel.elevation, 3)
        verify(Qt.colorEqual(panel.borderColor, data.shadow ? DesignTokens.colorBorderPanelSidebarFloating
                                                            : DesignTokens.colorBorderPanelBase))
        compare(panel.borderWidth, data.shadow ? DesignTokens.sizeBorderPanelSidebarFloating : DesignTokens.sizeBorderPanelBase)
    }

    function test_failedLoadShowsTheErrorIcon() {
        const broken = Qt.createComponent("qrc:/no/such/panel.qml")
        const panel = createTemporaryObject(panelComponent, testCase, { content: broken })
        tryCompare(panel.contentLoader, "status", Loader.Error)
        verify(findChild(panel, "panelSidebarErrorIcon").visible)
        compare(findChild(panel, "panelSidebarBusyIndicator").visible, false)
    }

    function test_activationEvents_data() {
        return [
            { tag: "affiliated installation: reported", enabled: true, count: 1 },
            { tag: "elsewhere: nothing", enabled: false, count: 0 },
        ]
    }

    function test_activationEvents(data) {
        analytics.enableSidebarActivationEvents = data.enabled
        const panel = createTemporaryObject(panelComponent, testCase)
        tryCompare(panel.contentLoader, "status", Loader.Ready)
        const reported = analytics.events.filter(function (name) { return name.indexOf("PanelSidebarBase") === 0 })
        compare(reported.length, data.count, JSON.stringify(analytics.events))
    }
}
