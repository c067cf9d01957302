import QtQuick
import QtTest
import qtvexo
import Korvanta.Analytics
import Korvanta.Util
import "qrc:/qt/qml/Korvanta/Util/DeploymentLinks.js" as Links

// The network state as the analytics events carry it: the name tables over Qt's values, the four
// keys read from the native object, and where the events take them from. The fuzz tester's
// company list of the deployment.
TestCase {
    id: testCase
    name: "NetworkInformationHelper"

    readonly property var networkKeys: ["NetworkInformation.Reachability", "NetworkInformation.TransportMedium",
        "NetworkInformation.isBehindCaptivePortal", "NetworkInformation.isMetered"]

    Component {
        id: analyticsComponent
        Analytics {}
    }

    Component {
        id: jitterTrackerComponent
        AnalyticsTrackerJitterBuffer {}
    }

    function test_reachability_names_data() {
        return [
            { tag: "Unknown", value: NetworkInformation.Reachability.Unknown, name: "Unknown" },
            { tag: "Disconnected", value: NetworkInformation.Reachability.Disconnected, name: "Disconnected" },
            { tag: "Local", value: NetworkInformation.Reachability.Local, name: "Local" },
            { tag: "Site", value: NetworkInformation.Reachability.Site, name: "Site" },
            { tag: "Online", value: NetworkInformation.Reachability.Online, name: "Online" },
            { tag: "beyond the last", value: 5, name: "Unknown" },
            { tag: "negative", value: -1, name: "Unknown" },
            { tag: "undefined", value: undefined, name: "Unknown" }
        ]
    }

    function test_reachability_names(data) {
        compare(NetworkInformationHelper.reachabilityName(data.value), data.name)
    }

    function test_transport_medium_names_data() {
        return [
            { tag: "Unknown", value: NetworkInformation.TransportMedium.Unknown, name: "Unknown" },
            { tag: "Ethernet", value: NetworkInformation.TransportMedium.Ethernet, name: "Ethernet" },
            { tag: "Cellular", value: NetworkInformation.TransportMedium.Cellular, name: "Cellular" },
            { tag: "WiFi", value: NetworkInformation.TransportMedium.WiFi, name: "WiFi" },
            { tag: "Bluetooth", value: NetworkInformation.TransportMedium.Bluetooth, name: "Bluetooth" },
            { tag: "beyond the last", value: 5, name: "Unknown" },
            { tag: "null", value: null, name: "Unknown" }
        ]
    }

    function test_transport_medium_names(data) {
        compare(NetworkInformationHelper.transportMediumName(data.value), data.name)
    }

    // Qt's numbering, which the names rely on.
    function test_enumerations_follow_qt() {
        compare(NetworkInformation.Reachability.Unknown, 0)
        compare(NetworkInformation.Reachability.Online, 4)
        compare(NetworkInformation.TransportMedium.Unknown, 0)
        compare(NetworkInformation.TransportMedium.Bluetooth, 4)
    }

    function test_net_info_holds_the_native_state() {
        const info = NetworkInformationHelper.netInfo
        compare(Object.keys(info).sort(), networkKeys.slice().sort())
        compare(info["NetworkInformation.Reachability"],
                NetworkInformationHelper.reachabilityName(NetworkInformation.reachability))
        compare(info["NetworkInformation.TransportMedium"],
                NetworkInformationHelper.transportMediumName(NetworkInformation.transportMedium))
        compare(info["NetworkInformation.isBehindCaptivePortal"], NetworkInformation.isBehindCaptivePortal)
        compare(info["NetworkInformation.isMetered"], NetworkInformation.isMetered)
        compare(typeof info["NetworkInformation.isMetered"], "boolean")
        compare(typeof info["NetworkInformation.isBehindCaptivePortal"], "boolean")
    }

    function test_events_take_the_network_keys() {
        const analytics = createTemporaryObject(analyticsComponent, testCase, { "settings": null })
        verify(analytics)
        const tracker = createTemporaryObject(jitterTrackerComponent, testCase, { "analytics": null })
        verify(tracker)
        for (const holder of [analytics, tracker]) {
            for (const key of networkKeys)
                compare(holder.netInfo[key], NetworkInformationHelper.netInfo[key], key)
        }
    }

    function test_fuzz_companies_of_the_deployment() {
        verify(Array.isArray(Links.fuzzAllowedCompanies))
        for (const id of Links.fuzzAllowedCompanies)
            verify(/^[A-Za-z0-9_-]+$/.test(id), id)
        // The local deployment serves its pages from the platform's web listener on 127.0.0.1.
        if (Links.supportHost.startsWith("127.0.0.1:"))
            compare(Links.fuzzAllowedCompanies, ["demo-company"])
    }
}
