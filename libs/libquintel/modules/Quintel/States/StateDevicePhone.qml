import QtQuick
import Quintel

// Switches on by itself while Platform.devicePhone holds; users add property changes.
State {
    name: "device_state_phone"
    when: Platform.devicePhone
}
