import QtQuick
import QtTest
import Quintel.Analytics

TestCase {
    id: testCase
    name: "AnalyticsImport"

    Analytics {
        id: analytics
    }

    UserAgent {
        id: agent
    }

    function test_analyticsAloneMakesItsTypesAvailable() {
        compare(analytics.userAgent.appName, "korvanta")
        compare(agent.appName, "MyApp")
        compare(analytics.enabled, false)
    }

    function test_rootModuleTypesNeedTheirOwnImport() {
        var agentObject = Qt.createQmlObject("import QtQuick\nimport Quintel.Analytics\nUserAgent {}", testCase, "own")
        verify(agentObject !== null)
        agentObject.destroy()
        var failed = false
        try {
            Qt.createQmlObject("import QtQuick\nimport Quintel.Analytics\nFPSMeter {}", testCase, "noroot")
        } catch (error) {
            failed = true
        }
        verify(failed)
    }
}
