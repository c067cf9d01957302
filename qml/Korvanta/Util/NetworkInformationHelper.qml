pragma Singleton
import QtQml
import qtvexo

// The operating system's network state as texts, for the properties of analytics events. Without
// the native object (or without a network back end) everything reads "Unknown" and false.
QtObject {
    id: helper

    readonly property var __information: typeof NetworkInformation !== "undefined" ? NetworkInformation : null

    readonly property string reachabilityString: reachabilityName(__information ? __information.reachability : -1)
    readonly property string transportMediumString: transportMediumName(__information ? __information.transportMedium
                                                                                      : -1)
    readonly property bool isBehindCaptivePortal: __information ? __information.isBehindCaptivePortal === true : false
    readonly property bool isMetered: __information ? __information.isMetered === true : false

    // The four values under the keys the analytics events carry.
    readonly property var netInfo: ({
            "NetworkInformation.Reachability": reachabilityString,
            "NetworkInformation.TransportMedium": transportMediumString,
            "NetworkInformation.isBehindCaptivePortal": isBehindCaptivePortal,
            "NetworkInformation.isMetered": isMetered
        })

    function reachabilityName(value) {
        switch (value) {
        case NetworkInformation.Reachability.Disconnected:
            return "Disconnected"
        case NetworkInformation.Reachability.Local:
            return "Local"
        case NetworkInformation.Reachability.Site:
            return "Site"
        case NetworkInformation.Reachability.Online:
            return "Online"
        }
        return "Unknown"
    }

    function transportMediumName(value) {
        switch (value) {
        case NetworkInformation.TransportMedium.Ethernet:
            return "Ethernet"
        case NetworkInformation.TransportMedium.Cellular:
            return "Cellular"
        case NetworkInformation.TransportMedium.WiFi:
            return "WiFi"
        case NetworkInformation.TransportMedium.Bluetooth:
            return "Bluetooth"
        }
        return "Unknown"
    }
}
