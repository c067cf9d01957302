import QtQuick
import Quintel

// Switches on by itself while Platform.deviceMobile holds; users add property changes.
State {
    name: "device_state_mobile"
    when: Platform.deviceMobile
}
