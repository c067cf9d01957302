import QtQuick
import Korvanta.Util

// The network check runs in the proxy manager and the state machine moves on when it ends; until
// then only the shared busy indicator shows.
AppStateBusyIndicatorEnabler {
    objectName: "networkCheckView"
}
