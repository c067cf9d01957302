import QtQuick
import QtTest
import qtvexo
import Korvanta.Components.AdvancedSettings

// The network page against a stand-in proxy manager that records its calls: which card shows
// the test's status and which status, the manual editor's checks before Connect, the inline
// error's actions, cancelling by typing and the revert when the page goes.
TestCase {
    id: testCase
    name: "NetworkSettings"
    width: 900
    height: 640
    visible: true
    when: windowShown

    property QtObject pageUnderTest: null

    Component {
        id: managerComponent
        QtObject {
            property int mode: ProxyManager.AutoDetectMode
            property int testingMode: ProxyManager.AutoDetectMode
            property int state: ProxyManager.Finished
            property int statusCode: ProxyManager.NoError
            readonly property bool inProgress: state !== ProxyManager.Finished
            property bool preferProxyConnections: false
            property string manualHostname: ""
            property int manualPort: 0
            property string manualUsername: ""
            property string manualPassword: ""
            property bool proxyUsed: false
            property string proxyHost: ""
            property int proxyPort: 0
            property var calls: []

            signal proxySettingsChanged()

            function record(call) { calls = calls.concat([call]) }
            function cancel() {
                record("cancel")
                if (state !== ProxyManager.Finished) {
                    statusCode = ProxyManager.Cancelled
                    state = ProxyManager.Finished
                }
            }
            function applyAutoDetect() { record("applyAutoDetect"); testingMode = ProxyManager.AutoDetectMode }
            function applyNoProxy() { record("applyNoProxy"); testingMode = ProxyManager.NoProxyMode }
            function applyManualProxy(host, port, user, password) {
                record(["applyManualProxy", host, port, user, password].join(" "))
                testingMode = ProxyManager.ManualMode
            }
            function revert() {
                record("revert")
                testingMode = mode
                statusCode = ProxyManager.NoError
                state = ProxyManager.Finished
            }
            function reapply() { record("reapply") }
            function forceApplyLastTestedSettings() { record("forceApplyLastTestedSettings") }
        }
    }

    Component {
        id: pageComponent
        SettingsNetwork {
            width: 860
            height: 600
        }
    }

    Component {
        id: appStateComponent
        QtObject {
            property int state: AppState.StateLogin
        }
    }

    function makePage(managerProperties) {
        const manager = createTemporaryObject(managerComponent, testCase, managerProperties)
        verify(manager)
        const page = createTemporaryObject(pageComponent, testCase, { proxyManager: manager, appState: null })
        verify(page)
        verify(page.componentCompleted)
        // The rows have placed the cards side by side.
        const none = findChild(page, "networkCardNone")
        tryVerify(() => none.width > 0 && none.x >= 2 * none.width)
        return { manager: manager, page: page }
    }

    function cards(page) {
        return [findChild(page, "networkCardAutomatic"), findChild(page, "networkCardManual"),
                findChild(page, "networkCardNone")]
    }

    function test_cardState_data() {
        const stored = { manualHostname: "proxy.example", manualPort: 3128 }
        return [
            { tag: "automatic, checked", manager: {}, card: 0, cardState: NetworkCard.Checked,
              error: false, editor: false },
            { tag: "automatic, test running", manager: { state: ProxyManager.FindProxy }, card: 0,
              cardState: NetworkCard.Busy, error: false, editor: false },
            { tag: "automatic, test failed", manager: { statusCode: ProxyManager.Error }, card: 0,
              cardState: NetworkCard.Error, error: true, editor: false },
            { tag: "no proxy, checked", manager: { testingMode: ProxyManager.NoProxyMode }, card: 2,
              cardState: NetworkCard.Checked, error: false, editor: false },
            { tag: "manual, nothing stored", manager: { testingMode: ProxyManager.ManualMode }, card: 1,
              cardState: NetworkCard.Editing, error: false, editor: true },
            { tag: "manual, stored and unchanged",
              manager: Object.assign({ testingMode: ProxyManager.ManualMode, mode: ProxyManager.ManualMode }, stored),
              card: 1, cardState: NetworkCard.Checked, error: false, editor: true, connectText: "Connected" },
            { tag: "manual, host edited",
              manager: Object.assign({ testingMode: ProxyManager.ManualMode, mode: ProxyManager.ManualMode }, stored),
              host: "other.example", card: 1, cardState: NetworkCard.Editing, error: false, editor: true,
              connectText: "Connect" },
            { tag: "manual, proxy authentication", manager: Object.assign(
                  { testingMode: ProxyManager.ManualMode, state: ProxyManager.ProxyAuth }, stored),
              card: 1, cardState: NetworkCard.Busy, error: false, editor: true },
            { tag: "manual, test failed", manager: Object.assign(
                  { testingMode: ProxyManager.ManualMode, statusCode: ProxyManager.Error }, stored),
              card: 1, cardState: NetworkCard.Error, error: true, editor: false },
            { tag: "manual, test failed, editing over the error", manager: Object.assign(
                  { testingMode: ProxyManager.ManualMode, statusCode: ProxyManager.Error }, stored),
              overError: true, card: 1, cardState: NetworkCard.Error, error: false, editor: true },
        ]
    }

    function test_cardState(data) {
        const made = makePage(data.manager)
        const page = made.page
        if (data.host !== undefined)
            findChild(page, "networkManualHost").text = data.host
        if (data.overError)
            mouseClick(findChild(page, "networkEditConfiguration"))
        compare(page.networkCardState, data.cardState)
        const all = cards(page)
        for (let i = 0; i < all.length; ++i)
            compare(all[i].cardState, i === data.card ? data.cardState : NetworkCard.Empty, "card " + i)
        compare(findChild(page, "networkInlineError").visible, data.error)
        compare(findChild(page, "networkManualEditor").visible, data.editor)
        compare(findChild(page, "networkPreferProxyConnections").visible, data.card === 0)
        if (data.connectText !== undefined)
            compare(findChild(page, "networkConnect").text, data.connectText)
        // Nothing the page shows starts a test by itself.
        compare(made.manager.calls, [])
    }

    function test_nothingStoredShowsNoFieldErrorsUntilConnect() {
        const made = makePage({})
        mouseClick(findChild(made.page, "networkCardManual"))
        // The manager refuses a manual proxy without host and port; the stand-in only switches.
        compare(made.manager.calls, ["cancel", "applyManualProxy  0  "])
        const host = findChild(made.page, "networkManualHost")
        tryVerify(() => host.input.activeFocus)
        compare(made.page.networkCardState, NetworkCard.Editing)
        verify(!host.displayError)
        verify(!findChild(made.page, "networkManualPort").displayError)
        mouseClick(findChild(made.page, "networkConnect"))
        verify(host.displayError)
        verify(findChild(made.page, "networkManualPort").displayError)
        compare(made.manager.calls.length, 2)
    }

    function test_connectChecksThePort_data() {
        return [
            { tag: "port 0", port: "0", starts: false },
            { tag: "port 65536", port: "65536", starts: false },
            { tag: "no port", port: "", starts: false },
            { tag: "port 1", port: "1", starts: true },
            { tag: "port 65535", port: "65535", starts: true },
        ]
    }

    function test_connectChecksThePort(data) {
        const made = makePage({ testingMode: ProxyManager.ManualMode })
        findChild(made.page, "networkManualHost").text = "proxy.example"
        findChild(made.page, "networkManualUsername").text = "ann"
        findChild(made.page, "networkManualPassword").text = "pw"
        const port = findChild(made.page, "networkManualPort")
        port.text = data.port
        mouseClick(findChild(made.page, "networkConnect"))
        if (data.starts) {
            compare(made.manager.calls, ["cancel", "applyManualProxy proxy.example " + data.port + " ann pw"])
            verify(!port.displayError)
        } else {
            compare(made.manager.calls, [])
            verify(port.displayError)
            verify(!findChild(made.page, "networkManualHost").displayError)
        }
    }

    function test_cardClicks_data() {
        return [
            { tag: "automatic again", card: "networkCardAutomatic", calls: [] },
            { tag: "manual", card: "networkCardManual", calls: ["cancel", "applyManualProxy proxy.example 3128  "] },
            { tag: "none", card: "networkCardNone", calls: ["cancel", "applyNoProxy"] },
        ]
    }

    function test_cardClicks(data) {
        const made = makePage({ manualHostname: "proxy.example", manualPort: 3128 })
        mouseClick(findChild(made.page, data.card))
        compare(made.manager.calls, data.calls)
    }

    function test_preferProxyToggleRetests() {
        const made = makePage({ state: ProxyManager.FindProxy })
        mouseClick(findChild(made.page, "networkPreferProxyConnections"))
        compare(made.manager.calls, ["cancel", "applyAutoDetect"])
        verify(made.manager.preferProxyConnections)
    }

    function test_inlineErrorActions() {
        const made = makePage({ mode: ProxyManager.ManualMode, testingMode: ProxyManager.ManualMode,
                                manualHostname: "proxy.example", manualPort: 3128,
                                statusCode: ProxyManager.Error })
        // The actions stand at the dialog's foot, below its text.
        const dialog = findChild(made.page, "networkInlineError")
        const text = findChild(dialog, "dialogInlineText")
        const abort = findChild(made.page, "networkAbort")
        tryVerify(() => abort.mapToItem(dialog, 0, 0).y >= text.mapToItem(dialog, 0, 0).y + text.height,
                  5000, "Abort at " + abort.mapToItem(dialog, 0, 0).y)
        verify(abort.mapToItem(dialog, 0, abort.height).y <= dialog.height)
        const host = findChild(made.page, "networkManualHost")
        host.text = "typo.example"
        mouseClick(findChild(made.page, "networkApplyAnyway"))
        compare(made.manager.calls, ["forceApplyLastTestedSettings"])
        mouseClick(findChild(made.page, "networkAbort"))
        compare(made.manager.calls, ["forceApplyLastTestedSettings", "revert", "reapply"])
        compare(host.text, "proxy.example")
        // Bound again: the stored value shows as it changes.
        made.manager.manualHostname = "next.example"
        compare(host.text, "next.example")
    }

    function test_revertChangesShowsOnlyWhenTheFieldsDiffer() {
        const made = makePage({ mode: ProxyManager.ManualMode, testingMode: ProxyManager.ManualMode,
                                manualHostname: "proxy.example", manualPort: 3128 })
        const revert = findChild(made.page, "networkRevertChanges")
        verify(!revert.visible)
        const port = findChild(made.page, "networkManualPort")
        port.text = "8080"
        verify(revert.visible)
        mouseClick(revert)
        compare(made.manager.calls, ["revert", "reapply"])
        compare(port.text, "3128")
        verify(!revert.visible)
    }

    function test_typingWhileATestRunsCancelsIt() {
        const made = makePage({ testingMode: ProxyManager.ManualMode, manualHostname: "proxy.example",
                                manualPort: 3128, state: ProxyManager.Manual })
        const host = findChild(made.page, "networkManualHost")
        host.input.forceActiveFocus()
        keyClick(Qt.Key_X)
        compare(made.manager.calls, ["cancel"])
        compare(made.manager.state, ProxyManager.Finished)
        compare(host.text, "proxy.examplex")
        // Without a running test typing cancels nothing.
        keyClick(Qt.Key_Y)
        compare(made.manager.calls, ["cancel"])
    }

    function test_returnConnectsInManualMode_data() {
        return [
            { tag: "manual", manager: { testingMode: ProxyManager.ManualMode },
              calls: ["cancel", "applyManualProxy proxy.example 3128  "] },
            { tag: "manual, test running", manager: { testingMode: ProxyManager.ManualMode, state: ProxyManager.Manual },
              calls: [] },
            { tag: "automatic", manager: {}, calls: [] },
        ]
    }

    function test_returnConnectsInManualMode(data) {
        const made = makePage(data.manager)
        findChild(made.page, "networkManualHost").text = "proxy.example"
        findChild(made.page, "networkManualPort").text = "3128"
        findChild(made.page, "networkCardNone").forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(made.manager.calls, data.calls)
    }

    function test_escapeCancelsARunningTest() {
        const made = makePage({ state: ProxyManager.PortChecker })
        findChild(made.page, "networkCardAutomatic").forceActiveFocus()
        keyClick(Qt.Key_Escape)
        compare(made.manager.calls, ["cancel"])
    }

    function test_leavingThePageReverts_data() {
        return [
            { tag: "elsewhere", appState: AppState.StateLogin, calls: ["revert"] },
            { tag: "network check", appState: AppState.StateNetworkCheck, calls: [] },
        ]
    }

    function test_leavingThePageReverts(data) {
        const manager = createTemporaryObject(managerComponent, testCase)
        const appState = createTemporaryObject(appStateComponent, testCase, { state: data.appState })
        pageUnderTest = pageComponent.createObject(testCase, { proxyManager: manager, appState: appState })
        verify(pageUnderTest)
        pageUnderTest.destroy()
        tryVerify(() => pageUnderTest === null)
        compare(manager.calls, data.calls)
    }
}
