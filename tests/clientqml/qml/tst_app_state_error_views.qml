import QtQuick
import QtQuick.Window
import QtTest
import qtvexo
import KorvantaTest
import Korvanta.Util
import Korvanta.UIKit
import Korvanta.Views

// The network error, connecting, room error and crash report views: their texts by the native
// state they show, the connecting view's timeout notice and the crash report's buttons.
Item {
    id: root

    Window {
        id: app

        property bool isShuttingDown: false
        property bool platformSupportsNetworkCheck: true
        readonly property alias appStateViews: views
        readonly property QtObject analytics: null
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

    Component {
        id: networkErrorComponent
        NetworkErrorView {
            anchors.fill: parent
        }
    }
    Component {
        id: connectingComponent
        ConnectingView {
            anchors.fill: parent
        }
    }
    Component {
        id: roomErrorComponent
        RoomErrorView {
            anchors.fill: parent
        }
    }
    Component {
        id: versionCheckComponent
        VersionCheckView {}
    }
    Component {
        id: crashReportComponent
        CrashReportView {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "AppStateErrorViews"
        when: windowShown

        function initTestCase() {
            KorvantaTestHelper.recordUrlScheme("https")
        }

        function init() {
            app.platformSupportsNetworkCheck = true
            KorvantaTestHelper.clearOpenedUrls()
            tryCompare(views, "busyIndicatorCount", 0)
        }

        function text(view, name) {
            return findChild(view, name).text
        }

        // First matching rule wins: proxy authentication, a running check, then a proxy or a
        // network problem by whether the port check was reached; a cancelled check is no proxy
        // error.
        function test_networkErrorTexts_data() {
            return [
                { tag: "proxy authentication, even while checking", state: ProxyManager.ProxyAuth, checking: true,
                  status: ProxyManager.Error, portChecker: true, title: "Proxy authentication required",
                  description: "The proxy that you are using is requesting authorization credentials." },
                { tag: "checking", state: ProxyManager.FindProxy, checking: true, status: ProxyManager.Error,
                  portChecker: false, title: "Your connection is being tested",
                  description: "We are making sure that your network configuration can access our services." },
                { tag: "cancelled without port checker", state: ProxyManager.FindProxy, checking: false,
                  status: ProxyManager.Cancelled, portChecker: false, title: "Network problems detected",
                  description: "Please verify that your network configuration meets the korvanta network requirements." },
                { tag: "failed without port checker", state: ProxyManager.FindProxy, checking: false,
                  status: ProxyManager.Error, portChecker: false, title: "Proxy problems detected",
                  description: "Please verify that your proxy configuration meets korvanta network requirements." },
                { tag: "failed in the port check", state: ProxyManager.PortChecker, checking: false,
                  status: ProxyManager.Error, portChecker: true, title: "Network problems detected",
                  description: "Please verify that your network configuration meets the korvanta network requirements." },
            ]
        }
        function test_networkErrorTexts(data) {
            const view = createTemporaryObject(networkErrorComponent, app.contentItem)
            const texts = view.textsFor(data.state, data.checking, data.status, data.portChecker)
            compare(texts.title, data.title)
            compare(texts.description, data.description)
        }

        function test_networkErrorViewButtons() {
            const view = createTemporaryObject(networkErrorComponent, app.contentItem)
            compare(text(view, "appStateErrorPrimaryButton"), "Try again")
            compare(text(view, "appStateErrorSecondaryButton"), "Open network settings")
            verify(findChild(view, "networkErrorConnectAnyway").text.indexOf("Try to connect anyway") >= 0)
            compare(findChild(view, "appStateErrorTitle").text, view.texts.title)
            verify(findChild(view, "footerNetworkErrorSupportLink").visible)
        }

        // Every code of the table, and any other code with its number in the text.
        function test_roomErrorTexts_data() {
            return [
                { tag: "other client", code: ServiceError.OtherClientConnected, title: "Joined from another device",
                  description: "You were disconnected because you joined the room from another device." },
                { tag: "quota", code: ServiceError.QuotaExceeded, title: "Room is full",
                  description: "This room is currently at maximum capacity. Please contact the owner of this room." },
                { tag: "permissions", code: ServiceError.InsufficientPermissions, title: "Insufficient permissions",
                  description: "You are not permitted to enter this room. Please contact the owner of this room." },
                { tag: "token outdated", code: ServiceError.TokenOutdated, title: "Room access expired",
                  description: "Please enter this room again with a recent link or contact the owner of this room." },
                { tag: "meeting ended", code: ServiceError.MeetingEnded, title: "Meeting ended",
                  description: "This meeting is no longer accessible. Please contact the moderator for further details." },
                { tag: "room deleted", code: ServiceError.RoomDeleted, title: "Room unavailable",
                  description: "The room is no longer accessible. Please contact the administrator for further details." },
                { tag: "invalid room", code: ServiceError.InvalidRoom, title: "Unexpected error occurred",
                  description: "Please try to restart korvanta or contact the\nkorvanta support team. Error code: 3" },
            ]
        }
        function test_roomErrorTexts(data) {
            const view = createTemporaryObject(roomErrorComponent, app.contentItem)
            const texts = view.textsFor(data.code)
            compare(texts.title, data.title)
            compare(texts.description, data.description)
            verify(texts.icon !== "")
        }

        // Without a room error the view still shows its frame: the way back and the help block.
        function test_roomErrorViewFrame() {
            const view = createTemporaryObject(roomErrorComponent, app.contentItem)
            compare(view.errorCode, App.clientService.errorCode)
            verify(view.backButton.visible)
            compare(text(view, "appStateErrorPrimaryButton"), "Back to login")
            compare(text(view, "appStateErrorInfoDescription"), "Do you need help?")
            verify(text(view, "appStateErrorInfoLink").indexOf("Open support center") >= 0)
        }

        // Only the shared busy indicator until the timeout; then the notice with the indicator
        // still turning, and the ways on by whether the platform has the network check.
        function test_connectingTimeoutNotice_data() {
            return [
                { tag: "with network check", check: true, interval: 5000, primary: "Run network check",
                  secondary: "Back to login", back: false },
                { tag: "without network check", check: false, interval: 100, primary: "Back to login",
                  secondary: "", back: true },
            ]
        }
        function test_connectingTimeoutNotice(data) {
            app.platformSupportsNetworkCheck = data.check
            const start = Date.now()
            const view = createTemporaryObject(connectingComponent, app.contentItem, { timeoutInterval: data.interval })
            compare(views.busyIndicatorCount, 1)
            verify(!view.panel.visible)
            verify(!view.helpButton.visible)
            verify(!view.backButton.visible)
            tryCompare(view, "timedOut", true, data.interval + 5000)
            verify(Date.now() - start >= data.interval, "notice after " + (Date.now() - start) + " ms")
            compare(views.busyIndicatorCount, 0)
            verify(view.panel.visible)
            verify(view.helpButton.visible)
            compare(view.backButton.visible, data.back)
            tryVerify(function () { return findChild(view, "appStateErrorTitle") !== null })
            compare(text(view, "appStateErrorTitle"), "This is taking longer\nthan expected")
            verify(findChild(view, "appStateErrorBusyIndicator").visible)
            compare(text(view, "appStateErrorPrimaryButton"), data.primary)
            compare(text(view, "appStateErrorSecondaryButton"), data.secondary)
            compare(findChild(view, "appStateErrorSecondaryButton").visible, data.secondary !== "")
        }

        // The version check holds the indicator and gives up no sooner than three seconds on.
        function test_versionCheckAbortsAfterThreeSeconds() {
            const start = Date.now()
            const view = createTemporaryObject(versionCheckComponent, root)
            const timer = findChild(view, "versionCheckAbortTimer")
            compare(views.busyIndicatorCount, 1)
            verify(timer.running)
            tryCompare(timer, "running", false, 10000)
            verify(Date.now() - start >= 3000, "aborted after " + (Date.now() - start) + " ms")
        }

        // Contact support opens the contact form and hands the prominence to "Continue".
        function test_crashReportButtonsSwap() {
            const view = createTemporaryObject(crashReportComponent, app.contentItem)
            const contact = findChild(view, "appStateErrorPrimaryButton")
            const next = findChild(view, "appStateErrorSecondaryButton")
            compare(contact.text, "Contact support")
            compare(next.text, "Continue")
            compare(contact.type, ComponentStyle.ButtonType.Accent)
            verify(contact.boldLabel)
            verify(!next.boldLabel)
            // Laid out: the buttons below the texts.
            tryVerify(function () { return contact.y > findChild(view, "appStateErrorTitle").y })
            mouseClick(contact)
            compare(KorvantaTestHelper.openedUrls().length, 1)
            verify(KorvantaTestHelper.openedUrls()[0].indexOf("/support/") > 0)
            compare(contact.type, ComponentStyle.ButtonType.Base)
            compare(next.type, ComponentStyle.ButtonType.Accent)
            verify(!contact.boldLabel)
            verify(next.boldLabel)
        }
    }
}
