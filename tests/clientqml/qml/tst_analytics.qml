import QtQuick
import QtTest
import qtvexo
import Korvanta.Analytics
import KorvantaTest

// The analytics instance as each build environment configures it, the events it sends (seen in
// the records of its dry run) and the ping and jitter-buffer reporters.
TestCase {
    id: testCase
    name: "Analytics"
    // The trackers' views are the test's children and must be able to show.
    visible: true

    readonly property string wouldSend: "[Analytics] would send [dryRun] event:"
    property string productionDomain

    Component {
        id: settingsComponent

        QtObject {
            property QtObject shareTechnicalAnalytics: QtObject {
                property var value: true
            }
            property QtObject uniqueInstallationId: QtObject {
                property var value: ""
            }
            property QtObject pushToTalk: QtObject {
                property var value: true
            }
            property QtObject faceVideoBlurMode: QtObject {
                property var value: 2
            }
            // Has no value yet: reported as false.
            property QtObject userColorCodes: QtObject {
                property var value
            }
        }
    }

    Component {
        id: analyticsComponent

        Analytics {
            dryRun: true
            debug: true
        }
    }

    Component {
        id: crashReporterComponent

        QtObject {
            property bool hasCrashReport: true
            function lastCrashReportMap() {
                return { "CrashSignal": "SIGSEGV", "CrashThread": "MainThread" }
            }
        }
    }

    // Stands in for the analytics instance where only the calls matter.
    Component {
        id: recorderComponent

        QtObject {
            property var events: []
            function trackAppEvent(name, props) {
                events = events.concat([{ "name": name, "props": props }])
            }
            function trackPageView(name, props, url) {
                events = events.concat([{ "name": "pageview", "url": "/" + url + name, "props": props }])
            }
        }
    }

    Component {
        id: userModelComponent

        QtObject {
            signal jitterBufferDepthWarning(int jitterBufferDepth)
        }
    }

    component LoginView: Item {
        property var analytics
        property alias tracker: viewTracker

        AnalyticsTrackerAppState {
            id: viewTracker
            analytics: parent.analytics
        }
    }

    component SnackbarAudioReconnect: Item {
        property var analytics
        property alias tracker: snackbarTracker

        AnalyticsTrackerSnackbar {
            id: snackbarTracker
            analytics: parent.analytics
        }
    }

    Component {
        id: loginViewComponent

        LoginView {}
    }

    Component {
        id: snackbarComponent

        SnackbarAudioReconnect {}
    }

    Component {
        id: trackerComponent

        AnalyticsTracker {}
    }

    // The main window's side as the documents see it: its objects under the id "app".
    Component {
        id: mainWindowComponent

        Item {
            id: app

            property alias analytics: analyticsObject
            property alias jitterUserModel: jitterUserModelObject
            property QtObject settings: QtObject {
                property QtObject shareTechnicalAnalytics: QtObject {
                    property var value: true
                }
            }
            property QtObject helpers: QtObject {
                property string appStateString: "Login"
            }
            property QtObject userProxyModel: QtObject {
                property int size: 3
            }

            Analytics {
                id: analyticsObject
                buildEnv: BuildEnv.Production
                dryRun: true
                debug: true
            }

            AnalyticsPing {}

            AnalyticsTrackerJitterBuffer {
                userModel: jitterUserModelObject
            }

            QtObject {
                id: jitterUserModelObject
                signal jitterBufferDepthWarning(int jitterBufferDepth)
            }
        }
    }

    Component {
        id: pingComponent

        AnalyticsPing {}
    }

    Component {
        id: jitterComponent

        AnalyticsTrackerJitterBuffer {}
    }

    function initTestCase() {
        // The dry run's records are debug records.
        App.verboseLogs = true
        const reference = analyticsComponent.createObject(testCase, { "buildEnv": BuildEnv.Production })
        productionDomain = reference.domain
        reference.destroy()
        verify(productionDomain !== "")
        verify(!productionDomain.endsWith(".dev"))
    }

    function cleanupTestCase() {
        App.verboseLogs = false
    }

    function init() {
        KorvantaTestLog.start()
    }

    function cleanup() {
        KorvantaTestLog.stop()
    }

    function makeAnalytics(properties) {
        const analytics = createTemporaryObject(analyticsComponent, testCase, properties)
        verify(analytics !== null)
        return analytics
    }

    // The events the dry runs would have sent since the test began, with their user agents.
    function sentEvents() {
        return KorvantaTestLog.records().filter(r => r.message === wouldSend).map(r => {
            const event = JSON.parse(r.fields.jsonString)
            event.userAgent = r.fields.userAgentString
            return event
        })
    }

    function test_build_environment_data() {
        return [
            { tag: "Dev", env: BuildEnv.Dev, envName: "Dev", affiliated: true, development: true, suffix: ".dev" },
            { tag: "StagingStable", env: BuildEnv.StagingStable, envName: "Staging-Stable", affiliated: true,
              development: true, suffix: "" },
            { tag: "StagingBeta", env: BuildEnv.StagingBeta, envName: "Staging-Beta", affiliated: true,
              development: true, suffix: "" },
            { tag: "StagingInternal", env: BuildEnv.StagingInternal, envName: "Staging-Internal", affiliated: true,
              development: true, suffix: "" },
            { tag: "ProductionInsider", env: BuildEnv.ProductionInsider, envName: "Insider", affiliated: true,
              development: false, suffix: "" },
            { tag: "Production", env: BuildEnv.Production, envName: "Production", affiliated: false,
              development: false, suffix: "" },
            { tag: "unknown", env: 42, envName: "<undefined>", affiliated: false, development: false, suffix: "" }
        ]
    }

    function test_build_environment(data) {
        const settings = createTemporaryObject(settingsComponent, testCase)
        const analytics = makeAnalytics({ "buildEnv": data.env, "settings": settings,
                                          "netInfo": { "Network.Type": "Wired" } })

        compare(analytics.domain, productionDomain + data.suffix)
        verify(/^https:\/\/[^/]+\/api\/event$/.test(analytics.apiEndpoint), analytics.apiEndpoint)
        verify(analytics.enabled)
        compare(analytics.appUsageEventsEnabled, data.affiliated)
        compare(analytics.enableSidebarActivationEvents, data.affiliated)
        compare(analytics.defaultProperties.Env, data.envName)
        compare(analytics.defaultProperties.AffiliatedInstallation, data.affiliated)
        compare(analytics.defaultProperties.Version, App.appInfo.version)
        compare(analytics.defaultProperties.Web, false)
        compare(analytics.defaultProperties.Mobile, false)
        compare(analytics.userAgent.appName, "korvanta")
        compare(analytics.userAgent.platform, "Desktop")
        verify(analytics.userAgent.enabled)
        verify(!analytics.userAgent.includeInstanceHash)

        // The installation id: made once, stored, carried in the user agent; never elsewhere.
        const id = settings.uniqueInstallationId.value
        if (data.affiliated) {
            verify(/^[0-9A-Z]{10}$/.test(id), id)
            compare(analytics.userAgent.customString, id)
            verify(analytics.userAgent.userAgentString.indexOf(id) >= 0, analytics.userAgent.userAgentString)
        } else {
            compare(id, "")
            compare(analytics.userAgent.customString, "")
        }

        // The configuration at start.
        const atStart = sentEvents()
        compare(atStart.length, 1)
        const info = atStart[0]
        compare(info.name, "Info")
        compare(info.url, "/Event")
        compare(info.domain, analytics.domain)
        compare(info.referrer, "/")
        compare(info.props.Env, data.envName)
        compare(info.props.BuildEnv, data.env)
        compare(info.props.UsageEventsEnabled, data.affiliated)
        compare(info.props["Audio.PushToTalk"], true)
        compare(info.props["Video.BlurMode"], 2)
        compare(info.props["Feature.ColorCodeUsers"], false)
        compare(info.props["Feature.ReactionEffects"], false)
        compare(info.props["Network.Type"], "Wired")
        compare(typeof info.props.OSInfo, "string")
        compare("System.GpuDriversInstalled" in info.props, true)
        compare("System.GpuName" in info.props, data.affiliated)
        compare("System.GpuVendor" in info.props, data.affiliated)
        compare("UserAgent" in info.props, data.development)
        if (data.affiliated)
            verify(info.userAgent.indexOf(id) >= 0, info.userAgent)

        // Usage events only on affiliated installations.
        analytics.trackUsageEvent("ButtonClicked", { "Button": "Mute" })
        const usage = sentEvents().slice(1)
        compare(usage.length, data.affiliated ? 1 : 0)
        if (data.affiliated) {
            compare(usage[0].name, "ButtonClicked")
            compare(usage[0].url, "/Event")
            compare(usage[0].props.Button, "Mute")
            compare(usage[0].props.Env, data.envName)
        }
    }

    function test_installation_id_is_kept() {
        const settings = createTemporaryObject(settingsComponent, testCase)
        settings.uniqueInstallationId.value = "K0RVANTA42"
        const analytics = makeAnalytics({ "buildEnv": BuildEnv.ProductionInsider, "settings": settings })
        compare(settings.uniqueInstallationId.value, "K0RVANTA42")
        compare(analytics.userAgent.customString, "K0RVANTA42")
    }

    // A production installation neither uses nor reveals a stored id.
    function test_production_ignores_a_stored_id() {
        const settings = createTemporaryObject(settingsComponent, testCase)
        settings.uniqueInstallationId.value = "K0RVANTA42"
        const analytics = makeAnalytics({ "buildEnv": BuildEnv.Production, "settings": settings })
        compare(analytics.userAgent.customString, "")
        compare(sentEvents()[0].userAgent.indexOf("K0RVANTA42"), -1)
    }

    function test_consent_data() {
        return [
            { tag: "switched off", settings: true, share: false },
            { tag: "setting missing", settings: true, share: undefined },
            { tag: "no settings", settings: false }
        ]
    }

    // Without the user's consent nothing goes out, the pings included; consent given later counts
    // for every later event.
    function test_consent(data) {
        let settings = null
        if (data.settings) {
            settings = createTemporaryObject(settingsComponent, testCase)
            if (data.share === undefined)
                settings.shareTechnicalAnalytics = null
            else
                settings.shareTechnicalAnalytics.value = data.share
        }
        const analytics = makeAnalytics({ "buildEnv": BuildEnv.Dev, "settings": settings })
        verify(!analytics.enabled)
        const ping = createTemporaryObject(pingComponent, testCase, { "analytics": analytics })
        analytics.trackAppLaunch()
        analytics.trackAppEvent("Something")
        analytics.trackUsageEvent("SomethingElse")
        ping.triggered()
        compare(sentEvents().length, 0)

        if (data.settings && data.share === false) {
            settings.shareTechnicalAnalytics.value = true
            verify(analytics.enabled)
            analytics.trackAppLaunch()
            const sent = sentEvents()
            compare(sent.length, 1)
            compare(sent[0].url, "/AppLaunch")
        }
    }

    // The launch and the two exits are page views; each becomes the referrer of the next event.
    function test_launch_and_exits() {
        const settings = createTemporaryObject(settingsComponent, testCase)
        const analytics = makeAnalytics({ "buildEnv": BuildEnv.Production, "settings": settings })
        analytics.trackAppLaunch()
        analytics.trackAppExitUser()
        analytics.trackAppExitUpdate()
        analytics.trackAppEvent("AfterExit")
        const sent = sentEvents().slice(1)
        compare(sent.map(e => e.name), ["pageview", "pageview", "pageview", "AfterExit"])
        compare(sent.map(e => e.url), ["/AppLaunch", "/AppExitUser", "/AppExitUpdate", "/Event"])
        compare(sent.map(e => e.referrer), ["/", "/AppLaunch", "/AppExitUser", "/AppExitUpdate"])
    }

    function test_crash_report_data() {
        return [
            { tag: "report of the previous run", hasReport: true, expected: ["CrashReport", "Info"] },
            { tag: "no report", hasReport: false, expected: ["Info"] },
            { tag: "no crash reporter", reporter: false, expected: ["Info"] }
        ]
    }

    function test_crash_report(data) {
        const settings = createTemporaryObject(settingsComponent, testCase)
        let reporter = null
        if (data.reporter !== false)
            reporter = createTemporaryObject(crashReporterComponent, testCase, { "hasCrashReport": data.hasReport })
        makeAnalytics({ "buildEnv": BuildEnv.Production, "settings": settings, "crashReporter": reporter })
        const sent = sentEvents()
        compare(sent.map(e => e.name), data.expected)
        if (data.hasReport) {
            compare(sent[0].url, "/Event")
            compare(sent[0].props.CrashSignal, "SIGSEGV")
            compare(sent[0].props.CrashThread, "MainThread")
            compare(sent[0].props.Env, "Production")
        }
    }

    // The first ping goes out at once, with the view state.
    function test_ping() {
        const recorder = createTemporaryObject(recorderComponent, testCase)
        const ping = createTemporaryObject(pingComponent, testCase, { "analytics": recorder, "appStateString": "Home" })
        tryVerify(() => recorder.events.length === 1)
        compare(recorder.events[0].name, "Ping")
        compare(recorder.events[0].props, { "AppState": "Home" })
        verify(ping.running)
        verify(ping.repeat)
    }

    function test_jitter_buffer_data() {
        return [
            { tag: "41 is severe", depth: 41, rounded: 50, name: "AudioJitterBufferDepthSevere" },
            { tag: "40 is a warning", depth: 40, rounded: 40, name: "AudioJitterBufferDepthWarning" },
            { tag: "21 rounds up", depth: 21, rounded: 30, name: "AudioJitterBufferDepthWarning" },
            { tag: "1 rounds up", depth: 1, rounded: 10, name: "AudioJitterBufferDepthWarning" },
            { tag: "95 is severe", depth: 95, rounded: 100, name: "AudioJitterBufferDepthSevere" }
        ]
    }

    function test_jitter_buffer(data) {
        const recorder = createTemporaryObject(recorderComponent, testCase)
        const userModel = createTemporaryObject(userModelComponent, testCase)
        createTemporaryObject(jitterComponent, testCase, {
            "analytics": recorder, "userModel": userModel, "appStateString": "InRoom", "userProxyModelSize": 7,
            "netInfo": { "Network.Type": "Wireless" }
        })
        userModel.jitterBufferDepthWarning(data.depth)
        compare(recorder.events.length, 1)
        compare(recorder.events[0].name, data.name)
        compare(recorder.events[0].props, {
            "AudioJitterBufferDepth": data.rounded, "AppState": "InRoom", "UserProxyModelSize": 7,
            "Network.Type": "Wireless"
        })
    }

    // Showing a view, hiding it and showing it again reports two page views; a hidden or disabled
    // view reports nothing until it shows.
    function test_view_appearances_data() {
        return [
            { tag: "visible at once", visible: true, enabled: true, atStart: 1 },
            { tag: "created invisible", visible: false, enabled: true, atStart: 0 },
            { tag: "created disabled", visible: true, enabled: false, atStart: 0 }
        ]
    }

    function test_view_appearances(data) {
        const recorder = createTemporaryObject(recorderComponent, testCase)
        const view = createTemporaryObject(loginViewComponent, testCase, {
            "visible": data.visible, "enabled": data.enabled, "analytics": recorder
        })
        compare(recorder.events.length, data.atStart)
        view.visible = true
        view.enabled = true
        compare(recorder.events.length, 1)
        view.visible = false
        compare(recorder.events.length, 1)
        view.visible = true
        compare(recorder.events.length, 2)
        view.enabled = false
        view.enabled = true
        compare(recorder.events.length, 3)
        for (const event of recorder.events) {
            compare(event.name, "pageview")
            compare(event.url, "/AppState/LoginView")
            compare(event.props, {})
        }
    }

    function test_track_data() {
        return [
            { tag: "page view with url", props: { "url": "settings/", "properties": { "Page": 2 } },
              expected: { "name": "pageview", "url": "/Settings/Home", "props": { "Page": 2 } } },
            { tag: "as event", props: { "trackAsEvent": true },
              expected: { "name": "Home", "props": {} } },
            { tag: "custom event name", props: { "customEventName": "HomeShown", "trackAsEvent": true },
              expected: { "name": "HomeShown", "props": {} } },
            { tag: "custom view name", props: { "customViewName": "Start" },
              expected: { "name": "pageview", "url": "/Start", "props": {} } }
        ]
    }

    function test_track(data) {
        const recorder = createTemporaryObject(recorderComponent, testCase)
        const props = Object.assign({ "analytics": recorder, "customViewName": "Home" }, data.props)
        createTemporaryObject(trackerComponent, testCase, props)
        compare(recorder.events.length, 1)
        compare(recorder.events[0], data.expected)
    }

    function test_tracker_refusals() {
        const recorder = createTemporaryObject(recorderComponent, testCase)
        const view = createTemporaryObject(loginViewComponent, testCase, { "analytics": recorder })
        const tracker = view.tracker
        compare(recorder.events.length, 1)
        tracker.track()
        compare(recorder.events.length, 1)
        tracker.retrack()
        compare(recorder.events.length, 2)
        tracker.enabled = false
        tracker.retrack()
        compare(recorder.events.length, 2)

        ignoreWarning(/\[AnalyticsTracker\] cannot track null view/)
        const orphan = createTemporaryObject(trackerComponent, testCase, { "analytics": recorder, "view": null })
        orphan.track()
        compare(recorder.events.length, 2)
    }

    // A snackbar reports itself when it calls track(), as an event named after its type.
    function test_snackbar() {
        const recorder = createTemporaryObject(recorderComponent, testCase)
        const snackbar = createTemporaryObject(snackbarComponent, testCase, { "analytics": recorder })
        compare(recorder.events.length, 0)
        snackbar.tracker.properties = { "CountAudioReconnect": 3 }
        snackbar.tracker.track()
        compare(recorder.events, [{ "name": "SnackbarAudioReconnect", "props": { "CountAudioReconnect": 3 } }])
        snackbar.visible = false
        snackbar.visible = true
        compare(recorder.events.length, 1)
    }

    // Created by the main window, the documents find its settings, helpers and analytics.
    function test_in_the_main_window() {
        const main = createTemporaryObject(mainWindowComponent, testCase)
        verify(main.analytics.enabled)
        main.jitterUserModel.jitterBufferDepthWarning(12)
        tryVerify(() => sentEvents().some(e => e.name === "Ping"))
        const sent = sentEvents()
        compare(sent.map(e => e.name).sort(), ["AudioJitterBufferDepthWarning", "Info", "Ping"])
        compare(sent.find(e => e.name === "Ping").props.AppState, "Login")
        const jitter = sent.find(e => e.name === "AudioJitterBufferDepthWarning").props
        compare(jitter.AudioJitterBufferDepth, 20)
        compare(jitter.AppState, "Login")
        compare(jitter.UserProxyModelSize, 3)
    }
}
