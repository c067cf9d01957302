import QtQuick
import Quintel

// Switches on by itself while Platform.deviceTablet holds; users add property changes.
State {
    name: "device_state_tablet"
    when: Platform.deviceTablet
}
