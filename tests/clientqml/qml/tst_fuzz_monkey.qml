import QtQuick
import QtQuick.Window
import QtTest
import qtvexo
import Korvanta.Analytics
import Korvanta.UIKit
import Korvanta.Util.QA
import "qrc:/qt/qml/Korvanta/Util/QA/QmlIgnoredWarnings.js" as QmlIgnoredWarnings

// The random interface tester on a stand-in of the main window: the weighted key draw, the
// interaction guard, the company allow list, the developer-mode guard, the ignored warnings, the
// warning reports and the run's log lines, and analytics following the user's consent after a run.
TestCase {
    id: testCase
    name: "FuzzMonkey"
    when: windowShown

    QtObject {
        id: consent
        property var value: false
    }

    QtObject {
        id: settingsStandIn
        readonly property QtObject shareTechnicalAnalytics: consent
        readonly property QtObject language: QtObject { property var value: "en" }
        readonly property QtObject darkTheme: QtObject { property var value: false }
        readonly property QtObject fullTabNavigation: QtObject { property var value: true }
        readonly property QtObject fontScaleFactor: QtObject { property var value: 1 }
    }

    Window {
        id: windowStandIn
        width: 640
        height: 480
        visible: true

        property int dialogCount: 0
        property int shutdownCount: 0
        property bool showAFIOverlay: false
        property bool showFPSOverlay: false
        readonly property QtObject settings: settingsStandIn
        readonly property QtObject quintelQA: QtObject { property int updateRate: 500 }
        readonly property Analytics analytics: Analytics {
            settings: settingsStandIn
        }

        function performShutdown() {
            shutdownCount += 1
        }

        Item {
            id: focusTarget
            focus: true
        }
    }

    FuzzMonkey {
        id: monkey
        mainWindow: windowStandIn
    }

    Component {
        id: textLinkComponent
        TextLink {}
    }

    // A reproducible stand-in for Math.random.
    function seededRandom(seed) {
        let state = seed
        return function () {
            state = (state * 1103515245 + 12345) % 2147483648
            return state / 2147483648
        }
    }

    property var messages: []

    Connections {
        target: monkey
        function onLogged(text) {
            testCase.messages.push(text)
        }
    }

    function logged(text) {
        return messages.indexOf(text) !== -1
    }

    property bool savedDevMode: false

    function initTestCase() {
        savedDevMode = App.devMode === true
    }

    function init() {
        App.devMode = true
        consent.value = false
        monkey.interval = 256
        monkey.screenshotCountLimit = 100
        monkey.maximumActionLogs = 20
        monkey.allowedCompanies = ["demo-company"]
        monkey.random = seededRandom(7)
        windowStandIn.shutdownCount = 0
        windowStandIn.requestActivate()
        focusTarget.forceActiveFocus()
        messages = []
    }

    function cleanup() {
        if (monkey.active)
            monkey.toggle()
        App.devMode = savedDevMode
    }

    function test_key_draw_data() {
        return [
            { tag: "zero is up", number: 0, key: 0 },
            { tag: "the end of up", number: 20, key: 0 },
            { tag: "just after up is down", number: 20.001, key: 1 },
            { tag: "the end of down", number: 55, key: 1 },
            { tag: "left", number: 60, key: 2 },
            { tag: "the end of left", number: 67.5, key: 2 },
            { tag: "right", number: 70, key: 3 },
            { tag: "the end of right", number: 80, key: 3 },
            { tag: "interact", number: 80.01, key: 4 },
            { tag: "the end of interact", number: 99, key: 4 },
            { tag: "back", number: 99.5, key: 5 }
        ]
    }

    function test_key_draw(data) {
        compare(monkey.keyWeightSum, 100)
        compare(monkey.keyIndexFor(data.number), data.key)
    }

    function test_key_draw_keys() {
        compare(monkey.navigationKeys, [Qt.Key_Up, Qt.Key_Down, Qt.Key_Left, Qt.Key_Right, Qt.Key_Enter, Qt.Key_Escape])
    }

    function test_interaction_guard_data() {
        return [
            { tag: "no label", text: "", allowed: true },
            { tag: "a plain button", text: "Join room", allowed: true },
            { tag: "update", text: "Update", allowed: false },
            { tag: "German update", text: "Jetzt aktualisieren", allowed: false },
            { tag: "help in upper case", text: "HILFE", allowed: false },
            { tag: "remove", text: "Remove from room", allowed: false },
            { tag: "tool manager", text: "Open Tool Manager", allowed: false },
            { tag: "developer", text: "Developer settings", allowed: false },
            // The test program has no credentials on its command line.
            { tag: "logout without credentials", text: "Logout", allowed: false },
            { tag: "abmelden without credentials", text: "Abmelden", allowed: false }
        ]
    }

    function test_interaction_guard(data) {
        const item = createTemporaryQmlObject("import QtQuick; Item { property string text: \"" + data.text + "\" }", testCase)
        compare(monkey.mayInteractWith(item), data.allowed)
    }

    function test_interaction_guard_refuses_text_links_and_allows_items_without_text() {
        const link = createTemporaryObject(textLinkComponent, testCase, { "text": "Join room" })
        verify(link !== null)
        compare(monkey.mayInteractWith(link), false)
        compare(monkey.mayInteractWith(focusTarget), true)
        compare(monkey.mayInteractWith(null), false)
    }

    function test_company_allow_list_data() {
        return [
            { tag: "allowed id", company: { "id": "demo-company" }, allowed: true },
            { tag: "allowed short name", company: { "id": "c-17", "shortName": "acme" }, allowed: true },
            { tag: "other company", company: { "id": "c-17", "shortName": "other" }, allowed: false },
            { tag: "no company", company: null, allowed: false }
        ]
    }

    function test_company_allow_list(data) {
        monkey.allowedCompanies = ["demo-company", "acme"]
        compare(monkey.isCompanyAllowed(data.company), data.allowed)
    }

    function test_deployment_allows_the_demo_company() {
        const fresh = createTemporaryQmlObject("import Korvanta.Util.QA; FuzzMonkey {}", testCase)
        compare(Array.from(fresh.allowedCompanies), ["demo-company"])
    }

    function test_outside_developer_mode_a_run_is_rejected() {
        App.devMode = false
        monkey.toggle(10)
        compare(monkey.active, false)
        compare(monkey.eta, -1)
        compare(monkey.progress, 0)
        verify(logged("FuzzMonkey run rejected! FuzzMonkey can only be executed in development mode."))
    }

    function test_ignored_warnings_data() {
        return [
            { tag: "exact text", message: "GRPCException", ignored: true },
            { tag: "other case inside a longer text",
              message: "qrc:/x.qml:3: grpcexception on call ListRooms", ignored: true },
            { tag: "Qt Quick focus", ignored: true,
              message: "qrc:/a.qml:9:5: QQuickItem: Cannot set activeFocusOnTab to false once item is the active focus item." },
            { tag: "speaker view binding loop", ignored: true,
              message: "qrc:/qt/qml/Korvanta/Components/Stage/SpeakerView/SpeakerViewThumbRow.qml:123:9: QML Row: Binding loop detected" },
            { tag: "same document, other line",
              message: "qrc:/qt/qml/Korvanta/Components/Stage/SpeakerView/SpeakerViewThumbRow.qml:124:9: QML Row: Binding loop detected",
              ignored: false },
            { tag: "a real fault", message: "qrc:/a.qml:1: TypeError: Cannot read property 'x' of null", ignored: false },
            { tag: "empty", message: "", ignored: false }
        ]
    }

    function test_ignored_warnings(data) {
        compare(QmlIgnoredWarnings.isIgnored(data.message), data.ignored)
    }

    function test_run_of_ten_keys_ends_after_exactly_ten_and_logs_its_lines() {
        monkey.interval = 5
        monkey.toggle(10)
        verify(monkey.active)
        compare(windowStandIn.analytics.enabled, false)
        compare(windowStandIn.showAFIOverlay, true)
        compare(windowStandIn.quintelQA.updateRate, 2)
        compare(monkey.eta, 0)
        tryCompare(monkey, "active", false, 20000)
        compare(monkey.actionCount, 10)
        compare(windowStandIn.shutdownCount, 0)
        compare(windowStandIn.showAFIOverlay, false)
        compare(windowStandIn.quintelQA.updateRate, 500)
        const keyActions = monkey.actionLog.filter(a => a.startsWith("sendKeyEvent("))
        compare(keyActions.length, 10)
        verify(monkey.actionLog.length <= monkey.maximumActionLogs)
        verify(logged("[FuzzMonkey] ===== FuzzMonkey Started ====="))
        verify(logged("[FuzzMonkey] ===== FuzzMonkey Stopped ====="))
        verify(logged("[FuzzMonkey] actionCount: 10"))
    }

    function test_run_that_asks_for_it_quits_at_the_end() {
        monkey.interval = 5
        monkey.toggle(3, true)
        tryCompare(windowStandIn, "shutdownCount", 1, 20000)
        compare(monkey.active, false)
        compare(monkey.actionCount, 3)
    }

    function test_action_log_keeps_the_newest() {
        monkey.maximumActionLogs = 3
        monkey.toggle()
        verify(monkey.isInfiniteRun)
        for (let i = 0; i < 5; ++i)
            monkey.recordAction("a" + i)
        compare(Array.from(monkey.actionLog), ["a2", "a3", "a4"])
        compare(monkey.lastActionsText(), "... -> a2 -> a3 -> a4")
    }

    function test_warning_reports_once_per_text_and_without_screenshot_over_the_limit() {
        monkey.screenshotCountLimit = 0
        monkey.toggle()
        ignoreWarning("[FuzzMonkey QML WARNING] qrc:/a.qml:1: first fault [no screenshot: limit exceeded]")
        ignoreWarning("[FuzzMonkey last actions] [Wasn't me!]")
        ignoreWarning("[IGNORED: FuzzMonkey QML WARNING] GRPCException on ping")
        failOnWarning(/first fault/)
        monkey.onQmlWarning("qrc:/a.qml:1: first fault")
        tryCompare(monkey, "reportedWarningCount", 1)
        monkey.onQmlWarning("qrc:/a.qml:1: first fault")
        monkey.onQmlWarning("GRPCException on ping")
        tryCompare(monkey, "reportedWarningCount", 2)
        compare(monkey.screenshotCount, 0)
    }

    function test_warning_report_takes_a_screenshot_with_the_last_actions() {
        monkey.screenshotCountLimit = 1
        monkey.toggle()
        monkey.recordAction("toggleDarkTheme")
        ignoreWarning(/^\[FuzzMonkey QML WARNING\] qrc:\/b\.qml:2: second fault \[screenshot: .*\]$/)
        ignoreWarning("[FuzzMonkey last actions] [... -> toggleDarkTheme]")
        monkey.onQmlWarning("qrc:/b.qml:2: second fault")
        tryCompare(monkey, "reportedWarningCount", 1)
        compare(monkey.screenshotCount, 1)
    }

    function test_run_end_follows_consent_for_analytics_data() {
        return [
            { tag: "no consent", consent: false },
            { tag: "consent", consent: true }
        ]
    }

    function test_run_end_follows_consent_for_analytics(data) {
        const analytics = windowStandIn.analytics
        consent.value = data.consent
        compare(analytics.enabled, data.consent)
        monkey.toggle()
        compare(analytics.enabled, false)
        monkey.toggle()
        compare(monkey.active, false)
        // The end of a run never switches analytics on by itself, and they follow the setting again.
        compare(analytics.enabled, data.consent)
        consent.value = !data.consent
        compare(analytics.enabled, !data.consent)
        consent.value = data.consent
        compare(analytics.enabled, data.consent)
    }
}
