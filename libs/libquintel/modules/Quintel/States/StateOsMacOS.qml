import QtQuick
import Quintel

// Switches on by itself while Platform.osMacOS holds; users add property changes.
State {
    name: "os_state_macos"
    when: Platform.osMacOS
}
